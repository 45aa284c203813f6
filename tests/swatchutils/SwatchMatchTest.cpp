// A swatch changed to match another of its own or of another document, through the
// swatch utilities on the utilities boss: the change-color command it runs, undone and
// redone as one step, saved and opened again; refusals and failures change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "swatchutils/SwatchMatchFlags.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vlhost/CommandManager.h"

namespace swatchtest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;

constexpr ClassID kChangeColorCmdClass{0x1f0e};
constexpr int32 kLockedEditInfo = 0x1d;

// What a match can change on a color swatch.
struct Color {
  std::string name;
  int32 space = 0;
  Q7Vector<RvReal> values;
  int32 altSpace = 0;
  int32 model = 0;
  std::vector<std::string> inks;
  UID base = kInvalidUID;
  RvReal tint = 0;
  bool visible = false, canEdit = false, canDelete = false;
  int32 editInfo = 0;
  int32 creator = 0;
};

class SwatchMatchTest : public TwoDocumentFixture {
 protected:
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    TwoDocumentFixture::TearDown();
  }

  ErrorCode Match(UID target, const UIDRef& source, uint16 flags = 0) {
    const ErrorCode code = utils->ChangeSwatchToMatch(Ref(target), source, flags);
    ErrorUtils::RvClearGlobalError();
    return code;
  }

  Color Read(UID uid) const {
    Color c;
    InterfacePtr<IRenderingObject> render(Get<IRenderingObject>(uid));
    InterfacePtr<IColorData> color(Get<IColorData>(uid, kColorDataIID));
    InterfacePtr<IColorData> alt(Get<IColorData>(uid, kAltColorDataIID));
    InterfacePtr<IInkData> inkData(Get<IInkData>(uid));
    InterfacePtr<IColorOverrides> overrides(Get<IColorOverrides>(uid));
    InterfacePtr<IPersistUIDData> base(Get<IPersistUIDData>(uid, kBaseUIDDataIID));
    if (!render || !color || !inkData || !overrides || !base) {
      ADD_FAILURE() << "not a color swatch: " << uid.Get();
      return c;
    }
    c.name = RvString(render->GetSwatchName()).GetUTF8String();
    c.space = color->GetColorSpace();
    c.values = color->GetComponents();
    c.altSpace = alt ? alt->GetColorSpace() : -1;
    c.model = inkData->GetColorModel();
    c.inks = InkNames(inkData->GetInkUIDs());
    c.base = base->GetUID();
    c.tint = overrides->GetTint();
    c.visible = render->GetVisibility();
    c.canEdit = render->GetCanEdit();
    c.canDelete = render->GetCanDelete();
    c.editInfo = render->GetSpecialEditInfo();
    c.creator = render->GetCreatorID();
    return c;
  }

  static void ExpectValues(const Q7Vector<RvReal>& got, const Q7Vector<RvReal>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-8) << "value " << i;
  }

  // A change of the render data through the change-color command, e.g. a lock.
  void SetState(UID uid, bool canDelete, int32 editInfo, int32 creator = 0x1f01) {
    ASSERT_EQ(Run(kChangeColorCmdClass, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
                    render->SetCanDelete(canDelete);
                    render->SetSpecialEditInfo(editInfo);
                    render->SetCreatorID(creator);
                    cmd->SetItemList(UIDList(db, uid));
                  }),
              kSuccess);
  }

  // The ink of a new spot color of the name, which a mixed ink of the ink needs.
  UID SpotInk(const std::string& name) {
    return InkOf(NewColor(name, kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
  }

  std::string UndoName() const {
    return vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String();
  }
  int32 UndoSteps() const { return vlhost::CommandManager::Get().CountUndoSteps(db); }

};

// Pairs that are not matched: each answers its code and leaves both documents as they
// were, without an undo step.
TEST_F(SwatchMatchTest, PairsThatCannotMatchChangeNothing) {
  const UID plain = NewColor("Plain", kRGBColorSpace, {1, 0, 0});
  const UID base = NewColor("Base", kCMYKColorSpace, {0, 1, 0, 0});
  const UID tint = NewTint(base, 40);
  const UID ink1 = AddInk("Gold"), ink2 = AddInk("Silver");
  const UID group = NewMix("Metals", UIDList(db, {ink1, ink2}), {0.5, 0.5}, true);
  const UID gradient = NewGradient("Fade", {plain, base});
  UID none = swatches->GetNoneSwatchUID();
  if (none == kInvalidUID) {
    UIDList made;
    Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &made);
    AddToList(made);
    none = made.IsEmpty() ? kInvalidUID : made.First();
  }
  ASSERT_NE(none, kInvalidUID);
  const UID elsewhere = InOther([&] { return NewColor("Elsewhere", kRGBColorSpace, {0, 1, 0}); });

  struct Case {
    const char* what;
    UID target;
    UIDRef source;
    ErrorCode code;
  };
  const Case cases[] = {
      {"a gradient as target", gradient, Ref(plain), kFailure},
      {"a gradient as source", plain, Ref(gradient), kFailure},
      {"the None swatch as source", plain, Ref(none), kFailure},
      {"the None swatch as target", none, UIDRef(otherDb, elsewhere), kFailure},
      {"no source", plain, UIDRef(otherDb, kInvalidUID), kFailure},
      {"a source without database", plain, UIDRef(nullptr, elsewhere), kFailure},
      {"a tint onto a color", plain, Ref(tint), kSwatchMatchSourceTintError},
      {"a color onto a tint", tint, UIDRef(otherDb, elsewhere), kSwatchMatchTargetTintError},
      {"a group as source", plain, Ref(group), kSwatchMatchMixedInkGroupError},
      {"a group as target", group, Ref(plain), kSwatchMatchMixedInkGroupError},
      {"a group and a tint", tint, Ref(group), kSwatchMatchMixedInkGroupError},
  };
  const Snapshot before = TakeSnapshot(db), otherBefore = TakeSnapshot(otherDb);
  const int32 steps = UndoSteps();
  for (const Case& c : cases) {
    EXPECT_EQ(Match(c.target, c.source), c.code) << c.what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_TRUE(TakeSnapshot(otherDb) == otherBefore) << c.what;
    EXPECT_EQ(UndoSteps(), steps) << c.what;
  }
}

// A plain color of the other document (another list, values and lock state) onto a color
// of this one: values, alternate color, model, name and creator always; the edit state
// as the options say. One undo step, "Change Color", undone and redone exactly.
TEST_F(SwatchMatchTest, AColorOfAnotherDocumentWithEachOption) {
  struct Case {
    const char* what;
    uint16 flags;
    bool targetLocked;
    bool lockedAfter;
  };
  const Case cases[] = {
      {"the source's state", 0, false, true},
      {"keep the target's unlocked state", kMatchKeepTargetState, false, false},
      {"keep the target's locked state", kMatchKeepTargetState, true, true},
      {"unlock", kMatchUnlockTarget, false, false},
      {"keep a locked target, but unlock", kMatchKeepTargetState | kMatchUnlockTarget, true, false},
      {"detach changes nothing for a plain color", kMatchDetachMixedInks, false, true},
  };
  const UID source = InOther([&] {
    NewColor("Filler", kRGBColorSpace, {0, 0, 1});
    const UID uid = NewColor("Sky", kCMYKColorSpace, {0.6, 0.1, 0, 0});
    SetState(uid, false, kLockedEditInfo, 0x4242);
    return uid;
  });
  const Color from = InOther([&] { return Read(source); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UID target = NewColor(std::string("Target ") + c.what, kRGBColorSpace, {1, 0, 0});
    if (c.targetLocked) SetState(target, false, kLockedEditInfo);
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = UndoSteps();
    ASSERT_EQ(Match(target, UIDRef(otherDb, source), c.flags), kSuccess);
    const Color after = Read(target);
    EXPECT_EQ(after.name, "Sky");
    EXPECT_EQ(after.space, kCMYKColorSpace);
    ExpectValues(after.values, from.values);
    EXPECT_EQ(after.altSpace, from.altSpace);
    EXPECT_EQ(after.model, kProcessColorModel);
    EXPECT_EQ(after.creator, 0x4242);
    EXPECT_EQ(after.base, kInvalidUID);
    EXPECT_EQ(after.canDelete, !c.lockedAfter);
    EXPECT_EQ(after.editInfo, c.lockedAfter ? kLockedEditInfo : 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(UndoName(), "Change Color");
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
  EXPECT_EQ(InOther([&] { return Read(source).name; }), "Sky");
}

// The source's name unless it holds the value name of its color: then the target is
// named after its new values in its own list.
TEST_F(SwatchMatchTest, ASourceNamedAfterItsValuesNamesTheTargetAfterItsOwn) {
  struct Case {
    const char* sourceName;
    const char* targetName;
  };
  const Case cases[] = {
      {"Rose", "Rose"},
      {"Old C=0 M=100 Y=0 K=0", "C=0 M=100 Y=0 K=0"},
      {"C=0 M=100 Y=0 K=0", "C=0 M=100 Y=0 K=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceName);
    const UID source = InOther([&] { return NewColor(c.sourceName, kCMYKColorSpace, {0, 1, 0, 0}); });
    const UID target = NewColor(std::string("Target for ") + c.sourceName, kRGBColorSpace, {0, 0, 1});
    ASSERT_EQ(Match(target, UIDRef(otherDb, source)), kSuccess);
    EXPECT_EQ(Name(target), c.targetName);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// A spot color of the same document: the target becomes a spot color of its own ink.
TEST_F(SwatchMatchTest, ASpotColorOfTheSameDocument) {
  const UID spot = NewColor("Spot", kCMYKColorSpace, {0, 0.5, 1, 0}, kSpotColorModel);
  const UID target = NewColor("Target", kRGBColorSpace, {0, 0, 1});
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Match(target, Ref(spot)), kSuccess);
  const Color after = Read(target);
  EXPECT_EQ(after.model, kSpotColorModel);
  EXPECT_EQ(after.space, kCMYKColorSpace);
  EXPECT_EQ(after.inks.size(), 1u);
  ExpectUndoRedo(before);
}

// Two tints: only the tint is taken, the target keeps its base.
TEST_F(SwatchMatchTest, ATintTakesOnlyTheTint) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID target = NewTint(red, 30);
  const UID source = NewTint(blue, 60);
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Match(target, Ref(source)), kSuccess);
  const Color after = Read(target);
  EXPECT_NEAR(after.tint, 60, 1e-8);
  EXPECT_EQ(after.base, red);
  EXPECT_EQ(UndoName(), "Change Color");
  ExpectUndoRedo(before);
}

// A mixed ink of the other document: its inks found by name in this document's ink list.
// An ink this document lacks leaves the target short of it, which the command refuses
// for a mixed ink whose values no longer fit: the target stays as it was.
TEST_F(SwatchMatchTest, AMixedInkOfAnotherDocumentTakesTheInksByName) {
  UID three = kInvalidUID;
  const UID source = InOther([&] {
    const UID gold = SpotInk("Gold"), silver = SpotInk("Silver"), teal = SpotInk("Teal");
    three = NewMix("Three", UIDList(db, {gold, silver, teal}), {0.1, 0.2, 0.3});
    return NewMix("Two", UIDList(db, {gold, silver}), {0.3, 0.7});
  });
  SpotInk("Silver");
  SpotInk("Gold");
  const UID target = NewColor("Target", kRGBColorSpace, {0, 1, 0});
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Match(target, UIDRef(otherDb, source)), kSuccess);
  const Color after = Read(target);
  EXPECT_EQ(after.model, kMixedInkColorModel);
  EXPECT_EQ(after.space, kMixedInkColorSpace);
  EXPECT_EQ(after.inks, (std::vector<std::string>{"Gold", "Silver"}));
  ExpectValues(after.values, {0.3, 0.7});
  EXPECT_EQ(after.name, "Two");
  ExpectUndoRedo(before);

  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  const int32 steps = UndoSteps();
  EXPECT_NE(Match(target, UIDRef(otherDb, three)), kSuccess);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(UndoSteps(), steps);
}

// A member of a group of the other document onto a mixed ink or a member: it joins this
// document's group of the same name, its values in this group's ink order; detached, it
// is a mixed ink of its own with the group's inks this document knows.
TEST_F(SwatchMatchTest, AGroupMemberOfAnotherDocumentJoinsOrLeavesTheGroup) {
  const UID source = InOther([&] {
    const UID gold = SpotInk("Gold"), silver = SpotInk("Silver");
    const UID group = NewMix("Metals", UIDList(db, {gold, silver}), {0.5, 0.5}, true);
    return NewMember("Metals 1", group, {0.2, 0.8});
  });
  const UID silver = SpotInk("Silver"), gold = SpotInk("Gold");
  const UID group = NewMix("Metals", UIDList(db, {silver, gold}), {0.5, 0.5}, true);
  enum Target { kPlain, kMix, kMember };
  struct Case {
    const char* what;
    Target target;
    uint16 flags;
    UID base;
    int32 model;
    std::vector<std::string> inks;
    Q7Vector<RvReal> values;
  };
  const Case cases[] = {
      {"a mixed ink joins", kMix, 0, group, kMixedInkColorModel, {}, {0.8, 0.2}},
      {"a plain color detached", kPlain, kMatchDetachMixedInks, kInvalidUID, kMixedInkColorModel, {"Gold", "Silver"},
       {0.2, 0.8}},
      {"a member stays in the namesake group", kMember, 0, group, kMixedInkColorModel, {}, {0.8, 0.2}},
      {"a member detached", kMember, kMatchDetachMixedInks, kInvalidUID, kMixedInkColorModel, {"Gold", "Silver"},
       {0.2, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("Target ") + c.what;
    const UID target = c.target == kMix      ? NewMix(name, UIDList(db, {gold, silver}), {0.5, 0.5})
                       : c.target == kMember ? NewMember(name, group, {0.5, 0.5})
                                             : NewColor(name, kRGBColorSpace, {0, 1, 0});
    const Snapshot before = TakeSnapshot(db);
    ASSERT_EQ(Match(target, UIDRef(otherDb, source), c.flags), kSuccess);
    const Color after = Read(target);
    EXPECT_EQ(after.base, c.base);
    EXPECT_EQ(after.space, kMixedInkColorSpace);
    ExpectValues(after.values, c.values);
    EXPECT_EQ(after.name, "Metals 1");
    if (c.base == kInvalidUID) {
      EXPECT_EQ(after.model, c.model);
      EXPECT_EQ(after.inks, c.inks);
    }
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// A grouped mixed ink onto a plain color of the same document leaves its group for the
// source's own and back: the target changed, then changed back onto another plain color.
TEST_F(SwatchMatchTest, AGroupedTargetLeavesItsGroup) {
  const UID gold = SpotInk("Gold"), silver = SpotInk("Silver");
  const UID group = NewMix("Metals", UIDList(db, {gold, silver}), {0.5, 0.5}, true);
  const UID member = NewMember("Metals 1", group, {0.2, 0.8});
  const UID plain = NewColor("Plain", kRGBColorSpace, {0, 1, 0});
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Match(member, Ref(plain)), kSuccess);
  const Color after = Read(member);
  EXPECT_EQ(after.base, kInvalidUID);
  EXPECT_EQ(after.space, kRGBColorSpace);
  EXPECT_EQ(after.model, kProcessColorModel);
  EXPECT_EQ(after.name, "Plain 2");
  ExpectUndoRedo(before);
}

// The match read back from the saved file, after the other document has gone.
TEST_F(SwatchMatchTest, AMatchedSwatchReadsBackFromTheFile) {
  const UID source = InOther([&] { return NewColor("Sky", kLABColorSpace, {70, -10, -30}); });
  const UID target = NewColor("Target", kRGBColorSpace, {1, 0, 0});
  ASSERT_EQ(Match(target, UIDRef(otherDb, source)), kSuccess);
  const Color matched = Read(target);
  const std::filesystem::path path = folder / "matched.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  db = GetDataBase(reopened);
  const UID ws = reopened->GetDocWorkSpace().GetUID();
  swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(ws, kSwatchListIID));
  inks = InterfacePtr<IInkList>(At<IInkList>(ws, kInkListIID));
  const UID found = swatches->FindSwatchByName(RvString("Sky", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(found, kInvalidUID);
  const Color read = Read(found);
  EXPECT_EQ(read.space, kLABColorSpace);
  ExpectValues(read.values, matched.values);
  EXPECT_EQ(read.model, matched.model);
  EXPECT_EQ(swatches->FindSwatchByName(RvString("Target", RvString::kNoTranslate)).GetUID(), kInvalidUID);
}

// A change command that fails is rolled back whole and its code answered.
TEST_F(SwatchMatchTest, AFailingChangeLeavesTheDocumentAsItWas) {
  const UID source = InOther([&] { return NewColor("Spot", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel); });
  const UID target = NewColor("Target", kRGBColorSpace, {1, 0, 0});
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = UndoSteps();
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, 0x4711, kChangeColorCmdClass});
  EXPECT_EQ(Match(target, UIDRef(otherDb, source)), ErrorCode{0x4711});
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(UndoSteps(), steps);
}

}  // namespace
}  // namespace swatchtest
