// The host's session, application, workspace, implementation registry and service registry.
#include <atomic>
#include <algorithm>
#include <utility>
#include <unordered_map>

#include "vellora/CRvUnknown.h"
#include "vellora/IApplication.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/Boss.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/ObjectModel.h"

namespace {

// The persistence interface: which plug-in supplies a stored class.
constexpr RvIID kStoredClassIID{0x101};

// Both queries go to the current host each time and keep no pointer of their own. A host must be
// current, because the result of Host::Current() is used unchecked.
class Session : public CRvUnknown<ISession> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* QueryApplication() const override { return Take(vlhost::Host::Current()->GetApplicationBoss()); }
  IRvUnknown* QueryWorkspace() const override { return Take(vlhost::Host::Current()->GetWorkspaceBoss()); }

 private:
  // Adds the reference that the caller of a Query method will release; a null boss passes through
  // as null.
  static IRvUnknown* Take(IRvUnknown* boss) {
    if (boss) boss->AddRef();
    return boss;
  }
};
VL_HOST_IMPLEMENTATION(Session, kSessionImpl);

class Application : public CRvUnknown<IApplication> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetMajorVersion() const override { return fMajor; }
  int32 GetMinorVersion() const override { return fMinor; }
  void SetVersion(int32 major, int32 minor) override {
    fMajor = major;
    fMinor = minor;
  }
  void GetApplicationName(RvString& name) const override { name = RvString("Q7", RvString::kTranslateDuringCall); }

 private:
  // Versions 21 and 0 hold until SetVersion is called; SessionLocaleInfo reports them too while it
  // has no override.
  int32 fMajor = 21;
  int32 fMinor = 0;
};
VL_HOST_IMPLEMENTATION(Application, kApplicationImpl);

class Workspace : public CRvUnknown<IWorkspace> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsSessionWorkspace() const override { return kTrue; }
};
VL_HOST_IMPLEMENTATION(Workspace, kWorkspaceImpl);

// Holds no data: its answers come from the current object model, so classes and implementations
// added later show up at once. Most lookups of an unknown ID give an invalid ID, null or an empty
// name instead of failing.
class ImplementationRegistry : public CRvUnknown<IImplementationRegistry> {
 public:
  using CRvUnknown::CRvUnknown;
  void InstallImplementation(const PluginID& plugin, const ImplementationID& impl, ImplCreateFn create,
                             ImplDestroyFn destroy, ImplSizeOfFn sizeOf, ImplReadWriteFn readWrite,
                             ImplReadWriteFn secondStream, void* reserved) override {
    Model().Install({plugin, impl, create, destroy, sizeOf, readWrite, secondStream, reserved});
  }
  bool16 IsImplementationInstalled(ImplementationID impl) const override {
    return Model().FindImplementation(impl) != nullptr;
  }
  PluginID GetPluginOfImplementation(ImplementationID impl) const override {
    const vlhost::ImplementationRecord* r = Model().FindImplementation(impl);
    return r ? r->plugin : kInvalidPlugin;
  }
  // An implementation counts as persistent when its record yields a stream function; an unknown
  // one does not.
  bool16 IsPersistent(ImplementationID impl) const override {
    const vlhost::ImplementationRecord* r = Model().FindImplementation(impl);
    return r && r->StreamFunction() ? kTrue : kFalse;
  }
  int32 CountImplementations(PluginID plugin) const override {
    return static_cast<int32>(Model().ImplementationsOf(plugin).size());
  }
  ImplementationID GetNthImplementation(PluginID plugin, int32 n) const override {
    auto ids = Model().ImplementationsOf(plugin);
    // Indexes run from 0: with three implementations, 2 is the last valid one, and -1 or 3 gives
    // kInvalidImpl.
    return n >= 0 && n < static_cast<int32>(ids.size()) ? ids[n] : kInvalidImpl;
  }
  std::string GetImplementationName(ImplementationID impl) const override { return Model().ImplementationName(impl); }
  ImplReadWriteFn GetStreamFunction(ImplementationID impl) const override {
    const vlhost::ImplementationRecord* r = Model().FindImplementation(impl);
    return r ? r->StreamFunction() : nullptr;
  }
  ImplementationID GetBaseImplementation(ImplementationID impl) const override {
    return Model().ImplementationBase(impl);
  }
  int32 GetClassContentLevel(ClassID cls) const override {
    const vlhost::ClassRecord* r = Model().FindClass(cls);
    // An unknown class reads the same as one at the normal level; use IsClassDefined to tell them
    // apart.
    return r ? r->level : vlhost::kNormalContentLevel;
  }
  int32 GetImplementationContentLevel(ImplementationID impl) const override {
    return Model().ImplementationLevel(impl);
  }
  bool16 IsClassDefined(ClassID cls) const override { return Model().FindClass(cls) != nullptr; }
  ClassID GetParentClass(ClassID cls) const override {
    const vlhost::ClassRecord* r = Model().FindClass(cls);
    return r ? r->parent : kInvalidClass;
  }
  int32 CountInterfaces(ClassID cls) const override { return static_cast<int32>(Model().Resolve(cls).size()); }
  RvIID GetNthInterface(ClassID cls, int32 n) const override {
    const auto& pairs = Model().Resolve(cls);
    return n >= 0 && n < static_cast<int32>(pairs.size()) ? pairs[n].iid : kInvalidInterfaceID;
  }
  ImplementationID GetImplementationForInterface(ClassID cls, RvIID iid) const override {
    return Model().ImplementationFor(cls, iid);
  }
  // The resolved pairs are searched first, so a class that does name the persistence interface
  // gets that pair's plug-in. The fallback applies to that one interface, and only if some
  // implementation of the class has a stream function.
  PluginID GetPluginOfInterface(ClassID cls, RvIID iid) const override {
    const auto& pairs = Model().Resolve(cls);
    for (const auto& p : pairs)
      if (p.iid == iid) return p.plugin;
    // Classes whose objects are stored carry the persistence interface without naming it
    // in their definitions: the plug-in that defined the class supplies it.
    if (iid == kStoredClassIID)
      for (const auto& p : pairs)
        if (IsPersistent(p.impl))
          if (const vlhost::ClassRecord* record = Model().FindClass(cls)) return record->plugin;
    return kInvalidPlugin;
  }
  std::string GetClassName(ClassID cls) const override {
    const vlhost::ClassRecord* r = Model().FindClass(cls);
    return r ? r->name : std::string();
  }
  int32 CountClasses() const override { return static_cast<int32>(Model().ClassesInOrder().size()); }
  // Indexes follow the model's class order, which ServiceRegistry also walks to order its
  // providers.
  ClassID GetNthClass(int32 n) const override {
    const auto& order = Model().ClassesInOrder();
    return n >= 0 && n < static_cast<int32>(order.size()) ? order[n] : kInvalidClass;
  }
  IClassRecord* QueryClassRecord(ClassID cls) const override {
    if (!Model().FindClass(cls)) return nullptr;
    // The view receives its own vector of pairs, so it stays the same if the model changes. It
    // starts with one reference, which the caller must release.
    return new ClassRecordView(cls, Model().Resolve(cls));
  }
  const ImplementationStreamingEntry* QueryStreamingEntry(ImplementationID impl) const override {
    const vlhost::ImplementationRecord* r = Model().FindImplementation(impl);
    if (!r || !r->StreamFunction()) return nullptr;
    // Allocated for the caller, who gives it back through ReleaseStreamingEntry, where it is
    // deleted. Implementations without a stream function got null above.
    return new ImplementationStreamingEntry{impl, r->StreamFunction()};
  }
  void ReleaseStreamingEntry(const ImplementationStreamingEntry* entry) const override { delete entry; }
  bool16 StreamsReferencesAsObjects(ImplementationID impl) const override {
    return Model().StreamsReferencesAsObjects(impl) ? kTrue : kFalse;
  }

 private:
  // A snapshot of a class's resolved pairs, alive while someone holds it.
  class ClassRecordView final : public IClassRecord {
   public:
    ClassRecordView(ClassID cls, std::vector<vlhost::InterfacePair> pairs) : fClass(cls), fPairs(std::move(pairs)) {}
    IRvUnknown* QueryInterface(RvIID iid) const override {
      // The view answers for the base interface alone; other IDs get null and add no reference.
      if (iid != kRvUnknownIID) return nullptr;
      AddRef();
      return const_cast<ClassRecordView*>(this);
    }
    void AddRef() const override { ++fRefs; }
    void Release() const override {
      // The test uses the result of the atomic decrement itself, so just one releasing thread sees
      // zero and deletes.
      if (--fRefs == 0) delete this;
    }
    ClassID GetClassID() const override { return fClass; }
    int32 CountInterfaces() const override { return static_cast<int32>(fPairs.size()); }
    RvIID GetNthInterface(int32 n) const override {
      return n >= 0 && n < CountInterfaces() ? fPairs[static_cast<std::size_t>(n)].iid : kInvalidInterfaceID;
    }
    ImplementationID GetImplementation(RvIID iid) const override {
      for (const vlhost::InterfacePair& p : fPairs)
        if (p.iid == iid) return p.impl;
      return kInvalidImpl;
    }

   private:
    ClassID fClass;
    std::vector<vlhost::InterfacePair> fPairs;
    // Starts at 1 for the creator's reference, so QueryClassRecord needs no AddRef. Mutable
    // because AddRef and Release are const.
    mutable std::atomic<int32> fRefs{1};
  };
  // Fetched anew on each call and dereferenced unchecked, so an object model must be current.
  static vlhost::ObjectModel& Model() { return *vlhost::ObjectModel::Current(); }
};
VL_HOST_IMPLEMENTATION(ImplementationRegistry, kImplementationRegistryImpl);

// One provider boss per class that carries a service provider, made at first use and
// kept for the session; the order is the classes' definition order.
class ServiceRegistry : public CRvUnknown<IServiceRegistry> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ServiceRegistry() override { Clear(); }

  int32 GetServiceProviderCount(ServiceID service) override { return static_cast<int32>(Providers(service).size()); }
  // The count and the list both come from Providers, so an index can shift if classes were defined
  // between two calls. The result carries a reference that the caller must release.
  IServiceProvider* QueryNthServiceProvider(ServiceID service, int32 n) override {
    const auto& list = Providers(service);
    if (n < 0 || n >= static_cast<int32>(list.size())) return nullptr;
    list[n]->AddRef();
    return list[n];
  }
  // Finds the provider whose boss has exactly this class; a provider of a derived class does not
  // match.
  IServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID cls) override {
    for (IServiceProvider* p : Providers(service))
      if (::GetClass(p) == cls) {
        p->AddRef();
        return p;
      }
    return nullptr;
  }

 private:
  // Returns a shared empty list for an unknown service, so asking about one adds no map entry. The
  // reference is good until the next rebuild, which clears the map.
  const std::vector<IServiceProvider*>& Providers(ServiceID service) {
    Refresh();
    static const std::vector<IServiceProvider*> kNone;
    auto it = fByService.find(service);
    return it == fByService.end() ? kNone : it->second;
  }
  // Rebuilt whenever more classes were defined (a plug-in was loaded). Provider bosses
  // made before are kept, so that what they hold (observers attached at session start)
  // lives on.
  void Refresh() {
    const auto& classes = vlhost::ObjectModel::Current()->ClassesInOrder();
    // Only the number of classes is compared, which is enough as long as classes are added and not
    // swapped: 40 seen and 40 now means nothing to do, 41 means rebuild.
    if (classes.size() == fClassesSeen) return;
    std::vector<IServiceProvider*> previous = std::move(fProviders);
    fProviders.clear();
    fByService.clear();
    // Recorded before providers are created, so a call that comes back into this registry from a
    // provider's construction returns early at the check above instead of starting a second
    // rebuild.
    fClassesSeen = classes.size();
    for (ClassID cls : classes) {
      if (!vlhost::ObjectModel::Current()->ImplementationFor(cls, kServiceProviderIID).IsValid()) continue;
      IServiceProvider* provider = nullptr;
      // A provider that is taken over is nulled in the old list, so the release loop at the end
      // passes it by and its reference moves to fProviders.
      for (IServiceProvider*& kept : previous)
        if (kept && ::GetClass(kept) == cls) provider = std::exchange(kept, nullptr);
      if (!provider) provider = static_cast<IServiceProvider*>(::CreateObject(cls, kServiceProviderIID));
      // A class whose provider can't be created is left out, and is tried again only when the
      // class count changes.
      if (!provider) continue;
      fProviders.push_back(provider);
      Q7Vector<ServiceID> ids;
      if (provider->HasMultipleIDs())
        provider->GetServiceIDs(ids);
      else
        ids.push_back(provider->GetServiceID());
      for (ServiceID id : ids) {
        auto& list = fByService[id];
        // A provider that reports the same ID twice, say 5 and 5, is still listed once, so callers
        // don't count or run it twice.
        if (std::find(list.begin(), list.end(), provider) == list.end()) list.push_back(provider);
      }
    }
    // What is left in the old list found no class to serve in this rebuild, so its reference is
    // dropped.
    for (IServiceProvider* gone : previous)
      if (gone) gone->Release();
  }
  void Clear() {
    // The map borrows its pointers from fProviders, so it is emptied before those references are
    // released.
    fByService.clear();
    for (IServiceProvider* p : fProviders) p->Release();
    fProviders.clear();
    fClassesSeen = 0;
  }
  // Owns one reference per provider; the lists in fByService point at the same objects without
  // counting them.
  std::vector<IServiceProvider*> fProviders;
  std::unordered_map<ServiceID, std::vector<IServiceProvider*>> fByService;
  std::size_t fClassesSeen = 0;
};
VL_HOST_IMPLEMENTATION(ServiceRegistry, kServiceRegistryImpl);

}  // namespace
