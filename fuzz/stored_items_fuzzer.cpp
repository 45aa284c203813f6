// Arbitrary bytes as stored item sequences, and through every typed transfer of a read
// stream: nothing may crash, hang, read outside the bytes or allocate beyond them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vellora/CStream.h"
#include "vellora/MemXferBytes.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/StoredItems.h"

namespace {

void ParseAsItems(std::span<const uint8> bytes, bool16 swap) {
  std::vector<vlhost::StoredItem> items;
  std::string error;
  if (vlhost::ParseStoredItems(bytes, swap, items, error)) {
    for (const vlhost::StoredItem& item : items)
      if (item.End() > static_cast<int64>(bytes.size()) || item.bodyOffset < 0) __builtin_trap();
  }
  vlhost::CheckStoredObject(bytes, swap, error);
}

// Each step takes one byte to choose a transfer; the rest of the data feeds it. Every value
// starts set, as real readers' fields do: a transfer may look at the value it is given.
void ReadAsTransfers(std::span<const uint8> bytes, bool16 swap) {
  CStream stream(nullptr);
  stream.SetReading(true);
  stream.SetXferBytes(MemXferBytes::NewView(bytes.data(), static_cast<int64>(bytes.size())), true);
  stream.SetSwapping(swap);
  for (int steps = 0; steps < 4096 && stream.GetRemaining() > 0; ++steps) {
    uchar op = 0;
    stream.XferByte(op);
    switch (op % 24) {
      case 0: { uchar v = 0; stream.XferByte(v); break; }
      case 1: { bool16 v = kFalse; stream.XferBool(v); break; }
      case 2: { bool v = false; stream.XferBool(v); break; }
      case 3: { int16 v = 0; stream.XferInt16(v); break; }
      case 4: { uint16 v = 0; stream.XferInt16(v); break; }
      case 5: { int32 v = 0; stream.XferInt32(v); break; }
      case 6: { uint32 v = 0; stream.XferInt32(v); break; }
      case 7: { int64 v = 0; stream.XferInt64(v); break; }
      case 8: { uint64 v = 0; stream.XferInt64(v); break; }
      case 9: { double v = 0; stream.XferRealNumber(v); break; }
      case 10: { ClassID v{}; stream.XferID(v); break; }
      case 11: { ImplementationID v{}; stream.XferID(v); break; }
      case 12: { PluginID v{}; stream.XferID(v); break; }
      case 13: { RvIID v{}; stream.XferID(v); break; }
      case 14: { ServiceID v{}; stream.XferID(v); break; }
      case 15: { UID v = kInvalidUID; stream.XferObject(v); stream.XferReference(v); break; }
      case 16: {  // a counted byte run, allocated from the stored count as real readers do
        int32 count = 0;
        stream.XferCount(count, 1);
        std::vector<uchar> run(static_cast<std::size_t>(count));
        stream.XferByte(run.data(), count);
        break;
      }
      case 17: {  // counted UTF-16 text
        int32 count = 0;
        stream.XferCount(count, 2);
        std::vector<uint16> units(static_cast<std::size_t>(count));
        stream.XferInt16(units.data(), count);
        break;
      }
      case 18: { PersistUIDList list; list.ReadWrite(&stream); break; }
      case 19: { PersistUIDList list; list.ReadWriteReference(&stream); break; }
      case 20: {
        int64 offset = 0;
        uchar origin = 0;
        stream.XferInt64(offset);
        stream.XferByte(origin);
        stream.Seek(offset, static_cast<int32>(origin % 5));
        break;
      }
      case 21: {  // the items from here on
        vlhost::StoredItemReader reader(&stream);
        vlhost::StoredItem item;
        for (int n = 0; n < 64 && reader.Next(item); ++n) reader.Skip(item);
        break;
      }
      case 22: { FileTypeInfoID v{}; stream.XferID(v); UserActionCategoryID w{}; stream.XferID(w); break; }
      default: stream.SetError(kStreamOK); break;  // go on past an error
    }
    if (stream.GetPosition() > static_cast<int64>(bytes.size())) __builtin_trap();
    if (stream.GetError() != kStreamOK && stream.GetStreamState() < kStreamStateBad) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8> bytes(data, size);
  for (bool16 swap : {kFalse, kTrue}) {
    ParseAsItems(bytes, swap);
    ReadAsTransfers(bytes, swap);
  }
  return 0;
}
