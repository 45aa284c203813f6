// The lock references of swatches kept in step with real page items through the private
// swatch commands: added and released with undo and redo, kept in the file, unlocked once
// nothing references them (through aliases either way), and a swatch made from a
// rendering object.
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/SwatchLocks.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vlhost/CommandManager.h"
#include "vlhost/LockedSwatches.h"
#include "vlhost/ObjectModel.h"

namespace swatchtest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;
using vlhost::CommandManager;

constexpr ClassID kPathItem{0xf8f02};
constexpr ClassID kGroupItem{0xf8f03};
// An item of the test's own with two different lists: the path list and, under 0x2503,
// the list object of the command that sets lists.
constexpr ClassID kTwoListItem{0xfbf46};

class SwatchLockReferencesTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    commands = Fetch<IPrivateSwatchCommands>();
    ASSERT_TRUE(commands);
  }
  void TearDown() override {
    commands = InterfacePtr<IPrivateSwatchCommands>();
    SwatchUtilsFixture::TearDown();
  }
  // An item on a spread of the document, as a page item is.
  UID Item(ClassID cls, std::initializer_list<UID> locked) {
    if (spreadDb != db) {
      spreadDb = db;
      spread = db->NewUID(kSpreadBoss);
      EXPECT_TRUE(Get<ISpreadUIDList>(db->GetRootUID(), kSpreadUIDListIID)->Append(spread));
    }
    const UID item = db->NewUID(cls);
    EXPECT_TRUE(Get<IHierarchy>(spread)->AddChild(item));
    EXPECT_EQ(vlhost::SetLockedSwatches(UIDList(db, item), UIDList(db, locked)), kSuccess);
    return item;
  }
  int32 Count(UID swatch) const { return Get<IUIDRefCount>(swatch, kSwatchLockCountIID)->GetCount(); }
  bool Locked(UID swatch) const { return utils->IsSwatchLocked(db, swatch) != kFalse; }
  void Add(UID item) { commands->AddLockedColorRefs(UIDRef(db, item)); }
  void Release(UID item) { commands->ReleaseLockedColorRefs(UIDRef(db, item)); }
  ErrorCode Unlock(std::initializer_list<UID> items) {
    const ErrorCode code = commands->UnlockUnreferencedSwatches(UIDList(db, items));
    ErrorUtils::RvClearGlobalError();
    return code;
  }
  bool DeletionWithReplacementLanded() {
    UIDList none(db);
    return utils->DeleteSwatchesWithReplacement(&none, kInvalidUID) != kFailure;
  }
  InterfacePtr<IPrivateSwatchCommands> commands;
  IDataBase* spreadDb = nullptr;
  UID spread = kInvalidUID;
};

TEST_F(SwatchLockReferencesTest, ItemsAddAndReleaseOneReferencePerSwatchWithUndoAndTheCountsKeptInTheFile) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}), red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID path = Item(kPathItem, {blue, red, blue});
  const UID group = Item(kGroupItem, {red});
  const UID bare = Item(kPathItem, {});

  const int32 steps = CommandManager::Get().CountUndoSteps(db);
  Add(bare);
  EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps) << "an empty list makes no command";
  const Snapshot before = TakeSnapshot(db);
  Add(path);
  EXPECT_EQ(Count(blue), 2);
  EXPECT_EQ(Count(red), 1);
  EXPECT_TRUE(Locked(blue) && Locked(red));
  ExpectUndoRedo(before);
  Add(group);
  EXPECT_EQ(Count(red), 2);
  Release(path);
  EXPECT_EQ(Count(blue), 0);
  EXPECT_EQ(Count(red), 1);
  EXPECT_TRUE(Locked(blue)) << "a release unlocks nothing";

  SaveAndReopen("lockrefs.vldb");
  EXPECT_EQ(Count(blue), 0);
  EXPECT_EQ(Count(red), 1);
}

TEST_F(SwatchLockReferencesTest, UnlockingTakesWhatNoItemStillHoldsAndNeverAReservedSwatch) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}), red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID black = utils->GetBlackSwatchUID(db);
  const UID first = Item(kPathItem, {blue, red, black});
  const UID second = Item(kGroupItem, {red});
  Add(first);
  Add(second);
  const bool blackLocked = Locked(black);

  EXPECT_EQ(Unlock({}), kSuccess);
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(Unlock({first}), kSuccess);
  EXPECT_FALSE(Locked(blue));
  EXPECT_TRUE(Locked(red)) << "the second item still holds it";
  EXPECT_EQ(Locked(black), blackLocked) << "a reserved swatch is never unlocked";
  ExpectUndoRedo(before, 2);  // the release, then the unlock
  EXPECT_EQ(Unlock({second}), kSuccess);
  EXPECT_FALSE(Locked(red));
  // Nothing left to unlock: no command.
  const int32 steps = CommandManager::Get().CountUndoSteps(db);
  EXPECT_EQ(Unlock({}), kSuccess);
  EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps);
}

// A count never stops at 0: a swatch released once too often is not taken for unreferenced.
TEST_F(SwatchLockReferencesTest, ASwatchReleasedOnceTooOftenStaysLocked) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID item = Item(kPathItem, {red});
  Add(item);
  Release(item);
  Release(item);
  EXPECT_EQ(Count(red), -1);
  EXPECT_EQ(Unlock({item}), kSuccess);
  EXPECT_EQ(Count(red), -2);
  EXPECT_TRUE(Locked(red));
}

// What is released is what is examined: the item's first list, 0x6604 before 0x2503.
TEST_F(SwatchLockReferencesTest, AnItemWithTwoListsReleasesAndExaminesTheSameOne) {
  std::vector<std::string> errors;
  ASSERT_TRUE(vlhost::ObjectModel::Current()->LoadDefinitions(
      "boss 0xfbf46 kTwoListItem {\n  0x6604 -> 0xf3000\n  0x2503 -> 0xf3001\n}\n", PluginID{0xf0001}, "test",
      errors))
      << (errors.empty() ? "" : errors[0]);
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}), red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID item = db->NewUID(kTwoListItem);
  Get<ILockedSwatchListData>(item, kPathLockedSwatchListIID)->SetLockedSwatches(UIDList(db, red));
  Get<ILockedSwatchListData>(item, kGroupLockedSwatchListIID)->SetLockedSwatches(UIDList(db, blue));
  Add(item);
  Add(Item(kPathItem, {blue}));
  EXPECT_EQ(Count(red), 1);
  EXPECT_EQ(Count(blue), 1);
  EXPECT_EQ(Unlock({item}), kSuccess);
  EXPECT_FALSE(Locked(red)) << "released and examined";
  EXPECT_TRUE(Locked(blue));
}

// An aliasing swatch and its alias are unlocked together when neither is referenced, and
// the aliasing one is deleted in favour of the other, whichever of the two the item locks.
TEST_F(SwatchLockReferencesTest, AliasPairsUnlockTogetherThroughEitherSide) {
  const bool replacing = DeletionWithReplacementLanded();
  for (bool itemLocksTheAliasing : {true, false}) {
    SCOPED_TRACE(itemLocksTheAliasing ? "the item locks the aliasing swatch" : "the item locks the alias target");
    Bind(NewDocument());
    const UID target = NewColor("Sea", kRGBColorSpace, {0, 0.4, 0.8});
    const UID aliasing = NewColor("Ocean", kRGBColorSpace, {0, 0.4, 0.8});
    utils->SetSwatchAlias(swatches.get(), aliasing, target);
    ASSERT_EQ(utils->GetSwatchAliasUID(db, aliasing), target);
    const UID item = Item(kPathItem, {itemLocksTheAliasing ? aliasing : target});
    const UID other = Item(kPathItem, {itemLocksTheAliasing ? target : aliasing});
    Add(item);
    Add(other);
    Release(other);  // the partner locked, with no reference left

    const ErrorCode code = Unlock({item});
    EXPECT_FALSE(Locked(target));
    if (replacing) {
      EXPECT_EQ(code, kSuccess);
      EXPECT_FALSE(db->IsValidUID(aliasing)) << "deleted in favour of its alias";
      EXPECT_TRUE(db->IsValidUID(target));
    } else {
      EXPECT_FALSE(Locked(aliasing));
      EXPECT_EQ(code, kFailure) << "the first failing deletion's code";
    }
  }
  // A partner still referenced keeps both locked.
  Bind(NewDocument());
  const UID target = NewColor("Sea", kRGBColorSpace, {0, 0.4, 0.8});
  const UID aliasing = NewColor("Ocean", kRGBColorSpace, {0, 0.4, 0.8});
  utils->SetSwatchAlias(swatches.get(), aliasing, target);
  const UID item = Item(kPathItem, {aliasing});
  Add(item);
  Add(Item(kPathItem, {target}));
  EXPECT_EQ(Unlock({item}), kSuccess);
  EXPECT_TRUE(Locked(aliasing) && Locked(target));
}

TEST_F(SwatchLockReferencesTest, ASwatchFromARenderingObjectIsListedUnnamedAndHiddenOrNotAtAll) {
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
  object->SetSwatchName(RvString("Given", RvString::kNoTranslate));
  InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kCMYKColorSpace, {0.1, 0.2, 0.3, 0});
  const int32 listed = swatches->CountSwatches();

  // Adding it fails: nothing is made, the error stays.
  const Snapshot before = TakeSnapshot(db);
  CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, 0x4321, kAddSwatchesCmdBoss, 0});
  EXPECT_EQ(commands->CreateSwatchFromRenderingObject(kColorBoss, db, object.get(), 0), kInvalidUID);
  CommandManager::Get().ClearInjectedFailures();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x4321);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(TakeSnapshot(db) == before);

  const UID made = commands->CreateSwatchFromRenderingObject(kColorBoss, db, object.get(), 1);
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(swatches->CountSwatches(), listed + 1);
  EXPECT_EQ(Name(made), "");
  EXPECT_EQ(swatches->GetDisplayPosition(made), -1);
  EXPECT_EQ(commands->CreateSwatchFromRenderingObject(kNoneSwatchBoss, db, object.get(), 0), kInvalidUID);
  EXPECT_EQ(commands->CreateSwatchFromRenderingObject(ClassID{0xfbf47}, db, object.get(), 0), kInvalidUID);
}

}  // namespace
}  // namespace swatchtest
