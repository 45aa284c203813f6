// The swatch list commands: list swatches, unlist and delete them through the
// render-object services, make the None swatch, announce a list change.
#include "color/ISwatchList.h"

#include "CommandTargets.h"
#include "color/SwatchRenames.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IClassIDData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/SwatchCommand.h"

namespace {

// Resolves the command's target UID to its swatch list. The result is null when the command has no
// target data, the target has no database, or the object can't be instantiated with that
// interface, so callers must test it.
ISwatchList* QueryTargetList(const IRvUnknown* cmd) {
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  IDataBase* db = target ? target->GetDataBase() : nullptr;
  return db ? static_cast<ISwatchList*>(db->Instantiate(target->GetUID(), kSwatchListIID)) : nullptr;
}

class AddSwatchesCmd : public SwatchCommand {
 public:
  explicit AddSwatchesCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindAddToList, kAddSwatchesCmdBoss) {}

 protected:
  void Do() override {
    const UIDList& items = GetItemListReference();
    InterfacePtr<ISwatchList> list(QueryTargetList(this));
    // A missing list counts as a failure only when there are items to add. The early return also
    // skips the base Do().
    if (!list && !items.IsEmpty()) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    swatchlists::AddAll(list.get(), items);
    SwatchCommand::Do();
  }
  void DoNotify() override { SwatchCommand::DoNotify(); }
};

class DeleteSwatchesCmd : public SwatchCommand {
 public:
  explicit DeleteSwatchesCmd(IRvUnknown* boss)
      : SwatchCommand(boss, kSwatchCmdKindRemoveFromList, kDeleteSwatchesCmdBoss) {}

 protected:
  void Do() override {
    // Taken as a copy because the deletion step below overwrites it with whatever swatches remain.
    UIDList items = GetItemListReference();
    // The base step runs first here, unlike in AddSwatchesCmd, so an error it leaves stops the
    // command before anything is unlisted or deleted.
    SwatchCommand::Do();
    if (const ErrorCode pending = ErrorUtils::RvGetGlobalErrorCode()) {
      ErrorUtils::RvSetGlobalErrorCode(pending);
      return;
    }
    InterfacePtr<ISwatchList> list(QueryTargetList(this));
    if (!list && !items.IsEmpty()) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    // Must come before the deletion, while items still names the full set of swatches to unlist.
    if (list) list->RemoveSwatches(items);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode result = DeleteThroughRenderObjectServices(items);
    // Set before the sequence closes, so that it ends with the deletion's outcome in force, and
    // again afterwards so that this outcome is the final global code whatever closing did.
    ErrorUtils::RvSetGlobalErrorCode(result);
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvSetGlobalErrorCode(result);
  }
  void DoNotify() override { SwatchCommand::DoNotify(); }

 private:
  // Offers the swatches to each render-object service in turn, and swatches is narrowed to what
  // the last one passed on. For example, if the first service passes on two of five swatches, the
  // second is offered just those two. The loop ends early once none remain or a service returns an
  // error.
  static ErrorCode DeleteThroughRenderObjectServices(UIDList& swatches) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IServiceRegistry> registry(session, kServiceRegistryIID);
    if (!registry) return kSuccess;
    ErrorCode error = kSuccess;
    const int32 count = registry->GetServiceProviderCount(kRenderObjectService);
    for (int32 i = 0; i < count && !swatches.IsEmpty() && error == kSuccess; ++i) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRenderObjectService, i));
      InterfacePtr<IRenderObjectService> service(provider, kRenderObjectServiceIID);
      // A provider without this interface leaves the remaining swatches untouched for the next
      // one.
      if (!service) continue;
      // Starts empty for each service, on the same database as the swatches being offered.
      UIDList passedOn(swatches.GetDataBase());
      error = service->DeleteSwatches(swatches, &passedOn);
      swatches = passedOn;
    }
    return error;
  }
};

class NewNoneSwatchCmd : public SwatchCommand {
 public:
  explicit NewNoneSwatchCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindNew, kNewNoneSwatchCmdBoss) {}

 protected:
  // The swatch doesn't exist until Do() creates it, so the database serves as the target.
  void SetUpTarget() override { TargetTheDataBase(*this); }
  void Do() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    IDataBase* db = target ? target->GetDataBase() : nullptr;
    if (!db) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    const UID none = db->NewUID(kNoneSwatchBoss);
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(db->Instantiate(none, kRenderingObjectIID)));
    if (!object) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    // kNoTranslate keeps the name as the literal "None".
    object->SetSwatchName(RvString("None", RvString::kNoTranslate));
    object->SetVisibility(kTrue);
    object->SetCanDelete(kFalse);
    object->SetCanEdit(kFalse);
    // Reached only after the object is fully set up; the failure paths above leave the item list
    // unchanged.
    SetItemList(UIDList(db, none));
  }
  void DoNotify() override { SwatchCommand::DoNotify(); }
  RvString* CreateName() override { return new RvString("NewNoneSwatchCmd", RvString::kNoTranslate); }
};

class SwatchListChangedNotificationCmd : public SwatchCommand {
 public:
  explicit SwatchListChangedNotificationCmd(IRvUnknown* boss)
      : SwatchCommand(boss, kSwatchCmdKindListChanged, kSwatchListChangedNotificationCmdBoss) {}

 protected:
  void SetUpTarget() override { TargetTheDataBase(*this); }
  // Nothing in the model changes; this command exists for its notification.
  void Do() override {}
  void DoNotify() override {
    InterfacePtr<IClassIDData> announced(this, kClassIDDataIID);
    // Replaced before the base call so the announced class is in place when notification runs.
    // With no class data, or kInvalidClass, the existing value stays.
    if (announced && announced->GetClassID() != kInvalidClass) fSwatchCmdClass = announced->GetClassID();
    SwatchCommand::DoNotify();
  }
};

}  // namespace

// The classes have internal linkage, so they have to be bound to their implementation IDs in this
// same source file.
QUIRE_IMPLEMENTATION(AddSwatchesCmd, kAddSwatchesCmdImpl);
QUIRE_IMPLEMENTATION(DeleteSwatchesCmd, kDeleteSwatchesCmdImpl);
QUIRE_IMPLEMENTATION(NewNoneSwatchCmd, kNewNoneSwatchCmdImpl);
QUIRE_IMPLEMENTATION(SwatchListChangedNotificationCmd, kSwatchListChangedNotificationCmdImpl);
