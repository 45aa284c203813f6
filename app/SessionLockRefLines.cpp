// The lines about the lock references page items hold: "item N lockrefs add|release UID"
// and "item N unlockunused UID…", each one undo step, and the lines a deletion with a
// replacement prints for the mixed inks it turned into tints.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISession.h"

namespace vlapp {
namespace {

// Every swatch of the document's list with whether it is locked, to tell what changed.
struct SwatchState {
  UID uid;
  // Copied before the change, because UnlockUnused still prints this name when the swatch itself
  // is gone from the database.
  std::string name;
  bool locked;
};
// Reads the list through the swatch utilities. Without the utilities or a list the result is
// empty, so a caller then has nothing to compare against.
std::vector<SwatchState> SwatchStates(IDataBase* db) {
  std::vector<SwatchState> states;
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  // The test of list also covers utils in the body: list can be set only when utils was there to
  // query it.
  for (int32 i = 0; list && i < list->CountSwatches(); ++i) {
    const UID uid = list->GetNthSwatch(i).GetUID();
    states.push_back({uid, SwatchNameOf(db, uid), utils->IsSwatchLocked(db, uid) != kFalse});
  }
  return states;
}

// Reads the words from index first to the end and stops at the first bad one, leaving the earlier
// UIDs in items. An empty range succeeds with nothing appended, so callers check the word count
// themselves.
bool ParseItems(IDataBase* db, const LineWords& words, size_t first, UIDList& items, LineOutcome& failure) {
  for (size_t i = first; i < words.size(); ++i) {
    UID item;
    // The order matters: item has a value to ask the database about only once ParseUID has
    // succeeded. The test is that the database holds the UID, not that it belongs to a page item.
    if (!ParseUID(words[i], item) || !db->IsValidUID(item)) {
      failure = LineOutcome::Failed(kFailure, "no page item " + words[i]);
      return false;
    }
    items.Append(item);
  }
  return true;
}

// Runs the change as one undo step; the sequence's code.
template <class F>
ErrorCode InOneStep(const char* name, F&& change) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString(name, RvString::kNoTranslate));
  // Cleared first, so that an error found after change() comes from the change and not from an
  // earlier line.
  ErrorUtils::RvClearGlobalError();
  const ErrorCode code = change();
  // A change may return a code without setting the global error. Copying it there lets the
  // callers' FromGlobalError find it; an error that is already set is kept.
  if (code != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
  // This is the code of closing the sequence, not the one change() returned; a caller that needs
  // the latter has to capture it in its lambda.
  return CmdUtils::EndCommandSequence(sequence);
}

// Changes the references in one step, then reads the item's own list back, so the printed counts
// show the state after the change.
LineOutcome LockRefs(IDataBase* db, IPrivateSwatchCommands* commands, const LineWords& words) {
  UID item;
  // The line's name is not among the words: "item 1 lockrefs add 0x1a2" arrives as "1",
  // "lockrefs", "add", "0x1a2", which makes four.
  if (words.size() != 4 || (words[2] != "add" && words[2] != "release") || !ParseUID(words[3], item))
    return LineOutcome::Failed(kFailure, "item N lockrefs add|release UID");
  UIDList items(db);
  LineOutcome failure;
  // Parses the same word again for the check against the database and its failure text; the change
  // itself uses item.
  if (!ParseItems(db, words, 3, items, failure)) return failure;
  const UIDRef ref(db, item);
  const bool add = words[2] == "add";
  // What the two commands may return is not looked at; their result is taken from the global
  // error, which InOneStep has just cleared.
  const ErrorCode code = InOneStep(add ? "Add Lock References" : "Release Lock References", [&] {
    if (add) commands->AddLockedColorRefs(ref);
    else commands->ReleaseLockedColorRefs(ref);
    return ErrorUtils::RvGetGlobalErrorCode();
  });
  if (code != kSuccess) return LineOutcome::FromGlobalError("no lock reference was changed");
  InterfacePtr<ILockedSwatchListData> list;
  UIDList shown(db);
  // The item is read through the first of the three interfaces it has. The break stands outside
  // the test for a list, so an interface that holds no swatches still ends the search.
  for (RvIID iid : {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID}) {
    InterfacePtr<ILockedSwatchListData> found(static_cast<ILockedSwatchListData*>(db->Instantiate(item, iid)));
    if (!found) continue;
    // A swatch the list holds twice is printed once; its number of locks comes from LockCountText.
    if (const UIDList* locked = found->GetLockedSwatches())
      for (UID uid : *locked)
        if (!shown.Contains(uid)) shown.Append(uid);
    break;
  }
  if (shown.IsEmpty()) std::printf("lock references %s: none\n", Hex(item).c_str());
  for (UID uid : shown)
    std::printf("lock count %s (%s): %s\n", Hex(uid).c_str(), SwatchNameOf(db, uid).c_str(),
                LockCountText(db, uid).c_str());
  return LineOutcome::Done();
}

LineOutcome UnlockUnused(IDataBase* db, IPrivateSwatchCommands* commands, const LineWords& words) {
  UIDList items(db);
  LineOutcome failure;
  // ParseItems would accept an empty range, so the need for at least one UID is enforced here.
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "item N unlockunused UID...");
  if (!ParseItems(db, words, 2, items, failure)) return failure;
  // Has to be taken before the step runs: the report below is the difference between this snapshot
  // and the document afterwards.
  const std::vector<SwatchState> before = SwatchStates(db);
  ErrorCode result = kSuccess;
  // The assignment keeps the command's own code in result while also handing it to InOneStep,
  // whose return value is that of the sequence. Both must be kSuccess.
  const ErrorCode code = InOneStep("Unlock Swatches", [&] { return result = commands->UnlockUnreferencedSwatches(items); });
  if (code != kSuccess || result != kSuccess)
    return LineOutcome::FromGlobalError("no swatch was unlocked");
  Utils<ISwatchUtils> utils;
  bool any = false;
  for (const SwatchState& was : before) {
    // Validity is tested first, since a deleted swatch can't be asked for its lock. A swatch that
    // was unlocked before and still exists prints nothing.
    if (!db->IsValidUID(was.uid)) {
      std::printf("deleted: %s\n", was.name.c_str());
      any = true;
    } else if (was.locked && utils && !utils->IsSwatchLocked(db, was.uid)) {
      std::printf("unlocked: %s\n", was.name.c_str());
      any = true;
    }
  }
  if (!any) std::printf("unlocked: none\n");
  return LineOutcome::Done();
}

}  // namespace

// The caller must pass at least two words and route just the two verbs here: whatever is not
// "lockrefs" runs as "unlockunused".
LineOutcome RunItemLockRefsLine(IDocument* document, const LineWords& words) {
  IDataBase* db = ::GetDataBase(document);
  Utils<IPrivateSwatchCommands> commands;
  if (!commands) return LineOutcome::Failed(kFailure, "the private swatch commands are not available");
  return words[1] == "lockrefs" ? LockRefs(db, commands.get(), words) : UnlockUnused(db, commands.get(), words);
}

// To be called before the deletion, while the swatches still have the mixed-ink model and their
// names; PrintConvertedTints takes the result afterwards.
std::vector<MixedInkName> CollectMixedInks(IDataBase* db) {
  std::vector<MixedInkName> found;
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  for (int32 i = 0; list && i < list->CountSwatches(); ++i) {
    const UID uid = list->GetNthSwatch(i).GetUID();
    InterfacePtr<IInkData> ink(static_cast<IInkData*>(db->Instantiate(uid, kInkDataIID)));
    if (ink && ink->GetColorModel() == kMixedInkColorModel) found.push_back({uid, SwatchNameOf(db, uid)});
  }
  return found;
}

void PrintConvertedTints(IDataBase* db, const std::vector<MixedInkName>& before) {
  for (const MixedInkName& was : before) {
    // A mixed ink that was deleted outright has nothing to report; those that still exist are
    // examined for a conversion.
    if (!db->IsValidUID(was.uid)) continue;
    InterfacePtr<IInkData> ink(static_cast<IInkData*>(db->Instantiate(was.uid, kInkDataIID)));
    InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(db->Instantiate(was.uid, kBaseUIDDataIID)));
    InterfacePtr<IColorOverrides> tint(static_cast<IColorOverrides*>(db->Instantiate(was.uid, kColorOverridesIID)));
    // A converted swatch is a tint now: a base, and its root's model, no longer a mix.
    if (!ink || !base || !tint || ink->GetColorModel() == kMixedInkColorModel || base->GetUID() == kInvalidUID) continue;
    const RvReal t = tint->GetTint();
    // A negative tint means that none is set and counts as the full color: -1 prints 100%, while
    // 39.6 is rounded to 40%.
    const int percent = t < 0 ? 100 : static_cast<int>(std::lround(t));
    std::printf("converted: %s -> %d%% of %s\n", was.name.c_str(), percent, SwatchNameOf(db, base->GetUID()).c_str());
  }
}

}  // namespace vlapp
