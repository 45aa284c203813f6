// Making swatches through the swatch utilities on a real document: CreateSwatch and its
// owner form, the six value creators, tint lookups and tints made when missing, spot
// swatch objects and locking, each one undo step, saved and opened again; the
// render-object service's default swatch and the color-space cache of made spot colors.
#include <filesystem>

#include "rendering/IPrivateColorSpaceCache.h"
#include "rendering/IRenderObjectService.h"
#include "swatchutils/SwatchCreation.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Rpx.h"
#include "vlhost/Zeb.h"

namespace swatchtest {
namespace {

using vlhost::CommandManager;

class SwatchCreationTest : public SwatchUtilsFixture {
 protected:
  IRvUnknown* Owner() const { return swatches.get(); }
  InterfacePtr<IRenderingObject> Object(UID uid) const { return Get<IRenderingObject>(uid); }
  RvReal TintOf(UID uid) const { return Get<IColorOverrides>(uid)->GetTint(); }
  UID BaseOf(UID uid) const { return Get<IPersistUIDData>(uid, kBaseUIDDataIID)->GetUID(); }
  // Steps are counted on the fixture's current database, so counts taken before and after a reopen
  // are not comparable.
  int32 Steps() const { return CommandManager::Get().CountUndoSteps(db); }
  std::string LastStep() const { return CommandManager::Get().GetUndoStep(db).name.GetUTF8String(); }

  // A fresh color object as callers hand one to CreateSwatch.
  InterfacePtr<IRenderingObject> NewObject(const char* name, bool visible, Q7Vector<RvReal> cmyk) {
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
    // With a null name no name is set at all; that is how the tests ask for an unnamed swatch.
    if (name) object->SetSwatchName(RvString(name, RvString::kNoTranslate));
    object->SetVisibility(visible ? kTrue : kFalse);
    // The components go in through another interface of the same object, so the object handed back
    // carries name, visibility and color together.
    InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kCMYKColorSpace, cmyk);
    return object;
  }

  // A named tint made behind the utilities, so that it may sort before its base.
  UID NamedTint(const char* name, UID base, RvReal tint) {
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
                    InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess);
    // The tint lookups are handed the swatch list, so the new tint is entered there as well.
    AddToList(made);
    // A failed command leaves the list empty, and First must not be asked of an empty list; the
    // caller gets kInvalidUID.
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  // Saves under the test folder, closes everything and points the fixture at the reopened
  // document. It returns void because the ASSERT macros leave a function without a value.
  // Afterwards the ink list and UI color pointers stay null, so only the swatch list is ready for
  // use.
  void SaveAndReopen(const char* file) {
    const std::filesystem::path path = folder / file;
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    // These pointers refer to objects of the open document and have to be let go before it is
    // closed.
    swatches.reset();
    inks.reset();
    uiColors.reset();
    List()->CloseAllDocs();
    document = OpenDocument(path);
    ASSERT_TRUE(document);
    // Database, workspace and list are fetched in this order because each is reached through the
    // one before or through the new document.
    db = GetDataBase(document);
    workspace = document->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
    ASSERT_TRUE(swatches);
  }
};

TEST_F(SwatchCreationTest, CreateSwatchMakesNamedAndUnnamedSwatchesInOneNewSwatchStep) {
  struct Case {
    const char* what;
    const char* name;
    bool visible;
    bool named;  // in the list's named part
  };
  // The second row separates the two properties: a hidden color with a name belongs to the named
  // part, so the name decides the place and visibility does not.
  const Case cases[] = {
      {"a visible named color", "Sky", true, true},
      {"a hidden named color stays named", "Hidden", false, true},
      {"a hidden color without a name is unnamed", nullptr, false, false},
  };
  for (const Case& c : cases) {
    // The snapshot is taken anew for each row, because undoing one step must lead back to the
    // state just before that row, with the earlier swatches present.
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const int32 steps = Steps();
    InterfacePtr<IRenderingObject> object = NewObject(c.name, c.visible, {0.1, 0.2, 0.3, 0.4});
    // The global error code outlasts a call, so it is cleared to make the check below speak for
    // CreateSwatch alone.
    ErrorUtils::RvClearGlobalError();
    const UID made = utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
    ASSERT_NE(made, kInvalidUID) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what;
    // This check supports the next one: a negative index for an unlisted swatch would also be
    // smaller than the number of named swatches and would pass for a named one.
    EXPECT_GE(swatches->IndexOf(made), 0) << c.what;
    EXPECT_EQ(swatches->IndexOf(made) < swatches->CountNamedSwatches(), c.named) << c.what;
    EXPECT_EQ(bool(Object(made)->GetVisibility()), c.visible) << c.what;
    EXPECT_EQ(Name(made), c.name ? c.name : "") << c.what;
    EXPECT_EQ(Get<IColorData>(made)->GetComponents(), (Q7Vector<RvReal>{0.1, 0.2, 0.3, 0.4})) << c.what;
    // Making the color and listing it have to count as a single step for the user, so the total
    // grows by exactly one.
    ASSERT_EQ(Steps(), steps + 1) << c.what;
    EXPECT_EQ(LastStep(), "New Swatch") << c.what;
    ExpectUndoRedo(before);
  }

  // Nothing to make: no swatch, no step, and no sequence left open.
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = Steps();
  // An ink object stands for something that exists but is not a color, beside the null pointer in
  // the loop below.
  InterfacePtr<IRvUnknown> notAColor(::CreateObject(kInkBoss, kRvUnknownIID));
  // The cast gives both entries the same pointer type, without which the braced list has no single
  // element type to loop over.
  for (IRvUnknown* object : {static_cast<IRvUnknown*>(nullptr), notAColor.get()})
    EXPECT_EQ(utils->CreateSwatch(kColorBoss, object, db, kFalse, 0), kInvalidUID);
  // This object is a proper color, so the failure that follows can come only from the class ID it
  // is passed with.
  InterfacePtr<IRenderingObject> object = NewObject("Orphan", true, {0, 0, 0, 1});
  EXPECT_EQ(utils->CreateSwatch(ClassID(0xf3700), object.get(), db, kFalse, 0), kInvalidUID) << "no service";
  // A depth of zero shows that no command sequence was left open on the failing paths; an open one
  // would swallow the commands that come after it.
  EXPECT_EQ(CommandManager::Get().GetDepth(), 0);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

TEST_F(SwatchCreationTest, MakeDefaultMakesTheSwatchTheActiveTargetsDefaultInTheSameStep) {
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IPaintState> state(paint->QueryPaintState(db, kPaintStateIID));
  ASSERT_TRUE(state);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  InterfacePtr<IRenderingObject> object = NewObject("Default", true, {0, 1, 0, 0});
  // The fourth argument asks for the default as well, which the other tests leave off.
  const UID made = utils->CreateSwatch(kColorBoss, object.get(), db, kTrue, 0);
  ASSERT_NE(made, kInvalidUID);
  // The default attribute depends on the active target, whose number is also the index into the
  // table of attribute classes below. Reading a fixed entry would check the wrong attribute when
  // another target is active.
  const int32 target = state->GetActivePaintTarget();
  InterfacePtr<IUIDAttrData> swatch(
      static_cast<IUIDAttrData*>(state->QueryDefaultAttribute(kItemColorAttrBoss[target], kUIDAttrDataIID)));
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->GetUID(), made);
  // Had the default been set in a step of its own, that step would be the last one here instead.
  EXPECT_EQ(LastStep(), "New Swatch");
  ExpectUndoRedo(before);
}

TEST_F(SwatchCreationTest, TheSixCreatorsMakeProcessAndSpotColorsOfTheirValues) {
  // A default-made string serves as the null name in the second half of the loop.
  const RvString none;
  struct Case {
    const char* what;
    // The creator is kept as a callable, not as a finished UID, because each row runs it twice:
    // with a name and then with the null name.
    std::function<UID(const RvString&)> make;
    int32 space;
    Q7Vector<RvReal> values;
    int32 model;
  };
  const Case cases[] = {
      {"process CMYK", [&](const RvString& n) { return utils->CreateProcessCMYKSwatch(Owner(), n, 0.1, 0.2, 0.3, 0.4); },
       kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4}, kProcessColorModel},
      {"process RGB", [&](const RvString& n) { return utils->CreateProcessRGBSwatch(Owner(), n, 1, 0.5, 0); },
       kRGBColorSpace, {1, 0.5, 0}, kProcessColorModel},
      {"process LAB", [&](const RvString& n) { return utils->CreateProcessLABSwatch(Owner(), n, 50, -20, 30); },
       kLABColorSpace, {50, -20, 30}, kProcessColorModel},
      {"spot CMYK", [&](const RvString& n) { return utils->CreateSpotCMYKSwatch(Owner(), n, 0, 0.2, 1, 0); },
       kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel},
      {"spot RGB", [&](const RvString& n) { return utils->CreateSpotRGBSwatch(Owner(), n, 0, 0.5, 0.5); },
       kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel},
      {"spot LAB, values out of range as given", [&](const RvString& n) {
         // The three numbers lie outside the usual LAB ranges, and the row expects them back
         // unchanged: the creator neither clamps nor refuses them.
         return utils->CreateSpotLABSwatch(Owner(), n, 150, 300, -300);
       },
       kLABColorSpace, {150, 300, -300}, kSpotColorModel},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The counter gives each row its own name, Color 0 to Color 5, so no two creations compete for
    // one name.
    const std::string name = "Color " + std::to_string(i++);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const UID made = c.make(RvString(name, RvString::kNoTranslate));
    ASSERT_NE(made, kInvalidUID) << c.what;
    EXPECT_EQ(Name(made), name) << c.what;
    EXPECT_TRUE(Object(made)->GetVisibility()) << c.what;
    EXPECT_EQ(Get<IColorData>(made)->GetColorSpace(), c.space) << c.what;
    EXPECT_EQ(Get<IColorData>(made)->GetComponents(), c.values) << c.what;
    EXPECT_EQ(Get<IInkData>(made)->GetColorModel(), c.model) << c.what;
    // Both sides are true or false, so the check works in two directions: a spot color must have
    // an ink and a process color must not.
    EXPECT_EQ(InkOf(made) != kInvalidUID, c.model == kSpotColorModel) << c.what << ": a spot color brings its ink";
    EXPECT_EQ(LastStep(), "New Swatch") << c.what;
    // Undo works on the latest step, so this has to run before the unnamed color below adds
    // another.
    ExpectUndoRedo(before);
    // A null name: an invisible color outside the named part.
    const UID unnamed = c.make(none);
    ASSERT_NE(unnamed, kInvalidUID) << c.what;
    EXPECT_FALSE(Object(unnamed)->GetVisibility()) << c.what;
    // Unnamed swatches follow the named ones in the list, so an index equal to the named count is
    // already the first unnamed place.
    EXPECT_GE(swatches->IndexOf(unnamed), swatches->CountNamedSwatches()) << c.what;
  }
}

TEST_F(SwatchCreationTest, TintLookupsFindTheColorItselfOnlyAtFullStrength) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID half = NamedTint("A half", red, 50);     // sorts before Red
  const UID third = NamedTint("B third", red, 30);
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  struct Case {
    const char* what;
    UID base;
    RvReal tint;
    UID found;  // kInvalidUID: not found
  };
  // The tolerance applies at both ends: 100 + 5e-9 still means the color itself, and 30.000000001
  // is 1e-9 away from the stored 30. The last row asks for a strength that exists in the list, but
  // under another base.
  const Case cases[] = {
      {"100 is the color, not the tint listed first", red, 100, red},
      {"100 within 1e-8", red, 100 + 5e-9, red},
      {"50 finds its tint", red, 50, half},
      {"within 1e-8", red, 30.000000001, third},
      {"no such tint", red, 40, kInvalidUID},
      {"-1 is the color's own tint", red, -1, red},
      {"another base's tint is not it", blue, 50, kInvalidUID},
  };
  for (const Case& c : cases) {
    // The output starts with a marker UID, since a failed lookup must leave it as it was. A caller
    // therefore has to look at the result before using the reference.
    UIDRef out(db, UID(0x7777));
    const bool16 found = utils->FindTintSwatch(c.base, c.tint, swatches.get(), &out);
    EXPECT_EQ(bool(found), c.found != kInvalidUID) << c.what;
    EXPECT_EQ(out.GetUID(), c.found != kInvalidUID ? c.found : UID(0x7777)) << c.what << ": untouched when not found";
  }

  // A mixed-ink member names itself and has its group as base; at full strength it is
  // no stand-in for its group, though it is listed first.
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  // The group is built on the ink that came with the spot color, not on the swatch, because mixed
  // inks refer to inks.
  const UID group = NewMix("Group", UIDList(db, {InkOf(gold)}), {0.5}, true);
  const UID member = NewMember("A member", group, {0.3});
  // The case means something only if the member comes first in the list, so that order is required
  // before the lookup is tried.
  ASSERT_LT(swatches->IndexOf(member), swatches->IndexOf(group));
  UIDRef out;
  ASSERT_TRUE(utils->FindTintSwatch(group, 100, swatches.get(), &out));
  EXPECT_EQ(out.GetUID(), group);
  // At full strength the group is returned as it is, without a tint being made for it.
  EXPECT_EQ(utils->GetOrCreateTintSwatch(Ref(group), 100), group);
}

TEST_F(SwatchCreationTest, GetOrCreateTintSwatchFindsOrMakesTheTintOfTheRoot) {
  const UID sky = NewColor("Sky", kCMYKColorSpace, {0.2, 0.4, 0.6, 0.8});
  // An existing tint of sky is the starting point, to show that the request is carried over to the
  // root color and not stacked on the tint.
  const UID thirty = NewTint(sky, 30);
  ErrorUtils::RvClearGlobalError();

  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  // The strengths are not multiplied: 50 asked of the 30 % tint gives a tint of 50 on sky, not one
  // of 15.
  const UID fifty = utils->GetOrCreateTintSwatch(Ref(thirty), 50);
  ASSERT_NE(fifty, kInvalidUID);
  EXPECT_EQ(BaseOf(fifty), sky) << "50 % of a 30 % tint is 50 % of its base";
  EXPECT_DOUBLE_EQ(TintOf(fifty), 50);
  EXPECT_TRUE(Object(fifty)->GetVisibility());
  EXPECT_EQ(LastStep(), "New Swatch");
  // The rows below expect to find this tint again, so the check has to end in the redone state,
  // with the swatch back in the list.
  ExpectUndoRedo(before);

  // Steps and snapshot are taken once for the whole table, since none of its rows may make
  // anything. One stray creation in any row fails the two checks after the loop.
  const int32 steps = Steps();
  const colortest::Snapshot after = colortest::TakeSnapshot(db);
  struct Case {
    const char* what;
    UID from;
    RvReal tint;
    UID found;
  };
  // Starting from the tint or from its base makes no difference: 50.000000001 asked of thirty
  // finds the tint made on sky, and 100 asked of thirty goes back to sky itself.
  const Case cases[] = {
      {"the same tint again", sky, 50, fifty},
      {"within 1e-8", thirty, 50.000000001, fifty},
      {"an existing tint", sky, 30, thirty},
      {"100 is the color", thirty, 100, sky},
      {"no tint is the color", sky, -1, sky},
  };
  for (const Case& c : cases) EXPECT_EQ(utils->GetOrCreateTintSwatch(Ref(c.from), c.tint), c.found) << c.what;
  EXPECT_EQ(Steps(), steps) << "nothing was made";
  EXPECT_TRUE(colortest::TakeSnapshot(db) == after);

  // Without a database there is nowhere to look or create, and the answer is kInvalidUID even
  // though the UID is a valid one in this document.
  EXPECT_EQ(utils->GetOrCreateTintSwatch(UIDRef(nullptr, sky), 50), kInvalidUID);
  // The workspace exists in the database but is not a swatch, so a valid UID alone is not enough.
  EXPECT_EQ(utils->GetOrCreateTintSwatch(Ref(workspace), 50), kInvalidUID) << "no color";
}

TEST_F(SwatchCreationTest, SpotSwatchObjectsAreVisibleNotTranslatableAndLockedAsAsked) {
  struct Case {
    const char* what;
    const char* name;
    bool lock;
  };
  const Case cases[] = {{"locked", "Ink A", true}, {"unlocked", "Ink B", false}, {"a null name", nullptr, true}};
  for (const Case& c : cases) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // The name goes in as one to be translated, so the check further down proves that the function
    // itself turns that off. A name that already was not translatable would pass without any work
    // done.
    const RvString name = c.name ? RvString(c.name, RvString::kTranslateDuringCall) : RvString();
    const UID made = swatchutils::CreateSpotSwatchObject(utils.get(), swatches.get(), name, kCMYKColorSpace,
                                                         {0, 0.5, 1, 0}, kSpotColorModel, c.lock ? kTrue : kFalse);
    ASSERT_NE(made, kInvalidUID) << c.what;
    InterfacePtr<IRenderingObject> object = Object(made);
    EXPECT_TRUE(object->GetVisibility()) << c.what;
    // Without a name the color service names the spot color itself.
    EXPECT_EQ(Name(made), c.name ? c.name : "New Color Swatch") << c.what;
    // With a null name the text comes from the color service and not from the caller, so the rule
    // on translation is checked for given names alone.
    if (c.name) {
      EXPECT_FALSE(RvString(object->GetSwatchName()).IsTranslatable()) << c.what;
    }
    EXPECT_EQ(bool(object->GetCanDelete()), !c.lock) << c.what;
    // A lock leaves two marks, the delete permission taken away and this edit info. An unlocked
    // swatch keeps 0 here.
    EXPECT_EQ(object->GetSpecialEditInfo(), c.lock ? 29 : 0) << c.what;
    EXPECT_EQ(bool(utils->IsSwatchLocked(db, made)), c.lock) << c.what;
    EXPECT_EQ(Get<IInkData>(made)->GetColorModel(), kSpotColorModel) << c.what;
    EXPECT_EQ(LastStep(), "New Swatch") << c.what;
    ExpectUndoRedo(before);
  }
}

TEST_F(SwatchCreationTest, SetSwatchLockedCmdChangesOnlyWhatDiffers) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  // The marks are written straight to the object, not through the function under test, which
  // allows mixed states that locking or unlocking would not leave behind.
  auto setState = [&](bool canDelete, int32 info) {
    Object(gold)->SetCanDelete(canDelete ? kTrue : kFalse);
    Object(gold)->SetSpecialEditInfo(info);
  };
  struct Case {
    const char* what;
    bool canDelete;
    int32 info;
    bool lock;
    bool command;
  };
  // Locked means no deleting and 29, unlocked means deleting allowed and 0. A command is expected
  // as soon as one of the two marks differs from the wanted state: in the third row deleting is
  // already off and the missing 29 alone calls for it.
  const Case cases[] = {
      {"locking an unlocked swatch", true, 0, true, true},
      {"locking a locked swatch", false, 29, true, false},
      {"locking one that cannot be deleted sets only the edit info", false, 0, true, true},
      {"unlocking a locked swatch", false, 29, false, true},
      {"unlocking an unlocked swatch", true, 0, false, false},
      {"unlocking one whose only mark is the edit info", true, 29, false, true},
  };
  for (const Case& c : cases) {
    setState(c.canDelete, c.info);
    // Editing is switched off beforehand so that it can tell whether the command ran: the command
    // switches it on, while a call with nothing to change leaves it off.
    Object(gold)->SetCanEdit(kFalse);
    // Taken after the state is prepared, so that undo is expected to return to the row's own
    // starting marks.
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const int32 steps = Steps();
    EXPECT_EQ(swatchutils::SetSwatchLockedCmd(swatches.get(), gold, c.lock ? kTrue : kFalse), kSuccess) << c.what;
    EXPECT_EQ(Steps(), steps + (c.command ? 1 : 0)) << c.what;
    EXPECT_EQ(bool(Object(gold)->GetCanDelete()), !c.lock) << c.what;
    EXPECT_EQ(Object(gold)->GetSpecialEditInfo(), c.lock ? 29 : 0) << c.what;
    // The command also makes the swatch editable; a change it need not make leaves it.
    EXPECT_EQ(bool(Object(gold)->GetCanEdit()), c.command) << c.what;
    // Rows without a command added no step, and an undo there would take back something made
    // earlier.
    if (c.command) ExpectUndoRedo(before);
  }
  // A failing command is answered with its code.
  setState(true, 0);
  // The failure is tied to the change-color command class, the one this locking is expected to
  // run.
  CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kChangeColorCmdBoss});
  EXPECT_EQ(swatchutils::SetSwatchLockedCmd(swatches.get(), gold, kTrue), kFailure);
  // The injection is removed and the error cleared before the last check, so that neither reaches
  // later code.
  CommandManager::Get().ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(Object(gold)->GetCanDelete()) << "rolled back";
}

TEST_F(SwatchCreationTest, MadeSwatchesAreSavedAndOpenedAgain) {
  const UID cmyk = utils->CreateProcessCMYKSwatch(Owner(), RvString("Kept", RvString::kNoTranslate), 0.1, 0.2, 0.3, 0.4);
  const UID spot = swatchutils::CreateSpotSwatchObject(utils.get(), swatches.get(),
                                                       RvString("Kept Ink", RvString::kNoTranslate), kLABColorSpace,
                                                       {60, 10, -20}, kSpotColorModel, kTrue);
  // The tint is made from the process color and given no name, so after reopening it has to be
  // found through its base and strength.
  const UID tint = utils->GetOrCreateTintSwatch(Ref(cmyk), 25);
  ASSERT_TRUE(cmyk != kInvalidUID && spot != kInvalidUID && tint != kInvalidUID);
  // The helper's own assertions end just the helper; the lookups below start from the list it
  // fetched from the reopened document.
  SaveAndReopen("made.vldoc");
  // The swatches are found by name again instead of through the UIDs from before, which also shows
  // that the names were saved.
  const UID kept = swatches->FindSwatchByName(RvString("Kept", RvString::kNoTranslate)).GetUID();
  const UID keptInk = swatches->FindSwatchByName(RvString("Kept Ink", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(kept, kInvalidUID);
  ASSERT_NE(keptInk, kInvalidUID);
  EXPECT_EQ(Get<IColorData>(kept)->GetComponents(), (Q7Vector<RvReal>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_TRUE(utils->IsSwatchLocked(db, keptInk));
  // Both marks of the lock are checked after loading, since the query for locked swatches could
  // answer yes with the edit info lost.
  EXPECT_EQ(Object(keptInk)->GetSpecialEditInfo(), 29);
  EXPECT_EQ(Get<IColorData>(keptInk)->GetComponents(), (Q7Vector<RvReal>{60, 10, -20}));
  UIDRef found;
  ASSERT_TRUE(utils->FindTintSwatch(kept, 25, swatches.get(), &found));
  // A newly made tint would have a UID of its own, so equal UIDs show that the saved one was
  // reused.
  EXPECT_EQ(utils->GetOrCreateTintSwatch(Ref(kept), 25), found.GetUID()) << "found again, not made";
}

// The render-object service's own callers of the creation reach it.
TEST_F(SwatchCreationTest, TheColorServicesDefaultSwatchIsMadeThroughTheCreation) {
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IRenderObjectService> service(paint->QueryRenderObjectService(kColorBoss));
  ASSERT_TRUE(service);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  // The service gets nothing but the list: no name, values or database are passed, so the color
  // below is the service's own choice.
  const UID made = service->CreateDefaultSwatch(swatches.get());
  ASSERT_NE(made, kInvalidUID);
  // The default swatch is hidden and unnamed, like the null-name colors of the creators, and must
  // therefore be listed behind the named ones.
  EXPECT_FALSE(Object(made)->GetVisibility());
  EXPECT_EQ(Get<IColorData>(made)->GetComponents(), (Q7Vector<RvReal>{0, 0, 0, 1}));
  EXPECT_GE(swatches->IndexOf(made), swatches->CountNamedSwatches()) << "listed among the unnamed";
  EXPECT_EQ(LastStep(), "New Swatch");
  // Reaching the creation through the service must still leave one step that can be undone and
  // redone as a whole.
  ExpectUndoRedo(before);
}

// Spot colors and a mixed ink of their inks, all made by the creators, keep their color
// spaces in their caches until a component changes.
TEST_F(SwatchCreationTest, MadeSpotColorsKeepTheirSpacesInTheirCaches) {
  const UID gold = utils->CreateSpotCMYKSwatch(Owner(), RvString("Gold", RvString::kNoTranslate), 0, 0.2, 1, 0);
  const UID teal = utils->CreateSpotRGBSwatch(Owner(), RvString("Teal", RvString::kNoTranslate), 0, 0.5, 0.5);
  ASSERT_TRUE(gold != kInvalidUID && teal != kInvalidUID);
  // The mixed ink is put together by hand on a loose object and then passed to CreateSwatch, since
  // the value creators used above cover process and spot colors.
  InterfacePtr<IRenderingObject> object(swatchutils::CreateRenderingObjectOfClass(kColorBoss, nullptr));
  ASSERT_TRUE(object);
  object->SetSwatchName(RvString("Mix", RvString::kNoTranslate));
  object->SetVisibility(kTrue);
  InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kMixedInkColorSpace, {0.5, 0.8});
  InterfacePtr<IInkData> mixInks(object, kInkDataIID);
  mixInks->SetColorModel(kMixedInkColorModel);
  // Values and inks are matched by position: 0.5 belongs to gold's ink and 0.8 to teal's. A change
  // to one list needs the same change in the other.
  mixInks->SetInkUIDs(UIDList(db, {InkOf(gold), InkOf(teal)}));
  const UID mix = utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
  ASSERT_NE(mix, kInvalidUID);
  // The component swatches are the spot colors themselves, given in the same order as their inks.
  Get<IComponentSwatchListData>(mix, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(db, {gold, teal}));

  for (UID swatch : {gold, teal}) {
    InterfacePtr<IPrivateColorSpaceCache> cache(Get<IPrivateColorSpaceCache>(swatch, kPrivateColorSpaceCacheIID));
    ASSERT_TRUE(cache);
    // The first request fills the cache. The handle is kept to compare with the second request,
    // which must return the very same one and not an equal copy.
    RpxColorSpaceHandle first = cache->GetColorSpace();
    ASSERT_TRUE(first);
    EXPECT_TRUE(cache->IsValid());
    EXPECT_EQ(cache->GetColorSpace(), first) << "handed out again";
  }
  InterfacePtr<IPrivateColorSpaceCache> cache(Get<IPrivateColorSpaceCache>(mix, kPrivateColorSpaceCacheIID));
  // The mixed ink's first space is kept in a holder because it is needed again after the rebuild,
  // as the old side of the comparison.
  auto held = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(cache->GetColorSpace());
  ASSERT_TRUE(held);
  EXPECT_EQ(cache->GetColorSpace(), held.Get()) << "its inks' spaces unchanged";
  // The second ink's color changes: the mixed ink builds its space anew.
  InterfacePtr<IPrivateColorSpaceCache>(Get<IPrivateColorSpaceCache>(teal, kPrivateColorSpaceCacheIID))->Invalidate();
  Get<IColorData>(teal)->SetColorData(kRGBColorSpace, {0, 0.2, 0.9});
  // The same cache object is asked again, without an Invalidate of its own in between.
  RpxColorSpaceHandle rebuilt = cache->GetColorSpace();
  ASSERT_TRUE(rebuilt);
  // A different handle shows that the space was built again, and the comparison after it shows
  // that its content differs too, so a mere copy of the old space would not pass.
  EXPECT_NE(rebuilt, held.Get());
  EXPECT_FALSE(vlhost::GetRpxTables().colorSpace->ColorSpaceEqual(rebuilt, held.Get()));
  // The holder is emptied first and then all three caches, so that the test ends with no color
  // space still kept by the swatches it made.
  held.Reset();
  for (UID swatch : {gold, teal, mix})
    InterfacePtr<IPrivateColorSpaceCache>(Get<IPrivateColorSpaceCache>(swatch, kPrivateColorSpaceCacheIID))
        ->Invalidate();
}

}  // namespace
}  // namespace swatchtest
