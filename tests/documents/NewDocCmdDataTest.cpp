// The new-document command data through a running host: what it takes from the session's
// new-document preferences when it is made, and how its setters mark it changed.
#include <gtest/gtest.h>

#include "StoredFormSupport.h"
#include "documents/IDocument.h"
#include "documents/INewDocCmdData.h"
#include "support/QuireTestHost.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/ILayoutOptionPrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/IPageSetupPrefs.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/DataBaseHost.h"

namespace {

// Each test first sets the session's preferences, then makes a data object on a boss defined only
// for these tests, and compares the getters with what was set. The preferences must be set before
// NewData(), since the tests read what the object took over when it was created. The test of the
// setters switches on the host's record of pre-dirty calls and counts those that carry this
// implementation's ID.
constexpr ClassID kNewDocTestCmdBoss{0xf9abe};
// CountPreDirty() filters on this ID, so it must stay equal to the one in the boss text of
// SetUp().
constexpr ImplementationID kNewDocCmdDataImpl{0xe23};

class NewDocCmdDataTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    // The text spells out the same two numbers as the constants above, so a change to either has
    // to be made in both places. The class must be defined before NewData() asks for it.
    storedtest::DefineClasses(fHost.GetHost(), "boss 0xf9abe kNewDocTestCmdBoss { 0xe16 -> 0xe23 }",
                              "newdoc.bosses");
  }
  // The switch belongs to the host and not to the test, so it is turned off here, where it is
  // reached even after a failed ASSERT.
  void TearDown() override { vlhost::RecordPreDirtyCalls(false); }

  // A failure is only noted here and the empty pointer is returned, so callers still need their
  // own ASSERT_TRUE before using it.
  static InterfacePtr<INewDocCmdData> NewData() {
    InterfacePtr<INewDocCmdData> data(CreateObject<INewDocCmdData>(kNewDocTestCmdBoss));
    EXPECT_TRUE(data);
    return data;
  }
  static InterfacePtr<IPageSetupPrefs> PagePrefs() {
    return InterfacePtr<IPageSetupPrefs>(QuerySessionPreferences<IPageSetupPrefs>());
  }
  // Taking the calls also empties the record: each count covers only what happened since the one
  // before.
  static size_t CountPreDirty() {
    size_t count = 0;
    for (const vlhost::PreDirtyCall& call : vlhost::TakePreDirtyCalls())
      if (call.impl == kNewDocCmdDataImpl) ++count;
    return count;
  }
};

TEST_F(NewDocCmdDataTest, FreshDataStartsFromTheSessionsPreferences) {
  InterfacePtr<IMarginPrefs> margins(QuerySessionPreferences<IMarginPrefs>());
  InterfacePtr<IColumnPrefs> columns(QuerySessionPreferences<IColumnPrefs>());
  InterfacePtr<ILayoutOptionPrefs> layout(QuerySessionPreferences<ILayoutOptionPrefs>());
  InterfacePtr<IPageSetupPrefs> page = PagePrefs();
  ASSERT_TRUE(margins && columns && layout && page);
  // All four sides differ, so two sides swapped on the way would show.
  margins->SetMargins(10, 20, 30, 40);
  columns->SetColumns(3, 18.5, kTrue);
  layout->SetFlag(kTrue);
  const int32 values[] = {7, 8, 9, 10, 11};
  // The preference numbers its values from 1 and the array from 0: value 1 is 7 and value 5 is 11.
  for (int32 n = 1; n <= 5; ++n) page->SetValue(n, values[n - 1]);

  InterfacePtr<INewDocCmdData> data = NewData();
  ASSERT_TRUE(data);
  RvReal left = 0, top = 0, right = 0, bottom = 0;
  data->GetMargins(&left, &top, &right, &bottom);
  EXPECT_EQ(RvRect(left, top, right, bottom), RvRect(10, 20, 30, 40));
  EXPECT_EQ(data->GetColumnCount(), 3);
  EXPECT_EQ(data->GetColumnGutter(), 18.5);
  EXPECT_TRUE(data->GetColumnsOption());
  EXPECT_TRUE(data->GetLayoutOption());
  EXPECT_EQ(data->GetPageValue1(), 7);
  EXPECT_EQ(data->GetPageValue2(), 8);
  EXPECT_EQ(data->GetPageValue3(), 9);
  EXPECT_EQ(data->GetPageValue4(), 10);
  EXPECT_EQ(data->GetPageValue5(), 11);
  // Fields no preference feeds keep their built-in values.
  EXPECT_FALSE(data->GetMarginsOption());
  EXPECT_FALSE(data->GetSwatchOption());
  EXPECT_EQ(data->GetOptionValue(), 2);
  EXPECT_FALSE(data->GetOptionFlag());
  EXPECT_FALSE(data->GetUniformB());
  EXPECT_EQ(data->GetDocumentClass(), kDocBoss);
  EXPECT_EQ(data->GetExtraValue(), 0);
  EXPECT_EQ(data->GetExternalValue(), ScriptAuxValue{}) << "no scripting state utilities: zero words";
}

TEST_F(NewDocCmdDataTest, LandscapeIsComputedFromThePageBounds) {
  struct Case {
    const char* name;
    RvRect bounds;
    bool landscape;
  };
  // The tolerance lies between the last two cases: 5e-9 of extra width still counts as square, so
  // not landscape, while 1e-6 is enough.
  const Case cases[] = {
      {"portrait letter", RvRect(0, 0, 612, 792), false},
      {"landscape letter", RvRect(0, 0, 792, 612), true},
      {"wider by less than the tolerance", RvRect(0, 0, 612 + 5e-9, 612), false},
      {"wider by more than the tolerance", RvRect(0, 0, 612 + 1e-6, 612), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagePrefs()->SetPageBounds(c.bounds);
    InterfacePtr<INewDocCmdData> data = NewData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetPageBounds(), c.bounds);
    EXPECT_EQ(data->GetLandscape() != 0, c.landscape);
  }
}

TEST_F(NewDocCmdDataTest, UniformOffsetsTakeTheSecondValueForAllSidesButOffsetsBNever) {
  InterfacePtr<IPageSetupPrefs> page = PagePrefs();
  ASSERT_TRUE(page);
  page->SetEdgeOffsetsA(RvRect(1, 2, 3, 4));
  page->SetEdgeOffsetsB(RvRect(5, 6, 7, 8));
  struct Case {
    bool uniform;
    RvRect offsetsA;
  };
  const Case cases[] = {{true, RvRect(2, 2, 2, 2)}, {false, RvRect(1, 2, 3, 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uniform);
    // The offsets are set once before the loop. The second round reading 1, 2, 3, 4 again shows
    // that the first changed only the data's copy and not the preference.
    page->SetUniformA(c.uniform ? kTrue : kFalse);
    InterfacePtr<INewDocCmdData> data = NewData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetUniformA() != 0, c.uniform);
    EXPECT_EQ(data->GetEdgeOffsetsA(), c.offsetsA);
    EXPECT_EQ(data->GetEdgeOffsetsB(), RvRect(5, 6, 7, 8));
  }
}

TEST_F(NewDocCmdDataTest, OnlyChangesOfTheMarkedFieldsAreMarked) {
  InterfacePtr<INewDocCmdData> data = NewData();
  ASSERT_TRUE(data);
  // Set before recording starts, so this change is not counted and gives the comparisons below a
  // known start.
  data->SetEdgeOffsetsA(RvRect(1, 1, 1, 1));
  vlhost::RecordPreDirtyCalls(true);

  // Differences of 5e-9 count as no change.
  data->SetEdgeOffsetsA(RvRect(1 + 5e-9, 1 - 5e-9, 1, 1));
  data->SetUniformA(data->GetUniformA());
  data->SetPageValue4(data->GetPageValue4());
  data->SetPageValue5(data->GetPageValue5());
  EXPECT_EQ(CountPreDirty(), 0u) << "unchanged values";
  EXPECT_EQ(data->GetEdgeOffsetsA(), RvRect(1, 1, 1, 1));

  // One side out of four differing by 0.1 is enough to mark the data. With the three setters
  // below, that makes four calls.
  data->SetEdgeOffsetsA(RvRect(1, 1, 1, 1.1));
  data->SetEdgeOffsetsB(RvRect(0, 0, 0, 1));
  data->SetUniformB(kTrue);
  data->SetPageValue4(42);
  EXPECT_EQ(CountPreDirty(), 4u);
  EXPECT_EQ(data->GetPageValue4(), 42);

  data->SetColumns(2, 6.0, kFalse);
  data->SetPageValue1(5);
  data->SetExtraValue(3);
  EXPECT_EQ(CountPreDirty(), 0u) << "plain setters only store";
  EXPECT_EQ(data->GetColumnCount(), 2);
  EXPECT_EQ(data->GetExtraValue(), 3);
}

TEST_F(NewDocCmdDataTest, MarginsSkipTheOutParametersThatAreNil) {
  InterfacePtr<INewDocCmdData> data = NewData();
  ASSERT_TRUE(data);
  data->SetMargins(1, 2, 3, 4);
  RvReal top = 0, bottom = 0;
  data->GetMargins(nullptr, &top, nullptr, &bottom);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 4);
  data->GetMargins(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
