// A book's synchronisation of swatches and inks through the host's book and the plug-in's
// style-sync service, on real documents saved to real files: the order colors come in,
// the same-name conflicts, the ink aliases, gradients, the deletion of empty mixed-ink
// groups, how the style source is found, and the one undo step per target.
#include <filesystem>

#include "color/ColorIDs.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IStyleSyncService.h"
#include "vlhost/Books.h"
#include "vlhost/CommandManager.h"

namespace {

using Names = std::vector<std::string>;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;
namespace fs = std::filesystem;

// The fixture's own document is the style source, the other one the target.
class BookSyncTest : public swatchtest::TwoDocumentFixture {
 protected:
  void SetUp() override {
    TwoDocumentFixture::SetUp();
    targetDb = otherDb;
    targetSwatches = otherSwatches.get();
    targetInks = otherInks.get();
  }
  // Saves the style source as its file.
  VlFile SaveSource() {
    const fs::path path = folder / "source.vldoc";
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    return VlFile(path);
  }
  ErrorCode Sync(const VlFile& file) { return vlhost::SynchronizeBookDocument(file, other); }

  // The target's names after the ones it started with.
  Names AddedToTarget(size_t before) {
    Names names = InOther([&] { return ListNames(); });
    names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(before, names.size())));
    return names;
  }
  size_t TargetCount() { return InOther([&] { return ListNames().size(); }); }

  // The target's, whichever document the fixture's helpers work on.
  IDataBase* targetDb = nullptr;
  ISwatchList* targetSwatches = nullptr;
  IInkList* targetInks = nullptr;
  UID InTarget(const std::string& name) {
    return targetSwatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
  UID InkInTarget(const std::string& name) {
    return targetInks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
  int32 TargetColorType(UID uid) {
    InterfacePtr<IColorOverrides> overrides(static_cast<IColorOverrides*>(targetDb->Instantiate(uid, kColorOverridesIID)));
    return overrides ? overrides->GetColorType() : -1;
  }
};

TEST_F(BookSyncTest, SpotColorsThenGroupsThenTheirMixedInksThenTheRestWhateverTheSourceOrder) {
  NewColor("Apple", kCMYKColorSpace, {0.1, 0.8, 0.9, 0});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const UID group = NewMix("Blend", UIDList(db, {InkOf(gold)}), {0.5}, true);
  NewColor("Zinc", kCMYKColorSpace, {0, 0, 0.1, 0.6});
  NewMember("Blend 30", group, {0.3});
  // A spot color nothing uses comes in with the spot colors all the same.
  NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const VlFile file = SaveSource();
  const size_t before = TargetCount();

  const Snapshot start = InOther([&] { return TakeSnapshot(db); });
  ASSERT_EQ(Sync(file), kSuccess);
  EXPECT_EQ(TargetCount(), before + 6);
  // New objects take rising UIDs, so the copies' UIDs tell the order they came in.
  std::vector<uint32> order;
  for (const char* name : {"Gold", "Rust", "Blend", "Blend 30", "Apple", "Zinc"}) order.push_back(InTarget(name).Get());
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
  // The copies stand on the target's own spot ink and group.
  const UID targetGold = InTarget("Gold"), targetGroup = InTarget("Blend");
  InOther([&] {
    EXPECT_EQ(InksOf(targetGroup).First(), InkOf(targetGold));
    EXPECT_EQ(TargetColorType(targetGroup), kMixedInkGroupColorType);
    InterfacePtr<IPersistUIDData> base(Get<IPersistUIDData>(InTarget("Blend 30"), kBaseUIDDataIID));
    EXPECT_EQ(base ? base->GetUID() : kInvalidUID, targetGroup);
    // All of it is one step of the target's history.
    ExpectUndoRedo(start);
  });

  // Saved and opened again, the target still has them.
  const fs::path saved = folder / "target.vldoc";
  ASSERT_EQ(targetDb->SaveAs(VlFile(saved), kFalse), kSuccess);
  List()->CloseAllDocs();
  Bind(OpenDocument(saved));
  const Names names = ListNames();
  for (const char* name : {"Gold", "Rust", "Blend", "Blend 30", "Apple", "Zinc"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(BookSyncTest, ATargetProcessColorMakesWayForASourceMixedInkGroupOfItsName) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  NewMember("Blend 20", NewMix("Blend", UIDList(db, {InkOf(gold)}), {0.5}, true), {0.2});
  const VlFile file = SaveSource();
  const UID old = InOther([&] { return NewColor("Blend", kCMYKColorSpace, {0.05, 0.05, 0.05, 0.05}); });

  ASSERT_EQ(Sync(file), kSuccess);
  const std::string freed = InOther([&] { return Name(old); });
  EXPECT_NE(freed, "Blend");
  EXPECT_EQ(freed.rfind("Blend", 0), 0u) << freed;
  EXPECT_NE(InTarget("Blend"), old);
  EXPECT_EQ(TargetColorType(InTarget("Blend")), kMixedInkGroupColorType);
}

TEST_F(BookSyncTest, ATargetSpotColorTurnedProcessLeavesItsMixedInksFirstAndKeepsItsVisibility) {
  NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2});
  const VlFile file = SaveSource();
  // The spot's share of the mixed ink goes to the target's process inks.
  InOther([&] {
    for (const char* ink : {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"}) AddInk(ink, -1, true);
  });
  const UID rust = InOther([&] { return NewColor("Rust", kCMYKColorSpace, {0, 0.5, 0.9, 0.2}, kSpotColorModel, false); });
  const UID teal = InOther([&] { return NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel); });
  const UID mix = InOther([&] { return NewMix("Mix", UIDList(db, {InkOf(rust), InkOf(teal)}), {0.5, 0.4}); });
  const UID rustInk = InOther([&] { return InkOf(rust); });

  ASSERT_EQ(Sync(file), kSuccess);
  InOther([&] {
    EXPECT_EQ(InTarget("Rust"), rust);
    EXPECT_EQ(ModelOf(rust), kProcessColorModel);
    InterfacePtr<IColorData> color(Get<IColorData>(rust));
    EXPECT_EQ(color->GetComponents(), (Q7Vector<RvReal>{0, 0.6, 0.9, 0.2}));
    EXPECT_FALSE(Get<IRenderingObject>(rust)->GetVisibility());
    EXPECT_FALSE(InksOf(mix).Contains(rustInk));
  });
}

TEST_F(BookSyncTest, ATargetGradientGetsAnotherNameAndTheSourceColorComesIn) {
  NewColor("Sky", kCMYKColorSpace, {0.6, 0.1, 0, 0});
  const VlFile file = SaveSource();
  const UID sky = InOther([&] {
    const UID a = NewColor("Dawn", kCMYKColorSpace, {0, 0.1, 0.2, 0});
    const UID b = NewColor("Dusk", kCMYKColorSpace, {0.8, 0.7, 0, 0.2});
    const UID gradient = NewGradient("Sky", {a, b});
    Get<IGradientData>(gradient)->SetMidpoint(0, 30);
    return gradient;
  });

  const Snapshot start = InOther([&] { return TakeSnapshot(db); });
  ASSERT_EQ(Sync(file), kSuccess);
  InOther([&] {
    EXPECT_EQ(Name(sky), "Sky 2");
    EXPECT_DOUBLE_EQ(Get<IGradientData>(sky)->GetMidpoint(0), 30);
    const UID color = InTarget("Sky");
    EXPECT_EQ(db->GetClass(color), kColorBoss);
    ExpectUndoRedo(start);
  });
}

TEST_F(BookSyncTest, SameNamedTargetInksTakeTheAliasesOfTheSourceByName) {
  const UID teal = AddInk("Teal");
  const UID plum = AddInk("Plum");
  AddInk("Gold", -1, false, teal);
  AddInk("Rose", -1, false, plum);
  AddInk("Sage");
  NewColor("Apple", kCMYKColorSpace, {0.1, 0.8, 0.9, 0});
  const VlFile file = SaveSource();
  InOther([&] {
    const UID targetTeal = AddInk("Teal");
    AddInk("Gold");
    AddInk("Rose", -1, false, targetTeal);
    AddInk("Sage", -1, false, targetTeal);
  });

  ASSERT_EQ(Sync(file), kSuccess);
  InOther([&] {
    // Named after the source's alias; none where the target has no ink of that name.
    EXPECT_EQ(AliasOf(InkInTarget("Gold")), InkInTarget("Teal"));
    EXPECT_EQ(AliasOf(InkInTarget("Rose")), kInvalidUID);
    EXPECT_EQ(AliasOf(InkInTarget("Sage")), kInvalidUID);
    EXPECT_EQ(InkInTarget("Plum"), kInvalidUID);
  });
}

TEST_F(BookSyncTest, TargetMixedInkGroupsWithoutMembersGoEvenWhenTheSourceNeverHadThem) {
  NewColor("Apple", kCMYKColorSpace, {0.1, 0.8, 0.9, 0});
  const VlFile file = SaveSource();
  const UID lonely = InOther([&] {
    const UID spot = NewColor("Moss", kCMYKColorSpace, {0.5, 0, 0.9, 0.3}, kSpotColorModel);
    return NewMix("Lonely", UIDList(db, {InkOf(spot)}), {0.4}, true);
  });
  ASSERT_NE(InTarget("Lonely"), kInvalidUID);

  ASSERT_EQ(Sync(file), kSuccess);
  EXPECT_EQ(InTarget("Lonely"), kInvalidUID);
  EXPECT_FALSE(targetDb->IsValidUID(lonely));
  EXPECT_NE(InTarget("Moss"), kInvalidUID);
}

TEST_F(BookSyncTest, ASourceWithoutNamedSwatchesChangesNothingInksAndEmptyGroupsIncluded) {
  AddInk("Gold", -1, false, AddInk("Teal"));
  const VlFile file = SaveSource();
  InOther([&] {
    AddInk("Teal");
    AddInk("Gold");
    const UID spot = NewColor("Moss", kCMYKColorSpace, {0.5, 0, 0.9, 0.3}, kSpotColorModel);
    NewMix("Lonely", UIDList(db, {InkOf(spot)}), {0.4}, true);
  });
  const Snapshot start = InOther([&] { return TakeSnapshot(db); });
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(targetDb);
  ASSERT_EQ(Sync(file), kSuccess);
  EXPECT_TRUE(InOther([&] { return TakeSnapshot(db); }) == start);
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(targetDb), steps);
}

// Where the style source is looked for: by the file's identity, or by its second file;
// a file no open document has changes nothing, the target's empty groups included.
TEST_F(BookSyncTest, TheStyleSourceIsTheOpenDocumentOfTheFileOrOfItsSecondFile) {
  NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const VlFile file = SaveSource();
  InOther([&] {
    const UID spot = NewColor("Moss", kCMYKColorSpace, {0.5, 0, 0.9, 0.3}, kSpotColorModel);
    NewMix("Lonely", UIDList(db, {InkOf(spot)}), {0.4}, true);
  });
  const Snapshot start = InOther([&] { return TakeSnapshot(db); });

  fs::create_directories(folder / "sub");
  ASSERT_EQ(Sync(VlFile(folder / "elsewhere.vldoc")), kSuccess);
  EXPECT_TRUE(InOther([&] { return TakeSnapshot(db); }) == start);

  ASSERT_EQ(Sync(VlFile(folder / "sub" / ".." / "source.vldoc")), kSuccess);
  EXPECT_NE(InTarget("Gold"), kInvalidUID);

  // A document known only by its recovery data.
  IDocument* third = NewDocument();
  IDataBase* thirdDb = GetDataBase(third);
  Bind(third);
  NewColor("Iris", kCMYKColorSpace, {0.6, 0.6, 0, 0}, kSpotColorModel);
  ASSERT_EQ(thirdDb->WriteRecoveryData(), kSuccess);
  const VlFile second = thirdDb->GetSecondFile();
  ASSERT_FALSE(second.IsEmpty());
  ASSERT_EQ(Sync(second), kSuccess);
  EXPECT_NE(InTarget("Iris"), kInvalidUID);
}

TEST_F(BookSyncTest, TheNewestOpenDocumentOfTheFileIsTheStyleSource) {
  const VlFile file = SaveSource();
  NewColor("Older", kCMYKColorSpace, {0.01, 0.02, 0.03, 0.04});
  Bind(OpenDocument(file.GetPath()));
  NewColor("Newer", kCMYKColorSpace, {0.04, 0.03, 0.02, 0.01});

  ASSERT_EQ(Sync(file), kSuccess);
  EXPECT_NE(InTarget("Newer"), kInvalidUID);
  EXPECT_EQ(InTarget("Older"), kInvalidUID);
}

TEST_F(BookSyncTest, TurningTheServiceOffDoesNotStopItsSynchronisation) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  ASSERT_EQ(registry->GetServiceProviderCount(kStyleSyncService), 1);
  InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kStyleSyncService, 0));
  InterfacePtr<IStyleSyncService> service(provider, kStyleSyncServiceIID);
  ASSERT_TRUE(service);
  EXPECT_TRUE(service->IsSyncEnabled());
  EXPECT_EQ(service->GetStyleListIID(), kSwatchListIID);
  service->SetSyncEnabled(kFalse);
  EXPECT_FALSE(service->IsSyncEnabled());

  NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  ASSERT_EQ(Sync(SaveSource()), kSuccess);
  EXPECT_NE(InTarget("Gold"), kInvalidUID);
}

// The color command never answers the group code for a rename, so it is struck in: the
// source then comes in once, not twice.
TEST_F(BookSyncTest, ARenameAnsweringTheGroupCodeStillCopiesTheSourceOnce) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel);
  NewMix("Blend", UIDList(db, {InkOf(gold), InkOf(teal)}), {0.5, 0.4});
  const VlFile file = SaveSource();
  const UID spot = InOther([&] { return NewColor("Blend", kCMYKColorSpace, {0, 0, 0.5, 0}, kSpotColorModel); });
  const size_t before = TargetCount();

  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, 0x1f02, kChangeColorCmdBoss});
  Sync(file);
  vlhost::CommandManager::Get().ClearInjectedFailures();
  const Names added = AddedToTarget(before);
  EXPECT_EQ(std::count_if(added.begin(), added.end(), [](const std::string& n) { return n.rfind("Blend", 0) == 0; }), 1)
      << ::testing::PrintToString(added);
  EXPECT_EQ(InOther([&] { return ModelOf(spot); }), kSpotColorModel);
}

TEST_F(BookSyncTest, ABookSynchronisesItsOpenDocumentsButTheStyleSource) {
  NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const VlFile file = SaveSource();
  const VlFile target(folder / "target.vldoc");
  ASSERT_EQ(targetDb->SaveAs(target, kFalse), kSuccess);
  const size_t sourceCount = ListNames().size();

  vlhost::Book book{file, {file, VlFile(folder / "closed.vldoc"), target}};
  ASSERT_EQ(vlhost::SynchronizeBook(book), kSuccess);
  EXPECT_NE(InTarget("Gold"), kInvalidUID);
  EXPECT_EQ(ListNames().size(), sourceCount);

  // Without its style source open, a book changes nothing.
  vlhost::Book elsewhere{VlFile(folder / "closed.vldoc"), {target}};
  EXPECT_NE(vlhost::SynchronizeBook(elsewhere), kSuccess);
}

}  // namespace
