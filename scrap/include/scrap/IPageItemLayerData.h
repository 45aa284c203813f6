// The layers copied page items came from: the items, the layer names, one name index per
// item and a flag the copy and duplicate commands keep.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"

class IRvStream;

constexpr RvIID kPageItemLayerDataIID{0xf05};

class IPageItemLayerData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageItemLayerDataIID;

  virtual void Clear() = 0;
  virtual void SetItemList(const UIDList& items) = 0;
  virtual void SetLayerNames(const Q7Vector<RvString>& names) = 0;
  virtual void SetItemLayerIndices(const Q7Vector<int32>& indices) = 0;
  virtual void SetFlag(bool16 flag) = 0;
  virtual bool16 IsEmpty() const = 0;
  // New copies the caller deletes.
  virtual UIDList* CreateItemListCopy() const = 0;
  virtual Q7Vector<RvString>* CreateLayerNameListCopy() const = 0;
  virtual Q7Vector<int32>* CreateItemLayerIndexListCopy() const = 0;
  // The empty name when the item or its layer is not known.
  virtual void GetLayerNameOfItem(const UID& item, RvString* out) const = 0;
  virtual bool16 GetFlag() const = 0;
  // The empty name outside 0 .. GetLayerNameCount() - 1.
  virtual void GetNthLayerName(int32 n, RvString* out) const = 0;
  // -1 when no name matches.
  virtual int32 IndexOfLayerName(const RvString& name) const = 0;
  virtual int32 GetLayerNameCount() const = 0;
  // -1 outside 0 .. GetItemLayerIndexCount() - 1.
  virtual int32 GetNthItemLayerIndex(int32 n) const = 0;
  virtual int32 GetItemLayerIndexCount() const = 0;
  virtual ~IPageItemLayerData() = default;
  virtual void ReadWrite(IRvStream* stream, ImplementationID implementation) = 0;
};
