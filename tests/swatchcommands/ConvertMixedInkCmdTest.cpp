// The convert-mixed-inks command through the command manager, inside the sequence a
// deletion opens: mixed inks and groups reduced to one ink on the builder's real spaces,
// their swatches made tints with undo and redo and kept in a saved file, the tints merged,
// failures rolled back whole; the rounding of the strength on a scripted converter.
#include <cmath>
#include <limits>

#include "swatchcommands/ConvertMixedInks.h"
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/IListCmdData.h"
#include "vellora/INChannelUtils.h"
#include "vellora/ISubject.h"
#include "vellora/IUIDPairListData.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"

namespace swatchtest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;
using vlhost::CommandManager;

// Adds to the shared fixture what these tests repeat: making spot swatches, running the command,
// reading back the base and tint of a converted swatch, and giving a swatch a user on the page.
// The helpers work on the fixture's current db and swatches, so the UIDs passed to them must
// belong to that document.
class ConvertMixedInkCmdTest : public SwatchUtilsFixture {
 protected:
  UID Spot(const std::string& name, RvReal c, RvReal m, RvReal y, RvReal k) {
    return utils->CreateSpotCMYKSwatch(swatches.get(), RvString(name, RvString::kNoTranslate), c, m, y, k);
  }
  // Each entry is an ink and what takes its place; kInvalidUID as the second half means the ink
  // goes without a replacement. The order of the entries is kept, because the first entry for an
  // ink is the one that decides.
  UIDPairList Pairs(std::initializer_list<std::pair<UID, UID>> entries) const {
    UIDPairList pairs(db);
    for (const auto& [first, second] : entries) pairs.Append(first, second);
    return pairs;
  }
  // As the deletion with a replacement processes it: inside its sequence.
  ErrorCode Convert(const UIDList& items, const UIDPairList* pairs, const UIDList& deletion = UIDList()) {
    // The sequence is opened before the command is created and ended whatever the command
    // returned, so a failing case cannot leave it open for the next one. Everything done in it
    // counts as a single undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(RvString("Delete Swatch", RvString::kNoTranslate));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrivateConvertMixedInkCmdBoss));
    EXPECT_TRUE(cmd);
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches.get());
    // The default deletion list is a UIDList() without a database. It is swapped for an empty list
    // on db here, so the command gets a list that names its document even when nothing is being
    // deleted.
    InterfacePtr<IListCmdData>(cmd, kListCmdDataIID)->SetList(new UIDList(deletion.GetDataBase() ? deletion : UIDList(db)));
    // With a null pairs pointer the command's pair list stays unset, which is not the same as an
    // empty list: the command fails on the first, while an empty list would only say that no ink
    // is replaced.
    if (pairs) InterfacePtr<IUIDPairListData>(cmd, kUIDPairListDataIID)->SetPairs(new UIDPairList(*pairs));
    cmd->SetItemList(items);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    CmdUtils::EndCommandSequence(sequence);
    // The global error is cleared after the sequence has ended, so that an expected failure does
    // not carry over into the next command. The result was stored beforehand and is not affected.
    ErrorUtils::RvClearGlobalError();
    return code;
  }
  RvReal TintOf(UID uid) const { return Get<IColorOverrides>(uid)->GetTint(); }
  // A tint keeps the UID of the swatch it is a tint of under kBaseUIDDataIID; this is how the
  // tests see which ink's swatch a converted mixed ink now hangs on.
  UID BaseOf(UID uid) const { return Get<IPersistUIDData>(uid, kBaseUIDDataIID)->GetUID(); }
  // A page item filled with the swatch: a use of it that a replacement re-points.
  UID FilledWith(UID swatch) {
    // Works in three steps: find the spread of page 0, make a small spline item on that spread's
    // last layer, then apply a color attribute that holds the swatch's UID. Both the making and
    // the applying go through commands, and the UID of the new item is returned so that FillOf can
    // read its fill later.
    vlhost::PageLocation where;
    EXPECT_TRUE(vlhost::FindPage(db, 0, where));
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    // The layers count from zero, so the number of layers less one is the last layer of the
    // spread; with three layers that is index 2.
    InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData>(make, kNewPageItemCmdDataIID)
        ->Set(db, kSplineItemBoss, {RvPoint(10, 10), RvPoint(50, 50)}, ::GetUID(layer.get()));
    EXPECT_EQ(CmdUtils::ProcessCommand(make.get()), kSuccess);
    const UID item = make->GetItemList()->First();
    // The attribute is a separate object that carries the swatch's UID. It has to be filled in
    // before it goes into the list, because the command is built from that list and not from the
    // swatch.
    InterfacePtr<IRvUnknown> attr(::CreateObject(kItemColorAttr0Boss, kRvUnknownIID));
    InterfacePtr<IUIDAttrData>(attr, kUIDAttrDataIID)->SetUID(swatch);
    AttributeBossList list;
    list.ApplyAttribute(attr.get(), kInvalidClass);
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<ICommand> apply(paint->CreateApplyAttributeListCmd(list, UIDList(db, item)));
    EXPECT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    return item;
  }
  // Reads back the same color attribute that FilledWith applied. An item without an attribute
  // list, or without this attribute in it, answers kInvalidUID, so a lost fill shows up as a
  // mismatch and not as a crash.
  UID FillOf(UID item) const {
    InterfacePtr<IItemAttributeList> list(Get<IItemAttributeList>(item));
    InterfacePtr<IUIDAttrData> fill(
        list ? static_cast<IUIDAttrData*>(list->QueryAttribute(kItemColorAttr0Boss, kUIDAttrDataIID)) : nullptr);
    return fill ? fill->GetUID() : kInvalidUID;
  }
};

// --- reducing a mixed ink to one ink, on the spaces the builder makes ---------------------

TEST_F(ConvertMixedInkCmdTest, AMixedInkReducesToOneInkOnlyWhenOneSpotInkSurvives) {
  const UID a = Spot("Gold", 0, 0.2, 0.9, 0), b = Spot("Rust", 0, 0.6, 0.9, 0.2), c = Spot("Teal", 0.9, 0, 0.4, 0);
  // nearFull lies 5e-9 below 100, inside the 1e-8 within which a tint counts as full strength;
  // goldTint lies far outside it and so has to yield a factor.
  const UID goldTint = NewTint(a, 40), nearFull = NewTint(a, 100.0 - 5e-9);
  const UID process = NewColor("Sky", kCMYKColorSpace, {0.5, 0.1, 0, 0});
  const UID mix3 = NewMix("Three", UIDList(db, {InkOf(a), InkOf(b), InkOf(c)}), {0.5, 0.4, 0.3});
  const UID other = NewMix("Other", UIDList(db, {InkOf(b), InkOf(c)}), {0.5, 0.5});
  const UID gi = InkOf(a), ri = InkOf(b);
  struct Case {
    const char* what;
    UIDPairList pairs;
    bool reduces;
    std::vector<RvReal> factors;
    std::vector<int32> channelPairs;
  };
  // The channel pairs are read two at a time: the index of an ink value, then how to treat it. A
  // complemented index such as ~0 passes the value as it is; a plain index names an entry in the
  // factors. A factor of -1 there drops the channel, any other multiplies it. So {0, ~0, 1, 1}
  // with factors {-1.0, 0.4} keeps value 0 whole and takes 40 % of value 1. In the two cases where
  // Rust is replaced by something without a single spot ink, the lists end after Gold's entries.
  const Case cases[] = {
      {"Rust by Gold's swatch", Pairs({{ri, a}}), true, {-1.0, -1.0}, {0, ~0, 1, ~1}},
      {"Rust by a 40 % tint of Gold", Pairs({{ri, goldTint}}), true, {-1.0, 0.4}, {0, ~0, 1, 1}},
      {"a tint within 1e-8 of 100 is no factor", Pairs({{ri, nearFull}}), true, {-1.0, -1.0}, {0, ~0, 1, ~1}},
      {"Rust removed: its channel dropped", Pairs({{ri, kInvalidUID}}), true, {-1.0, -1.0}, {0, ~0, 1, 1}},
      {"the first of two entries for Rust decides", Pairs({{ri, kInvalidUID}, {ri, process}}), true, {-1.0, -1.0},
       {0, ~0, 1, 1}},
      {"Rust by a process color", Pairs({{ri, process}}), false, {-1.0}, {0, ~0}},
      {"Rust by another mixed ink", Pairs({{ri, other}}), false, {-1.0}, {0, ~0}},
      {"nothing replaced: two inks survive", Pairs({}), false, {-1.0, -1.0}, {0, ~0, 1, ~1}},
      {"both removed: none survives", Pairs({{gi, kInvalidUID}, {ri, kInvalidUID}}), false, {-1.0, -1.0},
       {0, 0, 1, 1}},
  };
  const UID mix = NewMix("Mix", UIDList(db, {gi, ri}), {0.5, 0.4});
  // Inside this loop c is the table row and hides the swatch c made above; after the loop the name
  // means Teal's swatch again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UID remaining = kInvalidUID;
    Q7Vector<RvReal> factors;
    Q7Vector<int32> pairs;
    INChannelBuilder* built =
        mixedinks::BuildSingleInkConverter(Ref(mix), InksOf(mix), &c.pairs, &remaining, &factors, &pairs);
    EXPECT_EQ(built != nullptr, c.reduces);
    EXPECT_EQ(std::vector<RvReal>(factors.begin(), factors.end()), c.factors);
    EXPECT_EQ(std::vector<int32>(pairs.begin(), pairs.end()), c.channelPairs);
    // A converter comes back with a reference that the caller must release; when the mixed ink
    // does not reduce, the result is null and there is nothing to release. The remaining ink is
    // checked only when there is a converter.
    if (built) {
      EXPECT_EQ(remaining, gi);
      built->Release();
    }
  }
  // An ink twice in the mixed ink counts once among the survivors.
  const UID twice = NewMix("Twice", UIDList(db, {gi, gi, ri}), {0.2, 0.3, 0.4});
  // Removing Rust leaves two entries that are both Gold's ink. Were the entries counted instead of
  // the different inks, two would seem to survive and no converter would be built.
  const UIDPairList rust = Pairs({{ri, kInvalidUID}});
  UID remaining = kInvalidUID;
  Q7Vector<RvReal> factors;
  Q7Vector<int32> pairs;
  INChannelBuilder* built = mixedinks::BuildSingleInkConverter(Ref(twice), InksOf(twice), &rust, &remaining, &factors, &pairs);
  ASSERT_TRUE(built);
  built->Release();
  EXPECT_EQ(remaining, gi);
  // Three inks with two removed reduce too.
  const UIDPairList two = Pairs({{ri, kInvalidUID}, {InkOf(c), a}});
  // The three results are emptied before they are used again, so that nothing checked after the
  // second call can stem from the first.
  remaining = kInvalidUID;
  factors.clear();
  pairs.clear();
  built = mixedinks::BuildSingleInkConverter(Ref(mix3), InksOf(mix3), &two, &remaining, &factors, &pairs);
  ASSERT_TRUE(built);
  built->Release();
}

// --- the strength rounded to whole percent ------------------------------------------------

// A converter that answers what it is told, whatever it is given.
class ScriptedConverter : public INChannelBuilder {
 public:
  explicit ScriptedConverter(std::vector<float> out) : fOut(std::move(out)) {}
  // AddRef and Release do nothing because the tests keep this object on the stack; a count that
  // deleted it at zero would free memory that was never allocated.
  void AddRef() const override {}
  void Release() const override {}
  ZebErr AddColorSpace(RpxColorSpaceHandle) override { return kZebNoErr; }
  RpxColorSpaceHandle GetColorSpace(uint8* flag, int32) override {
    if (flag) *flag = 0;
    return nullptr;
  }
  // Keeps the input so that a test can check which channels arrived and with what values. It
  // reports kZebNoErr even when the scripted output is empty, NaN or infinite, so turning those
  // down is left wholly to ConvertedTint.
  ZebErr ConvertValues(const std::vector<float>& in, std::vector<float>& out) override {
    given = in;
    out = fOut;
    return kZebNoErr;
  }
  // The pointer form answers -1 and records nothing. ConvertedTint has to use the vector form for
  // given to be filled.
  int32 ConvertValues(const float*, int32, float*, int32) override { return -1; }
  int32 CountColorSpaces() const override { return 0; }
  int32 CountChannelValues() const override { return 0; }
  int32 CountOutputValues() const override { return static_cast<int32>(fOut.size()); }
  int32 GetRequestedFamily() const override { return 4; }
  bool16 GetRequestedHasProcess() const override { return kFalse; }
  std::vector<float> given;

 private:
  std::vector<float> fOut;
};

// The strength is a fraction and the tint whole percent: 0.125 times 100 is 12.5, plus a half is
// 13, which is the result. The range that counts is that of the percent and not of the fraction:
// 3.0e8 would itself fit an int32, but 3.0e10 percent does not.
TEST(ConvertedTint, TheStrengthIsRoundedHalfUpThroughInt32AndWhatCannotBeATintFails) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> out;
    bool converts;
    RvReal tint;
  };
  // The values sit on the edges of float. 0.995f is slightly above 0.995 and so reaches 99.5 and
  // becomes 100. 0.12f is slightly below 0.12, so cutting off the decimals without adding the half
  // would give 11.
  const Case cases[] = {
      {"full strength", {1.0f}, true, 100},
      {"0.994 is 99", {0.994f}, true, 99},
      {"0.995 is 100", {0.995f}, true, 100},
      {"0.125 goes up to 13", {0.125f}, true, 13},
      {"0.12 is 12", {0.12f}, true, 12},
      {"the float nearest 0.005 lies below it", {0.005f}, true, 0},
      {"a negative strength", {-0.25f}, true, -25},
      {"no output", {}, false, 0},
      {"NaN", {std::nanf("")}, false, 0},
      {"infinity", {kInf}, false, 0},
      {"beyond int32", {3.0e8f}, false, 0},
  };
  // The pairs say that value 0 goes through as it is and that value 1 is multiplied by factor 1.
  // The converter should therefore receive 0.5 and 0.4 * 0.4 = 0.16.
  const Q7Vector<RvReal> values{0.5, 0.4};
  const Q7Vector<RvReal> factors{-1.0, 0.4};
  const Q7Vector<int32> pairs{0, ~0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedConverter converter(c.out);
    // No row expects -7, so a converting case cannot pass merely because the tint was left
    // untouched.
    RvReal tint = -7;
    EXPECT_EQ(mixedinks::ConvertedTint(&converter, values, factors, pairs, &tint), c.converts);
    if (c.converts) {
      EXPECT_EQ(tint, c.tint);
    }
    // The kept channels: value 0 as it is, value 1 times the factor, as floats.
    EXPECT_EQ(converter.given, (std::vector<float>{0.5f, static_cast<float>(0.4 * 0.4)}));
  }
  // Dropped channels are left out; pairs that name values or factors the color lacks fail.
  ScriptedConverter converter({0.5f});
  RvReal tint = 0;
  // With -1 in place of 0.4 as factor 1, the pair (1, 1) drops the second channel, and the
  // converter is given one value instead of two.
  EXPECT_TRUE(mixedinks::ConvertedTint(&converter, values, Q7Vector<RvReal>{-1.0, -1.0}, pairs, &tint));
  EXPECT_EQ(converter.given, std::vector<float>{0.5f});
  // These three calls each have one index out of reach. The first has no value 1, the second no
  // factor 1, and the third asks for value 5 of two. All must answer false without reading past
  // the end of a vector.
  EXPECT_FALSE(mixedinks::ConvertedTint(&converter, Q7Vector<RvReal>{0.5}, factors, pairs, &tint));
  EXPECT_FALSE(mixedinks::ConvertedTint(&converter, values, Q7Vector<RvReal>{-1.0}, pairs, &tint));
  EXPECT_FALSE(mixedinks::ConvertedTint(&converter, values, factors, Q7Vector<int32>{5, 0}, &tint));
}

// --- the command ---------------------------------------------------------------------------

TEST_F(ConvertMixedInkCmdTest, MixedInksAndGroupMembersBecomeTintsOfTheRemainingInkWithUndoAndAFile) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), rust = Spot("Rust", 0, 0.6, 0.9, 0.2);
  const UID gi = InkOf(gold), ri = InkOf(rust);
  const UID sky = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  const UID mix = NewMix("Mix", UIDList(db, {gi, ri}), {0.5, 0.4});
  const UID group = NewMix("Group", UIDList(db, {gi, ri}), {0, 0}, true);
  // The member is not in the item list passed below; it has to be reached through its group. The
  // group's own values are zero and produce no tint, while the member's 0.3 of Gold becomes 30.
  const UID member = NewMember("Group 1", group, {0.3, 0.8});
  const std::vector<std::string> displayed = DisplayNames();
  const int32 steps = CommandManager::Get().CountUndoSteps(db);
  const Snapshot before = TakeSnapshot(db);
  const UIDPairList rustGoes = Pairs({{ri, kInvalidUID}});

  ASSERT_EQ(Convert(UIDList(db, {group, mix}), &rustGoes), kSuccess);
  // The conversion, the removal of the group and the commands nested in them share the sequence,
  // so the user gets one undo step for all of it.
  EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps + 1);
  // Rust is dropped, so only Gold's value counts: 0.5 gives 50 for Mix and 0.3 gives 30 for the
  // member. Rust's 0.4 and 0.8 leave no trace.
  for (auto [swatch, tint] : {std::pair{mix, 50.0}, std::pair{member, 30.0}}) {
    SCOPED_TRACE(Name(swatch));
    EXPECT_EQ(BaseOf(swatch), gold);
    EXPECT_EQ(TintOf(swatch), tint);
    // A tint answers its base's inks and model; its own are gone.
    EXPECT_EQ(InksOf(swatch).GetUIDs(), std::vector<UID>{gi});
    EXPECT_EQ(Get<IColorData>(swatch)->GetColorSpace(), kNoColorSpace);
    EXPECT_EQ(Name(swatch), "Gold") << "a tint answers its base's name";
    // A position of zero or more means that the swatch is still displayed in the list, so
    // conversion changes it in place and does not hide it.
    EXPECT_GE(swatches->GetDisplayPosition(swatch), 0);
  }
  EXPECT_FALSE(db->IsValidUID(group)) << "the converted group is deleted";
  EXPECT_EQ(Name(sky), "Sky") << "a color with nothing to convert is left alone";
  ExpectUndoRedo(before);

  // After ExpectUndoRedo the document is in the converted state again, so that is the state saved
  // here. The UIDs taken before the save are used unchanged on the reopened file.
  SaveAndReopen("converted.vldb");
  EXPECT_EQ(BaseOf(mix), gold);
  EXPECT_EQ(TintOf(mix), 50.0);
  EXPECT_EQ(TintOf(member), 30.0);
  (void)displayed;
}

// The second case lists a convertible mixed ink ahead of one that is not: without Rust, Three
// still has Gold and Teal. One such item fails the whole command, so Mix must come out unconverted
// as well. The first case shows that the pair list is needed even when the item list is empty.
TEST_F(ConvertMixedInkCmdTest, MissingReplacementsAndAnythingThatCannotBeConvertedFailWithNothingChanged) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), rust = Spot("Rust", 0, 0.6, 0.9, 0.2),
            teal = Spot("Teal", 0.9, 0, 0.4, 0);
  const UID gi = InkOf(gold), ri = InkOf(rust), ti = InkOf(teal);
  const UID mix = NewMix("Mix", UIDList(db, {gi, ri}), {0.5, 0.4});
  const UID three = NewMix("Three", UIDList(db, {gi, ri, ti}), {0.5, 0.4, 0.1});
  const UIDPairList rustGoes = Pairs({{ri, kInvalidUID}});
  struct Case {
    const char* what;
    UIDList items;
    const UIDPairList* pairs;
  };
  const Case cases[] = {
      {"no ink replacements, even with nothing to convert", UIDList(db), nullptr},
      {"two inks left", UIDList(db, {mix, three}), &rustGoes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = CommandManager::Get().CountUndoSteps(db);
    EXPECT_EQ(Convert(c.items, c.pairs), kFailure);
    EXPECT_TRUE(TakeSnapshot(db) == before);
    // A failed command must leave no empty undo step behind, which a user would otherwise meet as
    // an undo that does nothing.
    EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps);
  }
}

// Every step's failure rolls the whole command back, nested commands included, and the
// swatch list's state flag is back as it was.
TEST_F(ConvertMixedInkCmdTest, AFailureInAnyStepLeavesTheDocumentAsBefore) {
  const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), rust = Spot("Rust", 0, 0.6, 0.9, 0.2);
  const UID gi = InkOf(gold), ri = InkOf(rust);
  const UID mix = NewMix("Mix", UIDList(db, {gi, ri}), {0.5, 0.4});
  // Twin and Mix both come out as 50 % of Gold. Without such a pair the merge would have nothing
  // to delete, and the third and fourth failure cases would not reach the steps they name.
  const UID twin = NewMix("Twin", UIDList(db, {gi, ri}), {0.5, 0.4});  // merged into Mix
  const UID group = NewMix("Group", UIDList(db, {gi, ri}), {0, 0}, true);
  NewMember("Group 1", group, {0.3, 0.8});
  InterfacePtr<IComponentSwatchListData>(Get<IComponentSwatchListData>(mix, kComponentSwatchListDataIID))
      ->SetComponentSwatches(new UIDList(db, {gold, rust}));
  const UIDPairList rustGoes = Pairs({{ri, kInvalidUID}});
  InterfacePtr<IObjectStateFlag> flag(Get<IObjectStateFlag>(workspace, kObjectStateFlagIID));
  ASSERT_TRUE(flag);
  // The flag is set to a value of the test's own choosing, so a command that set it to something
  // else for its work and did not put this value back would be noticed.
  flag->SetStateFlag(3);
  struct Case {
    const char* step;
    vlhost::InjectedFailure failure;
  };
  // Each row names where to fail, the error to answer, the command concerned and which run of it.
  // The last two rows fail the same command: run 0 is the merge's deletion and run 1 that of the
  // groups, so these rows depend on the merge coming first.
  const Case cases[] = {
      {"the command itself", {vlhost::FailurePoint::kSwatchCommandDo, 0x1234, kPrivateConvertMixedInkCmdBoss, 0}},
      {"the ink delete", {vlhost::FailurePoint::kNestedDo, 0x1234, kDeleteInkCmdBoss, 0}},
      {"the merge's deletion", {vlhost::FailurePoint::kNestedDo, 0x1234, kDeleteSwatchesCmdBoss, 0}},
      {"the groups' deletion", {vlhost::FailurePoint::kNestedDo, 0x1234, kDeleteSwatchesCmdBoss, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = CommandManager::Get().CountUndoSteps(db);
    CommandManager::Get().InjectFailure(c.failure);
    // The injected 0x1234 must come out of the command unchanged, not replaced by a general
    // kFailure, so that the caller learns which error stopped it.
    EXPECT_EQ(Convert(UIDList(db, {mix, twin, group}), &rustGoes), 0x1234);
    // The injected failure is removed before the next row and before the run at the end, which has
    // to succeed with the same items.
    CommandManager::Get().ClearInjectedFailures();
    EXPECT_TRUE(TakeSnapshot(db) == before);
    EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps);
    EXPECT_EQ(flag->GetStateFlag(), 3);
  }
  // Runs on the document that four failures have passed through. That it succeeds now shows that
  // the rollbacks left nothing in the way of a later conversion.
  ASSERT_EQ(Convert(UIDList(db, {mix, twin, group}), &rustGoes), kSuccess);
  EXPECT_FALSE(db->IsValidUID(twin)) << "the twin of Mix goes";
  EXPECT_FALSE(db->IsValidUID(group));
  EXPECT_EQ(flag->GetStateFlag(), 3);
}

// Which swatches the merge keeps: converted ones that came out equal to their base, to
// each other or to a tint already in the list.
TEST_F(ConvertMixedInkCmdTest, TheMergeKeepsOneSwatchPerBaseAndTint) {
  struct Case {
    const char* what;
    RvReal first, second;  // the values of Gold in the two mixed inks
    RvReal existing;       // a named tint of Gold already there; < 0: none
    bool useFirst, useSecond, useExisting, deleteSecond;
    bool firstStays, secondStays, existingStays;
  };
  // Only Gold's value makes the tint, as Rust is dropped: 0.4 becomes 40 and 1.0 becomes 100,
  // which is Gold itself and therefore gives way to it. The existing tint of 40.000000001 still
  // counts as equal to 40. Between two equal converted swatches the earlier one stays, used or
  // not. Against a tint already in the list the converted swatch stays, unless that tint is in
  // use.
  const Case cases[] = {
      {"two at 40 %: the later goes", 0.4, 0.4, -1, false, false, false, false, true, false, false},
      {"40 and 50 are two tints", 0.4, 0.5, -1, false, false, false, false, true, true, false},
      {"one at 100 % goes for its base", 1.0, 0.3, -1, false, false, false, false, false, true, false},
      {"an unused existing tint goes", 0.4, 0.3, 40.000000001, false, false, false, false, true, true, false},
      {"a used existing tint stays, the converted one goes", 0.4, 0.3, 40, false, false, true, false, false, true, true},
      {"a swatch the deletion deletes is left to it", 0.4, 0.4, -1, false, false, false, true, true, true, false},
      {"an existing tint of another percent stays", 0.4, 0.3, 60, false, false, false, false, true, true, true},
      {"a used later twin is deleted with a replacement", 0.4, 0.4, -1, false, true, false, false, true, false, false},
      {"a used earlier twin stays with its use", 0.4, 0.4, -1, true, false, false, false, true, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = " " + std::to_string(n++);
    UseFullDocument();
    const UID gold = Spot("Gold", 0, 0.2, 0.9, 0), rust = Spot("Rust", 0, 0.6, 0.9, 0.2);
    const UID gi = InkOf(gold), ri = InkOf(rust);
    const UIDPairList rustGoes = Pairs({{ri, kInvalidUID}});
    const UID first = NewMix("First" + tag, UIDList(db, {gi, ri}), {c.first, 0.4});
    const UID second = NewMix("Second" + tag, UIDList(db, {gi, ri}), {c.second, 0.4});
    // A negative entry in the table means that there is no existing tint; kInvalidUID then also
    // skips the check on it further down.
    const UID existing = c.existing < 0 ? kInvalidUID : NewTint(gold, c.existing);
    // A mixed ink takes no tint, so an item uses the converted ones; a tint uses the existing one.
    const UID firstUser = c.useFirst ? FilledWith(first) : kInvalidUID;
    const UID secondUser = c.useSecond ? FilledWith(second) : kInvalidUID;
    if (c.useExisting) NewTint(existing, 20);
    const UIDList deletion = c.deleteSecond ? UIDList(db, {second}) : UIDList(db);
    // First comes ahead of second in the item list, and this order is what earlier and later mean
    // in the table. When second is also in the deletion list, the merge passes over it and both
    // are still there afterwards, since only this command runs here and not the deletion around
    // it.
    ASSERT_EQ(Convert(UIDList(db, {first, second}), &rustGoes, deletion), kSuccess);
    EXPECT_EQ(db->IsValidUID(first) != kFalse, c.firstStays) << "first";
    EXPECT_EQ(db->IsValidUID(second) != kFalse, c.secondStays) << "second";
    if (existing != kInvalidUID) {
      EXPECT_EQ(db->IsValidUID(existing) != kFalse, c.existingStays) << "existing";
    }
    // The base outlives every case, including the one where a converted swatch is merged into it.
    EXPECT_TRUE(db->IsValidUID(gold));
    // A use of a swatch that went is now a use of the one it went for.
    if (firstUser != kInvalidUID) {
      EXPECT_EQ(FillOf(firstUser), c.firstStays ? first : second) << "first's use";
    }
    if (secondUser != kInvalidUID) {
      // In the case with a used second, second is deleted, so the item that was filled with it
      // must now answer first. An item still naming the deleted UID would fail here.
      EXPECT_EQ(FillOf(secondUser), c.secondStays ? second : first) << "second's use";
    }
  }
}

// The deletion line reaches the command: the mixed inks left with Gold's ink alone become
// tints of Gold, through undo, redo, a save and a reopen, and the file stays sound.
TEST(VelloraConvertMixedInkLines, ADeletionWithAReplacementTurnsMixedInksIntoTints) {
  const quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "Converted.vldb").string();
  // The document is number 1 until it is closed; the reopened file is number 2, which is why the
  // last list command names 2. The deletion is undone, listed, and done again before the save, so
  // the file holds the converted state.
  const quiretest::Outcome run = quiretest::RunVelloraSession(folder,
                                                              "new\n"
                                                              "swatch 1 new Gold cmyk 0 20 90 0 spot\n"
                                                              "swatch 1 new Teal cmyk 90 0 40 0 spot\n"
                                                              "swatch 1 new Rust cmyk 0 60 90 20 spot\n"
                                                              "swatch 1 new Mix mix Gold 40 Teal 60\n"
                                                              "swatch 1 new Solo mix Teal 50\n"
                                                              "swatch 1 new Kept mix Gold 40 Rust 60\n"
                                                              "swatch 1 delete Teal replace=Gold\n"
                                                              "undo 1\n"
                                                              "swatch 1 list\n"
                                                              "redo 1\n"
                                                              "saveas 1 " + file + "\n"
                                                              "close 1\n"
                                                              "open " + file + "\n"
                                                              "swatch 2 list\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Teal's ink is replaced by Gold, so Mix has 40 and 60 of the same ink. They are not added up to
  // 100: the result equals 1 - 0.6 * 0.4 = 0.76. Solo has Teal alone and keeps its 50. Kept has no
  // Teal and is not reported.
  EXPECT_EQ(velloratest::Lines(run.out, "converted: "),
            (std::vector<std::string>{"converted: Mix -> 76% of Gold", "converted: Solo -> 50% of Gold"}))
      << run.out;
  EXPECT_EQ(velloratest::Lines(run.out, "swatch 0x45: Mix  type: 0  model: mixed").size(), 2u)
      << "made, and undone a mixed ink again: " << run.out;
  // Found by the UID and not by the name Mix, because a tint answers the name of its base. The UID
  // 0x45 is the same in the reopened file.
  EXPECT_EQ(velloratest::Lines(run.out, "swatch 0x45: Gold  type: 0  model: spot  value: tint 76 of Gold").size(), 1u)
      << "reopened, Mix is Gold's tint: " << run.out;
  // The three lines are from the making of Kept, the list after the undo and the list of the
  // reopened file.
  EXPECT_EQ(velloratest::Lines(run.out, "swatch 0x47: Kept  type: 0  model: mixed").size(), 3u)
      << "a mix of two spot inks stays: " << run.out;
  const quiretest::Outcome check = quiretest::RunCheck(folder, file);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace swatchtest
