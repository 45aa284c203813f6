// The host's base of rendering objects. Its stored part is the swatch name and an Int32
// flag word, the prefix every rendering object's record begins with; a new object is
// unnamed, visible, deletable and editable. The installs a subclass keeps draw nothing,
// its copies make none and its tool tip is its name to display.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IRenderingObject.h"

class VL_API CRenderingObject : public CRvUnknown<IRenderingObject> {
 public:
  // Flag word bits.
  static constexpr int32 kVisibleFlag = 0x2;
  static constexpr int32 kCanDeleteFlag = 0x8;
  static constexpr int32 kCanEditFlag = 0x10;

  explicit CRenderingObject(IRvUnknown* boss) : CRvUnknown(boss) {}

  void Install(IGraphicsPort*, IGraphicAttributeSuite*, InstallAction, const RvRect&) override {}
  void Install(IGraphicsPort*, const AttributeBossList*, const RvRect&, InstallAction) override {}
  void Install(IGraphicsPort*, RenderingObjectInstallData*, const RvRect&, InstallAction) override {}
  const RvString& GetSwatchUIName() override { return fName; }
  RvString GetTipText() override { return GetSwatchUIName(); }
  RvString GetTipText(int32, const Q7Vector<RvReal>&) override { return GetTipText(); }
  const RvString& GetSwatchName() override { return fName; }
  bool16 GetVisibility() const override { return Has(kVisibleFlag); }
  bool16 GetCanDelete() const override { return Has(kCanDeleteFlag); }
  bool16 GetCanEdit() const override { return Has(kCanEditFlag); }
  bool16 IsGlobal() override { return GetSwatchName().IsEmpty() ? kFalse : kTrue; }
  UID GetSwatchAliasUID() const override { return kInvalidUID; }
  void SetSwatchName(const RvString& name) override;
  void SetVisibility(int16 visible) override { SetFlag(kVisibleFlag, visible); }
  void SetCanDelete(int16 canDelete) override { SetFlag(kCanDeleteFlag, canDelete); }
  void SetCanEdit(int16 canEdit) override { SetFlag(kCanEditFlag, canEdit); }
  void SetSwatchAliasUID(const UID&) override {}
  int32 GetCreatorID() const override { return kDefaultSwatchCreatorID; }
  void SetCreatorID(int32) override {}
  int32 GetSpecialEditInfo() const override { return 0; }
  void SetSpecialEditInfo(int32) override {}
  bool16 NeedUpdate(const UID&) override { return kFalse; }
  UID DuplicateAsLocal(const IGraphicStyleDescriptor*, InstallAction) override { return kInvalidUID; }
  UID DuplicateAsLocal(const AttributeBossList*, InstallAction) override { return kInvalidUID; }
  UID DuplicateAsLocal(RvReal) override { return kInvalidUID; }
  // Same name, same flags.
  bool16 IsEqual(const IRenderingObject* other) override;
  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override;

  int32 GetFlagWord() const { return fFlags; }

 protected:
  const RvString& GetStoredName() const { return fName; }

 private:
  bool16 Has(int32 bit) const { return (fFlags & bit) ? kTrue : kFalse; }
  void SetFlag(int32 bit, int16 on);

  RvString fName;
  int32 fFlags = kVisibleFlag | kCanDeleteFlag | kCanEditFlag;
};
