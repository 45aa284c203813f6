// Three small records boss definitions place on bosses: a stored UID, a stored reference
// count and two flavor values (not stored).
#include <limits>

#include "plugin/ImplementationFactory.h"
#include "scrap/IFlavorData.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"

namespace {

// Forwards identity and counting to the boss it was made with.
template <class I>
class BossForwarding : public I {
 public:
  explicit BossForwarding(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

 protected:
  IRvUnknown* fBoss;
};

class PersistUIDData : public BossForwarding<IPersistUIDData> {
 public:
  using BossForwarding::BossForwarding;

  void SetUID(const UID& uid) override {
    if (uid == fUID) return;
    ::PreDirty(fBoss, this, kPersistUIDDataImpl, kTrue);
    fUID = uid;
  }
  UID GetUID() const override { return fUID; }

  // The UID goes as an owned object, though the swatch does not own what it names: the
  // resources mark this implementation so that copies and checks take it as a reference.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferObject(fUID); }

 private:
  UID fUID = kInvalidUID;
};

class UIDRefCount : public BossForwarding<IUIDRefCount> {
 public:
  using BossForwarding::BossForwarding;

  void Increment() override {
    ::PreDirty(fBoss, this, kUIDRefCountImpl, kTrue);
    if (fCount < std::numeric_limits<int32>::max()) ++fCount;
  }
  void Decrement() override {
    ::PreDirty(fBoss, this, kUIDRefCountImpl, kTrue);
    if (fCount > std::numeric_limits<int32>::min()) --fCount;
  }
  int32 GetCount() const override { return fCount; }
  void SetCount(int32 count) override {
    if (count == fCount) return;
    ::PreDirty(fBoss, this, kUIDRefCountImpl, kTrue);
    fCount = count;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferInt32(fCount); }

 private:
  int32 fCount = 0;
};

class CFlavorData : public BossForwarding<IFlavorData> {
 public:
  using BossForwarding::BossForwarding;
  void Set(uint32 a, uint32 b) override {
    fA = a;
    fB = b;
  }
  uint32 GetA() const override { return fA; }
  uint32 GetB() const override { return fB; }

 private:
  uint32 fA = 0;
  uint32 fB = 0;  // defined from the start, though nothing reads it before Set
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(PersistUIDData, kPersistUIDDataImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(UIDRefCount, kUIDRefCountImpl);
QUIRE_IMPLEMENTATION(CFlavorData, kFlavorDataImpl);
