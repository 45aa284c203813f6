// Paste into and duplicate through the command manager on real documents: the steps of
// paste into in their order (the layout's step log), the inner parent it chooses, the
// transform and the centring; duplicate's sort, placement beside the sources and its
// broadcasts; undo and redo, and failing sub-commands that leave the document as it was.
// And the transformed box through vellora, saved and opened again.
#include <gtest/gtest.h>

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
#include "vellora/ILayoutArrangement.h"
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
    std::vector<std::string> expected{"frame-content " + U(frame), "placed-item " + U(pasted)};
    for (int32 n = 0; n < c.transforms; ++n) expected.push_back("transform " + U(pasted));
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
  EXPECT_EQ(vlhost::LayoutSteps(), std::vector<std::string>{"frame-content " + U(frame)});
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
