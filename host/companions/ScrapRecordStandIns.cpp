/*
 * Supplies two small persistent implementations, one holding a UID and one holding a count, and
 * installs them under fixed implementation IDs. Every change calls PreDirty before the field is
 * touched, and ReadWrite passes that one field through the stream, so each object stores a single
 * value. Installation needs a session with a reachable registry and skips an ID that is already
 * installed, so an earlier implementation stays in force.
 */
#include "vlhost/ScrapRecordStandIns.h"

#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kUIDRefCountImpl{0x118};
constexpr ImplementationID kPersistUIDDataImpl{0x119};

class PersistUIDDataStandIn : public CRvUnknown<IPersistUIDData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetUID(const UID& uid) override {
    // Setting the UID already held returns before PreDirty, so an unchanged object is not marked
    // as changed.
    if (uid == fUID) return;
    PreDirty(kPersistUIDDataImpl);
    fUID = uid;
  }
  UID GetUID() const override { return fUID; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferReference(fUID); }

 private:
  UID fUID = kInvalidUID;
};

class UIDRefCountStandIn : public CRvUnknown<IUIDRefCount> {
 public:
  using CRvUnknown::CRvUnknown;
  void Increment() override {
    PreDirty(kUIDRefCountImpl);
    ++fCount;
  }
  void Decrement() override {
    PreDirty(kUIDRefCountImpl);
    --fCount;
  }
  int32 GetCount() const override { return fCount; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferInt32(fCount); }

 private:
  int32 fCount = 0;
};

template <class T>
bool Install(IImplementationRegistry* registry, ImplementationID impl) {
  if (registry->IsImplementationInstalled(impl)) return false;
  registry->InstallImplementation(kHostCompanionsPluginID, impl, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf,
                                  &ImplementationCallbacks<T>::ReadWrite, nullptr, nullptr);
  return true;
}

}  // namespace

namespace vlhost {

// Returns how many of the two were installed here: 0 without a registry or when both IDs were
// taken, so a repeated call yields 0.
int InstallScrapRecordStandIns() {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return 0;
  int installed = 0;
  installed += Install<PersistUIDDataStandIn>(registry.get(), kPersistUIDDataImpl) ? 1 : 0;
  installed += Install<UIDRefCountStandIn>(registry.get(), kUIDRefCountImpl) ? 1 : 0;
  return installed;
}

}  // namespace vlhost
