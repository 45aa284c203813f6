// Paste into and duplicate through the command manager on real documents: the steps of
// paste into in their order (the layout's step log), the inner parent it chooses, the
// transform and the centring; duplicate's sort, placement beside the sources and its
// broadcasts; undo and redo, and failing sub-commands that leave the document as it was.
// And the transformed box through vellora, saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ScrapTestSupport.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "support/DataBaseSnapshot.h"
#include "support/RunVellora.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IItemOptions.h"
#include "vellora/ILayoutArrangement.h"
#include "vellora/ILinkedItemsData.h"
#include "vellora/IPageItemCopyCommands.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/ISubCommandList.h"
#include "vellora/ITransformUtils.h"
#include "vlhost/CommandManager.h"
#include "vlhost/LayoutSteps.h"

namespace {

using namespace scraptest;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

constexpr ClassID kCopyPageItemCmdBoss{0xf8f20};

std::string U(UID uid) { return vlhost::StepUID(uid.Get()); }

class PasteIntoDuplicate : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    vlhost::StartLayoutStepLog();
  }
  void TearDown() override {
    vlhost::StopLayoutStepLog();
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ScrapFixture::TearDown();
  }

  static UIDRef ScrapRoot() {
    InterfacePtr<IPageItemScrapData> scrap(Handler(), kPageItemScrapDataIID);
    if (!scrap->GetRootNode().GetUID().IsValid()) Handler()->CreateScrapRoot();
    return scrap->GetRootNode();
  }

  static void CopyToScrap(const UIDList& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    ASSERT_TRUE(data);
    data->Set(nullptr, new UIDList(items), ScrapRoot(), nullptr);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  }

  // Paste into the frame, with the record's transform when one is given.
  static ErrorCode PasteInto(IDataBase* db, UID frame, UIDList& made, const RvMatrix* transform = nullptr) {
    InterfacePtr<IPageItemScrapData> scrap(Handler(), kPageItemScrapDataIID);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPasteInsideCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    data->Set(nullptr, scrap->CreateItemListCopy(), UIDRef(db, frame), nullptr);
    if (transform) data->SetTransform(*transform);
    vlhost::StartLayoutStepLog();
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    made = cmd->GetItemListReference();
    return result;
  }

  static ErrorCode Duplicate(IDataBase* db, const UIDList& items, UID parent, RvPoint by, UIDList& made,
                             UIDList* sorted = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    data->Set(nullptr, new UIDList(items), UIDRef(db, parent), nullptr);
    data->SetOffset(by);
    vlhost::StartLayoutStepLog();
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    made = cmd->GetItemListReference();
    if (sorted) *sorted = *data->GetItemList();
    return result;
  }

  static std::vector<UID> Children(IDataBase* db, UID uid) {
    std::vector<UID> out;
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, uid);
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) out.push_back(node->GetChildUID(i));
    return out;
  }

  static RvRect Box(IDataBase* db, UID uid) {
    InterfacePtr<IPageItemGeometry> geometry = Instantiate<IPageItemGeometry>(db, uid, kPageItemGeometryIID);
    return geometry ? geometry->GetBounds(InnerToPasteboardMatrix(geometry.get())) : kEmptyRect;
  }
};

// Into a frame holding content: the frame readied, the paste, the former content deleted,
// the placed item, the record's transform, and the centring when that leaves the item
// outside; undone to the document as it was, redone to the same.
TEST_F(PasteIntoDuplicate, PasteIntoRunsItsStepsInOrderAndCentresWhatLandsOutside) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID frame = NewItem(db, kGraphicFrameBoss, layer, {100, 100}, {150, 150});
  const UID source = NewItem(db, kSplineItemBoss, layer, {300, 300}, {320, 310});
  CopyToScrap(UIDList(db, source));
  struct Case {
    const char* name;
    RvMatrix transform;
    RvRect box;       // where the pasted item ends
    int32 transforms;  // transform steps recorded (a failing one records none)
  } cases[] = {
      // Moved into the frame by the record's matrix: it stays there.
      {"a transform into the frame", RvMatrix(1, 0, 0, 1, -180, -180), RvRect(120, 120, 140, 130), 1},
      // Left outside: centred on the frame's centre (125, 125) as well.
      {"no transform", RvMatrix(), RvRect(115, 120, 135, 130), 2},
      // A matrix that flattens the item fails, and the item is centred as it came.
      {"a failing transform", RvMatrix(0, 0, 0, 0, 0, 0), RvRect(115, 120, 135, 130), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID former = NewItem(db, kSplineItemBoss, frame, {110, 110}, {120, 120});
    const Snapshot before = TakeSnapshot(db);
    UIDList made;
    ASSERT_EQ(PasteInto(db, frame, made, &c.transform), kSuccess);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    const UID pasted = made.First();
    EXPECT_FALSE(db->IsValidUID(former));
    EXPECT_EQ(Children(db, frame), std::vector<UID>{pasted});
    EXPECT_EQ(Box(db, pasted), c.box);
    // The frame's XML element is kept from before the frame is readied to after the
    // transform, then given to the pasted item.
    std::vector<std::string> expected{"xml-keep " + U(frame), "frame-content " + U(frame), "placed-item " + U(pasted)};
    for (int32 n = 0; n < c.transforms; ++n) expected.push_back("transform " + U(pasted));
    expected.push_back("xml-frame " + U(pasted));
    expected.push_back("xml-end " + U(pasted));
    EXPECT_EQ(vlhost::LayoutSteps(), expected);
    const Snapshot after = TakeSnapshot(db);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), before);
    ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), after);
    // The next case starts from an emptied frame.
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    InterfacePtr<IPageItemCopyCommands> content = Instantiate<IPageItemCopyCommands>(db, former, kPageItemCopyCommandsIID);
    InterfacePtr<ICommand> remove(content->CreateDeleteCommand(kTrue));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
  }
}

// A group takes pasted items as a frame of containers does: into a container made of its
// children (in their order), or, with none, a new container added under it; a frame whose
// content is a container takes them into that container, which it keeps.
TEST_F(PasteIntoDuplicate, PasteIntoChoosesTheInnerParent) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID source = NewItem(db, kSplineItemBoss, layer, {300, 300}, {320, 310});
  CopyToScrap(UIDList(db, source));

  const UID group = NewItem(db, kGroupItemBoss, layer);
  const UID a = NewItem(db, kSplineItemBoss, group, {0, 0}, {10, 10});
  const UID b = NewItem(db, kSplineItemBoss, group, {20, 0}, {30, 10});
  UIDList made;
  ASSERT_EQ(PasteInto(db, group, made), kSuccess);
  ASSERT_EQ(Children(db, group).size(), 1u);
  const UID container = Children(db, group)[0];
  EXPECT_EQ(db->GetClass(container), kContainerItemBoss);
  EXPECT_EQ(Children(db, container), (std::vector<UID>{a, b, made.First()}));
  ASSERT_FALSE(vlhost::LayoutSteps().empty());
  EXPECT_EQ(vlhost::LayoutSteps().front(), "make-container " + U(a) + " " + U(b) + " -> " + U(container));

  const UID empty = NewItem(db, kGroupItemBoss, layer);
  ASSERT_EQ(PasteInto(db, empty, made), kSuccess);
  ASSERT_EQ(Children(db, empty).size(), 1u);
  const UID added = Children(db, empty)[0];
  EXPECT_EQ(vlhost::LayoutSteps().front(), "make-container -> " + U(added));
  EXPECT_EQ(Children(db, added), std::vector<UID>{made.First()});

  const UID frame = NewItem(db, kGraphicFrameBoss, layer, {100, 100}, {150, 150});
  ASSERT_EQ(PasteInto(db, frame, made), kSuccess);
  const UID first = made.First();
  ASSERT_EQ(PasteInto(db, frame, made), kSuccess);
  // The frame's content is replaced by the second paste: a plain frame.
  EXPECT_EQ(Children(db, frame), std::vector<UID>{made.First()});
  EXPECT_FALSE(db->IsValidUID(first));
}

// A paste that fails makes nothing: the frame's content stays, no later step runs, and the
// document is exactly as before.
TEST_F(PasteIntoDuplicate, AFailingPasteIntoLeavesTheFrameAsItWas) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID frame = NewItem(db, kGraphicFrameBoss, layer, {100, 100}, {150, 150});
  const UID former = NewItem(db, kSplineItemBoss, frame, {110, 110}, {120, 120});
  const UID source = NewItem(db, kSplineItemBoss, layer, {300, 300}, {320, 310});
  CopyToScrap(UIDList(db, source));
  const Snapshot before = TakeSnapshot(db);
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kCopyPageItemCmdBoss});
  UIDList made;
  EXPECT_NE(PasteInto(db, frame, made), kSuccess);
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(db->IsValidUID(former));
  EXPECT_EQ(vlhost::LayoutSteps(),
            (std::vector<std::string>{"xml-keep " + U(frame), "frame-content " + U(frame), "xml-end " + U(frame)}));
  EXPECT_EQ(TakeSnapshot(db), before);
}

// Duplicates are made in stacking order, whatever the list's order, and each goes in front
// of its source; one nested in a group goes in front of the group. The broadcast goes out
// before and after.
TEST_F(PasteIntoDuplicate, DuplicatesArePlacedInFrontOfTheirSourcesInStackingOrder) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const UID group = NewItem(db, kContainerItemBoss, layer);
  const UID inner = NewItem(db, kSplineItemBoss, group, {0, 0}, {10, 10});
  const UID c = NewItem(db, kSplineItemBoss, layer);
  const Snapshot before = TakeSnapshot(db);
  UIDList made, sorted;
  ASSERT_EQ(Duplicate(db, UIDList(db, {c, inner, a}), layer, RvPoint(5, 5), made, &sorted), kSuccess);
  EXPECT_EQ(sorted, UIDList(db, {a, inner, c}));
  ASSERT_EQ(made.Length(), 3);
  const UID a2 = made.At(0), inner2 = made.At(1), c2 = made.At(2);
  EXPECT_EQ(Children(db, layer), (std::vector<UID>{a, a2, group, inner2, c, c2}));
  EXPECT_EQ(Box(db, a2).Left(), Box(db, a).Left() + 5);
  EXPECT_EQ(vlhost::LayoutSteps(),
            (std::vector<std::string>{"notify 0xf0c", "arrange " + U(a2) + " after " + U(a),
                                      "arrange " + U(inner2) + " after " + U(group),
                                      "arrange " + U(c2) + " after " + U(c), "notify 0xf0c"}));
  const Snapshot after = TakeSnapshot(db);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), before);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), after);
}

// A failing placement, or a failing item's copy, ends the duplicate; the document is as it
// was.
TEST_F(PasteIntoDuplicate, AFailingSubCommandLeavesTheDocumentAsItWas) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const UID b = NewItem(db, kSplineItemBoss, layer);
  for (ClassID failing : {kArrangeRelativeCmdBoss, kCopyPageItemCmdBoss}) {
    const Snapshot before = TakeSnapshot(db);
    vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, failing, 1});
    UIDList made;
    EXPECT_NE(Duplicate(db, UIDList(db, {a, b}), layer, RvPoint(1, 1), made), kSuccess);
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    EXPECT_EQ(TakeSnapshot(db), before);
  }
}

// Through vellora: a rectangle pasted into a frame lands centred by its transform, which
// the list shows, and which survives saving and opening again.
TEST(PasteIntoLines, TheCentredBoxIsListedAndKeptInTheFile) {
  const quiretest::ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string saved = (folder.Path() / "framed.vldb").string();
  const std::string script =
      "new\n"
      "item 1 new frame 1 100 100 50 50\n"
      "item 1 new rect 1 300 300 20 10\n"
      "item 1 list\n";
  const auto made = quiretest::RunVelloraWithInput({"--profile", profile + "-first", "session"}, script);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(made.out, found, std::regex("item (0x[0-9a-f]+): frame\nitem (0x[0-9a-f]+): rect\n")))
      << made.out;
  const std::string frame = found[1].str(), rect = found[2].str();
  const std::string more = script + "item 1 copy " + rect + "\nitem 1 pasteinto " + frame +
                           "\nitem 1 list\nsaveas 1 " + saved + "\nclose 1\nopen " + saved + "\nitem 2 list\n";
  const auto run = quiretest::RunVelloraWithInput({"--profile", profile, "session"}, more);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::regex centred(frame + " frame - [0-9.]+,[0-9.]+ 50x50\n  0x[0-9a-f]+ rect - ([0-9.]+),([0-9.]+) 20x10\n");
  std::smatch first, reopened;
  ASSERT_TRUE(std::regex_search(run.out, first, centred)) << run.out;
  const size_t at = run.out.find("doc 2: framed.vldb\n");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string tail = run.out.substr(at);
  ASSERT_TRUE(std::regex_search(tail, reopened, centred)) << run.out;
  EXPECT_EQ(first[1].str(), reopened[1].str());
  EXPECT_EQ(first[2].str(), reopened[2].str());
}

}  // namespace

namespace {

struct Option {
  int32 mode = 0, value = 0;
  bool on = true;
  bool operator==(const Option&) const = default;
};

Option OptionOf(IDataBase* db, UID uid) {
  InterfacePtr<IItemOptionSettings> settings = Instantiate<IItemOptionSettings>(db, uid);
  return settings ? Option{settings->GetOptionMode(), settings->GetOptionValue(), settings->GetOptionOn() != kFalse}
                  : Option{-1, -1, false};
}

// Through the utility and the option command, each undoable.
void GiveOption(IDataBase* db, UID uid, const Option& option) {
  Utils<IItemOptionUtils> options;
  ASSERT_TRUE(options);
  ASSERT_EQ(options->SetItemOption(UIDList(db, uid), option.mode, option.value), kSuccess);
  if (option.on) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOptionCmdBoss));
  InterfacePtr<IOptionCmdData> data(cmd, kOptionCmdDataIID);
  ASSERT_TRUE(data);
  data->SetOptionFlag(kFalse);
  cmd->SetItemList(UIDList(db, uid));
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
}

}  // namespace

// Paste into a frame whose content is replaced: the frame's option and the former
// content's go to the single pasted item as the frame's mode, its on state and the
// options of the source and the former content say; undone and redone, saved and opened.
TEST_F(PasteIntoDuplicate, PasteIntoCarriesTheItemOptionsOfTheFrameAndItsFormerContent) {
  struct Case {
    const char* name;
    Option frame, source, former;
    Option pasted, frameAfter;  // the pasted item's and the frame's option afterwards
    std::vector<std::string> optionSteps;  // the option steps, "N" the pasted item, "F" the frame
  } cases[] = {
      {"the former content's option copied", {}, {}, {2, 7}, {2, 7}, {}, {"set-option N mode 2 value 7"}},
      {"the frame's mode 6 given, option off", {6, 0, false}, {}, {}, {6, 0}, {6, 0, false},
       {"set-option N mode 6 value 0"}},
      {"the frame's mode 6 on: nothing", {6, 0}, {}, {}, {}, {6, 0}, {}},
      {"an option on the source, the frame's on: off on the item", {3, 1}, {1, 5}, {}, {1, 5, false}, {3, 1},
       {"option-off N"}},
      {"an option on the source, the frame's off: off on the frame", {3, 1, false}, {1, 5}, {2, 7}, {1, 5},
       {3, 1, false}, {"option-off F"}},
      {"no frame mode, an option on the source: nothing", {}, {1, 5}, {2, 7}, {1, 5}, {}, {}},
  };
  int32 n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDataBase* db = NewPageDocument();
    const UID layer = ItemLayer(db);
    const UID frame = NewItem(db, kGraphicFrameBoss, layer, {100, 100}, {150, 150});
    const UID former = NewItem(db, kSplineItemBoss, frame, {110, 110}, {120, 120});
    const UID source = NewItem(db, kSplineItemBoss, layer, {300, 300}, {320, 310});
    GiveOption(db, frame, c.frame);
    GiveOption(db, former, c.former);
    GiveOption(db, source, c.source);
    CopyToScrap(UIDList(db, source));
    const Snapshot before = TakeSnapshot(db);
    UIDList made;
    ASSERT_EQ(PasteInto(db, frame, made), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    const UID pasted = made.First();
    EXPECT_EQ(OptionOf(db, pasted), c.pasted);
    EXPECT_EQ(OptionOf(db, frame), c.frameAfter);
    std::vector<std::string> steps;
    for (const std::string& step : vlhost::LayoutSteps())
      if (step.rfind("option-", 0) == 0 || step.rfind("set-option", 0) == 0)
        steps.push_back(std::regex_replace(std::regex_replace(step, std::regex(U(pasted) + "\\b"), "N"),
                                           std::regex(U(frame) + "\\b"), "F"));
    EXPECT_EQ(steps, c.optionSteps);
    const Snapshot after = TakeSnapshot(db);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), before);
    ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), after);
    const fs::path path = folder / ("options" + std::to_string(n++) + ".vldoc");
    ASSERT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
    IDataBase* opened = GetDataBase(OpenDocument(path));
    EXPECT_EQ(OptionOf(opened, pasted), c.pasted);
    EXPECT_EQ(OptionOf(opened, frame), c.frameAfter);
  }
}

// A duplicate and a paste move an item by their offset on the page, whatever the item's
// own rotation or scale: the offset goes through the item's transform.
TEST_F(PasteIntoDuplicate, AnOffsetMovesATurnedOrScaledItemByItsDistanceOnThePage) {
  struct Case {
    const char* name;
    RvMatrix turn;
  } cases[] = {
      {"upright", RvMatrix()},
      {"turned", RvMatrix().Rotate(30)},
      {"scaled", RvMatrix(2, 0, 0, 3, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDataBase* db = NewPageDocument();
    const UID layer = ItemLayer(db);
    const UID item = NewItem(db, kSplineItemBoss, layer, {100, 100}, {150, 120});
    Utils<ITransformUtils> transforms;
    ASSERT_EQ(transforms->ApplyTransform(UIDList(db, item), Transform::CoordinateSpace{0}, {},
                                         Transform::TransformValue{0, c.turn, 0}, 2),
              kSuccess);
    const RvRect box = Box(db, item);
    UIDList made;
    ASSERT_EQ(Duplicate(db, UIDList(db, item), layer, {10, -4}, made), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    const RvRect moved = Box(db, made.First());
    EXPECT_EQ(moved, RvRect(box.Left() + 10, box.Top() - 4, box.Right() + 10, box.Bottom() - 4));
    CopyToScrap(UIDList(db, item));
    InterfacePtr<IPageItemScrapData> scrap(Handler(), kPageItemScrapDataIID);
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
    InterfacePtr<ICopyCmdData> data(paste, kCopyCmdDataIID);
    data->Set(nullptr, scrap->CreateItemListCopy(), UIDRef(db, layer), nullptr);
    data->SetOffset({-20, 30});
    ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
    EXPECT_EQ(Box(db, paste->GetItemListReference().First()),
              RvRect(box.Left() - 20, box.Top() + 30, box.Right() - 20, box.Bottom() + 30));
  }
}

// Clear takes the items linked to each item along: a linked item within the item, or
// within another linked item, goes with that one; an item within one of its own linked
// items goes with it. Links are stored with the item; the clear undoes and redoes.
TEST_F(PasteIntoDuplicate, ClearTakesLinkedItemsAlong) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const UID b = NewItem(db, kSplineItemBoss, layer);
  const UID group = NewItem(db, kContainerItemBoss, layer);
  const UID inGroup = NewItem(db, kSplineItemBoss, group, {200, 200}, {220, 230});
  const UID other = NewItem(db, kSplineItemBoss, group, {240, 200}, {260, 230});
  const UID keep = NewItem(db, kSplineItemBoss, layer);
  auto link = [db](std::vector<UID> items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLinkItemsCmdBoss));
    UIDList list(db);
    for (UID uid : items) list.Append(uid);
    cmd->SetItemList(list);
    return CmdUtils::ProcessCommand(cmd.get());
  };
  // a names b, the group and an item within the group; the item in the group names the group.
  ASSERT_EQ(link({a, b, inGroup, group}), kSuccess);
  ASSERT_EQ(link({other, group}), kSuccess);
  InterfacePtr<IPageItemCopyCommands> copyCommands = Instantiate<IPageItemCopyCommands>(db, a);
  EXPECT_TRUE(copyCommands->HasLinkedItems());
  EXPECT_EQ(copyCommands->GetLinkedItems(), UIDList(db, {b, inGroup, group}));
  copyCommands.reset();
  Utils<IPageItemTestUtils> tests;
  InterfacePtr<IHierarchy> groupNode = Instantiate<IHierarchy>(db, group);
  InterfacePtr<IHierarchy> inGroupNode = Instantiate<IHierarchy>(db, inGroup);
  EXPECT_TRUE(tests->Contains(groupNode.get(), inGroupNode.get()));
  EXPECT_FALSE(tests->Contains(inGroupNode.get(), groupNode.get()));
  EXPECT_FALSE(tests->Contains(groupNode.get(), groupNode.get()));
  groupNode.reset();
  inGroupNode.reset();

  const fs::path path = folder / "links.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
  IDataBase* opened = GetDataBase(OpenDocument(path));
  EXPECT_EQ(Instantiate<IPageItemCopyCommands>(opened, a)->GetLinkedItems(), UIDList(opened, {b, inGroup, group}));

  struct Case {
    const char* name;
    std::vector<UID> cleared, gone;
  } cases[] = {
      {"an item with its linked items", {a}, {a, b, group, inGroup, other}},
      {"an item within its linked item goes with it", {other}, {other, group, inGroup}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Snapshot before = TakeSnapshot(opened);
    InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kDeleteCmdBoss));
    UIDList list(opened);
    for (UID uid : c.cleared) list.Append(uid);
    clear->SetItemList(list);
    ASSERT_EQ(CmdUtils::ProcessCommand(clear.get()), kSuccess);
    for (UID uid : {a, b, group, inGroup, other, keep})
      EXPECT_EQ(opened->IsValidUID(uid), std::find(c.gone.begin(), c.gone.end(), uid) == c.gone.end())
          << U(uid);
    const Snapshot after = TakeSnapshot(opened);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(opened), kSuccess);
    EXPECT_EQ(TakeSnapshot(opened), before);
    ASSERT_EQ(vlhost::CommandManager::Get().Redo(opened), kSuccess);
    EXPECT_EQ(TakeSnapshot(opened), after);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(opened), kSuccess);
  }
}
