// The clipboard's session lines through the built vellora command: a rectangle copied to
// the scrap, the flavors shown, the scrap written as PDF (a page that strokes the
// rectangle) and as text, a PICT file read into the scrap as a rectangle of its declared
// size, and the refusals with their reasons.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "PdfReading.h"
#include "support/RunVellora.h"

namespace {

using quiretest::RunVelloraWithInput;
using quiretest::ScratchFolder;

// Opened as binary so that PDF bytes are not altered. A file that cannot be opened gives an empty
// vector, which the size check in the test catches.
std::vector<uint8> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(VelloraClipboard, TheScrapGoesOutAsPDFAndTextAndAPICTComesIn) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string pdf = (folder.Path() / "scrap.pdf").string();
  const std::string text = (folder.Path() / "scrap.txt").string();
  const std::string pict = (folder.Path() / "in.pict").string();
  {
    // Picture size, then the frame top 0, left 0, bottom 40, right 80.
    std::ofstream out(pict, std::ios::binary);
    // Five big-endian 16-bit numbers: size 0, top 0, left 0, bottom 40, right 80. With the 100
    // zero bytes after them the file has 110 bytes, the count the import line reports. The
    // enclosing block closes the file before the program reads it.
    const unsigned char frame[] = {0, 0, 0, 0, 0, 0, 0, 40, 0, 80};
    out.write(reinterpret_cast<const char*>(frame), sizeof frame);
    out << std::string(100, '\0');
  }
  // A first run just to learn the rectangle's UID, which the real script must name. The second run
  // repeats the same two opening lines and relies on getting the same UID.
  const auto first = RunVelloraWithInput({"--profile", profile, "--answer", "2", "session"},
                                         "new\nitem 1 new rect 1 10 20 100 50\n");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(first.out, found, std::regex("item (0x[0-9a-f]+): rect")));
  // Copied into a string because found is reused for the second run's output.
  const std::string rect = found[1];
  // The order matters: the first show comes before any export and reports nothing held, the second
  // follows the TEXT export and reports its 41 bytes. The refused PICT export names the text file,
  // whose listing must survive it.
  const std::string script = "new\n"
                             "item 1 new rect 1 10 20 100 50\n"
                             "item 1 copy " + rect + "\n"
                             "clipboard show\n"
                             "clipboard export PDF " + pdf + "\n"
                             "clipboard export TEXT " + text + "\n"
                             "clipboard show\n"
                             "clipboard import PICT " + pict + "\n"
                             "clipboard export PICT " + text + "\n"
                             "clipboard import TIFF " + pict + "\n";
  const auto run = RunVelloraWithInput({"--profile", profile, "--answer", "2", "session"}, script);
  // The two refused lines make the exit code 1, but the session carries on after the first, since
  // both messages are looked for below.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::regex expected(
      "doc 1: Untitled-1\n"
      "item " + rect + ": rect\n"
      "copy: " + rect + " -> (0x[0-9a-f]+)\n"
      "clipboard: offers PDF TEXT  accepts PICT  holds nothing\n"
      "clipboard export: PDF [0-9]+ bytes -> " + pdf + "\n"
      "clipboard export: TEXT 41 bytes -> " + text + "\n"
      "clipboard: offers PDF TEXT  accepts PICT  holds TEXT 41 bytes\n"
      "clipboard import: PICT 110 bytes  scrap items: (0x[0-9a-f]+) (0x[0-9a-f]+)\n"
      "(.|\n)*");
  ASSERT_TRUE(std::regex_match(run.out, found, expected)) << run.out;
  // Group 1 is the copied rectangle and group 2 the first scrap item, so the import added its item
  // after the copy and did not replace it.
  EXPECT_EQ(found[1], found[2]);
  EXPECT_NE(run.err.find("error 0x1: the scrap is not offered as PICT"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error 0x1: the scrap does not accept TIFF"), std::string::npos) << run.err;

  const std::vector<uint8> bytes = ReadFile(pdf);
  // Guards the begin() + 5 below, which needs at least five bytes.
  ASSERT_GT(bytes.size(), 5u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
  const scraptest::PdfParts parts = scraptest::ParsePdf(bytes);
  // The rectangle is 100 by 50, and half a unit on each side makes the page 101 by 51, with the
  // rectangle starting at 0.5 0.5 and not at its document position.
  EXPECT_EQ(parts.mediaBox, "0 0 101 51");
  EXPECT_NE(parts.Content().find("0.5 0.5 100 50 re S"), std::string::npos) << parts.Content();
  const std::vector<uint8> listing = ReadFile(text);
  // The box gives corners: 10 + 100 = 110 and 20 + 50 = 70. The fixed text takes 37 bytes, so a
  // total of 41 means a four-character UID such as 0x and two digits.
  EXPECT_EQ(std::string(listing.begin(), listing.end()),
            "item " + found[1].str() + " class 0xf8f02 box 10 20 110 70\n");
}

}  // namespace
