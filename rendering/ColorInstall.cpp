// Installing a color swatch's paint into a port: a tint or mixed-ink member through its
// base, else the swatch's cached color space, else the color utilities' general
// installer; then the overprint of a full Black where the document asks for it.
#include "rendering/ColorInstall.h"

#include <cmath>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IOverprintBlackPreference.h"
#include "documents/IDocument.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGraphicAttributeSuite.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPortAttributeReport.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ISession.h"
#include "vellora/ITintSource.h"
#include "vellora/RenderingObjectInstallData.h"

namespace colorinstall {
namespace {

// Puts a swatch's color into a graphics port at a tint taken from one of several sources. The
// public functions differ only in where the tint comes from and how odd values are treated; nearly
// all then go through InstallSwatchPaint, which tries the base, then the cached color space, then
// the general installer, and finishes with the Black overprint. FromTintSource can instead draw in
// the Black swatch's color. Subject carries the swatch's interfaces and two slots, for the color
// management context and the Black name test, which are filled on first use and kept for later
// calls.
constexpr RvReal kTolerance = 1e-8;
constexpr RvReal kFullTint = 100.0;
// The tint attribute of text runs and the interface its value answers under.
constexpr ClassID kTextTintAttrClass{0xb6d0};
constexpr RvIID kTextTintValueIID{0xb64b};

// Only -1 within the tolerance means no tint; other negative values, such as -0.5, do not.
bool IsNoTint(RvReal tint) { return std::fabs(tint + 1) < kTolerance; }

template <class T>
InterfacePtr<T> Sibling(const IRvUnknown* of, RvIID iid) {
  // A null object gives a null interface, so lookups can be chained without a test at each step.
  return of ? InterfacePtr<T>(static_cast<T*>(of->QueryInterface(iid))) : InterfacePtr<T>();
}

IColorManagementContext* Management(Subject& s) {
  // The context is queried only when the general installer first needs it. If the query yields
  // nothing the slot stays empty and the next call tries again.
  if (!*s.management) {
    Utils<IColorManagementUtils> utils;
    *s.management = utils ? utils->QueryColorManagementContext() : nullptr;
  }
  return static_cast<IColorManagementContext*>(*s.management);
}

UID BaseUID(const Subject& s) { return s.base ? s.base->GetUID() : kInvalidUID; }

// Returns false before the port is touched, so the caller can fall back to GeneralInstall with the
// port unchanged. True means both space and components were set.
bool InstallThroughColorSpaceCache(IGraphicsPort* port, IPrivateColorSpaceCache* cache, IColorData* color,
                                   RvReal tint) {
  Utils<IColorSystemUtils> colors;
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  if (!port || !cache || !color || !colors || !spaces) return false;
  const int32 code = color->GetColorSpace();
  const Q7Vector<RvReal> values = color->GetComponents();
  InterfacePtr<IColorOverrides> type = Sibling<IColorOverrides>(color, kColorOverridesIID);
  // Paper color is left to the general installer when the port's report is a color attribute
  // report.
  if (type && type->GetColorType() == kPaperColorType) {
    InterfacePtr<IPortAttributeReport> report = Sibling<IPortAttributeReport>(port, kPortAttributeReportIID);
    if (colors->IsColorAttributeReport(report.get())) return false;
  }
  RpxColorSpaceHandle lent = cache->GetColorSpace();
  if (!lent) return false;
  ZebHandleHolder<RpxColorSpaceHandle> space = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(lent);
  std::vector<float> components;
  // A spot space takes a single strength from 0 to 1 instead of the color's values: tint 40
  // becomes 0.4, and -1 becomes 1.0.
  if (spaces->GetSeparationIsSpotColor(space.Get())) {
    // No tint is full strength, not a negative one.
    components.push_back(IsNoTint(tint) ? 1.0f : static_cast<float>(tint / 100));
  } else {
    // Here the tint goes to ApplyTint as it is, -1 included, together with the color's own space
    // code.
    for (RvReal v : colors->ApplyTint(code, values, tint)) components.push_back(static_cast<float>(v));
  }
  // The port reads one value per component of the space: never past the end of ours.
  components.resize(static_cast<size_t>(std::max(spaces->NumColorComponents(space.Get()), 0)), 0.0f);
  // The space goes first because the components are read against it.
  port->SetColorSpace(space.Get());
  port->SetColorComponents(components.empty() ? nullptr : components.data());
  return true;
}

// Without the color utilities nothing is installed and the port keeps the paint it had.
void GeneralInstall(Subject& s, IGraphicsPort* port, IColorData* color, IColorData* alternate, IInkData* inks,
                    IColorOverrides* overrides, RvReal tint) {
  if (Utils<IColorSystemUtils> colors; colors)
    colors->GetRenderingObjectPaint(port, color, alternate, inks, overrides, Management(s), tint);
}

// True means the base was found and the paint has been dealt with, by either installer. False, for
// no base or one whose color can't be opened, sends the caller on to the swatch's own color.
bool InstallTintPaint(Subject& s, IGraphicsPort* port, RvReal tint) {
  const UID baseUID = BaseUID(s);
  IDataBase* db = s.self.GetDataBase();
  if (baseUID == kInvalidUID || !db) return false;
  InterfacePtr<IColorData> base(static_cast<IColorData*>(db->Instantiate(baseUID, kColorDataIID)));
  if (!base) return false;
  InterfacePtr<IColorOverrides> baseOverrides = Sibling<IColorOverrides>(base.get(), kColorOverridesIID);
  InterfacePtr<IColorData> baseAlternate = Sibling<IColorData>(base.get(), kAltColorDataIID);
  InterfacePtr<IInkData> baseInks = Sibling<IInkData>(base.get(), kInkDataIID);
  InterfacePtr<IPrivateColorSpaceCache> baseCache =
      Sibling<IPrivateColorSpaceCache>(base.get(), kPrivateColorSpaceCacheIID);
  if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) {
    // A member of a mixed-ink group paints its own values in the group's inks.
    if (!InstallThroughColorSpaceCache(port, baseCache.get(), s.color, tint))
      GeneralInstall(s, port, s.color, baseAlternate.get(), baseInks.get(), s.overrides, tint);
    return true;
  }
  // A tint always paints at its own tint.
  const RvReal own = s.overrides ? s.overrides->GetTint() : -1.0;
  if (!InstallThroughColorSpaceCache(port, baseCache.get(), base.get(), own))
    GeneralInstall(s, port, base.get(), baseAlternate.get(), baseInks.get(), s.overrides, own);
  return true;
}

void ApplyBlackOverprint(Subject& s, IGraphicsPort* port, RvReal tint) {
  // Full means 100 within the tolerance on a swatch without a base, so a tint or group member
  // never switches overprint on.
  const bool full = std::fabs(tint - kFullTint) < kTolerance && BaseUID(s) == kInvalidUID;
  // A negative slot means the name has not been tested yet; afterwards it holds 0 or 1 and the
  // name is not read again. A later rename goes unnoticed until the slot is made negative.
  if (*s.isBlack < 0) *s.isBlack = s.object->GetSwatchName().GetUTF8String() == "Black" ? 1 : 0;
  IDataBase* db = s.self.GetDataBase();
  if (*s.isBlack != 1 || !full || !db || !port) return;
  // The preference is found through the database's root document and that document's workspace. If
  // a step is missing, the port's overprint setting is left alone.
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  if (!document) return;
  const UIDRef workspace = document->GetDocWorkSpace();
  if (!workspace.GetDataBase()) return;
  InterfacePtr<IRvUnknown> prefs(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kWorkspaceIID));
  InterfacePtr<IOverprintBlackPreference> overprint =
      Sibling<IOverprintBlackPreference>(prefs.get(), kOverprintBlackPreferenceIID);
  // Overprint is only ever turned on here; when the preference is off, the port keeps its current
  // setting.
  if (overprint && overprint->GetOverprintBlack()) port->SetOverprint(kTrue);
}

void InstallSwatchPaint(Subject& s, IGraphicsPort* port, RvReal tint) {
  if (!port) return;
  if (!InstallTintPaint(s, port, tint)) {
    InterfacePtr<IPrivateColorSpaceCache> cache =
        Sibling<IPrivateColorSpaceCache>(s.object, kPrivateColorSpaceCacheIID);
    if (!InstallThroughColorSpaceCache(port, cache.get(), s.color, tint))
      GeneralInstall(s, port, s.color, s.alternate, s.inks, s.overrides, tint);
  }
  // Runs after every kind of install, with the tint the caller asked for and not a tint swatch's
  // own.
  ApplyBlackOverprint(s, port, tint);
}

// Installs the color of an object other than the subject, which supplies only the color management
// context. It looks for no base and applies no overprint. The remaining interfaces are queried
// only when the cached space can't be used.
void InstallColorOf(Subject& s, IGraphicsPort* port, IRvUnknown* object, RvReal tint) {
  InterfacePtr<IColorData> color = Sibling<IColorData>(object, kColorDataIID);
  InterfacePtr<IPrivateColorSpaceCache> cache = Sibling<IPrivateColorSpaceCache>(object, kPrivateColorSpaceCacheIID);
  if (InstallThroughColorSpaceCache(port, cache.get(), color.get(), tint)) return;
  InterfacePtr<IColorData> alternate = Sibling<IColorData>(object, kAltColorDataIID);
  InterfacePtr<IInkData> inks = Sibling<IInkData>(object, kInkDataIID);
  InterfacePtr<IColorOverrides> overrides = Sibling<IColorOverrides>(object, kColorOverridesIID);
  GeneralInstall(s, port, color.get(), alternate.get(), inks.get(), overrides.get(), tint);
}

// Guards the use of a target as an index into the per-target tint attributes.
bool ValidTarget(int32 target) { return target >= 0 && target < kPaintTargetCount; }

}  // namespace

void FromStyleDescriptor(Subject& s, IGraphicsPort* port, const IGraphicStyleDescriptor* descriptor,
                         IRenderingObject::InstallAction target) {
  RvReal tint = kFullTint;
  if (descriptor && ValidTarget(target))
    if (Utils<IPaintAttributeFactory> factory; factory) factory->GetTint(descriptor, target, tint);
  // Negative tints, including the -1 for none, become full strength. Values above 100 are not
  // changed here.
  if (tint < -kTolerance) tint = kFullTint;
  InstallSwatchPaint(s, port, tint);
}

void FromTintSource(Subject& s, IGraphicsPort* port, ITintSource* source, IRenderingObject::InstallAction target) {
  // Without a source the Black substitution below is skipped as well.
  if (!source) {
    InstallSwatchPaint(s, port, kFullTint);
    return;
  }
  // Targets other than 0 and 1 keep full tint.
  RvReal tint = kFullTint;
  if (target == IRenderingObject::kInstallTarget0) tint = source->GetTint(kTrue);
  else if (target == IRenderingObject::kInstallTarget1) tint = source->GetTint(kFalse);
  // Out-of-range tints are replaced by 100, not clamped to the nearer end: 120 gives 100, and so
  // does -1.
  if (tint > kFullTint + kTolerance || tint < -kTolerance) tint = kFullTint;

  InterfacePtr<IPortAttributeReport> report = Sibling<IPortAttributeReport>(port, kPortAttributeReportIID);
  // 2: the option is available and set.
  const bool substitute = report && report->GetAttributeState(kPortOptionAttributeClass, 0) == 2;
  Utils<IColorSystemUtils> colors;
  // The swatch paints normally when the port option is not set, the utilities are absent, or the
  // swatch at this tint counts as white. White must be ruled out first, or it would be drawn in
  // Black's color.
  if (!substitute || !colors || colors->IsWhite(s.self, tint, kFalse)) {
    InstallSwatchPaint(s, port, tint);
    return;
  }
  // Everything that is not white draws in the Black swatch's color at the tint.
  if (BaseUID(s) != kInvalidUID && s.overrides && !IsNoTint(s.overrides->GetTint())) tint = s.overrides->GetTint();
  IDataBase* db = s.self.GetDataBase();
  Utils<ISwatchUtils> swatches;
  const UID black = swatches && db ? swatches->GetBlackSwatchUID(db) : kInvalidUID;
  // Black is resolved to its root color, because InstallColorOf does not follow a base itself.
  InterfacePtr<IRvUnknown> root(colors->QueryRootColorInterface(db, black, kColorDataIID));
  InstallColorOf(s, port, root.get(), tint);
}

void FromSuite(Subject& s, IGraphicsPort* port, IGraphicAttributeSuite* suite,
               IRenderingObject::InstallAction target) {
  RvReal tint = kFullTint;
  if (suite) {
    // A target out of range asks for the invalid class instead of reading past the attribute
    // table.
    const ClassID cls = ValidTarget(target) ? kItemTintAttrBoss[target] : kInvalidClass;
    InterfacePtr<IRealAttrData> value(static_cast<IRealAttrData*>(suite->QueryAttribute(0, cls, kRealAttrDataIID)));
    // A stored -1 counts as no value and leaves the tint at 100; other values pass through without
    // a range check.
    if (value && !IsNoTint(value->GetValue())) tint = value->GetValue();
  }
  InstallSwatchPaint(s, port, tint);
}

void FromAttributes(Subject& s, IGraphicsPort* port, const AttributeBossList* attributes) {
  RvReal tint = kFullTint;
  InterfacePtr<IRealAttrData> value(
      attributes ? static_cast<IRealAttrData*>(attributes->QueryByClassID(kTextTintAttrClass, kTextTintValueIID))
                 : nullptr);
  // The text run's value is passed on as stored; 100 applies only when the attribute is absent.
  if (value) tint = value->GetValue();
  InstallSwatchPaint(s, port, tint);
}

// Full tint is only the request: a swatch with an ordinary base still previews at its own tint, so
// a 30 % tint shows at 30.
void Preview(Subject& s, IGraphicsPort* port) { InstallSwatchPaint(s, port, kFullTint); }

void FromInstallData(Subject& s, IGraphicsPort* port, RenderingObjectInstallData* data) {
  // Missing install data means full tint; a tint that is given goes on without a range check.
  InstallSwatchPaint(s, port, data ? data->GetTint() : kFullTint);
}

}  // namespace colorinstall
