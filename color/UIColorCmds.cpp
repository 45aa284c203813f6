// The UI color commands: add a UI color to a list, set the value of one.
#include "color/IColorData.h"

#include "CommandTargets.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ListLazyNotificationData.h"

namespace {

// Tells the observers of the command's target through its ISubject. Without a database or a
// subject it returns quietly and sets no error, so a change already made stands.
void Broadcast(ICommand* cmd, ClassID change, bool added) {
  const UIDRef owner = TargetOf(cmd);
  IDataBase* db = owner.GetDataBase();
  if (!db) return;
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(db->Instantiate(owner.GetUID(), kSubjectIID)));
  if (!subject) return;
  auto* data = new ListLazyNotificationData<UID>();
  const UIDList* items = cmd->GetItemList();
  // An empty item list is announced as kInvalidUID instead of being read.
  const UID first = items && items->Length() > 0 ? items->First() : kInvalidUID;
  if (added)
    data->ItemAdded(first);
  else
    data->ItemChanged(first);
  subject->Change(change, kUIColorListIID, static_cast<void*>(cmd), static_cast<LazyNotificationData*>(data));
}

class NewUIColorCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override { TargetTheDataBase(*this); }
  void Do() override {
    const UIDRef owner = TargetOf(this);
    IDataBase* db = owner.GetDataBase();
    // UI color lists share ISwatchList with the swatch lists, so the ID has to be named: the
    // interface's default ID is kSwatchListIID.
    InterfacePtr<ISwatchList> list(db ? static_cast<ISwatchList*>(db->Instantiate(owner.GetUID(), kUIColorListIID))
                                      : nullptr);
    InterfacePtr<IColorData> value(this, kColorDataIID);
    // A null db leaves list null, so this test also covers the db used below. It comes before
    // NewUID so that a failure here creates no object.
    if (!list || !value) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    const UID uid = db->NewUID(kUIColorBoss);
    InterfacePtr<IColorData> color(static_cast<IColorData*>(db->Instantiate(uid, kColorDataIID)));
    if (!color) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    color->SetColorData(value->GetColorSpace(), value->GetComponents());
    // Listed only once it has its value. The command takes no index: the phase-2 conversion gets
    // colors in at 27 by removing the entries from there on, running this command and adding them
    // back.
    list->AddSwatch(uid);
    // Hands the new UID to DoNotify, where Broadcast reads it from the item list.
    SetItemList(UIDList(db, uid));
  }
  void DoNotify() override { Broadcast(this, kNewUIColorCmdBoss, true); }
  RvString* CreateName() override { return new RvString("Add UI color", RvString::kDontTranslateDuringCall); }
};

// The item list says which color changes, the target whose observers are told; Do never looks at
// the target.
class SetUIColorCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    InterfacePtr<IColorData> value(this, kColorDataIID);
    // Only the first item is set, which is also the one Broadcast announces. An empty list gives
    // null here and ends as kFailure below.
    InterfacePtr<IColorData> color(db && items.Length() > 0
                                       ? static_cast<IColorData*>(db->Instantiate(items.First(), kColorDataIID))
                                       : nullptr);
    if (!value || !color) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    color->SetColorData(value->GetColorSpace(), value->GetComponents());
  }
  void DoNotify() override { Broadcast(this, kSetUIColorCmdBoss, false); }
  RvString* CreateName() override { return new RvString("Set UI color", RvString::kDontTranslateDuringCall); }
};

}  // namespace

QUIRE_IMPLEMENTATION(NewUIColorCmd, kNewUIColorCmdImpl);
QUIRE_IMPLEMENTATION(SetUIColorCmd, kSetUIColorCmdImpl);
