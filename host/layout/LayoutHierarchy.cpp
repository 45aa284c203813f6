// The hierarchy of spreads and page items: children owned in order, a link to the parent.
#include <unordered_set>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kHierarchyImpl{0xf1203};

class Hierarchy : public CRvUnknown<IHierarchy> {
 public:
  using CRvUnknown::CRvUnknown;

  UID GetParentUID() const override { return fParent; }
  IHierarchy* QueryParent() const override { return Query(fParent); }

  int32 GetChildCount() const override { return fChildren.Length(); }
  UID GetChildUID(int32 n) const override { return fChildren.At(n); }
  IHierarchy* QueryChild(int32 n) const override { return Query(fChildren.At(n)); }
  int32 GetChildIndex(UID child) const override { return fChildren.Location(child); }

  bool16 AddChild(UID child, int32 position) override {
    InterfacePtr<IHierarchy> node(Query(child));
    if (!node || node->GetParentUID() != kInvalidUID || fChildren.Contains(child) || IsSelfOrAncestor(child))
      return kFalse;
    const int32 count = fChildren.Length();
    const int32 at = position < 0 || position > count ? count : position;
    PreDirty();
    fChildren.Insert(child, at);
    node->SetParentUID(::GetUID(this));
    return kTrue;
  }

  bool16 RemoveChild(UID child) override {
    const int32 at = fChildren.Location(child);
    if (at < 0) return kFalse;
    PreDirty();
    fChildren.Remove(at);
    InterfacePtr<IHierarchy> node(Query(child));
    if (node && node->GetParentUID() == ::GetUID(this)) node->SetParentUID(kInvalidUID);
    return kTrue;
  }

  void SetParentUID(UID parent) override {
    if (parent == fParent) return;
    PreDirty();
    fParent = parent;
  }

  // Stored: the parent as a reference, then the children as owned objects. Reading drops
  // kInvalidUID and repeated children; a damaged stream keeps what came before the damage.
  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    stream->XferReference(fParent);
    fChildren.ReadWrite(stream, impl);
    if (!stream->IsReading()) return;
    if (stream->GetError() != kStreamOK) fParent = kInvalidUID;
    // A set of those seen: a layer may hold a great many items.
    PersistUIDList kept;
    std::unordered_set<uint32> seen;
    seen.reserve(static_cast<std::size_t>(fChildren.Length()));
    for (UID uid : fChildren)
      if (uid != kInvalidUID && seen.insert(uid.Get()).second) kept.Append(uid);
    fChildren = kept;
  }

 private:
  IHierarchy* Query(UID uid) const {
    IDataBase* db = ::GetDataBase(this);
    if (!db || uid == kInvalidUID) return nullptr;
    return static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID));
  }

  // Walks up the parent links; a loop in stored links ends the walk.
  bool IsSelfOrAncestor(UID uid) const {
    std::unordered_set<UID> seen;
    UID at = ::GetUID(this);
    while (at != kInvalidUID && seen.insert(at).second) {
      if (at == uid) return true;
      InterfacePtr<IHierarchy> node(Query(at));
      at = node ? node->GetParentUID() : kInvalidUID;
    }
    return false;
  }

  UID fParent = kInvalidUID;
  PersistUIDList fChildren;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(Hierarchy, kHierarchyImpl);

}  // namespace
