// The layout lists of a document: its spreads and master spreads by UID, and the spread
// list that answers the same spreads as references.
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ISpreadList.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kSpreadUIDListImpl{0xf1200};
constexpr ImplementationID kMasterSpreadUIDListImpl{0xf1201};
constexpr ImplementationID kSpreadListImpl{0xf1202};

class SpreadUIDList : public CRvUnknown<ISpreadUIDList> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetCount() const override { return fSpreads.Length(); }
  UID GetNthUID(int32 n) const override { return fSpreads.At(n); }
  int32 GetIndex(UID uid) const override { return fSpreads.Location(uid); }

  bool16 Append(UID spread) override {
    if (spread == kInvalidUID || fSpreads.Contains(spread)) return kFalse;
    PreDirty();
    fSpreads.Append(spread);
    return kTrue;
  }

  bool16 Remove(UID spread) override {
    if (!fSpreads.Contains(spread)) return kFalse;
    PreDirty();
    fSpreads.RemoveUID(spread);
    return kTrue;
  }

  // Stored: a count and the spreads as owned objects. A damaged list keeps what was read
  // before the damage, without kInvalidUID or repeats.
  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    fSpreads.ReadWrite(stream, impl);
    if (!stream->IsReading()) return;
    PersistUIDList kept;
    for (UID uid : fSpreads)
      if (uid != kInvalidUID && !kept.Contains(uid)) kept.Append(uid);
    fSpreads = kept;
  }

 private:
  PersistUIDList fSpreads;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(SpreadUIDList, kSpreadUIDListImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(SpreadUIDList, kMasterSpreadUIDListImpl);

class SpreadList : public CRvUnknown<ISpreadList> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetSpreadCount() const override {
    InterfacePtr<ISpreadUIDList> spreads(this, kSpreadUIDListIID);
    return spreads ? spreads->GetCount() : 0;
  }

  UIDRef GetNthSpreadUIDRef(int32 n) const override {
    InterfacePtr<ISpreadUIDList> spreads(this, kSpreadUIDListIID);
    return UIDRef(::GetDataBase(this), spreads ? spreads->GetNthUID(n) : kInvalidUID);
  }
};
VL_HOST_IMPLEMENTATION(SpreadList, kSpreadListImpl);

}  // namespace
