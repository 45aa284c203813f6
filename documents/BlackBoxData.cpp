// Black-box data: the keyed byte blocks on an object, the commands that change them and
// the callers' entry point.
#include <algorithm>
#include <cstring>
#include <memory>

#include "documents/IBlackBoxData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/Q7Vector.h"

namespace {

// Keeps blocks of raw bytes on an object, each filed under a class ID, and lets callers read them
// directly or change them through undoable commands. A change starts in BlackBoxCommands, which
// creates a command, fills its BlackBoxCmdData with target, key and bytes, and processes it. The
// command then asks that data for the store, found through a UIDRef or an XML reference, and calls
// SetData or RemoveData on it. The target must be filled in before processing, because both the
// command's set-up and its Do look the store up from it.
constexpr ImplementationID kBlackBoxAddDataCmdImpl{0x1632e};
constexpr ImplementationID kBlackBoxDataImpl{0x1632f};
constexpr ImplementationID kBlackBoxCommandsImpl{0x16330};
constexpr ImplementationID kBlackBoxRemoveDataCmdImpl{0x16331};
constexpr ImplementationID kBlackBoxCmdDataImpl{0x16332};

struct BlackBoxEntry {
  ClassID key;
  std::unique_ptr<uchar[]> data;
  int32 length = 0;
};

// Allocates at least one byte, so the result is non-null even for an empty block. Null data with a
// positive length gives that many zero bytes, since make_unique clears the array.
std::unique_ptr<uchar[]> CopyBytes(const void* data, int32 length) {
  auto copy = std::make_unique<uchar[]>(length > 0 ? length : 1);
  if (data && length > 0) std::memcpy(copy.get(), data, length);
  return copy;
}

class BlackBoxData : public CRvUnknown<IBlackBoxData> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetDataLength(const ClassID& key) const override {
    const BlackBoxEntry* entry = Find(key);
    return entry ? entry->length : 0;
  }

  // Returns the full stored length, not the number of bytes copied: a 10-byte block read with
  // maxLength 4 copies 4 bytes and returns 10. A null buffer therefore just asks for the size.
  int32 GetData(const ClassID& key, void* buffer, int32 maxLength) const override {
    const BlackBoxEntry* entry = Find(key);
    if (!entry) return 0;
    int32 count = std::min(maxLength, entry->length);
    if (buffer && count > 0) std::memcpy(buffer, entry->data.get(), count);
    return entry->length;
  }

  void SetData(const ClassID& key, const void* data, int32 length) override {
    if (length < 0) length = 0;
    // Marks the object as about to change, so it has to come before the entries are touched.
    PreDirty(kInvalidImpl, kTrue);
    // Copied before the old block is released, so data may point into the very block being
    // replaced.
    std::unique_ptr<uchar[]> bytes = CopyBytes(data, length);
    if (BlackBoxEntry* entry = Find(key)) {
      entry->data = std::move(bytes);
      entry->length = length;
      return;
    }
    fEntries.push_back(BlackBoxEntry{key, std::move(bytes), length});
  }

  // An unknown key leaves the object unmarked. The loop must end at the erase, which invalidates
  // the iterator.
  void RemoveData(const ClassID& key) override {
    for (auto it = fEntries.begin(); it != fEntries.end(); ++it) {
      if (it->key != key) continue;
      PreDirty(kInvalidImpl, kTrue);
      fEntries.erase(it);
      return;
    }
  }

  // Walks the keys in stored order: kInvalidClass asks for the first, and kInvalidClass comes back
  // after the last. A previous key that is no longer stored also ends the walk, so fetch the next
  // key before removing the current one.
  ClassID GetNextKey(const ClassID& previous) const override {
    if (previous == kInvalidClass) return fEntries.empty() ? kInvalidClass : fEntries.front().key;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty vector.
    for (size_t i = 0; i + 1 < fEntries.size(); ++i)
      if (fEntries[i].key == previous) return fEntries[i + 1].key;
    return kInvalidClass;
  }

  // The stored form is a count, then key, length and bytes for each entry. Read takes the fields
  // in the same order, so the two must change together.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    if (stream->IsReading()) return Read(stream);
    int32 count = static_cast<int32>(fEntries.size());
    stream->XferInt32(count);
    for (BlackBoxEntry& entry : fEntries) {
      stream->XferID(entry.key);
      stream->XferInt32(entry.length);
      stream->XferByte(entry.data.get(), entry.length);
    }
  }

 private:
  // Stored data is read aside and taken only whole: counts and lengths are checked
  // against what the stream still holds.
  void Read(IRvStream* stream) {
    int32 count = 0;
    stream->XferCount(count, 8);
    if (stream->GetError()) return;
    std::vector<BlackBoxEntry> read;
    for (int32 i = 0; i < count; ++i) {
      BlackBoxEntry entry;
      stream->XferID(entry.key);
      stream->XferInt32(entry.length);
      // The length is checked before it sizes an allocation: a stored length of 500 with 20 bytes
      // remaining sets kFailure and stops. An error the stream already carries is kept.
      if (stream->GetError() || entry.length < 0 || entry.length > stream->GetRemaining()) {
        if (!stream->GetError()) stream->SetError(kFailure);
        return;
      }
      entry.data = std::make_unique<uchar[]>(entry.length > 0 ? entry.length : 1);
      stream->XferByte(entry.data.get(), entry.length);
      if (stream->GetError()) return;
      read.push_back(std::move(entry));
    }
    // Reached only when every entry was read; the earlier returns leave the existing entries as
    // they were.
    fEntries.clear();
    for (BlackBoxEntry& entry : read) fEntries.push_back(std::move(entry));
  }

  BlackBoxEntry* Find(const ClassID& key) {
    for (BlackBoxEntry& entry : fEntries)
      if (entry.key == key) return &entry;
    return nullptr;
  }
  const BlackBoxEntry* Find(const ClassID& key) const { return const_cast<BlackBoxData*>(this)->Find(key); }

  // In order of first insertion, which is also the order of GetNextKey and of the stored form.
  // Replacing a block keeps its place, as SetData appends only when Find has no match.
  std::vector<BlackBoxEntry> fEntries;
};
QUIRE_PERSISTENT_IMPLEMENTATION(BlackBoxData, kBlackBoxDataImpl);

// The caller owns the returned reference and takes it into an InterfacePtr.
IBlackBoxData* QueryStore(const UIDRef& target) {
  if (!target.GetDataBase() || target.GetUID() == kInvalidUID) return nullptr;
  return static_cast<IBlackBoxData*>(target.GetDataBase()->Instantiate(target.GetUID(), kBlackBoxDataIID));
}

IBlackBoxData* QueryStore(const XMLReference& target) {
  InterfacePtr<IRvUnknown> element(target.Instantiate());
  return element ? static_cast<IBlackBoxData*>(element->QueryInterface(kBlackBoxDataIID)) : nullptr;
}

class BlackBoxCmdData : public CRvUnknown<IBlackBoxCmdData> {
 public:
  using CRvUnknown::CRvUnknown;

  void SetUIDRefTarget(const UIDRef& target, const ClassID& key, const void* data, int32 length) override {
    fTarget = target;
    Keep(key, data, length);
  }
  void SetXMLTarget(const XMLReference& target, const ClassID& key, const void* data, int32 length) override {
    fXMLTarget = target;
    Keep(key, data, length);
  }

  IBlackBoxData* QueryBlackBoxData() const override {
    // A UIDRef with either half set takes precedence over the XML target. If only one half is set,
    // QueryStore answers null and the XML reference is not tried.
    if (fTarget.GetDataBase() || fTarget.GetUID() != kInvalidUID) return QueryStore(fTarget);
    if (!fXMLTarget.IsNil()) return QueryStore(fXMLTarget);
    return nullptr;
  }
  ClassID GetKey() const override { return fKey; }
  const void* GetData() const override { return fData; }
  int32 GetLength() const override { return fLength; }

 private:
  void Keep(const ClassID& key, const void* data, int32 length) {
    fKey = key;
    fData = data;
    fLength = length;
  }

  UIDRef fTarget;
  XMLReference fXMLTarget;
  ClassID fKey = kInvalidClass;
  // Borrowed, not copied: the caller's bytes must stay valid until the command's Do has run, where
  // SetData makes the store's own copy.
  const void* fData = nullptr;
  int32 fLength = 0;
};
QUIRE_IMPLEMENTATION(BlackBoxCmdData, kBlackBoxCmdDataImpl);

// Both commands change the store their data names, undone with the store's database.
class BlackBoxCmd : public Command {
 public:
  using Command::Command;

 protected:
  // Names the store's database as the command's target. With no store no target is set, and Do
  // then changes nothing.
  void SetUpTarget() override {
    InterfacePtr<IBlackBoxData> store(Store());
    if (!store) return;
    if (IDataBase* db = ::GetDataBase(store.get())) SetTarget(db);
  }
  IBlackBoxData* Store() const {
    InterfacePtr<IBlackBoxCmdData> data(fBoss, UseDefaultIID{});
    return data ? data->QueryBlackBoxData() : nullptr;
  }
  InterfacePtr<IBlackBoxCmdData> Data() const { return InterfacePtr<IBlackBoxCmdData>(fBoss, UseDefaultIID{}); }
};

class BlackBoxAddDataCmd : public BlackBoxCmd {
 public:
  using BlackBoxCmd::BlackBoxCmd;

 protected:
  void Do() override {
    InterfacePtr<IBlackBoxCmdData> data = Data();
    InterfacePtr<IBlackBoxData> store(Store());
    if (data && store) store->SetData(data->GetKey(), data->GetData(), data->GetLength());
  }
  RvString* CreateName() override { return new RvString("Quire_AddBlackBoxData"); }
};
QUIRE_IMPLEMENTATION(BlackBoxAddDataCmd, kBlackBoxAddDataCmdImpl);

class BlackBoxRemoveDataCmd : public BlackBoxCmd {
 public:
  using BlackBoxCmd::BlackBoxCmd;

 protected:
  void Do() override {
    InterfacePtr<IBlackBoxCmdData> data = Data();
    InterfacePtr<IBlackBoxData> store(Store());
    if (data && store) store->RemoveData(data->GetKey());
  }
  RvString* CreateName() override { return new RvString("Quire_RemoveBlackBoxData"); }
};
QUIRE_IMPLEMENTATION(BlackBoxRemoveDataCmd, kBlackBoxRemoveDataCmdImpl);

class BlackBoxCommands : public CRvUnknown<IBlackBoxCommands> {
 public:
  using CRvUnknown::CRvUnknown;

  ErrorCode ProcessAddData(const UIDRef& target, const ClassID& key, const void* data, int32 length) override {
    return Process(kBlackBoxAddDataCmdBoss, [&](IBlackBoxCmdData* d) { d->SetUIDRefTarget(target, key, data, length); });
  }
  ErrorCode ProcessAddDataXML(const XMLReference& target, const ClassID& key, const void* data,
                              int32 length) override {
    return Process(kBlackBoxAddDataCmdBoss, [&](IBlackBoxCmdData* d) { d->SetXMLTarget(target, key, data, length); });
  }
  ErrorCode ProcessRemoveData(const UIDRef& target, const ClassID& key) override {
    // Removal uses only the key, so the data is null and the length 0.
    return Process(kBlackBoxRemoveDataCmdBoss, [&](IBlackBoxCmdData* d) { d->SetUIDRefTarget(target, key, nullptr, 0); });
  }
  ErrorCode ProcessRemoveDataXML(const XMLReference& target, const ClassID& key) override {
    return Process(kBlackBoxRemoveDataCmdBoss, [&](IBlackBoxCmdData* d) { d->SetXMLTarget(target, key, nullptr, 0); });
  }
  // Reading changes nothing, so it goes straight to the store without a command. The answer 0 can
  // mean no store, no such key or an empty block.
  int32 GetData(const UIDRef& target, const ClassID& key, void* buffer, int32 length) override {
    InterfacePtr<IBlackBoxData> store(QueryStore(target));
    return store ? store->GetData(key, buffer, length) : 0;
  }
  int32 GetDataXML(const XMLReference& target, const ClassID& key, void* buffer, int32 length) override {
    InterfacePtr<IBlackBoxData> store(QueryStore(target));
    return store ? store->GetData(key, buffer, length) : 0;
  }

 private:
  // Fill runs before ProcessCommand and within this call, so the callers' lambdas can capture
  // their arguments by reference. If the command or its data interface cannot be had, the answer
  // is kFailure and nothing is processed.
  template <class Fill>
  static ErrorCode Process(ClassID cmdClass, Fill fill) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
    InterfacePtr<IBlackBoxCmdData> data(cmd, UseDefaultIID{});
    if (!cmd || !data) return kFailure;
    fill(data.get());
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
QUIRE_IMPLEMENTATION(BlackBoxCommands, kBlackBoxCommandsImpl);

}  // namespace
