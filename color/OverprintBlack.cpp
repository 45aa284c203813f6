// The overprint-black preference and its command, and the two graphic metadata objects.
#include "color/IOverprintBlackPreference.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGraphicMetaDataObject.h"
#include "vellora/IRvStream.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/Preferences.h"

namespace {

// Holds one persistent boolean. A change goes through SetOverprintBlack, and ReadWrite moves the
// value to and from the stream.
class OverprintBlackPreference : public CRvUnknown<IOverprintBlackPreference> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetOverprintBlack(bool value) override {
    // Setting the value already held returns before PreDirty, so the object is not marked as
    // changed. For a real change, PreDirty runs while the old value is still in place.
    if (value == fOverprint) return;
    PreDirty();
    fOverprint = value;
  }
  bool GetOverprintBlack() const override { return fOverprint; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    // One path serves both directions: the byte is loaded from the field for writing and replaced
    // by the stream when reading. A nonzero byte reads as true, so 2 gives true and is written
    // back as 1.
    uchar byte = fOverprint ? 1 : 0;
    stream->XferByte(byte);
    fOverprint = byte != 0;
  }

 private:
  bool fOverprint = true;
};

class SetOverprintBlackCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    InterfacePtr<IOverprintBlackPreference> preference(QueryPreference());
    // The target is the database of the preference that Do will change. Without a preference no
    // target is set.
    IDataBase* db = preference ? ::GetDataBase(preference.get()) : nullptr;
    if (db) SetTarget(db);
  }

  void Do() override {
    DoNotify();
    // The command carries the new value on its own boss under the same interface ID, so a caller
    // sets it there before processing. If either pointer is nil, nothing is written and no error
    // is set.
    InterfacePtr<IOverprintBlackPreference> value(this, kOverprintBlackPreferenceIID);
    InterfacePtr<IOverprintBlackPreference> preference(QueryPreference());
    if (value && preference) preference->SetOverprintBlack(value->GetOverprintBlack());
  }

  void DoNotify() override {
    InterfacePtr<IOverprintBlackPreference> preference(QueryPreference());
    InterfacePtr<ISubject> subject(preference, kSubjectIID);
    if (subject)
      subject->Change(kSetOverprintBlackCmdBoss, kOverprintBlackPreferenceIID,
                      static_cast<void*>(static_cast<ICommand*>(this)), static_cast<void*>(nullptr));
  }

  RvString* CreateName() override { return new RvString("Set Black Overprint", RvString::kDontTranslateDuringCall); }

 private:
  // Picks the document's preference when the target data names a database and a valid UID, else
  // the session's. Callers take over the returned reference, here in an InterfacePtr.
  IOverprintBlackPreference* QueryPreference() const {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    IDataBase* db = target ? target->GetDataBase() : nullptr;
    if (db && target->GetUID() != kInvalidUID) {
      InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(target->GetUID(), kDocumentIID)));
      return QueryPreferences<IOverprintBlackPreference>(document.get());
    }
    return QuerySessionPreferences<IOverprintBlackPreference>();
  }
};

// The parameter is the implementation ID handed to PreDirty; the two aliases below differ in
// nothing else.
template <std::uint32_t kImpl>
class GraphicMetaDataObject : public CRvUnknown<IGraphicMetaDataObject> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetReferencedUID(const UID& uid) override {
    if (uid == fReferenced) return;
    PreDirty(ImplementationID(kImpl));
    fReferenced = uid;
  }
  UID GetReferencedUID() const override { return fReferenced; }
  void SetFlag(int16 flag) override {
    if (flag == fFlag) return;
    PreDirty(ImplementationID(kImpl));
    fFlag = flag;
  }
  int16 GetFlag() const override { return fFlag; }
  int32 GetAuxValue() const override { return 0; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    // The order and widths here are the stored format: the reference, then the 16-bit flag.
    stream->XferReference(fReferenced);
    stream->XferInt16(fFlag);
  }

 private:
  UID fReferenced = kInvalidUID;
  int16 fFlag = 0;
};

using GenericGraphicMetaDataObject = GraphicMetaDataObject<0x6e2f>;
using SolidColorMetaDataObject = GraphicMetaDataObject<0x6e99>;

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(OverprintBlackPreference, kOverprintBlackPreferenceImpl);
QUIRE_IMPLEMENTATION(SetOverprintBlackCmd, kSetOverprintBlackCmdImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(GenericGraphicMetaDataObject, kGenericGraphicMetaDataObjectImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(SolidColorMetaDataObject, kSolidColorMetaDataObjectImpl);
