// The tree of a layout: every spread and page item knows its parent and its children,
// which it owns (children are stored as owned objects, the parent as a reference).
#pragma once
#include "vellora/InterfacePtr.h"

class UIDList;

constexpr RvIID kHierarchyIID{0x2c04};

class VL_API IHierarchy : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kHierarchyIID;
  static constexpr int32 kAtEnd = -1;

  // kInvalidUID for a root (a spread, or an item not placed yet).
  virtual UID GetParentUID() const = 0;
  // The parent's hierarchy with a reference added; nil for a root.
  virtual IHierarchy* QueryParent() const = 0;

  virtual int32 GetChildCount() const = 0;
  // kInvalidUID for an index outside the children.
  virtual UID GetChildUID(int32 n) const = 0;
  // The n-th child's hierarchy with a reference added; nil outside the children.
  virtual IHierarchy* QueryChild(int32 n) const = 0;
  // Index of a child, -1 when it is not one.
  virtual int32 GetChildIndex(UID child) const = 0;

  // Places an item of the same database at position (kAtEnd appends) and makes this its
  // parent. Refused (false, nothing changes) for an item that has a parent already, that
  // has no hierarchy, or that is this node or one of its ancestors.
  virtual bool16 AddChild(UID child, int32 position = kAtEnd) = 0;
  // Takes a child out; it becomes a root. False when it is not a child.
  virtual bool16 RemoveChild(UID child) = 0;

  // The parent link alone, kept by the parent's AddChild and RemoveChild.
  virtual void SetParentUID(UID parent) = 0;

  // The top of the node's tree (the node itself for a root), with a reference added.
  virtual IHierarchy* QueryRoot() const = 0;
  virtual UID GetRootUID() const = 0;
  // Adds to out the objects of the node's branch carrying the interface: the node, its
  // children and theirs, a multi-state object's items of every state.
  virtual void CollectObjectsWith(UIDList* out, const RvIID& iid) const = 0;
};
