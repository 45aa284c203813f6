// The private swatch commands through the utilities boss, on two real documents: copies
// with their tints and mixed-ink groups, answers scripted in the alert queue, undo and
// redo as one step, the target saved and opened again; inks of colors and groups replaced
// on the builder's real color spaces; the swatch-library folder.
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/FileUtils.h"
#include "vlhost/CommandManager.h"

namespace swatchtest {
namespace {

class PrivateSwatchCommandsTest : public SwatchTransferFixture {
 protected:
  void SetUp() override {
    SwatchTransferFixture::SetUp();
    commands = Fetch<IPrivateSwatchCommands>();
    ASSERT_TRUE(commands);
  }
  void TearDown() override {
    commands = InterfacePtr<IPrivateSwatchCommands>();
    SwatchTransferFixture::TearDown();
  }
  // The load of the swatch facade, into there.
  ErrorCode Load(const UIDList& sources, UIDList* out, bool alert = true) {
    return commands->CopySwatches(sources, there.swatches.get(), RvString("", RvString::kNoTranslate), out, 0,
                                  kLoadSwatchCopy, alert ? kTrue : kFalse, kResolveBaseColorsSilently);
  }
  UID Spot(const std::string& name, RvReal c, RvReal m, RvReal y, RvReal k) {
    return utils->CreateSpotCMYKSwatch(db == here.db ? here.owner.get() : there.owner.get(),
                                       RvString(name, RvString::kNoTranslate), c, m, y, k);
  }
  std::vector<std::string> NamesIn(const Doc& doc, const UIDList& list) {
    std::vector<std::string> names;
    for (UID uid : list) names.push_back(uid == kInvalidUID ? "-" : NameIn(doc, uid));
    return names;
  }
  InterfacePtr<IPrivateSwatchCommands> commands;
};

TEST_F(PrivateSwatchCommandsTest, QueryInterfaceAnswersTheBoss) {
  InterfacePtr<IRvUnknown> boss(commands->QueryInterface(RvIID{0x132}));
  EXPECT_TRUE(boss);
}

TEST_F(PrivateSwatchCommandsTest, AnEmptyCopyIsNotFailedByACodeFromBeforeIt) {
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  UIDList out(there.db);
  EXPECT_EQ(Load(UIDList(db), &out), kSuccess);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db), steps) << "an empty sequence files no step";
}

TEST_F(PrivateSwatchCommandsTest, LoadOrdersItsResultRecordsPairsAndIsOneStepThatSurvivesASave) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0);
  const UID sea = NewColor("Sea", kRGBColorSpace, {0.1, 0.3, 0.5});
  const UID goldTint = NewTint(gold, 40);
  const UID goldTint2 = NewTint(gold, 40);  // the same percent twice makes one tint
  const UID skyTint = NewTint(sky, 50);
  const UID skyThere = In(there, [&] { return NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9}); });
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  ASSERT_TRUE(map);
  map->BeginTransfer(db, there.db);  // the caller's transfer keeps the pairs readable
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);
  UIDList out(there.db);
  out.Append(UID(7));  // the caller's entries stay in front
  ErrorUtils::RvSetGlobalErrorCode(kFailure);  // a code left from before the copy
  ASSERT_EQ(Load(UIDList(db, {goldTint, sky, gold, sea, goldTint2, skyTint}), &out), kSuccess);
  // Counterparts in base order (Gold first met through its tint), then the tints made.
  EXPECT_EQ(out[0], UID(7));
  out.Remove(0);
  EXPECT_EQ(NamesIn(there, out), (std::vector<std::string>{"Gold", "Sky", "Sea", "Gold", "Sky"}));
  EXPECT_EQ(out[1], skyThere);
  EXPECT_EQ(map->FindMapping(db, there.db, sky), skyThere);
  EXPECT_EQ(map->FindMapping(db, there.db, gold), out[0]);
  EXPECT_EQ(map->FindMapping(db, there.db, sea), out[2]);
  map->EndTransfer();
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db), steps + 1);
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(there.db).name, "Duplicate Swatches");
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(there.db), kSuccess);
  EXPECT_FALSE(there.db->IsValidUID(out[0]));
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(there.db), kSuccess);
  EXPECT_TRUE(there.db->IsValidUID(out[0]));
  EXPECT_EQ(there.swatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate)).GetUID(), out[0]);
  Bind(there.document);
  SaveAndReopen("loaded.vldb");
  EXPECT_NE(swatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  EXPECT_NE(swatches->FindSwatchByName(RvString("Sea", RvString::kNoTranslate)).GetUID(), kInvalidUID);
}

TEST_F(PrivateSwatchCommandsTest, EveryAnswerOfTheResolutionPerStep) {
  // Rust, a component of the mixed ink, meets a Rust of other values there and is asked
  // about; the gradient is resolved with the other swatches, last.
  const UID rust = Spot("Rust", 0, 0.6, 0.9, 0.2), silver = Spot("Silver", 0, 0, 0, 0.4);
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(rust), InkOf(silver)}), {0.5, 0.5});
  const UID sky = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  const UID ramp = NewGradient("Ramp", {sky, silver});
  const UID rustThere = In(there, [&] { return Spot("Rust", 0, 0.5, 0.9, 0.2); });
  In(there, [&] { return NewGradient("Ramp", {rustThere, rustThere}); });
  struct Case {
    const char* what;
    UIDList sources;
    std::vector<int16> buttons;  // scripted answers of the questions asked
    bool showAlert;
    ErrorCode result;
    std::vector<std::string> listed;
    int32 alerts;  // questions and the same-name warning
  };
  const Case cases[] = {
      {"keep there's Rust", UIDList(db, {mix}), {1}, true, kSuccess, {"Rust", "Silver", "Mix"}, 1},
      {"another Rust, warned once", UIDList(db, {mix}), {2}, true, kSuccess, {"Rust 2", "Silver", "Mix"}, 2},
      {"another Rust, silent", UIDList(db, {mix}), {2}, false, kSuccess, {"Rust 2", "Silver", "Mix"}, 1},
      {"cancel at a component", UIDList(db, {mix}), {3}, true, 2, {}, 1},
      // Gradients are not asked about: the cancel of the last step cannot be scripted.
      {"a gradient after its stops", UIDList(db, {ramp}), {}, true, kSuccess, {"Sky", "Silver", "Ramp 2"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::AlertService::ClearRecord();
    vlhost::AlertService::ClearQueue();
    for (int16 b : c.buttons) fHost.QueueAlertAnswers({b});
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(there.db);
    UIDList out(there.db);
    const ErrorCode code = Load(c.sources, &out, c.showAlert);
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.result);
    // Nothing of a cancelled copy is handed out or kept.
    EXPECT_EQ(NamesIn(there, out), c.listed);
    if (!c.buttons.empty() && c.buttons[0] == 1) {
      EXPECT_EQ(out[0], rustThere);
    }
    EXPECT_EQ(static_cast<int32>(fHost.GetAlertTexts().size()), c.alerts)
        << testing::PrintToString(fHost.GetAlertTexts());
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(there.db), steps + (c.result == kSuccess ? 1 : 0));
    if (c.result == kSuccess) vlhost::CommandManager::Get().Undo(there.db);
    ErrorUtils::RvClearGlobalError();
  }
}

TEST_F(PrivateSwatchCommandsTest, GroupMembersFollowTheTargetGroupsNameAndStayUnique) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), silver = Spot("Silver", 0, 0, 0, 0.4);
  const UID duo = NewMix("Duo", UIDList(db, {InkOf(gold), InkOf(silver)}), {0, 0}, true);
  const UID low = NewMember("Duo Low", duo, {0.1, 0.2});
  const UID high = NewMember("Duo High", duo, {0.8, 0.9});
  UIDList out(there.db);
  vlhost::AlertService::ClearQueue();
  ASSERT_EQ(Load(UIDList(db, {low, high}), &out, false), kSuccess);
  // Components, then the group, then its members.
  EXPECT_EQ(NamesIn(there, out), (std::vector<std::string>{"Gold", "Silver", "Duo", "Duo Low", "Duo High"}));
  UIDList again(there.db);
  // A second load into a group renamed there: the members take its name, and a name the
  // list holds already gets a number.
  const UID duoThere = out[2];
  InterfacePtr<IRenderingObject>(static_cast<IRenderingObject*>(there.db->Instantiate(duoThere, kRenderingObjectIID)))
      ->SetSwatchName(RvString("Pair", RvString::kNoTranslate));
  In(there, [&] { return NewColor("Pair Low", kRGBColorSpace, {0.3, 0.3, 0.3}); });
  const UID lowThree = NewMember("Duo Low", duo, {0.3, 0.3});
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  map->BeginTransfer(db, there.db);
  map->AddMapping(db, there.db, duo, duoThere);
  map->AddMapping(db, there.db, gold, out[0]);
  map->AddMapping(db, there.db, silver, out[1]);
  ASSERT_EQ(Load(UIDList(db, {lowThree}), &again, false), kSuccess);
  map->EndTransfer();
  ASSERT_FALSE(again.IsEmpty());
  const std::string made = NameIn(there, again.Last());
  EXPECT_EQ(made.rfind("Pair Low", 0), 0u) << made;
  EXPECT_NE(made, "Pair Low");
}

// The mixed ink's spaces come from the builder; the ink utilities name the inks.
TEST_F(PrivateSwatchCommandsTest, ReplacingInksOfAColorOnRealSpaces) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), silver = Spot("Silver", 0, 0, 0, 0.4);
  const UID teal = Spot("Teal", 1, 0, 0.3, 0);
  const UID goldTint = NewTint(teal, 40);
  struct Case {
    const char* what;
    UIDList replaced, replacements;
    ErrorCode result;
    std::vector<UID> inks;  // after; empty with a process result
    int32 model;
  };
  const UID g = InkOf(gold), s = InkOf(silver), t = InkOf(teal);
  const Case cases[] = {
      {"nothing replaced keeps both inks", UIDList(db, {t}), UIDList(db, {silver}), kSuccess, {g, s}, kMixedInkColorModel},
      {"silver by a tint of teal", UIDList(db, {s}), UIDList(db, {goldTint}), kSuccess, {g, t}, kMixedInkColorModel},
      {"both removed: process", UIDList(db, {g, s}), UIDList(db, {kInvalidUID, kInvalidUID}), kSuccess, {}, kProcessColorModel},
      {"lists that do not match", UIDList(db, {g, s}), UIDList(db, {kInvalidUID}), kFailure, {g, s}, kMixedInkColorModel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UID mix = NewMix(std::string("Mix ") + c.what, UIDList(db, {g, s}), {0.5, 0.4});
    EXPECT_EQ(commands->ReplaceInksInColor(UIDRef(db, mix), c.replaced, c.replacements), c.result);
    InterfacePtr<IInkData> data(Get<IInkData>(mix));
    EXPECT_EQ(data->GetColorModel(), c.model);
    EXPECT_EQ(data->GetInkUIDs().GetUIDs(), c.inks);
    if (c.model == kMixedInkColorModel && c.result == kSuccess && c.what[0] == 's') {
      // The tint's share: 0.4 of silver becomes 0.4 x 40 % of teal.
      InterfacePtr<IColorData> color(Get<IColorData>(mix));
      ASSERT_EQ(color->GetComponents().size(), 2u);
      EXPECT_NEAR(color->GetComponents()[1], 0.16, 1e-6);
    }
    ErrorUtils::RvClearGlobalError();
  }
}

TEST_F(PrivateSwatchCommandsTest, SpotColorsTurnedProcessLeaveHiddenMixedInksToo) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), silver = Spot("Silver", 0, 0, 0, 0.4);
  const UID teal = Spot("Teal", 1, 0, 0.3, 0), plum = Spot("Plum", 0.5, 0.9, 0, 0);
  const UID g = InkOf(gold), s = InkOf(silver), t = InkOf(teal), p = InkOf(plum);
  // Both its inks go: the hidden mixed ink becomes a process color.
  const UID hidden = NewMix("Hidden", UIDList(db, {g, s}), {0.5, 0.4});
  Get<IRenderingObject>(hidden)->SetVisibility(kFalse);
  const UID untouched = NewMix("Pair", UIDList(db, {t, p}), {0.5, 0.5});
  const int32 process = kProcessColorModel, spot = kSpotColorModel;
  const UIDList turned(db, {gold, silver});
  EXPECT_EQ(commands->UpdateMixedInksAfterColorChange(swatches.get(), turned, &spot), kSuccess);
  EXPECT_EQ(commands->UpdateMixedInksAfterColorChange(swatches.get(), turned, nullptr), kSuccess);
  EXPECT_EQ(commands->UpdateMixedInksAfterColorChange(nullptr, turned, &process), kSuccess);
  EXPECT_EQ(Get<IInkData>(hidden)->CountInks(), 2);
  ASSERT_EQ(commands->UpdateMixedInksAfterColorChange(swatches.get(), turned, &process), kSuccess);
  EXPECT_EQ(Get<IInkData>(hidden)->GetColorModel(), kProcessColorModel);
  EXPECT_EQ(Get<IInkData>(hidden)->CountInks(), 0);
  EXPECT_EQ(Get<IInkData>(untouched)->GetInkUIDs().GetUIDs(), (std::vector<UID>{t, p}));
}

TEST_F(PrivateSwatchCommandsTest, SwatchLibrariesFolderStaysInThePresets) {
  VlFile folder;
  EXPECT_FALSE(commands->GetSwatchLibrariesFolder(&folder, RvString()));
  const std::filesystem::path libraries = folder.GetPath();
  EXPECT_EQ(libraries.filename(), "Swatch Libraries");
  std::filesystem::create_directories(libraries / "Inks");
  std::filesystem::create_directories(libraries.parent_path() / "Elsewhere");
  struct Case {
    const char* sub;
    bool exists;
  };
  for (const Case& c : {Case{"Inks", true}, Case{"Missing", false}, Case{"..", false}, Case{"../Elsewhere", false}}) {
    SCOPED_TRACE(c.sub);
    VlFile found;
    EXPECT_EQ(commands->GetSwatchLibrariesFolder(&found, RvString(c.sub, RvString::kNoTranslate)) != 0, c.exists);
    // A refused name leaves the folder as it was.
    EXPECT_EQ(c.sub[0] == '.' ? found.GetPath() : found.GetPath().parent_path(), libraries) << found.GetPath();
  }
}

}  // namespace
}  // namespace swatchtest
