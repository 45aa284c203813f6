// The commands that keep a swatch's lock count as page items take up and give up their
// locked colors: adding locks the swatch and counts one use more, releasing counts one
// use less. Neither unlocks anything, and neither broadcasts.
#include "plugin/ImplementationFactory.h"
#include "scrap/IUIDRefCount.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchLocks.h"
#include "vellora/Command.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kPrivateAddLockedColorUIDRefCmdImpl{0x1f4d};
constexpr ImplementationID kPrivateReleaseLockedColorUIDRefCmdImpl{0x1f4e};

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// A swatch that is gone (deleted, undone) or that is no live object of the list's
// database is never instantiated: the database would make an empty object of it.
bool IsLive(IDataBase* db, UID uid) { return db && uid != kInvalidUID && db->IsValidUID(uid); }

class PrivateAddLockedColorUIDRefCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("", RvString::kNoTranslate); }
  void DoNotify() override {}
  void Do() override {
    const UIDList swatches = GetItemListReference();
    IDataBase* db = swatches.GetDataBase();
    Utils<ISwatchUtils> utils;
    for (UID uid : swatches) {
      if (!IsLive(db, uid)) continue;
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, uid);
      InterfacePtr<IUIDRefCount> count = Open<IUIDRefCount>(db, uid, kSwatchLockCountIID);
      // A swatch without both cannot hold a lock: counting it would lock nothing.
      if (!object || !count) continue;
      const bool locked = utils ? utils->IsSwatchLocked(db, uid) != kFalse : !object->GetCanDelete();
      if (!locked) {
        object->SetCanDelete(kFalse);
        object->SetCanEdit(kTrue);
        object->SetSpecialEditInfo(kLockedColorEditInfo);
      }
      count->Increment();
    }
  }
};
QUIRE_IMPLEMENTATION(PrivateAddLockedColorUIDRefCmd, kPrivateAddLockedColorUIDRefCmdImpl);

class PrivateReleaseLockedColorUIDRefCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("", RvString::kNoTranslate); }
  void DoNotify() override {}
  void Do() override {
    const UIDList swatches = GetItemListReference();
    IDataBase* db = swatches.GetDataBase();
    for (int32 i = 0; i < swatches.Length(); ++i) {
      if (!IsLive(db, swatches.At(i))) continue;
      const UIDRef ref = swatches.GetRef(i);
      InterfacePtr<IUIDRefCount> count = Open<IUIDRefCount>(ref.GetDataBase(), ref.GetUID(), kSwatchLockCountIID);
      // A release without its add counts below 0, so that the unlock of unreferenced
      // swatches, which looks for 0, does not take a swatch another item still holds.
      if (count) count->Decrement();
    }
  }
};
QUIRE_IMPLEMENTATION(PrivateReleaseLockedColorUIDRefCmd, kPrivateReleaseLockedColorUIDRefCmdImpl);

}  // namespace
