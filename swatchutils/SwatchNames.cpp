// Unique swatch names, value names, and the promotion of a local color to a named swatch.
#include <algorithm>
#include <string_view>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/SwatchNaming.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace swatchutils {
namespace {

// Finds a free swatch name by cutting the requested name down to a base, collecting the numbers
// that listed swatches carry after that base, and giving out the lowest gap counted up from 1. The
// numbers and the taken flag live in a UniqueNameCache; a caller that keeps one across calls gets
// a new name each time, though nothing has been added to the list yet. Value names come from the
// color's components, scaled and then worded by the color system utilities. Promotion builds such
// a value name, reuses an equal named swatch when there is one, and otherwise processes a
// change-color command on the local color itself.
bool IsDigit(UTF16TextChar c) { return c >= u'0' && c <= u'9'; }

// What a name that begins with the base says of the number after it: 1 for nothing but
// white space, the number for a single number, -1 for anything else or a negative
// number (which would only drag the walk below 1).
int32 NumberAfterBase(const RvString& name, const RvString& base) {
  if (name.IndexOfString(base) != 0) return -1;
  // The common tails, white space and up to nine digits, read without copies.
  const std::u16string_view text(name.GetUTF16());
  size_t at = static_cast<size_t>(base.CharCount()), end = text.size();
  while (at < end && RvString::IsWhiteSpace(text[at])) ++at;
  while (end > at && RvString::IsWhiteSpace(text[end - 1])) --end;
  if (at == end) return 1;
  // Nine digits stay below the int32 limit (999999999 against 2147483647), so the sum cannot
  // overflow. Longer tails, signs and inner spaces take the slower way below.
  if (end - at <= 9) {
    int32 number = 0;
    size_t i = at;
    for (; i < end && IsDigit(text[i]); ++i) number = number * 10 + (text[i] - u'0');
    if (i == end) return number;
  }
  RvString rest = name.Substring(base.CharCount());
  rest.StripWhiteSpace(RvString::kLeadingWhiteSpace);
  rest.StripWhiteSpace(RvString::kTrailingWhiteSpace);
  if (rest.IsEmpty()) return 1;
  if (IsNotSingleNumber(rest)) return -1;
  const int32 number = rest.GetAsNumber();
  return number >= 0 ? number : -1;
}

// Inserting at the upper bound keeps the numbers sorted, which the gap search in
// GetUniqueSwatchName depends on. Duplicates are kept and do no harm there.
void Record(UniqueNameCache* record, int32 number) {
  if (number < 0) return;
  record->numbers.insert(std::upper_bound(record->numbers.begin(), record->numbers.end(), number), number);
}

// With suffix "copy" and no force, "Redcopy" gives "Red", "Redcopy3" gives "Redcopy", and a name
// without the suffix stays as it is. With force, "Red" becomes "Redcopy", and "Redcopy3" goes back
// to "Redcopy" instead of growing a second suffix. A non-empty suffix settles the result, so
// stripTrailingNumber counts only without one.
RvString BaseName(const RvString& working, const RvString& suffix, bool16 forceSuffix, bool16 stripTrailingNumber) {
  if (!suffix.IsEmpty()) {
    const int32 length = suffix.CharCount();
    // The last occurrence is the one that matters, since only the text after it can be a number
    // added earlier.
    int32 last = RvString::kNotFound;
    for (int32 at = working.IndexOfString(suffix, 0); at >= 0; at = working.IndexOfString(suffix, at + length))
      last = at;
    const RvString upToSuffix = last >= 0 ? working.Substring(0, last + length) : RvString();
    const RvString tail = last >= 0 ? working.Substring(last + length) : RvString();
    RvString appended(working);
    appended.Append(suffix);
    if (!forceSuffix) {
      if (last < 0) return working;
      if (working.EndsWith(suffix)) {
        RvString base(working);
        base.Truncate(length);
        return base;
      }
      return IsNotSingleNumber(tail) ? working : upToSuffix;
    }
    if (last < 0) return appended;
    return tail.IsEmpty() || !IsNotSingleNumber(tail) ? upToSuffix : appended;
  }
  if (stripTrailingNumber) {
    int32 error = 0;
    working.GetAsNumber(&error);
    // A name that is a number as a whole keeps its digits; stripping them would leave no base.
    if (error) {
      RvString copy(working);
      int32 removed = 0;
      while (!copy.IsEmpty() && IsDigit(copy.GetWChar(copy.CharCount() - 1))) {
        copy.Truncate(1);
        ++removed;
      }
      // Digits go only when a space parts them from the word: "Red 12" gives "Red", while "Red12"
      // is returned unchanged.
      if (removed > 0 && copy.GetWChar(copy.CharCount() - 1) == u' ') {
        copy.StripWhiteSpace(RvString::kTrailingWhiteSpace);
        return copy;
      }
    }
  }
  return working;
}

RvString SwatchNameOf(const UIDRef& swatch) {
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
  return object ? object->GetSwatchName() : RvString();
}

// The number a listed swatch's name gives after the base; -2 when it does not begin with
// the base (the walk ends there).
int32 ListedNumber(const UIDRef& swatch, const RvString& base) {
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
  // A swatch without a rendering object ends the walk just as a foreign name does.
  if (!object) return -2;
  const RvString& name = object->GetSwatchName();
  if (!name.BeginsWith(base)) return -2;
  return NumberAfterBase(name, base);
}

}  // namespace

bool16 IsNotSingleNumber(const RvString& text) {
  RvString copy(text);
  copy.StripWhiteSpace(RvString::kTrailingWhiteSpace);
  int32 count = 0;
  while (!copy.IsEmpty()) {
    int32 error = 0;
    const int32 number = copy.GetAsNumber(&error);
    // Text that does not read as a number is none, even when the digits of 0 turn up
    // in it ("ab0").
    if (error) return kTrue;
    RvString digits;
    digits.AsNumber(number);
    const int32 at = copy.IndexOfString(digits, 0);
    if (at < 0) return kTrue;
    // Everything up to the end of the number is removed, leading zeros too: "007" reads as 7,
    // found at index 2, so three characters go and the count is 1. Each pass shortens the text, so
    // the loop ends.
    copy.Remove(0, at + digits.CharCount());
    ++count;
  }
  return count >= 2 ? kTrue : kFalse;
}

RvString GetUniqueSwatchName(ISwatchList* list, const RvString& name, const RvString& suffix, bool16 forceSuffix,
                             bool16 stripTrailingNumber, UniqueNameCache* cache) {
  RvString working(name);
  working.StripWhiteSpace(RvString::kTrailingWhiteSpace);
  RvString suffixText(suffix);
  if (!suffixText.IsEmpty() && suffixText.IsTranslatable()) suffixText.Translate();
  const RvString base = BaseName(working, suffixText, forceSuffix, stripTrailingNumber);

  UniqueNameCache fresh;
  UniqueNameCache* record = cache ? cache : &fresh;
  bool blackCase = false;
  // The list is read once per record. The record does not remember its base, so a cache should be
  // kept only for calls that lead to the same base.
  if (!record->scanned) {
    record->scanned = kTrue;
    const RvString black("Black", RvString::kTranslateDuringCall);
    // A translated name equal to the translated "Black" is looked up and handed out as the base.
    // This matters only in the scanning call, because the flag is set here and the name counts as
    // taken from then on.
    blackCase = name.HasTranslated() && name == black;
    if (list && list->FindSwatchByName(blackCase ? base : name).GetUID() != kInvalidUID) record->nameTaken = kTrue;
    // A free name asked for once needs no numbers: it is the answer as it stands.
    const bool numbersNeeded = record->nameTaken || cache;
    Utils<IPrivateSwatchUtils> privateUtils;
    UIDRef first;
    const int32 index =
        numbersNeeded && list && privateUtils ? privateUtils->FindFirstSwatchWithPrefix(list, base, &first) : -1;
    // Appended as found and sorted once: names come in name order, not number order.
    const int32 named = list ? list->CountNamedSwatches() : 0;
    for (int32 i = std::max(index, 0); index >= 0 && i < named; ++i) {
      const int32 number = ListedNumber(list->GetNthNamedSwatch(i), base);
      // The walk relies on names with the same beginning standing together. A -1, a name with
      // other text after the base, is passed over without ending it.
      if (number == -2) break;
      if (number >= 0) record->numbers.push_back(number);
    }
    std::sort(record->numbers.begin(), record->numbers.end());
  }

  RvString result;
  if (!record->nameTaken) {
    result = blackCase ? base : name;
    // From now on the record answers with numbered names. With a fresh cache and "Red" free, three
    // calls give "Red", "Red 2" and "Red 3".
    record->nameTaken = kTrue;
    // What is handed out counts as taken for the record's next call.
    Record(record, blackCase ? 1 : NumberAfterBase(name, base));
  } else {
    result = base;
    int32 candidate = 0;
    // Stops at the first gap: 1, 2, 4 leaves candidate at 2 and gives "base 3". With no numbers,
    // or with 3 as the lowest, candidate stays 0 and the bare base is given, recorded as 1.
    for (int32 number : record->numbers) {
      if (number > candidate + 1) break;
      candidate = number;
    }
    if (candidate > 0) {
      result.Append(u" ");
      result.AppendNumber(candidate + 1);
      Record(record, candidate + 1);
    } else {
      Record(record, 1);
    }
  }
  result.SetTranslatable(kFalse);
  return result;
}

RvString GetValueNameOfColor(const int32& colorSpace, const Q7Vector<RvReal>& values) {
  // The scaling works on a copy, so the caller's components stay as they were. For CMYK 0.25
  // becomes 25; in other color spaces count stays 0 and the values pass through unscaled.
  Q7Vector<RvReal> scaled(values);
  size_t count = 0;
  RvReal factor = 1;
  if (colorSpace == kRGBColorSpace) {
    count = 3;
    factor = 255.0;
  } else if (colorSpace == kCMYKColorSpace) {
    count = 4;
    factor = 100.0;
  }
  // A short vector is scaled as far as it goes.
  for (size_t i = 0; i < std::min(count, scaled.size()); ++i) scaled[i] *= factor;
  Utils<IColorSystemUtils> colors;
  return colors ? colors->MakeValueColorName(colorSpace, scaled, kFalse) : RvString();
}

RvString GetValueSwatchName(ISwatchUtils* self, ISwatchList* list, int32 colorSpace, const Q7Vector<RvReal>& values,
                            bool16 makeUnique) {
  RvString name = GetValueNameOfColor(colorSpace, values);
  if (list && makeUnique && self)
    name = self->GetUniqueSwatchName(list, name, RvString("", RvString::kNoTranslate), kTrue, kTrue, nullptr);
  return name;
}

bool16 PromoteLocalColor(ISwatchUtils* self, ISwatchList* list, const UID& color, UID* outSwatch) {
  UID scratch = kInvalidUID;
  UID& out = outSwatch ? *outSwatch : scratch;
  // Cleared before the checks, so each kFalse return leaves kInvalidUID in the output.
  out = kInvalidUID;
  IDataBase* db = list ? ::GetDataBase(list) : nullptr;
  if (!db || color == kInvalidUID || db->GetClass(color) != kColorBoss) return kFalse;
  if (!self || self->IsGlobalSwatch(db, color)) return kFalse;
  InterfacePtr<IColorData> local = Open<IColorData>(db, color);
  if (!local) return kFalse;
  const RvString valueName = GetValueNameOfColor(local->GetColorSpace(), local->GetComponents());

  for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
    const UID uid = list->GetNthNamedSwatch(i).GetUID();
    // The name is compared first, so that color and ink data are opened only for swatches that can
    // still match.
    if (db->GetClass(uid) != kColorBoss || !(SwatchNameOf(UIDRef(db, uid)) == valueName)) continue;
    InterfacePtr<IColorData> other = Open<IColorData>(db, uid);
    InterfacePtr<IInkData> ink = Open<IInkData>(db, uid);
    if (!other || !local->IsEqual(other.get()) || !ink || ink->GetColorModel() != kProcessColorModel) continue;
    out = uid;  // the last match in list order is given out
  }
  // With an equal swatch found, the local color is left alone and the caller gets the other UID.
  if (out != kInvalidUID) return kTrue;

  // The color object itself becomes the swatch, so its UID stays the same and existing references
  // to it hold.
  out = color;
  if (MakeSwatchNamedCmd(list, valueName, color) != kSuccess) {
    out = kInvalidUID;
    return kFalse;
  }
  return kTrue;
}

ICommand* NewSwatchNamedCmd(ISwatchList* list, const RvString& name, const UID& color) {
  IDataBase* db = list ? ::GetDataBase(list) : nullptr;
  if (!db) return nullptr;
  ICommand* cmd = CmdUtils::CreateCommand(kChangeColorCmdBoss);
  if (!cmd) return nullptr;
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(list);
  if (InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID); render) {
    render->SetVisibility(kTrue);
    render->SetSwatchName(name);
  }
  cmd->SetItemList(UIDList(db, color));
  return cmd;
}

ErrorCode MakeSwatchNamedCmd(ISwatchList* list, const RvString& name, const UID& color) {
  // The pointer takes over the reference that NewSwatchNamedCmd hands out and gives it back on
  // each way out.
  InterfacePtr<ICommand> cmd(NewSwatchNamedCmd(list, name, color));
  if (!cmd) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace swatchutils
