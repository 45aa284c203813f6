// Pasted paints converted into a real document through the plug-in's paint converter:
// solid colors as process, spot and registration swatches with their names and rounded
// values, shadings as gradients with their geometry or as shade swatches kept with the
// document, every library handle given back; and references to the None swatch converted
// between documents through the session's reference converter.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "color/ColorTestSupport.h"
#include "color/ITargetSwatchList.h"
#include "rendering/IRpxPaintConverter.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IGradientData.h"
#include "vellora/IPointAttrData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/IShadeData.h"
#include "vellora/IUIDTransferMap.h"
#include "vlhost/Rpx.h"

namespace {

using Cs = ZebHandleHolder<RpxColorSpaceHandle>;
using Paint = ZebHandleHolder<RpxPaintHandle>;
using Fn = ZebHandleHolder<RpxFunctionHandle>;
using FnList = ZebHandleHolder<RpxFunctionListHandle>;

const vlhost::RpxTables& T() { return vlhost::GetRpxTables(); }

// Failures are reported with EXPECT in these helpers because gtest's fatal ASSERT macros need a
// function that returns void. After a failed call the holder is still returned, and the test goes
// on with whatever it holds.
Cs Device(int32 family) {
  Cs cs;
  EXPECT_EQ(T().newColorSpace->NewDeviceColorSpace(family, nullptr, cs.Put()), kZebNoErr);
  return cs;
}
// The alternate values go in as a bare pointer without a count, so alt must have as many entries
// as the family has components: four for CMYK, three for RGB.
Cs Sep(const char* name, int32 family, std::vector<float> alt) {
  Cs base = Device(family), cs;
  EXPECT_EQ(T().newColorSpace->NewSeparationColorSpace(name, base.Get(), alt.data(), 1, 0, 0, cs.Put()), kZebNoErr);
  return cs;
}
// The order of the channels is the order of the paint's components: with Gold and Teal added in
// that order, the components {0, 0.25} mean no Gold and a quarter of Teal. The handles are
// borrowed, so the caller's holders must last until this returns.
Cs NChannel(std::vector<RpxColorSpaceHandle> channels) {
  ZebHandleHolder<RpxColorSpaceListHandle> list;
  EXPECT_EQ(T().newColorSpaceList->NewColorSpaceList(nullptr, list.Put()), kZebNoErr);
  for (RpxColorSpaceHandle ch : channels) T().colorSpaceList->AddColorSpace(list.Get(), ch);
  Cs cs;
  EXPECT_EQ(T().newColorSpace->NewNChannelColorSpace(list.Get(), 0, cs.Put()), kZebNoErr);
  return cs;
}
Paint Solid(const Cs& cs, std::vector<float> c) {
  Paint p;
  EXPECT_EQ(T().newPaint->NewSolidPaint(cs.Get(), c.data(), static_cast<int32>(c.size()), p.Put()), kZebNoErr);
  return p;
}
// The component count is taken from c0 alone, so c1 must have the same length. With exponent n the
// result at t is c0 + t^n * (c1 - c0): 1 gives an even ramp, 2 one that stays near c0 for longer.
Fn Interp(std::vector<float> c0, std::vector<float> c1, float n) {
  Fn f;
  EXPECT_EQ(T().newFunction->NewInterpFunction(c0.data(), c1.data(), static_cast<int32>(c0.size()), n, f.Put()),
            kZebNoErr);
  return f;
}
// A shading takes either one function that yields the whole color or one function per color
// component, in component order. The tests use both forms.
FnList Fns(std::vector<RpxFunctionHandle> fns) {
  FnList list;
  EXPECT_EQ(T().newFunctionList->NewFunctionList(nullptr, list.Put()), kZebNoErr);
  for (RpxFunctionHandle f : fns) T().functionList->AddFunction(list.Get(), f);
  return list;
}
// Neither array is passed with its length. For k functions the caller must give k - 1 bounds and
// 2k encode values, a pair for each function: three functions go with two bounds and six encode
// values. An encode pair of (1, 0) runs its function backwards.
Fn Stitch(std::vector<RpxFunctionHandle> subs, std::vector<float> bounds, std::vector<float> encode) {
  FnList list = Fns(subs);
  Fn f;
  EXPECT_EQ(T().newFunction->NewStitchFunction(list.Get(), bounds.data(), encode.data(), 0, 1, f.Put()), kZebNoErr);
  return f;
}
// The initializers used for s hold the start point, the end point, the parameter range and then
// the two extend flags, start before end. So {0.2, 0, 1, 0, 0, 1, 1, 0} is a horizontal axis from
// 0.2 to 1 that is extended at its start.
Paint Axial(const Cs& cs, RpxAxialShading s, const FnList& fns) {
  Paint p;
  EXPECT_EQ(T().newPaint->NewAxialPaint(cs.Get(), &s, fns.Get(), p.Put()), kZebNoErr);
  return p;
}
// Here the initializers hold centre and radius of the first circle, then of the second, then the
// parameter range and the extend flags. {5, 5, 0, 5, 5, 1, 0, 1, 0, 0} grows from a point at (5,
// 5) to radius 1 around the same point.
Paint Radial(const Cs& cs, RpxRadialShading s, const FnList& fns) {
  Paint p;
  EXPECT_EQ(T().newPaint->NewRadialPaint(cs.Get(), &s, fns.Get(), p.Put()), kZebNoErr);
  return p;
}

// The attribute's name and value as the converter appended it.
struct Attr {
  // Stays empty for a class missing from the table in Read, so an unexpected attribute shows up as
  // a mismatch instead of being passed over.
  std::string name;
  // One number for a real attribute, x and y for a point.
  std::vector<double> value;
};
// Turns the attributes into plain names and numbers that outlive them, so the caller can release
// the objects right afterwards. Order is kept, and the tests compare it.
std::vector<Attr> Read(const Q7Vector<IRvUnknown*>& attributes) {
  struct Named {
    const ClassID* classes;
    const char* name;
  };
  // Each entry points to two classes, one per attribute set. The second set gets the suffix " B",
  // so an attribute written to the wrong set fails the comparison by its name.
  const Named names[] = {{kItemTintAttrBoss, "tint"},          {kGradientAngleAttrBoss, "angle"},
                         {kGradientLengthAttrBoss, "length"},  {kGradientOriginAttrBoss, "origin"},
                         {kRadialOffsetRatioAttrBoss, "ratio"}, {kRadialOffsetAngleAttrBoss, "offsetangle"}};
  std::vector<Attr> out;
  for (IRvUnknown* a : attributes) {
    Attr attr;
    for (const Named& n : names)
      for (int set = 0; set < 2; ++set)
        if (n.classes[set] == ::GetClass(a)) attr.name = std::string(n.name) + (set ? " B" : "");
    if (InterfacePtr<IRealAttrData> r(a, kRealAttrDataIID); r) attr.value = {r->GetValue()};
    if (InterfacePtr<IPointAttrData> p(a, kPointAttrDataIID); p) attr.value = {p->GetValue().X(), p->GetValue().Y()};
    out.push_back(attr);
  }
  return out;
}

class PaintConverterTest : public colortest::ColorFixture {
 protected:
  // The count is taken after the base class has torn down its own state. The holders in the test
  // body are gone by then too, since its locals end before TearDown runs, so a higher count means
  // a handle that nobody gave back.
  void TearDown() override {
    ColorFixture::TearDown();
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), fHandlesBefore) << "every handle given back";
  }
  // Converted as a paste converts, in one undo step.
  UIDRef Convert(const RpxPaint& paint, std::vector<Attr>* attrs = nullptr, bool16 reuse = kTrue,
                 bool16 create = kTrue, bool16 setA = kTrue, const RvMatrix& m = RvMatrix()) {
    // The converter appends attributes that carry a reference for the caller. They are read first
    // and released afterwards; releasing them earlier would leave Read with dangling pointers, and
    // not releasing them would leak them.
    Q7Vector<IRvUnknown*> attributes;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UIDRef made = converter->Convert(db, paint, &attributes, setA, &m, 0, reuse, create);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    if (attrs) *attrs = Read(attributes);
    for (IRvUnknown* a : attributes) a->Release();
    return made;
  }
  // Shorthand for the common case with the library's own function table. The overload above takes
  // an RpxPaint, so that a test can pair a real handle with a changed table.
  UIDRef Convert(const Paint& p, std::vector<Attr>* attrs = nullptr) { return Convert(RpxPaintOf(p.Get()), attrs); }
  // Gives the empty string both for an unnamed swatch and for an object without a rendering
  // interface. A test that expects "" therefore has to check separately that the object exists.
  std::string NameOf(UID uid) {
    InterfacePtr<IRenderingObject> o = Get<IRenderingObject>(uid, kRenderingObjectIID);
    return o ? RvString(o->GetSwatchName()).GetUTF8String() : "";
  }
  // An object without color data gives an empty list, which differs from any expected color.
  std::vector<RvReal> ValuesOf(UID uid) {
    InterfacePtr<IColorData> c = Get<IColorData>(uid, kColorDataIID);
    return c ? std::vector<RvReal>(c->GetComponents().begin(), c->GetComponents().end()) : std::vector<RvReal>();
  }

  // Set while the fixture is constructed, before SetUp and the test body run, so handles that were
  // live earlier in the process are not counted against this test.
  int32 fHandlesBefore = vlhost::CountLiveRpxHandles();
  Utils<IRpxPaintConverter> converter;
};

// Each case is converted in the same document, checked, run through undo and redo, and then
// undone. The next case therefore cannot pick up a swatch made by the one before it; the Gold
// cases would otherwise share theirs.
TEST_F(PaintConverterTest, SolidPaintsBecomeNamedSwatchesWithRoundedValuesAndATintWhereTheInkIsNotFull) {
  const float h = 0.12f;  // rounding to hundredths is single precision: 0.12f widened
  struct Case {
    const char* what;
    // A function rather than a finished paint: the handles are made inside the loop, so a failure
    // while building one is reported under that case's trace.
    std::function<Paint()> paint;
    std::string name;
    // The model is 0 in the cases named after their values and 1 in those that take the name of a
    // separation's colorant.
    int32 space, model;
    std::vector<RvReal> values;
    std::vector<std::string> attrs;  // "tint=40"
  };
  // The names come from the source values and the components from the converted ones. Gray 0.25 is
  // called g25 but becomes black 1 - 0.25 = 0.75. For RGB the name counts to 255: 0.5 * 255 =
  // 127.5, rounded to 128, while the stored component stays 0.5.
  const Case cases[] = {
      {"gray 0.25", [] { return Solid(Device(kRpxFamilyGray), {0.25f}); }, "g25", kCMYKColorSpace, 0, {0, 0, 0, 0.75}, {}},
      {"gray 1", [] { return Solid(Device(kRpxFamilyGray), {1}); }, "g100", kCMYKColorSpace, 0, {0, 0, 0, 0}, {}},
      {"rgb", [] { return Solid(Device(kRpxFamilyRGB), {1, 0.5f, 0}); }, "r255g128b0", kRGBColorSpace, 0,
       {1, 0.5, 0}, {}},
      {"cmyk rounded", [] { return Solid(Device(kRpxFamilyCMYK), {0.123f, 0, 0, 1}); }, "c12m0y0k100",
       kCMYKColorSpace, 0, {h, 0, 0, 1}, {}},
      // 0.285f is just below 0.285; its product with 100 in single precision is 28.5.
      {"cmyk 0.285 rounds up in single precision", [] { return Solid(Device(kRpxFamilyCMYK), {0.285f, 0, 0, 0}); },
       "c29m0y0k0", kCMYKColorSpace, 0, {0.29f, 0, 0, 0}, {}},
      {"separation at 40%", [] { return Solid(Sep("Gold", kRpxFamilyCMYK, {0, 0.2f, 1, 0}), {0.5f}); }, "Gold",
       kCMYKColorSpace, 1, {0, 0.2f, 1, 0}, {"tint=50"}},
      {"separation at full strength", [] { return Solid(Sep("Gold", kRpxFamilyCMYK, {0, 0.2f, 1, 0}), {1}); }, "Gold",
       kCMYKColorSpace, 1, {0, 0.2f, 1, 0}, {}},
      {"separation over rgb", [] { return Solid(Sep("Leaf", kRpxFamilyRGB, {0.1f, 0.8f, 0.2f}), {1}); }, "Leaf",
       kRGBColorSpace, 1, {0.1f, 0.8f, 0.2f}, {}},
      {"DeviceN, one inked colorant", [] {
         // A colorant at 0 does not count as inked, so {0, 0.25} is treated like the plain
         // separation Teal: its name, its alternate values at full strength, and the 0.25 as a
         // tint of 25.
         Cs a = Sep("Gold", kRpxFamilyCMYK, {0, 0.2f, 1, 0}), b = Sep("Teal", kRpxFamilyCMYK, {1, 0, 0.3f, 0});
         return Solid(NChannel({a.Get(), b.Get()}), {0, 0.25f});
       }, "Teal", kCMYKColorSpace, 1, {1, 0, 0.3f, 0}, {"tint=25"}},
      // Fewer than four colorants: the name's missing components are 0; the alternate
      // values are those of the first component alone.
      {"DeviceN, two inked colorants", [] {
         // The 0.3 of Magenta shows in the name but not in the color, which has 0.5 cyan and
         // nothing else.
         Cs a = Sep("Cyan", kRpxFamilyCMYK, {1, 0, 0, 0}), b = Sep("Magenta", kRpxFamilyCMYK, {0, 1, 0, 0});
         return Solid(NChannel({a.Get(), b.Get()}), {0.5f, 0.3f});
       }, "c50m30y0k0", kCMYKColorSpace, 0, {0.5f, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paint paint = c.paint();
    EXPECT_EQ(converter->Classify(RpxPaintOf(paint.Get())), 0);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    std::vector<Attr> attrs;
    const UIDRef made = Convert(paint, &attrs);
    ASSERT_NE(made.GetUID(), kInvalidUID);
    EXPECT_EQ(NameOf(made.GetUID()), c.name);
    EXPECT_EQ(Get<IColorData>(made.GetUID(), kColorDataIID)->GetColorSpace(), c.space);
    EXPECT_EQ(Get<IInkData>(made.GetUID(), kInkDataIID)->GetColorModel(), c.model);
    // Compared exactly, not within a tolerance. The expected values are written as float literals
    // because 0.12f widened to double is not equal to 0.12.
    EXPECT_EQ(ValuesOf(made.GetUID()), c.values);
    std::vector<std::string> got;
    for (const Attr& a : attrs) got.push_back(a.name + "=" + std::to_string(static_cast<int>(std::lround(a.value[0]))));
    EXPECT_EQ(got, c.attrs);
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

TEST_F(PaintConverterTest, ReuseRegistrationAndSpotNameClashes) {
  // An equal process swatch of any name is taken; none is made without createMissing.
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  // The color equals Sky, so the answer is Sky and not a new swatch under the generated name.
  Paint rgb = Solid(Device(kRpxFamilyRGB), {0, 0.5f, 1});
  EXPECT_EQ(Convert(rgb).GetUID(), sky);
  Paint other = Solid(Device(kRpxFamilyRGB), {0.3f, 0.5f, 1});
  const int32 count = swatches->CountSwatches();
  // The two refusals look different: without reuse the whole reference is null, while with reuse
  // only the UID is checked to be invalid. The red of 0.3 keeps this paint from matching Sky.
  EXPECT_EQ(Convert(RpxPaintOf(other.Get()), nullptr, kFalse, kFalse), UIDRef::gNull);
  EXPECT_EQ(Convert(RpxPaintOf(other.Get()), nullptr, kTrue, kFalse).GetUID(), kInvalidUID);
  EXPECT_EQ(swatches->CountSwatches(), count);
  // "All" is the document's Registration swatch.
  Paint all = Solid(Sep("All", kRpxFamilyCMYK, {1, 1, 1, 1}), {1});
  EXPECT_EQ(Convert(all).GetUID(), swatches->GetRegistrationSwatchUID());
  // A spot swatch of the name with other values: Gold 1, then Gold 2 when Gold 1 differs too.
  NewColor("Gold", kCMYKColorSpace, {0, 0.5, 1, 0}, kSpotColorModel);
  // The existing Gold has 0.5 where this one has 0.2, so the name is taken by another color and
  // the new swatch gets a number.
  Paint gold = Solid(Sep("Gold", kRpxFamilyCMYK, {0, 0.2f, 1, 0}), {1});
  const UID gold1 = Convert(gold).GetUID();
  EXPECT_EQ(NameOf(gold1), "Gold 1");
  EXPECT_EQ(Convert(gold).GetUID(), gold1) << "the same color finds its renamed swatch";
  // With 0.3 this differs from Gold (0.5) and from Gold 1 (0.2), so the numbering has to move on
  // to 2.
  Paint gold2 = Solid(Sep("Gold", kRpxFamilyCMYK, {0, 0.3f, 1, 0}), {1});
  EXPECT_EQ(NameOf(Convert(gold2).GetUID()), "Gold 2");
}

TEST_F(PaintConverterTest, ShadingsBecomeGradientsWithTheirGeometryOrShadeSwatches) {
  Cs rgb = Device(kRpxFamilyRGB);
  // These two live for the whole test because the case lambdas capture them by reference.
  Fn linear = Interp({1, 0, 0}, {0, 0, 1}, 1), square = Interp({0, 1, 0}, {0, 0, 0}, 2);
  struct Case {
    const char* what;
    std::function<Paint()> paint;
    // 0 goes with a gradient here and 1 with a shade swatch. The value 2, for a failed read, has
    // its own test.
    int32 classify;
    // Both lists run parallel to the stops, and midpoints are positions on the whole 0 to 1 scale,
    // not fractions of a segment: between stops at 0.2 and 1 the middle is 0.2 + 0.5 * 0.8 = 0.6.
    // The last stop has a midpoint as well, 0.5 for a single function and the last segment's value
    // for a stitched one.
    std::vector<double> locations, midpoints;  // empty: a shade swatch
    std::vector<std::string> attrs;            // name=value...
  };
  // The place where a ramp with exponent 2 is half way: t^2 = 0.5 gives t = 0.7071. In a reversed
  // segment it is measured from the other end, hence the 1 - r in the stitched case.
  const float r = static_cast<float>(std::pow(0.5, 1.0 / 2.0));  // exponent 2
  const Case cases[] = {
      {"axial 0 to 1", [&] { return Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({linear.Get()})); }, 0, {0, 1},
       {0.5, 0.5}, {"angle=-0", "length=1", "origin=0,0"}},
      {"axial from 0.2 without extend", [&] { return Axial(rgb, {0.2f, 0, 1, 0, 0, 1, 0, 0}, Fns({linear.Get()})); },
       1, {}, {}, {}},
      {"axial from 0.2 extended", [&] { return Axial(rgb, {0.2f, 0, 1, 0, 0, 1, 1, 0}, Fns({linear.Get()})); }, 0,
       {0.2f, 1}, {0.2f + 0.5f * (1 - 0.2f), 0.5}, {"angle=-0", "length=0.8", "origin=0.2,0"}},
      // The ends are compared with 0 and 1 whatever the axis: an upward axis that is not
      // extended ends at x1 = 0 and is approximate.
      {"axial upward", [&] { return Axial(rgb, {0, 0, 0, 1, 0, 1, 0, 0}, Fns({square.Get()})); }, 1, {}, {}, {}},
      {"axial upward extended, exponent 2", [&] { return Axial(rgb, {0, 0, 0, 1, 0, 1, 1, 1}, Fns({square.Get()})); },
       0, {0, 0}, {0, 0.5}, {"angle=-90", "length=1", "origin=0,0"}},
      {"three functions", [&] {
         // Three one-component functions count as approximate even though they are equal and would
         // together make a plain ramp from black to white.
         Fn a = Interp({0}, {1}, 1), b = Interp({0}, {1}, 1), c = Interp({0}, {1}, 1);
         return Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({a.Get(), b.Get(), c.Get()}));
       }, 1, {}, {}, {}},
      {"stitched, second reversed", [&] {
         // The segments are 0 to 0.25, 0.25 to 0.5 and 0.5 to 1. The linear ones have their
         // midpoints half way, at 0.125 and 0.75. The middle one has exponent 2 and runs
         // backwards, so its midpoint is 0.25 + 0.2929 * 0.25, about 0.323.
         Fn s = Stitch({linear.Get(), square.Get(), linear.Get()}, {0.25f, 0.5f}, {0, 1, 1, 0, 0, 1});
         return Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({s.Get()}));
       }, 0, {0, 0.25f, 0.5f, 1}, {0.125f, 0.25f + (1 - r) * 0.25f, 0.75f, 0.75f},
       {"angle=-0", "length=1", "origin=0,0"}},
      {"stitched with encode (0, 0.5)", [&] {
         // The second segment uses just the first half of its function. That is neither a full
         // forward nor a full reversed run, so the shading is kept as a shade swatch.
         Fn s = Stitch({linear.Get(), linear.Get()}, {0.5f}, {0, 1, 0, 0.5f});
         return Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({s.Get()}));
       }, 1, {}, {}, {}},
      {"radial, shared centre", [&] { return Radial(rgb, {5, 5, 0, 5, 5, 1, 0, 1, 0, 0}, Fns({linear.Get()})); }, 0,
       {0, 1}, {0.5, 0.5}, {"angle=-0", "length=1", "origin=5,5", "ratio=0", "offsetangle=-0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paint paint = c.paint();
    EXPECT_EQ(converter->Classify(RpxPaintOf(paint.Get())), c.classify);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    std::vector<Attr> attrs;
    const UIDRef made = Convert(paint, &attrs);
    ASSERT_NE(made.GetUID(), kInvalidUID);
    InterfacePtr<IRenderingObject> object = Get<IRenderingObject>(made.GetUID(), kRenderingObjectIID);
    // An empty list of locations marks the cases that expect a shade swatch: hidden, locked
    // against editing and deletion, holding a shading, and without any attributes.
    if (c.locations.empty()) {
      EXPECT_EQ(object->GetRenderingClass(), kShadeSwatchBoss);
      EXPECT_FALSE(object->GetVisibility());
      EXPECT_FALSE(object->GetCanDelete());
      EXPECT_FALSE(object->GetCanEdit());
      EXPECT_TRUE(Get<IShadeData>(made.GetUID(), kShadeDataIID)->GetShading());
      EXPECT_TRUE(attrs.empty());
    } else {
      InterfacePtr<IGradientData> g = Get<IGradientData>(made.GetUID(), kGradientDataIID);
      ASSERT_TRUE(g);
      ASSERT_EQ(g->GetStopCount(), static_cast<int16>(c.locations.size()));
      for (int16 i = 0; i < g->GetStopCount(); ++i) {
        // A tolerance is needed here because the expected numbers mix float and double arithmetic.
        EXPECT_NEAR(g->GetStopLocation(i), c.locations[static_cast<size_t>(i)], 1e-6) << "stop " << i;
        EXPECT_NEAR(g->GetMidpoint(i), c.midpoints[static_cast<size_t>(i)], 1e-6) << "stop " << i;
        EXPECT_NE(g->GetStopColor(i), kInvalidUID);
      }
      std::vector<std::string> got;
      for (const Attr& a : attrs) {
        std::string text = a.name + "=";
        for (size_t i = 0; i < a.value.size(); ++i) {
          char v[32];
          // %g keeps six significant digits, so a length of 1 - 0.2f prints as 0.8 without its
          // single precision tail. It also prints a negative zero as -0, which is why the expected
          // angles are written that way.
          std::snprintf(v, sizeof v, "%g", a.value[i]);
          text += (i ? "," : "") + std::string(v);
        }
        got.push_back(text);
      }
      EXPECT_EQ(got, c.attrs);
    }
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// The stops of a stitched shading: the reversed segment's colors change places.
TEST_F(PaintConverterTest, AReversedSegmentSwapsItsColorsAndProcessStopsAreHiddenUnnamedColors) {
  Cs rgb = Device(kRpxFamilyRGB);
  Fn a = Interp({1, 0, 0}, {0, 1, 0}, 1), b = Interp({0, 1, 0}, {0, 0, 1}, 1);
  // The second function runs from green to blue, and the pair (1, 0) turns it round: blue at 0.5,
  // green at 1.
  Fn s = Stitch({a.Get(), b.Get()}, {0.5f}, {0, 1, 1, 0});
  Paint paint = Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({s.Get()}));
  InterfacePtr<IGradientData> g = Get<IGradientData>(Convert(paint).GetUID(), kGradientDataIID);
  ASSERT_TRUE(g && g->GetStopCount() == 3);
  // The first segment ends in green at 0.5 where the second starts in blue. The shared stop takes
  // the color of the segment that starts there, so the stops are red, blue and green.
  const std::vector<std::vector<RvReal>> colors = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (int16 i = 0; i < 3; ++i) {
    EXPECT_EQ(ValuesOf(g->GetStopColor(i)), colors[static_cast<size_t>(i)]) << "stop " << i;
    EXPECT_EQ(NameOf(g->GetStopColor(i)), "");
    EXPECT_FALSE(Get<IRenderingObject>(g->GetStopColor(i), kRenderingObjectIID)->GetVisibility());
  }
}

TEST_F(PaintConverterTest, AShadeKeepsItsShadingAndPlatesAcrossSaveAndOpen) {
  Cs cyan = Sep("Cyan", kRpxFamilyCMYK, {1, 0, 0, 0}), magenta = Sep("Magenta", kRpxFamilyCMYK, {0, 1, 0, 0}),
     gold = Sep("Gold", kRpxFamilyCMYK, {0, 0.2f, 1, 0});
  Cs space = NChannel({cyan.Get(), magenta.Get(), gold.Get()});
  Fn f = Interp({0, 0, 0}, {1, 1, 1}, 1);
  // The axis starts at 0.2 and is not extended, which rules out a gradient and leads to a shade
  // swatch.
  Paint paint = Axial(space, {0.2f, 0, 1, 0, 0, 1, 0, 0}, Fns({f.Get()}));
  // The two process inks are added before the conversion, so the Cyan and Magenta plates can refer
  // to inks while Gold refers to a swatch.
  AddInk("Process Cyan", -1, true);
  AddInk("Process Magenta", -1, true);
  const UID shade = Convert(paint).GetUID();
  // Looks the shade up by its UID on each call and holds no interface in between, so the same
  // lambda works before and after the document is reopened. The prefix "ink " tells an ink from a
  // swatch of that name.
  auto plates = [&] {
    std::vector<std::string> names;
    for (UID uid : Get<IShadeData>(shade, kShadeDataIID)->GetPlateSwatches()) {
      InterfacePtr<IRvInkBossData> ink = Get<IRvInkBossData>(uid, kInkBossDataIID);
      names.push_back(ink ? "ink " + RvString(ink->GetInkName()).GetUTF8String() : NameOf(uid));
    }
    return names;
  };
  EXPECT_EQ(plates(), (std::vector<std::string>{"ink Process Cyan", "ink Process Magenta", "Gold"}));
  // The shadings are compared in their written form, byte for byte, because a paint read back from
  // the file need not have the same handle.
  std::vector<uint8> stored, reread;
  ASSERT_TRUE(vlhost::WriteRpxPaint(Get<IShadeData>(shade, kShadeDataIID)->GetShading(), stored));
  SaveAndReopen("shade.vlnd");
  InterfacePtr<IShadeData> data = Get<IShadeData>(shade, kShadeDataIID);
  ASSERT_TRUE(data && data->GetShading());
  ASSERT_TRUE(vlhost::WriteRpxPaint(data->GetShading(), reread));
  EXPECT_EQ(reread, stored);
  EXPECT_EQ(plates(), (std::vector<std::string>{"ink Process Cyan", "ink Process Magenta", "Gold"}));
}

// A shading table whose read fails: Classify answers 2, Convert the null reference, and
// nothing is left behind.
ZebErr FailingShading(RpxPaintHandle, RpxAxialShading*, RpxFunctionListHandle*, void*, void*, void*, void*) {
  // Returns the error without touching the output pointers, so the converter must not use them
  // after a failed read.
  return kZebBadArgument;
}
ZebErr FailingRadial(RpxPaintHandle, RpxRadialShading*, RpxFunctionListHandle*, void*, void*, void*, void*) {
  return kZebBadArgument;
}

TEST_F(PaintConverterTest, ALibraryErrorAnswersTwoAndTheNullReference) {
  Cs rgb = Device(kRpxFamilyRGB);
  Fn linear = Interp({1, 0, 0}, {0, 0, 1}, 1);
  Paint axial = Axial(rgb, {0, 0, 1, 0, 0, 1, 0, 0}, Fns({linear.Get()}));
  Paint radial = Radial(rgb, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0}, Fns({linear.Get()}));
  // A copy of the library's table with two entries replaced. The handles stay real and the other
  // calls still reach the library; the shared table is left alone, so later tests are not
  // affected. The copy must outlive the paints that point to it.
  RpxPaintInterface failing = *T().paint;
  failing.GetAxialShadingData = FailingShading;
  failing.GetRadialShadingData = FailingRadial;
  Paint other;
  ASSERT_EQ(T().newPaint->NewOtherPaint(rgb.Get(), other.Put()), kZebNoErr);
  for (RpxPaintHandle h : {axial.Get(), radial.Get()}) {
    const RpxPaint paint{h, &failing};
    EXPECT_EQ(converter->Classify(paint), 2);
    EXPECT_FALSE(converter->CanConvert(paint));
    const int32 count = swatches->CountSwatches();
    EXPECT_EQ(Convert(paint), UIDRef::gNull);
    EXPECT_EQ(swatches->CountSwatches(), count);
  }
  // A paint of the "other" kind is not an error: it is answered like a shading that can only be
  // approximated.
  EXPECT_EQ(converter->Classify(RpxPaintOf(other.Get())), 1);
  RpxPaintInterface kind3 = *T().paint;
  // Reports a kind of 3 for a real axial handle. The lambda captures nothing and so converts to
  // the plain function pointer that the table needs.
  kind3.GetPaintKind = [](RpxPaintHandle) { return int32{3}; };
  EXPECT_EQ(converter->Classify({axial.Get(), &kind3}), 2);
  EXPECT_EQ(Convert({axial.Get(), &kind3}), UIDRef::gNull);
}

// ---- the None swatch between databases

InterfacePtr<IReferenceConverter> SessionConverter() {
  return InterfacePtr<IReferenceConverter>(GetExecutionContextSession(), kReferenceConverterIID);
}

class NoneReferenceTest : public swatchtest::SwatchTransferFixture {
 protected:
  // The list's None as a new document has it.
  UID MakeNone(const Doc& doc) {
    // In makes doc the current document while the lambda runs, so swatches, Run and AddToList work
    // on that one. The new None is not in the list until AddToList puts it there.
    return In(doc, [&] {
      UIDList made;
      EXPECT_EQ(Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &made), kSuccess);
      AddToList(made);
      return made.IsEmpty() ? kInvalidUID : made.First();
    });
  }
  // As a copy between the two databases converts it: one transfer, one undo step.
  UID Copy(UID source, IDataBase* into) {
    // The source is looked up in the first document, here, whatever the target is. The transfer is
    // opened before the command sequence and closed after it, so the conversion runs inside both.
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    IDataBase* from = here.db;
    map->BeginTransfer(from, into);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // This is the call that may make a swatch. ConvertReference just looks one up and gives the
    // invalid UID when the target has no None.
    const UID copied = SessionConverter()->ConvertReferenceEx(from, source, into, nullptr);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    map->EndTransfer();
    return copied;
  }
};

// The fixture's documents start without a None swatch: the lookup finds none; the copy
// gives the target's list a None of its own (one undo step), which every later conversion
// finds, whether the source's None is named as a document's is or not. Within one
// database the list's None is the answer.
TEST_F(NoneReferenceTest, ANoneReferenceBecomesTheTargetsNoneOrANewOneWhereCopyingIsAllowed) {
  const struct {
    const char* what;
    bool named;
  } sources[] = {{"a document's None", true}, {"an unlisted, unnamed None", false}};
  for (const auto& c : sources) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(there.swatches->GetNoneSwatchUID(), kInvalidUID);
    // The second source is a bare object of the None class that was never named or put in a list,
    // so it can be recognized by its class alone.
    const UID source = c.named ? MakeNone(here) : db->NewUID(kNoneSwatchBoss);
    InterfacePtr<IReferenceConverter> converter = SessionConverter();
    ASSERT_TRUE(converter->CanConvert(kNoneSwatchBoss));
    EXPECT_EQ(converter->ConvertReference(db, source, there.db), kInvalidUID);
    // For the unlisted source the answer is what the list holds, not the source itself.
    EXPECT_EQ(converter->ConvertReference(db, source, db), swatches->GetNoneSwatchUID());
    // From here on db and swatches mean the second document, as the undo check and Name need. That
    // is why the first document is written as here.db below.
    Use(there);
    const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
    const UID copied = Copy(source, there.db);
    ASSERT_NE(copied, kInvalidUID);
    EXPECT_EQ(there.db->GetClass(copied), kNoneSwatchBoss);
    EXPECT_EQ(there.swatches->GetNoneSwatchUID(), copied) << "the list's None now";
    EXPECT_EQ(Name(copied), "None");
    const int32 count = there.swatches->CountSwatches();
    EXPECT_EQ(Copy(source, there.db), copied) << "a later copy finds it";
    EXPECT_EQ(converter->ConvertReference(here.db, source, there.db), copied);
    EXPECT_EQ(there.swatches->CountSwatches(), count);
    // Run after the second copy, with the snapshot from before the first: one undo has to bring
    // back the old state, so the later copy may not have added a change of its own.
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(there.db), kSuccess);
    EXPECT_FALSE(there.db->IsValidUID(copied)) << "the copy undoes";
    Use(here);
    // The next case starts from a here without the None made here.
    if (c.named) {
      // The unlisted None was made without a command, so there is no step to undo for it.
      ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    }
  }
}

// A target that has its None: that swatch, copying allowed or not, and nothing is made.
TEST_F(NoneReferenceTest, ATargetsOwnNoneIsTheAnswerAndNothingIsMade) {
  // Both documents have a None of their own, so the answer has to be the target's and cannot be
  // mistaken for a copy of the source.
  const UID source = MakeNone(here), theirs = MakeNone(there);
  ASSERT_NE(theirs, kInvalidUID);
  const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
  EXPECT_EQ(SessionConverter()->ConvertReference(db, source, there.db), theirs);
  EXPECT_EQ(Copy(source, there.db), theirs);
  EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before) << "nothing made";
}

// A database whose root is no document: the session's target list when one is set, else
// the session workspace's own list.
TEST_F(NoneReferenceTest, WithoutADocumentRootTheSessionsTargetListOrItsOwnAnswers) {
  IDataBase* bare = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_TRUE(bare && bare->CreateNew(0) == kSuccess);
  // Checks the condition the test depends on: if the root were a document, its own swatch list
  // could answer and the session would not be asked.
  ASSERT_FALSE(InterfacePtr<IDocument>(static_cast<IDocument*>(bare->Instantiate(bare->GetRootUID(), kDocumentIID))));
  const UID source = MakeNone(here);
  InterfacePtr<IRvUnknown> ws(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<ITargetSwatchList> target(ws, kTargetSwatchListIID);
  InterfacePtr<ISwatchList> own(ws, kSwatchListIID);
  ASSERT_TRUE(target && own);
  InterfacePtr<IReferenceConverter> converter = SessionConverter();

  // The target list, without a None: none without copying; with copying, one made there.
  target->SetTargetSwatchList(there.swatches.get());
  EXPECT_EQ(converter->ConvertReference(db, source, bare), kInvalidUID);
  // Although bare is passed as the target, the new None is made in the target list's document, so
  // the UID returned belongs to that database and not to bare.
  const UID made = Copy(source, bare);
  EXPECT_NE(made, kInvalidUID);
  EXPECT_EQ(there.swatches->GetNoneSwatchUID(), made);
  EXPECT_EQ(converter->ConvertReference(db, source, bare), made);
  target->SetTargetSwatchList(nullptr);

  // No target: the workspace's own list and its None, if it has one.
  const UID ownNone = own->GetNoneSwatchUID();
  // Holds whether or not the workspace has a None, since both sides are then the invalid UID. The
  // copy is tried just where one exists, so this part leaves the workspace's list as it was.
  EXPECT_EQ(converter->ConvertReference(db, source, bare), ownNone);
  if (ownNone != kInvalidUID) {
    EXPECT_EQ(Copy(source, bare), ownNone);
  }
  DBUtils::DeleteDataBase(bare);
}
}  // namespace

