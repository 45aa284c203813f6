// The application's lists filled with their defaults (in a database of their own until
// the session has one), the UI color lists and commands, the overprint-black preference.
#include "color/ColorTestSupport.h"
#include "color/IOverprintBlackPreference.h"
#include "documents/StoredFormSupport.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/Preferences.h"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

// The application workspace's lists on the root of a database.
constexpr const char* kAppListsBoss = R"(
boss 0xf9b10 kTestAppListsBoss {
  0x1f02 -> 0x1f03
  0x1f03 -> 0x1f04
  0x1f05 -> 0x1f0c
  0x119  -> 0xf0601
}
)";

// Two databases take part: the fixture's own, and a second one made here whose root object carries
// the list interfaces of the test boss above. The defaults are filled into the lists of that root,
// while the commands on UI colors and the overprint preference run on the fixture's workspace and
// document or, without a target, on the session. Undo steps and snapshots belong to one database,
// so each check has to name the right one.
class AppListsTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    // The class must be defined before NewUID below can make an object of it.
    storedtest::DefineClasses(fHost.GetHost(), kAppListsBoss, "applists.bosses");
    appDB = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(appDB->CreateNew(0), kSuccess);
    root = appDB->NewUID(ClassID(0xf9b10));
    // Closed before the tests begin, so that making the root is not part of a step they count: the
    // first test expects exactly one undo step after the filling.
    appDB->EndTransaction();
    appList = InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(appDB->Instantiate(root, kSwatchListIID)));
    ASSERT_TRUE(appList);
  }
  void TearDown() override {
    // The list belongs to an object in appDB, so the reference is let go before that database is
    // deleted.
    appList = {};
    DBUtils::DeleteDataBase(appDB);
    ColorFixture::TearDown();
  }
  // Names a swatch by its place in the list, so a UID goes through IndexOf first and must be
  // listed. The object is fetched from appDB, not from the fixture's database.
  std::string AppName(int32 i) const {
    InterfacePtr<IRenderingObject> object(
        static_cast<IRenderingObject*>(appDB->Instantiate(appList->GetNthSwatch(i).GetUID(), kRenderingObjectIID)));
    return RvString(object->GetSwatchName()).GetUTF8String();
  }

  IDataBase* appDB = nullptr;
  UID root = kInvalidUID;
  InterfacePtr<ISwatchList> appList;
};

TEST_F(AppListsTest, AnEmptyApplicationListFillsItsDefaultsInTheStepItRunsIn) {
  auto& manager = vlhost::CommandManager::Get();
  // An open sequence stands for a step that some caller is already running; the filling has to
  // join it, which the single undo step further down proves.
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  appList->InitializeList();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  ASSERT_EQ(appList->CountSwatches(), 13);
  Names names;
  for (int32 i = 0; i < 13; ++i) names.push_back(AppName(i));
  // The order counts as well as the names: they stand in character order, not by number, so C=100
  // M=90 comes before C=15 because 0 sorts before 5.
  EXPECT_EQ(names, (Names{"Black", "C=0 M=0 Y=100 K=0", "C=0 M=100 Y=0 K=0", "C=100 M=0 Y=0 K=0",
                          "C=100 M=90 Y=10 K=0", "C=15 M=100 Y=100 K=0", "C=75 M=5 Y=100 K=0", "Cyan", "Magenta",
                          "None", "Paper", "Registration", "Yellow"}));
  auto at = [&](UID uid, RvIID iid) { return appDB->Instantiate(uid, iid); };
  const UID registration = appList->GetRegistrationSwatchUID();
  EXPECT_EQ(AppName(appList->IndexOf(registration)), "Registration");
  InterfacePtr<IInkData> regInks(static_cast<IInkData*>(at(registration, kInkDataIID)));
  EXPECT_EQ(regInks->GetColorModel(), kRegistrationColorModel);
  InterfacePtr<IRenderingObject> paper(static_cast<IRenderingObject*>(at(appList->GetPaperSwatchUID(), kRenderingObjectIID)));
  EXPECT_TRUE(paper->GetCanEdit());
  EXPECT_FALSE(paper->GetCanDelete());
  EXPECT_EQ(paper->GetSpecialEditInfo(), 3);
  EXPECT_EQ(RvString(paper->GetSwatchUIName()).GetUTF8String(), "[Paper]");
  const UID cyan = appList->FindSwatchByName(RvString("Cyan", RvString::kNoTranslate)).GetUID();
  InterfacePtr<IRenderingObject> cyanObject(static_cast<IRenderingObject*>(at(cyan, kRenderingObjectIID)));
  InterfacePtr<IColorOverrides> cyanType(static_cast<IColorOverrides*>(at(cyan, kColorOverridesIID)));
  EXPECT_FALSE(cyanObject->GetVisibility());
  EXPECT_EQ(cyanType->GetColorType(), kProcessInkColorType);
  // 13 listed less 10 displayed leaves three hidden swatches, Cyan being one; hidden ones still
  // count in CountSwatches and are found by name.
  EXPECT_EQ(appList->CountDisplayed(), 10) << "the process-ink swatches are hidden";
  const UID value = appList->FindSwatchByName(RvString("C=75 M=5 Y=100 K=0", RvString::kNoTranslate)).GetUID();
  InterfacePtr<IColorData> valueColor(static_cast<IColorData*>(at(value, kColorDataIID)));
  // The name gives percentages and the color data fractions: C=75 is 0.75, M=5 is 0.05 and Y=100
  // is 1.0.
  EXPECT_TRUE(EqualComponents(valueColor->GetComponents(), {0.75, 0.05, 1.0, 0.0}));
  EXPECT_EQ(AppName(appList->IndexOf(appList->GetNoneSwatchUID())), "None");

  ASSERT_EQ(manager.CountUndoSteps(appDB), 1);
  ASSERT_EQ(manager.Undo(appDB), kSuccess);
  EXPECT_EQ(appList->CountSwatches(), 0);
  ASSERT_EQ(manager.Redo(appDB), kSuccess);
  EXPECT_EQ(appList->CountSwatches(), 13);
  appList->InitializeList();
  EXPECT_EQ(appList->CountSwatches(), 13) << "a list with swatches gets no more";
  EXPECT_EQ(manager.CountUndoSteps(appDB), 1) << "and files no step of its own";
}

TEST_F(AppListsTest, AFailingDefaultStopsTheFillingAndUndoesIt) {
  vlhost::InjectedFailure failure;
  failure.commandClass = kNewColorCmdBoss;
  failure.skip = 3;
  vlhost::CommandManager::Get().InjectFailure(failure);
  const Snapshot before = TakeSnapshot(appDB);
  // No sequence surrounds this call, so the filling itself has to take back whatever it had made.
  appList->InitializeList();
  vlhost::CommandManager::Get().ClearInjectedFailures();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  // The test reads the failure from the global error code; left set, it could reach the commands
  // that follow.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(appList->CountSwatches(), 0);
  EXPECT_TRUE(TakeSnapshot(appDB) == before);
}

TEST_F(AppListsTest, UIColorsStartWithTheDefaultsAndChangeThroughTheirCommands) {
  InterfacePtr<ISwatchList> appColors(static_cast<ISwatchList*>(appDB->Instantiate(root, kUIColorListIID)));
  appColors->InitializeList();
  ASSERT_EQ(appColors->CountSwatches(), 37);
  InterfacePtr<IColorData> sixteen(
      static_cast<IColorData*>(appDB->Instantiate(appColors->GetNthSwatch(16).GetUID(), kColorDataIID)));
  EXPECT_EQ(sixteen->GetComponents(), (Q7Vector<RvReal>{0.0, 0.0, 0.53}));
  // UI colors have no names and no black swatch to answer with, yet all 37 are displayed.
  EXPECT_EQ(appColors->GetBlackSwatchUID(), kInvalidUID);
  EXPECT_EQ(appColors->CountNamedSwatches(), 0);
  EXPECT_EQ(appColors->CountDisplayed(), 37);

  // A document's list starts empty and stays so.
  uiColors->InitializeList();
  EXPECT_EQ(uiColors->CountSwatches(), 0);
  InterfacePtr<IRvUnknown> owner(At<IRvUnknown>(workspace, kRvUnknownIID));
  const Snapshot before = TakeSnapshot(db);
  UIDList made;
  ASSERT_EQ(Run(kNewUIColorCmdBoss, owner.get(),
                [](ICommand* cmd) { InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {1, 0, 0}); },
                &made),
            kSuccess);
  ASSERT_EQ(uiColors->CountSwatches(), 1);
  EXPECT_EQ(made, UIDList(db, uiColors->GetNthSwatch(0).GetUID()));
  // Ends with the change redone: the color in made must exist again for the set command that
  // follows.
  ExpectUndoRedo(before);
  const Snapshot beforeSet = TakeSnapshot(db);
  ASSERT_EQ(Run(kSetUIColorCmdBoss, owner.get(),
                [&](ICommand* cmd) {
                  InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {0, 1, 0});
                  cmd->SetItemList(made);
                }),
            kSuccess);
  EXPECT_EQ(Get<IColorData>(made.First())->GetComponents(), (Q7Vector<RvReal>{0, 1, 0}));
  ExpectUndoRedo(beforeSet);
  EXPECT_EQ(Run(kSetUIColorCmdBoss, owner.get(), nullptr), kFailure) << "no UI color named";

  // The UI color utilities answer the document's own colors.
  Utils<IUIColorUtils> utils;
  ASSERT_TRUE(utils);
  EXPECT_EQ(utils->GetNthUIColor(0, document), made.First());
  // Index 1 is just past the single color, and the answer is kInvalidUID.
  EXPECT_EQ(utils->GetNthUIColor(1, document), kInvalidUID);
  EXPECT_EQ(utils->GetUIColorIndex(made.First(), document), 0);
  const UIColorRGB rgb = utils->GetUIColorRGB(db, made.First());
  EXPECT_EQ(rgb.green, 1.0);
  // The workspace is an object but no UI color; zeros come back for it.
  const UIColorRGB notAColor = utils->GetUIColorRGB(db, workspace);
  EXPECT_EQ(notAColor.red + notAColor.green + notAColor.blue, 0.0);
}

TEST_F(AppListsTest, OverprintBlackChangesTheDocumentsOrTheApplicationsPreference) {
  InterfacePtr<IOverprintBlackPreference> docPref(QueryPreferences<IOverprintBlackPreference>(document));
  InterfacePtr<IOverprintBlackPreference> appPref(QuerySessionPreferences<IOverprintBlackPreference>());
  ASSERT_TRUE(docPref && appPref);
  EXPECT_TRUE(docPref->GetOverprintBlack());
  const Snapshot before = TakeSnapshot(db);
  // The target given to the command chooses the preference: the document changes its own and
  // leaves the application's on, while nullptr below changes the application's.
  ASSERT_EQ(Run(kSetOverprintBlackCmdBoss, document,
                [](ICommand* cmd) {
                  InterfacePtr<IOverprintBlackPreference>(cmd, kOverprintBlackPreferenceIID)->SetOverprintBlack(false);
                }),
            kSuccess);
  EXPECT_FALSE(docPref->GetOverprintBlack());
  EXPECT_TRUE(appPref->GetOverprintBlack());
  ExpectUndoRedo(before);
  ASSERT_EQ(Run(kSetOverprintBlackCmdBoss, nullptr,
                [](ICommand* cmd) {
                  InterfacePtr<IOverprintBlackPreference>(cmd, kOverprintBlackPreferenceIID)->SetOverprintBlack(false);
                }),
            kSuccess);
  EXPECT_FALSE(appPref->GetOverprintBlack());
  // The document's preference is still off after the undo and redo above, so it is stored as the
  // byte 0; reading the byte 1 turns it on again.
  const storedtest::Bytes stored = storedtest::WriteStored(docPref.get(), kOverprintBlackPreferenceImpl);
  EXPECT_EQ(stored, storedtest::Bytes{0});
  EXPECT_EQ(storedtest::ReadStored(docPref.get(), kOverprintBlackPreferenceImpl, storedtest::Bytes{1}), 0);
  EXPECT_TRUE(docPref->GetOverprintBlack());
}

}  // namespace
}  // namespace colortest
