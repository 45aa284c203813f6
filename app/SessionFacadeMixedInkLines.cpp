// swatch N new NAME mix INK PCT... [group=G]: a mixed ink made through the swatch facade,
// of its own inks or as a member of the group G.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace vlapp {
namespace {

// Turns one parsed line into a mixed-ink swatch. The words become a list of inks and a list of
// tints matched by position, so a change to one list has to be made to the other. For a group
// member both are rebuilt in the group's ink order before the swatch facade is called. The small
// helpers read ink data, to name inks in messages and to explain a failure once the facade has
// refused.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

std::string InkName(IDataBase* db, UID ink) {
  auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
  return data ? RvString(data->GetInkName()).GetUTF8String() : Hex(ink);
}

std::string InkNames(IDataBase* db, const UIDList& inks) {
  std::string names;
  for (UID ink : inks) names += (names.empty() ? "" : ", ") + InkName(db, ink);
  return names;
}

// An ink whose data cannot be opened does not count as a spot ink.
bool HasSpotInk(IDataBase* db, const UIDList& inks) {
  for (UID ink : inks)
    if (auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID); data && !data->IsProcessInk()) return true;
  return false;
}

}  // namespace

LineOutcome RunNewMixedInkSwatchLine(ISwatchList& list, IDataBase* db, const LineWords& words) {
  InterfacePtr<IInkList> inkList(&list, kInkListIID);
  size_t end = words.size();
  UID group = kInvalidUID;
  std::string groupName;
  // A quoted word is left among the ink words even when its text starts with group=. Taking the
  // option off the end keeps the pair loop below from reading it.
  if (end > 4 && !words[end - 1].quoted && words[end - 1].rfind("group=", 0) == 0) {
    const LineWord named{words[end - 1].substr(6), false};
    group = FindSwatchWord(list, named);
    if (group == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + named);
    auto overrides = Open<IColorOverrides>(db, group, kColorOverridesIID);
    if (!overrides || overrides->GetColorType() != kMixedInkGroupColorType)
      return LineOutcome::Failed(kFailure, named + " is not a mixed-ink group");
    groupName = named;
    --end;
  }
  UIDList inks(db);
  Q7Vector<RvReal> tints;
  for (size_t i = 4; i + 1 < end; i += 2) {
    const UID ink = inkList ? FindInkWord(*inkList, words[i]) : kInvalidUID;
    double pct = 0;
    LineOutcome refused;
    if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + words[i]);
    if (!ParseComponent(words[i + 1], kMixedInkColorSpace, 0, pct, refused)) return refused;
    inks.Append(ink);
    tints.push_back(pct / 100);
  }
  // The loop passes over a lone last word, so it is caught here: with end at 7, words 4 and 5 make
  // a pair, word 6 is left and 3 % 2 is 1.
  if (inks.IsEmpty() || (end - 4) % 2 != 0) return LineOutcome::Failed(kFailure, "mix takes INK PCT pairs");
  if (group != kInvalidUID) {
    // A member holds one tint per ink of its group, in the group's order; an ink not
    // named is at 0.
    auto groupData = Open<IInkData>(db, group, kInkDataIID);
    const UIDList groupInks = groupData ? groupData->GetInkUIDs() : UIDList(db);
    Q7Vector<RvReal> ordered(static_cast<size_t>(groupInks.Length()), 0.0);
    for (int32 i = 0; i < inks.Length(); ++i) {
      // For a group of A, B, C, the words C 30 A 50 give the tints 0.5, 0, 0.3. An ink named twice
      // keeps its last tint.
      const int32 at = groupInks.Location(inks[i]);
      if (at < 0)
        return LineOutcome::Failed(kFailure, InkName(db, inks[i]) + " is not an ink of " + groupName + " (its inks: " +
                                                 InkNames(db, groupInks) + ")");
      ordered[static_cast<size_t>(at)] = tints[static_cast<size_t>(i)];
    }
    inks = groupInks;
    inks.SetDataBase(db);
    tints = ordered;
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  UID made = kInvalidUID;
  const ErrorCode code = facade->NewMixedInkSwatch(nullptr, RvString(words[2], RvString::kNoTranslate), group, inks,
                                                   tints, &made);
  if (code == kSuccess) {
    std::printf("%s\n", SwatchListText(db, made).c_str());
    return LineOutcome::Done();
  }
  // The spot-ink test runs only after a refusal and picks the message; the facade's own code is
  // returned in both cases.
  if (group == kInvalidUID && !HasSpotInk(db, inks))
    return LineOutcome::Failed(code, "no swatch was made: a mixed ink takes at least one spot ink");
  return LineOutcome::Failed(code, "no swatch was made");
}

}  // namespace vlapp
