// The rendering objects of color swatches, of color commands' data, of the None swatch
// and of solid-color meta-data: names (a tint borrows its base's), flags, alias, creator
// and edit info, the None mark and the equality of solid-color meta-data.
#include <cmath>
#include <string>
#include <unordered_set>

#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "vellora/IGraphicMetaDataObject.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IRealAttrData.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/ColorEquality.h"
#include "rendering/ColorInstall.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CRenderingObject.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ObjectModel.h"

namespace {

// Four rendering objects share one base class and differ in what they keep and draw. The one for
// document swatches bundles its sibling interfaces into a small struct on each call, a Subject for
// the installer functions or an OwnSwatch for tip text, equality and duplication, and resolves
// names itself by following base UIDs through the database. Its setters announce a change before
// they store it. The command-data variant instead records which fields were set as bits on a
// sibling flags interface. Apart from the swatch object, all of them leave the style-descriptor
// and tint-source installs empty.
constexpr ImplementationID kColorRenderingObjectImpl{0x1f10};
constexpr ImplementationID kNoneRenderingObjectImpl{0x1f30};
constexpr ImplementationID kColorCmdRenderDataImpl{0x1f5c};
constexpr ImplementationID kSolidMetaRenderingObjectImpl{0x1f1f};
constexpr ClassID kSolidColorMetaDataBoss{0x1f15};
// Where a solid-color meta-data boss keeps its color and its inks.
constexpr RvIID kSolidMetaColorDataIID{0x1f0b};
constexpr RvIID kSolidMetaInkDataIID{0x1f11};
constexpr RvReal kTintTolerance = 1e-8;

// More bases than this in a chain is a loop.
constexpr int32 kMaxBaseDepth = 64;

// Holds the persistent edit info, alias and creator of a swatch; color, inks, overrides and base
// UID stay in sibling interfaces on the same boss and are fetched on demand.
class ColorRenderingObject : public CRenderingObject {
 public:
  explicit ColorRenderingObject(IRvUnknown* boss) : CRenderingObject(boss), fSelf(::GetUIDRef(boss)) {}
  ~ColorRenderingObject() override {
    // The installer receives the address of this field through InstallSubject, so the one
    // reference it leaves here is given back here. The field may still be null.
    if (fColorManagement) fColorManagement->Release();
  }
  // A copy would release the same color-management reference a second time, so copying is ruled
  // out.
  ColorRenderingObject(const ColorRenderingObject&) = delete;
  ColorRenderingObject& operator=(const ColorRenderingObject&) = delete;

  void InstallFromStyleDescriptor(IGraphicsPort* port, const IGraphicStyleDescriptor* descriptor,
                                  InstallAction target) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::FromStyleDescriptor(subject, port, descriptor, target);
  }
  void InstallFromTintSource(IGraphicsPort* port, ITintSource* source, InstallAction target) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::FromTintSource(subject, port, source, target);
  }
  void Install(IGraphicsPort* port, IGraphicAttributeSuite* suite, InstallAction target, const RvRect&) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::FromSuite(subject, port, suite, target);
  }
  // Neither the rectangle nor the action reaches the installer on this path; only the attribute
  // list decides.
  void Install(IGraphicsPort* port, const AttributeBossList* attributes, const RvRect&, InstallAction) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::FromAttributes(subject, port, attributes);
  }
  void InstallPreview(IGraphicsPort* port, const RvRect&) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::Preview(subject, port);
  }
  void Install(IGraphicsPort* port, RenderingObjectInstallData* data, const RvRect&, InstallAction) override {
    colorinstall::Subject subject = InstallSubject();
    colorinstall::FromInstallData(subject, port, data);
  }

  const RvString& GetSwatchName() override {
    // Most swatches have no base: their own name, without a copy (name lookups ask it often).
    if (BaseUID() == kInvalidUID) return GetStoredName();
    // The result needs a home because a reference is returned. The next call on a tint overwrites
    // it, so a caller that keeps the name must copy it.
    fName = NameAt(0);
    return fName;
  }

  // Three forms come out of this. A swatch with a base shows the base's UI name followed by its
  // own tint percentage, one whose base is a mixed-ink group shows its own stored name, and one
  // without a base shows its stored UI name, in brackets for the special color types. The returned
  // reference is to a member that the next call rewrites.
  const RvString& GetSwatchUIName() override {
    IDataBase* db = fSelf.GetDataBase();
    const UID base = BaseUID();
    if (base != kInvalidUID) {
      // Without a database the base cannot be reached, so the result of the last call is returned
      // unchanged, empty if there was none. IsInChain below also relies on this exit, as it uses
      // the database unchecked.
      if (!db) return fUIName;
      InterfacePtr<IColorOverrides> baseOverrides(static_cast<IColorOverrides*>(db->Instantiate(base, kColorOverridesIID)));
      // Members of a mixed-ink group are swatches in their own right, not tints, so no percentage
      // is added. GetSwatchName makes the same distinction in NameAt and answers the stored name.
      if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) {
        fUIName = GetSwatchName();
        return fUIName;
      }
      InterfacePtr<IRenderingObject> baseObject(baseOverrides, kRenderingObjectIID);
      // The chain is tested before the base is asked, because the base runs this same method on
      // its own base and a loop would never return. With a loop or a missing base object the name
      // part stays empty and only the percentage follows.
      fUIName = baseObject && !IsInChain(base) ? RvString(baseObject->GetSwatchUIName()) : RvString();
      IColorOverrides* own = Overrides();
      RvString tint;
      // Without an overrides interface the tint counts as -1.
      tint.AppendNumber(own ? own->GetTint() : -1.0, 6);
      std::string text = tint.GetUTF8String();
      // The fraction is cut off, not rounded: a text of 33.7 becomes 33, and the name ends in 33%.
      // A text that starts with the point is left whole, since cutting it would leave nothing
      // before the percent sign.
      if (const size_t dot = text.find('.'); dot != std::string::npos && dot > 0) text.resize(dot);
      fUIName.Append(" ");
      fUIName.Append(text.c_str());
      fUIName.Append("%");
      fUIName.SetTranslatable(kFalse);
      return fUIName;
    }
    fUIName = CRenderingObject::GetSwatchUIName();
    IColorOverrides* own = Overrides();
    const int32 type = own ? own->GetColorType() : kNormalColorType;
    // Normal colors and mixed-ink groups keep the name as it is. Any other type is translated and
    // bracketed, so a name that translates to Paper is shown as [Paper].
    if (type != kNormalColorType && type != kMixedInkGroupColorType) {
      fUIName.SetTranslatable(kTrue);
      fUIName.Translate();
      RvString bracketed("[", RvString::kNoTranslate);
      bracketed.Append(fUIName);
      bracketed.Append("]");
      fUIName = bracketed;
      // The brackets are now part of the text, so the finished string is marked as not
      // translatable.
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

  RvString GetTipText() override { return colorrendering::TipText(Own()); }
  RvString GetTipText(int32 colorSpace, const Q7Vector<RvReal>& values) override {
    return colorrendering::TipText(Own(), colorSpace, values);
  }
  // The base class compares first and can settle the answer as unequal; the color comparison runs
  // only when it finds no difference.
  bool16 IsEqual(const IRenderingObject* other) override {
    return CRenderingObject::IsEqual(other) ? colorrendering::IsEqualColor(Own(), other) : kFalse;
  }
  bool16 NeedUpdate(const UID& changed) override { return colorrendering::NeedUpdate(Own(), changed); }
  // Both this overload and the attribute-list one only work out a tint, then go through the
  // overload that takes a number, so duplication has a single path.
  UID DuplicateAsLocal(const IGraphicStyleDescriptor* descriptor, InstallAction action) override {
    return DuplicateAsLocal(colorrendering::TintOf(descriptor, action));
  }
  UID DuplicateAsLocal(const AttributeBossList* attributes, InstallAction action) override {
    return DuplicateAsLocal(colorrendering::TintOf(attributes, action));
  }
  UID DuplicateAsLocal(RvReal tint) override { return colorrendering::DuplicateAsLocal(Own(), tint); }

  // The order is the stored format: the base class's part, then edit info, alias and creator. The
  // same calls serve reading and writing, so reordering them would misread existing data.
  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    CRenderingObject::ReadWrite(stream, implementation);
    stream->XferInt32(fEditInfo);
    stream->XferReference(fAlias);
    stream->XferInt32(fCreator);
  }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    // Storing the value already held must not mark the object changed. When it does differ,
    // PreDirty has to come before the assignment.
    if (field == value) return;
    PreDirty();
    field = value;
  }

  // Siblings on the own boss: fetched once and kept without a reference, as the boss
  // owns them and outlives this object.
  template <class T>
  T* Sibling(T*& cache, RvIID iid) const {
    if (!cache) {
      // The smart pointer drops its reference at the end of this block; the raw pointer stays
      // usable because of the boss's ownership. An interface that is not found is not remembered
      // as missing, so it is asked for again on the next call.
      InterfacePtr<T> found(this, iid);
      cache = found.get();
    }
    return cache;
  }
  IColorOverrides* Overrides() const { return Sibling(fOverrides, kColorOverridesIID); }
  IPersistUIDData* BaseData() const { return Sibling(fBaseData, kBaseUIDDataIID); }
  // For the installer.
  IColorData* Color() const { return Sibling(fColorData, kColorDataIID); }
  IColorData* AltColor() const { return Sibling(fAltColorData, kAltColorDataIID); }
  IInkData* Inks() const { return Sibling(fInkData, kInkDataIID); }

  // An absent base interface and a stored invalid UID mean the same thing: this swatch is not a
  // tint.
  UID BaseUID() const {
    IPersistUIDData* base = BaseData();
    return base ? base->GetUID() : kInvalidUID;
  }

  // Follows base UIDs from start and tells whether the walk fails to end. The caller must have
  // checked that there is a database.
  bool IsInChain(UID start) const {
    IDataBase* db = fSelf.GetDataBase();
    // The own UID goes in first, so a chain that leads back here is caught as well: for swatch 10
    // with base 20 whose base is 10, 20 is inserted and then 10 is refused.
    std::unordered_set<UID> seen{fSelf.GetUID()};
    for (UID at = start; at != kInvalidUID; ) {
      // The size includes the own UID. The limit ends the walk on a long chain even when no UID
      // repeats.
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
    // The database test must stay ahead of IsInChain. The loop test must precede the call to the
    // base's GetSwatchName, which walks on from there in the same way.
    if (base == kInvalidUID || !db || depth >= kMaxBaseDepth || IsInChain(base)) return GetStoredName();
    InterfacePtr<IColorOverrides> baseOverrides(static_cast<IColorOverrides*>(db->Instantiate(base, kColorOverridesIID)));
    if (!baseOverrides || baseOverrides->GetColorType() == kMixedInkGroupColorType) return GetStoredName();
    InterfacePtr<IRenderingObject> baseObject(baseOverrides, kRenderingObjectIID);
    // The name is copied, since the reference belongs to a base object that this method lets go of
    // on return.
    return baseObject ? RvString(baseObject->GetSwatchName()) : GetStoredName();
  }

  RvString fUIName;
  RvString fName;
  UID fAlias = kInvalidUID;
  int32 fEditInfo = 0;
  // -1 not yet asked, 0 no, 1 yes: whether this is the Black swatch; asked by the installer.
  int8 fIsBlack = -1;
  int32 fCreator = kDefaultSwatchCreatorID;
  mutable IColorData* fColorData = nullptr;
  mutable IInkData* fInkData = nullptr;
  mutable IColorOverrides* fOverrides = nullptr;
  // Held with a reference from its first use by the installer.
  IRvUnknown* fColorManagement = nullptr;
  mutable IPersistUIDData* fBaseData = nullptr;
  mutable IColorData* fAltColorData = nullptr;
  UIDRef fSelf;

  // install
  colorinstall::Subject InstallSubject() {
    // The last two members are addresses, so what the installer works out about color management
    // and the Black swatch stays in this object for the next install.
    return {this, fSelf, Color(), AltColor(), Inks(), Overrides(), BaseData(), &fColorManagement, &fIsBlack};
  }

  // names
  colorrendering::OwnSwatch Own() {
    // The base is passed as a UID, read afresh for each call, rather than as an interface.
    return {this, fSelf, Color(), Overrides(), Inks(), BaseUID()};
  }
};

// Stands for the absence of color: installing it changes nothing on the port, and only the preview
// draws.
class NoneRenderingObject : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  void InstallFromStyleDescriptor(IGraphicsPort*, const IGraphicStyleDescriptor*, InstallAction) override {}
  void InstallFromTintSource(IGraphicsPort*, ITintSource*, InstallAction) override {}

  // The None mark: a white box crossed by a red diagonal, drawn twice to sit on the
  // pixel grid whatever the scale.
  void InstallPreview(IGraphicsPort* port, const RvRect& r) override {
    if (!port) return;
    const RvReal left = r.Left(), top = r.Top(), right = r.Right(), bottom = r.Bottom();
    // Color and line width are changed below, so the port's state is saved and restored around the
    // whole mark.
    port->SaveState();
    port->SetRGBColor(1, 1, 1);
    port->RectFill(left, top, right - left, bottom - top);
    port->SetRGBColor(1, 0, 0);
    port->SetLineWidth(2);
    // In a box from 0,0 to 10,10 the wide line runs from 1,9 to 9,1 and the thin one from 0,9 to
    // 9,0, both from bottom left to top right.
    port->MoveTo(left + 1, bottom - 1);
    port->LineTo(right - 1, top + 1);
    port->Stroke();
    port->SetLineWidth(1);
    port->MoveTo(left, bottom - 1);
    port->LineTo(right - 1, top);
    port->Stroke();
    port->RestoreState();
  }
  const RvString& GetSwatchUIName() override {
    // The name is translated and bracketed on the first call and then reused.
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
    // The rendering class alone decides; names and flags play no part, and null is unequal.
    return other && other->GetRenderingClass() == kNoneSwatchBoss ? kTrue : kFalse;
  }

 private:
  RvString fUIName;
};

// Carries the values a color command is to apply. Each setter stores its value and raises the
// matching bit, even when the value equals the old one, so a field set to its default can be told
// from one never set.
class ColorCmdRenderData : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  void InstallFromStyleDescriptor(IGraphicsPort*, const IGraphicStyleDescriptor*, InstallAction) override {}
  void InstallFromTintSource(IGraphicsPort*, ITintSource*, InstallAction) override {}
  void InstallPreview(IGraphicsPort*, const RvRect&) override {}
  RvString GetTipText() override { return RvString(); }
  RvString GetTipText(int32, const Q7Vector<RvReal>&) override { return RvString(); }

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
  // Name, alias and creator are left out of the comparison, so two objects that differ only in
  // those are equal.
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
    // On a boss without the flags interface the value is still stored, but nothing records that it
    // was set.
    if (flags) flags->AddFlags(bit);
  }

  UID fAlias = kInvalidUID;
  int32 fEditInfo = 0;
  int32 fCreator = kDefaultSwatchCreatorID;
};

// The rendering object of solid-color meta-data: it draws nothing; two are equal when
// they refer to the same object under the same flag, or else by color, tint and inks.
class SolidMetaRenderingObject : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  void InstallFromStyleDescriptor(IGraphicsPort*, const IGraphicStyleDescriptor*, InstallAction) override {}
  void InstallFromTintSource(IGraphicsPort*, ITintSource*, InstallAction) override {}
  // Overriding one Install hides the base's other overloads of that name; the using-declaration
  // that follows makes them callable on this class again.
  void Install(IGraphicsPort*, IGraphicAttributeSuite*, InstallAction, const RvRect&) override {}
  using CRenderingObject::Install;
  void InstallPreview(IGraphicsPort*, const RvRect&) override {}
  // Neither is stored nor marks the object changed.
  int32 GetCreatorID() const override { return fCreator; }
  void SetCreatorID(int32 creator) override { fCreator = creator; }
  int32 GetSpecialEditInfo() const override { return fEditInfo; }
  void SetSpecialEditInfo(int32 info) override { fEditInfo = info; }
  bool16 NeedUpdate(const UID&) override { return kFalse; }
  ClassID GetRenderingClass() const override { return kColorBoss; }

  bool16 IsEqual(const IRenderingObject* other) override {
    if (!other || other->GetRenderingClass() != GetRenderingClass()) return kFalse;
    // The rendering class is not enough, as ordinary swatches and command data also answer
    // kColorBoss. The boss class singles out meta-data.
    if (::GetClass(other) != kSolidColorMetaDataBoss) return kFalse;
    InterfacePtr<IGraphicMetaDataObject> mine(this, kGraphicMetaDataObjectIID);
    InterfacePtr<IGraphicMetaDataObject> theirs(other, kGraphicMetaDataObjectIID);
    if (!mine || !theirs) return kFalse;
    // A shared nonzero flag with the same referenced UID settles equality without looking at any
    // color. With flag 0, or with the same flag but different UIDs, the values below decide.
    if (mine->GetFlag() == theirs->GetFlag() && mine->GetFlag() != 0 &&
        mine->GetReferencedUID() == theirs->GetReferencedUID())
      return kTrue;
    if (mine->GetFlag() != theirs->GetFlag()) return kFalse;

    InterfacePtr<IColorData> color(this, kSolidMetaColorDataIID);
    InterfacePtr<IColorData> otherColor(other, kSolidMetaColorDataIID);
    // A missing interface on either side counts as unequal here and in the checks that follow.
    if (!color || !otherColor || !color->IsEqual(otherColor.get())) return kFalse;
    InterfacePtr<IRealAttrData> tint(this, kRealAttrDataIID);
    InterfacePtr<IRealAttrData> otherTint(other, kRealAttrDataIID);
    // Tints are floating-point, so tiny differences are ignored: 50 and 50.000000001 are equal, 50
    // and 50.0000001 are not.
    if (!tint || !otherTint || std::abs(tint->GetValue() - otherTint->GetValue()) >= kTintTolerance) return kFalse;
    InterfacePtr<IInkData> inks(this, kSolidMetaInkDataIID);
    InterfacePtr<IInkData> otherInks(other, kSolidMetaInkDataIID);
    if (!inks || !otherInks || inks->GetColorModel() != otherInks->GetColorModel()) return kFalse;
    // Inks are compared only for the mixed-ink model; for other models, agreement on color, tint
    // and model is enough.
    if (inks->GetColorModel() == kMixedInkColorModel && !SameInkNames(inks.get(), otherInks.get(), other))
      return kFalse;
    return kTrue;
  }

 private:
  // Compares names because the two lists may belong to different databases, where UIDs have no
  // common meaning. Position counts: inks A, B do not match B, A.
  bool SameInkNames(const IInkData* inks, const IInkData* otherInks, const IRenderingObject* other) const {
    const UIDList mine = inks->GetInkUIDs();
    const UIDList theirs = otherInks->GetInkUIDs();
    if (mine.Length() != theirs.Length()) return false;
    // A list may carry no database; the one of the object it came from is used then.
    IDataBase* db = mine.GetDataBase() ? mine.GetDataBase() : ::GetDataBase(this);
    IDataBase* otherDb = theirs.GetDataBase() ? theirs.GetDataBase() : ::GetDataBase(other);
    // With no database to look names up in, only two empty lists match. The lengths are already
    // known to be equal.
    if (!db || !otherDb) return mine.Length() == 0;
    for (int32 i = 0; i < mine.Length(); ++i) {
      InterfacePtr<IRvInkBossData> a(static_cast<IRvInkBossData*>(db->Instantiate(mine[i], kInkBossDataIID)));
      InterfacePtr<IRvInkBossData> b(static_cast<IRvInkBossData*>(otherDb->Instantiate(theirs[i], kInkBossDataIID)));
      if (!a || !b || !a->GetInkName().IsEqual(b->GetInkName(), kTrue)) return false;
    }
    return true;
  }

  int32 fEditInfo = 0;
  int32 fCreator = kDefaultSwatchCreatorID;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(SolidMetaRenderingObject, kSolidMetaRenderingObjectImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(ColorRenderingObject, kColorRenderingObjectImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(NoneRenderingObject, kNoneRenderingObjectImpl);
QUIRE_IMPLEMENTATION(ColorCmdRenderData, kColorCmdRenderDataImpl);
