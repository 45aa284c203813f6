// The delete-color command: deletes color swatches and asks for the deletion of the
// spot inks they brought; a base color goes only with its named dependents.
#include <unordered_set>

#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/SwatchCommand.h"

namespace {

// Deletes swatches in stages whose order matters: refuse the whole request if a surviving swatch
// depends on one of them, note the spot inks while the swatches can still be read, then delete the
// swatches and hand the noted inks to nested delete-ink commands. The item list names the swatches
// and supplies the database; the target names the swatch list, whose object is also asked for the
// ink list. Two ink lists kept in the command carry what was collected over to the ink deletion.
// The outcome goes to the global error code.
class DeleteColorCmd : public SwatchCommand {
 public:
  explicit DeleteColorCmd(IRvUnknown* boss)
      : SwatchCommand(boss, kSwatchCmdKindDeleteColor, kDeleteColorCmdBoss) {}

 protected:
  void Do() override {
    SwatchCommand::Do();
    const UIDList swatches = GetItemListReference();
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    const UIDRef ref = target ? target->GetRef() : UIDRef::gNull;
    InterfacePtr<ISwatchList> list(
        ref.GetDataBase() ? static_cast<ISwatchList*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kSwatchListIID))
                          : nullptr);
    // An error already raised, for example in the base class's Do, ends the command before
    // anything is checked or deleted.
    if (const ErrorCode pending = ErrorUtils::RvGetGlobalErrorCode()) {
      ErrorUtils::RvSetGlobalErrorCode(pending);
      return;
    }
    IDataBase* db = swatches.GetDataBase();
    // Without a list to check dependents against, nothing is deleted.
    if (!db || (!list && !swatches.IsEmpty())) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    ErrorCode code = CheckDependentSwatches(swatches, list.get());
    if (code == kSuccess) {
      // Has to precede the loop below, because it instantiates each swatch to read its base, color
      // model and inks.
      CollectInksToDelete(swatches);
      for (UID uid : swatches) db->DeleteUID(uid);
      InterfacePtr<IInkList> inks(list, kInkListIID);
      code = DeleteCollectedInks(inks.get());
    }
    ErrorUtils::RvSetGlobalErrorCode(code);
  }

  void DoNotify() override { SwatchCommand::DoNotify(); }

  RvString* CreateName() override { return new RvString("Delete color", RvString::kDontTranslateDuringCall); }

 private:
  // Fails when a named swatch that stays is based on a plain color being deleted. One
  // pass over the named swatches, however many are deleted.
  static ErrorCode CheckDependentSwatches(const UIDList& swatches, ISwatchList* list) {
    IDataBase* db = swatches.GetDataBase();
    Utils<ISwatchUtils> utils;
    if (!utils || !list) return swatches.IsEmpty() ? kSuccess : kFailure;
    std::unordered_set<uint32> deleted, bases;
    for (UID uid : swatches) {
      deleted.insert(uid.Get());
      // Only a color without a base of its own can block the deletion, so other swatches stay out
      // of bases.
      if (db->GetClass(uid) == kColorBoss && !utils->IsDerivedSwatch(UIDRef(db, uid))) bases.insert(uid.Get());
    }
    if (bases.empty()) return kSuccess;
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UIDRef named = list->GetNthNamedSwatch(i);
      // With A deleted and B based on A, B passes if it is in deleted too and fails the command if
      // it is not.
      if (!deleted.count(named.GetUID().Get()) && bases.count(utils->GetBaseSwatchUID(named).Get())) return kFailure;
    }
    return kSuccess;
  }

  void CollectInksToDelete(const UIDList& swatches) {
    IDataBase* db = swatches.GetDataBase();
    fMixedInkSpots = UIDList(db);
    fSpotInks = UIDList(db);
    for (UID uid : swatches) {
      InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(db->Instantiate(uid, kBaseUIDDataIID)));
      // A based swatch answers with the inks of its base, so collecting here would count the
      // base's inks again.
      if (base && base->GetUID() != kInvalidUID) continue;
      InterfacePtr<IInkData> inks(static_cast<IInkData*>(db->Instantiate(uid, kInkDataIID)));
      if (!inks) continue;
      const UIDList used = inks->GetInkUIDs();
      if (inks->GetColorModel() == kSpotColorModel) {
        const UID first = used.IsEmpty() ? kInvalidUID : used.First();
        if (!fSpotInks.Contains(first)) fSpotInks.Append(first);
      } else if (inks->GetColorModel() == kMixedInkColorModel) {
        for (UID ink : used) {
          InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID)));
          // Repeats are kept: a spot ink used by two mixed-ink swatches is listed twice, and the
          // delete-ink command then drops two references on it.
          if (data && !data->IsProcessInk()) fMixedInkSpots.Append(ink);
        }
      }
    }
  }

  ErrorCode DeleteCollectedInks(IInkList* inkList) {
    if (!inkList) return kSuccess;
    if (!fMixedInkSpots.IsEmpty())
      if (const ErrorCode error = DeleteInks(inkList, fMixedInkSpots)) return error;
    if (fSpotInks.IsEmpty()) return kSuccess;
    for (UID ink : fSpotInks) {
      Utils<ISwatchUsageUtils> usage;
      if (usage) usage->ReleaseInkUses(fSpotInks.GetDataBase(), ink, nullptr);
    }
    return DeleteInks(inkList, fSpotInks);
  }

  // Passes the inks as the item list and the ink list as the target, which is where the delete-ink
  // command looks for them.
  static ErrorCode DeleteInks(IInkList* inkList, const UIDList& inks) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteInkCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!cmd || !target) return kFailure;
    target->Set(inkList);
    cmd->SetItemList(inks);
    return CmdUtils::ProcessCommand(cmd.get());
  }

  UIDList fMixedInkSpots;
  UIDList fSpotInks;
};

}  // namespace

QUIRE_IMPLEMENTATION(DeleteColorCmd, kDeleteColorCmdImpl);
