// Multi-state objects and ovals through vellora's lines: new items placed into a state,
// the list state by state, a clear that removes the emptied states, undone; an oval drawn
// as an ellipse; and each refusal saying why.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"
#include "vlhost/Drawing.h"

namespace {

using quiretest::RunVelloraWithInput;
using quiretest::ScratchFolder;

// Each session starts with a new document, so the UIDs are predictable: the multistate becomes
// 0x3f and the three items after it 0x40, 0x41 and 0x42. The later lines name them by these
// numbers, so an item inserted earlier in the script would shift every UID after it. The rect made
// with in= but no state= lands in state 0, the active one.
TEST(VelloraMultiState, ItemsGoIntoStatesAndTheClearTidiesThem) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const auto run = RunVelloraWithInput({"--profile", profile, "session"},
                                       "new\n"
                                       "item 1 new multistate 1 10 10 100 100 states=3\n"
                                       "item 1 new rect 1 20 20 10 10 in=0x3f\n"
                                       "item 1 new rect 1 30 30 10 10 in=0x3f state=2\n"
                                       "item 1 new oval 1 30 30 40 20 in=0x3f state=2\n"
                                       "item 1 list\n"
                                       "item 1 clear 0x41 0x42\n"
                                       "item 1 list\n"
                                       "undo 1\n"
                                       "item 1 list\n");
  // An assertion rather than an expectation: once a line has been refused, comparing the whole
  // listing would only bury the message in run.err.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Shared by the listing before the clear and the one after the undo, so the undo has to bring
  // back both items in their order and also state 1, which was empty all along.
  const std::string states =
      "0x3f multistate - 10,10 100x100\n"
      "  state 0 active\n"
      "    0x40 rect - 20,20 10x10\n"
      "  state 1\n"
      "  state 2\n"
      "    0x41 rect - 30,30 10x10\n"
      "    0x42 oval - 30,30 40x20\n";
  // The clear empties state 2 only, yet the listing after it ends at state 0: the empty state 1
  // goes in the same step. One undo reverts the removal of the items and of both states together.
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "item 0x3f: multistate\n"
            "item 0x40: rect\n"
            "item 0x41: rect\n"
            "item 0x42: oval\n" +
                states +
                "removed: 0x41 0x42\n"
                "0x3f multistate - 10,10 100x100\n"
                "  state 0 active\n"
                "    0x40 rect - 20,20 10x10\n"
                "undone: Clear\n" +
                states);
}

// The oval's box runs from 100,100 to 300,200, and the test reads the rendered page at the same
// numbers, one pixel to one unit. The centre is therefore 200,150 and the radii are 100 and 50.
TEST(VelloraMultiState, AnOvalIsDrawnAsAnEllipse) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string png = (folder.Path() / "page.png").string();
  const auto run = RunVelloraWithInput({"--profile", profile, "session"},
                                       "new\nitem 1 new oval 1 100 100 200 100\nrender 1 1 " + png + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The stroke passes through the ellipse at 45 degrees, not through the box's corner.
  const double cx = 200, cy = 150, rx = 100, ry = 50, diagonal = 0.70710678;
  // Looks at the 3x3 pixels around the truncated point, so a stroke that falls one pixel off
  // through rounding still counts. Only the red channel is read, and a value below 160 is dark.
  auto dark = [&](double x, double y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const vlhost::Pixel p = vlhost::PngPixelAt(png, static_cast<int>(x) + dx, static_cast<int>(y) + dy);
        if (p.r < 160) return true;
      }
    return false;
  };
  // The point is 200 + 70.7 and 150 - 35.4, truncated to pixel 270,114.
  EXPECT_TRUE(dark(cx + rx * diagonal, cy - ry * diagonal));
  EXPECT_TRUE(dark(cx, cy - ry));
  // At 298,102 the point lies just inside the corner of the box but far outside the ellipse: 0.98
  // squared plus 0.96 squared is about 1.88, where the curve itself has 1. The outline of a
  // rectangle would pass close by here, so this is the check that tells the two shapes apart.
  EXPECT_FALSE(dark(cx + rx - 2, cy - ry + 2));
}

TEST(VelloraMultiState, RefusalsSayWhy) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  // The line is the last one of its session; the message is a fragment looked for in the error
  // output.
  struct Case {
    const char* line;
    const char* message;
  };
  // Every session first makes a multistate, 0x3f, and a group, 0x40; 0x99 names nothing. The two
  // middle state= cases differ in that one leaves in= out and the other names a container without
  // states, and only the second message adds what 0x40 is.
  const Case cases[] = {
      {"item 1 new rect 1 0 0 5 5 in=0x3f state=7", "multistate 0x3f has no state 7"},
      {"item 1 new rect 1 0 0 5 5 state=1", "state= needs in= naming a multistate"},
      {"item 1 new rect 1 0 0 5 5 in=0x40 state=0", "state= needs in= naming a multistate: 0x40 is a group"},
      {"item 1 new rect 1 0 0 5 5 states=2", "states= is for a new multistate only"},
      {"item 1 new multistate 1 0 0 5 5 states=0", "states= counts from 1 to 64: 0"},
      {"item 1 new rect 1 0 0 5 5 in=0x99", "in= names no group or multistate of document 1: 0x99"},
  };
  for (const Case& c : cases) {
    // A session for each case keeps the UIDs the same in all of them and ties the exit code to the
    // one line under test.
    const auto run = RunVelloraWithInput(
        {"--profile", profile, "session"},
        std::string("new\nitem 1 new multistate 1 0 0 50 50\nitem 1 new group 1 0 0 5 5\n") + c.line + "\n");
    // One refused line is enough to make the session end with 1, even though the three lines
    // before it succeed.
    EXPECT_EQ(run.exitCode, 1) << c.line;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << ": " << run.err;
  }
}

}  // namespace

namespace {

// The active state through its line, one undo step; a state the object lacks is refused.
TEST(VelloraMultiState, TheStateLineShowsAnotherStateAsOneStep) {
  // The folder is declared first because the profile path lies inside it and has to exist for the
  // whole run.
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  // The session goes on after a refused line, so both refusals can stand in the middle of the
  // script. They leave no undo step either: the single undo that follows reaches back past them to
  // the change to state 2.
  const auto run = RunVelloraWithInput({"--profile", profile, "session"},
                                       "new\n"
                                       "item 1 new multistate 1 10 10 100 100 states=3\n"
                                       "item 1 new rect 1 20 20 10 10 in=0x3f state=2\n"
                                       "item 1 state 0x3f 2\n"
                                       "item 1 state 0x3f 5\n"
                                       "item 1 state 0x40 0\n"
                                       "item 1 list\n"
                                       "undo 1\n"
                                       "item 1 list\n");
  // Refused lines print nothing here, only on the error output. Placing the rect into state 2 does
  // not make that state active; only the state line does, and its undo returns to state 0 while
  // the rect stays where it is.
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "item 0x3f: multistate\n"
            "item 0x40: rect\n"
            "item 0x3f: state 2 active\n"
            "0x3f multistate - 10,10 100x100\n"
            "  state 0\n"
            "  state 1\n"
            "  state 2 active\n"
            "    0x40 rect - 20,20 10x10\n"
            "undone: Set Active State\n"
            "0x3f multistate - 10,10 100x100\n"
            "  state 0 active\n"
            "  state 1\n"
            "  state 2\n"
            "    0x40 rect - 20,20 10x10\n");
  // With states=3 the valid states are 0 to 2, so 5 is refused; 0x40 exists but is a rect, which
  // is a different refusal.
  EXPECT_NE(run.err.find("multistate 0x3f has no state 5"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("document 1 has no multistate 0x40"), std::string::npos) << run.err;
}

// An item's option and its linked items, kept in the file; the clear takes the linked
// items along, and its undo brings them back.
TEST(VelloraMultiState, OptionsAndLinkedItemsAreKeptAndTheClearTakesLinkedItems) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string file = (folder.Path() / "links.vldoc").string();
  // The rects are 0x3f and 0x40, the group 0x41 and the rect inside it 0x42. UIDs survive the save
  // and the open, but the document number does not: the reopened file is document 2 although
  // document 1 is closed. The option line without numbers reads the option back.
  const auto run = RunVelloraWithInput({"--profile", profile, "session"},
                                       "new\n"
                                       "item 1 new rect 1 200 200 10 10\n"
                                       "item 1 new rect 1 300 300 10 10\n"
                                       "item 1 new group 1 0 0 50 50\n"
                                       "item 1 new rect 1 5 5 10 10 in=0x41\n"
                                       "item 1 option 0x3f 3 9\n"
                                       "item 1 link 0x3f 0x40 0x42\n"
                                       "item 1 link 0x3f 0x3f\n"
                                       "item 1 option 0x3e\n"
                                       "saveas 1 " + file + "\nclose 1\nopen " + file + "\n"
                                       "item 2 option 0x3f\n"
                                       "item 2 clear 0x3f\n"
                                       "item 2 list\n"
                                       "undo 2\n"
                                       "item 2 list\n");
  // The clear names 0x3f alone and removes three items. The group stays, and with its only child
  // gone it has no bounds to list. After the undo its bounds are 5,5 10x10, those of the child and
  // not the 50x50 it was made with.
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "item 0x3f: rect\n"
            "item 0x40: rect\n"
            "item 0x41: group\n"
            "item 0x42: rect\n"
            "item 0x3f: option mode 3 value 9 on\n"
            "item 0x3f: linked 0x40 0x42\n"
            "saved: " + file + "\n"
            "doc 2: links.vldoc\n"
            "item 0x3f: option mode 3 value 9 on\n"
            "removed: 0x3f 0x40 0x42\n"
            "0x41 group - -\n"
            "undone: Clear\n"
            "0x3f rect - 200,200 10x10\n"
            "0x40 rect - 300,300 10x10\n"
            "0x41 group - 5,5 10x10\n"
            "  0x42 rect - 5,5 10x10\n");
  // Both refusals happen before the save, so the link list read from the file can hold only 0x40
  // and 0x42.
  EXPECT_NE(run.err.find("an item is not linked to itself"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("document 1 has no item with options 0x3e"), std::string::npos) << run.err;
}

}  // namespace
