// The parameter record of the page-item clipboard commands (copy, paste, paste into,
// duplicate) and the copy command's own two options.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvMatrix.h"
#include "vellora/UIDList.h"

constexpr RvIID kCopyCmdDataIID{0xf01};
constexpr RvIID kPrivateCopyCmdDataIID{0xf08};

class ICopyCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kCopyCmdDataIID;
  // Takes over items; keeps a reference to extra (nil allowed), not to parentCmd.
  virtual void Set(IRvUnknown* parentCmd, UIDList* items, const UIDRef& target, IRvUnknown* extra) = 0;
  virtual void SetTransform(const RvMatrix& transform) = 0;
  virtual void SetOffset(const RvPoint& offset) = 0;
  virtual void SetTarget(const UIDRef& target) = 0;
  virtual const UIDRef& GetTarget() const = 0;
  // The record's own list; nil before Set.
  virtual UIDList* GetItemList() const = 0;
  virtual const RvMatrix& GetTransform() const = 0;
  virtual bool16 HasTransform() const = 0;
  virtual const RvPoint& GetOffset() const = 0;
  // The items of every sub-command below the record's command, built once.
  virtual UIDList* GetSubCommandItemList() = 0;
  // Without a reference.
  virtual IRvUnknown* FindSubCommandForItem(const UID& item) = 0;
  virtual IRvUnknown* GetParentCommand() const = 0;
  virtual IRvUnknown* FindNthSubCommandOfClass(const ClassID& cls, int32 n, int32* counter) = 0;
  virtual void ReleaseExtra() = 0;
  // Without a reference.
  virtual IRvUnknown* GetExtra() const = 0;
  virtual void SetCopyFlag(bool16 flag) = 0;
  virtual bool16 GetCopyFlag() const = 0;
  virtual ~ICopyCmdData() = default;
};

class IPrivateCopyCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateCopyCmdDataIID;
  virtual void SetAppendToScrap(bool16 append) = 0;
  virtual bool16 GetAppendToScrap() const = 0;
  virtual void SetFlag2(bool16 flag) = 0;
  virtual bool16 GetFlag2() const = 0;
};
