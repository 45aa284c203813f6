// Deleting swatches through the swatch utilities on real documents: the replacement plan's
// rules as one table, the filtering, sequences that fail rolled back whole, the usage split
// and the trim before a save and Optimize Document that rest on it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "SwatchUtilsFixture.h"
#include "documents/IDocumentUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"

namespace swatchtest {
namespace {

constexpr ClassID kRepointSwatchUsesCmdBoss{0xf9d16};

class DeleteSwatchesTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    UseFullDocument();
    if (HasFatalFailure()) return;
    // None and Paper, as a document made in a session has them from the application's list.
    if (swatches->GetNoneSwatchUID() == kInvalidUID) {
      UIDList none;
      ASSERT_EQ(Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &none), kSuccess);
      AddToList(none);
    }
    if (swatches->GetPaperSwatchUID() == kInvalidUID) {
      const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
      Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
      Get<IRenderingObject>(paper)->SetCanDelete(kFalse);
      swatches->InitializeList();
    }
    ASSERT_NE(swatches->GetPaperSwatchUID(), kInvalidUID);
    ASSERT_NE(swatches->GetNoneSwatchUID(), kInvalidUID);
    x = NewColor("X", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
    r = NewColor("R", kRGBColorSpace, {1, 0, 0});
    x30 = NewTint(x, 30);
    x50 = NewTint(x, 50);
    r50 = NewTint(r, 50);
    itemX = NewPageItem();
    itemX50 = NewPageItem();
    FillItem(itemX, x);
    FillItem(itemX50, x50);
  }
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    SwatchUtilsFixture::TearDown();
  }

  // The swatches the test made that the list still holds, by label, in label order.
  std::string Remaining() {
    std::string out;
    for (const auto& [label, uid] : labels)
      if (swatches->IndexOf(uid) >= 0) out += (out.empty() ? "" : " ") + label;
    return out;
  }
  std::string Label(UID uid) {
    for (const auto& [label, known] : labels)
      if (known == uid) return label;
    if (uid == swatches->GetNoneSwatchUID()) return "None";
    if (uid == swatches->GetPaperSwatchUID()) return "Paper";
    return uid == kInvalidUID ? "-" : "?";
  }
  void Name() { labels = {{"R", r}, {"R50", r50}, {"X", x}, {"X30", x30}, {"X50", x50}}; }

  UID x, r, x30, x50, r50, itemX, itemX50;
  std::map<std::string, UID> labels;
};

// The plan's rules: what goes with X and where the items filled with X and X's 50 % tint go.
TEST_F(DeleteSwatchesTest, ReplacementPlanRules) {
  struct Case {
    const char* name;
    std::function<UID()> replacement;  // also adds what the case needs
    std::function<UIDList()> extraDeleted;
    std::string remaining, fillOfX, fillOfX50;
  };
  const Case cases[] = {
      {"Paper: every tint of X goes, uses go to Paper",
       [this] { return swatches->GetPaperSwatchUID(); }, nullptr, "R R50", "Paper", "Paper"},
      {"a color R: X's 50 % pairs with R's 50 %, X's 30 % stays",
       [this] { return r; }, nullptr, "R R50 X30", "R", "R50"},
      {"a tint of R: the same root, the same pairs",
       [this] { return r50; }, nullptr, "R R50 X30", "R50", "R50"},
      {"None: aliases and derived swatches go, uses go to None",
       [this] { return swatches->GetNoneSwatchUID(); }, nullptr, "R R50", "None", "None"},
      {"a gradient: tints go, uses go to the gradient",
       [this] {
         const UID g = NewGradient("G", {r, r50});
         labels["G"] = g;
         return g;
       },
       nullptr, "G R R50", "G", "G"},
      {"a mixed ink: every tint of X goes",
       [this] {
         const UID z = NewColor("Z", kRGBColorSpace, {1, 1, 0}, kSpotColorModel);
         const UID m = NewMix("M", UIDList(db, {AddInk("Process Cyan", 0, true), InkOf(z)}), {0.5, 0.5});
         labels["M"] = m;
         labels["Z"] = z;
         return m;
       },
       nullptr, "M R R50 Z", "M", "M"},
      {"two deleted colors with 40 % tints: the first stays, the second pairs with it",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0});
         labels["Y"] = y;
         labels["X40"] = NewTint(x, 40);
         labels["Y40"] = NewTint(y, 40);
         FillItem(itemX50, labels["Y40"]);
         return r;
       },
       [this] { return UIDList(db, labels["Y"]); }, "R R50 X30 X40", "R", "X40"},
      {"a group: its members go with it under a color",
       [this] {
         const UID ink = InkOf(x);
         const UID group = NewMix("Grp", UIDList(db, ink), {0.5}, true);
         labels["Grp"] = group;
         labels["Mem"] = NewMember("Mem", group, {0.3});
         FillItem(itemX50, labels["Mem"]);
         return r;
       },
       [this] { return UIDList(db, labels["Grp"]); }, "R R50 X30", "R", "R"},
      {"a mixed ink of X's ink alone under Paper is left empty and goes",
       [this] {
         labels["Mx"] = NewMix("Mx", UIDList(db, InkOf(x)), {0.5});
         FillItem(itemX50, labels["Mx"]);
         return swatches->GetPaperSwatchUID();
       },
       nullptr, "R R50", "Paper", "Paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Name();
    const UID replacement = c.replacement();
    UIDList request(db, x);
    if (c.extraDeleted) request.Append(c.extraDeleted());
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    EXPECT_EQ(utils->DeleteSwatchesWithReplacement(&request, replacement), kSuccess)
        << replacement.Get();
    EXPECT_EQ(Remaining(), c.remaining);
    EXPECT_EQ(Label(FillOf(itemX)), c.fillOfX);
    EXPECT_EQ(Label(FillOf(itemX50)), c.fillOfX50);
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps + 1);
    EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(),
              request.Length() == 1 ? "Delete Swatch" : "Delete Swatches");
    SaveAndReopen("Plan.vldb");
    EXPECT_EQ(Remaining(), c.remaining) << "after reopening";
    EXPECT_EQ(Label(FillOf(itemX50)), c.fillOfX50) << "after reopening";
    // The next case starts from a fresh document.
    TearDown();
    SetUp();
  }
}

// Each failure point of the sequence leaves the document as it was and no undo step.
TEST_F(DeleteSwatchesTest, AFailureAnywhereRollsTheWholeSequenceBack) {
  struct Case {
    const char* name;
    vlhost::InjectedFailure failure;
  };
  const Case cases[] = {
      {"the re-pointing of the items", {vlhost::FailurePoint::kNestedDo, 0x4711, kRepointSwatchUsesCmdBoss, 0}},
      {"the re-pointing of a tint's base", {vlhost::FailurePoint::kNestedDo, 0x4711, kChangeColorCmdBoss, 0}},
      {"the tint pair", {vlhost::FailurePoint::kNestedDo, 0x4711, kRepointSwatchUsesCmdBoss, 1}},
      {"the delete command", {vlhost::FailurePoint::kNestedDo, 0x4711, kDeleteSwatchesCmdBoss, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Name();
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    const std::string before = Remaining();
    vlhost::CommandManager::Get().InjectFailure(c.failure);
    UIDList request(db, x);
    EXPECT_EQ(utils->DeleteSwatchesWithReplacement(&request, r), ErrorCode(0x4711));
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), ErrorCode(0x4711));
    ErrorUtils::RvClearGlobalError();
    vlhost::CommandManager::Get().ClearInjectedFailures();
    EXPECT_EQ(Remaining(), before);
    EXPECT_EQ(FillOf(itemX), x);
    EXPECT_EQ(FillOf(itemX50), x50);
    EXPECT_EQ(utils->GetBaseSwatchUID(Ref(x30)), x);
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
  }
  // And the same request then succeeds.
  UIDList request(db, x);
  EXPECT_EQ(utils->DeleteSwatchesWithReplacement(&request, r), kSuccess);
  EXPECT_EQ(FillOf(itemX50), r50);
}

TEST_F(DeleteSwatchesTest, FilteringAndRefusals) {
  Name();
  // A replacement among the swatches is refused before anything changes.
  FillItem(itemX, x30);
  UIDList withReplacement(db, {x30, r50});
  EXPECT_EQ(utils->DeleteSwatchesWithReplacement(&withReplacement, r50), kFailure);
  EXPECT_EQ(FillOf(itemX), x30);
  EXPECT_EQ(withReplacement.Length(), 2);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(Remaining(), "R R50 X X30 X50");
  // Undeletable entries leave the caller's list even when nothing is deleted; an entry
  // without a rendering object is one.
  UIDList reserved(db, {swatches->GetNoneSwatchUID(), swatches->GetPaperSwatchUID(), UID(0xfffff)});
  EXPECT_EQ(utils->DeleteSwatches(&reserved), kNoDeletableSwatchesError);
  EXPECT_TRUE(reserved.IsEmpty());
  UIDList none;
  EXPECT_EQ(utils->DeleteSwatches(nullptr), kNoDeletableSwatchesError);
  EXPECT_EQ(utils->DeleteSwatches(&none), kNoDeletableSwatchesError);
  // Three entries of which two stay: one swatch is named.
  UIDList three(db, {swatches->GetNoneSwatchUID(), swatches->GetPaperSwatchUID(), x});
  EXPECT_EQ(utils->DeleteSwatches(&three), kSuccess);
  EXPECT_EQ(three, UIDList(db, x));
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Delete Swatch");
  EXPECT_EQ(Remaining(), "R R50") << "X's tints went with it";
  EXPECT_EQ(FillOf(itemX50), swatches->GetNoneSwatchUID());
}

// The split: reserved swatches used, a used tint keeps its base, a gradient its stops.
TEST_F(DeleteSwatchesTest, UsedAndUnusedSplit) {
  const UID g = NewGradient("G", {r50});
  const UID spare = NewColor("Spare", kRGBColorSpace, {0, 1, 1});
  FillItem(itemX, g);
  UIDList used(db), unused(db);
  utils->GetUsedAndUnusedSwatches(db, &used, &unused, kTrue, kFalse, 1);
  for (UID uid : {x, x50, g, r50, r, swatches->GetNoneSwatchUID(), swatches->GetPaperSwatchUID()})
    EXPECT_TRUE(used.Contains(uid)) << uid.Get();
  EXPECT_TRUE(unused.Contains(spare));
  EXPECT_TRUE(unused.Contains(x30));
  EXPECT_FALSE(used.Contains(spare) || unused.Contains(x));
  EXPECT_TRUE(utils->IsSwatchUsed(db, x50, 0));
  EXPECT_TRUE(utils->IsSwatchUsed(db, swatches->GetNoneSwatchUID(), 0));
  EXPECT_FALSE(utils->IsSwatchUsed(db, spare, 0));
  // Neither part: both lists cleared.
  utils->GetUsedAndUnusedSwatches(db, &used, &unused, kFalse, kFalse, 0);
  EXPECT_TRUE(used.IsEmpty() && unused.IsEmpty());
}

// Optimize Document and the trim before a save delete the unnamed swatches nothing uses.
TEST_F(DeleteSwatchesTest, OptimizeAndTheTrimBeforeASaveDropUnusedUnnamedSwatches) {
  // Unnamed colors, as local copies leave them: made directly and listed after the named.
  auto local = [&](double green) {
    const UID uid = db->NewUID(kColorBoss);
    Get<IColorData>(uid)->SetColorData(kRGBColorSpace, {0, green, 0});
    Get<IRenderingObject>(uid)->SetVisibility(kFalse);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString());
    return uid;
  };
  UIDList made(db);
  for (int32 i = 0; i < 520; ++i) made.Append(local(i / 1000.0));
  AddToList(made);
  ASSERT_GT(swatches->CountSwatches(), 500);
  ASSERT_LT(swatches->CountNamedSwatches(), swatches->CountSwatches())
      << Get<IRenderingObject>(made[0])->GetSwatchName().GetUTF8String();
  FillItem(itemX, made[0]);
  FillItem(itemX50, made[1]);
  InterfacePtr<IDocumentUtils> documentUtils(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(documentUtils);
  documentUtils->OptimizeDocument(document, IDocumentUtils::kOptimizeSwatches);
  EXPECT_GE(swatches->IndexOf(made[0]), 0);
  EXPECT_GE(swatches->IndexOf(made[1]), 0);
  EXPECT_LT(swatches->IndexOf(made[2]), 0);
  EXPECT_GE(swatches->IndexOf(x30), 0) << "named swatches are no part of it";
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_GE(swatches->IndexOf(made[2]), 0) << "one undo step";
  // The document's own save trims its list before it writes.
  const std::filesystem::path path = folder / "Trimmed.vldb";
  ASSERT_EQ(document->SaveAs(VlFile(path)), kSuccess);
  List()->CloseAllDocs();
  EXPECT_EQ(checktest::CheckFile(path), std::vector<std::string>());
  Bind(OpenDocument(path));
  EXPECT_EQ(swatches->CountSwatches(), swatches->CountNamedSwatches() + 2) << "the save kept the two used";
  EXPECT_EQ(FillOf(itemX), made[0]);
  EXPECT_EQ(FillOf(itemX50), made[1]);
}

}  // namespace
}  // namespace swatchtest
