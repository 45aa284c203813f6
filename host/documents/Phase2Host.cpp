// The host's side of a document conversion: the conversion bracket on a document's root,
// the bracket object told about converted objects, and the first phase-2 responder.
#include "vellora/IRvStream.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IConvertedObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IPhase2ResponderRecord.h"
#include "vellora/IResponder.h"
#include "vellora/IUsageIterator.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kConversionBracketImpl{0xf1000};
constexpr ImplementationID kConvertedObjectsImpl{0xf1001};
constexpr ImplementationID kFirstPhase2ResponderImpl{0xf1002};
constexpr ImplementationID kPhase2ResponderRecordImpl{0xf1003};

// A bracket lasts one open operation; the root owns the object of the latest one.
class ConversionBracket : public CRvUnknown<IConversionBracket> {
 public:
  using CRvUnknown::CRvUnknown;

  // The object of the bracket before goes as the new one is made: nothing else owns it.
  // The stored UID is only taken for that object when it is of the bracket's class.
  void BeginBracket() override {
    if (fState == kOpen) return;
    IDataBase* db = ::GetDataBase(this);
    PreDirty();
    if (db && fLast != kInvalidUID && db->IsValidUID(fLast) && db->GetClass(fLast) == kConversionBracketBoss)
      db->DeleteUID(fLast);
    fLast = db ? db->NewUID(kConversionBracketBoss) : kInvalidUID;
    fState = kOpen;
  }
  // The root owns its latest bracket's object, which the database keeps.
  void ReadWrite(IRvStream* stream, ImplementationID) {
    stream->XferObject(fLast);
    int32 state = fState;
    stream->XferInt32(state);
    if (stream->IsReading()) fState = state >= kNone && state <= kCancelled ? static_cast<State>(state) : kNone;
  }
  void EndBracket() override { Close(kEnded); }
  void CancelBracket() override { Close(kCancelled); }
  UID GetBracketUID() const override { return fState == kOpen ? fLast : kInvalidUID; }
  UID GetLastBracketUID() const override { return fLast; }
  int32 GetBracketState() const override { return fState; }
  IContentIteratorFactory* QueryContentIteratorFactory() override {
    IDataBase* db = ::GetDataBase(this);
    if (!db) return nullptr;
    auto* factory = ::CreateObject<IContentIteratorFactory>(kContentIteratorFactoryBoss);
    if (factory) factory->SetDataBase(db);
    return factory;
  }

 private:
  void Close(State state) {
    if (fState != kOpen) return;
    PreDirty();
    fState = state;
  }
  UID fLast = kInvalidUID;
  State fState = kNone;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ConversionBracket, kConversionBracketImpl);

class ConvertedObjects : public CRvUnknown<IConvertedObjects> {
 public:
  using CRvUnknown::CRvUnknown;

  void AddObject(const UID& uid) override { fAdded.push_back(uid); }
  void ObjectChanged(const UID& uid) override { fChanged.push_back(uid); }
  const Q7Vector<UID>& GetAdded() const override { return fAdded; }
  const Q7Vector<UID>& GetChanged() const override { return fChanged; }

 private:
  Q7Vector<UID> fAdded;
  Q7Vector<UID> fChanged;
};
VL_HOST_IMPLEMENTATION(ConvertedObjects, kConvertedObjectsImpl);

struct ResponderRecord {
  int32 responds = 0;
  const ISignalMgr* last = nullptr;
  ErrorCode answer = kSuccess;
};
ResponderRecord& Record() {
  static ResponderRecord record;
  return record;
}

// Repairs a real host makes before any plug-in's responder; here it records the call.
class FirstPhase2Responder : public CRvUnknown<IResponder> {
 public:
  using CRvUnknown::CRvUnknown;

  ServiceID GetResponderService() override { return kInvalidService; }
  void Respond(ISignalMgr* signalMgr) override {
    ++Record().responds;
    Record().last = signalMgr;
    if (Record().answer != kSuccess) ErrorUtils::RvSetGlobalErrorCode(Record().answer);
  }
  void SignalFailed(ISignalMgr*) override {}
};
VL_HOST_IMPLEMENTATION(FirstPhase2Responder, kFirstPhase2ResponderImpl);

class Phase2ResponderRecord : public CRvUnknown<IPhase2ResponderRecord> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 CountResponds() const override { return Record().responds; }
  const ISignalMgr* GetLastSignalMgr() const override { return Record().last; }
  void SetAnswer(ErrorCode code) override { Record().answer = code; }
  void Reset() override { Record() = {}; }
};
VL_HOST_IMPLEMENTATION(Phase2ResponderRecord, kPhase2ResponderRecordImpl);

}  // namespace
