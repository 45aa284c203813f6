// Bosses: implementations created at first query through their factories, destroyed with
// the boss in reverse order of creation.
#include "vlhost/Boss.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <typeinfo>

#include "BossPersist.h"
#include "vellora/IRvPersist.h"
#include "vlhost/ObjectModel.h"

namespace vlhost {

// Turns a class ID into a live object whose interfaces come into being as they are asked for.
// QueryInterface maps the interface ID to an implementation ID through the current ObjectModel,
// then reuses the instance in fInstances or has CreateInstance build one. A successful query
// counts on the boss itself, and the Release that drops the last count hands the boss to its
// owner, or deletes it when it has none. Create answers null unless a current model knows the
// class.
Boss* Boss::Create(ClassID cls) {
  ObjectModel* model = ObjectModel::Current();
  if (!model || !model->FindClass(cls)) return nullptr;
  return new Boss(cls);
}

// The reference taken by the query is given back before returning, so the result is borrowed and
// the caller must not release it.
Boss* Boss::FromUnknown(const IRvUnknown* object) {
  if (!object) return nullptr;
  if (IsBoss(object)) return const_cast<Boss*>(static_cast<const Boss*>(object));
  IRvUnknown* boss = object->QueryInterface(kRvUnknownIID);
  if (!boss) return nullptr;
  Boss* result = IsBoss(boss) ? static_cast<Boss*>(boss) : nullptr;
  boss->Release();
  return result;
}

// The class is final: its type alone says whether an object is one, which a failing cast
// across the interfaces would find out only after searching them all.
bool Boss::IsBoss(const IRvUnknown* object) { return object && typeid(*object) == typeid(Boss); }

namespace {
// Constant-initialized, so a registration during static start-up always finds it.
BossPersistMaker gPersistMaker;
}  // namespace

void SetBossPersistMaker(BossPersistMaker maker) { gPersistMaker = maker; }

Boss::Boss(ClassID cls) : fClass(cls) {}

Boss::~Boss() {
  // The persistence goes first, while the implementations still exist.
  if (fPersist) gPersistMaker.destroy(fPersist);
  // Reverse order: later implementations may hold on to earlier ones.
  while (!fInstances.empty()) {
    // Off the list before it is destroyed, so FindImplementation cannot return an object that is
    // being torn down.
    Instance instance = fInstances.back();
    fInstances.pop_back();
    if (instance.destroy) instance.destroy(instance.memory);
    ::operator delete(instance.memory, std::align_val_t(alignof(std::max_align_t)));
  }
}

IRvUnknown* Boss::QueryInterface(RvIID iid) const {
  if (iid == kRvUnknownIID) {
    AddRef();
    return const_cast<Boss*>(this);
  }
  ImplementationID impl = GetImplementationID(iid);
  // Only a class that names no implementation for kRvPersistIID gets the registered persistence.
  // It is made once and kept outside fInstances, so GetCreatedImplementations does not list it.
  if (!impl.IsValid() && iid == kRvPersistIID) {
    if (!fPersist && gPersistMaker.make) fPersist = gPersistMaker.make(const_cast<Boss*>(this));
    if (!fPersist) return nullptr;
    AddRef();
    return fPersist;
  }
  if (!impl.IsValid()) return nullptr;
  void* object = GetImplementation(impl);
  if (!object) return nullptr;
  AddRef();
  // The cast from raw memory needs IRvUnknown to sit at the very start of the implementation
  // object.
  return static_cast<IRvUnknown*>(object);
}

void Boss::AddRef() const { fRefs.fetch_add(1, std::memory_order_relaxed); }

void Boss::Release() const {
  // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
  if (fRefs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  Boss* self = const_cast<Boss*>(this);
  if (fOwner)
    fOwner->BossUnreferenced(self);
  else
    delete self;
}

void Boss::Destroy() { delete this; }

ImplementationID Boss::GetImplementationID(RvIID iid) const {
  ObjectModel* model = ObjectModel::Current();
  return model ? model->ImplementationFor(fClass, iid) : kInvalidImpl;
}

void* Boss::FindImplementation(ImplementationID impl) const {
  for (const Instance& instance : fInstances)
    if (instance.impl == impl) return instance.memory;
  return nullptr;
}

void* Boss::GetImplementation(ImplementationID impl) const {
  if (void* existing = FindImplementation(impl)) return existing;
  return CreateInstance(impl);
}

void* Boss::CreateInstance(ImplementationID impl) const {
  ObjectModel* model = ObjectModel::Current();
  const ImplementationRecord* record = model ? model->FindImplementation(impl) : nullptr;
  if (!record || !record->create || !record->sizeOf) return nullptr;
  const std::size_t size = std::max<std::size_t>(record->sizeOf(), 1);
  void* memory = ::operator new(size, std::align_val_t(alignof(std::max_align_t)));
  // The constructor may count the boss up and down; keep it alive meanwhile.
  AddRef();
  void* object = record->create(memory, const_cast<Boss*>(this));
  if (!object) {
    ::operator delete(memory, std::align_val_t(alignof(std::max_align_t)));
    // A plain subtraction, not Release: taking back the temporary count must not destroy the boss,
    // even when it reaches zero.
    fRefs.fetch_sub(1);
    return nullptr;
  }
  fInstances.push_back({impl, memory, record->destroy});
  // The owner is told once the instance is listed, so a query it makes for impl finds this one.
  if (fOwner) fOwner->ImplementationCreated(const_cast<Boss*>(this), impl, memory);
  fRefs.fetch_sub(1);
  return memory;
}

std::vector<ImplementationID> Boss::GetCreatedImplementations() const {
  std::vector<ImplementationID> ids;
  for (const Instance& instance : fInstances) ids.push_back(instance.impl);
  return ids;
}

void Boss::DropImplementation(ImplementationID impl) {
  auto it = std::find_if(fInstances.begin(), fInstances.end(), [&](const Instance& i) { return i.impl == impl; });
  if (it == fInstances.end()) return;
  Instance instance = *it;
  fInstances.erase(it);
  if (instance.destroy) instance.destroy(instance.memory);
  ::operator delete(instance.memory, std::align_val_t(alignof(std::max_align_t)));
}

void Boss::SetOwner(BossOwner* owner, IDataBase* db, UID uid) {
  fOwner = owner;
  fDataBase = db;
  fUID = uid;
}

}  // namespace vlhost
