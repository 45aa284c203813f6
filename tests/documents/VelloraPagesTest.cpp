// The session lines of pages and document data as real processes: a watermark set,
// the page rendered to PNG with and without it, and black-box data that travels with
// the saved file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a picture that was never written shows
// up in the caller's size check.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class VelloraPagesTest : public velloratest::VelloraTest {};

TEST_F(VelloraPagesTest, AWatermarkIsDrawnOnTheRenderedPage) {
  const fs::path plain = Documents() / "plain.png", marked = Documents() / "marked.png";
  const fs::path hidden = Documents() / "hidden.png";
  const quiretest::Outcome run = Session(
      "new\n"
      "render 1 1 " + plain.string() + " 0.25\n"
      "watermark 1 \"DRAFT\" size=120 rotation=30 opacity=60 front\n"
      "render 1 1 " + marked.string() + " 0.25\n"
      "watermark 1 \"DRAFT\" hide\n"
      "render 1 1 " + hidden.string() + " 0.25\n"
      "close 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("rendered: "), run.out.find("rendered: " + plain.string()));
  for (const fs::path& png : {plain, marked, hidden}) {
    const std::string bytes = FileBytes(png);
    // The PNG signature alone takes 8 bytes, so a real picture is longer. Stopping here also keeps
    // substr(1, 3) from throwing on an empty string.
    ASSERT_GT(bytes.size(), 8u) << png;
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
  }
  // An empty Letter page, the same page with the watermark, and again without it.
  EXPECT_NE(FileBytes(marked), FileBytes(plain));
  // Comparing whole files works only while equal pixels give equal bytes; a time stamp in the PNG
  // would break it.
  EXPECT_EQ(FileBytes(hidden), FileBytes(plain));
}

TEST_F(VelloraPagesTest, LinesRefuseWhatTheyCannotDo) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The last case has an empty message, which find() matches at offset 0, so for document 9 just
  // the exit code and the "error 0x" prefix are tested.
  const Case cases[] = {
      {"render 1 2 out.png", "has no page 2"},
      {"render 1 0 out.png", "PAGE counts from 1"},
      {"render 1 1 out.png 0", "SCALE"},
      {"watermark 1 X size=-3", "bad option"},
      {"watermark 1 X sideways", "unknown option"},
      {"blackbox 1 set 0 value", "KEY"},
      {"blackbox 1 fetch 0x51", "blackbox N set"},
      {"render 9 1 out.png", ""},
  };
  for (const Case& c : cases) {
    // A session per case ties the exit code to the one bad line, and "new" gives that line a
    // document 1 to work on.
    const quiretest::Outcome run = Session(std::string("new\n") + c.line + "\nclose 1\n");
    EXPECT_EQ(run.exitCode, 1) << c.line;
    EXPECT_NE(run.err.find("error 0x"), std::string::npos) << c.line;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << ": " << run.err;
  }
}

TEST_F(VelloraPagesTest, BlackBoxDataIsSavedWithTheDocumentAndUndoable) {
  const fs::path path = Documents() / "boxed.vldoc";
  // Undo takes back the latest step alone: 0x53 goes, while 0x51 stays set and 0x52 stays removed.
  quiretest::Outcome first = Session(
      "new\n"
      "blackbox 1 set 0x51 \"first value\"\n"
      "blackbox 1 set 0x52 gone\n"
      "blackbox 1 remove 0x52\n"
      "blackbox 1 set 0x53 undone\n"
      "undo 1\n"
      "saveas 1 " + path.string() + "\n"
      "close 1\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // This is a new process, so the values can come only from the saved file.
  quiretest::Outcome second = Session("open " + path.string() +
                                      "\nblackbox 1 get 0x51\nblackbox 1 get 0x52\nblackbox 1 get 0x53\nclose 1\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("blackbox 0x51: \"first value\""), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("blackbox 0x52: none"), std::string::npos);
  EXPECT_NE(second.out.find("blackbox 0x53: none"), std::string::npos);
  EXPECT_EQ(Vellora({"check", path.string()}).exitCode, 0);
}

TEST_F(VelloraPagesTest, BlackBoxValuesArePrintedAsText) {
  struct Case {
    const char* value;  // as written on the line
    const char* shown;  // what get prints between the quotes
  };
  // In the third case the session reads a\\b between the quotes, stores a\b and prints the one
  // backslash as \x5c. The tab likewise becomes \x09, while UTF-8 letters pass unchanged. An empty
  // value prints as "", unlike a missing key, which prints none.
  const Case cases[] = {
      {"\"Grüße, 日本\"", "Grüße, 日本"},
      {"\"\"", ""},
      {"\"a\\\\b\"", "a\\x5cb"},
      {"\"tab\there\"", "tab\\x09here"},
  };
  for (const Case& c : cases) {
    // The changed document is left open, so the session's end asks about saving; 2 is Don't Save.
    const quiretest::Outcome run =
        Session(std::string("new\nblackbox 1 set 0x51 ") + c.value + "\nblackbox 1 get 0x51\n", {"--answer", "2"});
    ASSERT_EQ(run.exitCode, 0) << c.value << ": " << run.err;
    EXPECT_NE(run.out.find(std::string("blackbox 0x51: \"") + c.shown + "\"\n"), std::string::npos)
        << c.value << ": " << run.out;
  }
}

}  // namespace
