// The rendering object of a swatch: it installs the swatch's paint into a port, names
// the swatch and its tool tip, keeps its flags, alias, creator and edit information, and
// answers its kind, its equality and whether a change concerns it. The operations stand
// in the order the host calls them by.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"

class IRvStream;
class IGraphicsPort;
class IGraphicStyleDescriptor;
class IGraphicAttributeSuite;
class AttributeBossList;
class RenderingObjectInstallData;
class ITintSource;

constexpr RvIID kRenderingObjectIID{0x14c};
// The creator of swatches the plug-in makes.
constexpr int32 kDefaultSwatchCreatorID = 0x1f01;

class IRenderingObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRenderingObjectIID;

  // The paint target an install or duplicate works on: 0, 1 or 2.
  enum InstallAction : int32 { kInstallTarget0 = 0, kInstallTarget1 = 1, kInstallTarget2 = 2 };

  virtual void InstallFromStyleDescriptor(IGraphicsPort* port, const IGraphicStyleDescriptor* descriptor,
                                          InstallAction action) = 0;
  virtual void InstallFromTintSource(IGraphicsPort* port, ITintSource* source, InstallAction action) = 0;
  virtual void Install(IGraphicsPort* port, IGraphicAttributeSuite* suite, InstallAction action,
                       const RvRect& bounds) = 0;
  virtual void Install(IGraphicsPort* port, const AttributeBossList* attributes, const RvRect& bounds,
                       InstallAction action) = 0;
  // The swatch's sample in a rectangle of the port.
  virtual void InstallPreview(IGraphicsPort* port, const RvRect& bounds) = 0;
  virtual void Install(IGraphicsPort* port, RenderingObjectInstallData* data, const RvRect& bounds,
                       InstallAction action) = 0;
  virtual const RvString& GetSwatchUIName() = 0;
  virtual RvString GetTipText() = 0;
  virtual RvString GetTipText(int32 colorSpace, const Q7Vector<RvReal>& values) = 0;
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
  // Unnamed local copies of the swatch; kInvalidUID when none was made.
  virtual UID DuplicateAsLocal(const IGraphicStyleDescriptor* descriptor, InstallAction action) = 0;
  virtual UID DuplicateAsLocal(const AttributeBossList* attributes, InstallAction action) = 0;
  virtual UID DuplicateAsLocal(RvReal tint) = 0;
  virtual ClassID GetRenderingClass() const = 0;
  virtual bool16 IsEqual(const IRenderingObject* other) = 0;
  virtual ~IRenderingObject() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
