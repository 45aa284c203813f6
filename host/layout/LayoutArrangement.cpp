// The layout's structural commands and utilities: containers made from items, frames
// readied for content, placed items, items arranged beside a reference, the item tests,
// the hierarchy edits, frame adjustment, change broadcasts and the stacking-order sort.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IFrameContentState.h"
#include "vellora/IHierarchy.h"
#include "vellora/IHierarchyCmdData.h"
#include "vellora/IItemOptions.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ILayoutArrangement.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/LayoutSteps.h"

namespace {

// Changes the nesting and order of page items through commands, answers tests on items, and sorts
// a list into stacking order. Each command takes its target database from its items, does its
// checks and edits in Do, and reports trouble through the global error code, since Do returns
// nothing. A move takes an item out of its old parent before adding it to the new one, because a
// hierarchy node refuses a child that still has a parent. The commands record their step as the
// last act of Do, so one that fails on the way records none.
constexpr ImplementationID kContainerCmdDataImpl{0xf1240};
constexpr ImplementationID kMakeContainerCmdImpl{0xf1241};
constexpr ImplementationID kFrameContentCmdImpl{0xf1242};
constexpr ImplementationID kPlacedItemCmdImpl{0xf1243};
constexpr ImplementationID kArrangeRelativeCmdImpl{0xf1244};
constexpr ImplementationID kPageItemTestUtilsImpl{0xf1245};
constexpr ImplementationID kHierarchyEditUtilsImpl{0xf1246};
constexpr ImplementationID kFrameAdjustUtilsImpl{0xf1247};
constexpr ImplementationID kItemListUtilsImpl{0xf1248};

// Bounds the climb in SortItems, so that a loop in the parent links ends after 4096 steps instead
// of running for ever.
constexpr int32 kMaxDepth = 4096;

// Null for a null database or an unknown UID, which lets the commands and tests below chain
// lookups and check once. The cast is unchecked: iid must name the interface T.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

// The name, then each UID in list order after a space, so the text also shows the order in which
// items were handled.
std::string Step(const char* name, const UIDList& items) {
  std::string step = name;
  for (UID uid : items) step += " " + vlhost::StepUID(uid.Get());
  return step;
}

// Carries the items to put in a container from the caller to MakeContainerCmd.
class ContainerCmdData : public CRvUnknown<IContainerCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Takes ownership: the list must come from new, and the one held before is deleted. A pointer
  // from GetItemList is therefore good only until the next call.
  void SetItemList(UIDList* items) override { fItems.reset(items); }
  const UIDList* GetItemList() const override { return fItems.get(); }

 private:
  std::unique_ptr<UIDList> fItems;
};
VL_HOST_IMPLEMENTATION(ContainerCmdData, kContainerCmdDataImpl);

// Moves the listed items into a new container that takes the first item's place among its
// siblings. With children A B C D and items B C, the result is A, container, D.
class MakeContainerCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Make Container", RvString::kNoTranslate); }
  void SetUpTarget() override {
    InterfacePtr<IContainerCmdData> data(fBoss, kContainerCmdDataIID);
    if (data && data->GetItemList() && data->GetItemList()->GetDataBase()) SetTarget(data->GetItemList()->GetDataBase());
  }
  void Do() override {
    InterfacePtr<IContainerCmdData> data(fBoss, kContainerCmdDataIID);
    InterfacePtr<ICommandIntData> unplaced(fBoss, kCommandIntDataIID);
    const UIDList* items = data ? data->GetItemList() : nullptr;
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    if (!db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // An empty list is refused unless the int data is 1, which asks for an empty container with no
    // parent.
    if (items->IsEmpty() && !(unplaced && unplaced->Get() == 1)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<IHierarchy> first = Open<IHierarchy>(db, items->IsEmpty() ? kInvalidUID : items->First());
    InterfacePtr<IHierarchy> parent(first ? first->QueryParent() : nullptr);
    if (!items->IsEmpty() && !parent) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // Read before the loop below, since afterwards the first item is no longer a child of this
    // parent. The parent is likewise held from here on, as the item's own link will point at the
    // container.
    const int32 at = parent ? parent->GetChildIndex(items->First()) : IHierarchy::kAtEnd;
    const UID container = db->NewUID(kContainerItemBoss);
    InterfacePtr<IHierarchy> into = Open<IHierarchy>(db, container);
    if (!into) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // Items may come from different parents, so each is looked up and taken out of its own. The
    // removal has to come first because AddChild fails for a child whose parent link is still set.
    for (UID uid : *items) {
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
      InterfacePtr<IHierarchy> from(node ? node->QueryParent() : nullptr);
      if (!from || !from->RemoveChild(uid) || !into->AddChild(uid)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
    // Taking items out may leave fewer children than the old index. With children A B C D and
    // items D A, the index is 3 but only B and C remain, so the container goes in at 2. With no
    // parent the container stays unattached.
    if (parent && !parent->AddChild(container, std::min(at, parent->GetChildCount())))
      return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // The command's own item list now names the container, which is how a caller learns its UID.
    // The items moved are in the command data's separate list, so the step below can still name
    // them.
    SetItemList(UIDList(db, container));
    vlhost::RecordLayoutStep(Step("make-container", *items) + " ->" + " " + vlhost::StepUID(container.Get()));
  }
};
VL_HOST_IMPLEMENTATION(MakeContainerCmd, kMakeContainerCmdImpl);

// Frames readied for content and placed items keep no data of their own in the layout
// model: the commands check their items and record the step.
class RecordingItemsCmd : public Command {
 public:
  // Keeps the pointer, not a copy of the text, so name must outlive the command; the subclasses
  // pass string literals.
  RecordingItemsCmd(IRvUnknown* boss, const char* name) : Command(boss), fName(name) {}

 protected:
  RvString* CreateName() override { return new RvString(fName, RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  // The subclass's test for one item. Do calls it only for a UID that is valid in db.
  virtual bool Accepts(IDataBase* db, UID uid) const = 0;
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!db || items.IsEmpty()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // The whole list is checked before the state is set or a step recorded, so one refused item
    // fails the command for all of them.
    for (UID uid : items)
      if (!uid.IsValid() || !db->IsValidUID(uid) || !Accepts(db, uid)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SetCommandState(2);
    vlhost::RecordLayoutStep(Step(fName, items));
  }

 private:
  const char* fName;
};

// Accepts only items that carry the frame marker interface.
class FrameContentCmd : public RecordingItemsCmd {
 public:
  explicit FrameContentCmd(IRvUnknown* boss) : RecordingItemsCmd(boss, "frame-content") {}

 protected:
  bool Accepts(IDataBase* db, UID uid) const override { return static_cast<bool>(Open<IFrameMarker>(db, uid)); }
};
VL_HOST_IMPLEMENTATION(FrameContentCmd, kFrameContentCmdImpl);

// Accepts an item of whatever class, as long as it has a hierarchy interface.
class PlacedItemCmd : public RecordingItemsCmd {
 public:
  explicit PlacedItemCmd(IRvUnknown* boss) : RecordingItemsCmd(boss, "placed-item") {}

 protected:
  bool Accepts(IDataBase* db, UID uid) const override { return static_cast<bool>(Open<IHierarchy>(db, uid)); }
};
VL_HOST_IMPLEMENTATION(PlacedItemCmd, kPlacedItemCmdImpl);

// Moves the items, in list order, to directly after a reference item, under the reference's
// parent. Items may start under other parents.
class ArrangeRelativeCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Arrange", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<ICmdUIDData> ref(fBoss, kCmdUIDDataIID);
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    const UIDRef reference = ref ? ref->GetRef() : UIDRef();
    // A UID has meaning only within its own database, so a reference from another one becomes
    // kInvalidUID here and fails below for want of a parent.
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, reference.GetDataBase() == db ? reference.GetUID() : kInvalidUID);
    InterfacePtr<IHierarchy> parent(node ? node->QueryParent() : nullptr);
    if (!parent || items.IsEmpty()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (UID uid : items) {
      InterfacePtr<IHierarchy> item = Open<IHierarchy>(db, uid);
      InterfacePtr<IHierarchy> from(item ? item->QueryParent() : nullptr);
      // The reference cannot be moved beside itself. An item listed twice fails as well, since its
      // first removal cleared its parent link.
      if (!from || uid == reference.GetUID() || !from->RemoveChild(uid)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
    // The index is read after the removals, which may have shifted the reference. With children A
    // R B C and items C A, R B remain, R is at 0 and the items go in at 1 and 2, giving R C A B.
    // The index from before would have put them after B.
    int32 at = parent->GetChildIndex(reference.GetUID()) + 1;
    // Each item goes in one place further on, which keeps the list order. AddChild refuses an item
    // that is an ancestor of this parent, as that would close a loop.
    for (UID uid : items)
      if (!parent->AddChild(uid, at++)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    vlhost::RecordLayoutStep(Step("arrange", items) + " after " + vlhost::StepUID(reference.GetUID().Get()));
  }
};
VL_HOST_IMPLEMENTATION(ArrangeRelativeCmd, kArrangeRelativeCmdImpl);

class PageItemTestUtils : public CRvUnknown<IPageItemTestUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // A graphic frame whose content is held in a container.
  bool16 IsContainerFrame(const UIDRef& item) const override {
    InterfacePtr<IFrameMarker> marker = Open<IFrameMarker>(item.GetDataBase(), item.GetUID());
    InterfacePtr<IHierarchy> node(marker, kHierarchyIID);
    // Only the first child counts, as that is where a frame's content is. An empty frame, or an
    // item without the marker, answers kFalse.
    InterfacePtr<IHierarchy> first(node && node->GetChildCount() > 0 ? node->QueryChild(0) : nullptr);
    return first && IsContainerItem(first.get()) ? kTrue : kFalse;
  }
  // A group taking pasted items as a frame does: into a container of its children.
  bool16 IsContainerFrameAlt(const UIDRef& item) const override {
    IDataBase* db = item.GetDataBase();
    return db && item.GetUID().IsValid() && db->IsValidUID(item.GetUID()) &&
                   db->GetClass(item.GetUID()) == kGroupItemBoss
               ? kTrue
               : kFalse;
  }
  // Decided by the object's class alone, so an empty container counts too. A null item answers
  // kFalse.
  bool16 IsContainerItem(const IRvUnknown* item) const override {
    IDataBase* db = item ? ::GetDataBase(item) : nullptr;
    return db && db->GetClass(::GetUID(item)) == kContainerItemBoss ? kTrue : kFalse;
  }
  // An item with option settings and a path that is neither a frame nor a multi-state object. All
  // four lookups must agree, and an unknown UID fails the first.
  bool16 IsOptionCarrier(const UIDRef& item) const override {
    IDataBase* db = item.GetDataBase();
    const UID uid = item.GetUID();
    return Open<IItemOptionSettings>(db, uid) && Open<IPathGeometry>(db, uid) && !Open<IFrameMarker>(db, uid) &&
                   !Open<IMultiStateObject>(db, uid)
               ? kTrue
               : kFalse;
  }
  // Up from inner's parent; a loop in damaged links ends the walk.
  bool16 Contains(const IRvUnknown* outer, const IRvUnknown* inner) const override {
    IDataBase* db = outer ? ::GetDataBase(outer) : nullptr;
    // UIDs from different databases can be equal by chance, so objects of two databases are never
    // compared.
    if (!db || !inner || ::GetDataBase(inner) != db) return kFalse;
    const UID top = ::GetUID(outer);
    // Starting with inner already seen means an item does not contain itself, even when its parent
    // links lead back to it.
    std::unordered_set<UID> seen{::GetUID(inner)};
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, ::GetUID(inner));
    for (UID at = node ? node->GetParentUID() : kInvalidUID; at.IsValid() && seen.insert(at).second;) {
      if (at == top) return kTrue;
      node = Open<IHierarchy>(db, at);
      at = node ? node->GetParentUID() : kInvalidUID;
    }
    return kFalse;
  }
};
VL_HOST_IMPLEMENTATION(PageItemTestUtils, kPageItemTestUtilsImpl);

class HierarchyEditUtils : public CRvUnknown<IHierarchyEditUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // Goes through a command, with one parent and one index for the one item. The parent is a bare
  // UID and is taken to be in the item's database. The result is that of processing the command.
  ErrorCode AddChild(const UIDRef& item, const UID& parent, int32 position) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
    InterfacePtr<IHierarchyCmdData> data(cmd, kHierarchyCmdDataIID);
    if (!data || !item.GetDataBase()) return kFailure;
    data->SetParents(UIDList(item.GetDataBase(), parent));
    data->SetIndices(Q7Vector<int32>{position});
    cmd->SetItemList(UIDList(item.GetDataBase(), item.GetUID()));
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
VL_HOST_IMPLEMENTATION(HierarchyEditUtils, kHierarchyEditUtilsImpl);

class FrameAdjustUtils : public CRvUnknown<IFrameAdjustUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // Only records the step with the frames' UIDs; no geometry is changed here.
  void AdjustItems(const UIDList& frames, int32) override { vlhost::RecordLayoutStep(Step("adjust", frames)); }
};
VL_HOST_IMPLEMENTATION(FrameAdjustUtils, kFrameAdjustUtilsImpl);

class ItemListUtils : public CRvUnknown<IItemListUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // Announces the change on the subject of the database's root object.
  void NotifyObservers(IDataBase* db, const ClassID& change, const RvIID& protocol, void* sender, void*) override {
    if (!db) return;
    // Recorded before the observers run, so steps they record come after this one. It is recorded
    // even if the root has no subject.
    vlhost::RecordLayoutStep("notify " + vlhost::StepUID(change.Get()));
    InterfacePtr<ISubject> subject = Open<ISubject>(db, db->GetRootUID(), kSubjectIID);
    if (subject) subject->Change(change, protocol, sender);
  }
};
VL_HOST_IMPLEMENTATION(ItemListUtils, kItemListUtilsImpl);

}  // namespace

Arranger::Arranger(UIDList* items, int16 options) : fItems(items), fOptions(options) {}

// Each item's key is its tree's top and its path of child positions from there.
void Arranger::SortItems() {
  // Nothing to order with fewer than two items, and the list is left untouched.
  if (!fItems || fItems->Length() < 2) return;
  IDataBase* db = fItems->GetDataBase();
  // What one item is sorted by. The path runs from the tree's top down to the item, so {0, 2} is
  // the third child of the top's first child.
  struct Keyed {
    bool placed;
    UID top;
    std::vector<int32> path;
    int32 order;
    UID uid;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(fItems->Length()));
  for (int32 n = 0; n < fItems->Length(); ++n) {
    const UID uid = fItems->At(n);
    Keyed key{false, kInvalidUID, {}, n, uid};
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
    for (int32 depth = 0; node && depth < kMaxDepth; ++depth) {
      InterfacePtr<IHierarchy> up(node->QueryParent());
      if (!up) {
        // Set only when the climb reaches a node with no parent; a climb cut off by kMaxDepth
        // leaves top as kInvalidUID.
        key.top = ::GetUID(node.get());
        break;
      }
      key.path.push_back(up->GetChildIndex(::GetUID(node.get())));
      node = std::move(up);
    }
    // The climb gathers positions from the item upwards, but comparison has to begin at the top,
    // where the branches part.
    std::reverse(key.path.begin(), key.path.end());
    // An item with no parent or no hierarchy has an empty path and counts as unplaced.
    key.placed = !key.path.empty();
    keyed.push_back(std::move(key));
  }
  // Placed items come first, grouped by the UID of their top, then compared position by position:
  // {0, 2}, {0, 2, 1}, {0, 10}, so a parent precedes its descendants. Unplaced items compare as
  // equal, and the stable sort keeps those, and repeated items, in the order given.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.placed != b.placed) return a.placed;
    if (!a.placed) return false;
    if (a.top != b.top) return a.top.Get() < b.top.Get();
    return a.path < b.path;
  });
  UIDList sorted(db);
  for (const Keyed& key : keyed) sorted.Append(key.uid);
  *fItems = sorted;
  (void)fOptions;
}
