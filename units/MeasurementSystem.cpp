// The measurement system: the unit classes in list order, found through the unit
// services, and their unit objects made on first use and kept until a memory purge.
#include "plugin/ImplementationFactory.h"
#include "units/IMeasurementSystem.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IMemoryPurgeCallbacks.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"

namespace {

constexpr ImplementationID kMeasurementSystemImpl{0x1201};
constexpr std::size_t kReservedUnits = 7;
constexpr int32 kPurgeAllLevel = 5;
constexpr int64 kStoredClassSize = 4;

void PurgeUnitCacheCallback(int32 level, void* object) {
  static_cast<IMeasurementSystem*>(object)->PurgeCachedUnits(level);
}

class MeasurementSystem : public CRvUnknown<IMeasurementSystem> {
 public:
  explicit MeasurementSystem(IRvUnknown* boss) : CRvUnknown(boss) {
    fUnits.reserve(kReservedUnits);
    fClasses.reserve(kReservedUnits);
    InterfacePtr<IMemoryPurgeCallbacks> sessionPurge(GetExecutionContextSession(), UseDefaultIID());
    if (!sessionPurge) return;
    sessionPurge->AddPurgeCallback(&PurgeUnitCacheCallback, static_cast<IMeasurementSystem*>(this));
    // On the session the registration ends with the session; elsewhere this object must
    // take it back.
    InterfacePtr<IMemoryPurgeCallbacks> ownPurge(boss, UseDefaultIID());
    fUnregister = sessionPurge != ownPurge ? kTrue : kFalse;
  }

  ~MeasurementSystem() override {
    if (fUnregister) {
      InterfacePtr<IMemoryPurgeCallbacks> sessionPurge(GetExecutionContextSession(), UseDefaultIID());
      if (sessionPurge) sessionPurge->RemovePurgeCallback(&PurgeUnitCacheCallback, static_cast<IMeasurementSystem*>(this));
    }
  }

  int32 IndexOfUnit(const ClassID& unitClass) override {
    LoadIfEmpty();
    for (std::size_t i = 0; i < fClasses.size(); ++i)
      if (fClasses[i] == unitClass) return static_cast<int32>(i);
    return -1;
  }

  int32 GetUnitCount() override {
    LoadIfEmpty();
    return static_cast<int32>(fClasses.size());
  }

  IUnitOfMeasure* QueryUnit(int32 index) override {
    LoadIfEmpty();
    if (fClasses.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int32>(fClasses.size())) index = 0;
    InterfacePtr<IUnitOfMeasure>& cached = fUnits[static_cast<std::size_t>(index)];
    if (!cached) cached.reset(CreateObject<IUnitOfMeasure>(fClasses[static_cast<std::size_t>(index)]));
    if (cached) cached->AddRef();
    return cached.get();
  }

  IUnitOfMeasure* QueryUnitByScriptEnum(const ScriptID& code, int32 context) override {
    const int32 count = GetUnitCount();
    for (int32 i = 0; i < count; ++i) {
      InterfacePtr<IUnitOfMeasure> unit(QueryUnit(i));
      if (unit && unit->GetScriptEnum(context) == code) return unit.forget();
    }
    return nullptr;
  }

  void PurgeUnits() override { PurgeCachedUnits(kPurgeAllLevel); }

  void ReadWrite(IRvStream* stream, ImplementationID) override {
    if (!stream) return;
    if (!stream->IsReading()) {
      for (ClassID cls : fClasses) stream->XferID(cls);
      return;
    }
    // The stored form carries no count: it holds as many classes as the list held when
    // it was written, and is read no further than the record goes.
    const std::size_t expected = fClasses.size();
    PurgeCachedUnits(kPurgeAllLevel);
    fClasses.clear();
    fUnits.clear();
    while (fClasses.size() < expected && stream->GetRemaining() >= kStoredClassSize &&
           stream->GetError() == kStreamOK) {
      ClassID cls;
      stream->XferID(cls);
      AddUnit(cls, kFalse);
    }
  }

  void PurgeCachedUnits(int32) override {
    for (auto it = fUnits.rbegin(); it != fUnits.rend(); ++it) it->reset();
  }

  void AddUnit(const ClassID& unitClass, bool16 isDefault) override {
    if (isDefault) {
      fClasses.insert(fClasses.begin(), unitClass);
      fUnits.insert(fUnits.begin(), InterfacePtr<IUnitOfMeasure>());
      return;
    }
    fClasses.push_back(unitClass);
    fUnits.emplace_back();
  }

 private:
  void LoadIfEmpty() {
    if (!fClasses.empty()) return;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IServiceRegistry> registry(session, UseDefaultIID());
    if (!registry) return;
    const int32 count = registry->GetServiceProviderCount(kUnitOfMeasureService);
    for (int32 i = 0; i < count; ++i) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kUnitOfMeasureService, i));
      InterfacePtr<IUnitOfMeasure> unit(provider.get(), UseDefaultIID());
      // A provider must sit on a unit boss; one that does not names no unit.
      if (!unit) continue;
      AddUnit(GetClass(unit.get()), provider->IsDefault());
    }
  }

  Q7Vector<InterfacePtr<IUnitOfMeasure>> fUnits;
  Q7Vector<ClassID> fClasses;
  bool16 fUnregister = kFalse;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(MeasurementSystem, kMeasurementSystemImpl);
