// The hierarchy of spreads and page items: children owned in order, a link to the parent.
#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/ChangeRecords.h"
#include "vellora/DBUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/PersistUIDList.h"
#include "vellora/RankedSequence.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/MultiState.h"

namespace {

constexpr ImplementationID kHierarchyImpl{0xf1203};

class Hierarchy : public CRvUnknown<IHierarchy> {
 public:
  using CRvUnknown::CRvUnknown;

  UID GetParentUID() const override { return fParent; }
  IHierarchy* QueryParent() const override { return Query(fParent); }

  int32 GetChildCount() const override { return static_cast<int32>(fChildren.size()); }
  UID GetChildUID(int32 n) const override {
    return n >= 0 && n < GetChildCount() ? fChildren.at(static_cast<std::size_t>(n)) : kInvalidUID;
  }
  IHierarchy* QueryChild(int32 n) const override { return Query(GetChildUID(n)); }
  int32 GetChildIndex(UID child) const override { return static_cast<int32>(fChildren.position(child)); }

  bool16 AddChild(UID child, int32 position) override {
    InterfacePtr<IHierarchy> node(Query(child));
    if (!node || node->GetParentUID() != kInvalidUID || fChildren.contains(child) || IsSelfOrAncestor(child))
      return kFalse;
    const int32 count = GetChildCount();
    const auto at = static_cast<std::size_t>(position < 0 || position > count ? count : position);
    Journal([child](Hierarchy& h) { h.fChildren.erase(child); },
            [child, at](Hierarchy& h) { h.fChildren.insert(std::min(at, h.fChildren.size()), child); });
    fChildren.insert(at, child);
    node->SetParentUID(::GetUID(this));
    return kTrue;
  }

  bool16 RemoveChild(UID child) override {
    const std::ptrdiff_t found = fChildren.position(child);
    if (found < 0) return kFalse;
    const auto at = static_cast<std::size_t>(found);
    Journal([child, at](Hierarchy& h) { h.fChildren.insert(std::min(at, h.fChildren.size()), child); },
            [child](Hierarchy& h) { h.fChildren.erase(child); });
    fChildren.erase_at(at);
    InterfacePtr<IHierarchy> node(Query(child));
    if (node && node->GetParentUID() == ::GetUID(this)) node->SetParentUID(kInvalidUID);
    return kTrue;
  }

  void SetParentUID(UID parent) override {
    if (parent == fParent) return;
    const UID was = fParent;
    Journal([was](Hierarchy& h) { h.fParent = was; }, [parent](Hierarchy& h) { h.fParent = parent; });
    fParent = parent;
  }

  IHierarchy* QueryRoot() const override { return vlhost::QueryTreeRoot(this); }
  UID GetRootUID() const override {
    InterfacePtr<IHierarchy> root(QueryRoot());
    return root ? ::GetUID(root.get()) : kInvalidUID;
  }
  void CollectObjectsWith(UIDList* out, const RvIID& iid) const override {
    vlhost::CollectBranchObjects(this, out, iid);
  }

  // Stored: the parent as a reference, then the children as owned objects. Reading drops
  // kInvalidUID and repeated children; a damaged stream keeps what came before the damage.
  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    stream->XferReference(fParent);
    if (!stream->IsReading()) {
      // As a list of owned UIDs stores them, in one transfer; a page item has few children.
      int32 count = static_cast<int32>(fChildren.size());
      stream->XferCount(count, 4);
      if (count == 0) return;
      std::array<UID, 64> few;
      std::vector<UID> many(fChildren.size() > few.size() ? fChildren.size() : 0);
      UID* uids = many.empty() ? few.data() : many.data();
      std::copy(fChildren.begin(), fChildren.end(), uids);
      stream->XferObjects(uids, count);
      return;
    }
    PersistUIDList children;
    children.ReadWrite(stream, impl);
    if (stream->GetError() != kStreamOK) fParent = kInvalidUID;
    std::vector<UID> kept;
    kept.reserve(static_cast<std::size_t>(children.Length()));
    for (UID uid : children)
      if (uid != kInvalidUID) kept.push_back(uid);
    // Keeps a repeated child once, at its first place.
    fChildren.assign(kept);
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

  // A change of the children or the parent link, journalled as itself: a layer may hold a
  // great many items, and its step then costs the one entry.
  template <class UndoFn, class RedoFn>
  void Journal(UndoFn undo, RedoFn redo) {
    RecordChange(fBoss, this, kInvalidImpl, changerecords::Make<Hierarchy>(std::move(undo), std::move(redo)));
  }

  UID fParent = kInvalidUID;
  RankedSequence<UID> fChildren;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(Hierarchy, kHierarchyImpl);

}  // namespace
