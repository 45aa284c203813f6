// The scrap utilities: objects copied into another database through the host's copying
// stream, whole or (page items) interface by interface; one object's data copied into
// another through memory; and the scrap's owner value.
#include <algorithm>
#include <iterator>

#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IContentTracker.h"
#include "vellora/ICreateObjectCmdData.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvPersist.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/PrivateStreamUtil.h"
#include "vellora/StreamUtil.h"

namespace {

// Interfaces a copied page item never takes along.
constexpr RvIID kPageItemExclusions[] = {RvIID{0x254},  RvIID{0x140c}, RvIID{0x140d}, RvIID{0x140e},
                                         RvIID{0x2c04}, RvIID{0x2c29}, RvIID{0x3738}, RvIID{0x373b},
                                         RvIID{0x373c}, RvIID{0xbf08}, RvIID{0x15509}};
// Not copied for containers.
constexpr RvIID kContainerExclusion{0x20535};
constexpr ClassID kContainerItemBoss{0x401};
// Copied after all the others, in this order.
constexpr RvIID kFirstDeferred{0x8c0f};
constexpr RvIID kSecondDeferred{0x8c42};

bool IsExcluded(RvIID iid) {
  return std::find(std::begin(kPageItemExclusions), std::end(kPageItemExclusions), iid) != std::end(kPageItemExclusions);
}

// The object the creation command makes in db; kInvalidUID when it makes none (a failed
// command is rolled back, so what its item list names may be gone). An error the caller
// had before stays its own and does not fail the creation.
UID CreateObjectOfClass(IDataBase* db, ClassID cls) {
  GlobalErrorStatePreserver callersError;
  ErrorUtils::RvClearGlobalError();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCreateObjectCmdBoss));
  if (!command) return kInvalidUID;
  InterfacePtr<ICreateObjectCmdData> data(command, kCreateObjectCmdDataIID);
  if (!data) return kInvalidUID;
  data->Set(db, cls);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return kInvalidUID;
  const UIDList* items = command->GetItemList();
  const UID made = items && !items->IsEmpty() ? items->First() : kInvalidUID;
  return made.IsValid() && db->IsValidUID(made) ? made : kInvalidUID;
}

// The part the two copies share: the source's persistence, the map's answer or a new
// object, the pair recorded, and the copying stream. Invalid (nothing recorded, no
// stream) when there is no object to copy or none to copy into.
class CopyStart {
 public:
  CopyStart(const UIDRef& source, IDataBase* destination, IRvUnknown* context) {
    IDataBase* sourceDB = source.GetDataBase();
    if (!source.GetUID().IsValid() || !sourceDB || !destination) return;
    fPersist = InterfacePtr<IRvPersist>(static_cast<IRvPersist*>(sourceDB->Instantiate(source.GetUID(), kRvPersistIID)));
    if (!fPersist) return;
    fClass = GetClass(fPersist.get());
    fMap = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    CmdPrivateUtils::DisableSettingSequenceMarks();
    fMarksDisabled = true;
    if (fMap) fResult = fMap->FindMapping(sourceDB, destination, source.GetUID());
    if (!fResult.IsValid()) fResult = CreateObjectOfClass(destination, fClass);
    if (!fResult.IsValid()) return;
    if (fMap) fMap->AddMapping(sourceDB, destination, source.GetUID(), fResult);
    fStream = InterfacePtr<IRvStream>(
        PrivateStreamUtil::CreateDBStreamCopyOfIRvPersistObject(sourceDB, destination, fResult, context));
  }
  ~CopyStart() {
    if (fMarksDisabled) CmdPrivateUtils::EnableSettingSequenceMarks();
  }

  bool Ready() const { return fStream && fPersist; }
  UID Result() const { return fStream ? fResult : kInvalidUID; }
  IRvPersist* Persist() const { return fPersist.get(); }
  IRvStream* Stream() const { return fStream.get(); }
  ClassID Class() const { return fClass; }
  void CloseStream() {
    if (!fStream) return;
    fStream->Flush();
    fStream->Close();
  }

 private:
  InterfacePtr<IRvPersist> fPersist;
  InterfacePtr<IUIDTransferMap> fMap;
  InterfacePtr<IRvStream> fStream;
  ClassID fClass = kInvalidClass;
  UID fResult = kInvalidUID;
  bool fMarksDisabled = false;
};

class ScrapUtilsImpl : public CRvUnknown<IScrapUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  void CopyPersistentObjects(const UIDList& source, UIDList& destination, IRvUnknown* context) override {
    const int32 count = source.Length();
    for (int32 i = 0; i < count; ++i)
      destination.Append(CopyPersistentObject(source.GetRef(i), destination.GetDataBase(), context));
  }

  UID CopyPersistentObject(const UIDRef& source, IDataBase* destinationDB, IRvUnknown* context) override {
    CopyStart copy(source, destinationDB, context);
    if (!copy.Ready()) return kInvalidUID;
    copy.Persist()->WriteObject(copy.Stream(), kInvalidImpl);
    copy.CloseStream();
    return copy.Result();
  }

  void CopyPersistentData(IRvUnknown* source, IRvUnknown* destination, int16 readFlag) override {
    MemXferBytes buffer;
    InterfacePtr<IRvPersist> sourcePersist(source, kRvPersistIID);
    if (!sourcePersist) return;
    CmdPrivateUtils::DisableSettingSequenceMarks();
    {
      InterfacePtr<IRvStream> write(StreamUtil::CreateMemoryStreamWrite(&buffer));
      if (write) sourcePersist->WriteObject(write.get(), kInvalidImpl);
    }
    InterfacePtr<IRvPersist> destinationPersist(destination, kRvPersistIID);
    buffer.Seek(0, StreamSeek::kFromStart);
    InterfacePtr<IRvStream> read(StreamUtil::CreateMemoryStreamRead(&buffer));
    if (destinationPersist && read) destinationPersist->ReadObject(read.get(), readFlag, 0);
    CmdPrivateUtils::EnableSettingSequenceMarks();
  }

  void CopyPageItems(const UIDList& source, UIDList& destination, IRvUnknown* context) override {
    const int32 count = source.Length();
    for (int32 i = 0; i < count; ++i)
      destination.Append(CopyPageItem(source.GetRef(i), destination.GetDataBase(), context));
  }

  UID CopyPageItem(const UIDRef& source, IDataBase* destinationDB, IRvUnknown* context) override {
    CopyStart copy(source, destinationDB, context);
    if (!copy.Ready()) return kInvalidUID;
    IRvStream* stream = copy.Stream();
    stream->Seek(0, 2);
    InterfacePtr<IContentTracker> tracker(stream, kContentTrackerIID);
    if (tracker) tracker->BeginClass(copy.Class());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), kPluginRegistryIID);
    InterfacePtr<IClassRecord> record(registry ? registry->QueryClassRecord(copy.Class()) : nullptr);
    if (record) CopyInterfaces(*registry, *record, copy.Persist(), stream, tracker.get());
    copy.CloseStream();
    if (tracker) tracker->EndItem();
    return copy.Result();
  }

  bool16 IsScrapOwnerValue(int32 value) override {
    InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
    const int32 current = controller && controller->HoldsValue() ? controller->GetValue() : 0;
    return current == value ? kTrue : kFalse;
  }

 private:
  // Every interface of the record but the excluded ones, the two deferred ones last; a
  // global error after one stops the rest.
  static void CopyInterfaces(const IImplementationRegistry& registry, const IClassRecord& record, IRvPersist* persist,
                             IRvStream* stream, IContentTracker* tracker) {
    const int32 count = record.CountInterfaces();
    ErrorCode lastError = kSuccess;
    bool firstDeferred = false, secondDeferred = false;
    for (int32 i = 0; i < count && lastError == kSuccess; ++i) {
      const RvIID iid = record.GetNthInterface(i);
      if (iid == kFirstDeferred) {
        firstDeferred = true;
        continue;
      }
      if (iid == kSecondDeferred) {
        secondDeferred = true;
        continue;
      }
      if (iid == kContainerExclusion && record.GetClassID() == kContainerItemBoss) continue;
      if (IsExcluded(iid)) continue;
      if (CopyInterface(registry, record, persist, iid, stream, tracker)) lastError = ErrorUtils::RvGetGlobalErrorCode();
    }
    if (lastError != kSuccess) return;
    if (firstDeferred) CopyInterface(registry, record, persist, kFirstDeferred, stream, tracker);
    if (secondDeferred) CopyInterface(registry, record, persist, kSecondDeferred, stream, tracker);
  }

  // False when the implementation has no streaming entry (nothing was tried).
  static bool CopyInterface(const IImplementationRegistry& registry, const IClassRecord& record, IRvPersist* persist,
                            RvIID iid, IRvStream* stream, IContentTracker* tracker) {
    const ImplementationID impl = record.GetImplementation(iid);
    const ImplementationStreamingEntry* entry = registry.QueryStreamingEntry(impl);
    if (entry) {
      InterfacePtr<IRvUnknown> iface(persist->QueryInterface(iid));
      if (iface) persist->WriteImplementation(entry, iface.get(), stream, impl, tracker);
    }
    registry.ReleaseStreamingEntry(entry);
    return entry != nullptr;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ScrapUtilsImpl, kScrapUtilsImpl);
