// The layout's structural commands and utilities that the clipboard commands use: making
// containers, readying a frame for content, placing, arranging, transforming and adjusting
// items, the item tests and the stacking-order sort.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

class IHierarchy;

// Makes a container of its data's items (in the first item's place, in their order);
// with no items and ICommandIntData 1, a container not yet placed. Its item list then
// names the container.
constexpr ClassID kMakeContainerCmdBoss{0x405};
// Readies the frames of its item list for new content: records them as content frames.
constexpr ClassID kFrameContentCmdBoss{0x2c1f};
// Records the items of its item list as placed content (ICommandIntData: 1 keeps the
// placement's earlier record, 0 starts it afresh).
constexpr ClassID kPlacedItemCmdBoss{0x2c21};
// Moves the items of its item list in stacking order just in front of the reference
// object of its ICmdUIDData, under that object's parent.
constexpr ClassID kArrangeRelativeCmdBoss{0x2c74};
// Concatenates its data's matrix onto its items' transforms, in pasteboard coordinates.
constexpr ClassID kTransformItemsCmdBoss{0xf8f30};

constexpr RvIID kContainerCmdDataIID{0x401};
constexpr RvIID kTransformCmdDataIID{0xfda30};
constexpr RvIID kPageItemTestUtilsIID{0x2c38};
constexpr RvIID kHierarchyEditUtilsIID{0x2c45};
constexpr RvIID kFrameAdjustUtilsIID{0x2c56};
constexpr RvIID kItemListUtilsIID{0x2c2f};
// Carried by objects whose copies keep their place on the page when their parents move.
constexpr RvIID kCopyWithTransformIID{0x16cb};
// The protocol of layout changes broadcast to a database's observers.
constexpr RvIID kLayoutChangeProtocolIID{0x2c46};

class VL_API IContainerCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContainerCmdDataIID;
  // Takes the list over.
  virtual void SetItemList(UIDList* items) = 0;
  virtual const UIDList* GetItemList() const = 0;
};

class RvMatrix;
class VL_API ITransformCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTransformCmdDataIID;
  virtual void Set(const RvMatrix& matrix, int32 kind, int32 mask) = 0;
  virtual RvMatrix GetMatrix() const = 0;
};

class VL_API IPageItemTestUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageItemTestUtilsIID;
  // A graphic frame (a frame marker on the item).
  virtual bool16 IsContainerFrame(const UIDRef& item) const = 0;
  // A frame of another kind: an item whose content is one container.
  virtual bool16 IsContainerFrameAlt(const UIDRef& item) const = 0;
  // A container page item.
  virtual bool16 IsContainerItem(const IRvUnknown* item) const = 0;
  // Content that carries an item option of its own: a path item with option settings
  // that is no frame and holds no states.
  virtual bool16 IsOptionCarrier(const UIDRef& item) const = 0;
  // Whether inner lies within outer's branch (a child of any state, or further down);
  // an item does not lie within itself.
  virtual bool16 Contains(const IRvUnknown* outer, const IRvUnknown* inner) const = 0;
};

class VL_API IHierarchyEditUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kHierarchyEditUtilsIID;
  // Adds the item under the parent through the hierarchy-add command; 0 or its error.
  virtual ErrorCode AddChild(const UIDRef& item, const UID& parent, int32 position) = 0;
};

class VL_API IFrameAdjustUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFrameAdjustUtilsIID;
  // Fits the frames' content to them as the mode says; the layout model keeps content as
  // placed, so this only records the request.
  virtual void AdjustItems(const UIDList& frames, int32 mode) = 0;
};

class VL_API IItemListUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemListUtilsIID;
  // Broadcasts a change to the observers of the database.
  virtual void NotifyObservers(IDataBase* db, const ClassID& change, const RvIID& protocol, void* sender,
                               void* cookie) = 0;
};

// Sorts a list of page items of one database into stacking order: by the place of each in
// the tree, a parent before its children, back to front among siblings. Items that are no
// part of a tree go last, in their order.
class VL_API Arranger {
 public:
  Arranger(UIDList* items, int16 options);
  void SortItems();

 private:
  UIDList* fItems;
  int16 fOptions;
};
