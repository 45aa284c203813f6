// The swatch usage utilities over a reverse-reference index per database: for every
// object, what its stored implementations refer to (their reference transfers, and the
// base UID that 0x133 streams as owned but does not own), turned around. The index is
// derived: built from the rows at first use and after the content was replaced, brought
// up to date from the rows the database reports changed (commands, undo, redo), and built
// again when it names an object that is gone.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRIDXNotifierHandler.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchReferenceData.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/SwatchReferenceIndex.h"

namespace {

// Answers which objects refer to a swatch, and drives the repair of those references, from a
// two-way map held for each database. A reference is found by running an object's own stream
// functions into a scratch memory stream and watching the UIDs that pass. Referrers brings the
// index up to date before it answers, so even a plain query may derive rows again or rebuild
// everything. The utilities then turn referrers into uses, by leaving out swatch lists and asking
// handlers, or into notifications sent phase by phase. The indexes sit in one process-wide map
// until their database closes; its mutex guards the map, not the contents of an index.
constexpr ImplementationID kSwatchUsageUtilsImpl{0xf0b70};
constexpr ImplementationID kRIDXHandlerProviderImpl{0xf0b71};
constexpr RvIID kBaseUIDDataIID{0x133};
constexpr RvIID kComponentSwatchesIID{0x102a};
// A class names this interface for an implementation it carries but does not stream.
constexpr RvIID kNotStreamedIID{0x101};

// Two carriers are reported under fixed IDs in place of the implementation that streamed them, so
// a reader of `through` can tell the kind of reference without knowing which implementation a
// class uses. Any other carrier reports its own implementation.
ImplementationID ReportedAs(RvIID carrier, ImplementationID impl) {
  if (carrier == kBaseUIDDataIID) return kReferToBaseImpl;
  if (carrier == kComponentSwatchesIID) return kReferToComponentsImpl;
  return impl;
}

// The cast is unchecked, so iid has to be an interface that T describes. The raw pointer goes
// straight into an InterfacePtr at the call sites here.
template <class T>
T* InstantiateAs(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return static_cast<T*>(db->Instantiate(uid, iid));
}

}  // namespace

namespace vlhost {

// --- the index ---------------------------------------------------------------------------

void SwatchReferenceIndex::Clear() {
  // Both halves go together with fBuilt, so the next Refresh rebuilds. fCarriers stays: it depends
  // on the registered classes, not on the rows.
  fForward.clear();
  fReverse.clear();
  fBuilt = false;
}

// Undoes Add. The forward list leads to the reverse pairs to erase, so the cost follows this
// object's own references and not the size of the index. References that other objects hold to
// this one stay, because the rows of those objects still state them.
void SwatchReferenceIndex::Forget(UID referrer) {
  auto found = fForward.find(referrer.Get());
  if (found == fForward.end()) return;
  for (const Reference& ref : found->second) {
    auto back = fReverse.find(ref.referred.Get());
    if (back == fReverse.end()) continue;
    back->second.erase({referrer.Get(), ref.through.Get()});
    // Empty sets are removed, so objects nobody refers to any more do not pile up as keys.
    if (back->second.empty()) fReverse.erase(back);
  }
  fForward.erase(found);
}

// Needs Forget or Clear first for a referrer already known: the forward list is replaced at the
// end, but old pairs in fReverse would stay. Example: object 7 referring to 20 through
// implementation 5 gives fForward[7] = {(20, 5)} and fReverse[20] = {(7, 5)}. An object that
// refers to nothing gets no entry.
void SwatchReferenceIndex::Add(UID referrer, std::vector<Reference>&& refs) {
  if (refs.empty()) return;
  // The reverse half is filled first, since the move below empties refs.
  for (const Reference& ref : refs) fReverse[ref.referred.Get()].insert({referrer.Get(), ref.through.Get()});
  fForward[referrer.Get()] = std::move(refs);
}

// Turns the interface table of a class around, from implementation to the interface that carries
// it, and keeps the result so that the registry is walked once for a class. When one
// implementation serves several interfaces, emplace keeps the first in registry order.
const std::unordered_map<ImplementationID, RvIID>& SwatchReferenceIndex::CarriersOf(ClassID cls) {
  auto found = fCarriers.find(cls);
  if (found != fCarriers.end()) return found->second;
  std::unordered_map<ImplementationID, RvIID> carriers;
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (registry) {
    const int32 count = registry->CountInterfaces(cls);
    for (int32 n = 0; n < count; ++n) {
      const RvIID iid = registry->GetNthInterface(cls, n);
      carriers.emplace(registry->GetImplementationForInterface(cls, iid), iid);
    }
  }
  return fCarriers.emplace(cls, std::move(carriers)).first->second;
}

// Makes the object write itself: the stream function of each stored implementation runs against a
// memory stream, and an observer on that stream notes the UIDs. The bytes themselves are not read.
// The result holds a pair of referred object and implementation once, however often it is
// streamed, and is empty for an object without a valid class.
std::vector<SwatchReferenceIndex::Reference> SwatchReferenceIndex::Derive(IDataBase* db, UID uid) {
  std::vector<Reference> refs;
  const ClassID cls = db->GetClass(uid);
  if (cls == kInvalidClass) return refs;
  std::vector<ImplementationID> impls;
  // A row that does not hold together refers to nothing the index can trust.
  if (!DBUtils::GetUIDPersistedInterfaces(db, uid, impls)) return refs;
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return refs;
  // One buffer and stream serve all objects of this index and are kept between calls, so they are
  // reset before each implementation below.
  if (!fStream) {
    fBytes = new MemXferBytes(0);
    fStream.reset(StreamUtil::CreateMemoryStreamWrite(fBytes, kTrue));
  }
  if (!fStream) return refs;
  const auto& carriers = CarriersOf(cls);
  RvIID carrier = kInvalidInterfaceID;
  ImplementationID current = kInvalidImpl;
  // The observer reads carrier and current by reference at the moment a UID passes, so both must
  // be set before the stream function runs.
  ObserveUIDTransfers(fStream.get(), [&](UID referred, bool owned) {
    // A reference to itself says nothing about use, and an owned UID is a child rather than
    // something referred to. The base UID carrier is let through in spite of its owned flag.
    if (referred == uid || (owned && carrier != kBaseUIDDataIID)) return;
    const Reference ref{referred, ReportedAs(carrier, current)};
    if (std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
  });
  // The loop clears the global error again and again, so the caller's error state is put aside
  // here and restored on return.
  GlobalErrorStatePreserver errorState;
  for (ImplementationID impl : impls) {
    auto found = carriers.find(impl);
    if (found == carriers.end() || found->second == kNotStreamedIID) continue;
    if (!registry->IsImplementationInstalled(impl) || !registry->IsPersistent(impl)) continue;
    ImplReadWriteFn streamFunction = registry->GetStreamFunction(impl);
    if (!streamFunction) continue;
    // Cleared for each implementation, so the check below sees a failure of this one and not of an
    // earlier one.
    ErrorUtils::RvClearGlobalError();
    InterfacePtr<IRvUnknown> implementation(db->Instantiate(uid, found->second));
    if (!implementation || ErrorUtils::RvGetGlobalErrorCode() != kSuccess) continue;
    // The object may answer the interface with another implementation than the one its row stores.
    // The stream function gets a bare void pointer, so it must run only on the implementation it
    // belongs to.
    if (GetImplementationID(implementation.get(), found->second) != impl) continue;
    carrier = found->second;
    current = impl;
    // Emptied, rewound and cleared of errors, so a write that failed in one implementation does
    // not stop the next from streaming its UIDs.
    fBytes->Clear();
    fStream->Seek(0, StreamSeek::kFromStart);
    fStream->SetError(kStreamOK);
    streamFunction(static_cast<void*>(implementation.get()), fStream.get(), impl);
  }
  // The observer refers to locals of this call while the stream lives on in the index, so it has
  // to be taken off before returning.
  ObserveUIDTransfers(fStream.get(), {});
  return refs;
}

// Derives every row afresh and returns the number of references found, the same number
// CountReferences gives right afterwards.
int32 SwatchReferenceIndex::Rebuild(IDataBase* db) {
  Clear();
  std::vector<UID> ignored;
  // Sets the epoch that later Refresh calls compare with. The rows listed here are dropped,
  // because the walk below covers all rows anyway.
  fTracked = TakeTouchedRows(db, fEpoch, ignored);
  int32 count = 0;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    std::vector<Reference> refs = Derive(db, uid);
    count += static_cast<int32>(refs.size());
    Add(uid, std::move(refs));
  }
  fBuilt = true;
  ++fRebuilds;
  return count;
}

// The touched rows serve as a difference only when they continue the state the index was built
// from. An unbuilt or untracked index, a failed take or another epoch therefore leads to a full
// rebuild.
void SwatchReferenceIndex::Refresh(IDataBase* db) {
  uint64 epoch = 0;
  std::vector<UID> touched;
  // Without the database's record of changed rows nothing tells what changed.
  if (!fBuilt || !fTracked || !TakeTouchedRows(db, epoch, touched) || epoch != fEpoch) {
    Rebuild(db);
    return;
  }
  std::sort(touched.begin(), touched.end());
  // Old references go before new ones are derived, and a deleted row is only forgotten. Example:
  // object 7 changes from swatch 20 to 21; Forget erases its pair under 20, then Add enters one
  // under 21.
  for (UID uid : touched) {
    Forget(uid);
    if (db->IsValidUID(uid)) Add(uid, Derive(db, uid));
  }
}

// Gives one entry for each referred object and pair of referrer and implementation, in the order
// of the list passed in. An unsound first pass throws its partial result away, rebuilds and tries
// once more; if the second pass is unsound too, the answer is empty.
std::vector<SwatchReferrer> SwatchReferenceIndex::Referrers(IDataBase* db, const UIDList& objects) {
  Refresh(db);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<SwatchReferrer> out;
    bool sound = true;
    for (UID referred : objects) {
      auto found = fReverse.find(referred.Get());
      if (found == fReverse.end()) continue;
      for (const auto& [referrer, through] : found->second) {
        const ClassID cls = db->GetClass(UID(referrer));
        // An index naming a gone object, or one its forward half does not know, is damaged.
        auto forward = fForward.find(referrer);
        // Both tests use what is at hand: the class shows whether the row still exists, the
        // forward half whether the referrer is known at all.
        if (cls == kInvalidClass || forward == fForward.end()) {
          sound = false;
          break;
        }
        out.push_back({referred, UID(referrer), cls, ImplementationID(through)});
      }
      // The break above leaves only the inner loop, so the flag carries the stop outward.
      if (!sound) break;
    }
    if (sound) return out;
    Rebuild(db);
  }
  return {};
}

// Counts the forward half, so a pair entered only in fReverse is not included.
int32 SwatchReferenceIndex::CountReferences() const {
  int32 count = 0;
  for (const auto& [referrer, refs] : fForward) count += static_cast<int32>(refs.size());
  return count;
}

// Writes only the reverse half. The check in Referrers trips when the referrer is gone or has no
// forward entry at all, so a test has to pick such a referrer to provoke a rebuild.
void SwatchReferenceIndex::DamageForTest(UID referrer, UID referred, ImplementationID through) {
  fReverse[referred.Get()].insert({referrer.Get(), through.Get()});
}

namespace {
using IndexMap = std::map<IDataBase*, std::unique_ptr<SwatchReferenceIndex>>;
// Recursive, so a thread that already holds it can enter Of, Drop or CountLive again.
std::recursive_mutex gIndexesMutex;

// Never destroyed: a database closing at exit still finds the map its listener drops from.
IndexMap& Indexes() {
  // The close listener is registered in the same one-time step that makes the map, so no index can
  // exist before something is there to drop it.
  static IndexMap* indexes = [] {
    auto* made = new IndexMap;
    AddDataBaseCloseListener([](IDataBase* db) { SwatchReferenceIndex::Drop(db); });
    return made;
  }();
  return *indexes;
}
}  // namespace

// Creates the index on first request, still unbuilt. The reference stays good until Drop, since
// the index sits behind a unique_ptr and does not move when other databases are added. The lock
// ends on return and does not cover what the caller does with the index.
SwatchReferenceIndex& SwatchReferenceIndex::Of(IDataBase* db) {
  std::lock_guard lock(gIndexesMutex);
  auto& slot = Indexes()[db];
  if (!slot) slot = std::make_unique<SwatchReferenceIndex>();
  return *slot;
}

// The key is a bare pointer, so the entry must go when the database closes: a later database at
// the same address would otherwise find the old index.
void SwatchReferenceIndex::Drop(IDataBase* db) {
  // Declared outside the locked block, so the index and its stream are destroyed after the mutex
  // is released.
  std::unique_ptr<SwatchReferenceIndex> gone;
  {
    std::lock_guard lock(gIndexesMutex);
    auto found = Indexes().find(db);
    if (found == Indexes().end()) return;
    gone = std::move(found->second);
    Indexes().erase(found);
  }
}

int32 SwatchReferenceIndex::CountLive() {
  std::lock_guard lock(gIndexesMutex);
  return static_cast<int32>(Indexes().size());
}

}  // namespace vlhost

namespace {

using vlhost::SwatchReferenceIndex;

// Collects the service providers that also answer the handler interface, in registry order, which
// is the order they are notified in. Without a registry the list is empty. Callers fetch it once
// and use it for the whole operation.
std::vector<InterfacePtr<IRIDXNotifierHandler>> Handlers() {
  std::vector<InterfacePtr<IRIDXNotifierHandler>> handlers;
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  if (!registry) return handlers;
  const int32 count = registry->GetServiceProviderCount(kRIDXNotifierHandlerService);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRIDXNotifierHandlerService, n));
    if (!provider) continue;
    InterfacePtr<IRIDXNotifierHandler> handler(provider, UseDefaultIID());
    if (handler) handlers.push_back(std::move(handler));
  }
  return handlers;
}

// A swatch list names every swatch it holds: being listed is no use.
bool IsList(IDataBase* db, UID uid) {
  InterfacePtr<ISwatchList> list(InstantiateAs<ISwatchList>(db, uid));
  return list.get() != nullptr;
}

class SwatchUsageUtils : public CRvUnknown<ISwatchUsageUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // Asks three sources in turn: the index, the swatches' own reference data and, only if both
  // found nothing, the usage providers. A provider says just yes, so detail then holds one entry
  // with an invalid referrer, class and implementation, which readers of it must expect. detail is
  // left untouched when there is no database or the swatch is not valid.
  bool16 IsSwatchInUse(IDataBase* db, const UID& swatch, IRvUnknown* query, SwatchUsageDetail* detail) override {
    if (!db || !db->IsValidUID(swatch)) return kFalse;
    std::vector<SwatchReferrer> found;
    const auto handlers = Handlers();
    for (const SwatchReferrer& ref : SwatchReferenceIndex::Of(db).Referrers(db, UIDList(db, swatch))) {
      if (IsList(db, ref.referrer)) continue;
      if (CountsAsUse(handlers, db, ref, query)) found.push_back(ref);
    }
    for (const SwatchReferrer& ref : SwatchDataUses(db, swatch))
      if (std::find(found.begin(), found.end(), ref) == found.end()) found.push_back(ref);
    if (found.empty() && FoundByProviders(db, swatch, query))
      found.push_back({swatch, kInvalidUID, kInvalidClass, kInvalidImpl});
    // Read before the move below empties found.
    const bool used = !found.empty();
    if (detail) detail->referrers = std::move(found);
    return used ? kTrue : kFalse;
  }

  // The referrers are gathered once, before the first phase, so an object that starts to refer
  // during the phases is not visited. The result is the global error code as it stands, also when
  // there was nothing to do.
  ErrorCode ReplaceSwatchListUses(IDataBase* db, const UIDList& swatches, IRvUnknown* notification) override {
    if (!db || swatches.IsEmpty()) return ErrorUtils::RvGetGlobalErrorCode();
    UIDList objects(db);
    for (UID uid : swatches) objects.Append(uid);
    const std::vector<SwatchReferrer> referrers = SwatchReferenceIndex::Of(db).Referrers(db, objects);
    // One call per referrer and referring implementation, with what it refers to of the list.
    std::map<std::pair<uint32, uint32>, std::pair<ClassID, UIDList>> byReferrer;
    // The map sorts by key; this keeps the order in which the index gave the referrers.
    std::vector<std::pair<uint32, uint32>> order;
    // Example: object 7 names swatches 10 and 11 and object 3 names 11, all through implementation
    // 5. The keys become (7, 5) with {10, 11} and (3, 5) with {11}, in that order for the list
    // {10, 11}.
    for (const SwatchReferrer& ref : referrers) {
      const auto key = std::make_pair(ref.referrer.Get(), ref.through.Get());
      auto [at, made] = byReferrer.try_emplace(key, ref.referrerClass, UIDList(db));
      if (made) order.push_back(key);
      at->second.second.Append(ref.referred);
    }
    const auto handlers = Handlers();
    // Phases form the outer loop, so all referrers are through one phase before the first of them
    // enters the next.
    for (int32 phase = 0; phase < kRIDXPhaseCount; ++phase) {
      for (const auto& key : order) {
        const auto& [cls, referred] = byReferrer.at(key);
        const RIDXReferrer referrer{UID(key.first), ImplementationID(key.second)};
        for (const auto& handler : handlers) {
          if (!handler->WantsNotification(phase, cls)) continue;
          // A repair may have deleted the referrer.
          if (db->GetClass(referrer.fUID) != cls) continue;
          // The repair phase hands over the whole list, so a handler can change a referrer in one
          // go. The other phases ask about one object at a time.
          if (phase == kRIDXRepairPhase)
            handler->HandleNotificationEx(phase, db, referred, referrer, notification);
          else
            for (UID one : referred) handler->HandleNotification(phase, db, one, referrer, notification);
        }
      }
    }
    return ErrorUtils::RvGetGlobalErrorCode();
  }

  ErrorCode ReplaceSwatchUses(IDataBase* db, const UID& swatch, IRvUnknown* notification) override {
    return ReplaceSwatchListUses(db, UIDList(db, swatch), notification);
  }

  // The index works on UIDs of any kind, so inks take the same path as swatches. The returned code
  // is dropped here, but remains readable as the global error.
  void ReleaseInkUses(IDataBase* db, const UID& ink, IRvUnknown* context) override {
    ReplaceSwatchListUses(db, UIDList(db, ink), context);
  }

  // Appends without clearing, so results of several calls can gather in one vector.
  void CollectReferrers(IDataBase* db, const UIDList& objects, std::vector<SwatchReferrer>* out) override {
    if (!db || !out) return;
    for (SwatchReferrer& ref : SwatchReferenceIndex::Of(db).Referrers(db, objects)) out->push_back(ref);
  }

  int32 RebuildIndex(IDataBase* db) override { return db ? SwatchReferenceIndex::Of(db).Rebuild(db) : 0; }

  // Promotes the colors one by one and moves the uses of those that became another object. It
  // stops at the first failure; colors handled before that are not rolled back here.
  ErrorCode AddUnnamedColorsToSwatchList(IDataBase* db, const UIDList& colors, IRvUnknown* notification) override {
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
    if (!list) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kFailure;
    }
    InterfacePtr<ISwatchesRIDXNotificationData> data(notification, kSwatchesRIDXNotificationDataIID);
    InterfacePtr<ISwatchesRIDXNotificationUpdateHelper> helper(notification, kSwatchesRIDXNotificationUpdateHelperIID);
    for (UID color : colors) {
      UID named = kInvalidUID;
      if (!utils->PromoteLocalColor(list.get(), color, &named) || named == kInvalidUID) {
        // The result is the global error code, so a failure that set none needs one here or it
        // would be returned as success. An error already set is kept.
        if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
        break;
      }
      if (named != color) {
        // Set before the uses are replaced, because a repair handler reads the replacement from
        // the notification.
        if (data) {
          data->SetTargetRef(UIDRef(db, named));
          data->SetUIDList(UIDList(db, color));
        }
        if (ReplaceSwatchUses(db, color, notification) != kSuccess) break;
      }
      // Told also of a color that kept its UID, in which case both UIDs are the same.
      if (helper) helper->RecordSwatchChange(db, color, named);
    }
    return ErrorUtils::RvGetGlobalErrorCode();
  }

 private:
  // A referrer whose class has handlers counts when one of them says in the keep phase
  // that it still refers; one without handlers always counts.
  static bool CountsAsUse(const std::vector<InterfacePtr<IRIDXNotifierHandler>>& handlers, IDataBase* db,
                          const SwatchReferrer& ref, IRvUnknown* query) {
    // Tells "all asked said no" from "nobody was asked": two handlers that want the class and deny
    // the reference give false, none that wants it gives true.
    bool asked = false;
    for (const auto& handler : handlers) {
      if (!handler->WantsNotification(kRIDXKeepPhase, ref.referrerClass)) continue;
      asked = true;
      if (handler->HandleNotification(kRIDXKeepPhase, db, ref.referred, {ref.referrer, ref.through}, query) ==
          kRIDXStillRefers)
        return true;
    }
    return !asked;
  }

  // Swatches that name this one through their ISwatchReferenceData and no row of theirs:
  // spot colors whose ink is aliased to one of this swatch's inks.
  static std::vector<SwatchReferrer> SwatchDataUses(IDataBase* db, UID swatch) {
    // Walks two steps back through the index, then lets the data decide. Example: swatch 10 has
    // ink 20, ink 21 is aliased to 20, and color 30 refers to 21. The first query finds 21, the
    // second 30, and 30 counts if its reference data names 10.
    std::vector<SwatchReferrer> uses;
    InterfacePtr<IInkData> inks(InstantiateAs<IInkData>(db, swatch));
    if (!inks) return uses;
    const UIDList ownInks = inks->GetInkUIDs();
    if (ownInks.IsEmpty()) return uses;
    SwatchReferenceIndex& index = SwatchReferenceIndex::Of(db);
    UIDList aliased(db);
    for (const SwatchReferrer& ref : index.Referrers(db, ownInks))
      if (ref.through == kReferToAliasInkImpl && !aliased.Contains(ref.referrer)) aliased.Append(ref.referrer);
    if (aliased.IsEmpty()) return uses;
    for (const SwatchReferrer& ref : index.Referrers(db, aliased)) {
      if (ref.referrer == swatch || ref.referrerClass != kColorBoss) continue;
      InterfacePtr<ISwatchReferenceData> data(InstantiateAs<ISwatchReferenceData>(db, ref.referrer));
      if (!data) continue;
      UIDList named(db);
      data->CollectReferencedSwatches(&named);
      // Carries its own implementation ID, since no stored implementation of the color refers to
      // the swatch.
      const SwatchReferrer use{swatch, ref.referrer, ref.referrerClass, kReferToSwatchDataImpl};
      // A color can turn up more than once, through several aliased inks or implementations, and
      // is entered once.
      if (named.Contains(swatch) && std::find(uses.begin(), uses.end(), use) == uses.end()) uses.push_back(use);
    }
    return uses;
  }

  // Content the index does not see: the usage providers that take a swatch attribute
  // class are offered every object of the database.
  static bool FoundByProviders(IDataBase* db, UID swatch, IRvUnknown* query) {
    // Chooses the providers before touching the index, so nothing is queried when none of them
    // takes a swatch attribute class. Without the paint utilities there are no classes, and the
    // answer is false.
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    if (!registry) return false;
    std::vector<InterfacePtr<ISwatchUsageProvider>> providers;
    std::vector<ClassID> classes;
    {
      Utils<IPaintAttributeUtils> paint;
      if (paint) classes = paint->GetSwatchAttributeClasses();
    }
    const int32 count = registry->GetServiceProviderCount(kSwatchUsageService);
    for (int32 n = 0; n < count; ++n) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kSwatchUsageService, n));
      InterfacePtr<ISwatchUsageProvider> usage(provider ? static_cast<ISwatchUsageProvider*>(
                                                              provider->QueryInterface(kSwatchUsageProviderIID))
                                                        : nullptr);
      if (!usage) continue;
      for (ClassID cls : classes)
        if (usage->HandlesAttributeClass(2, cls)) {
          // One matching class is enough. The break also matters because usage has just been moved
          // from.
          providers.push_back(std::move(usage));
          break;
        }
    }
    if (providers.empty()) return false;
    // An item's paint names the swatch itself or a gradient with it as a stop, and every
    // stored reference is in the index: only what refers to the swatch, or to something
    // that does, is asked (not every object, for every swatch a merge or a split asks of).
    SwatchReferenceIndex& index = SwatchReferenceIndex::Of(db);
    auto sorted = [](std::vector<uint32>& uids) {
      std::sort(uids.begin(), uids.end());
      uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    };
    // Example: gradient 40 and item 50 refer to the swatch, and item 60 refers to the gradient.
    // The first query gives {40, 50}, the second adds 60, and all three are asked.
    std::vector<uint32> candidates;
    for (const SwatchReferrer& ref : index.Referrers(db, UIDList(db, swatch))) candidates.push_back(ref.referrer.Get());
    sorted(candidates);
    UIDList next(db);
    // Copied before candidates grows, so the second query starts from the direct referrers alone
    // and the search ends after two steps.
    for (uint32 uid : candidates) next.Append(UID(uid));
    for (const SwatchReferrer& ref : index.Referrers(db, next)) candidates.push_back(ref.referrer.Get());
    sorted(candidates);
    for (uint32 uid : candidates)
      for (const auto& provider : providers)
        if (provider->FindUsage(2, db, swatch, {static_cast<intptr_t>(uid), 0}, query) == 2) return true;
    return false;
  }
};

// Enters its class under the service that Handlers() walks; the class must also carry an
// IRIDXNotifierHandler to be notified.
class RIDXHandlerProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kRIDXNotifierHandlerService; }
};

}  // namespace

VL_HOST_IMPLEMENTATION(SwatchUsageUtils, kSwatchUsageUtilsImpl);
VL_HOST_IMPLEMENTATION(RIDXHandlerProvider, kRIDXHandlerProviderImpl);
