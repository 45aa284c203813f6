// The swatch script utilities: swatch kinds for scripts, script collections of a swatch
// list, the enumeration maps, component scaling with its range rules, and the color
// engine's record.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/Q7Vector.h"
#include "vellora/ScriptData.h"

namespace {

constexpr ImplementationID kSwatchScriptUtilsImpl{0x16109};
constexpr ClassID kGradientRenderingClass{0x5503};
constexpr ClassID kShadeRenderingClass{0x5533};
// An absolute margin, used both on values of 0 to 1 and on values up to 255, so it absorbs
// rounding noise and nothing more.
constexpr double kTolerance = 1e-8;

// The blank at the end is part of the code, which has four characters.
constexpr ScriptID kRGBRecordType = MakeScriptID("rgb ");
constexpr ScriptID kCMYKRecordType = MakeScriptID("cmyw");
constexpr ScriptID kLABRecordType = MakeScriptID("lab ");
// The kind decides how SetColorFromRecord reads the bytes. The type code is only written by
// GetColorRecord and not looked at when reading.
enum RecordKind : int32 { kRGBRecord = 1, kCMYKRecord = 2, kLABRecord = 3 };

// A channel as a record byte: truncated toward zero and held to 0..255, so that values
// just outside the range do not wrap to the other end; NaN is 0.
uint8 ToByte(double value) {
  // Written as a negated test on purpose: a comparison with NaN is false, so NaN lands here too
  // and never reaches the cast, which would be undefined for it.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8>(value);
}

// A result of kInvalidUID has two causes, and known tells them apart: true means the swatch has
// base data but no base, false means it has no base data at all.
UID BaseUID(IRvUnknown* swatch, bool& known) {
  InterfacePtr<IPersistUIDData> base(swatch, kBaseUIDDataIID);
  known = static_cast<bool>(base);
  return base ? base->GetUID() : kInvalidUID;
}

// Gives kInvalidClass without a rendering object, so such a swatch is neither a gradient nor a
// shade for the tests below.
ClassID RenderingClass(IRvUnknown* swatch) {
  InterfacePtr<IRenderingObject> rendering(swatch, kRenderingObjectIID);
  return rendering ? rendering->GetRenderingClass() : kInvalidClass;
}

// The stored range of a script component is inclusive by the tolerance on both ends; NaN
// lies in no range.
bool InRange(double value, double low, double high) { return value >= low - kTolerance && value <= high + kTolerance; }

const ScriptInfo::RequestContext& ContextOf(IScriptRequestData* request) {
  // Static because a reference is returned; a local object would be gone by the time the caller
  // used it.
  static const ScriptInfo::RequestContext kNoContext;
  return request ? request->GetRequestContext() : kNoContext;
}

class SwatchScriptUtilsImpl : public CRvUnknown<ISwatchScriptUtils> {
 public:
  explicit SwatchScriptUtilsImpl(IRvUnknown* boss) : CRvUnknown(boss) {
    // Both are indexed by channel in the order L, a, b.
    labMax = {100, 127, 127};
    labMin = {0, -128, -128};
  }

  // Collections. --------------------------------------------------------------------------

  int32 CountSwatchesOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type) override {
    Examined swatches(request, db, type);
    if (!swatches.list) return 0;
    if (type == ScriptCodes::kSwatch && !swatches.contextFlag) return swatches.list->CountDisplayed();
    int32 count = 0;
    for (int32 i = 0; i < swatches.Count(); ++i)
      if (swatches.ObjectType(i) == type) ++count;
    return count;
  }

  bool16 GetSwatchesByName(IScriptRequestData* request, IDataBase* db, const ScriptID& type, const RvString& name,
                           UIDList& out) override {
    // Goes through the interface queried from the object instead of calling the method directly.
    // The call also clears out, so entries from before do not survive.
    InterfacePtr<ISwatchScriptUtils> self(this, kSwatchScriptUtilsIID);
    if (!self) return kFalse;
    self->GetAllSwatchesOfType(request, db, type, out);
    // Walks backwards because Remove closes the gap: going forwards, removing entry 2 would move
    // entry 3 into its place and the next step would skip it.
    for (int32 i = out.Length() - 1; i >= 0; --i) {
      InterfacePtr<IRenderingObject> rendering(
          db ? static_cast<IRenderingObject*>(db->Instantiate(out[i], kRenderingObjectIID)) : nullptr);
      RvString swatchName;
      if (rendering) {
        InterfacePtr<IScript> script(static_cast<IScript*>(db->Instantiate(out[i], kScriptIID)));
        // Tints are compared by their user interface name and all others by the stored one, in
        // line with the name the provider reports for a tint from kLY2ScriptVersion on.
        const bool tint = script && script->GetObjectType(ContextOf(request)) == ScriptCodes::kTint;
        swatchName = tint ? rendering->GetSwatchUIName() : rendering->GetSwatchName();
      }
      if (swatchName != name) out.Remove(i);
    }
    return out.IsEmpty() ? kFalse : kTrue;
  }

  // Position 1 is the first match and 0 finds nothing. The swatch is appended to out without
  // clearing it, so the caller has to bring an empty list.
  void GetNthSwatchOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type, int32 n,
                          UIDList& out) override {
    Examined swatches(request, db, type);
    if (!swatches.list) return;
    const int32 total = swatches.Count();
    // Computed in 64 bits, so that no value of n can overflow the sum.
    const int64 position = n < 0 ? int64{total} + 1 + n : n;
    if (position <= 0) return;
    // Counts only swatches that match. If the second and fifth swatch in the list are gradients,
    // position 2 among gradients is the fifth swatch.
    int64 matches = 0;
    for (int32 i = 0; i < total; ++i) {
      if (!swatches.Matches(i)) continue;
      if (++matches == position) {
        out.Append(swatches.UIDAt(i));
        return;
      }
    }
  }

  // Clears out before anything else, so a missing swatch list gives an empty result and not the
  // caller's old entries.
  int32 GetAllSwatchesOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type,
                             UIDList& out) override {
    out.Clear();
    Examined swatches(request, db, type);
    if (!swatches.list) return 0;
    for (int32 i = 0; i < swatches.Count(); ++i)
      if (swatches.Matches(i)) out.Append(swatches.UIDAt(i));
    return out.Length();
  }

  // Kinds. ----------------------------------------------------------------------------------

  bool16 IsTintSwatch(IRvUnknown* swatch) override {
    if (!swatch) return kFalse;
    bool known = false;
    if (BaseUID(swatch, known) == kInvalidUID) return kFalse;
    InterfacePtr<IColorOverrides> overrides(swatch, kColorOverridesIID);
    if (!overrides) return kFalse;
    const double tint = overrides->GetTint();
    return std::fabs(tint + 1) >= kTolerance && std::fabs(tint - 100) >= kTolerance ? kTrue : kFalse;
  }

  bool16 IsColorSwatch(IRvUnknown* swatch) override {
    if (!swatch) return kFalse;
    bool known = false;
    // The swatch must have base data and that data must name no base. A swatch without base data
    // is rejected through known, as its UID alone would look the same.
    if (BaseUID(swatch, known) != kInvalidUID || !known) return kFalse;
    InterfacePtr<IColorData> color(swatch, kColorDataIID);
    return color && color->GetColorSpace() != kMixedInkColorSpace ? kTrue : kFalse;
  }

  bool16 IsGradientSwatch(IRvUnknown* swatch) override {
    return swatch && RenderingClass(swatch) == kGradientRenderingClass ? kTrue : kFalse;
  }

  bool16 IsCtbbSwatch(IRvUnknown* swatch) override {
    return swatch && RenderingClass(swatch) == kShadeRenderingClass ? kTrue : kFalse;
  }

  // Groups are told apart by their color type, so the test here and IsMixedInkGroup cannot both be
  // true for one swatch.
  bool16 IsMixedInkSwatch(IRvUnknown* swatch) override {
    if (!swatch) return kFalse;
    InterfacePtr<IColorData> color(swatch, kColorDataIID);
    InterfacePtr<IColorOverrides> overrides(swatch, kColorOverridesIID);
    if (!color || !overrides) return kFalse;
    return color->GetColorSpace() == kMixedInkColorSpace && overrides->GetColorType() != kMixedInkGroupColorType
               ? kTrue
               : kFalse;
  }

  bool16 IsMixedInkGroup(IRvUnknown* swatch) override {
    if (!swatch) return kFalse;
    InterfacePtr<IColorOverrides> overrides(swatch, kColorOverridesIID);
    return overrides && overrides->GetColorType() == kMixedInkGroupColorType ? kTrue : kFalse;
  }

  // The color record. -----------------------------------------------------------------------

  void SetColorFromRecord(const ColorEngineRecord* record, IColorData* color) override {
    if (!record || !color) return;
    Q7Vector<RvReal> components;
    int32 space = 0;
    switch (record->kind) {
      case kCMYKRecord:
        space = kCMYKColorSpace;
        for (int i = 0; i < 4; ++i) components.push_back(record->bytes[i] / 255.0);
        break;
      case kLABRecord:
        space = kLABColorSpace;
        components.push_back(record->bytes[0] * 100.0 / 255.0);
        components.push_back(record->bytes[1] - 128.0);
        components.push_back(record->bytes[2] - 128.0);
        break;
      case kRGBRecord:
        space = kRGBColorSpace;
        for (int i = 0; i < 3; ++i) components.push_back(record->bytes[i] / 255.0);
        break;
      default:
        break;
    }
    if (space != 0) color->SetColorSpace(space);
    color->SetComponents(components);
  }

  // The counterpart of SetColorFromRecord. Because ToByte truncates, a component of 0.5 gives 127
  // (from 127.5) and comes back as about 0.498, so a round trip is not exact.
  void GetColorRecord(IColorData* color, ColorEngineRecord* out) override {
    if (!color || !out) return;
    const Q7Vector<RvReal>& c = color->GetComponents();
    // A component list that is too short reads as 0 for the missing channels, instead of being
    // read past its end.
    auto component = [&](size_t i) { return i < c.size() ? c[i] : 0.0; };
    switch (color->GetColorSpace()) {
      case kCMYKColorSpace:
        out->type = kCMYKRecordType.Get();
        out->kind = kCMYKRecord;
        for (size_t i = 0; i < 4; ++i) out->bytes[i] = ToByte(component(i) * 255);
        break;
      case kRGBColorSpace:
        out->type = kRGBRecordType.Get();
        out->kind = kRGBRecord;
        for (size_t i = 0; i < 3; ++i) out->bytes[i] = ToByte(component(i) * 255);
        break;
      case kLABColorSpace: {
        // The engine's L byte comes from single precision, as it always has.
        const float l255 = static_cast<float>(component(0)) * 255.0f;
        out->type = kLABRecordType.Get();
        out->kind = kLABRecord;
        out->bytes[0] = ToByte(static_cast<double>(l255) / 100);
        // Shifts -128..127 to 0..255: a = 0 becomes 128, and a = -128 becomes 0.
        out->bytes[1] = ToByte(component(1) + 128);
        out->bytes[2] = ToByte(component(2) + 128);
        break;
      }
      // Any other color space leaves the record exactly as the caller passed it.
      default:
        break;
    }
  }

  // In the numbering of GetColorModelFromScriptID, spot is 1 and registration 2; here the two
  // change places. Process and mixed ink keep 0 and 3, and every unknown model becomes 1.
  int32 ConvertColorModelIndex(int32 model) override {
    switch (model) {
      case 0:
        return 0;
      case 1:
        return 2;
      case 3:
        return 3;
      default:
        return 1;
    }
  }

  // Enumerations. ---------------------------------------------------------------------------

  int32 GetColorModelFromScriptID(const ScriptID& code) override {
    if (code == ScriptCodes::kProcess) return 0;
    if (code == ScriptCodes::kSpot) return 1;
    if (code == ScriptCodes::kRegistration) return 2;
    if (code == ScriptCodes::kMixedInk) return 3;
    return -1;
  }

  int32 GetColorSpaceFromScriptID(const ScriptID& code) override {
    if (code == ScriptCodes::kSpaceRGB) return kRGBColorSpace;
    if (code == ScriptCodes::kSpaceCMYK) return kCMYKColorSpace;
    if (code == ScriptCodes::kSpaceLAB) return kLABColorSpace;
    if (code == ScriptCodes::kSpaceMixedInk) return kMixedInkColorSpace;
    if (code == ScriptCodes::kSpaceNotApplicable) return kNoColorSpace;
    // Unknown codes give 1 here, not -1 as for the models; the way back likewise answers an
    // unknown space with ScriptID(1).
    return 1;
  }

  ScriptID GetColorModelScriptID(int32 model) override {
    switch (model) {
      case 0:
        return ScriptCodes::kProcess;
      case 1:
        return ScriptCodes::kSpot;
      case 2:
        return ScriptCodes::kRegistration;
      case 3:
        return ScriptCodes::kMixedInk;
      default:
        return ScriptID(0);
    }
  }

  ScriptID GetColorSpaceScriptID(int32 space) override {
    switch (space) {
      case kNoColorSpace:
        return ScriptCodes::kSpaceNotApplicable;
      case kRGBColorSpace:
        return ScriptCodes::kSpaceRGB;
      case kCMYKColorSpace:
        return ScriptCodes::kSpaceCMYK;
      case kLABColorSpace:
        return ScriptCodes::kSpaceLAB;
      case kMixedInkColorSpace:
        return ScriptCodes::kSpaceMixedInk;
      default:
        return ScriptID(1);
    }
  }

  // Goes from stored values to script values, the opposite way to ValidateScriptColorValue, and
  // returns kTrue if the value was out of range. An RGB value of 0.5 becomes 127.5 with kFalse;
  // 1.2 becomes 306, is cut to 255 and gives kTrue.
  bool16 ClampScriptColorValue(int32 space, RvReal* value, bool16 abChannel) override {
    if (!value) return kFalse;
    auto clamp = [value](double scale, double high) {
      *value *= scale;
      if (*value < -kTolerance) {
        *value = 0;
        return kTrue;
      }
      // A value above the limit by no more than the tolerance is neither cut nor reported.
      if (*value > high + kTolerance) {
        *value = high;
        return kTrue;
      }
      return kFalse;
    };
    switch (space) {
      case kRGBColorSpace:
        return clamp(255, 255);
      case kCMYKColorSpace:
      case kMixedInkColorSpace:
        return clamp(100, 100);
      case kLABColorSpace: {
        // LAB values are stored on the script's own scale, so there is no factor. The value is
        // only tested and stays as it is, even when kTrue is returned.
        const double low = abChannel ? -128 : 0;
        const double high = abChannel ? 127 : 100;
        return *value < low - kTolerance || *value > high + kTolerance ? kTrue : kFalse;
      }
      default:
        return kFalse;
    }
  }

  // Every code but radial counts as axial, and the way back treats every type but 2 as axial too.
  int32 GetGradientTypeFromScriptID(ScriptID code) override { return code == ScriptCodes::kRadial ? 2 : 1; }

  ScriptID GetGradientTypeScriptID(int32 type) override {
    return type == 2 ? ScriptCodes::kRadial : ScriptCodes::kAxial;
  }

  ScriptID GetOverrideScriptID(int32 colorType) override {
    // The position in the table is the color type, so the order has to match the numbers 1 to 5 in
    // GetOverrideFromScriptID.
    static const ScriptID kOverrides[] = {ScriptCodes::kOverrideNormal, ScriptCodes::kOverrideP,
                                          ScriptCodes::kOverrideB,      ScriptCodes::kOverrideR,
                                          ScriptCodes::kOverrideH,      ScriptCodes::kOverrideM};
    // A color type outside 0..5 is answered as normal, just as an unknown code becomes 0 on the
    // way back.
    return colorType >= 0 && colorType < 6 ? kOverrides[colorType] : ScriptCodes::kOverrideNormal;
  }

  int32 GetOverrideFromScriptID(const ScriptID& code) override {
    if (code == ScriptCodes::kOverrideP) return 1;
    if (code == ScriptCodes::kOverrideB) return 2;
    if (code == ScriptCodes::kOverrideR) return 3;
    if (code == ScriptCodes::kOverrideH) return 4;
    if (code == ScriptCodes::kOverrideM) return 5;
    return 0;
  }

  // Values. ---------------------------------------------------------------------------------

  UID GetSwatchUID(IScriptRequestData* request, IDataBase* db, const ScriptData& value) override {
    if (value.GetType() == ScriptData::kObject) {
      InterfacePtr<IScript> object(value.QueryObject());
      // A UID means something only within its own database, so an object from another one gives
      // kInvalidUID instead of naming an unrelated swatch here.
      if (!object || !db || object->GetDataBase(ContextOf(request)) != db) return kInvalidUID;
      return ::GetUID(object.get());
    }
    if (value.GetType() == ScriptData::kString) {
      RvString name;
      if (value.GetRvString(name) != kSuccess) return kInvalidUID;
      Utils<ISwatchUtils> swatchUtils;
      return swatchUtils ? swatchUtils->FindSwatchUIDByName(name, db) : kInvalidUID;
    }
    // Reached by every other kind of value, an object list included.
    return kInvalidUID;
  }

  // Converts in place from the script's scale to the stored one and then checks the range. The
  // division stays in effect even when the check fails, and a second call on the same value would
  // divide again. A CMYK value of 50 becomes 0.5; an RGB value of 300 becomes about 1.18 and is
  // out of range.
  ErrorCode ValidateScriptColorValue(int32 space, RvReal* value, int16 channel) override {
    if (!value) return kFailure;
    switch (space) {
      case kCMYKColorSpace:
      case kMixedInkColorSpace:
        *value /= 100;
        return InRange(*value, 0, 1) ? kSuccess : kScriptValueOutOfRangeError;
      case kRGBColorSpace:
        *value /= 255;
        return InRange(*value, 0, 1) ? kSuccess : kScriptValueOutOfRangeError;
      case kLABColorSpace:
        // A list of more than three LAB values has no limits past b.
        if (channel < 0 || channel >= static_cast<int16>(labMax.size())) return kScriptValueOutOfRangeError;
        // LAB values are not scaled. L may run from 0 to 100, a and b from -128 to 127.
        return InRange(*value, labMin[channel], labMax[channel]) ? kSuccess : kScriptValueOutOfRangeError;
      default:
        // An unknown color space is a plain failure, not a range error, and leaves the value
        // untouched.
        return kFailure;
    }
  }

 private:
  // The swatches a collection of one type walks: the displayed ones for every swatch
  // outside the context, else the whole list.
  struct Examined {
    // Keeps a reference to the request's context, so an Examined must not outlive its request.
    // Without a request the reference is to the static context, which remains valid.
    Examined(IScriptRequestData* request, IDataBase* db, const ScriptID& type) : context(ContextOf(request)), type(type) {
      Utils<ISwatchUtils> swatchUtils;
      // The list stays null without the utilities or a swatch list. Count and RefAt use it
      // unchecked, so callers test it first.
      if (swatchUtils) list.reset(swatchUtils->QuerySwatchList(db));
      Utils<IScriptUtils> scriptUtils;
      contextFlag = scriptUtils && scriptUtils->TestRequestContext(context);
      // Settled once, so that Count and RefAt speak of the same list. An index checked against one
      // list would name another swatch, or none, in the other.
      displayed = type == ScriptCodes::kSwatch && !contextFlag;
    }
    int32 Count() const { return displayed ? list->CountDisplayed() : list->CountSwatches(); }
    UIDRef RefAt(int32 i) const { return displayed ? list->GetNthDisplayedSwatch(i) : list->GetNthSwatch(i); }
    UID UIDAt(int32 i) const { return RefAt(i).GetUID(); }
    // 0 for a swatch without a script object.
    ScriptID ObjectType(int32 i) const {
      const UIDRef ref = RefAt(i);
      if (!ref.GetDataBase() || ref.GetUID() == kInvalidUID) return ScriptID(0);
      InterfacePtr<IScript> script(static_cast<IScript*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kScriptIID)));
      return script ? script->GetObjectType(context) : ScriptID(0);
    }
    // Decides for one position whether it belongs to the collection. Content-based swatches are
    // left out unless asked for by type or the context flag is set; that test has to precede the
    // last line, where kSwatch accepts every type.
    bool Matches(int32 i) const {
      const ScriptID own = ObjectType(i);
      if (own == ScriptID(0)) return false;
      if (own == ScriptCodes::kContentBasedSwatch && type != ScriptCodes::kContentBasedSwatch && !contextFlag)
        return false;
      return type == ScriptCodes::kSwatch || own == type;
    }

    const ScriptInfo::RequestContext& context;
    ScriptID type;
    InterfacePtr<ISwatchList> list;
    bool contextFlag = false;
    bool displayed = false;
  };

  // ValidateScriptColorValue takes its channel limit from the size of this list, so labMin needs
  // at least as many entries.
  Q7Vector<RvReal> labMax;
  Q7Vector<RvReal> labMin;
};

}  // namespace

QUIRE_IMPLEMENTATION(SwatchScriptUtilsImpl, kSwatchScriptUtilsImpl);
