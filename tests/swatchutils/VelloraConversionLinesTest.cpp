// "vellora session" lines of swatch values between documents' color settings as a real
// process: the session's color settings, the decision for a copy with the question
// answered from --answer, and the swatch conversion command undone in its document.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "support/TestProfiles.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;

// What the lookup compares with: the bytes of the color, converted by lcms2 from sRGB
// into the wide profile with the engine's intent for the settings' intent 1.
std::string ConvertedWords(const std::filesystem::path& wideFile, const int (&rgb)[3]) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE wide = cmsOpenProfileFromFile(wideFile.c_str(), "r");
  cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, wide, TYPE_RGB_8, 2, cmsFLAGS_BLACKPOINTCOMPENSATION);
  uint8_t in[3], out[3];
  for (int i = 0; i < 3; ++i) in[i] = static_cast<uint8_t>(static_cast<double>(rgb[i]) / 255 * 255);
  cmsDoTransform(t, in, out, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(wide);
  cmsCloseProfile(srgb);
  return std::to_string(out[0]) + " " + std::to_string(out[1]) + " " + std::to_string(out[2]);
}

TEST(VelloraConversionLines, SettingsDecisionsAndTheScheduledConversion) {
  const quiretest::ScratchFolder folder;
  const std::filesystem::path wide = folder.Path() / "data" / "vellora" / "Profiles" / "wide.icc";
  quiretest::WriteRGBProfile(wide, "Test Wide RGB");
  const Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer",
       "2,3,1,3,2,2", "session"},
      "new\n"
      "new\n"
      "color 2 profile rgb Test Wide RGB\n"
      "color settings\n"
      "color settings intent=0 kptc=off\n"
      "color settings intent=1 kptc=on\n"
      "swatch 1 new Sky rgb 51 153 230\n"
      "swatch 1 new Ink cmyk 10 50 20 0\n"
      "swatch 2 new Sky rgb 51 153 230\n"
      "swatch 1 convertcheck Ink to 2\n"
      "swatch 1 convertcheck Sky to 2\n"
      "swatch 1 convertcheck Sky to 2 ask\n"
      "swatch 1 convertcheck Sky to 2 ask\n"
      "color settings convert=off\n"
      "swatch 1 convertcheck Sky to 2\n"
      "color settings convert=on\n"
      "swatch 1 convertvalues Sky to 2 Sky\n"
      "undo 2\n"
      "swatch 2 show Sky\n"
      "swatch 1 convertvalues Sky to 2 Sky\n"
      "swatch 2 new There rgb " + ConvertedWords(wide, {51, 153, 230}) + "\n"
      "swatch 1 convertcheck Sky to 2 ask\n"
      "color settings intent=4\n"
      "swatch 1 convertcheck Nothing to 2\n",
      {{"XDG_DATA_HOME", (folder.Path() / "data").string()}});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(Lines(run.out, "intent: "),
            (std::vector<std::string>{"intent: 1  kptc: on  convert: on", "intent: 0  kptc: off  convert: on",
                                      "intent: 1  kptc: on  convert: on", "intent: 1  kptc: on  convert: off",
                                      "intent: 1  kptc: on  convert: on"}));
  // Equal CMYK profiles; converted without asking; kept; cancelled; switched off; the
  // counterpart, found before anything is asked.
  const std::vector<std::string> decisions{"new", "convert", "new", "cancelled", "new", "take There"};
  std::vector<std::string> got;
  for (const std::string& line : Lines(run.out, ""))
    if (line == "new" || line == "convert" || line == "cancelled" || line.rfind("take ", 0) == 0) got.push_back(line);
  EXPECT_EQ(got, decisions) << run.out;
  // The conversion (answered 1), then its undo; the second is answered 3 and refused.
  const std::vector<std::string> converted = Lines(run.out, "swatch Sky:");
  ASSERT_EQ(converted.size(), 1u) << run.out;
  EXPECT_EQ(converted[0].rfind("swatch Sky: rgb ", 0), 0u);
  EXPECT_NE(converted[0], "swatch Sky: rgb 51 153 230");
  EXPECT_EQ(Lines(run.out, "color: rgb 51 153 230").size(), 1u) << "undone: " << run.out;
  EXPECT_EQ(Lines(run.err, "alert: The RGB values of this swatch").size(), 4u) << run.err;
  EXPECT_EQ(Lines(run.err, "error "),
            (std::vector<std::string>{"error 0x1: swatch Sky was not converted (cancelled or failed)",
                                      "error 0x1: color settings [intent=0-3] [kptc=on|off] [convert=on|off]: intent=4",
                                      "error 0x1: no swatch named Nothing"}));
}

}  // namespace
