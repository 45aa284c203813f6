// The lines that duplicate swatches (in their document through the swatch facade, or with
// options through the swatch utilities) and move a swatch in the display order.
#include <algorithm>
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBoolListData.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/ITargetUIDData.h"

namespace vlapp {
namespace {

// Ties a swatch list to the database its UIDs belong to. A UID names a swatch only together with
// its database, so the two are filled and passed as a pair. The list stays null until ListOf
// resolves it.
struct Listed {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list;
};

// Fills the caller's pair in place: the database comes back through the reference, the list as the
// return value. A null list is the sign of failure, and only then is the resolver's outcome used.
LineOutcome ListOf(Session& session, const std::string& word, Listed& listed) {
  LineOutcome failure;
  listed.list = ResolveSwatchList(session, word, listed.db, failure);
  return listed.list ? LineOutcome::Done() : failure;
}

// The list is dereferenced unchecked, so call this only after ListOf succeeded. Callers test the
// answer against kInvalidUID.
UID Find(const Listed& listed, const LineWord& word) { return FindSwatchWord(*listed.list, word); }

// swatch N duplicate NAME...: what may be duplicated copied with the suffix " copy" by the
// facade, one step; a line of the swatches it made.
LineOutcome DuplicateThroughFacade(const Listed& source, const UIDList& items) {
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is not installed");
  // RemoveNonDuplicableSwatches trims the list it is given, so it works on a copy; the untouched
  // items then show which swatches were dropped.
  UIDList duplicable = items;
  const bool any = facade->RemoveNonDuplicableSwatches(&duplicable);
  std::string left;
  for (UID uid : items)
    if (!duplicable.Contains(uid)) left += (left.empty() ? "" : ", ") + SwatchNameOf(source.db, uid);
  const std::string why = " may not be duplicated (None, Paper, Registration and its tints, mixed-ink groups)";
  if (!any) {
    // With no refused swatch to name, the message speaks of the document instead.
    if (left.empty()) return LineOutcome::Failed(kFailure, "nothing was copied: the document allows no swatch to be duplicated");
    return LineOutcome::Failed(kFailure, "nothing was copied: " + left + why);
  }
  // The snapshot has to be taken before DuplicateSwatches runs; afterwards old swatches and new
  // ones could not be told apart.
  std::vector<UID> before;
  for (int32 i = 0; i < source.list->CountSwatches(); ++i) before.push_back(source.list->GetNthSwatch(i).GetUID());
  // An error left from earlier work would otherwise be reported as the reason for this failure.
  ErrorUtils::RvClearGlobalError();
  UIDList made(source.db);
  if (facade->DuplicateSwatches(source.list.get(), duplicable, &made) != kSuccess)
    return LineOutcome::FromGlobalError("nothing was copied");
  // The copy takes counterparts that exist (a mixed ink's spot colors, say): only the new.
  UIDList copies(source.db);
  // Keeps a UID that was not in the list before, and keeps it once. With 10 and 11 listed before
  // and 11, 20, 20 made, only 20 counts as a copy.
  for (UID uid : made)
    if (std::find(before.begin(), before.end(), uid) == before.end() && !copies.Contains(uid)) copies.Append(uid);
  if (copies.IsEmpty())
    return LineOutcome::Failed(kFailure, "nothing was copied: each swatch was taken as its own counterpart");
  // The total is what was allowed, not what was asked for: of three names with one refused and one
  // matched to an existing swatch, this prints 1 of 2, and the refused one gets its own line
  // below.
  if (copies.Length() != duplicable.Length())
    std::printf("copies: %d of %d\n", copies.Length(), duplicable.Length());
  for (UID copy : copies) std::printf("copy: %s\n", SwatchNameOf(source.db, copy).c_str());
  if (!left.empty()) std::printf("not copied: %s:%s\n", left.c_str(), why.c_str());
  return LineOutcome::Done();
}

// The result may be null, so the caller checks it before use, as Move does.
InterfacePtr<ICommand> CommandOn(ClassID cls, ISwatchList* list) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  if (target) target->Set(list);
  return cmd;
}

// swatch N duplicate NAME... [to M] [suffix=TEXT] [unnamed] [process] [unlock] [resolve] [convert]
LineOutcome Duplicate(Session& session, const LineWords& words) {
  const char* usage = "swatch N duplicate NAME... [to M] [suffix=TEXT] [unnamed] [process] [unlock] [resolve] [convert]";
  Listed source;
  if (LineOutcome found = ListOf(session, words[0], source); found.code != kSuccess) return found;
  std::vector<LineWord> names;
  std::string into, suffix;
  bool unnamed = false, process = false, unlock = false, resolve = false, convert = false, suffixed = false;
  for (size_t i = 2; i < words.size(); ++i) {
    const LineWord& w = words[i];
    // Quoting turns off option reading, so a swatch called process can still be named by writing
    // it in quotes.
    if (w.quoted) {
      names.push_back(w);
    } else if (w == "to" && i + 1 < words.size()) {
      // Takes the following word too, so the destination is not read as a swatch name. A final
      // "to" with nothing after it ends up among the names.
      into = words[++i];
    } else if (w.rfind("suffix=", 0) == 0) {
      suffix = w.substr(7);
      // Kept apart from the text because "suffix=" with nothing after it still counts as an option
      // given.
      suffixed = true;
    } else if (w == "unnamed") {
      unnamed = true;
    } else if (w == "process") {
      process = true;
    } else if (w == "unlock") {
      unlock = true;
    } else if (w == "resolve") {
      resolve = true;
    } else if (w == "convert") {
      convert = true;
    } else {
      names.push_back(w);
    }
  }
  if (names.empty()) return LineOutcome::Failed(kFailure, usage);
  Listed target;
  if (into.empty()) {
    target.db = source.db;
    target.list = source.list;
  } else if (LineOutcome found = ListOf(session, into, target); found.code != kSuccess) {
    return found;
  }
  // Every name is resolved before anything is copied, so one unknown name ends the line with the
  // document unchanged. One UID is appended per name, in order, which the pairing below depends
  // on.
  UIDList items(source.db);
  for (const LineWord& name : names) {
    const UID uid = Find(source, name);
    if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + name);
    items.Append(uid);
  }
  // A destination sends the line to the utilities even when it names the source document.
  if (into.empty() && !suffixed && !unnamed && !process && !unlock && !resolve && !convert)
    return DuplicateThroughFacade(source, items);

  InterfacePtr<ISwatchUtils> utils(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are missing");
  const UIDList copies = utils->DuplicateSwatches(items, target.list.get(), unnamed, process, resolve, 0,
                                                  RvString(suffix, RvString::kNoTranslate), convert, unlock, 0);
  // The call returns a list and no error code, so failure is read from the global error.
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return LineOutcome::FromGlobalError("nothing was copied");
  // Each swatch its copy while all were copied; a resolution that dropped some leaves the
  // copies without their sources.
  const int32 n = items.Length();
  // Equal lengths let copy i be paired with name i. The copies live in the target's database, so
  // their names are looked up there.
  if (copies.Length() == n) {
    for (int32 i = 0; i < n; ++i)
      std::printf("copy: %s -> %s\n", names[static_cast<size_t>(i)].c_str(), SwatchNameOf(target.db, copies[i]).c_str());
  } else {
    std::printf("copies: %d of %d\n", copies.Length(), n);
    for (UID copy : copies) std::printf("copy: %s\n", SwatchNameOf(target.db, copy).c_str());
  }
  return LineOutcome::Done();
}

// swatch N move NAME [before=ANCHOR]
LineOutcome Move(Session& session, const LineWords& words) {
  // The word count is settled first, since words[2] and words[3] are read below without further
  // checks.
  if (words.size() < 3 || words.size() > 4 || (words.size() == 4 && words[3].rfind("before=", 0) != 0))
    return LineOutcome::Failed(kFailure, "swatch N move NAME [before=ANCHOR]");
  Listed listed;
  if (LineOutcome found = ListOf(session, words[0], listed); found.code != kSuccess) return found;
  const UID swatch = Find(listed, words[2]);
  if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  UID anchor = kInvalidUID;
  if (words.size() == 4) {
    // Skips the seven characters of "before=".
    const std::string name = words[3].substr(7);
    anchor = Find(listed, name);
    if (anchor == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + name);
  }
  InterfacePtr<ICommand> cmd(CommandOn(kMoveSwatchCmdBoss, listed.list.get()));
  if (!cmd) return LineOutcome::Failed(kFailure, "the move command is missing");
  cmd->SetItemList(UIDList(listed.db, swatch));
  InterfacePtr<ITargetUIDData> anchorData(cmd, kMoveSwatchAnchorIID);
  // Without before= the anchor is left unset on the command.
  if (anchorData && anchor != kInvalidUID) anchorData->SetRef(UIDRef(listed.db, anchor));
  if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was moved");
  return LineOutcome::Done();
}

}  // namespace

// Reads words[1] unchecked, so the line needs at least two words. Anything other than move is
// treated as a duplicate.
LineOutcome RunSwatchCopyLine(Session& session, const LineWords& words) {
  if (words[1] == "move") return Move(session, words);
  return Duplicate(session, words);
}

}  // namespace vlapp
