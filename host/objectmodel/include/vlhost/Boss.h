// A boss: the host object that aggregates implementations under interface IDs.
#pragma once
#include <atomic>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "vellora/ImplementationCallbacks.h"

class IDataBase;

namespace vlhost {

struct ClassRecord;
class Boss;

// Whoever keeps persistent bosses (a database) hears of each boss's last release and of
// each implementation it creates, so it can cache the boss and stream the implementation.
class VL_API BossOwner {
 public:
  virtual void BossUnreferenced(Boss* boss) = 0;
  virtual void ImplementationCreated(Boss* boss, ImplementationID impl, void* object) = 0;

 protected:
  virtual ~BossOwner() = default;
};

class VL_API Boss final : public IRvUnknown {
 public:
  // A new boss with one reference; nil when the class is not defined.
  static Boss* Create(ClassID cls);
  // The boss behind any implementation, without a reference; nil for nil.
  static Boss* FromUnknown(const IRvUnknown* object);
  static bool IsBoss(const IRvUnknown* object);

  IRvUnknown* QueryInterface(RvIID iid) const override;
  void AddRef() const override;
  void Release() const override;

  ClassID GetClass() const { return fClass; }
  int32 GetRefCount() const { return fRefs.load(); }
  ImplementationID GetImplementationID(RvIID iid) const;

  // The live object of an implementation, created on demand; nil when the class does not
  // carry it or its factory is not installed.
  void* GetImplementation(ImplementationID impl) const;
  // The live object if it was created already.
  void* FindImplementation(ImplementationID impl) const;
  // Implementations created so far, in creation order.
  std::vector<ImplementationID> GetCreatedImplementations() const;
  // Destroys one live implementation (so that it is read again on the next query).
  void DropImplementation(ImplementationID impl);

  void SetOwner(BossOwner* owner, IDataBase* db, UID uid);
  BossOwner* GetOwner() const { return fOwner; }
  IDataBase* GetDataBase() const { return fDataBase; }
  UID GetUID() const { return fUID; }

  // Destroys the boss now, whatever its count: for the owner that keeps it.
  void Destroy();

  struct Instance {
    ImplementationID impl;
    void* memory;
    ImplDestroyFn destroy;
  };
  // The implementations created so far, in the order they were; valid until one more is
  // created or one is dropped.
  std::span<const Instance> Instances() const { return {fInstances.data(), fInstances.size()}; }

 private:
  explicit Boss(ClassID cls);
  ~Boss() override;
  void* CreateInstance(ImplementationID impl) const;

  ClassID fClass;
  mutable std::atomic<int32> fRefs{1};
  // Kept in the boss for the few a boss mostly has: finding one is then no jump to
  // memory of its own, which for thousands of objects walked in turn is a cache miss.
  mutable boost::container::small_vector<Instance, 8> fInstances;
  // The persistence interface the host answers when the class names none.
  mutable IRvUnknown* fPersist = nullptr;
  BossOwner* fOwner = nullptr;
  IDataBase* fDataBase = nullptr;
  UID fUID = kInvalidUID;
};

}  // namespace vlhost
