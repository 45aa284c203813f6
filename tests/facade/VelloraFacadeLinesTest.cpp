// "vellora session" lines of the swatch facade as a real process: the facade's answers in
// the show line, the unused list and the recording switch and journal.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using velloratest::Lines;

// Each test runs one scripted session as a separate process in its own scratch folder, then
// filters the captured output by line prefix. The expected lists fix the order of the answers as
// well as their text.
TEST(VelloraFacadeLines, ShowAddsTheFacadesAnswersAsKeyValueLines) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nswatch 1 new Gold cmyk 0 20 100 0 spot\nswatch 1 tint Gold 40\nswatch 1 new Mix mix Gold 50\n"
      "swatch 1 show 0x41\nswatch 1 show Mix\n",
      "2");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first entry of each list belongs to 0x41, the 40 percent tint of Gold, and the second to
  // Mix, which has no base and reads 100.
  EXPECT_EQ(Lines(run.out, "tint value: "), (std::vector<std::string>{"tint value: 40", "tint value: 100"})) << run.out;
  EXPECT_EQ(Lines(run.out, "tint base: "), (std::vector<std::string>{"tint base: 0x40", "tint base: none"}));
  EXPECT_EQ(Lines(run.out, "color model: "), (std::vector<std::string>{"color model: 1", "color model: 3"}));
  const std::vector<std::string> mixed = Lines(run.out, "mixed inks: ");
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0], "mixed inks: none  group: none");
  EXPECT_NE(mixed[1].find("mixed inks: 0x"), std::string::npos) << mixed[1];
}

TEST(VelloraFacadeLines, RecordingIsSwitchedShownAndCleared) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder, "new\nrecord show\nrecord on\nrecord show\nrecord clear\nrecord off\nrecord show\nrecord maybe\nswatch 1 unused\n",
      "2");
  // Six valid record commands give five lines here, since clear prints none with this prefix.
  EXPECT_EQ(Lines(run.out, "recording: "),
            (std::vector<std::string>{"recording: off  events: 0", "recording: on", "recording: on  events: 0",
                                      "recording: off", "recording: off  events: 0"}))
      << run.out;
  EXPECT_EQ(Lines(run.out, "recorded events: ").size(), 1u);
  // The unknown word gets only a usage error; the session goes on, as the unused line after it
  // shows.
  EXPECT_EQ(Lines(run.err, "error 0x1: record on|off|show|clear").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.out, "unused: ").size(), 1u) << run.out;
}

}  // namespace
