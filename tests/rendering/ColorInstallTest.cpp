// Installing color swatches' paints into a recording port, the tint each way in finds,
// the overprint of a full Black, the color-space cache with its reuse, rebuilds and
// library errors, and the ink resources of colors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "color/IInkResourceData.h"
#include "color/IOverprintBlackPreference.h"
#include "rendering/IInkResources.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/ISession.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IGraphicAttributeSuite.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPortAttributeReport.h"
#include "vellora/ITintSource.h"
#include "vellora/RenderingObjectInstallData.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Drawing.h"
#include "vlhost/Rpx.h"
#include "vlhost/Zeb.h"

namespace {

// What the port was given last: "F C1,C2 | V1 V2 | overprint".
std::string Installed(IGraphicsPort* port) {
  // These defaults are the answer for a port that was never told anything. Later log lines
  // overwrite earlier ones, so the result is the last state and not a history.
  std::string space = "none", components, overprint = "off";
  for (const std::string& line : vlhost::PortLog(port)) {
    if (line.rfind("SetColorSpace family ", 0) == 0) {
      // The line is cut before the profile, because the profile's name is quoted too and would
      // otherwise be taken for a colorant.
      const std::string names = line.substr(0, line.find(" profile \""));
      // 21 is the length of the prefix matched above; the family number runs from there to the
      // next space.
      space = names.substr(21, names.find(' ', 21) - 21);
      std::string colorants;
      // Goes from one pair of quotes to the next and joins the names between them with commas:
      // "Cyan" and "Gold" become Cyan,Gold.
      for (size_t open = names.find('"'); open != std::string::npos; open = names.find('"', open)) {
        const size_t close = names.find('"', open + 1);
        colorants += (colorants.empty() ? "" : ",") + names.substr(open + 1, close - open - 1);
        open = close + 1;
      }
      // Device spaces are known by their family alone.
      if (std::atoi(space.c_str()) >= kRpxFamilySeparation && !colorants.empty()) space += " " + colorants;
    } else if (line.rfind("SetColorComponents ", 0) == 0) {
      // Kept as the text the port logged, so the cases compare printed numbers. 19 is the length
      // of the prefix.
      components = line.substr(19);
    } else if (line.rfind("SetOverprint ", 0) == 0) {
      overprint = line == "SetOverprint 1" ? "on" : "off";
    }
  }
  return space + " | " + components + " | " + overprint;
}

std::string Floats(std::vector<double> values) {
  std::string text;
  for (double v : values) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%g", text.empty() ? "" : " ", static_cast<double>(static_cast<float>(v)));
    text += one;
  }
  return text;
}

// A style descriptor whose tint attributes are those given, per target.
class TintDescriptor : public IGraphicStyleDescriptor {
 public:
  explicit TintDescriptor(std::vector<RvReal> tints) : fTints(std::move(tints)) {}
  // The reference counting of this stub does nothing: it lives on the stack of the lambda that
  // makes it, and its scope alone ends its life.
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  IRvUnknown* QueryAttribute(ClassID cls, RvIID iid) const override {
    Utils<IPaintAttributeFactory> factory;
    // The loop stops at the shorter of the two targets and the given list, so a list of one tint
    // describes target 0 and leaves target 1 without an attribute.
    for (int32 target = 0; target < 2 && target < static_cast<int32>(fTints.size()); ++target) {
      if (cls != kItemTintAttrBoss[target]) continue;
      // A new attribute is made per query. The requested interface is taken from it before the
      // local pointer lets go of it.
      InterfacePtr<IRvUnknown> attribute(factory->NewTintPercent(fTints[static_cast<size_t>(target)], target == 0));
      return attribute ? attribute->QueryInterface(iid) : nullptr;
    }
    return nullptr;
  }

 private:
  std::vector<RvReal> fTints;
};

// Hands out its two numbers unchecked, so the cases can feed in tints such as 150 or -5 and see
// what the install makes of them.
class FixedTintSource : public ITintSource {
 public:
  FixedTintSource(RvReal fill, RvReal stroke) : fFill(fill), fStroke(stroke) {}
  RvReal GetTint(bool16 fill) override { return fill ? fFill : fStroke; }

 private:
  RvReal fFill, fStroke;
};

// The selection's suite: one tint attribute of target 0, or none.
class TintSuite : public IGraphicAttributeSuite {
 public:
  // Keeps the pointer and not the number, so the tint has to outlive the suite. Null means a
  // selection without the attribute, which differs from an attribute holding -1.
  explicit TintSuite(const RvReal* tint) : fTint(tint) {}
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  IRvUnknown* QueryAttribute(int32 which, ClassID cls, RvIID iid) override {
    // Anything but the tint class of target 0, asked with index 0, is answered as missing.
    if (!fTint || which != 0 || cls != kItemTintAttrBoss[0]) return nullptr;
    Utils<IPaintAttributeFactory> factory;
    InterfacePtr<IRvUnknown> attribute(factory->NewTintPercent(*fTint, kTrue));
    return attribute ? attribute->QueryInterface(iid) : nullptr;
  }

 private:
  const RvReal* fTint;
};

// Adds Black, Paper and Registration to the base fixture's document and looks up their UIDs. The
// install helpers each paint into a port of their own and return its last state as text, so no
// case sees what another one painted.
class ColorInstallTest : public swatchtest::SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    struct Reserved {
      const char* name;
      Q7Vector<RvReal> cmyk;
      int32 model, type;
    };
    // The reserved swatches are told by their color type, which is set on each right after it is
    // made and before the list is initialized. The three lookups follow once that is done.
    for (const Reserved& r : {Reserved{"Black", {0, 0, 0, 1}, kProcessColorModel, kBlackColorType},
                              Reserved{"Paper", {0, 0, 0, 0}, kProcessColorModel, kPaperColorType},
                              Reserved{"Registration", {1, 1, 1, 1}, kRegistrationColorModel, kRegistrationColorType}})
      Get<IColorOverrides>(NewColor(r.name, kCMYKColorSpace, r.cmyk, r.model))->SetColorType(r.type);
    swatches->InitializeList();
    black = utils->GetBlackSwatchUID(db);
    paper = utils->GetPaperSwatchUID(db);
    registration = utils->GetRegistrationSwatchUID(db);
    ASSERT_NE(black, kInvalidUID);
  }

  // A port that paints nothing in place of the option the host sets by default, unless
  // asked to.
  InterfacePtr<IGraphicsPort> NewPort(bool blackOption = false) {
    InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(8, 8));
    // With the option set, colors come out in Black's color, as the end of `EachWayInFindsItsTint`
    // shows. Clearing it lets the other tests see a swatch's own space.
    vlhost::SetPortAttributeState(port.get(), kPortOptionAttributeClass, blackOption ? 2 : 0);
    return port;
  }

  std::string InstallAt(UID swatch, RvReal tint) {
    InterfacePtr<IGraphicsPort> port = NewPort();
    RenderingObjectInstallData data(tint);
    // The tint travels in the install data. The target is 0 throughout, so results differ by
    // swatch and tint alone.
    Get<IRenderingObject>(swatch)->Install(port.get(), &data, RvRect(0, 0, 8, 8), IRenderingObject::kInstallTarget0);
    return Installed(port.get());
  }

  // For the ways in that take no plain tint. Object and port reach the function as plain pointers
  // that are good for the length of the call, so it must not keep them.
  std::string InstallWith(UID swatch, const std::function<void(IRenderingObject*, IGraphicsPort*)>& how,
                          bool blackOption = false) {
    InterfacePtr<IGraphicsPort> port = NewPort(blackOption);
    how(Get<IRenderingObject>(swatch).get(), port.get());
    return Installed(port.get());
  }

  InterfacePtr<IPrivateColorSpaceCache> Cache(UID swatch) {
    return Get<IPrivateColorSpaceCache>(swatch, kPrivateColorSpaceCacheIID);
  }

  void SetComponents(UID mix, UIDList* list) {
    // The callers pass a newly made list and do not delete it, so it belongs to the swatch from
    // here on. Null is passed as well, to leave the mix without components.
    Get<IComponentSwatchListData>(mix, kComponentSwatchListDataIID)->SetComponentSwatches(list);
  }

  UID black = kInvalidUID, paper = kInvalidUID, registration = kInvalidUID;
};

TEST_F(ColorInstallTest, EveryKindOfSwatchInstallsItsSpaceComponentsAndOverprint) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  const UID processBlack = AddInk("Process Black", 3, true);
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID clay = NewColor("Clay", kLABColorSpace, {50, 20, -30});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID goldTint = NewTint(gold, 30);
  // A tint swatch at 100 gives the same components as Black itself. It is here to show that the
  // swatch, and not its values, decides the overprint.
  const UID blackTint = NewTint(black, 100);
  // The component values go with the inks by position: 0.5 cyan, 0.2 black, 0.8 gold.
  const UID mix = NewMix("Mix", UIDList(db, {cyan, processBlack, InkOf(gold)}), {0.5, 0.2, 0.8});
  const UID group = NewMix("Group", UIDList(db, {cyan, InkOf(gold)}), {0.5, 0.5}, true);
  // Its values differ from the group's 0.5 and 0.5, so the result shows whose are used: at tint 50
  // the member gives 0.2 and 0.3.
  const UID member = NewMember("Member", group, {0.4, 0.6});

  struct Case {
    const char* what;
    UID swatch;
    RvReal tint;
    std::string installed;
  };
  // The first number is the family of the color space, followed by the colorants where the family
  // has them. The tint scales the components: Plum's 0.8 at 50 becomes 0.4. A tint swatch ignores
  // the tint it is given, so the 30 % gold stays at 0.3 instead of dropping to 0.15. Process inks
  // appear without the word Process from their names.
  const std::vector<Case> cases{
      {"process RGB", red, 100, "1 | 1 0 0 | off"},
      {"process CMYK at 50", plum, 50, "2 | " + Floats({0.1, 0.4, 0, 0.05}) + " | off"},
      {"process LAB", clay, 100, "3 | 50 20 -30 | off"},
      {"a spot color at 40", gold, 40, "4 Gold | 0.4 | off"},
      {"a spot color at no tint is at full strength", gold, -1, "4 Gold | 1 | off"},
      {"a tint keeps its own tint", goldTint, 50, "4 Gold | 0.3 | off"},
      {"a mixed ink", mix, 100, "5 Cyan,Black,Gold | 0.5 0.2 0.8 | off"},
      {"a group member: its own values at the tint in the group's inks", member, 50, "5 Cyan,Gold | 0.2 0.3 | off"},
      {"paper", paper, 100, "2 | 0 0 0 0 | off"},
      {"registration", registration, 100, "4 All | 1 | off"},
      {"Black at full strength overprints", black, 100, "2 | 0 0 0 1 | on"},
      {"Black below full strength does not", black, 99.99, "2 | 0 0 0 0.9999 | off"},
      {"a tint of Black does not", blackTint, 100, "2 | 0 0 0 1 | off"},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallAt(c.swatch, c.tint), c.installed) << c.what;

  // The document's preference decides the overprint.
  InterfacePtr<IOverprintBlackPreference>(At<IOverprintBlackPreference>(workspace, kOverprintBlackPreferenceIID))
      ->SetOverprintBlack(false);
  // Same swatch and tint as in the table, where the overprint was on. Changing the preference last
  // keeps it from touching the cases above.
  EXPECT_EQ(InstallAt(black, 100), "2 | 0 0 0 1 | off");
}

TEST_F(ColorInstallTest, EachWayInFindsItsTint) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID goldTint = NewTint(gold, 30);
  using RO = IRenderingObject;
  // The returned function runs later, from the case table, so it captures tints and target by
  // value. The descriptor itself is made inside it and lasts for one install.
  auto descriptor = [](std::vector<RvReal> tints, RO::InstallAction target) {
    return [tints, target](RO* object, IGraphicsPort* port) {
      TintDescriptor d(tints);
      object->InstallFromStyleDescriptor(port, &d, target);
    };
  };
  auto source = [](RvReal fill, RvReal stroke, RO::InstallAction target) {
    return [=](RO* object, IGraphicsPort* port) {
      FixedTintSource s(fill, stroke);
      object->InstallFromTintSource(port, &s, target);
    };
  };
  // Passes on the address it was given; `fifty` and `none` below stay alive until the last case
  // has run.
  auto suite = [](const RvReal* tint) {
    return [tint](RO* object, IGraphicsPort* port) {
      TintSuite s(tint);
      object->Install(port, &s, RO::kInstallTarget0, RvRect());
    };
  };
  // Named variables because `TintSuite` takes an address and not a value.
  const RvReal fifty = 50, none = -1;
  struct Case {
    const char* what;
    UID swatch;
    std::function<void(RO*, IGraphicsPort*)> how;
    const char* components;
  };
  // The tints for the two targets differ, 60 and 20 or 40 and 70, so a mixed-up target would show.
  // Values outside 0 to 100 count as no tint: -5 gives full strength and not 0. The cases with
  // `goldTint` give 0.3 whichever way they come in.
  const std::vector<Case> cases{
      {"descriptor: the target's tint", gold, descriptor({60, 20}, RO::kInstallTarget1), "0.2"},
      {"descriptor: no tint is 100", gold, descriptor({-1}, RO::kInstallTarget0), "1"},
      {"descriptor: another target is 100", gold, descriptor({60}, static_cast<RO::InstallAction>(5)), "1"},
      {"descriptor: none given is 100", gold, [](RO* o, IGraphicsPort* p) { o->InstallFromStyleDescriptor(p, nullptr, RO::kInstallTarget0); }, "1"},
      {"tint source: fill", gold, source(40, 70, RO::kInstallTarget0), "0.4"},
      {"tint source: stroke", gold, source(40, 70, RO::kInstallTarget1), "0.7"},
      {"tint source: above 100 is 100", gold, source(150, 0, RO::kInstallTarget0), "1"},
      {"tint source: below 0 is 100", gold, source(-5, 0, RO::kInstallTarget0), "1"},
      {"tint source: just above 100 stays", gold, source(100.000000005, 0, RO::kInstallTarget0), "1"},
      {"tint source: none given is 100", gold, [](RO* o, IGraphicsPort* p) { o->InstallFromTintSource(p, nullptr, RO::kInstallTarget0); }, "1"},
      {"suite: its tint", gold, suite(&fifty), "0.5"},
      {"suite: a tint keeps its own", goldTint, suite(&fifty), "0.3"},
      {"suite: no tint is 100", gold, suite(&none), "1"},
      {"suite: without the attribute 100", gold, suite(nullptr), "1"},
      {"attribute list without a text tint: 100", gold, [](RO* o, IGraphicsPort* p) { AttributeBossList list; o->Install(p, &list, RvRect(), RO::kInstallTarget0); }, "1"},
      {"preview: 100", goldTint, [](RO* o, IGraphicsPort* p) { o->InstallPreview(p, RvRect()); }, "0.3"},
  };
  // All cases use gold or its tint, so space and overprint are the same throughout and the one
  // component carries the result.
  for (const Case& c : cases) EXPECT_EQ(InstallWith(c.swatch, c.how), std::string("4 Gold | ") + c.components + " | off") << c.what;

  // With the port's option set, what is not white draws in Black's color at its tint.
  EXPECT_EQ(InstallWith(gold, source(40, 0, RO::kInstallTarget0), true), "2 | 0 0 0 0.4 | off");
  // The tint swatch keeps its own 30 here as well, although the source asks for 80.
  EXPECT_EQ(InstallWith(goldTint, source(80, 0, RO::kInstallTarget0), true), "2 | 0 0 0 0.3 | off");
  // Paper is white and stays so; nothing is turned into black at 100.
  EXPECT_EQ(InstallWith(paper, source(100, 0, RO::kInstallTarget0), true), "2 | 0 0 0 0 | off");
}

TEST_F(ColorInstallTest, APortAskingForPaperAsNoInkSkipsTheCache) {
  InterfacePtr<IGraphicsPort> port = NewPort();
  vlhost::SetPortAttributeState(port.get(), ClassID(0x7c0b), 1);
  RenderingObjectInstallData data(100);
  Get<IRenderingObject>(paper)->Install(port.get(), &data, RvRect(), IRenderingObject::kInstallTarget0);
  // The text equals that of an ordinary install of paper, so it cannot tell which way was taken.
  // The cache left unfilled is what tells.
  EXPECT_EQ(Installed(port.get()), "2 | 0 0 0 0 | off");
  EXPECT_FALSE(Cache(paper)->IsValid()) << "the general installer paints paper as no ink";
}

TEST_F(ColorInstallTest, InstallsPaintTheChipsPixels) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID redTint = NewTint(red, 50);
  for (auto [swatch, expected] : {std::pair{red, vlhost::Pixel{255, 0, 0, 255}}, {redTint, {255, 128, 128, 255}}}) {
    InterfacePtr<IGraphicsPort> port = NewPort();
    // Installing only sets the port's color. Nothing is painted until the fill, and the pixel read
    // at 4, 4 lies well inside the 8 by 8 image.
    Get<IRenderingObject>(swatch)->InstallPreview(port.get(), RvRect());
    port->RectFill(0, 0, 8, 8);
    const vlhost::Pixel p = vlhost::PixelAt(port.get(), 4, 4);
    // Half of 255 falls between 127 and 128, and color conversion may round as well, so a
    // difference of 2 is allowed.
    EXPECT_NEAR(p.r, expected.r, 2);
    EXPECT_NEAR(p.g, expected.g, 2);
    EXPECT_NEAR(p.b, expected.b, 2);
  }
}

TEST_F(ColorInstallTest, TheCacheKeepsItsSpaceUntilAComponentChanges) {
  // Counted before the first swatch is made. Coming back to this number at the end shows that the
  // caches have kept no handle.
  const int32 before = vlhost::CountLiveRpxHandles();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(gold), InkOf(teal)}), {0.5, 0.8});
  // The components stand in the order of the mix's inks, gold and then teal.
  SetComponents(mix, new UIDList(db, {gold, teal}));
  const RpxColorSpaceInterface* spaces = vlhost::GetRpxTables().colorSpace;

  // A plain color's space is made once and handed out again.
  for (UID swatch : {plum, gold}) {
    InterfacePtr<IPrivateColorSpaceCache> cache = Cache(swatch);
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->IsValid());
    RpxColorSpaceHandle first = cache->GetColorSpace();
    ASSERT_TRUE(first);
    EXPECT_TRUE(cache->IsValid());
    // The same handle and not just an equal space: the second request must not build anything.
    EXPECT_EQ(cache->GetColorSpace(), first);
    // A count of one means that `GetColorSpace` adds no reference for its caller. The caller
    // borrows the handle and must not release it or count on it once the cache has dropped it.
    EXPECT_EQ(vlhost::CountRpxReferences(reinterpret_cast<ZebHandle>(first)), 1) << "the cache's one reference";
  }

  // The color's data changing under the cache, as an undo or redo changes it, reaches
  // the space: a separation's alternate follows the values.
  {
    InterfacePtr<IPrivateColorSpaceCache> goldCache = Cache(gold);
    // Holds on to the first space, so that it can still be compared after the cache has moved on
    // to another one.
    auto original = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(goldCache->GetColorSpace());
    // The data is set on the object with no call to `Invalidate`, so the cache has to notice the
    // change by itself at the next request.
    Get<IColorData>(gold)->SetColorData(kCMYKColorSpace, {0.6, 0, 0.2, 0});
    EXPECT_FALSE(spaces->ColorSpaceEqual(goldCache->GetColorSpace(), original.Get())) << "changed";
    Get<IColorData>(gold)->SetColorData(kCMYKColorSpace, {0, 0.2, 1, 0});
    // Equality is asked of the library here, because a space built again from the old values may
    // well be another handle.
    EXPECT_TRUE(spaces->ColorSpaceEqual(goldCache->GetColorSpace(), original.Get())) << "back";
  }

  // A mixed ink checks its spot channels against its components' spaces.
  InterfacePtr<IPrivateColorSpaceCache> cache = Cache(mix);
  auto held = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(cache->GetColorSpace());
  ASSERT_TRUE(held);
  // Even with the check against the components, an unchanged mix gives back the very same handle.
  EXPECT_EQ(cache->GetColorSpace(), held.Get()) << "components unchanged";
  // The second spot ink's color changes: the same request builds anew.
  Cache(teal)->Invalidate();
  Get<IColorData>(teal)->SetColorData(kRGBColorSpace, {0, 0.2, 0.9});
  RpxColorSpaceHandle rebuilt = cache->GetColorSpace();
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, held.Get());
  EXPECT_FALSE(spaces->ColorSpaceEqual(rebuilt, held.Get()));
  // The rebuilt space is kept in turn, so one change costs one rebuild.
  EXPECT_EQ(cache->GetColorSpace(), rebuilt);

  // A component list shorter than the spot channels, or none at all, rebuilds every
  // time and is never read past its end.
  for (UIDList* list : {new UIDList(db, {gold}), static_cast<UIDList*>(nullptr)}) {
    SetComponents(mix, list);
    held = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(cache->GetColorSpace());
    ASSERT_TRUE(held);
    // Two requests in a row give two handles: a space that cannot be checked is not handed out
    // again.
    EXPECT_NE(cache->GetColorSpace(), held.Get());
  }
  // The holder still has a space of its own, which would be counted as live in the last check.
  held.Reset();

  // Invalidating an empty cache only clears the flag; invalidating every cache gives
  // back every handle.
  Cache(plum)->Invalidate();
  // Repeated on purpose: the first call empties the cache and the second one meets it empty.
  Cache(plum)->Invalidate();
  EXPECT_FALSE(Cache(plum)->IsValid());
  // The mix has to be emptied along with its components, since each cache holds a handle of its
  // own.
  for (UID swatch : {gold, teal, mix}) Cache(swatch)->Invalidate();
  EXPECT_EQ(vlhost::CountLiveRpxHandles(), before);
}

// The library's spot count fails for every space while in force.
struct FailingSpotCount {
  // Copies the real table and swaps one entry, so the rest of the library goes on working. The
  // copy is published by address.
  FailingSpotCount() {
    sTable = *vlhost::GetRpxTables().colorSpace;
    sTable.NumSpotComponents = [](RpxColorSpaceHandle, int32*) -> ZebErr { return kZebBadArgument; };
    vlhost::PublishZebTable(RpxColorSpaceInterface::kName, RpxColorSpaceInterface::kVersion, &sTable);
  }
  // Puts the real table back when the scope ends, also when an ASSERT leaves it early, so the
  // failure does not reach later tests.
  ~FailingSpotCount() {
    vlhost::PublishZebTable(RpxColorSpaceInterface::kName, RpxColorSpaceInterface::kVersion,
                            vlhost::GetRpxTables().colorSpace);
  }
  // Static because its address is what gets published. Instances share it, so no more than one
  // should be in force at a time.
  inline static RpxColorSpaceInterface sTable{};
};

TEST_F(ColorInstallTest, ALibraryErrorOrNoColorManagementAnswersNone) {
  const int32 before = vlhost::CountLiveRpxHandles();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(gold)}), {0.5});
  SetComponents(mix, new UIDList(db, {gold}));
  InterfacePtr<IPrivateColorSpaceCache> cache = Cache(mix);
  // Fills the cache first, so that the failure below hits the check of a space already held and
  // not the first build.
  RpxColorSpaceHandle first = cache->GetColorSpace();
  ASSERT_TRUE(first);
  {
    FailingSpotCount failing;
    // An error while checking is not passed off as a match: the answer is null and the held space
    // is given up, as the next line shows.
    EXPECT_EQ(cache->GetColorSpace(), nullptr);
    EXPECT_FALSE(cache->IsValid());
    EXPECT_EQ(InstallAt(mix, 100), "5 Gold | 0.5 | off") << "the general installer paints it";
  }
  // The real table is back by now, and the earlier failure has left nothing behind that would stop
  // a new build.
  EXPECT_TRUE(cache->GetColorSpace()) << "the next request builds again";

  {
    // Unlike the library error, this leaves the cache as it is. The request is answered with null
    // while the flag stays set.
    vlhost::SetNoColorManagement(true);
    EXPECT_TRUE(cache->IsValid());
    EXPECT_EQ(cache->GetColorSpace(), nullptr);
    EXPECT_TRUE(cache->IsValid()) << "the space stays held";
    // The switch belongs to the host and not to the fixture, so it has to be turned back before
    // the test goes on.
    vlhost::SetNoColorManagement(false);
  }
  for (UID swatch : {gold, mix}) Cache(swatch)->Invalidate();
  EXPECT_EQ(vlhost::CountLiveRpxHandles(), before);
}

// A collector that records what it is told.
class RecordingCollector : public IInkResourceData {
 public:
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void SetLists(IInkList*, ISwatchList*) override {}
  void MergeFrom(const IInkResourceData*) override {}
  // Inks that are not one of the four process marks are logged by UID, which lets a case tell
  // gold's ink from another.
  void CollectInk(const UIDRef& ink) override { calls.push_back("ink " + std::to_string(ink.GetUID().Get())); }
  void MarkProcessCyanUsed() override { Mark("C"); }
  void MarkProcessMagentaUsed() override { Mark("M"); }
  void MarkProcessYellowUsed() override { Mark("Y"); }
  void MarkProcessBlackUsed() override { Mark("K"); }
  bool16 AllProcessInksUsed() override {
    // The question is logged as well, so the tests can see that a color asks before it marks. The
    // answer is yes once four different inks are marked; repeats do not count, as `marked` is a
    // set.
    calls.push_back("all?");
    return marked.size() == 4 ? kTrue : kFalse;
  }
  IInkList* GetInkList() override { return nullptr; }
  ISwatchList* GetSwatchList() override { return nullptr; }
  int32 CountInks() override { return 0; }
  UID GetNthInk(int32) override { return kInvalidUID; }
  void Clear() override {}
  bool16 GetFlagE() override { return kFalse; }
  void SetFlagE(bool16) override {}
  bool16 GetFlagF() override { return kFalse; }
  void SetFlagF(bool16) override {}
  void AddInk(const UID&) override {}

  std::string Calls() const {
    std::string text;
    for (const std::string& c : calls) text += (text.empty() ? "" : " ") + c;
    return text;
  }
  std::vector<std::string> calls;
  std::set<std::string> marked;

 private:
  // `calls` keeps the order and the repeats, `marked` just which inks have been seen. Clearing the
  // first while keeping the second gives a collector that is already full.
  void Mark(const char* ink) {
    calls.push_back(ink);
    marked.insert(ink);
  }
};

TEST_F(ColorInstallTest, ColorsReportTheirInks) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  // Made as a process ink like the one above, but with the plain name and -1 in place of 0. The
  // mix holds both, to show that this one is not reported.
  const UID oddProcess = AddInk("Cyan", -1, true);
  const UID magenta = NewColor("Magenta", kCMYKColorSpace, {0, 0.5, 0, 0});
  const UID white = NewColor("White", kCMYKColorSpace, {0, 0, 0, 0});
  // 1e-8 lies right on the limit below which a component counts as unused; the 0.2 of black must
  // still be marked.
  const UID faint = NewColor("Faint", kCMYKColorSpace, {1e-8, 0, 0, 0.2});
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID goldTint = NewTint(gold, 40);
  const UID mix = NewMix("Mix", UIDList(db, {cyan, oddProcess, InkOf(gold)}), {0, 0.3, 0.5});
  const std::string goldInk = "ink " + std::to_string(InkOf(gold).Get());

  struct Case {
    const char* what;
    UID swatch;
    const char* calls;
  };
  // A null text stands for gold's ink, whose UID is known only at run time. An empty text, as for
  // Registration, means that nothing at all may be called.
  const std::vector<Case> cases{
      {"CMYK marks the inks it uses", magenta, "all? M"},
      {"CMYK of no ink marks none", white, "all?"},
      {"a component of exactly 1e-8 does not count", faint, "all? K"},
      {"RGB marks all four", red, "all? C M Y K"},
      {"a spot color its ink", gold, nullptr},
      {"a tint its base's ink", goldTint, nullptr},
      {"registration nothing", registration, ""},
      {"a mixed ink every ink, 0 % too", mix, nullptr},
  };
  for (const Case& c : cases) {
    RecordingCollector collector;
    InterfacePtr<IInkResources> resources(Get<IInkResources>(c.swatch, kInkResourcesIID));
    ASSERT_TRUE(resources) << c.what;
    resources->CollectInks(&collector);
    std::string expected = c.calls ? c.calls : goldInk;
    // The mix has a null text too and gets its own here: cyan is marked although it stands at 0 %,
    // gold's ink follows, and the second process ink at 0.3 leaves no trace. Nor does the mix ask
    // whether all four are marked.
    if (c.swatch == mix) expected = "C " + goldInk;
    EXPECT_EQ(collector.Calls(), expected) << c.what;
  }

  // A collector that holds all four process inks already is not marked again.
  RecordingCollector full;
  // RGB marks all four inks, so this fills the collector.
  InterfacePtr<IInkResources>(Get<IInkResources>(red, kInkResourcesIID))->CollectInks(&full);
  // Drops the log and leaves `marked` alone, so the collector still answers that all four are in
  // use.
  full.calls.clear();
  InterfacePtr<IInkResources>(Get<IInkResources>(magenta, kInkResourcesIID))->CollectInks(&full);
  // Magenta asks, hears yes and stops there. With an empty collector the same color logs "all? M".
  EXPECT_EQ(full.Calls(), "all?");
}

TEST_F(ColorInstallTest, BothWorkspacesAndTheSessionRootHaveABookColorMode) {
  InterfacePtr<IBookColorModePref> documentMode(At<IBookColorModePref>(workspace, kBookColorModePrefIID));
  InterfacePtr<IRvUnknown> sessionWorkspace(GetExecutionContextSession()->QueryWorkspace());
  ASSERT_TRUE(documentMode && sessionWorkspace);
  InterfacePtr<IBookColorModePref> sessionMode(sessionWorkspace, kBookColorModePrefIID);
  InterfacePtr<IBookColorModePref> rootMode(sessionWorkspace, kBookColorModeRootIID);
  ASSERT_TRUE(sessionMode && rootMode);
  // Compares the pointers themselves: equal values could also come from two separate objects.
  EXPECT_EQ(sessionMode.get(), rootMode.get()) << "one setting under both IDs";
  EXPECT_EQ(documentMode->GetBookColorMode(), 0);
  documentMode->SetBookColorMode(1);
  // Written under one ID and read under another, which shows that both reach the same setting of
  // the document's workspace.
  EXPECT_EQ(InterfacePtr<IBookColorModePref>(At<IBookColorModePref>(workspace, kSpotRepresentationIID))->GetBookColorMode(), 1);
  // Read again after the document's value went to 1, so a setting shared between document and
  // session would show up here.
  EXPECT_EQ(sessionMode->GetBookColorMode(), 0) << "each workspace has its own";
}

}  // namespace
