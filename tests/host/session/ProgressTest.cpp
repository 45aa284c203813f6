// Progress bars: nesting, the record of calls, scripted cancellation, the drawer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vellora/ProgressBar.h"
#include "vlhost/ProgressService.h"
#include "vltest/TestHost.h"

namespace {

using vlhost::ProgressBarState;
using vlhost::ProgressEvent;
using vlhost::ProgressService;
using Kind = ProgressEvent::Kind;

// One event as a short line, so a whole run compares as a list.
std::string Describe(const ProgressEvent& e) {
  // Indexed by the numeric value of the event's kind, so the names must stay in the order of
  // ProgressEvent::Kind, and a new kind needs a name here.
  static const char* kNames[] = {"open", "task", "set-task", "position", "cancelled?", "abort", "close"};
  std::ostringstream out;
  // Two spaces for each level of nesting: an event at depth 1 reads "  position 5".
  out << std::string(static_cast<size_t>(e.depth) * 2, ' ') << kNames[static_cast<int>(e.kind)];
  switch (e.kind) {
    case Kind::kOpen:
      out << (e.taskBar ? " tasks \"" : " range \"") << e.title << "\" " << e.minimum << ".." << e.maximum;
      break;
    case Kind::kTask:
      out << " \"" << e.text << "\" " << e.value;
      break;
    case Kind::kSetTask:
      out << " \"" << e.text << "\"";
      break;
    case Kind::kPosition:
    case Kind::kCancelQuery:
      out << " " << e.value;
      break;
    // Abort and close carry nothing worth printing beyond their name.
    default:
      break;
  }
  return out.str();
}

// Turns the record so far into lines. Bars that are still open have no close line yet, which is
// why the nesting test ends its bars before calling this.
std::vector<std::string> Recorded() {
  std::vector<std::string> lines;
  for (const ProgressEvent& e : ProgressService::GetRecord()) lines.push_back(Describe(e));
  return lines;
}

class ProgressTest : public ::testing::Test {
 protected:
  vltest::TestHost fHost;
};

TEST_F(ProgressTest, NestedBarsRecordEveryCallInOrder) {
  {
    // The block ends both bars before the record is read, so their close events are part of it.
    TaskProgressBar outer(RvString("Optimizing Document"), 2, kTrue, kTrue);
    outer.DoTask(RvString("Compacting"), 1);
    {
      RangeProgressBar inner(RvString(""), 0, 0);  // an empty range: positions still reported as given
      inner.SetPosition(5);
      inner.SetTask(RvString("Walking"));
      // Like the 5 above, -1 lies outside 0..0 and is recorded unchanged; positions are not
      // clamped to the range.
      inner.SetPosition(-1);
      EXPECT_FALSE(inner.WasCancelled(kTrue));
      inner.Abort();
      EXPECT_TRUE(inner.WasAborted());
    }
    outer.DoTask(RvString("Saving"), 3);
    // Task sizes add up, 1 + 3 = 4, even past the bar's total of 2.
    EXPECT_EQ(outer.GetPosition(), 4);
  }
  EXPECT_EQ(Recorded(), (std::vector<std::string>{
                            "open tasks \"Optimizing Document\" 0..2",
                            "task \"Compacting\" 1",
                            "  open range \"\" 0..0",
                            "  position 5",
                            "  set-task \"Walking\"",
                            "  position -1",
                            "  cancelled? 0",
                            "  abort",
                            "  close",
                            "task \"Saving\" 3",
                            "close",
                        }));
  std::vector<ProgressEvent> record = ProgressService::GetRecord();
  EXPECT_EQ(record[0].taskCount, 2);
  EXPECT_EQ(record[0].allowCancel, kTrue);
  EXPECT_TRUE(ProgressService::GetOpenBars().empty());
}

TEST_F(ProgressTest, BarsMayCloseOutOfOrder) {
  // Held by pointer so that it can be closed before the inner bar; plain locals would close in
  // reverse order.
  auto outer = std::make_unique<RangeProgressBar>(RvString("outer"), 0, 10);
  RangeProgressBar inner(RvString("inner"), 0, 10);
  outer.reset();
  std::vector<ProgressBarState> open = ProgressService::GetOpenBars();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].title, "inner");
  inner.SetPosition(3);
  // The remaining bar moves up a level: with the outer one gone, its events are recorded at depth
  // 0.
  EXPECT_EQ(ProgressService::GetRecord().back().depth, 0);
}

TEST_F(ProgressTest, CancellationAtAChosenPosition) {
  // Set before any bar opens; it takes effect when a bar reaches position 5.
  ProgressService::CancelAtPosition(5);
  {
    RangeProgressBar bar(RvString("Checking"), 0, 10);
    std::vector<int32> answers;
    for (int32 p = 0; p <= 7; ++p) {
      bar.SetPosition(p);
      answers.push_back(bar.WasCancelled(kTrue));
    }
    // The first five answers, for positions 0 to 4, are no. From 5 on the cancel holds, so 6 and 7
    // also answer yes.
    EXPECT_EQ(answers, (std::vector<int32>{0, 0, 0, 0, 0, 1, 1, 1}));
    // Opened after the cancel took effect, and it still reports it.
    TaskProgressBar nested(RvString("nested"), 1);
    EXPECT_TRUE(nested.WasCancelled(kTrue));  // a cancel reaches every open bar
  }
  RangeProgressBar later(RvString("later"), 0, 10);
  // Position 9 is past the 5 chosen earlier, so a cancel still armed would show here.
  later.SetPosition(9);
  EXPECT_FALSE(later.WasCancelled(kTrue));  // one shot, over when the outermost bar closed
}

TEST_F(ProgressTest, CancellationOnlyAtTheChosenDepth) {
  // The second argument limits the cancel to bars at depth 1, counting the outermost as 0.
  ProgressService::CancelAtPosition(2, 1);
  TaskProgressBar outer(RvString("outer"), 3);
  outer.DoTask(RvString("a"), 1);
  outer.DoTask(RvString("b"), 1);
  // The outer bar has reached 1 + 1 = 2, but at depth 0, so it does not trigger the cancel.
  EXPECT_FALSE(outer.WasCancelled(kTrue));
  RangeProgressBar inner(RvString("inner"), 0, 4);
  inner.SetPosition(1);
  EXPECT_FALSE(inner.WasCancelled(kTrue));
  inner.SetPosition(2);
  EXPECT_TRUE(inner.WasCancelled(kTrue));
  // The inner bar triggered it, yet the outer bar is cancelled as well.
  EXPECT_TRUE(outer.WasCancelled(kTrue));
}

TEST_F(ProgressTest, CancellationAtAChosenQuery) {
  // Counts the questions, not the positions: the first two are answered no, and from the third on
  // the answer is yes until the cancel is cleared.
  ProgressService::CancelAtQuery(3);
  RangeProgressBar bar(RvString("walk"), 0, 100);
  EXPECT_FALSE(bar.WasCancelled(kTrue));
  EXPECT_FALSE(bar.WasCancelled(kTrue));
  EXPECT_TRUE(bar.WasCancelled(kTrue));
  EXPECT_TRUE(bar.WasCancelled(kTrue));
  ProgressService::ClearCancel();
  EXPECT_FALSE(bar.WasCancelled(kTrue));
}

TEST_F(ProgressTest, RegistrationCanBeMadeToFail) {
  RangeProgressBar shown(RvString("a"), 0, 1);
  EXPECT_TRUE(shown.WasRegisterSuccessful());
  // Must come between the two bars: the first is built while registration still works, the second
  // after it is made to fail.
  ProgressService::SetRegistrationFails(true);
  RangeProgressBar refused(RvString("b"), 0, 1);
  EXPECT_FALSE(refused.WasRegisterSuccessful());
}

TEST_F(ProgressTest, DrawerSeesTheOpenBarsUnlessSuppressed) {
  std::vector<std::string> lines;
  // Called with the bars open after the event, from which one line of text is made.
  ProgressService::SetDrawer([&](const ProgressEvent&, const std::vector<ProgressBarState>& open) {
    lines.push_back(ProgressService::FormatBarLine(open));
  });
  {
    TaskProgressBar save(RvString("Save Document"), 2);
    save.DoTask(RvString("Composing"), 1);
    {
      SuppressProgressBarDisplay quiet;
      {
        // Suppression nests: when this inner one ends, the outer one still holds.
        SuppressProgressBarDisplay again;
        EXPECT_TRUE(SuppressProgressBarDisplay::IsSuppressed());
      }
      EXPECT_TRUE(SuppressProgressBarDisplay::IsSuppressed());
      // Not drawn, but it still moves the bar to 2, which shows once the inner bar closes and this
      // one is drawn again.
      save.DoTask(RvString("hidden"), 1);
    }
    EXPECT_FALSE(SuppressProgressBarDisplay::IsSuppressed());
    RangeProgressBar pages(RvString(""), 0, 40);
    pages.SetPosition(12);
  }
  // The innermost open bar is the one shown. Closing it brings back the outer bar's line, and
  // closing the last bar gives an empty line.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Save Document: 0 of 2",
                       "Save Document: Composing 1 of 2",
                       "0 of 40",
                       "12 of 40",
                       "Save Document: hidden 2 of 2",
                       "",
                   }));
  // Suppression hides the drawing, not the record.
  EXPECT_EQ(ProgressService::GetRecord().size(), 7u);
}

}  // namespace
