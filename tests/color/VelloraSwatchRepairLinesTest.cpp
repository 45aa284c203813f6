// "vellora session" line swatch N repair VERSION as a real process: the phase-2 repairs of
// a document's lists as for content of that version, one warning, one undo step, and the
// repairs kept in the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/VelloraDocuments.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

class VelloraSwatchRepairLines : public velloratest::VelloraTest {};

const char* kMade = "new\nswatch 1 new All rgb 10 20 30\nswatch 1 new \"Process Yellow\" cmyk 0 0 100 0\n"
                    "ink 1 add Varnish order=9\n";

// The names a list of "swatch 0x…: NAME  type: …" lines gives.
std::vector<std::string> Names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const size_t colon = line.find(": "), end = line.find("  type:");
    if (colon != std::string::npos && end != std::string::npos) names.push_back(line.substr(colon + 2, end - colon - 2));
  }
  return names;
}

TEST_F(VelloraSwatchRepairLines, TheVersionDecidesWhatIsRepairedAndTheWarningComesOnce) {
  struct Case {
    const char* version;
    std::vector<std::string> renamed;  // the new names, in the order printed
    bool inkDeleted;
    int warnings;
  };
  const Case cases[] = {
      {"4.3", {"R=10 G=20 B=30", "C=0 M=0 Y=100 K=0 2"}, true, 1},
      {"5.10", {"R=10 G=20 B=30", "C=0 M=0 Y=100 K=0 2"}, false, 1},
      {"5.11", {"R=10 G=20 B=30"}, false, 1},
      {"6.1", {}, false, 0},
  };
  for (const Case& c : cases) {
    // A profile of its own: the document each session leaves is recovered by the next.
    const Outcome run = Session(std::string(kMade) + "swatch 1 repair " + c.version + "\n", {},
                                std::string("profile ") + c.version);
    ASSERT_EQ(run.exitCode, 0) << c.version << run.out << run.err;
    // The two made lines, then what the repair printed.
    std::vector<std::string> printed = Lines(run.out, "swatch 0x");
    ASSERT_GE(printed.size(), 2u) << run.out;
    printed.erase(printed.begin(), printed.begin() + 2);
    EXPECT_EQ(Names(printed), c.renamed) << c.version << "\n" << run.out;
    EXPECT_EQ(Lines(run.out, "ink 0x").size(), c.inkDeleted ? 2u : 1u) << c.version << "\n" << run.out;
    EXPECT_EQ(Lines(run.out, "nothing to repair").size(), c.renamed.empty() && !c.inkDeleted ? 1u : 0u) << c.version;
    EXPECT_EQ(Lines(run.err, "alert: ").size(), static_cast<size_t>(c.warnings)) << c.version << "\n" << run.err;
  }
}

TEST_F(VelloraSwatchRepairLines, TheRepairIsOneUndoStepAndIsSaved) {
  const std::string file = Quoted(Documents() / "Repaired.vldb");
  const Outcome run = Session(std::string(kMade) + "swatch 1 repair 4.3\nundo 1\nswatch 1 list\nredo 1\nsaveas 1 " +
                              file + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> listed = Names(Lines(run.out, "swatch 0x"));
  EXPECT_NE(std::find(listed.begin(), listed.end(), "All"), listed.end()) << "the undo gave the name back\n" << run.out;
  EXPECT_EQ(Lines(run.out, "undone: Repair Swatches").size(), 1u) << run.out;

  const Outcome again = Session("open " + file + "\nswatch 1 list\nink 1 list\n");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  const std::vector<std::string> names = Names(Lines(again.out, "swatch 0x"));
  EXPECT_EQ(std::find(names.begin(), names.end(), "All"), names.end()) << again.out;
  EXPECT_NE(std::find(names.begin(), names.end(), "R=10 G=20 B=30"), names.end()) << again.out;
  EXPECT_TRUE(Lines(again.out, "ink 0x41: Varnish").empty()) << again.out;
}

TEST_F(VelloraSwatchRepairLines, AVersionThatIsNoMajorDotMinorIsRefusedWithWhy) {
  for (const char* word : {"5", "5.x", "-1.2", "5.11.2", "99999999.1"}) {
    const Outcome run = Session(std::string("new\nswatch 1 repair ") + word + "\n");
    EXPECT_NE(run.exitCode, 0) << word;
    EXPECT_NE(run.err.find("swatch N repair VERSION (major.minor"), std::string::npos) << word << run.err;
  }
}

}  // namespace
