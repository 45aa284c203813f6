// The swatch list of a document: name order, display order, named count, reserved
// swatches, tints beside their bases, its stored form; changed through the commands.
#include <algorithm>
#include <set>

#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"

namespace colortest {
namespace {

// ExpectInvariants judges whatever list the fixture's swatches pointer is bound to and changes
// nothing, so a test can call it after any step, including a repeated SetUp or a fresh read of
// stored bytes.
class SwatchListTest : public ColorFixture {
 protected:
  // The list's promises: named swatches first in name order, each display entry a
  // distinct named swatch, the named count the leading named ones.
  void ExpectInvariants() const {
    const int32 n = swatches->CountSwatches();
    // Counted here from the names themselves, up to the first empty one, so that the list's own
    // CountNamedSwatches is checked against an independent figure.
    int32 named = 0;
    while (named < n && !Name(swatches->GetNthSwatch(named).GetUID()).empty()) ++named;
    // An empty name closes the named part: a named swatch after it would be out of reach of the
    // name order and fails here.
    for (int32 i = named; i < n; ++i) EXPECT_TRUE(Name(swatches->GetNthSwatch(i).GetUID()).empty()) << i;
    EXPECT_EQ(swatches->CountNamedSwatches(), named);
    // Neighbours are compared with RvString's own ordering. Only "later is less than earlier"
    // fails, so equal names, such as a base and its tints, may stand side by side.
    for (int32 i = 1; i < named; ++i) {
      InterfacePtr<IRenderingObject> a(Get<IRenderingObject>(swatches->GetNthSwatch(i - 1).GetUID()));
      InterfacePtr<IRenderingObject> b(Get<IRenderingObject>(swatches->GetNthSwatch(i).GetUID()));
      EXPECT_FALSE(RvString(b->GetSwatchName()) < RvString(a->GetSwatchName())) << i;
    }
    // Collects the swatches already met in display order; insert answers false for a second entry
    // of the same swatch.
    std::set<UID> shown;
    for (int32 i = 0; i < swatches->CountDisplayed(); ++i) {
      const UID uid = swatches->GetNthDisplayedSwatch(i).GetUID();
      // An index at or past the named count would mean that an unnamed swatch is displayed.
      EXPECT_LT(swatches->IndexOf(uid), named);
      EXPECT_TRUE(shown.insert(uid).second);
      // Position to swatch and swatch to position must be inverses, which breaks if a removal or
      // move updates only one of them.
      EXPECT_EQ(swatches->GetDisplayPosition(uid), i);
    }
  }
};

using Names = std::vector<std::string>;

TEST_F(SwatchListTest, SequencesOfAddsRemovesAndMovesKeepTheOrders) {
  // One letter picks the operation and the remaining fields are read only by the operations that
  // need them; from and to are display positions, not list positions.
  struct Step {
    char op;           // a add (visible), h add hidden, u add unnamed, r remove, m move display from..to
    std::string name;  // for a, h, r
    int32 from = 0, to = 0;
  };
  struct Case {
    const char* title;
    std::vector<Step> steps;
    Names list, display;
  };
  // Each row gives the list in name order and the display in its own order. In "remove then add
  // between", A and C are added, A goes, B comes: the list sorts to B, C while the display keeps
  // arrival order, C, B. In "first to last", moving 0 to 4 puts A behind E, so the target is the
  // position the entry has after the move.
  const std::vector<Case> cases = {
      {"names sort, the newest is shown last", {{'a', "Teal"}, {'a', "Amber"}, {'a', "Blue"}},
       {"Amber", "Blue", "Teal"}, {"Teal", "Amber", "Blue"}},
      {"unnamed ones follow, never shown", {{'u', ""}, {'a', "Rose"}, {'u', ""}, {'a', "Lime"}},
       {"Lime", "Rose", "", ""}, {"Rose", "Lime"}},
      {"a hidden one is listed, not shown", {{'a', "B"}, {'h', "A"}, {'a', "C"}}, {"A", "B", "C"}, {"B", "C"}},
      {"equal names keep their order", {{'a', "Same"}, {'a', "Same"}, {'a', "Other"}}, {"Other", "Same", "Same"},
       {"Same", "Same", "Other"}},
      {"a removal renumbers", {{'a', "A"}, {'a', "B"}, {'a', "C"}, {'r', "B"}}, {"A", "C"}, {"A", "C"}},
      {"first to last", {{'a', "A"}, {'a', "B"}, {'a', "C"}, {'a', "D"}, {'a', "E"}, {'m', "", 0, 4}},
       {"A", "B", "C", "D", "E"}, {"B", "C", "D", "E", "A"}},
      {"last to first", {{'a', "A"}, {'a', "B"}, {'a', "C"}, {'a', "D"}, {'a', "E"}, {'m', "", 4, 0}},
       {"A", "B", "C", "D", "E"}, {"E", "A", "B", "C", "D"}},
      {"a move outside changes nothing", {{'a', "A"}, {'a', "B"}, {'m', "", 0, 2}, {'m', "", -1, 0}}, {"A", "B"},
       {"A", "B"}},
      {"remove then add between", {{'a', "A"}, {'a', "C"}, {'r', "A"}, {'a', "B"}, {'u', ""}}, {"B", "C", ""},
       {"C", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Every case needs an empty list, since the expected names are the complete contents; the
    // fixture is set up anew for each row.
    SetUp();
    for (const Step& step : c.steps) {
      // Taken before the step, because the removal branch needs the state that undo must restore.
      const Snapshot before = TakeSnapshot(db);
      switch (step.op) {
        case 'a': NewColor(step.name, kRGBColorSpace, {0.1, 0.2, 0.3}); break;
        case 'h': NewColor(step.name, kRGBColorSpace, {0.1, 0.2, 0.3}, kProcessColorModel, false); break;
        case 'u': NewColor("", kRGBColorSpace, {0.5, 0.5, 0.5}); break;
        case 'r': {
          const UID uid = swatches->FindSwatchByName(RvString(step.name, RvString::kNoTranslate)).GetUID();
          ASSERT_NE(uid, kInvalidUID);
          // Removal goes through the command rather than RemoveSwatch, so it can be undone and the
          // swatch object itself goes with its list entry.
          ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, uid)); }),
                    kSuccess);
          EXPECT_FALSE(db->IsValidUID(uid));
          // The later expectations count on the swatch being gone again after this call, as in "a
          // removal renumbers", which ends with A, C.
          ExpectUndoRedo(before);
          break;
        }
        case 'm': swatches->MoveSwatch(step.from, step.to); break;
      }
      // Checked after each step, so a broken order is caught at the operation that caused it and
      // not hidden by a later one.
      ExpectInvariants();
    }
    EXPECT_EQ(ListNames(), c.list);
    EXPECT_EQ(DisplayNames(), c.display);
  }
}

// The sorted list is A to F, and B, E, A stand at 1, 4, 0, so the request is in neither list nor
// display order. C, D, F must close up from 2, 3, 5 to 0, 1, 2, whether the three leave together
// or one by one.
TEST_F(SwatchListTest, ManyRemovalsInOnePassEqualSingleRemovals) {
  for (const char* name : {"F", "B", "D", "A", "E", "C"}) NewColor(name, kRGBColorSpace, {0, 0, 0});
  UIDList three(db);
  for (const char* name : {"B", "E", "A"}) three.Append(swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID());
  swatches->RemoveSwatches(three);
  const Names list = ListNames(), display = DisplayNames();
  ExpectInvariants();
  // The results of the first way are already copied into list and display, so the fixture can be
  // rebuilt for the second.
  SetUp();
  for (const char* name : {"F", "B", "D", "A", "E", "C"}) NewColor(name, kRGBColorSpace, {0, 0, 0});
  for (const char* name : {"B", "E", "A"})
    swatches->RemoveSwatch(swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID());
  EXPECT_EQ(ListNames(), list);
  EXPECT_EQ(DisplayNames(), display);
  // Pins the shared result to a literal, as two equally wrong ways would still agree with each
  // other.
  EXPECT_EQ(list, (Names{"C", "D", "F"}));
}

// A tint has no name of its own in the list: it sorts under its base's name, yet a lookup of that
// name must give the base. Only the UI name tells them apart, "Red 50%" for the first tint.
TEST_F(SwatchListTest, TintsAnswerTheirBasesNameAndTheBaseIsFound) {
  NewColor("Amber", kRGBColorSpace, {1, 0.7, 0});
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID t1 = NewTint(red, 50);
  const UID t2 = NewTint(red, 20);
  NewColor("Sand", kRGBColorSpace, {0.9, 0.8, 0.6});
  EXPECT_EQ(Name(t1), "Red");
  EXPECT_EQ(Name(t2), "Red");
  EXPECT_EQ(ListNames(), (Names{"Amber", "Red", "Red", "Red", "Sand"}));
  EXPECT_EQ(swatches->FindSwatchByName(RvString("Red", RvString::kNoTranslate)).GetUID(), red);
  InterfacePtr<IRenderingObject> tint(Get<IRenderingObject>(t1));
  EXPECT_EQ(RvString(tint->GetSwatchUIName()).GetUTF8String(), "Red 50%");
  // A name that would sort before every entry, so the search runs off the front of the list.
  EXPECT_EQ(swatches->FindSwatchByName(RvString("Aardvark", RvString::kNoTranslate)), UIDRef::gNull);
  ExpectInvariants();
}

TEST_F(SwatchListTest, AListedSwatchAddedAgainOnlyDirtiesTheList) {
  // With three of one name the lookup lands on the middle one, not on the one added.
  // Each goes right after the first: the list is first, third, second.
  NewColor("Same", kRGBColorSpace, {0, 0, 0});
  const UID second = NewColor("Same", kRGBColorSpace, {1, 1, 1});
  NewColor("Same", kRGBColorSpace, {0.5, 0.5, 0.5});
  // The case depends on this layout, so the test stops here if equal names are ever placed
  // differently.
  ASSERT_EQ(swatches->IndexOf(second), 2);
  const Names list = ListNames(), display = DisplayNames();
  swatches->AddSwatch(second);
  EXPECT_EQ(swatches->CountSwatches(), 3);
  EXPECT_EQ(ListNames(), list);
  EXPECT_EQ(DisplayNames(), display);
  EXPECT_TRUE(db->IsDirty(workspace, kSwatchListImpl));
}

TEST_F(SwatchListTest, PositionsOutsideTheListAnswerNothing) {
  NewColor("A", kRGBColorSpace, {0, 0, 0});
  // With one swatch only position 0 exists: -1 lies before it, 1 is the first past the end and 99
  // is far outside.
  for (int32 i : {-1, 1, 99}) {
    EXPECT_EQ(swatches->GetNthSwatch(i), UIDRef::gNull) << i;
    EXPECT_EQ(swatches->GetNthDisplayedSwatch(i), UIDRef::gNull) << i;
    EXPECT_EQ(swatches->GetNthNamedSwatch(i), UIDRef::gNull) << i;
  }
}

TEST_F(SwatchListTest, ReservedSwatchesAreFoundByNameThenByTypeAndForgottenWhenTheyLeave) {
  const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  Get<IColorOverrides>(black)->SetColorType(kBlackColorType);
  const UID paper = NewColor("Blanc", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  // The color types were set after NewColor had listed the swatches, so the list is initialized
  // again before it is asked.
  swatches->InitializeList();
  EXPECT_EQ(swatches->GetBlackSwatchUID(), black);
  // "Blanc" cannot be matched by a reserved name, which leaves the type as the way to find it.
  EXPECT_EQ(swatches->GetPaperSwatchUID(), paper);  // by its type: it is displayed
  EXPECT_EQ(swatches->GetRegistrationSwatchUID(), kInvalidUID);
  // Black has just been answered, so this shows that an earlier answer does not outlive the
  // swatch's place in the list, while paper's stays.
  swatches->RemoveSwatch(black);
  EXPECT_EQ(swatches->GetBlackSwatchUID(), kInvalidUID);
  EXPECT_EQ(swatches->GetPaperSwatchUID(), paper);
}

TEST_F(SwatchListTest, StoredDisplayEntriesThatNameNoNamedSwatchAreDropped) {
  NewColor("A", kRGBColorSpace, {0, 0, 0});
  NewColor("B", kRGBColorSpace, {0, 0, 0});
  NewColor("", kRGBColorSpace, {0, 0, 0});
  storedtest::Bytes stored = storedtest::WriteStored(swatches.get(), kSwatchListImpl);
  // The display part: count, then entries; replace it by five entries, some damaged.
  const size_t displayAt = stored.size() - 4 * (1 + 2);
  stored.resize(displayAt);
  // Entries are list positions: 0 is A, 1 is B, 2 the unnamed one. Of 1, 2, 1, -7, 0 the first and
  // last survive; 2 has no name, the second 1 is a repeat and -7 is out of range. That leaves B,
  // A, and the read still succeeds.
  stored = storedtest::StoredBytes().Raw(stored).Int32(5).Int32(1).Int32(2).Int32(1).Int32(-7).Int32(0).Take();
  EXPECT_EQ(storedtest::ReadStored(swatches.get(), kSwatchListImpl, stored), 0);
  EXPECT_EQ(DisplayNames(), (Names{"B", "A"}));
  ExpectInvariants();
  // A count the bytes cannot hold reads nothing and says so.
  storedtest::Bytes damaged = storedtest::StoredBytes().Int32(1000000).Take();
  EXPECT_NE(storedtest::ReadStored(swatches.get(), kSwatchListImpl, damaged), 0);
  // The three swatches held before the failed read are gone too: the list ends empty, not half
  // read.
  EXPECT_EQ(swatches->CountSwatches(), 0);
}

// Before the reset the display is C, B. The hidden A joins it, while the unnamed swatch stays out.
TEST_F(SwatchListTest, ResetDisplayOrderShowsEveryNamedSwatchInNameOrder) {
  NewColor("C", kRGBColorSpace, {0, 0, 0});
  NewColor("", kRGBColorSpace, {0, 0, 0});
  NewColor("A", kRGBColorSpace, {0, 0, 0}, kProcessColorModel, false);
  NewColor("B", kRGBColorSpace, {0, 0, 0});
  swatches->ResetDisplayOrder();
  EXPECT_EQ(DisplayNames(), (Names{"A", "B", "C"}));
}

TEST_F(SwatchListTest, ASavedListReadsBackWithItsOrdersAndCaches) {
  NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5});
  const UID amber = NewColor("Amber", kRGBColorSpace, {1, 0.7, 0});
  NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  NewTint(amber, 40);
  const Names list = ListNames(), display = DisplayNames();
  const std::filesystem::path path = folder / "swatches.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  // Closed before reopening, so that the answers below come from the file and not from the
  // document in memory.
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  // The fixture's members still refer to the closed document and its helpers read through them, so
  // they are bound to the reopened one first.
  document = reopened;
  db = GetDataBase(reopened);
  workspace = reopened->GetDocWorkSpace().GetUID();
  swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
  EXPECT_EQ(ListNames(), list);
  EXPECT_EQ(DisplayNames(), display);
  EXPECT_EQ(Name(swatches->GetBlackSwatchUID()), "Black");
  // Amber, its tint, Black and Teal: the tint counts as named through its base.
  EXPECT_EQ(swatches->CountNamedSwatches(), 4);
}

TEST_F(SwatchListTest, TheTargetListIsHeldWithoutAReference) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> ws(session->QueryWorkspace());
  InterfacePtr<ITargetSwatchList> target(ws, kTargetSwatchListIID);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->GetTargetSwatchList(), nullptr);
  target->SetTargetSwatchList(swatches.get());
  InterfacePtr<ISwatchList> answered(target->GetTargetSwatchList());
  EXPECT_EQ(answered.get(), swatches.get());
  // The workspace belongs to the session and keeps no reference, so the target is cleared before
  // this test's list goes away.
  target->SetTargetSwatchList(nullptr);
}

}  // namespace
}  // namespace colortest
