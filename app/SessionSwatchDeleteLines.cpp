// swatch N delete NAME… [replace=R|none] [ask] and swatch N merge TARGET NAME… through the
// swatch facade, swatch N delete unused and swatch N usage through the swatch utilities:
// every use of what goes re-pointed first, and the usage split.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "facade/ISwatchFacade.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchRemovalVeto.h"
#include "vellora/ObjectModel.h"
#include "vlhost/AlertService.h"

namespace vlapp {
namespace {

// Deletes or merges swatches of one document's list, or the application's, and prints what became
// of them. A line first resolves its first word to an owner, list and database, then turns names
// into UIDs, and refuses bad input before anything is changed. The facade or utilities then edit
// the UID list they are handed. Comparing that list with a copy taken earlier gives the swatches
// that were kept, while comparing the swatch list before and after gives those that went. The
// usage line takes the same first step but just prints the split.
struct SwatchTarget {
  InterfacePtr<IRvUnknown> owner;
  InterfacePtr<ISwatchList> list;
  IDataBase* db = nullptr;
};

// Both branches do no more than find the owning workspace; database and list are then taken from
// it in the same way. On false, failure holds the outcome to return, and callers must not use
// target.
bool Resolve(Session& session, const std::string& word, SwatchTarget& target, LineOutcome& failure) {
  if (word == kSessionWord) {
    ISession* s = GetExecutionContextSession();
    target.owner = InterfacePtr<IRvUnknown>(s ? s->QueryWorkspace() : nullptr);
  } else {
    IDocument* document = session.ResolveDocument(word, failure);
    if (!document) return false;
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* wdb = workspace.GetDataBase();
    target.owner = InterfacePtr<IRvUnknown>(wdb ? wdb->Instantiate(workspace.GetUID(), kRvUnknownIID) : nullptr);
  }
  target.db = ::GetDataBase(target.owner.get());
  target.list = InterfacePtr<ISwatchList>(target.owner, kSwatchListIID);
  if (target.db && target.list) return true;
  failure = LineOutcome::Failed(kFailure, (word == kSessionWord ? std::string("the application") : "document " + word) +
                                              " keeps no swatches in a database");
  return false;
}

// Reads the name from the object in the database, so the text for a swatch about to be deleted has
// to be made beforehand. A missing object and an empty name both give "(unnamed)" after the UID.
std::string Named(IDataBase* db, UID swatch) {
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(db->Instantiate(swatch, kRenderingObjectIID)));
  const std::string name = object ? object->GetSwatchName().GetUTF8String() : std::string();
  return Hex(swatch.Get()) + " " + (name.empty() ? "(unnamed)" : name);
}

// Keeps the texts as well as the UIDs, because Delete and the merge line print names of swatches
// that have left the list by then.
std::vector<std::pair<UID, std::string>> Listed(IDataBase* db, ISwatchList& list) {
  std::vector<std::pair<UID, std::string>> listed;
  for (int32 i = 0; i < list.CountSwatches(); ++i) {
    const UID uid = list.GetNthSwatch(i).GetUID();
    listed.emplace_back(uid, Named(db, uid));
  }
  return listed;
}

Utils<ISwatchUtils> SwatchUtils() { return Utils<ISwatchUtils>(); }

// The split is empty only where no content iterator walks the database (the reserved
// swatches are always used): the application's list.
LineOutcome NotWalked(const std::string& word) {
  return LineOutcome::Failed(kFailure, "the content of " + word + " cannot be walked for uses");
}

// Worded to follow swatch names, both in the "kept:" lines and in the refusals, so a change has to
// read well in each place.
const char* const kMayNotGo = "may not be deleted (locked or reserved, or a swatch that stays needs it)";

// The veto sits on the database's root object. A null database or a root without that interface
// counts as no veto.
bool RootForbidsRemovals(IDataBase* db) {
  InterfacePtr<ISwatchRemovalVeto> veto(
      db ? static_cast<ISwatchRemovalVeto*>(db->Instantiate(db->GetRootUID(), kSwatchRemovalVetoIID)) : nullptr);
  return veto && !veto->AllowsSwatchRemoval();
}

// Runs the deletion (which edits the list in place) and says what went and what was kept.
LineOutcome Delete(SwatchTarget& target, UIDList request, const char* nothingMessage,
                   const std::function<ErrorCode(UIDList&)>& run) {
  // The run strips entries from request, so the copy is needed to tell what was dropped. If A and
  // B were asked for and request comes back with A alone, B is reported as kept. The caller's own
  // list is untouched, since request is passed by value.
  const UIDList asked = request;
  // The whole list is recorded, not just the swatches asked for, so that a swatch which goes along
  // with another is reported too.
  const auto before = Listed(target.db, *target.list);
  // Must be collected before the run, as PrintConvertedTints compares against the state from
  // before the deletion.
  const std::vector<MixedInkName> mixedInks = CollectMixedInks(target.db);
  // Only the growth of the record matters: 3 alerts now and 4 after the run mean that one was
  // raised during it.
  const size_t alerts = vlhost::AlertService::GetRecord().size();
  // Without this, an error left by earlier work could be taken for the reason this deletion
  // failed.
  ErrorUtils::RvClearGlobalError();
  const ErrorCode result = run(request);
  std::string kept;
  for (UID uid : asked)
    if (!request.Contains(uid)) kept += (kept.empty() ? "" : ", ") + Named(target.db, uid);
  // Entries still in the request mean they were not turned down one by one, so something stopped
  // the deletion as a whole. A new alert points to the question asked, a veto on the root to the
  // document. If neither applies, the general message below is used.
  if (result == kNoDeletableSwatchesError && !request.IsEmpty()) {
    if (vlhost::AlertService::GetRecord().size() > alerts)
      return LineOutcome::Failed(result, "nothing was deleted: the question about ink aliases was not answered OK");
    if (RootForbidsRemovals(target.db))
      return LineOutcome::Failed(result, "nothing was deleted: the document allows no swatch to be removed");
  }
  // With nothing kept to name, the caller's own wording explains the refusal.
  if (result == kNoDeletableSwatchesError)
    return LineOutcome::Failed(result, kept.empty() ? nothingMessage
                                                    : "nothing was deleted: " + kept + " " + kMayNotGo);
  if (result != kSuccess) {
    // A failure can come back with no global error set. FromGlobalError would then have no error
    // to report, so the returned code is used directly.
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) return LineOutcome::Failed(result, "nothing was deleted");
    return LineOutcome::FromGlobalError("nothing was deleted");
  }
  // A negative index means the swatch is no longer in the list; its text comes from the snapshot.
  for (const auto& [uid, text] : before)
    if (target.list->IndexOf(uid) < 0) std::printf("deleted: %s\n", text.c_str());
  // Mixed inks left with one ink became tints of its swatch.
  PrintConvertedTints(target.db, mixedInks);
  // A partial deletion still ends as done, and the swatches left behind are named here.
  if (!kept.empty()) std::printf("kept: %s: %s\n", kept.c_str(), kMayNotGo);
  return LineOutcome::Done();
}

// Serves both replace=none and the unused form. The lambda may capture utils by reference because
// Delete calls it before returning.
LineOutcome DeleteWithoutReplacement(SwatchTarget& target, const UIDList& request, const char* nothingMessage) {
  Utils<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
  return Delete(target, request, nothingMessage, [&](UIDList& list) { return utils->DeleteSwatches(&list); });
}

}  // namespace

// words[0] picks the list and names start at words[2]. The whole line is parsed before Delete is
// called, so an unknown name near the end leaves the earlier swatches in place.
LineOutcome RunSwatchDeleteLine(Session& session, const LineWords& words) {
  const char* usage = "swatch N delete NAME... [replace=R|none] [ask] | swatch N delete unused";
  if (words.size() < 3) return LineOutcome::Failed(kFailure, usage);
  SwatchTarget target;
  LineOutcome failure;
  if (!Resolve(session, words[0], target, failure)) return failure;
  // The keyword counts only when unquoted and alone. A quoted "unused", or one followed by more
  // words, is looked up as a swatch name.
  if (words.size() == 3 && words[2] == "unused" && !words[2].quoted) {
    Utils<ISwatchUtils> utils = SwatchUtils();
    if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
    UIDList used(target.db), unused(target.db);
    utils->GetUsedAndUnusedSwatches(target.db, &used, &unused, kTrue, kTrue, 0);
    if (used.IsEmpty() && unused.IsEmpty()) return NotWalked(words[0]);
    // Having nothing to delete is a normal result here, not a failure.
    if (unused.IsEmpty()) {
      std::printf("deleted: none\n");
      return LineOutcome::Done();
    }
    return DeleteWithoutReplacement(target, unused, "nothing was deleted: every unused swatch is locked or reserved");
  }
  UIDList request(target.db);
  UID replacement = kInvalidUID;
  bool noReplacement = false, ask = false;
  for (size_t i = 2; i < words.size(); ++i) {
    const LineWord& word = words[i];
    // Options are recognised only when unquoted, so a swatch that is itself called ask can still
    // be deleted by quoting its name.
    if (!word.quoted && word == "ask") {
      ask = true;
      continue;
    }
    // rfind with position 0 tests for the prefix alone. The 8 skips "replace=", so replace=Black
    // leaves Black.
    if (!word.quoted && word.rfind("replace=", 0) == 0) {
      const LineWord named{word.substr(8), false};
      if (named == "none") {
        noReplacement = true;
        continue;
      }
      replacement = FindSwatchWord(*target.list, named);
      if (replacement == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + named + " to replace with");
      continue;
    }
    const UID swatch = FindSwatchWord(*target.list, word);
    if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + word);
    // A swatch named twice is added once; otherwise it would also appear twice in the kept text.
    if (!request.Contains(swatch)) request.Append(swatch);
  }
  // Reached when the line held options but no names, as in "delete ask".
  if (request.IsEmpty()) return LineOutcome::Failed(kFailure, usage);
  if (ask && (noReplacement || replacement != kInvalidUID))
    return LineOutcome::Failed(kFailure, "ask takes no replacement: the uses of swatches in use go to Black");
  // The uses cannot be handed to a swatch that is itself to go, so this is refused before anything
  // is touched.
  if (replacement != kInvalidUID && request.Contains(replacement))
    return LineOutcome::Failed(kFailure, "nothing was deleted: the replacement " + Named(target.db, replacement) +
                                             " is among the swatches to delete");
  const char* nothing = "nothing was deleted: none of the swatches may be deleted";
  // Without a replacement the utilities do the work, and the facade is not needed at all.
  if (noReplacement) return DeleteWithoutReplacement(target, request, nothing);
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is not installed");
  // Deleting at once hands the uses to the replacement, else to Black; asking deletes what
  // nothing uses without one.
  const int16 mode = ask ? 0 : 1;
  // list is Delete's own copy of the request, which the facade edits. The pointer to replacement
  // stays valid because the call is made before this method returns; null stands for no
  // replacement named.
  return Delete(target, request, nothing, [&](UIDList& list) {
    return facade->DeleteSwatches(target.list.get(), &list, replacement != kInvalidUID ? &replacement : nullptr, mode, 0);
  });
}

// swatch N merge TARGET NAME...: the swatches' uses go to TARGET and they go, one step.
LineOutcome RunSwatchMergeLine(Session& session, const LineWords& words) {
  const char* usage = "swatch N merge TARGET NAME...";
  // Four words are the least that make sense: the list, the verb, the target and one source.
  if (words.size() < 4) return LineOutcome::Failed(kFailure, usage);
  SwatchTarget target;
  LineOutcome failure;
  if (!Resolve(session, words[0], target, failure)) return failure;
  const UID into = FindSwatchWord(*target.list, words[2]);
  if (into == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2] + " to merge into");
  UIDList sources(target.db);
  for (size_t i = 3; i < words.size(); ++i) {
    const UID swatch = FindSwatchWord(*target.list, words[i]);
    if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
    // Merging a swatch into itself would ask for the target's own removal, so the line stops here
    // with nothing changed.
    if (swatch == into)
      return LineOutcome::Failed(kFailure, "nothing was merged: " + Named(target.db, into) +
                                               " is the swatch the others merge into");
    if (!sources.Contains(swatch)) sources.Append(swatch);
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is not installed");
  // Taken for the same reason as in Delete: sources is edited by the merge, and the difference is
  // what was kept.
  const UIDList asked = sources;
  // The names must be read now, while the sources are still in the database.
  const auto before = Listed(target.db, *target.list);
  const std::vector<MixedInkName> mixedInks = CollectMixedInks(target.db);
  ErrorUtils::RvClearGlobalError();
  const ErrorCode result = facade->MergeSwatches(target.list.get(), &sources, into);
  std::string kept;
  for (UID uid : asked)
    if (!sources.Contains(uid)) kept += (kept.empty() ? "" : ", ") + Named(target.db, uid);
  // This code has its own message because the pairing of source and target was refused, whereas
  // the next one concerns removal.
  if (result == kSwatchesNotMergeableError)
    return LineOutcome::Failed(result, "nothing was merged: none of the swatches can be merged into " +
                                           Named(target.db, into) +
                                           " (reserved swatches, mixed-ink groups, swatches of another kind and the "
                                           "target's own base cannot, nor can anything into a group)");
  if (result == kNoDeletableSwatchesError)
    return LineOutcome::Failed(result, RootForbidsRemovals(target.db)
                                           ? "nothing was merged: the document allows no swatch to be removed"
                                           : "nothing was merged: none of the swatches " + std::string(kMayNotGo));
  if (result != kSuccess) return LineOutcome::FromGlobalError("nothing was merged");
  // Goes by what left the list, so a source that stayed behind is not shown as merged.
  for (const auto& [uid, text] : before)
    if (target.list->IndexOf(uid) < 0) std::printf("merged: %s\n", text.c_str());
  std::printf("into: %s\n", Named(target.db, into).c_str());
  PrintConvertedTints(target.db, mixedInks);
  if (!kept.empty()) std::printf("kept: %s: cannot be merged into %s\n", kept.c_str(), Named(target.db, into).c_str());
  return LineOutcome::Done();
}

// Changes no swatch. It makes the same utilities call as "delete unused", so its unused lines are
// the swatches that form would try to delete; some of them may still be kept as locked or
// reserved.
LineOutcome RunSwatchUsageLine(Session& session, const LineWords& words) {
  if (words.size() != 2) return LineOutcome::Failed(kFailure, "swatch N usage");
  SwatchTarget target;
  LineOutcome failure;
  if (!Resolve(session, words[0], target, failure)) return failure;
  Utils<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
  UIDList used(target.db), unused(target.db);
  utils->GetUsedAndUnusedSwatches(target.db, &used, &unused, kTrue, kTrue, 0);
  if (used.IsEmpty() && unused.IsEmpty()) return NotWalked(words[0]);
  for (UID uid : used) std::printf("used: %s\n", Named(target.db, uid).c_str());
  for (UID uid : unused) std::printf("unused: %s\n", Named(target.db, uid).c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
