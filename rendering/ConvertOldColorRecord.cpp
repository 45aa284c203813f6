// 4.1 color records: a color that is neither a reserved one nor already marked takes
// flag bit 2 and, when it had none, the default value 29.
#include "rendering/ConvertOldColorRecord.h"

#include <array>

#include "vellora/RvString.h"

namespace {
constexpr int32 kOldFlagBit0 = 1;
constexpr int32 kOldFlagBit2 = 4;
constexpr int32 kDefaultValueA = 29;

bool IsReservedName(const RvString& name) {
  // Compared exactly and untranslated: these are the stored names of the reserved colors.
  static const std::array<RvString, 3> kReserved{RvString("Black", RvString::kNoTranslate),
                                                 RvString("Registration", RvString::kNoTranslate),
                                                 RvString("Paper", RvString::kNoTranslate)};
  for (const RvString& reserved : kReserved)
    if (name.IsEqual(reserved, kTrue)) return true;
  return false;
}
}  // namespace

void ConvertOldColorRecord(IRvStream* in, IRvStream* out) {
  if (!in || !out) return;
  RvString name;
  int32 flags = 0, a = 0, b = 0, c = 0;
  name.ReadWrite(in);
  in->XferInt32(flags);
  in->XferInt32(a);
  in->XferInt32(b);
  in->XferInt32(c);
  if ((flags & (kOldFlagBit0 | kOldFlagBit2)) == 0 && !IsReservedName(name)) {
    flags |= kOldFlagBit2;
    if (a == 0) a = kDefaultValueA;
  }
  name.ReadWrite(out);
  out->XferInt32(flags);
  out->XferInt32(a);
  out->XferInt32(b);
  out->XferInt32(c);
}
