// Swatches and tints applied to page items and text through the host's apply commands,
// with the plug-in's hooks: tints moved onto their base and reset, flags switched off,
// the None swatch's values, exchanged paints, the tint that goes with a swatch applied
// to the selection, and stories stored and reopened; each with undo and redo.
#include "color/ColorTestSupport.h"
#include "vellora/IApplyAttrCmdOptions.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IAttributePrePost.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IHierarchy.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/INewStoryCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObjectUI.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISpread.h"
#include "vellora/IStoryList.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextModel.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"
#include "vlhost/Scripting.h"

namespace colortest {
namespace {

// One double stands for a value of any kind: it is written through each data interface the new
// attribute turns out to have. So `Attr(cls, 1)` switches a flag on, `Attr(cls, 0)` switches it
// off, and a UID passed as a number comes back as that UID, since a double holds every 32-bit
// value exactly. An interface the attribute lacks gives a null pointer and its line does nothing.
InterfacePtr<IRvUnknown> Attr(ClassID cls, double value) {
  InterfacePtr<IRvUnknown> a(::CreateObject(cls, kRvUnknownIID));
  if (InterfacePtr<IUIDAttrData> u(a, kUIDAttrDataIID); u) u->SetUID(UID(static_cast<uint32>(value)));
  if (InterfacePtr<IRealAttrData> r(a, kRealAttrDataIID); r) r->SetValue(value);
  if (InterfacePtr<IBoolAttrData> b(a, kBoolAttrDataIID); b) b->SetValue(value != 0);
  if (InterfacePtr<IInt32AttrData> n(a, kInt32AttrDataIID); n) n->SetValue(static_cast<int32>(value));
  return a;
}

// The tests share two pieces of state. `item` is the page item that `Apply` and `Own` fall back
// to, and table-driven tests put a fresh one there per case. `changes` holds the change list of
// the last `Apply`; undo, redo and commands run in other ways leave it as it was.
class ApplyPathTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    // The spread has to exist before the first `NewItem`, which looks up a page of it.
    ASSERT_NE(vlhost::AddFirstSpread(db, RvRect(0, 0, 200, 200)), kInvalidUID);
    // The bare document's list has no None yet: it gets one, as new documents do.
    none = db->NewUID(kNoneSwatchBoss);
    swatches->AddSwatch(none);
    red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
    blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
    // `blue` is the base of this tint, so a color that ends as `S(blue)` after starting as
    // `S(blue30)` proves the move onto the base.
    blue30 = NewTint(blue, 30);
    white = NewColor("White", kCMYKColorSpace, {0, 0, 0, 0});
    // The components equal those of `white`; the spot model is the one difference, so the two
    // together show that the model counts in the white rule.
    whiteSpot = NewColor("WhiteSpot", kCMYKColorSpace, {0, 0, 0, 0}, kSpotColorModel);
    item = NewItem(kSplineItemBoss);
    ASSERT_TRUE(utils);
  }
  void TearDown() override {
    // The script settings belong to the host and outlast a test. Resetting them here also covers a
    // test that an ASSERT ended halfway through its cases.
    vlhost::GetScriptHostSettings() = {};
    ColorFixture::TearDown();
  }
  // The item goes into the last layer of the spread, and its UID is read from the command's item
  // list after the command has run.
  UID NewItem(ClassID cls) {
    vlhost::PageLocation where;
    EXPECT_TRUE(vlhost::FindPage(db, 0, where));
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
    data->Set(db, cls, {RvPoint(10, 10), RvPoint(50, 50)}, ::GetUID(layer.get()));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return cmd->GetItemList()->First();
  }
  // Applies the attributes through the host's command; its change list is kept.
  ErrorCode Apply(std::initializer_list<InterfacePtr<IRvUnknown>> attrs, UIDList items = UIDList(), bool after = false) {
    // A default argument cannot name a member such as `item`, so an empty list stands for it and
    // is filled in here.
    if (items.IsEmpty()) items = UIDList(db, item);
    AttributeBossList list;
    for (const auto& a : attrs) list.ApplyAttribute(a.get(), kInvalidClass);
    InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeListCmd(list, items));
    // The option sits on the command, so it has to be set before the command is processed.
    if (after) InterfacePtr<IApplyAttrCmdOptions>(cmd, kApplyAttrCmdOptionsIID)->SetRunAfterApply(kTrue);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // Cleared first, so that a command without a change list leaves an empty vector rather than
    // the entries of the call before.
    changes.clear();
    InterfacePtr<IAttrChangeList> entered(cmd, kAttrChangeListIID);
    for (int32 n = 0; entered && n < entered->Count(); ++n)
      changes.push_back({entered->GetNthClass(n).Get(), entered->GetNthPosition(n)});
    return code;
  }
  // The item's own value of a class: "-" for none.
  std::string Own(ClassID cls, UID of = kInvalidUID) {
    // An invalid UID selects the current `item`; tests with several items name the one they mean.
    // A class missing from the item's own list gives a null attribute, which `Value` turns into
    // the dash.
    InterfacePtr<IItemAttributeList> list(Get<IItemAttributeList>(of.IsValid() ? of : item));
    InterfacePtr<IRvUnknown> a(list->QueryAttribute(cls, kRvUnknownIID));
    return Value(a.get());
  }
  // Interfaces are tried in the same order in which `Attr` writes them, and the first one found
  // decides the text. Reals are cut to whole numbers, so 40.0 prints as 40 and -1.0 as -1. A dash
  // means no attribute at all, which differs from an attribute holding -1.
  static std::string Value(IRvUnknown* a) {
    if (!a) return "-";
    if (InterfacePtr<IUIDAttrData> u(a, kUIDAttrDataIID); u) return std::to_string(u->GetUID().Get());
    if (InterfacePtr<IRealAttrData> r(a, kRealAttrDataIID); r) return std::to_string(static_cast<int>(r->GetValue()));
    if (InterfacePtr<IBoolAttrData> b(a, kBoolAttrDataIID); b) return b->GetValue() ? "on" : "off";
    if (InterfacePtr<IInt32AttrData> n(a, kInt32AttrDataIID); n) return std::to_string(n->GetValue());
    return "?";
  }
  // Gives a UID the same form as `Value`, so that expected and actual strings can be compared
  // directly.
  std::string S(UID uid) const { return std::to_string(uid.Get()); }
  // An ASSERT leaves just the function it stands in: after a failed undo the calling test still
  // runs on to its own checks.
  void Undo() { ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess); }
  void Redo() { ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess); }


 public:
  // A member of a mixed-ink group of a process and a spot ink.
  UID NewGroupMember() {
    if (cyan == kInvalidUID) {
      cyan = AddInk("Process Cyan", 0, true);
      const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
      goldInk = InterfacePtr<IInkData>(Get<IInkData>(gold))->GetInkUIDs().First();
    }
    const UIDList process(db, {cyan, goldInk});
    // Makes both the group and its member. The two share the component values and the way the name
    // is set; the base decides the rest.
    auto make = [&](const char* name, UID base) {
      UIDList made;
      EXPECT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                    [&](ICommand* cmd) {
                      InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, {0.5, 0.2});
                      InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                          ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                      // A valid base means a member, which gets its base and nothing more. Without
                      // one the swatch becomes a group and needs the mixed-ink model, the ink list
                      // and the group type set below.
                      if (base.IsValid()) {
                        InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
                        return;
                      }
                      InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
                      inkData->SetColorModel(kMixedInkColorModel);
                      inkData->SetInkUIDs(process);
                      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetColorType(kMixedInkGroupColorType);
                    },
                    &made),
                kSuccess)
          << name;
      AddToList(made);
      // An empty result is answered with the invalid UID instead of asking an empty list for its
      // first entry; the EXPECT above has already reported the failed command.
      return made.IsEmpty() ? kInvalidUID : made.First();
    };
    // The inner call is an argument, so the group exists before the member that names it as base.
    return make("Member", make("Group", kInvalidUID));
  }
  // A color as a local copy leaves it: no base, no name, not listed by name.
  UID NewUnnamed() {
    const UID made = NewColor("Local", kRGBColorSpace, {0, 1, 0});
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(made));
    // Name and visibility are changed on the object itself and not through a command of their own.
    object->SetSwatchName(RvString());
    object->SetVisibility(kFalse);
    return made;
  }
  Utils<IPaintAttributeUtils> utils;
  // `member` is filled by the cases that build a group member, so that the expected UID can be
  // looked up after their function has run.
  UID none, red, blue, blue30, white, whiteSpot, item, member;
  UID cyan = kInvalidUID, goldInk = kInvalidUID;
  std::vector<std::pair<uint32, int32>> changes;
};

// Pre- and post-processing on page items: what the item ends with per target 0.
TEST_F(ApplyPathTest, ATintOverATintSwatchMovesOntoItsBaseAndFullBecomesNone) {
  // `color0` is a key and not a UID, because the UIDs are known only at run time; it is resolved
  // after the case's function has run. `tint0` is the text that `Own` must return.
  struct Case {
    const char* name;
    std::function<UID(ApplyPathTest&)> color;  // the item's own color before, invalid for none
    double tint;
    std::string color0, tint0;
  };
  // The new tint replaces the swatch's own: 40 over the 30 % tint of blue ends as blue at 40, not
  // at 12. 100 turns into -1 where the item has a color of its own and stays 100 where it has
  // none. A tint of -1 leaves the tint swatch in place. A group member keeps its color too, yet
  // its 100 still becomes -1.
  const Case cases[] = {
      {"40 over a 30 % tint", [](ApplyPathTest& t) { return t.blue30; }, 40, "base", "40"},
      {"100 over a 30 % tint", [](ApplyPathTest& t) { return t.blue30; }, 100, "base", "-1"},
      {"100 over a plain color", [](ApplyPathTest& t) { return t.red; }, 100, "red", "-1"},
      {"100 without an own color", [](ApplyPathTest&) { return kInvalidUID; }, 100, "-", "100"},
      {"none never re-bases", [](ApplyPathTest& t) { return t.blue30; }, -1, "tint", "-1"},
      {"40 over a mixed-ink group's member", [](ApplyPathTest& t) { return t.member = t.NewGroupMember(); }, 40,
       "member", "40"},
      {"100 over a mixed-ink group's member", [](ApplyPathTest& t) { return t.member = t.NewGroupMember(); }, 100,
       "member", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh item per case, so that no color or tint is left over from the case before.
    item = NewItem(kSplineItemBoss);
    const UID color = c.color(*this);
    // The case without an own color must not apply anything here, or the item would get one.
    if (color.IsValid()) {
      ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, color.Get())}), kSuccess);
    }
    ASSERT_EQ(Apply({Attr(kItemTintAttr0Boss, c.tint)}), kSuccess);
    const std::string want = c.color0 == "base"     ? S(blue)
                             : c.color0 == "red"    ? S(red)
                             : c.color0 == "tint"   ? S(blue30)
                             : c.color0 == "member" ? S(member)
                                                    : "-";
    EXPECT_EQ(Own(kItemColorAttr0Boss), want);
    EXPECT_EQ(Own(kItemTintAttr0Boss), c.tint0);
    if (c.color0 == "base") {
      // The vectors must match in full, so a second entry would fail as well as a missing one.
      EXPECT_EQ(changes, (std::vector<std::pair<uint32, int32>>{{0x6e64, -2}}));
      // One undo takes back the tint and the move to the base together: the color is the 30 %
      // swatch again and the item has no own tint, shown as a dash rather than -1.
      Undo();
      EXPECT_EQ(Own(kItemColorAttr0Boss), S(blue30));
      EXPECT_EQ(Own(kItemTintAttr0Boss), "-");
      Redo();
      EXPECT_EQ(Own(kItemColorAttr0Boss), S(blue));
    }
  }
}

// A 0 % tint switches off each item's flag of its own entry's target, one command per
// flag class.
TEST_F(ApplyPathTest, ZeroTintSwitchesOffTheFlagOfEachEntrysOwnTarget) {
  // `a` and `c` start with both flags on, `b` with flag 0 already off, so the tint command meets
  // mixed starting states.
  const UID a = item, b = NewItem(kSplineItemBoss), c = NewItem(kSplineItemBoss);
  ASSERT_EQ(Apply({Attr(kItemFlagAttr0Boss, 1), Attr(kItemFlagAttr1Boss, 1)}, UIDList(db, {a, c})), kSuccess);
  ASSERT_EQ(Apply({Attr(kItemFlagAttr0Boss, 0), Attr(kItemFlagAttr1Boss, 1)}, UIDList(db, {b})), kSuccess);
  ASSERT_EQ(Apply({Attr(kItemTintAttr0Boss, 0)}, UIDList(db, {a, b, c})), kSuccess);
  EXPECT_EQ(Own(kItemFlagAttr0Boss, a) + Own(kItemFlagAttr0Boss, b) + Own(kItemFlagAttr0Boss, c), "offoffoff");
  EXPECT_EQ(Own(kItemFlagAttr1Boss, a), "on");
  // Three items were treated, yet one entry is expected: the list counts the flag class, not the
  // items.
  EXPECT_EQ(changes, (std::vector<std::pair<uint32, int32>>{{0x6e67, -2}}));
  // Entries of two targets in one call: each item's own target, not the last entry's.
  InterfacePtr<IRvUnknown> tint0(Attr(kItemTintAttr0Boss, 0)), tint1(Attr(kItemTintAttr1Boss, 0));
  // Both flags go on again for `a` and `b`, so that whichever is off afterwards was switched by
  // the direct hook call below.
  ASSERT_EQ(Apply({Attr(kItemFlagAttr0Boss, 1), Attr(kItemFlagAttr1Boss, 1)}, UIDList(db, {a, b})), kSuccess);
  InterfacePtr<IAttributePrePost> hook(tint0, kAttributePrePostIID);
  ASSERT_TRUE(hook);
  // The hook is called directly, outside an apply command. The sequence gathers the commands it
  // issues into one undo step. The call inside is checked with EXPECT, so a failure still reaches
  // the end of the sequence and does not leave it open.
  ICommandSequence* seq = CmdUtils::BeginCommandSequence();
  // Attributes, entry kinds and items belong together by index: `tint0` goes with `a`, `tint1`
  // with `b`.
  EXPECT_EQ(hook->PostProcessPageItems({tint0.get(), tint1.get()}, {kAttrEntryReplaced, kAttrEntryAdded},
                                       UIDList(db, {a, b}), nullptr),
            0);
  ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
  // `a` loses flag 0 and keeps flag 1, `b` the other way round. Using the last entry's target for
  // both would give "onoff" twice.
  EXPECT_EQ(Own(kItemFlagAttr0Boss, a) + Own(kItemFlagAttr1Boss, a), "offon");
  EXPECT_EQ(Own(kItemFlagAttr0Boss, b) + Own(kItemFlagAttr1Boss, b), "onoff");
  Undo();
  EXPECT_EQ(Own(kItemFlagAttr0Boss, a) + Own(kItemFlagAttr1Boss, b), "onon");
}

// Applying a color swatch to page items: the tint reset and the flag rule, by entry kind and
// the previous swatch's class.
TEST_F(ApplyPathTest, AColorResetsATintThatNoLongerFitsAndWhiteSwitchesTheFlagOff) {
  // `before` and `applied` are functions because some cases need a color made anew. `changes` is
  // the complete list expected from applying the second swatch.
  struct Case {
    const char* name;
    std::function<UID(ApplyPathTest&)> before, applied;
    std::string tint, flag;
    std::vector<std::pair<uint32, int32>> changes;
  };
  // Each case starts with tint 40 and flag 0 on. Red to blue keeps both. Red to the tint swatch
  // resets 40 to -1, while the same swatch on an item without a color keeps 40. White as a process
  // color turns the flag off and leaves the tint, and white as a spot color changes neither.
  const Case cases[] = {
      {"named color over a color (kind 4)", [](auto& t) { return t.red; }, [](auto& t) { return t.blue; }, "40", "on", {}},
      {"tint swatch over a color", [](auto& t) { return t.red; }, [](auto& t) { return t.blue30; }, "-1", "on", {{0x6e66, -2}}},
      {"color over None (whose flag went off)", [](auto& t) { return t.none; }, [](auto& t) { return t.red; }, "-1", "off",
       {{0x6e66, -2}}},
      {"no previous swatch (kind 2)", [](auto&) { return kInvalidUID; }, [](auto& t) { return t.blue30; }, "40", "on", {}},
      {"white process color", [](auto& t) { return t.red; }, [](auto& t) { return t.white; }, "40", "off", {{0x6e67, -2}}},
      {"white spot color", [](auto& t) { return t.red; }, [](auto& t) { return t.whiteSpot; }, "40", "on", {}},
      {"unnamed color over a color", [](auto& t) { return t.red; }, [](auto& t) { return t.NewUnnamed(); }, "-1", "on",
       {{0x6e66, -2}}},
      {"named color over an unnamed one", [](auto& t) { return t.NewUnnamed(); }, [](auto& t) { return t.blue; }, "40",
       "on", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item = NewItem(kSplineItemBoss);
    const UID before = c.before(*this);
    // Tint and flag go on before the earlier swatch does, so that this swatch's own hooks act on
    // them too: None has switched the flag off by the time the second color arrives.
    ASSERT_EQ(Apply({Attr(kItemTintAttr0Boss, 40), Attr(kItemFlagAttr0Boss, 1)}), kSuccess);
    if (before.IsValid()) {
      ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, before.Get())}), kSuccess);
    }
    // Read after the earlier swatch was applied, since this is the state that undoing the second
    // one has to bring back.
    const std::string was = Own(kItemTintAttr0Boss) + " " + Own(kItemFlagAttr0Boss);
    // `applied` runs as an argument, so a color it makes exists before the apply command starts,
    // and the undo below takes back the apply alone.
    ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, c.applied(*this).Get())}), kSuccess);
    EXPECT_EQ(Own(kItemTintAttr0Boss) + " " + Own(kItemFlagAttr0Boss), c.tint + " " + c.flag);
    EXPECT_EQ(changes, c.changes);
    Undo();
    EXPECT_EQ(Own(kItemTintAttr0Boss) + " " + Own(kItemFlagAttr0Boss), was);
    Redo();
    EXPECT_EQ(Own(kItemTintAttr0Boss) + " " + Own(kItemFlagAttr0Boss), c.tint + " " + c.flag);
  }
  // Applied as the selection's swatch, the items' own tints of the target go.
  const UID other = NewItem(kSplineItemBoss);
  ASSERT_EQ(Apply({Attr(kItemTintAttr0Boss, 40)}, UIDList(db, {item, other})), kSuccess);
  ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, red.Get())}, UIDList(db, {item, other}), true), kSuccess);
  // Two dashes, one per item: the tints are removed. A reset would have read "-1-1".
  EXPECT_EQ(Own(kItemTintAttr0Boss, item) + Own(kItemTintAttr0Boss, other), "--");
}

// The exchange of fill and stroke carries the tints.
TEST_F(ApplyPathTest, SwappedPaintsTakeTheirTintsAndNoneClearsTheFillValues) {
  // Runs the exchange as its own command and not through `Apply`, so `changes` says nothing about
  // it.
  auto swap = [&] {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSwapPaintCmdBoss));
    cmd->SetItemList(UIDList(db, item));
    return CmdUtils::ProcessCommand(cmd.get());
  };
  ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, red.Get()), Attr(kItemTintAttr0Boss, 30), Attr(kItemColorAttr1Boss, blue.Get()),
                   Attr(kItemTintAttr1Boss, 70)}),
            kSuccess);
  ASSERT_EQ(swap(), kSuccess);
  EXPECT_EQ(Own(kItemColorAttr0Boss) + " " + Own(kItemTintAttr0Boss) + " " + Own(kItemColorAttr1Boss) + " " +
                Own(kItemTintAttr1Boss),
            S(blue) + " 70 " + S(red) + " 30");
  Undo();
  EXPECT_EQ(Own(kItemTintAttr0Boss) + " " + Own(kItemTintAttr1Boss), "30 70");
  // The redo matters for the next step: it leaves the fill with tint 70, the value that has to
  // turn up on the stroke after the second exchange. Without it the fill's tint would be 30.
  Redo();
  // None moving into the fill: its values go to 0; the color moving into the stroke
  // takes the fill's tint and the item's own fill tint goes.
  ASSERT_EQ(Apply({Attr(kItemColorAttr0Boss, red.Get()), Attr(kItemColorAttr1Boss, none.Get()), Attr(kItemRealAttr0Boss, 2),
                   Attr(kItemInt32Attr0Boss, 3)}),
            kSuccess);
  ASSERT_EQ(swap(), kSuccess);
  EXPECT_EQ(Own(kItemRealAttr0Boss) + " " + Own(kItemInt32Attr0Boss) + " " + Own(kItemTintAttr1Boss) + " " +
                Own(kItemTintAttr0Boss),
            "0 0 70 -");
}

// None as a paint switches its flag off and, on the fill, its two values to
// 0, not while a script older than version 2.0 runs.
TEST_F(ApplyPathTest, NoneSwitchesTheFlagOffAndClearsTheFillValuesUnlessALegacyScriptRuns) {
  // `target` indexes the class arrays. An empty `script` stands for no running script.
  struct Case {
    const char* name;
    int32 target;
    std::optional<ScriptInfo::ScriptVersion> script;
    std::string flag, real, int32v;
  };
  // The flag goes off in all cases. The two values drop to 0 for target 0 alone, and version 2.0
  // itself already counts as new: 1.9 keeps 2 and 3, 2.0 clears them.
  const Case cases[] = {
      {"fill", 0, std::nullopt, "off", "0", "0"},
      {"stroke", 1, std::nullopt, "off", "2", "3"},
      {"target 2", 2, std::nullopt, "off", "2", "3"},
      {"fill in a 1.9 script", 0, ScriptInfo::ScriptVersion{1, 9}, "off", "2", "3"},
      {"fill in a 2.0 script", 0, ScriptInfo::ScriptVersion{2, 0}, "off", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written for each case, so the version of a script case does not carry over
    // to the next one.
    vlhost::GetScriptHostSettings().scriptRunning = c.script.has_value();
    vlhost::GetScriptHostSettings().requestVersion = c.script;
    item = NewItem(kSplineItemBoss);
    // Red comes first so that None really replaces another swatch. The two values are set on the
    // fill's classes whatever the target, which lets the stroke cases show that they stay at 2 and
    // 3.
    ASSERT_EQ(Apply({Attr(kItemColorAttrBoss[c.target], red.Get()), Attr(kItemFlagAttrBoss[c.target], 1),
                     Attr(kItemRealAttr0Boss, 2), Attr(kItemInt32Attr0Boss, 3)}),
              kSuccess);
    ASSERT_EQ(Apply({Attr(kItemColorAttrBoss[c.target], none.Get())}), kSuccess);
    EXPECT_EQ(Own(kItemFlagAttrBoss[c.target]) + " " + Own(kItemRealAttr0Boss) + " " + Own(kItemInt32Attr0Boss),
              c.flag + " " + c.real + " " + c.int32v);
    // The flag's entry comes first, and the two value entries follow where the values were
    // cleared. The order is part of the comparison.
    std::vector<std::pair<uint32, int32>> want{{kItemFlagAttrBoss[c.target].Get(), -2}};
    if (c.real == "0") want.insert(want.end(), {{0x6e65, -2}, {0x6e8c, -2}});
    EXPECT_EQ(changes, want);
    // None over None: nothing.
    ASSERT_EQ(Apply({Attr(kItemFlagAttrBoss[c.target], 1)}), kSuccess);
    // The flag was just switched on again while the item already had None. Applying None once more
    // must leave it on and enter no change.
    ASSERT_EQ(Apply({Attr(kItemColorAttrBoss[c.target], none.Get()), Attr(kItemRealAttr0Boss, 5)}), kSuccess);
    EXPECT_EQ(Own(kItemFlagAttrBoss[c.target]), "on");
    EXPECT_TRUE(changes.empty());
  }
}

// The tint that goes with a color applied to the selection.
TEST_F(ApplyPathTest, TheTintThatGoesWithAColorAppliedToTheSelection) {
  // The swatch tints are 40 and the items' own tints 25, so the resulting number tells which of
  // the two was taken.
  const UID red40 = NewTint(red, 40), blue40 = NewTint(blue, 40);
  // The reserved swatches a document gets from the application's list; this fixture's
  // bare document starts without them.
  for (const auto& [name, model, type] : {std::tuple{"Paper", kProcessColorModel, kPaperColorType},
                                          std::tuple{"Registration", kRegistrationColorModel, kRegistrationColorType}})
    Get<IColorOverrides>(NewColor(name, kCMYKColorSpace, {0, 0, 0, 0}, model))->SetColorType(type);
  // The two types are set before the list is initialized, and the Paper and Registration UIDs are
  // asked for after that.
  swatches->InitializeList();
  ASSERT_NE(swatches->GetPaperSwatchUID(), kInvalidUID);
  ASSERT_NE(swatches->GetRegistrationSwatchUID(), kInvalidUID);
  struct Case {
    const char* name;
    UID previous, applied;
    double selectionTint;  // the items' own tint before, -1 for none
    bool useSelectionTint;
    std::string tint;
  };
  // A tint of the old swatch moves on to another base: from blue at 40 to red gives 40. Within one
  // base, red at 40 to red, the item's 25 stays. A tint swatch, Paper and Registration end at -1
  // whatever the item had, and so does the same swatch applied again with the selection tint.
  const Case cases[] = {
      {"same swatch again", red, red, 25, false, "25"},
      {"same swatch again, selection tint", red, red, 25, true, "-1"},
      {"from a 40 % tint of blue to red", blue40, red, -1, false, "40"},
      {"from a 40 % tint of red to red", red40, red, 25, false, "25"},
      {"from plain blue to red", blue, red, 25, false, "25"},
      {"to a tint swatch over one tint", blue, red40, 25, false, "-1"},
      {"to Paper", red, swatches->GetPaperSwatchUID(), 25, false, "-1"},
      {"to Registration", red, swatches->GetRegistrationSwatchUID(), 25, false, "-1"},
  };
  Utils<ISelectionUtils> selections;
  ISelection* selection = selections->GetActiveSelection();
  ASSERT_TRUE(selection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item = NewItem(kSplineItemBoss);
    // The item gets the new swatch straight away. The swatch it is meant to have had before is not
    // applied here but handed to `GetApplyTint` as an argument.
    ASSERT_EQ(Apply({Attr(kItemColorAttr1Boss, c.applied.Get()), Attr(kItemTintAttr1Boss, c.selectionTint)}), kSuccess);
    // `GetApplyTint` is given no items, so the item has to be selected before the call.
    selection->SelectItems(UIDList(db, item));
    InterfacePtr<IRenderingObjectUI> ui(Get<IRenderingObjectUI>(c.applied));
    ASSERT_TRUE(ui);
    ui->GetApplyTint(c.previous, 1, c.useSelectionTint);
    // The check is on the item and not on a return value: the call itself changes the tint of
    // target 1.
    EXPECT_EQ(Own(kItemTintAttr1Boss), c.tint);
  }
  // The selection is not the fixture's own, so it is emptied rather than left holding the last
  // case's item.
  selection->Deselect();
}

// Text: a story stored with its runs; colors and tints applied to ranges with the hooks.
TEST_F(ApplyPathTest, TextRangesTakeTheHooksAndTheStoryIsStoredWithItsRuns) {
  const UID frame = NewItem(kTextFrameBoss);
  InterfacePtr<ICommand> storyCmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
  InterfacePtr<INewStoryCmdData>(storyCmd, kNewStoryCmdDataIID)->SetText(RvString("Hello world", RvString::kNoTranslate));
  // The same item list carries the frame in and the story out, so the story can be read from it
  // only after processing.
  storyCmd->SetItemList(UIDList(db, frame));
  ASSERT_EQ(CmdUtils::ProcessCommand(storyCmd.get()), kSuccess);
  const UID story = storyCmd->GetItemList()->First();
  Utils<ITextAttrCmdUtils> text;
  // Answers a failure when no command could be made, so that the ASSERT around the call reports it
  // instead of a null command being run.
  auto applyText = [&](int32 from, int32 length, std::initializer_list<InterfacePtr<IRvUnknown>> attrs) {
    auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
    for (const auto& a : attrs) list->ApplyAttribute(a.get(), kInvalidClass);
    InterfacePtr<ITextModel> model(Get<ITextModel>(story));
    InterfacePtr<ICommand> cmd(text->CreateApplyTextAttrListCmd(model.get(), from, length, kTextAttrCmdDataIID, list));
    return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
  };
  // The runs as "length:class=value,…|…" for the classes that matter here.
  auto runs = [&] {
    // The model is looked up by the story's UID on each call, which lets both lambdas go on
    // working after the document has been reopened.
    InterfacePtr<ITextModel> model(Get<ITextModel>(story));
    std::string out;
    for (int32 n = 0; n < model->CountRuns(); ++n) {
      out += (n ? "|" : "") + std::to_string(model->GetRunLength(n));
      const AttributeBossList& attrs = model->GetRunAttributes(n);
      for (int32 a = 0; a < attrs.CountBossIDs(); ++a) {
        InterfacePtr<IRvUnknown> attr(attrs.QueryBossN(a, kRvUnknownIID));
        char cls[16];
        // Classes are printed in hexadecimal, and the expected strings below name them that way,
        // in rising order and not in the order applied.
        std::snprintf(cls, sizeof cls, "0x%x", static_cast<unsigned>(attrs.GetClassN(a).Get()));
        out += std::string(" ") + cls + "=" + Value(attr.get());
      }
    }
    return out;
  };
  ASSERT_EQ(applyText(0, 11, {Attr(kTextFlagAttr0Boss, 1)}), kSuccess);
  // Characters 3 and 4 lose the flag, which leaves runs of 3, 2 and 6 with the flag on in the
  // outer two.
  ASSERT_EQ(applyText(3, 2, {Attr(kTextFlagAttr0Boss, 0)}), kSuccess);
  // A 0 % tint over two separate runs whose flag is on: both go off.
  ASSERT_EQ(applyText(0, 11, {Attr(kTextTintAttr0Boss, 0)}), kSuccess);
  // All three runs now hold tint 0 and flag off, so they are expected back as one run of 11.
  EXPECT_EQ(runs(), "11 0x1b41=0 0x1b43=off");
  // A tint swatch that paints white... a tint swatch resets the tint; a tint over it re-bases.
  ASSERT_EQ(applyText(0, 5, {Attr(kTextColorAttr0Boss, blue30.Get())}), kSuccess);
  // The range splits the text at 5. The first part has its tint reset to -1 by the tint swatch,
  // and the other 6 characters keep their 0.
  EXPECT_EQ(runs(), "5 0x1b12=" + S(blue30) + " 0x1b41=-1 0x1b43=off|6 0x1b41=0 0x1b43=off");
  ASSERT_EQ(applyText(0, 5, {Attr(kTextTintAttr0Boss, 100)}), kSuccess);
  // The 100 moves the color onto blue and is stored as -1, just as on a page item.
  EXPECT_EQ(runs(), "5 0x1b12=" + S(blue) + " 0x1b41=-1 0x1b43=off|6 0x1b41=0 0x1b43=off");
  // None: every None piece's flag goes off, whatever it was.
  ASSERT_EQ(applyText(5, 6, {Attr(kTextFlagAttr1Boss, 1), Attr(kTextColorAttr1Boss, none.Get())}), kSuccess);
  // The flag was given as on in the same call that applied None, and still ends off.
  EXPECT_EQ(runs(), "5 0x1b12=" + S(blue) + " 0x1b41=-1 0x1b43=off|6 0x1b01=" + S(none) + " 0x1b41=0 0x1b43=off 0x1b44=off");
  const std::string done = runs();
  Undo();
  EXPECT_EQ(runs(), "5 0x1b12=" + S(blue) + " 0x1b41=-1 0x1b43=off|6 0x1b41=0 0x1b43=off");
  Redo();
  EXPECT_EQ(runs(), done);
  // From here on the runs come from the stored document, so the comparison covers splits, values
  // and the flags that the hooks changed.
  SaveAndReopen("Text.vldb");
  EXPECT_EQ(runs(), done);
  InterfacePtr<IStoryList> stories(Get<IStoryList>(db->GetRootUID()));
  ASSERT_TRUE(stories);
  EXPECT_EQ(stories->GetCount(), 1);
  EXPECT_EQ(stories->GetNthStory(0), story);
  // A member of a mixed-ink group is not re-based, and its 100 % tint stays as given.
  const UID mixed = NewGroupMember();
  ASSERT_EQ(applyText(0, 5, {Attr(kTextColorAttr0Boss, mixed.Get())}), kSuccess);
  ASSERT_EQ(applyText(0, 5, {Attr(kTextTintAttr0Boss, 100)}), kSuccess);
  // This is where text and page items differ: on an item the same 100 over a group member ends as
  // -1, here it stays 100.
  EXPECT_EQ(runs(), "5 0x1b12=" + S(mixed) + " 0x1b41=100 0x1b43=off|6 0x1b01=" + S(none) +
                        " 0x1b41=0 0x1b43=off 0x1b44=off");
}

}  // namespace
}  // namespace colortest
