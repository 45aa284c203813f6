// The paint converter of pasted graphics: which paints become swatches, the analysis of a
// library color into a document color and its name, solid paints as process, spot or
// registration swatches, and axial and radial shadings as gradient swatches where they map
// exactly, else (with every other shading) as hidden shade swatches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRpxPaintConverter.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/HostIDs.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IShadeData.h"
#include "vellora/ObjectModel.h"

namespace {

// Turns a pasted paint into a swatch of the target document. Convert first gathers the library
// tables and the document's workspace, then branches on the paint kind. Solid paints go through
// Analyzer, whose ColorAnalysis decides between the process, spot and registration paths; gradient
// stops and shade plates reuse the same analysis. Shadings are classified before they are built,
// because the gradient builder relies on the function shapes that the classification lets through.
// Conversion keeps references to the tables and the target, so both must outlive it. Library
// errors raised on the way end in the public methods as a plain result.
constexpr ImplementationID kRpxPaintConverterImpl{0x16313};
// Used to turn atan2 results from radians into degrees.
constexpr double kPi = 3.141592653589793;
// Counts beyond these are not a paint anyone pastes; they are read as far as here.
constexpr int32 kMaxComponents = 4096;

using CsHolder = ZebHandleHolder<RpxColorSpaceHandle>;
using FnHolder = ZebHandleHolder<RpxFunctionHandle>;
using FnListHolder = ZebHandleHolder<RpxFunctionListHandle>;
using PaintHolder = ZebHandleHolder<RpxPaintHandle>;

// The library's tables the converter reads; all of them or none.
struct Tables {
  // The member initializers fetch the tables whenever a Tables is made; Classify and Convert make
  // their own on entry and test it before use.
  const RpxColorSpaceInterface* cs = RpxInterface<RpxColorSpaceInterface>();
  const RpxFunctionInterface* fn = RpxInterface<RpxFunctionInterface>();
  const RpxFunctionListInterface* fnList = RpxInterface<RpxFunctionListInterface>();
  const RpxNewFunctionListInterface* newFnList = RpxInterface<RpxNewFunctionListInterface>();
  explicit operator bool() const { return cs && fn && fnList && newFnList; }
};

// A library color's components; those past the end read as 0.
class Components {
 public:
  // Holds no components, so each index reads as 0; SolidComponents returns this when the paint
  // cannot be read.
  Components() = default;
  // Copies the values, so c may go away afterwards. A negative n gives an empty set.
  Components(const float* c, int32 n) : fValues(c, c + std::clamp(n, 0, kMaxComponents)) {}
  float operator[](int32 i) const {
    // The bounds test lets callers read the three or four components a family needs without
    // checking how many the paint supplied.
    return i >= 0 && i < static_cast<int32>(fValues.size()) ? fValues[static_cast<size_t>(i)] : 0.0f;
  }
  // Has no such padding: readers of the raw pointer must stay within Count().
  const float* Data() const { return fValues.data(); }
  int32 Count() const { return static_cast<int32>(fValues.size()); }

 private:
  std::vector<float> fValues;
};

// What Analyze found out about a color. The model decides which conversion runs, and the values
// are given in colorSpace.
struct ColorAnalysis {
  int32 colorSpace = kCMYKColorSpace;
  Q7Vector<RvReal> values;
  RvString name;
  int32 model = kProcessColorModel;
  bool16 isRegistration = kFalse;
  // Stays -1 unless SpotOf fills it; a spot color has 0 to 1 here, and ConvertSpotColor multiplies
  // it by 100 for a percentage.
  RvReal tint = -1.0;
};

// Names here come from the pasted color or are built from numbers, so they are marked as not to be
// translated.
RvString Text(const std::string& text) {
  RvString s(text, RvString::kNoTranslate);
  s.SetTranslatable(kFalse);
  return s;
}

// floor(v x 100 + 0.5) / 100, product and quotient in single precision.
float RoundHundredths(float v) { return std::floor(v * 100.0f + 0.5f) / 100.0f; }

// Joins one letter and one rounded number per component, as many as there are letters. RGB 1, 0.5,
// 0 at scale 255 gives 255, 127.5 and 0, which round to "r255g128b0"; CMYK at scale 100 gives
// names such as "c0m50y100k0".
std::string BuildColorValueName(const Components& c, const char* letters, float scale) {
  std::string name;
  for (int32 i = 0; letters[i]; ++i) {
    const float product = c[i] * scale;
    const double rounded = std::floor(static_cast<double>(product) + 0.5);
    name += letters[i];
    // A component that is no number names 0; huge ones are held to what the text can say.
    name += std::to_string(std::isnan(rounded) ? 0LL : static_cast<long long>(std::clamp(rounded, -1e15, 1e15)));
  }
  return name;
}

bool AreValuesEqualRounded(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const double x = std::floor(a[i] * 65536 + 0.5), y = std::floor(b[i] * 65536 + 0.5);
    // Written as a negated equality so that a value that is no number fails the match, even
    // against itself.
    if (!(x == y)) return false;
  }
  return true;
}

// Works from the library tables alone and changes nothing in the document, so it can run before it
// is known whether a swatch is needed. Holds a reference to the tables.
class Analyzer {
 public:
  explicit Analyzer(const Tables& t) : fT(t) {}

  // The spot input of colorant k: 1 where a component is inked or at k, one entry more
  // than the space has (0); the tint is the last positive component.
  std::vector<float> MakeSpotTintInput(RpxColorSpaceHandle cs, const Components& c, int32 k, RvReal& tint) const {
    const int32 n = std::clamp(fT.cs->NumColorComponents(cs), 0, kMaxComponents);
    std::vector<float> input(static_cast<size_t>(n) + 1, 0.0f);
    // With no positive component the tint stays 0, yet entry k is still 1, so the swatch gets the
    // full color and the tint carries the paleness. A separation at 0.4 gives the input 1, 0 and
    // the tint 0.4.
    tint = 0;
    for (int32 i = 0; i < n; ++i) {
      if (c[i] > 0) {
        tint = c[i];
        input[static_cast<size_t>(i)] = 1.0f;
      } else {
        input[static_cast<size_t>(i)] = i == k ? 1.0f : 0.0f;
      }
    }
    return input;
  }

  // Runs the space's tint transform on the input and stores the result in a document color space.
  // The caller's input must hold at least m floats.
  void ComputeAlternateValues(RpxColorSpaceHandle cs, const float* input, int32 m, ColorAnalysis& out) const {
    CsHolder base = CsHolder::Borrow(fT.cs->GetBaseCs(cs));
    FnHolder f = FnHolder::Borrow(fT.cs->GetTintTransform(cs));
    // Without a base space or a transform the family is -1, which takes the default branch and
    // gives black.
    const int32 family = base && f ? fT.cs->GetFamily(base.Get()) : -1;
    float o[5] = {0, 0, 0, 0, 0};
    out.values.clear();
    switch (family) {
      case kRpxFamilyCMYK:
        out.colorSpace = kCMYKColorSpace;
        fT.fn->ApplyFunction(f.Get(), input, m, o, 4);
        for (int i = 0; i < 4; ++i) out.values.push_back(RoundHundredths(o[i]));
        return;
      case kRpxFamilyRGB:
        out.colorSpace = kRGBColorSpace;
        fT.fn->ApplyFunction(f.Get(), input, m, o, 3);
        for (int i = 0; i < 3; ++i) out.values.push_back(RoundHundredths(o[i]));
        return;
      case kRpxFamilyGray:
        out.colorSpace = kCMYKColorSpace;
        fT.fn->ApplyFunction(f.Get(), input, m, o, 5);
        // Gray counts light and the document's black counts ink, so the value is turned round:
        // gray 0.25 becomes black 0.75.
        out.values = {0, 0, 0, 1 - static_cast<RvReal>(o[0])};
        return;
      default:
        out.colorSpace = kCMYKColorSpace;
        out.values = {0, 0, 0, 1};
        return;
    }
  }

  // Splits a spot color in two: the values describe the ink at full strength and the tint says how
  // much of it the paint uses. Two paints of one ink at 30 and 80 percent thus share their values
  // and can share a swatch.
  void SpotOf(RpxColorSpaceHandle cs, const Components& c, int32 k, ColorAnalysis& out) const {
    out.model = kSpotColorModel;
    const std::vector<float> input = MakeSpotTintInput(cs, c, k, out.tint);
    ComputeAlternateValues(cs, input.data(), static_cast<int32>(input.size()), out);
  }

  // Picks values, model and name by color family. A later step overrides the name for
  // registration, and the last one supplies black when no branch produced values, so the result
  // has values in any case.
  ColorAnalysis Analyze(RpxColorSpaceHandle space, const Components& c) const {
    CsHolder cs = CsHolder::Borrow(space);
    ColorAnalysis out;
    const int32 family = fT.cs->GetFamily(cs.Get());
    std::string name;
    switch (family) {
      case kRpxFamilyGray:
        out.colorSpace = kCMYKColorSpace;
        // Gray 0.25 becomes CMYK 0, 0, 0, 0.75, while the name keeps the gray figure, "g25".
        out.values = {0, 0, 0, 1 - static_cast<RvReal>(c[0])};
        name = BuildColorValueName(c, "g", 100);
        break;
      case kRpxFamilyRGB:
        out.colorSpace = kRGBColorSpace;
        // Values are rounded to hundredths, so 0.333 is stored as 0.33. The name is built from the
        // unrounded components.
        for (int32 i = 0; i < 3; ++i) out.values.push_back(RoundHundredths(c[i]));
        name = BuildColorValueName(c, "rgb", 255);
        break;
      case kRpxFamilyCMYK:
        out.colorSpace = kCMYKColorSpace;
        for (int32 i = 0; i < 4; ++i) out.values.push_back(RoundHundredths(c[i]));
        name = BuildColorValueName(c, "cmyk", 100);
        break;
      case kRpxFamilySeparation: {
        const char* colorant = fT.cs->GetDeviceNColorant(cs.Get(), 0);
        // The library may give no name here, and a std::string must not be built from null.
        name = colorant ? colorant : "";
        SpotOf(cs.Get(), c, 0, out);
        break;
      }
      // Counts the inked colorants to tell a single spot ink from a mixture. For colorants "None",
      // "A", "B" with components 0.5, 0.4, 0 the first is skipped, the count is 1 and last is 1,
      // so the color becomes spot "A" with tint 0.4.
      case kRpxFamilyDeviceN: {
        int32 count = 0, last = 0;
        for (int32 i = 0; i < kMaxComponents; ++i) {
          const char* colorant = fT.cs->GetDeviceNColorant(cs.Get(), i);
          // The end of the colorants is recognized by a null name; kMaxComponents bounds the loop
          // if none comes.
          if (!colorant) break;
          if (std::strcmp(colorant, "None") == 0) continue;
          // "All" stands for every plate, so it alone pushes the count past 1 and rules out the
          // single-spot branch.
          if (std::strcmp(colorant, "All") == 0) count += 4;
          if (c[i] != 0) {
            ++count;
            last = i;
          }
        }
        if (count <= 1) {
          // With nothing inked, last is still 0, and the color is named after the first colorant
          // with tint 0.
          const char* colorant = fT.cs->GetDeviceNColorant(cs.Get(), last);
          name = colorant ? colorant : "";
          SpotOf(cs.Get(), c, last, out);
        } else {
          out.model = kProcessColorModel;
          name = BuildColorValueName(c, "cmyk", 100);
          ComputeAlternateValues(cs.Get(), c.Data(), 1, out);
        }
        break;
      }
      default:
        break;
    }
    out.name = Text(name);
    // The family test keeps the special meaning of "All" to spaces whose names come from
    // colorants.
    if (name == "All" && (family == kRpxFamilySeparation || family == kRpxFamilyDeviceN)) {
      out.name = Text("Registration");
      out.isRegistration = kTrue;
      out.model = 2;
    }
    // Reached with no values for a family that has no case above; name, model and space are set
    // together so the result is consistent.
    if (out.values.empty()) {
      out.colorSpace = kCMYKColorSpace;
      out.model = kProcessColorModel;
      out.values = {0, 0, 0, 1};
      out.name = Text("Black");
    }
    return out;
  }

 private:
  const Tables& fT;
};

// The document's workspace and what the conversion reads of it.
struct Target {
  IDataBase* db = nullptr;
  InterfacePtr<IRvUnknown> workspace;
  InterfacePtr<ISwatchList> swatches;
  // True when the three parts are there. TargetOf returns a partly filled Target when a step
  // fails, so test this before using the swatches or the workspace.
  explicit operator bool() const { return db && workspace && swatches; }
};

// Goes from the database's root object to the document, then to its workspace, which holds the
// swatch list. A database whose root is no document yields a Target that tests false.
Target TargetOf(IDataBase* db) {
  Target t;
  t.db = db;
  if (!db) return t;
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  if (!document) return t;
  const UIDRef ws = document->GetDocWorkSpace();
  if (!ws.GetDataBase() || ws.GetUID() == kInvalidUID) return t;
  t.workspace = InterfacePtr<IRvUnknown>(ws.GetDataBase()->Instantiate(ws.GetUID(), kWorkspaceIID));
  t.swatches = InterfacePtr<ISwatchList>(t.workspace, kSwatchListIID);
  return t;
}

// T must match iid, as the result is cast without a check. A null database or an invalid UID gives
// a null pointer, not an instantiation.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// The conversion steps for one paint, sharing the tables, the target and an analyzer.
// Classification needs the tables alone and runs with an empty Target; the methods that create
// swatches need a complete one.
class Conversion {
 public:
  Conversion(const Tables& t, const Target& target) : fT(t), fTarget(target), fAnalyzer(t) {}

  // Builds a loose color object, fills it in and then has the swatch utilities make a swatch of it
  // for the workspace, so the settings must come before the last call. The name is a separate
  // argument because a spot color may be stored under a numbered name. Gives an invalid UID if a
  // utility or the object is missing.
  UID CreateConvertedColorSwatch(int32 model, const ColorAnalysis& color, const RvString& name) const {
    Utils<IPaintAttributeUtils> paint;
    Utils<ISwatchUtils> utils;
    if (!paint || !utils) return kInvalidUID;
    InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
    if (!object) return kInvalidUID;
    RvString swatchName = name;
    swatchName.SetTranslatable(kFalse);
    object->SetSwatchName(swatchName);
    object->SetVisibility(kTrue);
    object->SetCanDelete(kTrue);
    object->SetCanEdit(kTrue);
    if (InterfacePtr<IInkData> inks(object, kInkDataIID); inks) inks->SetColorModel(model);
    if (InterfacePtr<IColorData> data(object, kColorDataIID); data) data->SetColorData(color.colorSpace, color.values);
    return utils->CreateSwatchForOwner(kColorBoss, object.get(), fTarget.workspace.get(), kFalse, 0);
  }

  // Looks for an equal color first if reuse is allowed, then creates one if that is allowed. A
  // failed creation returns the target database with an invalid UID, not gNull, so callers should
  // test the UID.
  UIDRef ConvertProcessColor(const ColorAnalysis& color, bool16 reuseExisting, bool16 createMissing) const {
    UIDRef result = UIDRef::gNull;
    if (reuseExisting) {
      result = fTarget.swatches->FindSwatchByColorValues(color.colorSpace, color.values);
      if (result.GetUID() != kInvalidUID) return result;
    }
    if (!createMissing) return result;
    return UIDRef(fTarget.db, CreateConvertedColorSwatch(kProcessColorModel, color, color.name));
  }

  // A spot swatch of the list with the color's space and values, by the rounded equality.
  bool IsSameSpot(UID swatch, const ColorAnalysis& color) const {
    InterfacePtr<IInkData> inks = Open<IInkData>(fTarget.db, swatch, kInkDataIID);
    InterfacePtr<IColorData> data = Open<IColorData>(fTarget.db, swatch, kColorDataIID);
    // A swatch that lacks ink or color data does not match, nor does a process swatch with equal
    // values.
    return inks && data && inks->GetColorModel() == kSpotColorModel && data->GetColorSpace() == color.colorSpace &&
           AreValuesEqualRounded(data->GetComponents(), color.values);
  }

  // Finds or makes the swatch for a spot ink, then adds the tint. The name search decides the
  // path: a usable swatch is taken, a name held by a different color leads to a numbered name, and
  // otherwise a new swatch is made.
  UIDRef ConvertSpotColor(const ColorAnalysis& color, bool16 useRegistration, Q7Vector<IRvUnknown*>* attributes,
                          bool16 attributeSet, bool16 tintAsAttribute) const {
    Utils<ISwatchUtils> utils;
    if (!utils) return UIDRef::gNull;
    ISwatchList* list = fTarget.swatches.get();
    RvString name = color.name;
    UIDRef found;
    const int32 r = utils->FindSwatchForInkName(list, name, &found, nullptr);
    UID swatch = kInvalidUID;
    bool chosen = false;
    if (useRegistration) {
      swatch = list->GetRegistrationSwatchUID();
      chosen = true;
    } else if (r == 1) {
      InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(found.GetDataBase(), found.GetUID(),
                                                                      kColorOverridesIID);
      // A swatch whose color type is not the normal one is accepted by name alone; its values are
      // not compared.
      if (overrides && overrides->GetColorType() != kNormalColorType) {
        swatch = found.GetUID();
        chosen = true;
      } else if (IsSameSpot(found.GetUID(), color)) {
        swatch = list->FindSwatchByName(name).GetUID();
        chosen = true;
      } else {
        // The next free "NAME n", or the first that holds this very color.
        const std::string base = name.GetUTF8String();
        // Ends with a free name at the latest on the last round: with 3 swatches, "Blue 1" to
        // "Blue 4" are tried, and 3 swatches cannot take 4 names. An equal color found under a
        // numbered name is reused, so pasting it again adds no further copy.
        for (int32 n = 1; n <= list->CountSwatches() + 1; ++n) {
          const RvString candidate = Text(base + " " + std::to_string(n));
          const UID named = list->FindSwatchByName(candidate).GetUID();
          if (named == kInvalidUID) {
            name = candidate;
            break;
          }
          if (IsSameSpot(named, color)) {
            name = candidate;
            swatch = named;
            chosen = true;
            break;
          }
        }
      }
    } else if (r == 2) {
      // Nothing found by name leaves chosen false, and the creation below takes over.
      swatch = list->FindSwatchByName(name).GetUID();
      chosen = swatch != kInvalidUID;
    }
    // Uses name, not color.name, since the search above may have added a number to it.
    if (!chosen || swatch == kInvalidUID) swatch = CreateConvertedColorSwatch(kSpotColorModel, color, name);
    if (r == 2 && !useRegistration && swatch != kInvalidUID)
      swatch = utils->ReplaceSwatch(UIDRef(fTarget.db, swatch), list, found, 5, 7);
    // A full tint needs no extra step. At 0.4 the ink is asked for at 40 percent, either as a tint
    // swatch or as an attribute beside the base swatch. This comes after the replacement above
    // because the tint must rest on the final swatch.
    if (swatch != kInvalidUID && color.tint < 0.99999999) {
      if (!tintAsAttribute) {
        swatch = utils->GetOrCreateTintSwatch(UIDRef(fTarget.db, swatch), color.tint * 100);
      } else if (attributes) {
        // The new tint attribute goes into the caller's list, which takes over its reference.
        Utils<IPaintAttributeFactory> factory;
        if (IRvUnknown* tint = factory ? factory->NewTintPercent(color.tint * 100, attributeSet) : nullptr)
          attributes->push_back(tint);
      }
    }
    return UIDRef(fTarget.db, swatch);
  }

  // Analyzes the paint's color and sends it on by model. The reuse and create flags go to process
  // colors; a spot color is settled by its ink name, with its tint returned as an attribute.
  UIDRef ConvertSolidPaint(const RpxPaint& paint, Q7Vector<IRvUnknown*>* attributes, bool16 attributeSet,
                           bool16 reuseExisting, bool16 createMissing) const {
    CsHolder cs = CsHolder::Borrow(paint.table->GetPaintColorSpace(paint.handle));
    const ColorAnalysis color = fAnalyzer.Analyze(cs.Get(), SolidComponents(paint, cs.Get()));
    // Tested before the model, because a registration color uses the document's own swatch instead
    // of a new one.
    if (color.isRegistration) {
      Utils<ISwatchUtils> utils;
      return UIDRef(fTarget.db, utils ? utils->GetRegistrationSwatchUID(fTarget.db) : kInvalidUID);
    }
    if (color.model == kProcessColorModel) return ConvertProcessColor(color, reuseExisting, createMissing);
    return ConvertSpotColor(color, kFalse, attributes, attributeSet, kTrue);
  }

  // ---- shadings

  struct Shading {
    int32 kind = 0;
    float p[6] = {0, 0, 0, 0, 0, 0};  // axial x0 y0 x1 y1; radial x0 y0 r0 x1 y1 r1
    int32 extendStart = 0, extendEnd = 0;
    FnListHolder functions;
  };

  // The shading's geometry and its function list, held; a library error is raised.
  Shading ReadShading(const RpxPaint& paint, int32 kind) const {
    Shading s;
    s.kind = kind;
    // A list is made up front so that functions holds one even when the shading lends none; a lent
    // list replaces it at the end.
    ZebHandleErrorPublic(fT.newFnList->NewFunctionList(nullptr, s.functions.Put()));
    RpxFunctionListHandle lent = nullptr;
    if (kind == kRpxAxialPaint) {
      RpxAxialShading a;
      ZebHandleErrorPublic(paint.table->GetAxialShadingData(paint.handle, &a, &lent, nullptr, nullptr, nullptr, nullptr));
      // The arrays are padded to six floats so both shading kinds fit Shading::p. The radial order
      // differs, so index 2 is x1 here but r0 there; Start and End take care of that.
      const float v[6] = {a.x0, a.y0, a.x1, a.y1, 0, 0};
      std::copy(v, v + 6, s.p);
      s.extendStart = a.extendStart;
      s.extendEnd = a.extendEnd;
    } else {
      RpxRadialShading r;
      ZebHandleErrorPublic(
          paint.table->GetRadialShadingData(paint.handle, &r, &lent, nullptr, nullptr, nullptr, nullptr));
      const float v[6] = {r.x0, r.y0, r.r0, r.x1, r.y1, r.r1};
      std::copy(v, v + 6, s.p);
      s.extendStart = r.extendStart;
      s.extendEnd = r.extendEnd;
    }
    if (lent) s.functions = FnListHolder::Borrow(lent);
    return s;
  }
  // The start and end of the shading's parameter: x0, x1 or r0, r1.
  static float Start(const Shading& s) { return s.kind == kRpxAxialPaint ? s.p[0] : s.p[2]; }
  static float End(const Shading& s) { return s.kind == kRpxAxialPaint ? s.p[2] : s.p[5]; }

  // A stitching function's parts. k is the number of usable subfunctions and stays 0 when reading
  // failed, so check it before touching the vectors.
  struct Stitch {
    FnListHolder subs;
    // Bounds are read as k - 1 inner limits; encode holds two floats per subfunction, at 2i and 2i
    // + 1.
    std::vector<float> bounds, encode;
    int32 k = 0;
  };
  Stitch ReadStitch(RpxFunctionHandle f) const {
    Stitch st;
    int32 k = 0;
    RpxFunctionListHandle lent = nullptr;
    // The first call passes no arrays and asks only for k, which sizes the vectors for the second
    // call.
    if (fT.fn->GetStitchFunctionData(f, &lent, nullptr, nullptr, 0, &k) != kZebNoErr || k <= 0 || k > kMaxComponents)
      return st;
    st.bounds.assign(static_cast<size_t>(2 * k), 0.0f);
    st.encode.assign(static_cast<size_t>(2 * k), 0.0f);
    if (fT.fn->GetStitchFunctionData(f, &lent, st.bounds.data(), st.encode.data(), 2 * k, &k) != kZebNoErr) return st;
    st.subs = FnListHolder::Borrow(lent);
    // Takes the smaller of the two counts, so that an index below k is valid in the list of
    // subfunctions too.
    st.k = std::min(k, fT.fnList->GetNumFunctions(st.subs.Get()));
    return st;
  }

  // 0 when the shading maps onto a gradient exactly, else 1. The ends are compared with 0
  // and 1 whatever the shading's coordinates are.
  int32 ClassifyShadingFunction(const RpxPaint& paint, int32 kind) const {
    const Shading s = ReadShading(paint, kind);
    // A parameter that starts off 0 or ends off 1 is accepted when that end is extended. An axial
    // shading from x 0 to 100 passes here if its end extends and otherwise returns 1.
    if (Start(s) != 0.0f && s.extendStart == 0) return 1;
    if (End(s) != 1.0f && s.extendEnd == 0) return 1;
    if (fT.fnList->GetNumFunctions(s.functions.Get()) != 1) return 1;
    FnHolder f = FnHolder::Borrow(fT.fnList->GetNthFunction(s.functions.Get(), 0));
    const int32 type = fT.fn->GetType(f.Get());
    // One interpolation function is a plain two-color ramp, which becomes two stops.
    if (type == kRpxFunctionInterpolation) return 0;
    if (type != kRpxFunctionStitching) return 1;
    const Stitch st = ReadStitch(f.Get());
    if (st.k <= 0) return 1;
    for (int32 i = 0; i < st.k; ++i) {
      // Each subfunction turns into a stretch between two stops, which works for interpolation
      // between two colors but not for other function types.
      if (fT.fn->GetType(fT.fnList->GetNthFunction(st.subs.Get(), i)) != kRpxFunctionInterpolation) return 1;
      const float e0 = st.encode[static_cast<size_t>(2 * i)], e1 = st.encode[static_cast<size_t>(2 * i + 1)];
      // Encode 0 to 1 runs the subfunction forward and 1 to 0 backward. A pair such as 0 to 0.5
      // would use part of the ramp, whose end color is not one of the stored ones, so it is
      // refused.
      if (!((e0 == 0.0f && e1 == 1.0f) || (e0 == 1.0f && e1 == 0.0f))) return 1;
    }
    return 0;
  }

  static RvPoint Map(const RvMatrix& m, double x, double y) { return m.Transform(RvPoint(x, y)); }

  // Takes over the attribute's reference: the list receives it, or it is released here when there
  // is no list. A null attribute is ignored, so factory results can be passed straight in.
  void Append(Q7Vector<IRvUnknown*>* attributes, IRvUnknown* attribute) const {
    if (attribute && attributes) attributes->push_back(attribute);
    else if (attribute) attribute->Release();
  }

  // Gives the gradient's angle, length and origin from the mapped end points, while p0 and p1
  // return the unmapped x coordinates for the stops. They are set first, so they are valid even
  // without a factory.
  void ComputeAxialGeometry(const Shading& s, const RvMatrix& m, Q7Vector<IRvUnknown*>* attributes, bool16 set,
                            float& p0, float& p1) const {
    p0 = s.p[0];
    p1 = s.p[2];
    const RvPoint a = Map(m, s.p[0], s.p[1]), b = Map(m, s.p[2], s.p[3]);
    const float dx = static_cast<float>(b.X()) - static_cast<float>(a.X());
    const float dy = static_cast<float>(b.Y()) - static_cast<float>(a.Y());
    const float length = std::sqrt(dx * dx + dy * dy);
    // Degrees with the sign turned round. Mapped ends 0, 0 and 3, 4 give length 5 and an angle of
    // about -53.13. Coinciding ends have no direction and get the resting value.
    const RvReal angle = length != 0 ? -(std::atan2(dy, dx) * 180 / kPi) : -0.0;
    Utils<IPaintAttributeFactory> factory;
    if (!factory) return;
    Append(attributes, factory->NewGradientAngle(angle, set));
    Append(attributes, factory->NewGradientLength(length, set));
    Append(attributes, factory->NewGradientOrigin(a, set));
  }

  // The radial counterpart: p0 and p1 return the two radii, the origin is the mapped center of the
  // end circle, and the offset between the centers goes out as a ratio and an angle.
  void ComputeRadialGeometry(const Shading& s, const RvMatrix& m, Q7Vector<IRvUnknown*>* attributes, bool16 set,
                             float& p0, float& p1) const {
    const float x0 = s.p[0], y0 = s.p[1], r0 = s.p[2], x1 = s.p[3], y1 = s.p[4], r1 = s.p[5];
    p0 = r0;
    p1 = r1;
    const RvPoint c0 = Map(m, x0, y0), c1 = Map(m, x1, y1), u = Map(m, r0, r0), v = Map(m, r1, 0);
    const float d = static_cast<float>(std::sqrt((u.X() - v.X()) * (u.X() - v.X()) + (u.Y() - v.Y()) * (u.Y() - v.Y())));
    const float dx = static_cast<float>(c1.X()) - static_cast<float>(c0.X());
    const float dy = static_cast<float>(c1.Y()) - static_cast<float>(c0.Y());
    float ratio = 0;
    RvReal offsetAngle = -0.0;
    // Guards the division. With d at 0, or with both centers in one place, ratio and offset angle
    // keep their resting values.
    if (d != 0) {
      ratio = std::sqrt(dx * dx + dy * dy) / d;
      if (ratio != 0) offsetAngle = -(std::atan2(dy, dx) * 180 / kPi);
    }
    Utils<IPaintAttributeFactory> factory;
    if (!factory) return;
    Append(attributes, factory->NewGradientAngle(-0.0, set));
    Append(attributes, factory->NewGradientLength(std::fabs(d), set));
    Append(attributes, factory->NewGradientOrigin(c1, set));
    Append(attributes, factory->NewRadialOffsetRatio(ratio, set));
    Append(attributes, factory->NewRadialOffsetAngle(offsetAngle, set));
  }

  struct Interp {
    std::vector<float> c0, c1;
    float n = 1;
  };
  Interp ReadInterp(RpxFunctionHandle f) const {
    Interp in;
    const int32 outputs = std::clamp(fT.fn->NumOutputs(f), 0, kMaxComponents);
    in.c0.assign(static_cast<size_t>(outputs), 0.0f);
    in.c1.assign(static_cast<size_t>(outputs), 0.0f);
    int32 got = 0;
    fT.fn->GetInterpFunctionData(f, in.c0.data(), in.c1.data(), outputs, &got, &in.n);
    // The negated test also catches an exponent that is no number. The lower limit keeps 1 / N in
    // Midpoint finite, at most about 10000.
    if (!(in.n >= 0.0001f)) in.n = 0.0001f;
    // Both color vectors have one entry per function output, at most kMaxComponents, and were
    // filled with 0 beforehand.
    return in;
  }
  // 0.5 raised to 1 / N: the quotient in single precision, the power in double, kept single.
  static float Midpoint(float n) { return static_cast<float>(std::pow(0.5, static_cast<double>(1.0f / n))); }

  // Sets one stop's place, midpoint and color. A stop can name a swatch but has nowhere to keep a
  // tint attribute, so a pale spot color gets a tint swatch of its own here.
  void AddGradientStop(IGradientData* gradient, int16 i, double location, double midpoint, RpxColorSpaceHandle cs,
                       const std::vector<float>& c) const {
    const ColorAnalysis color = fAnalyzer.Analyze(cs, Components(c.data(), static_cast<int32>(c.size())));
    UID uid = kInvalidUID;
    if (color.model == kProcessColorModel) {
      uid = fTarget.swatches->FindSwatchByColorValues(color.colorSpace, color.values).GetUID();
      // A process color with no match in the list is created hidden, so a gradient does not fill
      // the visible list with its stop colors.
      if (uid == kInvalidUID) uid = CreateHiddenColor(color);
    } else {
      Q7Vector<IRvUnknown*> scratch;
      uid = ConvertSpotColor(color, color.isRegistration, &scratch, kTrue, kFalse).GetUID();
      // Releases whatever the spot conversion put into the scratch list, as nobody else takes
      // those references.
      for (IRvUnknown* attribute : scratch) attribute->Release();
    }
    gradient->SetStopLocation(i, location);
    gradient->SetMidpoint(i, midpoint);
    gradient->SetStopColor(i, uid);
  }

  // Sets no name and no ink model, unlike CreateConvertedColorSwatch, and creates the swatch in
  // the database directly instead of for the workspace.
  UID CreateHiddenColor(const ColorAnalysis& color) const {
    Utils<IPaintAttributeUtils> paint;
    Utils<ISwatchUtils> utils;
    InterfacePtr<IRenderingObject> object(paint ? paint->CreateRenderingObject(kColorBoss, 0) : nullptr);
    if (!object || !utils) return kInvalidUID;
    object->SetVisibility(kFalse);
    if (InterfacePtr<IColorData> data(object, kColorDataIID); data) data->SetColorData(color.colorSpace, color.values);
    return utils->CreateSwatch(kColorBoss, object.get(), fTarget.db, kFalse, 0);
  }

  // Writes the stops for a shading that ClassifyShadingFunction has rated 0. Initialize must come
  // before the stops are set, as it fixes their number.
  void BuildGradientStops(IGradientData* gradient, const Shading& s, RpxColorSpaceHandle cs, float p0,
                          float p1) const {
    gradient->SetType(s.kind == kRpxAxialPaint ? 1 : 2);
    FnHolder f = FnHolder::Borrow(fT.fnList->GetNthFunction(s.functions.Get(), 0));
    const int32 type = fT.fn->GetType(f.Get());
    if (type == kRpxFunctionInterpolation) {
      gradient->Initialize(2);
      const Interp in = ReadInterp(f.Get());
      // An interpolation with exponent N reaches half way at 0.5 to the power 1 / N: 0.5 for N =
      // 1, about 0.7071 for N = 2. The stop's midpoint is that share of the way from p0 to p1.
      const float m = Midpoint(in.n);
      AddGradientStop(gradient, 0, p0, p0 + m * (p1 - p0), cs, in.c0);
      AddGradientStop(gradient, 1, p1, 0.5, cs, in.c1);
      return;
    }
    if (type != kRpxFunctionStitching) return;
    const Stitch st = ReadStitch(f.Get());
    // Stop indexes are int16, and k subfunctions need k + 1 stops, so k must stay below 0x7fff.
    if (st.k <= 0 || st.k >= 0x7fff) return;
    gradient->Initialize(static_cast<int16>(st.k + 1));
    for (int32 i = 0; i < st.k; ++i) {
      RpxFunctionHandle sub = fT.fnList->GetNthFunction(st.subs.Get(), i);
      if (fT.fn->GetType(sub) != kRpxFunctionInterpolation) continue;
      Interp in = ReadInterp(sub);
      const bool reversed = st.encode[static_cast<size_t>(2 * i)] == 1.0f && st.encode[static_cast<size_t>(2 * i + 1)] == 0.0f;
      // After the swap c0 is the color at the low end of the stretch in both directions.
      if (reversed) std::swap(in.c0, in.c1);
      // The first stretch starts at p0 and the last ends at p1; the bounds supply the joints. With
      // p0 = 0, p1 = 1, k = 2 and a first bound of 0.4, the stretches are 0 to 0.4 and 0.4 to 1.
      const float start = i == 0 ? p0 : st.bounds[static_cast<size_t>(i - 1)];
      const float end = i + 1 < st.k ? st.bounds[static_cast<size_t>(i)] : p1;
      const float half = Midpoint(in.n);
      // Running backward mirrors the half-way point: for N = 2 it moves from about 0.7071 to about
      // 0.2929.
      const float m = reversed ? 1 - half : half;
      AddGradientStop(gradient, static_cast<int16>(i), start, start + m * (end - start), cs, in.c0);
      // Each stretch adds the stop at its start; the last adds the closing one too. In the example
      // above that is stop 2 at 1, with midpoint 0.4 + 0.6 x 0.5 = 0.7.
      if (i == st.k - 1) AddGradientStop(gradient, static_cast<int16>(st.k), p1, start + (p1 - start) * 0.5, cs, in.c1);
    }
  }

  UIDRef CreateGradientSwatchFromShading(const RpxPaint& paint, int32 kind, Q7Vector<IRvUnknown*>* attributes,
                                         bool16 set, const RvMatrix& matrix, bool16 createMissing) const {
    // Leaves before any attribute is made, so the caller's list gets no gradient geometry without
    // a gradient.
    if (!createMissing) return UIDRef(fTarget.db, kInvalidUID);
    const Shading s = ReadShading(paint, kind);
    Utils<IPaintAttributeUtils> paintUtils;
    Utils<ISwatchUtils> utils;
    InterfacePtr<IRenderingObject> object(paintUtils ? paintUtils->CreateRenderingObject(kGradientSwatchBoss, 0)
                                                     : nullptr);
    InterfacePtr<IGradientData> gradient(object, kGradientDataIID);
    if (!object || !gradient || !utils) return UIDRef::gNull;
    object->SetVisibility(kTrue);
    object->SetCanDelete(kTrue);
    object->SetCanEdit(kTrue);
    float p0 = 0, p1 = 1;
    // The geometry has to come before the stops because it delivers p0 and p1, between which the
    // stops are placed.
    if (kind == kRpxAxialPaint) ComputeAxialGeometry(s, matrix, attributes, set, p0, p1);
    else ComputeRadialGeometry(s, matrix, attributes, set, p0, p1);
    CsHolder cs = CsHolder::Borrow(paint.table->GetPaintColorSpace(paint.handle));
    BuildGradientStops(gradient.get(), s, cs.Get(), p0, p1);
    return UIDRef(fTarget.db,
                  utils->CreateSwatchForOwner(kGradientSwatchBoss, object.get(), fTarget.workspace.get(), kFalse, 0));
  }

  // Ink UIDs for the process plates, swatch UIDs for the others, in plate order.
  UIDList MapPlateNamesToSwatches(const RpxPaint& paint) const {
    // Stays empty for a space that is neither Separation nor DeviceN, since other spaces have no
    // named colorants to map.
    UIDList plates(fTarget.db);
    CsHolder cs = CsHolder::Borrow(paint.table->GetPaintColorSpace(paint.handle));
    const int32 family = fT.cs->GetFamily(cs.Get());
    if (family != kRpxFamilySeparation && family != kRpxFamilyDeviceN) return plates;
    InterfacePtr<IInkList> inks(fTarget.workspace, kInkListIID);
    const int32 n = std::clamp(fT.cs->NumColorComponents(cs.Get()), 0, kMaxComponents);
    static const char* const kProcess[][2] = {
        {"Cyan", "Process Cyan"}, {"Magenta", "Process Magenta"}, {"Yellow", "Process Yellow"}, {"Black", "Process Black"}};
    for (int32 i = 0; i < n; ++i) {
      std::vector<float> c(static_cast<size_t>(n) + 1, 0.0f);
      // Inks plate i fully and the others not at all, so the analysis yields that colorant at tint
      // 1 and no tint swatch comes about.
      c[static_cast<size_t>(i)] = 1.0f;
      const ColorAnalysis color = fAnalyzer.Analyze(cs.Get(), Components(c.data(), static_cast<int32>(c.size())));
      const std::string name = color.name.GetUTF8String();
      UID uid = kInvalidUID;
      // Process plates are looked up as inks under their longer name, "Cyan" as "Process Cyan"; an
      // absent ink list gives an invalid UID.
      const auto* process = std::find_if(std::begin(kProcess), std::end(kProcess),
                                         [&](const auto& row) { return name == row[0]; });
      if (process != std::end(kProcess)) {
        uid = inks ? inks->FindInkByName(Text((*process)[1])).GetUID() : kInvalidUID;
      } else if (name != "All" && name != "None") {
        Q7Vector<IRvUnknown*> scratch;
        uid = ConvertSpotColor(color, kFalse, &scratch, kTrue, kFalse).GetUID();
        for (IRvUnknown* attribute : scratch) attribute->Release();
      }
      // Plates without a UID are left out, so the list can be shorter than n and a position in it
      // need not equal the component index.
      if (uid != kInvalidUID) plates.Append(uid);
    }
    return plates;
  }

  // Keeps the shading itself inside a swatch, for paints that no gradient can express. The swatch
  // has an empty name and can be neither seen, edited nor deleted by way of the list.
  UIDRef CreatePastedShadeSwatch(const RpxPaint& paint, const RvMatrix& matrix) const {
    Utils<IPaintAttributeUtils> paintUtils;
    Utils<ISwatchUtils> utils;
    InterfacePtr<IRenderingObject> object(paintUtils ? paintUtils->CreateRenderingObject(kShadeSwatchBoss, 0)
                                                     : nullptr);
    InterfacePtr<IShadeData> shade(object, kShadeDataIID);
    if (!object || !shade || !utils) return UIDRef::gNull;
    object->SetSwatchName(RvString());
    object->SetVisibility(kFalse);
    object->SetCanDelete(kFalse);
    object->SetCanEdit(kFalse);
    // Mapping the plates may add spot swatches to the document, so it happens only once the shade
    // object is known to exist.
    const UIDList plates = MapPlateNamesToSwatches(paint);
    {
      PaintHolder held = PaintHolder::Borrow(paint.handle);
      shade->SetShading(paint, matrix, kTrue);
    }
    shade->SetPlateSwatches(plates);
    return UIDRef(fTarget.db,
                  utils->CreateSwatchForOwner(kShadeSwatchBoss, object.get(), fTarget.workspace.get(), kFalse, 0));
  }

 private:
  // Asks for the number of components first, then reads them into a buffer at least as large as
  // the space needs. A failure in either call gives the empty set, whose components read as 0.
  Components SolidComponents(const RpxPaint& paint, RpxColorSpaceHandle cs) const {
    int32 count = 0;
    if (paint.table->GetPaintColorComponents(paint.handle, nullptr, 0, &count) != kZebNoErr) return Components();
    count = std::clamp(count, 0, kMaxComponents);
    const int32 n = std::clamp(fT.cs->NumColorComponents(cs), 0, kMaxComponents);
    std::vector<float> c(static_cast<size_t>(std::max(count, n)), 0.0f);
    if (paint.table->GetPaintColorComponents(paint.handle, c.data(), static_cast<int32>(c.size()), &count) !=
        kZebNoErr)
      return Components();
    // Only the paint's own components; any further ones the space has read as 0.
    return Components(c.data(), std::min(count, static_cast<int32>(c.size())));
  }

  // References, not copies: the Tables and the Target must live as long as the Conversion, as the
  // locals in Classify and Convert do.
  const Tables& fT;
  const Target& fTarget;
  Analyzer fAnalyzer;
};

// Checks each table entry that the conversion calls. A newly used entry must be added here, or a
// table without it would be called through null.
bool Usable(const RpxPaint& paint) {
  return paint.handle && paint.table && paint.table->GetPaintKind && paint.table->GetPaintColorSpace &&
         paint.table->GetPaintColorComponents && paint.table->GetAxialShadingData && paint.table->GetRadialShadingData;
}

// The entry points. They check tables and paint before any library call, and turn a CZebError into
// 2 or gNull; other exceptions pass through.
class RpxPaintConverter : public CRvUnknown<IRpxPaintConverter> {
 public:
  using CRvUnknown::CRvUnknown;

  // Gives 0 for a solid paint or an exact gradient, 1 for a paint kept as a shade swatch and 2 for
  // one that cannot be converted.
  int32 Classify(const RpxPaint& paint) override {
    const Tables t;
    if (!t || !Usable(paint)) return 2;
    try {
      // An empty target is enough, since classifying reads the paint and does not touch a
      // document.
      const Target none;
      return Classify(t, Conversion(t, none), paint);
    } catch (const CZebError&) {
      return 2;
    }
  }

  // Both 0 and 1 lead to a swatch, so 2 alone means no.
  bool16 CanConvert(const RpxPaint& paint) override { return Classify(paint) <= 1 ? kTrue : kFalse; }

  UIDRef Convert(IDataBase* db, const RpxPaint& paint, Q7Vector<IRvUnknown*>* attributes, bool16 attributeSet,
                 const RvMatrix* matrix, int32, bool16 reuseExisting, bool16 createMissing) override {
    const Tables t;
    if (!t || !Usable(paint)) return UIDRef::gNull;
    const Target target = TargetOf(db);
    if (!target) return UIDRef::gNull;
    // A caller without a matrix gets a default-built one, so the geometry code need not test for
    // null.
    const RvMatrix m = matrix ? *matrix : RvMatrix();
    const Conversion conversion(t, target);
    try {
      const int32 kind = paint.table->GetPaintKind(paint.handle);
      switch (kind) {
        case kRpxSolidPaint:
          return conversion.ConvertSolidPaint(paint, attributes, attributeSet, reuseExisting, createMissing);
        case kRpxAxialPaint:
        case kRpxRadialPaint:
          // Only a rating of 0 may reach the gradient builder, which reads the first function and
          // the encode pairs without checking them again. The flag createMissing matters on this
          // branch, not for shade swatches.
          if (conversion.ClassifyShadingFunction(paint, kind) == 0)
            return conversion.CreateGradientSwatchFromShading(paint, kind, attributes, attributeSet, m, createMissing);
          return conversion.CreatePastedShadeSwatch(paint, m);
        case kRpxOtherPaint:
          return conversion.CreatePastedShadeSwatch(paint, m);
        default:
          return UIDRef::gNull;
      }
    } catch (const CZebError&) {
      return UIDRef::gNull;
    }
  }

 private:
  static int32 Classify(const Tables&, const Conversion& conversion, const RpxPaint& paint) {
    const int32 kind = paint.table->GetPaintKind(paint.handle);
    switch (kind) {
      case kRpxSolidPaint:
        return 0;
      case kRpxAxialPaint:
      case kRpxRadialPaint:
        // May raise a library error while reading the shading; the public Classify catches it.
        return conversion.ClassifyShadingFunction(paint, kind);
      case kRpxOtherPaint:
        return 1;
      default:
        return 2;
    }
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(RpxPaintConverter, kRpxPaintConverterImpl);
