// The rendering object of a swatch: its names, flags, alias, creator and edit
// information, its kind and its equality. Drawing with a swatch is not here yet.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

class IRvStream;

constexpr RvIID kRenderingObjectIID{0x14c};
// The creator of swatches the plug-in makes.
constexpr int32 kDefaultSwatchCreatorID = 0x1f01;

class IRenderingObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRenderingObjectIID;

  virtual const RvString& GetSwatchUIName() = 0;
  virtual const RvString& GetSwatchName() = 0;
  virtual bool16 GetVisibility() const = 0;
  virtual bool16 GetCanDelete() const = 0;
  virtual bool16 GetCanEdit() const = 0;
  // A named swatch is global; an unnamed one is a local color.
  virtual bool16 IsGlobal() = 0;
  virtual UID GetSwatchAliasUID() const = 0;
  virtual void SetSwatchName(const RvString& name) = 0;
  virtual void SetVisibility(int16 visible) = 0;
  virtual void SetCanDelete(int16 canDelete) = 0;
  virtual void SetCanEdit(int16 canEdit) = 0;
  virtual void SetSwatchAliasUID(const UID& alias) = 0;
  virtual int32 GetCreatorID() const = 0;
  virtual void SetCreatorID(int32 creator) = 0;
  virtual int32 GetSpecialEditInfo() const = 0;
  virtual void SetSpecialEditInfo(int32 info) = 0;
  virtual bool16 NeedUpdate(const UID& changed) = 0;
  virtual ClassID GetRenderingClass() const = 0;
  virtual bool16 IsEqual(const IRenderingObject* other) = 0;
  virtual ~IRenderingObject() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
