// A collector of the inks a set of objects uses, mapped onto one target ink list: the
// distinct inks, and whether each of the four process inks is used.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class IInkList;
class ISwatchList;

constexpr RvIID kInkResourceDataIID{0xfdb11};
// A collector made by its caller (CreateObject) and filled one color at a time.
constexpr ClassID kInkResourceDataBoss{0xf9d03};

class IInkResourceData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkResourceDataIID;

  virtual void SetLists(IInkList* inkList, ISwatchList* swatchList) = 0;
  virtual void MergeFrom(const IInkResourceData* other) = 0;
  // An ink of any database, mapped onto the target ink list.
  virtual void CollectInk(const UIDRef& ink) = 0;
  virtual void MarkProcessCyanUsed() = 0;
  virtual void MarkProcessMagentaUsed() = 0;
  virtual void MarkProcessYellowUsed() = 0;
  virtual void MarkProcessBlackUsed() = 0;
  virtual bool16 AllProcessInksUsed() = 0;
  virtual IInkList* GetInkList() = 0;
  virtual ISwatchList* GetSwatchList() = 0;
  virtual int32 CountInks() = 0;
  virtual UID GetNthInk(int32 i) = 0;
  virtual void Clear() = 0;
  virtual bool16 GetFlagE() = 0;
  virtual void SetFlagE(bool16 flag) = 0;
  virtual bool16 GetFlagF() = 0;
  virtual void SetFlagF(bool16 flag) = 0;
  virtual void AddInk(const UID& ink) = 0;

  // The name the ink resources of a color call it by.
  void CollectInks(const UIDRef& ink) { CollectInk(ink); }
};
