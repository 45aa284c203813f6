// A workspace's default-attribute holder: the workspace's link to it, the holder's list,
// and applying attributes to the workspace itself.
#include "vellora/AttributeBossUtilities.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IAttributeHolder.h"
#include "vellora/IAttributeHolderRef.h"
#include "vellora/IDataBase.h"
#include "vellora/IOwnerAttributes.h"
#include "vellora/IPaintState.h"
#include "vellora/IRvStream.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kAttributeHolderRefImpl{0xf1e1c};
constexpr ImplementationID kAttributeHolderImpl{0xf1e1d};
constexpr ImplementationID kOwnerAttributesImpl{0xf1e1e};

// Stores only the UID of the holder, which is not made until MakeHolder is first called.
class AttributeHolderRef : public CRvUnknown<IAttributeHolderRef> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetHolderUID() const override { return fHolder; }
  // Can be called repeatedly: once a holder exists its UID comes back and nothing is dirtied.
  // Without a database, or when no UID can be made, the result is kInvalidUID and the link stays
  // as it was.
  UID MakeHolder() override {
    IDataBase* db = ::GetDataBase(this);
    if (fHolder.IsValid() || !db) return fHolder;
    const UID made = db->NewUID(kAttributeHolderBoss);
    if (!made.IsValid()) return kInvalidUID;
    PreDirty();
    fHolder = made;
    return fHolder;
  }
  // Transferred as an object, not with XferReference as a swatch UID is in an attribute.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferObject(fHolder); }

 private:
  UID fHolder = kInvalidUID;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(AttributeHolderRef, kAttributeHolderRefImpl);

class AttributeHolder : public CRvUnknown<IAttributeHolder> {
 public:
  using CRvUnknown::CRvUnknown;
  const AttributeBossList& GetAttributes() const override { return fList; }
  // Works in two passes, comparing and then copying. Attributes of classes not in the argument
  // stay, and an empty argument changes nothing.
  void ApplyAttributes(const AttributeBossList& attributes) override {
    bool differs = false;
    for (int32 n = 0; n < attributes.CountBossIDs() && !differs; ++n) {
      InterfacePtr<IRvUnknown> mine(fList.QueryByClassID(attributes.GetClassN(n), kRvUnknownIID));
      InterfacePtr<IRvUnknown> theirs(attributes.QueryBossN(n, kRvUnknownIID));
      // A class the holder lacks counts as a difference.
      differs = !mine || !AttributeBossUtilities::AttrIsEqual(mine.get(), theirs.get());
    }
    // Applying what the holder already has leaves it clean.
    if (!differs) return;
    PreDirty();
    for (int32 n = 0; n < attributes.CountBossIDs(); ++n) {
      InterfacePtr<IRvUnknown> theirs(attributes.QueryBossN(n, kRvUnknownIID));
      // The holder keeps duplicates because ApplyAttribute stores the object it is given; sharing
      // the caller's object would let later changes to it show up here without a PreDirty.
      InterfacePtr<IRvUnknown> copy(AttributeBossUtilities::AttrDuplicate(theirs.get(), kRvUnknownIID));
      if (copy) fList.ApplyAttribute(copy.get(), attributes.GetClassN(n));
    }
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { fList.ReadWrite(stream); }

 private:
  AttributeBossList fList;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(AttributeHolder, kAttributeHolderImpl);

// The workspace's own attributes are its paint defaults.
class OwnerAttributes : public CRvUnknown<IOwnerAttributes> {
 public:
  using CRvUnknown::CRvUnknown;
  void ApplyAttributes(const AttributeBossList& attributes) override {
    // The paint state is asked of the same object; without one the call does nothing.
    InterfacePtr<IPaintState> state(this, kPaintStateIID);
    if (state) state->ApplyDefaults(attributes);
  }
};
VL_HOST_IMPLEMENTATION(OwnerAttributes, kOwnerAttributesImpl);

}  // namespace
