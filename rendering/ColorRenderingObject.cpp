// The rendering objects of color swatches, of color commands' data and of the None
// swatch: names (a tint borrows its base's), flags, alias, creator and edit info.
#include <string>
#include <unordered_set>

#include "color/IColorCmdDataFlags.h"
#include "color/IColorOverrides.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CRenderingObject.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"

namespace {

constexpr ImplementationID kColorRenderingObjectImpl{0x1f10};
constexpr ImplementationID kNoneRenderingObjectImpl{0x1f30};
constexpr ImplementationID kColorCmdRenderDataImpl{0x1f5c};

// More bases than this in a chain is a loop.
constexpr int32 kMaxBaseDepth = 64;

class ColorRenderingObject : public CRenderingObject {
 public:
  explicit ColorRenderingObject(IRvUnknown* boss) : CRenderingObject(boss), fSelf(::GetUIDRef(boss)) {}

  const RvString& GetSwatchName() override {
    fName = NameAt(0);
    return fName;
  }

  const RvString& GetSwatchUIName() override {
    IDataBase* db = fSelf.GetDataBase();
    const UID base = BaseUID();
    if (base != kInvalidUID) {
      if (!db) return fUIName;
      InterfacePtr<IColorOverrides> baseOverrides(static_cast<IColorOverrides*>(db->Instantiate(base, kColorOverridesIID)));
      if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) {
        fUIName = GetSwatchName();
        return fUIName;
      }
      InterfacePtr<IRenderingObject> baseObject(baseOverrides, kRenderingObjectIID);
      fUIName = baseObject && !IsInChain(base) ? RvString(baseObject->GetSwatchUIName()) : RvString();
      InterfacePtr<IColorOverrides> own(this, kColorOverridesIID);
      RvString tint;
      tint.AppendNumber(own ? own->GetTint() : -1.0, 6);
      std::string text = tint.GetUTF8String();
      if (const size_t dot = text.find('.'); dot != std::string::npos && dot > 0) text.resize(dot);
      fUIName.Append(" ");
      fUIName.Append(text.c_str());
      fUIName.Append("%");
      fUIName.SetTranslatable(kFalse);
      return fUIName;
    }
    fUIName = CRenderingObject::GetSwatchUIName();
    InterfacePtr<IColorOverrides> own(this, kColorOverridesIID);
    const int32 type = own ? own->GetColorType() : kNormalColorType;
    if (type != kNormalColorType && type != kMixedInkGroupColorType) {
      fUIName.SetTranslatable(kTrue);
      fUIName.Translate();
      RvString bracketed("[", RvString::kNoTranslate);
      bracketed.Append(fUIName);
      bracketed.Append("]");
      fUIName = bracketed;
      fUIName.SetTranslatable(kFalse);
    }
    return fUIName;
  }

  UID GetSwatchAliasUID() const override { return fAlias; }
  void SetSwatchAliasUID(const UID& alias) override { Set(fAlias, alias); }
  int32 GetCreatorID() const override { return fCreator; }
  void SetCreatorID(int32 creator) override { Set(fCreator, creator); }
  int32 GetSpecialEditInfo() const override { return fEditInfo; }
  void SetSpecialEditInfo(int32 info) override { Set(fEditInfo, info); }
  ClassID GetRenderingClass() const override { return kColorBoss; }

  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    CRenderingObject::ReadWrite(stream, implementation);
    stream->XferInt32(fEditInfo);
    stream->XferReference(fAlias);
    stream->XferInt32(fCreator);
  }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    PreDirty();
    field = value;
  }

  UID BaseUID() const {
    InterfacePtr<IPersistUIDData> base(this, kBaseUIDDataIID);
    return base ? base->GetUID() : kInvalidUID;
  }

  bool IsInChain(UID start) const {
    IDataBase* db = fSelf.GetDataBase();
    std::unordered_set<UID> seen{fSelf.GetUID()};
    for (UID at = start; at != kInvalidUID; ) {
      if (!seen.insert(at).second || seen.size() > kMaxBaseDepth) return true;
      InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(db->Instantiate(at, kBaseUIDDataIID)));
      at = base ? base->GetUID() : kInvalidUID;
    }
    return false;
  }

  // A tint answers its base's name; a chain that loops or dies answers the own name.
  RvString NameAt(int32 depth) {
    IDataBase* db = fSelf.GetDataBase();
    const UID base = BaseUID();
    if (base == kInvalidUID || !db || depth >= kMaxBaseDepth || IsInChain(base)) return GetStoredName();
    InterfacePtr<IColorOverrides> baseOverrides(static_cast<IColorOverrides*>(db->Instantiate(base, kColorOverridesIID)));
    if (!baseOverrides || baseOverrides->GetColorType() == kMixedInkGroupColorType) return GetStoredName();
    InterfacePtr<IRenderingObject> baseObject(baseOverrides, kRenderingObjectIID);
    return baseObject ? RvString(baseObject->GetSwatchName()) : GetStoredName();
  }

  RvString fUIName;
  RvString fName;
  UID fAlias = kInvalidUID;
  int32 fEditInfo = 0;
  int32 fCreator = kDefaultSwatchCreatorID;
  UIDRef fSelf;
};

class NoneRenderingObject : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  const RvString& GetSwatchUIName() override {
    if (!fUIName.IsEmpty()) return fUIName;
    RvString name = CRenderingObject::GetSwatchUIName();
    name.SetTranslatable(kTrue);
    name.Translate();
    fUIName = RvString("[", RvString::kNoTranslate);
    fUIName.Append(name);
    fUIName.Append("]");
    fUIName.SetTranslatable(kFalse);
    return fUIName;
  }
  ClassID GetRenderingClass() const override { return kNoneSwatchBoss; }
  bool16 IsEqual(const IRenderingObject* other) override {
    return other && other->GetRenderingClass() == kNoneSwatchBoss ? kTrue : kFalse;
  }

 private:
  RvString fUIName;
};

class ColorCmdRenderData : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;

  void SetSwatchName(const RvString& name) override {
    CRenderingObject::SetSwatchName(name);
    Raise(kColorCmdFlagName);
  }
  void SetVisibility(int16 visible) override {
    CRenderingObject::SetVisibility(visible);
    Raise(kColorCmdFlagVisibility);
  }
  void SetCanEdit(int16 canEdit) override {
    CRenderingObject::SetCanEdit(canEdit);
    Raise(kColorCmdFlagCanEdit);
  }
  void SetCanDelete(int16 canDelete) override {
    CRenderingObject::SetCanDelete(canDelete);
    Raise(kColorCmdFlagCanDelete);
  }
  UID GetSwatchAliasUID() const override { return fAlias; }
  void SetSwatchAliasUID(const UID& alias) override {
    fAlias = alias;
    Raise(kColorCmdFlagAliasUID);
  }
  int32 GetCreatorID() const override { return fCreator; }
  void SetCreatorID(int32 creator) override {
    fCreator = creator;
    Raise(kColorCmdFlagCreatorID);
  }
  int32 GetSpecialEditInfo() const override { return fEditInfo; }
  void SetSpecialEditInfo(int32 info) override {
    fEditInfo = info;
    Raise(kColorCmdFlagSpecialEditInfo);
  }
  ClassID GetRenderingClass() const override { return kColorBoss; }
  bool16 IsEqual(const IRenderingObject* other) override {
    if (!other) return kFalse;
    return other->GetRenderingClass() == GetRenderingClass() && other->GetVisibility() == GetVisibility() &&
                   other->GetCanDelete() == GetCanDelete() && other->GetCanEdit() == GetCanEdit() &&
                   other->GetSpecialEditInfo() == GetSpecialEditInfo()
               ? kTrue
               : kFalse;
  }

 private:
  void Raise(int32 bit) {
    InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
    if (flags) flags->AddFlags(bit);
  }

  UID fAlias = kInvalidUID;
  int32 fEditInfo = 0;
  int32 fCreator = kDefaultSwatchCreatorID;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(ColorRenderingObject, kColorRenderingObjectImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(NoneRenderingObject, kNoneRenderingObjectImpl);
QUIRE_IMPLEMENTATION(ColorCmdRenderData, kColorCmdRenderDataImpl);
