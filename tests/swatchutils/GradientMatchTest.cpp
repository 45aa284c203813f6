// A gradient changed to match a gradient of another document, whose list and working
// profile differ: stops resolved into the destination's own swatches, locations,
// midpoints and type carried over in one change-gradient command, undone and redone,
// saved and opened again; refusals and a local color that cannot be made again change
// nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "support/TestProfiles.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Files.h"

namespace swatchtest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;

constexpr const char* kWideRGB = "Test Wide RGB";

class GradientMatchTest : public TwoDocumentFixture {
 protected:
  void TearDown() override {
    TwoDocumentFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  // The other document works in a wide RGB profile instead of the session's sRGB.
  void WidenOtherProfile() {
    const std::filesystem::path data = fHost.GetProfileFolder() / "data";
    vlhost::SetDataFolder(data);
    quiretest::WriteRGBProfile(data / "Profiles" / "wide.icc", kWideRGB);
    ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 0, kWideRGB), kSuccess);
    ErrorUtils::RvClearGlobalError();
  }

  // A gradient of the stops with locations 0, 30, 100..., midpoints 40, 60... and type.
  UID Gradient(const std::string& name, const std::vector<UID>& stops, int32 type = IGradientData::kAxial) {
    const UID uid = NewGradient(name, stops);
    InterfacePtr<IGradientData> data(Get<IGradientData>(uid));
    for (int16 i = 0; i < data->GetStopCount(); ++i) {
      data->SetStopLocation(i, i == 0 ? 0 : (i + 1 == data->GetStopCount() ? 100 : 30.0 * i));
      if (i + 1 < data->GetStopCount()) data->SetMidpoint(i, 40.0 + 20 * i);
    }
    data->SetType(type);
    return uid;
  }

  ErrorCode Match(UID destination, UID source) {
    const ErrorCode code = utils->ChangeGradientToMatch(Ref(destination), UIDRef(otherDb, source));
    ErrorUtils::RvClearGlobalError();
    return code;
  }

  std::vector<UID> Stops(UID gradient) const {
    InterfacePtr<IGradientData> data(Get<IGradientData>(gradient));
    std::vector<UID> stops;
    for (int16 i = 0; data && i < data->GetStopCount(); ++i) stops.push_back(data->GetStopColor(i));
    return stops;
  }

};

// Not two gradients, or a local color that cannot be made again: code 1, and the
// destination is as it was, without an undo step.
TEST_F(GradientMatchTest, WhatCannotBeMatchedChangesNothing) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID destination = Gradient("Fade", {red, red});
  const UID otherRed = InOther([&] { return NewColor("Red", kRGBColorSpace, {1, 0, 0}); });
  const UID otherGradient = InOther([&] { return Gradient("Fade", {otherRed, otherRed}); });
  const UID mixStop = InOther([&] {
    const UID gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
    const UID silver = InkOf(NewColor("Silver", kCMYKColorSpace, {0, 0, 0, 0.3}, kSpotColorModel));
    const UID mix = NewMix("", UIDList(db, {silver, gold}), {0.5, 0.5});
    return Gradient("Mixed", {otherRed, mix});
  });
  UID none = InOther([&] { return swatches->GetNoneSwatchUID(); });
  if (none == kInvalidUID) none = otherRed;  // a color is no gradient either
  struct Case {
    const char* what;
    UID destination;
    UID source;
  };
  const Case cases[] = {
      {"a color as destination", red, otherGradient},
      {"the None swatch as source", destination, none},
      {"a color as source", destination, otherRed},
      {"no source", destination, kInvalidUID},
      {"a local mixed ink stop", destination, mixStop},
  };
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  for (const Case& c : cases) {
    EXPECT_EQ(Match(c.destination, c.source), kFailure) << c.what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
  }
}

// Global stops resolve by name whatever their values; a name the destination lacks is
// looked for by its converted value (RGB and CMYK only), else the stop keeps the color
// the destination had there. Locations, midpoints and type come across; one undo step,
// "Change Gradient".
TEST_F(GradientMatchTest, GlobalStopsResolveIntoTheDestinationsSwatches) {
  const UID red = NewColor("Red", kRGBColorSpace, {0.9, 0.1, 0});
  const UID scarlet = NewColor("Scarlet", kRGBColorSpace, {1, 0, 0});
  const UID keep1 = NewColor("Keep 1", kRGBColorSpace, {0, 0, 1});
  const UID keep2 = NewColor("Keep 2", kCMYKColorSpace, {0, 0, 0, 1});
  const UID destination = Gradient("Fade", {keep1, keep2, keep1, keep2});
  const UID source = InOther([&] {
    const UID otherRed = NewColor("Red", kRGBColorSpace, {0.2, 0.2, 0.2});
    const UID bright = NewColor("Bright", kRGBColorSpace, {1, 0, 0});
    const UID leaf = NewColor("Leaf", kLABColorSpace, {60, -40, 30});
    const UID lime = NewColor("Lime", kRGBColorSpace, {0.5, 1, 0.25});
    return Gradient("Other", {otherRed, bright, leaf, lime, lime}, IGradientData::kRadial);
  });
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Match(destination, source), kSuccess);
  // Bright finds Scarlet by its value; Leaf (LAB) and Lime (no such value) keep what the
  // destination had; the fifth stop had nothing.
  EXPECT_EQ(Stops(destination), (std::vector<UID>{red, scarlet, keep1, keep2, kInvalidUID}));
  InterfacePtr<IGradientData> data(Get<IGradientData>(destination));
  EXPECT_EQ(data->GetType(), IGradientData::kRadial);
  const double locations[] = {0, 30, 60, 90, 100};
  for (int16 i = 0; i < 5; ++i) EXPECT_NEAR(data->GetStopLocation(i), locations[i], 1e-8) << i;
  for (int16 j = 0; j < 4; ++j) EXPECT_NEAR(data->GetMidpoint(j), 40.0 + 20 * j, 1e-8) << j;
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Change Gradient");
  ExpectUndoRedo(before);
}

// A tint stop resolves to the destination's tint of the same percentage of the namesake,
// else to the namesake itself; a local color becomes a new unnamed process swatch of the
// destination with the same values, made before the change.
TEST_F(GradientMatchTest, TintsAndLocalColorsOfTheStops) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID blue40 = NewTint(blue, 40);
  const UID green = NewColor("Green", kRGBColorSpace, {0, 1, 0});
  const UID destination = Gradient("Fade", {blue, blue});
  const UID source = InOther([&] {
    const UID otherBlue = NewColor("Blue", kRGBColorSpace, {0, 0, 0.5});
    const UID otherGreen = NewColor("Green", kRGBColorSpace, {0, 0.5, 0});
    const UID local = NewColor("", kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4}, kProcessColorModel, false);
    const UID localLab = NewColor("", kLABColorSpace, {50, 10, -10}, kProcessColorModel, false);
    return Gradient("Other", {NewTint(otherBlue, 40), NewTint(otherGreen, 70), local, localLab});
  });
  const int32 listed = swatches->CountSwatches();
  ASSERT_EQ(Match(destination, source), kSuccess);
  const std::vector<UID> stops = Stops(destination);
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0], blue40);
  EXPECT_EQ(stops[1], green);
  struct Made {
    int32 space;
    Q7Vector<RvReal> values;
  };
  const Made made[] = {{kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4}}, {kLABColorSpace, {50, 10, -10}}};
  for (size_t i = 0; i < 2; ++i) {
    const UID uid = stops[2 + i];
    ASSERT_NE(uid, kInvalidUID) << i;
    EXPECT_EQ(Name(uid), "") << i;
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    EXPECT_EQ(color->GetColorSpace(), made[i].space) << i;
    const Q7Vector<RvReal> values = color->GetComponents();
    ASSERT_EQ(values.size(), made[i].values.size()) << i;
    for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], made[i].values[k], 1e-8) << i;
    InterfacePtr<IInkData> ink(Get<IInkData>(uid));
    EXPECT_EQ(ink->GetColorModel(), kProcessColorModel) << i;
  }
  EXPECT_EQ(swatches->CountSwatches(), listed + 2);
  // The change itself is the last undo step; the new swatches came before it.
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Change Gradient");
}

// Swatches made for the local stops before one that cannot be made stay; the gradient
// does not change.
TEST_F(GradientMatchTest, LocalSwatchesMadeBeforeAFailingStopStay) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID destination = Gradient("Fade", {red, red});
  const UID source = InOther([&] {
    const UID local = NewColor("", kRGBColorSpace, {0.2, 0.4, 0.6}, kProcessColorModel, false);
    const UID gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
    const UID silver = InkOf(NewColor("Silver", kCMYKColorSpace, {0, 0, 0, 0.3}, kSpotColorModel));
    return Gradient("Other", {local, NewMix("", UIDList(db, {gold, silver}), {0.5, 0.5})});
  });
  const int32 listed = swatches->CountSwatches();
  EXPECT_EQ(Match(destination, source), kFailure);
  EXPECT_EQ(Stops(destination), (std::vector<UID>{red, red}));
  ASSERT_EQ(swatches->CountSwatches(), listed + 1);
  InterfacePtr<IColorData> made(Get<IColorData>(swatches->GetNthSwatch(listed).GetUID()));
  EXPECT_EQ(made->GetColorSpace(), kRGBColorSpace);
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "New Swatch");
}

// Under another working profile the same values are another color: the stop found under
// the same profiles keeps what the destination had.
TEST_F(GradientMatchTest, AConvertedValueIsLookedForInTheDestinationsProfile) {
  const UID ochre = NewColor("Ochre", kRGBColorSpace, {0.6, 0.4, 0.2});
  const UID keep = NewColor("Keep", kRGBColorSpace, {0, 0, 1});
  const UID destination = Gradient("Fade", {keep, keep});
  const UID source = InOther([&] {
    const UID brown = NewColor("Brown", kRGBColorSpace, {0.6, 0.4, 0.2});
    return Gradient("Other", {brown, brown});
  });
  ASSERT_EQ(Match(destination, source), kSuccess);
  EXPECT_EQ(Stops(destination), (std::vector<UID>{ochre, ochre}));
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  WidenOtherProfile();
  ASSERT_EQ(Match(destination, source), kSuccess);
  EXPECT_EQ(Stops(destination), (std::vector<UID>{keep, keep}));
}

// A change command that fails is rolled back and its code answered.
TEST_F(GradientMatchTest, AFailingChangeLeavesTheGradientAsItWas) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID destination = Gradient("Fade", {red, red});
  const UID source = InOther([&] { return Gradient("Other", {NewColor("Blue", kRGBColorSpace, {0, 0, 1})}); });
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, 0x4711, kChangeGradientCmdBoss});
  EXPECT_EQ(Match(destination, source), ErrorCode{0x4711});
  vlhost::CommandManager::Get().ClearInjectedFailures();
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
  (void)blue;
}

// A source without stops leaves a gradient of none, of the source's type.
TEST_F(GradientMatchTest, ASourceWithoutStops) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID destination = Gradient("Fade", {red, red, red});
  const UID source = InOther([&] { return Gradient("Empty", {}, IGradientData::kRadial); });
  ASSERT_EQ(Match(destination, source), kSuccess);
  InterfacePtr<IGradientData> data(Get<IGradientData>(destination));
  EXPECT_EQ(data->GetStopCount(), 0);
  EXPECT_EQ(data->GetType(), IGradientData::kRadial);
}

// The matched gradient read back from the saved file.
TEST_F(GradientMatchTest, AMatchedGradientReadsBackFromTheFile) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID destination = Gradient("Fade", {red, red});
  const UID source = InOther([&] {
    const UID b = NewColor("Blue", kRGBColorSpace, {0, 0, 0.5});
    const UID r = NewColor("Red", kRGBColorSpace, {0.5, 0, 0});
    return Gradient("Other", {b, r, b}, IGradientData::kRadial);
  });
  ASSERT_EQ(Match(destination, source), kSuccess);
  const std::filesystem::path path = folder / "gradient.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  db = GetDataBase(reopened);
  swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(reopened->GetDocWorkSpace().GetUID(), kSwatchListIID));
  const UID found = swatches->FindSwatchByName(RvString("Fade", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(found, kInvalidUID);
  std::vector<std::string> names;
  for (UID stop : Stops(found)) names.push_back(Name(stop));
  EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Red", "Blue"}));
  InterfacePtr<IGradientData> data(Get<IGradientData>(found));
  EXPECT_EQ(data->GetType(), IGradientData::kRadial);
  EXPECT_NEAR(data->GetMidpoint(1), 60, 1e-8);
  (void)blue;
}

// The session's match line on two saved documents, as a real process: a gradient takes
// the other's stops, shown after; option words are refused for it.
TEST_F(GradientMatchTest, TheSessionLineMatchesAGradientOfAnotherDocument) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  Gradient("Fade", {red, red});
  InOther([&] {
    const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 0.5});
    const UID otherRed = NewColor("Red", kRGBColorSpace, {0.5, 0, 0});
    return Gradient("Other", {blue, otherRed}, IGradientData::kRadial);
  });
  // What the application's own documents carry and its open asks for.
  for (IDataBase* each : {db, otherDb}) {
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(each->Instantiate(each->GetRootUID(), IContentMgrAccess::kDefaultIID)));
    ASSERT_TRUE(access && access->CreateContentMgr(each));
    InterfacePtr<IContentMgr> content(access->QueryContentMgr());
    ASSERT_TRUE(content);
    content->RegisterClass(kDocBoss);
  }
  const std::filesystem::path first = folder / "first.vldb", second = folder / "second.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(first), kFalse), kSuccess);
  ASSERT_EQ(otherDb->SaveAs(VlFile(second), kFalse), kSuccess);
  otherSwatches = InterfacePtr<ISwatchList>();
  otherInks = InterfacePtr<IInkList>();
  swatches = InterfacePtr<ISwatchList>();
  inks = InterfacePtr<IInkList>();
  uiColors = InterfacePtr<ISwatchList>();
  List()->CloseAllDocs();

  const quiretest::ScratchFolder scratch;
  const quiretest::Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (scratch.Path() / "profile").string(), "--answer", "2,2",
       "session"},
      "open " + first.string() + "\nopen " + second.string() +
          "\nswatch 1 match Fade Other from 2\nswatch 1 match Fade Other from 2 keep\nundo 1\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> shown = velloratest::Lines(run.out, "gradient 0x");
  ASSERT_EQ(shown.size(), 1u) << run.out << run.err;
  EXPECT_NE(shown[0].find(": Fade  type: 2"), std::string::npos) << run.out;
  EXPECT_EQ(velloratest::Lines(run.out, "stop "),
            (std::vector<std::string>{"stop 0: Blue at 0  midpoint 40", "stop 1: Red at 100"}))
      << run.out;
  EXPECT_EQ(velloratest::Lines(run.err, "error 0x1: a gradient is matched without options").size(), 1u) << run.err;
  EXPECT_EQ(velloratest::Lines(run.out, "undone: Change Gradient").size(), 1u) << run.out;
}

}  // namespace
}  // namespace swatchtest
