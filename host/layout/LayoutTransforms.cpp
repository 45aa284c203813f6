// Item transforms and geometry: every page item's matrix to its parent, the box of its
// branch through the matrices, the matrices between an item and its ancestors, and the
// transform command that changes items' matrices in one undo step.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemTransform.h"
#include "vellora/ILayoutArrangement.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ITransformUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/LayoutSteps.h"

namespace vlhost {
namespace {
// Keeps page items' matrices to their parents and chains them through the hierarchy to tell where
// an item lies on the pasteboard. BranchBounds carries the chained matrix down a branch, while
// InnerToArbitraryParentMatrix builds it on the way up; in both the inner matrix comes first and
// the outer one is concatenated after it. ApplyTransform fills the command's data and item list
// and processes it, and the command writes the results through SetInnerToParentMatrix. The step
// log is shared state apart from this, guarded by one mutex and filled between start and stop.
std::mutex gStepsLock;
bool gStepsOn = false;
std::vector<std::string> gSteps;
}  // namespace

// A second start without a stop empties the log too, so it holds the steps since the latest start.
void StartLayoutStepLog() {
  std::lock_guard<std::mutex> hold(gStepsLock);
  gStepsOn = true;
  gSteps.clear();
}
void StopLayoutStepLog() {
  std::lock_guard<std::mutex> hold(gStepsLock);
  gStepsOn = false;
  gSteps.clear();
}
// The copy is made under the lock, so the caller can read it while other threads go on recording.
std::vector<std::string> LayoutSteps() {
  std::lock_guard<std::mutex> hold(gStepsLock);
  return gSteps;
}
void RecordLayoutStep(const std::string& step) {
  std::lock_guard<std::mutex> hold(gStepsLock);
  if (gStepsOn) gSteps.push_back(step);
}
}  // namespace vlhost

namespace {

constexpr ImplementationID kPageItemTransformImpl{0xf1230};
constexpr ImplementationID kPageItemGeometryImpl{0xf1231};
constexpr ImplementationID kTransformUtilsImpl{0xf1232};
constexpr ImplementationID kTransformItemsCmdImpl{0xf1233};
constexpr ImplementationID kTransformCmdDataImpl{0xf1234};

// A tree deeper than this is damaged; its lower part counts for nothing.
constexpr int32 kMaxDepth = 4096;

bool Finite(const RvMatrix& m) {
  return std::isfinite(m.A()) && std::isfinite(m.B()) && std::isfinite(m.C()) && std::isfinite(m.D()) &&
         std::isfinite(m.Tx()) && std::isfinite(m.Ty());
}

class PageItemTransform : public CRvUnknown<IItemTransform> {
 public:
  using CRvUnknown::CRvUnknown;
  // The length of the image of the unit x vector, so turning the item does not change it: A = 0, B
  // = 2 gives 2. Being a length it has no sign, and a mirrored item reads as positive.
  RvReal GetHorizontalScale() const override { return std::hypot(fMatrix.A(), fMatrix.B()); }
  RvReal GetVerticalScale() const override { return std::hypot(fMatrix.C(), fMatrix.D()); }
  void SetScale(RvReal horizontal, RvReal vertical) override {
    const RvReal h = GetHorizontalScale(), v = GetVerticalScale();
    // Written as a negation so that NaN is turned away as well; a zero length would divide by zero
    // below and has no direction to keep.
    if (!(h > 0) || !(v > 0)) return;
    // Each axis is multiplied by new over old length, which keeps its direction and the
    // translation. With A = 0, B = 2 and a horizontal scale of 3, B becomes 2 · 3 / 2 = 3.
    SetInnerToParentMatrix(RvMatrix(fMatrix.A() * horizontal / h, fMatrix.B() * horizontal / h,
                                    fMatrix.C() * vertical / v, fMatrix.D() * vertical / v, fMatrix.Tx(),
                                    fMatrix.Ty()));
  }
  RvMatrix GetInnerToParentMatrix() const override { return fMatrix; }
  void SetInnerToParentMatrix(const RvMatrix& matrix) override {
    // An equal matrix leaves before PreDirty, so setting the same value twice marks nothing. NaN
    // and infinity are kept out here because they would spread to the pasteboard matrix of each
    // item below this one.
    if (matrix == fMatrix || !Finite(matrix)) return;
    PreDirty(kPageItemTransformImpl);
    fMatrix = matrix;
  }
  // Goes through the setter, so a shift that changes nothing or gives a number that is not finite
  // leaves the item as it was.
  void MoveBy(const RvPoint& by) override {
    RvMatrix moved = fMatrix;
    SetInnerToParentMatrix(moved.Translate(by.X(), by.Y()));
  }

  // Stored: the six reals a, b, c, d, tx, ty. A matrix that does not read whole, or reads
  // as no number, is the identity.
  void ReadWrite(IRvStream* stream, ImplementationID) {
    // Filled from the field first, so that the one transfer call serves both writing and reading.
    double values[6] = {fMatrix.A(), fMatrix.B(), fMatrix.C(), fMatrix.D(), fMatrix.Tx(), fMatrix.Ty()};
    stream->XferReals(values, 6);
    if (!stream->IsReading()) return;
    const RvMatrix read(values[0], values[1], values[2], values[3], values[4], values[5]);
    fMatrix = stream->GetError() == kStreamOK && Finite(read) ? read : RvMatrix();
  }

 private:
  RvMatrix fMatrix;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(PageItemTransform, kPageItemTransformImpl);

// The first point replaces the box instead of widening it; otherwise the default box would pull in
// a corner that is no point of the branch. Points (5, 5) and (7, 3) give left 5, top 3, right 7,
// bottom 5.
void Grow(RvRect& box, bool& any, const RvPoint& p) {
  box = any ? RvRect(std::min(box.Left(), p.X()), std::min(box.Top(), p.Y()), std::max(box.Right(), p.X()),
                     std::max(box.Bottom(), p.Y()))
            : RvRect(p.X(), p.Y(), p.X(), p.Y());
  any = true;
}

// Without recursion, so that a deep tree costs no stack; each node once.
RvRect BranchBounds(IHierarchy* top, const RvMatrix& innerTo) {
  // A node still to be visited, with its finished matrix to the target space and its distance from
  // the top of the branch.
  struct Pending {
    InterfacePtr<IHierarchy> node;
    RvMatrix toOut;
    int32 depth;
  };
  bool any = false;
  RvRect box;
  std::vector<Pending> pending;
  if (!top) return kEmptyRect;
  // InterfacePtr takes over the reference it is built from, as with QueryChild below. The caller
  // keeps its own reference to top, so one is added for the pointer to release.
  top->AddRef();
  pending.push_back({InterfacePtr<IHierarchy>(top), innerTo, 0});
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    Pending at = std::move(pending.back());
    pending.pop_back();
    // A node reached a second time is skipped, which also ends the walk when child links form a
    // loop.
    if (!seen.insert(::GetUID(at.node.get())).second) continue;
    // Anchors are taken through the node's whole matrix one by one. Transforming a finished box
    // instead would give too large a result for a turned item.
    if (InterfacePtr<IPathGeometry> path(at.node, kPathGeometryIID); path)
      for (int32 p = 0; p < path->GetNumPaths(); ++p)
        for (int32 n = 0; n < path->GetNumPoints(p); ++n)
          Grow(box, any, at.toOut.Transform(path->GetNthPoint(p, n).GetAnchor()));
    if (at.depth >= kMaxDepth) continue;
    for (int32 i = 0; i < at.node->GetChildCount(); ++i) {
      InterfacePtr<IHierarchy> child(at.node->QueryChild(i));
      if (!child) continue;
      RvMatrix toOut = InnerToParentMatrix(child.get());
      // Child to parent first, then parent to target: the order matters, since a shift followed by
      // a scale is not the same as a scale followed by a shift.
      toOut.Concat(at.toOut);
      // The child is moved into the entry, so its matrix has to be read before this line.
      pending.push_back({std::move(child), toOut, at.depth + 1});
    }
  }
  // A branch without a single path point has no box of its own and gives kEmptyRect.
  return any ? box : kEmptyRect;
}

class PageItemGeometry : public CRvUnknown<IPageItemGeometry> {
 public:
  using CRvUnknown::CRvUnknown;
  RvRect GetBounds(const RvMatrix& innerTo) const override {
    InterfacePtr<IHierarchy> node(fBoss, kHierarchyIID);
    return BranchBounds(node.get(), innerTo);
  }
};
VL_HOST_IMPLEMENTATION(PageItemGeometry, kPageItemGeometryImpl);

class TransformCmdData : public CRvUnknown<ITransformCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // The two integers are not kept; the command works from the matrix alone.
  void Set(const RvMatrix& matrix, int32, int32) override { fMatrix = matrix; }
  RvMatrix GetMatrix() const override { return fMatrix; }

 private:
  RvMatrix fMatrix;
};
VL_HOST_IMPLEMENTATION(TransformCmdData, kTransformCmdDataImpl);

// Each item's matrix to the pasteboard, W, becomes W · M: inner to parent T becomes
// W · M · P⁻¹ with P the parent's matrix to the pasteboard. A matrix that flattens the
// plane fails the command (an item without area cannot be turned back).
class TransformItemsCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Transform", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<ITransformCmdData> data(fBoss, kTransformCmdDataIID);
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    RvMatrix unused;
    // The inverse itself is not needed here: the call tests that the matrix can be undone before
    // the first item is touched.
    if (!data || !db || !InvertMatrix(data->GetMatrix(), &unused)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const RvMatrix by = data->GetMatrix();
    std::string step = "transform";
    for (UID uid : items) {
      InterfacePtr<IItemTransform> transform(
          uid.IsValid() && db->IsValidUID(uid) ? static_cast<IItemTransform*>(db->Instantiate(uid, kItemTransformIID))
                                               : nullptr);
      if (!transform) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      InterfacePtr<IHierarchy> node(transform, kHierarchyIID);
      InterfacePtr<IHierarchy> parent(node ? node->QueryParent() : nullptr);
      // An item without a parent gets the identity here, so its new matrix is simply W · M.
      RvMatrix parentOut = parent ? InnerToPasteboardMatrix(parent.get()) : RvMatrix();
      RvMatrix back;
      if (!InvertMatrix(parentOut, &back)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      // With plain shifts in x: an item at 5 in a parent at 10 has W = 15; moving by 3 gives 18,
      // and taking the parent's 10 back off leaves 8 as the new matrix to the parent.
      RvMatrix next = InnerToPasteboardMatrix(transform.get());
      next.Concat(by).Concat(back);
      transform->SetInnerToParentMatrix(next);
      step += " " + vlhost::StepUID(uid.Get());
    }
    // Recorded after the loop, so a command that failed on one of its items leaves no step in the
    // log.
    vlhost::RecordLayoutStep(step);
  }
};
VL_HOST_IMPLEMENTATION(TransformItemsCmd, kTransformItemsCmdImpl);

class TransformUtils : public CRvUnknown<ITransformUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // The coordinate space and the origin are not consulted, so value.matrix has to be a pasteboard
  // matrix with the origin already worked into it.
  ErrorCode ApplyTransform(const UIDList& items, const Transform::CoordinateSpace&, const Transform::TransformOrigin&,
                           const Transform::TransformValue& value, int32) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTransformItemsCmdBoss));
    InterfacePtr<ITransformCmdData> data(cmd, kTransformCmdDataIID);
    if (!data) return kFailure;
    // The data and the item list must both be in place before ProcessCommand, because Do reads the
    // two of them.
    data->Set(value.matrix, value.kind, value.mask);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
VL_HOST_IMPLEMENTATION(TransformUtils, kTransformUtilsImpl);

}  // namespace

// Divides the adjugate by the determinant and then sends the translation back through the result.
// Scale 2 with Tx 10 has determinant 4, which gives scale 0.5 and Tx -(10 · 0.5) = -5: the point 3
// goes to 16 and returns as 8 - 5 = 3. When it returns false, out is untouched.
bool InvertMatrix(const RvMatrix& m, RvMatrix* out) {
  const RvReal det = m.A() * m.D() - m.B() * m.C();
  // The determinant scales with area, so a uniform scale of 1e-7 gives 1e-14 and counts as flat.
  // NaN and infinity fail the first test.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const RvReal a = m.D() / det, b = -m.B() / det, c = -m.C() / det, d = m.A() / det;
  *out = RvMatrix(a, b, c, d, -(m.Tx() * a + m.Ty() * c), -(m.Tx() * b + m.Ty() * d));
  return true;
}

// An object without a transform interface counts as the identity, so it can stand in a chain of
// parents without moving what lies below it.
RvMatrix InnerToParentMatrix(const IRvUnknown* item) {
  InterfacePtr<IItemTransform> transform(const_cast<IRvUnknown*>(item), kItemTransformIID);
  return transform ? transform->GetInnerToParentMatrix() : RvMatrix();
}

// The ancestor's own matrix is left out: the result leads into the ancestor's inner space. With a
// null ancestor, or one that is not above the item, the walk goes on to the root.
void InnerToArbitraryParentMatrix(RvMatrix* out, const IRvUnknown* item, const IHierarchy* ancestor) {
  RvMatrix m;
  InterfacePtr<IHierarchy> node(const_cast<IRvUnknown*>(item), kHierarchyIID);
  const UID stop = ancestor ? ::GetUID(ancestor) : kInvalidUID;
  // The depth limit also ends the walk when stored parent links form a loop.
  for (int32 depth = 0; node && depth <= kMaxDepth && ::GetUID(node.get()) != stop; ++depth) {
    m.Concat(InnerToParentMatrix(node.get()));
    node = InterfacePtr<IHierarchy>(node->QueryParent());
  }
  if (out) *out = m;
}

RvMatrix InnerToPasteboardMatrix(const IRvUnknown* item) {
  RvMatrix m;
  InnerToArbitraryParentMatrix(&m, item, nullptr);
  return m;
}

// Appends one entry for each listed item to whichever outputs are given, a missing item included,
// so that positions in the outputs match positions in the list. A missing item gives the identity
// and a point taken from kEmptyRect.
void ComputeInnerDeltas(const UIDList& items, const Transform::CoordinateSpace&,
                        const Transform::TransformOrigin& origin, const Transform::TransformValue& value,
                        Q7Vector<RvMatrix>* matrices, Q7Vector<RvPoint>* points) {
  IDataBase* db = items.GetDataBase();
  for (UID uid : items) {
    InterfacePtr<IPageItemGeometry> geometry(
        db && uid.IsValid() && db->IsValidUID(uid)
            ? static_cast<IPageItemGeometry*>(db->Instantiate(uid, kPageItemGeometryIID))
            : nullptr);
    const RvMatrix out = geometry ? InnerToPasteboardMatrix(geometry.get()) : RvMatrix();
    const RvRect box = geometry ? geometry->GetBounds(out) : kEmptyRect;
    // The origin is a fraction of the pasteboard box: with left 10, right 30 and relativeX 0.5 the
    // point lies at 10 + 20 · 0.5 = 20.
    const RvPoint at(box.Left() + (box.Right() - box.Left()) * origin.relativeX,
                     box.Top() + (box.Bottom() - box.Top()) * origin.relativeY);
    if (matrices) matrices->push_back(out);
    if (points) points->push_back(value.matrix.Transform(at));
  }
}

// Edges that just touch count as meeting: a right edge at 10 and a left edge at 10 give kTrue if
// the boxes also meet vertically.
bool16 Intersect(const RvRect& a, const RvRect& b) {
  return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom() ? kTrue
                                                                                                          : kFalse;
}
