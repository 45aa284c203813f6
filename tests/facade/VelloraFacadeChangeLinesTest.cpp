// "vellora session" change lines on the facade as a real process: a document with
// colors and a gradient, made here and saved, opened by the session; gradients changed
// (type alone, stops with locations and midpoints, a refusal that says why), a color
// replaced by another, undone and redone, saved and read back here.
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace swatchtest {
namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

std::string HexOf(UID uid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", uid.Get());
  return text;
}

class VelloraFacadeChangeLines : public SwatchUtilsFixture {
 protected:
  // Saves a document with Sky, Teal and the gradient Fade of them; closes it.
  std::filesystem::path SaveSample() {
    UseFullDocument();
    sky = NewColor("Sky", kCMYKColorSpace, {0.7, 0.2, 0, 0});
    teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
    fade = NewGradient("Fade", {sky, teal});
    const std::filesystem::path path = folder / "sample.vldb";
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    List()->CloseAllDocs();
    swatches = InterfacePtr<ISwatchList>();
    inks = InterfacePtr<IInkList>();
    uiColors = InterfacePtr<ISwatchList>();
    return path;
  }
  Outcome Session(const std::filesystem::path& path, const std::string& lines) {
    return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                           (scratch.Path() / "profile").string(), "--answer", "2,2", "session"},
                                          "open " + Quoted(path) + "\n" + lines);
  }
  // The file as the session left it.
  InterfacePtr<IGradientData> Reopened(const std::filesystem::path& path) {
    Bind(OpenDocument(path));
    return InterfacePtr<IGradientData>(static_cast<IGradientData*>(db->Instantiate(fade, kGradientDataIID)));
  }

  const quiretest::ScratchFolder scratch;
  UID sky = kInvalidUID, teal = kInvalidUID, fade = kInvalidUID;
};

TEST_F(VelloraFacadeChangeLines, GradientsChangeThroughTheFacadeAndRefuseWithTheirReason) {
  const std::filesystem::path path = SaveSample();
  const Outcome run = Session(path,
                              "swatch 1 change Fade gradtype=radial\n"
                              "swatch 1 change Fade locations=0,50,100\n"
                              "swatch 1 change Fade name=Sky\n"
                              "swatch 1 change Fade name=Dawn stops=Teal,Sky,Teal locations=0,40,100 "
                              "midpoints=50,30,50 type=axial\n"
                              "undo 1\nredo 1\nsave 1\n");
  EXPECT_EQ(run.exitCode, 1) << "two lines were refused";
  EXPECT_EQ(Lines(run.out, "gradient type: "),
            (std::vector<std::string>{"gradient type: 2  stops: " + HexOf(sky) + " " + HexOf(teal),
                                      "gradient type: 1  stops: " + HexOf(teal) + " " + HexOf(sky) + " " + HexOf(teal)}))
      << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: stops=, locations= and midpoints= must fit").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x16311").size(), 1u) << "a used name: " << run.err;
  InterfacePtr<IGradientData> gradient = Reopened(path);
  ASSERT_TRUE(gradient);
  ASSERT_EQ(gradient->GetStopCount(), 3);
  EXPECT_EQ(gradient->GetType(), IGradientData::kAxial);
  EXPECT_NEAR(gradient->GetStopLocation(1), 0.4, 1e-9);
  EXPECT_NEAR(gradient->GetMidpoint(1), 0.3, 1e-9);
  EXPECT_EQ(Name(fade), "Dawn");
}

TEST_F(VelloraFacadeChangeLines, ReplaceGivesOneColorAnothersAndRefusesOtherKinds) {
  const std::filesystem::path path = SaveSample();
  const Outcome run = Session(path, "swatch 1 replace Fade Sky\nswatch 1 replace Sky Teal\nundo 1\nredo 1\nsave 1\n");
  EXPECT_EQ(run.exitCode, 1) << "one line was refused";
  EXPECT_EQ(Lines(run.err, "error 0x1: both swatches must be colors").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.out, "color space: "), (std::vector<std::string>{"color space: 5  values: 0 0.5 0.5"})) << run.out;
  Reopened(path);
  EXPECT_EQ(ModelOf(sky), kSpotColorModel);
}

}  // namespace
}  // namespace swatchtest
