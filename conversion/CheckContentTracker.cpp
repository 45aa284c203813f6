// The tracker of the checking stream: gathers, without recording anything, the classes
// and implementations met and those that enclosed them, and hands the lists over to the
// boss's gather-ID data when tracking ends.
#include <algorithm>
#include <memory>

#include "conversion/CContentTracker.h"
#include "conversion/IGatherIDStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kCheckContentTrackerImpl{0x1f0};
constexpr std::size_t kReservedIDs = 400;

void AddOnce(GatheredIDList& list, uint32 id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

class CheckContentTracker : public quire::CContentTracker {
 public:
  using CContentTracker::CContentTracker;

  void TrackImplementation(const ImplementationID& impl) override {
    if (!fLists) return;
    AddOnce(fLists->implementations, impl.Get());
    NoteEnclosing();
  }

  void TrackClass(const ClassID& cls) override {
    if (!fLists) return;
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), kPluginRegistryIID);
    if (registry && registry->IsClassDefined(cls)) AddOnce(fLists->classes, cls.Get());
    NoteEnclosing();
  }

  // A second start keeps the lists already handed over and gathers on into them.
  void BeginTracking(IDataBase* db, const UID& skip) override {
    CContentTracker::BeginTracking(db, skip);
    if (fLists) return;
    fLists = std::make_unique<Lists>();
    fLists->implementations.reserve(kReservedIDs);
    fLists->classes.reserve(kReservedIDs);
  }

  void EndTracking() override {
    CContentTracker::EndTracking();
    InterfacePtr<IGatherIDStreamData> data(fBoss, kGatherIDStreamDataIID);
    if (!data || !fLists) return;
    data->SetValue2(reinterpret_cast<uintptr_t>(&fLists->implementations));
    data->SetValue3(reinterpret_cast<uintptr_t>(&fLists->classes));
    data->SetValue4(reinterpret_cast<uintptr_t>(&fLists->enclosingImplementations));
    data->SetValue5(reinterpret_cast<uintptr_t>(&fLists->enclosingClasses));
  }

 private:
  struct Lists {
    GatheredIDList implementations;
    GatheredIDList classes;
    GatheredIDList enclosingImplementations;
    GatheredIDList enclosingClasses;
  };

  void NoteEnclosing() {
    const Item* top = Top();
    if (!top || top->id == 0) return;
    AddOnce(top->isClass ? fLists->enclosingClasses : fLists->enclosingImplementations, top->id);
  }

  std::unique_ptr<Lists> fLists;
};
QUIRE_IMPLEMENTATION(CheckContentTracker, kCheckContentTrackerImpl);

}  // namespace
