// What the page-item scrap holds: its top-level items, its root node, two flags, a paste
// offset and a transform.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvMatrix.h"
#include "vellora/UIDList.h"

class IRvStream;

constexpr RvIID kPageItemScrapDataIID{0xf03};

class IPageItemScrapData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageItemScrapDataIID;

  // Replaces the item list; the list then accepts appended items.
  virtual void SetItemList(const UIDList& items) = 0;
  // Append only while the list accepts them (a list of the same database for AppendItems).
  virtual void AppendItem(const UID& item) = 0;
  virtual void AppendItems(const UIDList& items) = 0;
  // Empties the item list and resets the list and scrap flags; the root stays.
  virtual void Clear() = 0;
  // True without items (the root node does not count).
  virtual bool16 IsEmpty() = 0;
  // A new list the caller deletes.
  virtual UIDList* CreateItemListCopy() = 0;
  virtual UIDRef GetRootNode() = 0;
  virtual void SetRootNode(const UIDRef& root) = 0;
  virtual bool16 GetScrapFlag() = 0;
  virtual void SetScrapFlag(bool16 flag) = 0;
  virtual bool16 GetRepositionOnPaste() = 0;
  virtual void SetRepositionOnPaste(bool16 reposition) = 0;
  virtual RvPoint GetOffset() = 0;
  virtual void SetOffset(const RvPoint& offset) = 0;
  virtual RvMatrix GetTransform() = 0;
  virtual void SetTransform(const RvMatrix& transform) = 0;
  virtual ~IPageItemScrapData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
