// The lines about swatch locks: lock references added to or released from swatches by
// the plug-in's lock commands, the locked swatches of a page item, and a swatch's count.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IUIDRefCount.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchLocks.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISession.h"
#include "vlhost/LockedSwatches.h"

namespace vlapp {
namespace {

// A swatch of the document's list by its name, else by its UID.
UID FindListedSwatch(IDataBase* db, const LineWord& word) {
  // Missing utilities and a missing list both come out as kInvalidUID, which callers report as an
  // unknown swatch.
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  return list ? FindSwatchWord(*list, word) : kInvalidUID;
}

// The swatches the words name, from first on; a failure names the first it cannot find.
bool NamedSwatches(IDataBase* db, const LineWords& words, size_t first, UIDList& swatches, LineOutcome& failure) {
  // Repeated names are appended again, not merged. On false, swatches may already hold the names
  // found so far, so callers drop it.
  for (size_t i = first; i < words.size(); ++i) {
    const UID uid = FindListedSwatch(db, words[i]);
    if (uid == kInvalidUID) {
      failure = LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
      return false;
    }
    swatches.Append(uid);
  }
  return true;
}

// The first locked-swatch list the item carries, as the plug-in looks for it.
InterfacePtr<ILockedSwatchListData> QueryItemList(IDataBase* db, UID item) {
  // The UID comes straight from the typed line, so it is checked before an object is instantiated
  // from it.
  if (!db->IsValidUID(item)) return {};
  // The order decides which list is used when an item carries more than one: path first, then
  // group, then the general one.
  for (RvIID iid : {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID}) {
    InterfacePtr<ILockedSwatchListData> list(static_cast<ILockedSwatchListData*>(db->Instantiate(item, iid)));
    if (list) return list;
  }
  return {};
}

}  // namespace

// "none" means that the swatch has no counter or there is no database; a counter standing at zero
// gives "0".
std::string LockCountText(IDataBase* db, UID swatch) {
  InterfacePtr<IUIDRefCount> count(db ? static_cast<IUIDRefCount*>(db->Instantiate(swatch, kSwatchLockCountIID))
                                      : nullptr);
  return count ? std::to_string(count->GetCount()) : "none";
}

// The names are all resolved before the command is created, so one unknown name leaves the locks
// as they were.
LineOutcome RunSwatchLockLine(Session& session, const LineWords& words) {
  const std::string usage = "swatch N lock add|release NAME...";
  if (words.size() < 4 || (words[2] != "add" && words[2] != "release")) return LineOutcome::Failed(kFailure, usage);
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = ::GetDataBase(document);
  UIDList swatches(db);
  if (!NamedSwatches(db, words, 3, swatches, failure)) return failure;
  const bool add = words[2] == "add";
  InterfacePtr<ICommand> cmd(
      CmdUtils::CreateCommand(add ? kPrivateAddLockedColorUIDRefCmdBoss : kPrivateReleaseLockedColorUIDRefCmdBoss));
  if (!cmd) return LineOutcome::Failed(kFailure, "the lock commands are not available");
  // A name given twice goes to the command twice: "add Red Red" passes two entries for Red.
  cmd->SetItemList(swatches);
  if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("no lock was changed");
  // Keeps the report to one line for a swatch, however often it was named. The counts are read
  // after the command, so they show its result.
  UIDList shown(db);
  for (UID uid : swatches) {
    if (shown.Contains(uid)) continue;
    shown.Append(uid);
    std::printf("lock count %s: %s\n", Hex(uid).c_str(), LockCountText(db, uid).c_str());
  }
  return LineOutcome::Done();
}

// Prints the locked swatches of an item, after setting them if words follow the UID. With three
// words it only reads.
LineOutcome RunItemLockedLine(IDocument* document, const LineWords& words) {
  IDataBase* db = ::GetDataBase(document);
  UID item;
  if (words.size() < 3 || !ParseUID(words[2], item))
    return LineOutcome::Failed(kFailure, "item N locked UID [SWATCH...|none]");
  // Looked up before any change, so an item without such a list is refused before its locks are
  // set.
  InterfacePtr<ILockedSwatchListData> list = QueryItemList(db, item);
  if (!list) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + words[2] +
                                                      " that keeps locked swatches");
  if (words.size() > 3) {
    UIDList swatches(db);
    LineOutcome failure;
    // An unquoted none as the sole word clears the locks: swatches stays empty and the empty list
    // is what gets set. Quoted, or beside other words, it is looked up as a name.
    const bool clear = words.size() == 4 && words[3] == "none" && !words[3].quoted;
    if (!clear && !NamedSwatches(db, words, 3, swatches, failure)) return failure;
    if (vlhost::SetLockedSwatches(UIDList(db, item), swatches) != kSuccess)
      return LineOutcome::FromGlobalError("the locked swatches were not set");
  }
  // Read after the setting step, so the printed line shows what the item holds now rather than
  // what was asked for.
  const UIDList* locked = list->GetLockedSwatches();
  std::string text;
  // A null list is treated as an empty one, which prints " none". The temporary made by the
  // conditional lives until the loop ends.
  for (UID uid : locked ? *locked : UIDList(db)) text += " " + Hex(uid);
  std::printf("locked %s:%s\n", Hex(item).c_str(), text.empty() ? " none" : text.c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
