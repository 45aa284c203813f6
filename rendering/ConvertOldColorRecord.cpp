// Old color rendering-object records: a color that is neither a reserved one nor already
// marked takes flag bit 0x4 and, when it had no special edit info, the locked one.
#include "rendering/ConvertOldColorRecord.h"

#include <array>

#include "vellora/RvString.h"

namespace {
constexpr int32 kOldFlagBit0 = 1;
constexpr int32 kOldFlagBit2 = 4;
constexpr int32 kLockedColorEditInfo = 0x1d;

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
  int32 flags = 0, editInfo = 0, alias = 0, creator = 0;
  name.ReadWrite(in);
  in->XferInt32(flags);
  in->XferInt32(editInfo);
  in->XferInt32(alias);
  in->XferInt32(creator);
  if ((flags & (kOldFlagBit0 | kOldFlagBit2)) == 0 && !IsReservedName(name)) {
    flags |= kOldFlagBit2;
    if (editInfo == 0) editInfo = kLockedColorEditInfo;
  }
  name.ReadWrite(out);
  out->XferInt32(flags);
  out->XferInt32(editInfo);
  out->XferInt32(alias);
  out->XferInt32(creator);
}
