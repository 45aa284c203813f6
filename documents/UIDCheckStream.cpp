// The database check stream: walks the ownership tree of a database from its root by
// letting every stored implementation of every reached object write itself into this
// stream, and records what it learns from the owned-object and reference transfers:
// objects nothing owns, references to objects that do not exist, objects owned twice.
//
// Each UID list has a hash set beside it, so that every membership test and removal is
// constant time and the walk stays linear in the number of objects.
//
// The findings decide which objects get deleted, so the walk hands over no list of
// unowned objects unless it saw all of the ownership: an object whose stored
// implementations cannot be listed, read or written here, or a cancelled walk, leaves the
// list out.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IUIDCheckStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CStream.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/GlobalTime.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProgressBar.h"
#include "vellora/StreamUtil.h"
#include "vellora/UIDList.h"

namespace {

constexpr ImplementationID kUIDCheckStreamImpl{0x17a};

// Classes that are never reported as unowned.
constexpr ClassID kUnlistedClasses[] = {ClassID{0x156}, ClassID{0x1d4}, ClassID{0x1d5}, ClassID{0x1d6}};
// Left out too while the plug-in that makes them is not here.
constexpr ClassID kOptionalPluginClass{0xc6343};
constexpr PluginID kOptionalPlugin{0xc6300};
// Classes whose objects are not walked.
constexpr ClassID kUnwalkedClasses[] = {ClassID{0x14d}, ClassID{0x14e}, ClassID{0x14f}, ClassID{0x150}};
// The interface a class names for an implementation it carries but does not stream.
constexpr RvIID kNotStreamedIID{0x101};

// Ticks between progress updates (a tenth of a second).
constexpr uint32 kProgressInterval = 6;


IContentMgr* ContentOf(IDataBase* db) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  return access ? access->QueryContentMgr() : nullptr;
}

template <std::size_t N>
bool IsOneOf(const ClassID (&table)[N], ClassID cls) {
  return std::find(std::begin(table), std::end(table), cls) != std::end(table);
}

bool ReserveSet(std::unordered_set<UID>& set, int32 count) {
  try {
    set.reserve(static_cast<std::size_t>(count));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A UID list with a hash set of the same UIDs beside it.
class IndexedUIDList {
 public:
  void Reset(IDataBase* db) {
    fList = std::make_unique<UIDList>(db);
    fSet.clear();
  }
  bool Reserve(int32 count) { return fList->Preallocate(count) && ReserveSet(fSet, count); }
  bool Contains(UID uid) const { return fSet.contains(uid); }
  void Append(UID uid) {
    if (!fSet.insert(uid).second) return;
    fList->Append(uid);
  }
  bool IsEmpty() const { return !fList || fList->IsEmpty(); }
  // The last UID, taken off the list.
  UID PopLast() {
    const UID uid = fList->Last();
    fList->Remove(fList->Length() - 1);
    fSet.erase(uid);
    return uid;
  }

 private:
  std::unique_ptr<UIDList> fList;
  std::unordered_set<UID> fSet;
};

// The objects the walk has yet to reach. Reaching one drops it from the set only; the
// list keeps the database's order for the report.
class UnvisitedObjects {
 public:
  void Reset(IDataBase* db) {
    fList = std::make_unique<UIDList>(db);
    fSet.clear();
  }
  bool Reserve(int32 count) { return fList->Preallocate(count) && ReserveSet(fSet, count); }
  void Append(UID uid) {
    if (fSet.insert(uid).second) fList->Append(uid);
  }
  void MarkReached(UID uid) { fSet.erase(uid); }
  int32 CountLeft() const { return static_cast<int32>(fSet.size()); }
  UIDList Remaining() const {
    UIDList left(fList->GetDataBase());
    left.Preallocate(CountLeft());
    for (UID uid : *fList)
      if (fSet.contains(uid)) left.Append(uid);
    return left;
  }

 private:
  std::unique_ptr<UIDList> fList;
  std::unordered_set<UID> fSet;
};

class UIDCheckStream : public CStream {
 public:
  explicit UIDCheckStream(IRvUnknown* boss) : CStream(boss) {}
  ~UIDCheckStream() override = default;

  using CStream::XferID;
  ClassID XferID(ClassID& value) override { return value; }
  ImplementationID XferID(ImplementationID& value) override { return value; }
  UID XferObject(UID& uid) override;
  UID XferReference(UID& uid) override;
  void Comment(const char*) override {}
  void Flush() override;
  int32 GetStreamState() const override { return kStreamStateEnd; }
  bool16 IsWriting() const override { return kTrue; }
  bool16 Open() override;
  // Implementations that look up objects while they write find the examined database.
  IDataBase* GetDataBase() const override { return fDataBase; }

  // Walks one object: every implementation it has stored writes itself into this stream.
  void CheckObject(UID uid);
  // Lets one implementation of the current object write itself into this stream.
  void ReadWriteImplementation(IRvUnknown* implementation, ImplReadWriteFn streamFunction,
                               const ImplementationID& impl);

 private:
  void ResetWalk();
  void FillUnvisited();
  void WalkImplementation(UID uid, ClassID cls, ImplementationID impl);
  const std::unordered_map<ImplementationID, RvIID>& CarriersOf(ClassID cls);
  // A reference is good when it is kInvalidUID or names a live object; a bad one is
  // recorded against the current object and implementation.
  bool CheckReference(UID uid);
  void MarkReached(UID uid);
  bool WasCancelled();
  // What cannot be walked may own objects: the walk no longer sees all of the ownership.
  void MarkIncomplete() { fIncomplete = true; }
  bool OfMissingPlugin(ImplementationID impl) const {
    InterfacePtr<IContentMgr> content(ContentOf(fDataBase));
    PluginID plugin{0};
    return content && content->GetImplementationPlugin(impl, plugin) == kSuccess &&
           std::find(fMissingPlugins.begin(), fMissingPlugins.end(), plugin) != fMissingPlugins.end();
  }

  IDataBase* fDataBase = nullptr;
  IUIDCheckStreamData* fData = nullptr;  // on this stream's own boss, so no reference
  InterfacePtr<IImplementationRegistry> fRegistry;
  UnvisitedObjects fUnvisited;
  IndexedUIDList fToVisit;  // a stack
  IndexedUIDList fVisited;
  UID fCurrentObject = kInvalidUID;
  ImplementationID fCurrentImpl = kInvalidImpl;
  int32 fTotal = 0;
  uint32 fNextProgressUpdate = 0;
  uint32 fNextCancelQuery = 0;
  std::unique_ptr<RangeProgressBar> fProgressBar;
  bool fOptionalPluginMissing = false;
  Q7Vector<PluginID> fMissingPlugins;
  bool fIncomplete = false;
  bool fCancelled = false;
  bool fOpen = false;
  std::unordered_map<ClassID, std::unordered_map<ImplementationID, RvIID>> fCarriers;
};

bool16 UIDCheckStream::Open() {
  fOpen = false;
  {
    InterfacePtr<IUIDCheckStreamData> data(fBoss, UseDefaultIID());
    fData = data.get();
  }
  if (!fData) return kFalse;
  fDataBase = fData->GetDataBase();
  if (!fDataBase) return kFalse;
  fRegistry = InterfacePtr<IImplementationRegistry>(GetExecutionContextSession(), UseDefaultIID());
  if (!fRegistry) return kFalse;

  // Whether the plug-in behind the optional class is missing is the content record's
  // answer, as the document's missing plug-ins are.
  fOptionalPluginMissing = false;
  {
    InterfacePtr<IContentMgr> content(ContentOf(fDataBase));
    fMissingPlugins.clear();
    if (content) content->GetMissingPlugins(fMissingPlugins);
    fOptionalPluginMissing = std::find(fMissingPlugins.begin(), fMissingPlugins.end(), kOptionalPlugin) !=
                             fMissingPlugins.end();
  }
  fData->ClearReferencedUIDs();
  fData->ClearOwnedUIDs();
  fData->ClearDamagedItems();
  ResetWalk();

  int64 total = 0;
  for (UID uid = fDataBase->GetFirstUID(); uid.IsValid(); uid = fDataBase->GetNextUID(uid)) ++total;
  fTotal = static_cast<int32>(std::min<int64>(total, INT32_MAX));

  if (!fProgressBar)
    fProgressBar = std::make_unique<RangeProgressBar>(RvString("", RvString::kNoTranslate), 0, fTotal, kTrue, kTrue);

  if (!fUnvisited.Reserve(fTotal) || !fVisited.Reserve(fTotal)) return kFalse;
  FillUnvisited();
  fOpen = true;
  return kTrue;
}

void UIDCheckStream::ResetWalk() {
  fUnvisited.Reset(fDataBase);
  fToVisit.Reset(fDataBase);
  fVisited.Reset(fDataBase);
  fCarriers.clear();
  fCurrentObject = kInvalidUID;
  fCurrentImpl = kInvalidImpl;
  fNextProgressUpdate = TickCount();
  fNextCancelQuery = fNextProgressUpdate;
  fIncomplete = false;
  fCancelled = false;
}

void UIDCheckStream::FillUnvisited() {
  for (UID uid = fDataBase->GetFirstUID(); uid.IsValid(); uid = fDataBase->GetNextUID(uid)) {
    const ClassID cls = fDataBase->GetClass(uid);
    if (cls == kInvalidClass || IsOneOf(kUnlistedClasses, cls)) continue;
    if (cls == kOptionalPluginClass && fOptionalPluginMissing) continue;
    fUnvisited.Append(uid);
  }
}

UID UIDCheckStream::XferObject(UID& uid) {
  // What an implementation names as owned without owning it counts as a reference.
  if (fOpen && fCurrentImpl.IsValid() && fRegistry->StreamsReferencesAsObjects(fCurrentImpl)) return XferReference(uid);
  if (!fOpen || WasCancelled() || !uid.IsValid()) return uid;
  if (fVisited.Contains(uid) || fToVisit.Contains(uid)) {
    fData->AddOwnedUID(fCurrentObject, fCurrentImpl, uid);
    return uid;
  }
  // An owned object that does not exist is a bad reference and is not walked.
  if (!CheckReference(uid)) return uid;
  MarkReached(uid);
  if (fCurrentObject.IsValid()) {
    fToVisit.Append(uid);
    return uid;
  }
  fVisited.Append(uid);
  CheckObject(uid);
  return uid;
}

UID UIDCheckStream::XferReference(UID& uid) {
  if (fOpen && !WasCancelled()) CheckReference(uid);
  return uid;
}

bool UIDCheckStream::CheckReference(UID uid) {
  if (!uid.IsValid() || fDataBase->GetClass(uid) != kInvalidClass) return true;
  fData->AddReferencedUID(fCurrentObject, fCurrentImpl, uid);
  return false;
}

void UIDCheckStream::MarkReached(UID uid) {
  fUnvisited.MarkReached(uid);
  if (!fProgressBar) return;
  const uint32 now = TickCount();
  if (static_cast<int32>(now - fNextProgressUpdate) < 0) return;
  fProgressBar->SetPosition(fTotal - fUnvisited.CountLeft());
  fNextProgressUpdate = now + kProgressInterval;
}

// Asked at most once per progress interval; once cancelled, always.
bool UIDCheckStream::WasCancelled() {
  if (fCancelled) return true;
  if (!fProgressBar) return false;
  const uint32 now = TickCount();
  if (static_cast<int32>(now - fNextCancelQuery) < 0) return false;
  fNextCancelQuery = now + kProgressInterval;
  fCancelled = fProgressBar->WasCancelled(kTrue) != kFalse;
  return fCancelled;
}

void UIDCheckStream::CheckObject(UID uid) {
  fCurrentObject = uid;
  const ClassID cls = fDataBase->GetClass(uid);
  if (IsOneOf(kUnwalkedClasses, cls)) {
    fCurrentObject = kInvalidUID;
    return;
  }
  std::vector<ImplementationID> impls;
  if (!DBUtils::GetUIDPersistedInterfaces(fDataBase, uid, impls)) {
    // Whatever the row held, the walk cannot see what it owned.
    fData->AddUnreadableItem(uid, kInvalidImpl);
    MarkIncomplete();
  }
  for (ImplementationID impl : impls) {
    fCurrentImpl = impl;
    WalkImplementation(uid, cls, impl);
  }
  fCurrentImpl = kInvalidImpl;
  fCurrentObject = kInvalidUID;
}

void UIDCheckStream::WalkImplementation(UID uid, ClassID cls, ImplementationID impl) {
  // Stored data of an implementation that no loaded plug-in installs: expected of a
  // plug-in the content record names missing, otherwise data no class here carries.
  if (!fRegistry->IsImplementationInstalled(impl)) {
    if (!OfMissingPlugin(impl)) fData->AddForeignItem(uid, impl);
    return MarkIncomplete();
  }
  const auto& carriers = CarriersOf(cls);
  auto carrier = carriers.find(impl);
  if (carrier == carriers.end()) {
    // Data of an implementation the object's class does not carry: a row of another class.
    fData->AddForeignItem(uid, impl);
    return MarkIncomplete();
  }
  // An installed implementation that no longer streams has nothing to say.
  if (!fRegistry->IsPersistent(impl)) return;
  if (carrier->second == kNotStreamedIID) return;
  // The host hands out every implementation's stream function, its own ones included.
  ImplReadWriteFn streamFunction = fRegistry->GetStreamFunction(impl);
  if (!streamFunction) return MarkIncomplete();

  // Reading damaged stored data reports an error; the walk records it as a finding.
  GlobalErrorStatePreserver errorState;
  ErrorUtils::RvClearGlobalError();
  InterfacePtr<IRvUnknown> implementation(fDataBase->Instantiate(uid, carrier->second));
  if (implementation && ErrorUtils::RvGetGlobalErrorCode() != kSuccess) {
    fData->AddUnreadableItem(uid, impl);
    return MarkIncomplete();
  }
  if (!implementation || GetImplementationID(implementation.get(), carrier->second) != impl) return MarkIncomplete();
  ReadWriteImplementation(implementation.get(), streamFunction, impl);
}

void UIDCheckStream::ReadWriteImplementation(IRvUnknown* implementation, ImplReadWriteFn streamFunction,
                                             const ImplementationID& impl) {
  // The host hands out an implementation as the start of its memory, which is what its
  // stream function takes.
  streamFunction(static_cast<void*>(implementation), static_cast<IRvStream*>(this), impl);
}

const std::unordered_map<ImplementationID, RvIID>& UIDCheckStream::CarriersOf(ClassID cls) {
  auto found = fCarriers.find(cls);
  if (found != fCarriers.end()) return found->second;
  std::unordered_map<ImplementationID, RvIID> carriers;
  const int32 count = fRegistry->CountInterfaces(cls);
  for (int32 n = 0; n < count; ++n) {
    const RvIID iid = fRegistry->GetNthInterface(cls, n);
    carriers.emplace(fRegistry->GetImplementationForInterface(cls, iid), iid);
  }
  return fCarriers.emplace(cls, std::move(carriers)).first->second;
}

void UIDCheckStream::Flush() {
  if (!fOpen) return;
  while (!fToVisit.IsEmpty() && !WasCancelled()) {
    UID uid = fToVisit.PopLast();
    XferObject(uid);
  }
  if (fIncomplete || fCancelled) return;
  fData->SetProblemUIDs(fUnvisited.Remaining());
}

}  // namespace

QUIRE_IMPLEMENTATION(UIDCheckStream, kUIDCheckStreamImpl);
