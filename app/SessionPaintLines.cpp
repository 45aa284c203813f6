// "paint N solid|axial|radial …": a paint of the graphics library built from the line and
// converted into document N by the paint converter, as a paste converts the paints of
// what it pastes: the swatch that stands for it, then each graphic attribute it needs.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "documents/IDocument.h"
#include "rendering/IRpxPaintConverter.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IPointAttrData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IShadeData.h"
#include "vellora/ObjectModel.h"
#include "vellora/Rpx.h"

namespace vlapp {
namespace {

constexpr const char* kUsage =
    "paint N solid gray|rgb|cmyk V... | paint N solid sep|devicen NAME[=V]... alt rgb|cmyk V... | "
    "paint N axial|radial X0 Y0 X1 Y1 [R0 R1] gray|rgb|cmyk C0... C1... EXP [extend]";

using Cs = ZebHandleHolder<RpxColorSpaceHandle>;

struct Family {
  const char* word;
  int32 family;
  int32 components;
};
constexpr Family kFamilies[] = {{"gray", kRpxFamilyGray, 1}, {"rgb", kRpxFamilyRGB, 3}, {"cmyk", kRpxFamilyCMYK, 4}};

const Family* FindFamily(const std::string& word) {
  for (const Family& f : kFamilies)
    if (word == f.word) return &f;
  return nullptr;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A paint component: from 0 to 1.
bool ParseComponent(const std::string& word, float& out, LineOutcome& failure) {
  double v = 0;
  if (!ParseReal(word, v) || v < 0 || v > 1) {
    failure = LineOutcome::Failed(kFailure, "a paint component is a number from 0 to 1: " + word);
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ParseComponents(const LineWords& words, size_t from, size_t count, std::vector<float>& out,
                     LineOutcome& failure) {
  out.assign(count, 0.0f);
  for (size_t i = 0; i < count; ++i)
    if (!ParseComponent(words[from + i], out[i], failure)) return false;
  return true;
}

Cs Device(int32 family) {
  Cs cs;
  if (const auto* make = RpxInterface<RpxNewColorSpaceInterface>()) make->NewDeviceColorSpace(family, nullptr, cs.Put());
  return cs;
}

// solid sep|devicen NAME[=V]... alt rgb|cmyk V...: each colorant a separation of the
// alternate at full tint, the colorants together an N-channel space.
bool BuildSpotPaint(const LineWords& words, Cs& space, std::vector<float>& components, LineOutcome& failure) {
  const bool deviceN = words[2] == "devicen";
  size_t alt = 3;
  while (alt < words.size() && words[alt] != "alt") ++alt;
  const size_t colorants = alt - 3;
  const Family* base = alt + 1 < words.size() ? FindFamily(words[alt + 1]) : nullptr;
  if (colorants == 0 || (!deviceN && colorants != 1) || !base || base->family == kRpxFamilyGray ||
      words.size() != alt + 2 + static_cast<size_t>(base->components)) {
    failure = LineOutcome::Failed(kFailure, kUsage);
    return false;
  }
  std::vector<float> altValues;
  if (!ParseComponents(words, alt + 2, static_cast<size_t>(base->components), altValues, failure)) return false;
  const auto* make = RpxInterface<RpxNewColorSpaceInterface>();
  const auto* makeList = RpxInterface<RpxNewColorSpaceListInterface>();
  const auto* lists = RpxInterface<RpxColorSpaceListInterface>();
  Cs device = Device(base->family);
  ZebHandleHolder<RpxColorSpaceListHandle> list;
  if (!make || !makeList || !lists || !device || makeList->NewColorSpaceList(nullptr, list.Put()) != kZebNoErr) {
    failure = LineOutcome::Failed(kFailure, "the graphics library is not loaded");
    return false;
  }
  for (size_t i = 3; i < alt; ++i) {
    const std::string& word = words[i];
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    float v = 1;
    if (name.empty()) {
      failure = LineOutcome::Failed(kFailure, "a colorant needs a name: " + word);
      return false;
    }
    if (eq != std::string::npos && !ParseComponent(word.substr(eq + 1), v, failure)) return false;
    components.push_back(v);
    Cs sep;
    if (make->NewSeparationColorSpace(name.c_str(), device.Get(), altValues.data(), 1, 0, 0, sep.Put()) != kZebNoErr ||
        lists->AddColorSpace(list.Get(), sep.Get()) != kZebNoErr) {
      failure = LineOutcome::Failed(kFailure, "the colorant " + name + " makes no separation");
      return false;
    }
    if (!deviceN) space = std::move(sep);
  }
  if (deviceN && make->NewNChannelColorSpace(list.Get(), 0, space.Put()) != kZebNoErr) {
    failure = LineOutcome::Failed(kFailure, "the colorants make no N-channel space");
    return false;
  }
  return true;
}

bool BuildPaint(const LineWords& words, ZebHandleHolder<RpxPaintHandle>& paint, LineOutcome& failure) {
  const auto* makePaint = RpxInterface<RpxNewPaintInterface>();
  const auto* makeFn = RpxInterface<RpxNewFunctionInterface>();
  const auto* makeFnList = RpxInterface<RpxNewFunctionListInterface>();
  if (!makePaint || !makeFn || !makeFnList) {
    failure = LineOutcome::Failed(kFailure, "the graphics library is not loaded");
    return false;
  }
  const std::string& kind = words[1];
  if (kind == "solid") {
    Cs space;
    std::vector<float> c;
    if (words.size() < 4) return failure = LineOutcome::Failed(kFailure, kUsage), false;
    if (words[2] == "sep" || words[2] == "devicen") {
      if (!BuildSpotPaint(words, space, c, failure)) return false;
    } else if (const Family* f = FindFamily(words[2])) {
      if (words.size() != 3 + static_cast<size_t>(f->components))
        return failure = LineOutcome::Failed(kFailure, std::string("solid ") + f->word + " takes " +
                                                           std::to_string(f->components) + " components"),
               false;
      if (!ParseComponents(words, 3, static_cast<size_t>(f->components), c, failure)) return false;
      space = Device(f->family);
    } else {
      return failure = LineOutcome::Failed(kFailure, kUsage), false;
    }
    if (makePaint->NewSolidPaint(space.Get(), c.data(), static_cast<int32>(c.size()), paint.Put()) != kZebNoErr)
      return failure = LineOutcome::Failed(kFailure, "the components make no paint"), false;
    return true;
  }
  if (kind != "axial" && kind != "radial") return failure = LineOutcome::Failed(kFailure, kUsage), false;
  const bool radial = kind == "radial";
  const size_t geometry = radial ? 6 : 4;
  if (words.size() < 2 + geometry + 1) return failure = LineOutcome::Failed(kFailure, kUsage), false;
  double g[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < geometry; ++i)
    if (!ParseReal(words[2 + i], g[i]))
      return failure = LineOutcome::Failed(kFailure, "a coordinate is a number: " + words[2 + i]), false;
  const Family* f = FindFamily(words[2 + geometry]);
  const size_t at = 3 + geometry;
  const size_t n = f ? static_cast<size_t>(f->components) : 0;
  const bool extend = !words.empty() && words.back() == "extend";
  if (!f || words.size() != at + 2 * n + 1 + (extend ? 1 : 0))
    return failure = LineOutcome::Failed(kFailure, kUsage), false;
  std::vector<float> c0, c1;
  double exponent = 0;
  if (!ParseComponents(words, at, n, c0, failure) || !ParseComponents(words, at + n, n, c1, failure)) return false;
  if (!ParseReal(words[at + 2 * n], exponent) || exponent <= 0)
    return failure = LineOutcome::Failed(kFailure, "the exponent is a number above 0: " + words[at + 2 * n]), false;
  Cs space = Device(f->family);
  ZebHandleHolder<RpxFunctionHandle> fn;
  ZebHandleHolder<RpxFunctionListHandle> fns;
  if (makeFn->NewInterpFunction(c0.data(), c1.data(), static_cast<int32>(n), static_cast<float>(exponent), fn.Put()) !=
          kZebNoErr ||
      makeFnList->NewFunctionList(fn.Get(), fns.Put()) != kZebNoErr)
    return failure = LineOutcome::Failed(kFailure, "the colors make no shading function"), false;
  ZebErr err = kZebBadArgument;
  if (radial) {
    RpxRadialShading s;
    s.x0 = static_cast<float>(g[0]);
    s.y0 = static_cast<float>(g[1]);
    s.x1 = static_cast<float>(g[2]);
    s.y1 = static_cast<float>(g[3]);
    s.r0 = static_cast<float>(g[4]);
    s.r1 = static_cast<float>(g[5]);
    s.extendStart = s.extendEnd = extend ? 1 : 0;
    err = makePaint->NewRadialPaint(space.Get(), &s, fns.Get(), paint.Put());
  } else {
    RpxAxialShading s;
    s.x0 = static_cast<float>(g[0]);
    s.y0 = static_cast<float>(g[1]);
    s.x1 = static_cast<float>(g[2]);
    s.y1 = static_cast<float>(g[3]);
    s.extendStart = s.extendEnd = extend ? 1 : 0;
    err = makePaint->NewAxialPaint(space.Get(), &s, fns.Get(), paint.Put());
  }
  if (err != kZebNoErr) return failure = LineOutcome::Failed(kFailure, "the shading makes no paint (radii below 0?)"), false;
  return true;
}

template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

std::string ValueText(IDataBase* db, UID uid) {
  InterfacePtr<IColorData> color = At<IColorData>(db, uid, kColorDataIID);
  if (!color) return "none";
  std::string text = color->GetColorSpace() == kRGBColorSpace    ? "rgb"
                     : color->GetColorSpace() == kCMYKColorSpace ? "cmyk"
                                                                 : std::to_string(color->GetColorSpace());
  for (RvReal v : color->GetComponents()) text += " " + Number(v);
  return text;
}

std::string PlateName(IDataBase* db, UID uid) {
  if (InterfacePtr<IRvInkBossData> ink = At<IRvInkBossData>(db, uid, kInkBossDataIID))
    return "ink " + RvString(ink->GetInkName()).GetUTF8String();
  return SwatchNameOf(db, uid);
}

void PrintSwatch(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, uid, kRenderingObjectIID);
  const ClassID cls = object ? object->GetRenderingClass() : kInvalidClass;
  std::string line = "swatch " + Hex(uid) + ": " + SwatchNameOf(db, uid);
  if (cls == kGradientSwatchBoss) {
    InterfacePtr<IGradientData> gradient = At<IGradientData>(db, uid, kGradientDataIID);
    const int16 stops = gradient ? gradient->GetStopCount() : 0;
    std::printf("%s  kind: gradient  type: %s  stops: %d\n", line.c_str(),
                gradient && gradient->GetType() == 2 ? "radial" : "axial", stops);
    for (int16 i = 0; i < stops; ++i)
      std::printf("stop %d: location %s  midpoint %s  swatch: %s  value: %s\n", i + 1,
                  Number(gradient->GetStopLocation(i)).c_str(), Number(gradient->GetMidpoint(i)).c_str(),
                  SwatchNameOf(db, gradient->GetStopColor(i)).c_str(),
                  ValueText(db, gradient->GetStopColor(i)).c_str());
    return;
  }
  if (cls == kShadeSwatchBoss) {
    InterfacePtr<IShadeData> shade = At<IShadeData>(db, uid, kShadeDataIID);
    std::string plates;
    for (UID plate : shade ? shade->GetPlateSwatches() : UIDList())
      plates += (plates.empty() ? "" : ", ") + PlateName(db, plate);
    std::printf("%s  kind: shade  %s  plates: %s\n", line.c_str(), object->GetVisibility() ? "visible" : "hidden",
                plates.empty() ? "none" : plates.c_str());
    return;
  }
  InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, uid, kColorOverridesIID);
  InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(db, uid, kBaseUIDDataIID);
  InterfacePtr<IInkData> inks = At<IInkData>(db, uid, kInkDataIID);
  if (overrides && overrides->GetColorType() == kRegistrationColorType) {
    std::printf("%s  kind: registration\n", line.c_str());
  } else if (base && base->GetUID() != kInvalidUID) {
    std::printf("%s  kind: tint  tint: %s  base: %s\n", line.c_str(), Number(overrides ? overrides->GetTint() : -1).c_str(),
                SwatchNameOf(db, base->GetUID()).c_str());
  } else {
    std::printf("%s  kind: %s color  %s  value: %s\n", line.c_str(),
                inks && inks->GetColorModel() == kSpotColorModel ? "spot" : "process",
                object && object->GetVisibility() ? "visible" : "hidden", ValueText(db, uid).c_str());
  }
}

void PrintAttribute(IRvUnknown* attribute) {
  struct Named {
    const ClassID* classes;
    const char* name;
  };
  static const Named kNames[] = {{kItemTintAttrBoss, "tint"},
                                 {kGradientAngleAttrBoss, "angle"},
                                 {kGradientLengthAttrBoss, "length"},
                                 {kGradientOriginAttrBoss, "origin"},
                                 {kRadialOffsetRatioAttrBoss, "offset ratio"},
                                 {kRadialOffsetAngleAttrBoss, "offset angle"}};
  const ClassID cls = ::GetClass(attribute);
  std::string name = Hex(cls.Get());
  for (const Named& n : kNames)
    for (int set = 0; set < 2; ++set)
      if (n.classes[set] == cls) name = n.name;
  std::string value;
  if (InterfacePtr<IRealAttrData> real(attribute, kRealAttrDataIID); real) value = Number(real->GetValue());
  if (InterfacePtr<IPointAttrData> point(attribute, kPointAttrDataIID); point)
    value = Number(point->GetValue().X()) + " " + Number(point->GetValue().Y());
  std::printf("attribute %s: %s\n", name.c_str(), value.c_str());
}

}  // namespace

LineOutcome RunPaintLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = ::GetDataBase(document);
  ZebHandleHolder<RpxPaintHandle> paint;
  if (!BuildPaint(words, paint, failure)) return failure;
  Utils<IRpxPaintConverter> converter;
  if (!converter) return LineOutcome::Failed(kFailure, "the plug-in offers no paint converter");
  const RpxPaint given = RpxPaintOf(paint.Get());
  if (!converter->CanConvert(given)) return LineOutcome::Failed(kFailure, "the paint cannot become a swatch");
  Q7Vector<IRvUnknown*> attributes;
  ErrorUtils::RvClearGlobalError();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Convert Paint", RvString::kNoTranslate));
  const RvMatrix identity;
  const UIDRef made = converter->Convert(db, given, &attributes, kTrue, &identity, 0, kTrue, kTrue);
  const ErrorCode code = CmdUtils::EndCommandSequence(sequence);
  std::unique_ptr<void, void (*)(void*)> release(&attributes, [](void* v) {
    for (IRvUnknown* attribute : *static_cast<Q7Vector<IRvUnknown*>*>(v)) attribute->Release();
  });
  if (code != kSuccess) return LineOutcome::FromGlobalError("the paint was not converted");
  if (made.GetUID() == kInvalidUID) return LineOutcome::Failed(kFailure, "the paint was not converted: no swatch");
  PrintSwatch(db, made.GetUID());
  for (IRvUnknown* attribute : attributes) PrintAttribute(attribute);
  return LineOutcome::Done();
}

}  // namespace vlapp
