// The facade's property setters: the checks that refuse a selection before anything is
// changed, the split by kind onto the change operations, the first failure answered when
// a setter makes several calls, and one swatch taking the color of another.
#include "color/ColorTestSupport.h"
#include "facade/FacadeFixture.h"
#include "facade/FacadeNames.h"
#include "facade/FacadeSetters.h"
#include "vlhost/CommandManager.h"

namespace facadetest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;

// The shared swatches cover each kind the setters tell apart: a process and a spot color, an
// invisible color, two tints of one base, a mixed ink, a group and a gradient.
class FacadeSettersTest : public FacadeFixture {
 protected:
  void SetUp() override {
    // The base class goes first, as the helpers below work on the document it prepares.
    FacadeFixture::SetUp();
    cmyk = NewColor("Sky", kCMYKColorSpace, {0.5, 0.1, 0, 0});
    // Leaf is a spot color so that it has an ink of its own, which the mixed ink and the group use
    // below.
    rgb = NewColor("Leaf", kRGBColorSpace, {0, 0.6, 0.2}, kSpotColorModel);
    hidden = NewColor("Hidden", kRGBColorSpace, {0.2, 0.2, 0.2}, kProcessColorModel, false);
    tint = NewTint(cmyk, 40);
    // A second tint of the same base exists for the clash test: setting the 40 tint to 60 would
    // make two equal tints of Sky.
    other = NewTint(cmyk, 60);
    // The ink can be asked for only once Leaf exists, and the mix and the group need it in turn,
    // so the order of these lines matters.
    leafInk = InkOf(rgb);
    goldInk = AddInk("Gold");
    mix = NewMix("Mix", UIDList(db, {leafInk, goldInk}), {0.5, 0.25});
    group = NewMix("Group", UIDList(db, {leafInk, goldInk}), {0, 0}, true);
    fade = NewGradient("Fade", {cmyk, rgb});
  }
  UIDList List(std::initializer_list<UID> uids) const { return UIDList(db, uids); }

  UID cmyk = kInvalidUID, rgb = kInvalidUID, hidden = kInvalidUID, tint = kInvalidUID, other = kInvalidUID;
  UID leafInk = kInvalidUID, goldInk = kInvalidUID, mix = kInvalidUID, group = kInvalidUID, fade = kInvalidUID;
};

// Refusals come from the setter's own checks, before any change operation is asked.
TEST_F(FacadeSettersTest, EachCheckRefusesBeforeAnythingChanges) {
  struct Case {
    const char* what;
    // The call is stored, not made, while the table is built. That lets the loop take its snapshot
    // before each one. The lambdas capture by reference, so the values and pointers they use must
    // be locals declared ahead of the table.
    std::function<ErrorCode()> call;
    ErrorCode expected;
  };
  // The lengths matter here, not the numbers: CMYK takes four values, RGB three, and the mix one
  // for each of its two inks.
  const Q7Vector<RvReal> three{0.1, 0.2, 0.3}, four{0.1, 0.2, 0.3, 0.4}, two{0.1, 0.2};
  InterfacePtr<IRvUnknown> tintBoss(Boss(tint));
  InterfacePtr<IRvUnknown> groupBoss(Boss(group)), colorBoss(Boss(cmyk));
  ASSERT_TRUE(tintBoss && groupBoss && colorBoss);
  // Two kinds of row share the table. Most are refusals, but model -1 and the group's own inks
  // answer kSuccess while changing nothing. Where two checks could refuse, the code shows which
  // one wins: three values for a tint and a CMYK color give the error for the tint, not the one
  // for the count.
  const Case cases[] = {
      {"registration model", [&] { return facade->SetColorModel(List({cmyk}), kRegistrationColorModel); },
       kRegistrationModelNotSettableError},
      {"model -1", [&] { return facade->SetColorModel(List({cmyk, fade}), -1); }, kSuccess},
      {"spot with an invisible color", [&] { return facade->SetColorModel(List({cmyk, hidden}), kSpotColorModel); },
       kSwatchOperationNotAllowedError},
      {"spot with a group", [&] { return facade->SetColorModel(List({cmyk, group}), kSpotColorModel); },
       kSwatchOperationNotAllowedError},
      {"model of a gradient", [&] { return facade->SetColorModel(List({cmyk, fade}), kProcessColorModel); },
       kSwatchOperationNotAllowedError},
      {"space of a tint", [&] { return facade->SetColorSpace(List({cmyk, tint}), kRGBColorSpace); },
       kSwatchOperationNotAllowedError},
      {"space of a group", [&] { return facade->SetColorSpace(List({group}), kRGBColorSpace); },
       kSwatchOperationNotAllowedError},
      {"three values for CMYK", [&] { return facade->SetColorValues(List({cmyk}), three); },
       kColorValuesNotApplicableError},
      {"four values for RGB", [&] { return facade->SetColorValues(List({rgb}), four); }, kColorValuesNotApplicableError},
      {"three values for two inks", [&] { return facade->SetColorValues(List({mix}), three); },
       kColorValuesNotApplicableError},
      {"values of a tint first", [&] { return facade->SetColorValues(List({tint, cmyk}), three); },
       kSwatchOperationNotAllowedError},
      {"alternate space of a tint", [&] { return facade->SetAlternateColorSpace(List({cmyk, tint}), kRGBColorSpace); },
       kSwatchOperationNotAllowedError},
      {"alternate values without an alternate of that size",
       [&] { return facade->SetAlternateColorValues(List({cmyk}), four); }, kColorValuesNotApplicableError},
      {"tint 100", [&] { return facade->SetTintValue(List({tint}), 100.0); }, kValueOutOfRangeError},
      {"tint below 0", [&] { return facade->SetTintValue(List({tint}), -0.5); }, kValueOutOfRangeError},
      {"tint of another tint", [&] { return facade->SetTintValue(List({tint}), 60.0); }, kTintValueExistsError},
      {"tint of a color", [&] { return facade->SetTintValue(List({tint, cmyk}), 30.0); },
       kSwatchOperationNotAllowedError},
      {"rename a tint", [&] { return facade->RenameSwatch(tintBoss.get(), RvString("T", RvString::kNoTranslate)); },
       kSwatchOperationNotAllowedError},
      {"group inks of another count", [&] { return facade->ReplaceMixedInkGroupInks(groupBoss.get(), List({goldInk})); },
       kFailure},
      {"group inks of a color", [&] { return facade->ReplaceMixedInkGroupInks(colorBoss.get(), List({goldInk})); },
       kFailure},
      {"the group's own inks", [&] { return facade->ReplaceMixedInkGroupInks(groupBoss.get(), List({leafInk, goldInk})); },
       kSuccess},
      {"replace with a gradient", [&] { return facade->ReplaceSwatchColor(Ref(cmyk), Ref(fade), 0); }, kFailure},
      {"replace a tint", [&] { return facade->ReplaceSwatchColor(Ref(fade), Ref(cmyk), 0); }, kFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Snapshot before = TakeSnapshot(db);
    // The snapshot alone would miss a change that was made and taken back, or an empty step; the
    // count of undo steps catches both.
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    EXPECT_EQ(c.call(), c.expected);
    // Cleared after each row so that one refusal does not carry its error into the next call.
    ErrorUtils::RvClearGlobalError();
    EXPECT_TRUE(TakeSnapshot(db) == before);
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
  }
}

TEST_F(FacadeSettersTest, ANameIsCheckedAgainstTheListAndTheReservedOnes) {
  InterfacePtr<IRenderingObject> sky(Get<IRenderingObject>(cmyk));
  // The helper asks on behalf of Sky. That is why "Sky" passes as its own name while "Leaf", held
  // by another swatch, is refused.
  const auto check = [&](const char* name) {
    // The output starts filled, so the check proves that it is cleared on success and on each
    // refusal alike.
    RvString unique("stale", RvString::kNoTranslate);
    const ErrorCode code = facade::ValidateSwatchName(sky.get(), RvString(name, RvString::kNoTranslate), &unique);
    EXPECT_TRUE(unique.IsEmpty()) << name;
    return code;
  };
  EXPECT_EQ(check("Sky"), kSuccess);
  EXPECT_EQ(check("Sea"), kSuccess);
  EXPECT_EQ(check(""), kEmptySwatchNameError);
  EXPECT_EQ(check("All"), kReservedSwatchNameError);
  EXPECT_EQ(check("Leaf"), kSwatchNameExistsError);
}

// Taking another swatch's color is one undo step, through the private commands and the
// swatch utilities.
TEST_F(FacadeSettersTest, ReplaceSwatchColorGivesTheTargetTheSourcesColor) {
  const Snapshot before = TakeSnapshot(db);
  // The swatch to change comes first and the one giving its color second; swapping them would
  // recolor Leaf.
  ASSERT_EQ(facade->ReplaceSwatchColor(Ref(cmyk), Ref(rgb), 0), kSuccess);
  // Sky started as a CMYK process color, so space, values and model all have to change to match
  // Leaf. Copying the values alone would leave three numbers in a four-value space.
  EXPECT_EQ(facade->GetColorSpace(Boss(cmyk).get()), kRGBColorSpace);
  EXPECT_EQ(facade->GetColorValues(Boss(cmyk).get()), (Q7Vector<RvReal>{0, 0.6, 0.2}));
  EXPECT_EQ(facade->GetColorModel(Boss(cmyk).get()), kSpotColorModel);
  // The name belongs to the step as a whole, whatever commands ran inside it.
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Swatch Options");
  ExpectUndoRedo(before);
}

// The tests below reach the change operations of the other groups (ChangeColor, ChangeTint,
// ChangeMixedInk, ChangeMixedInkGroup) through the facade.

TEST_F(FacadeSettersTest, SettersSplitTheSelectionOntoTheChangeOfEachKind) {
  // A spot color no mixed ink uses: this bare document has no process plates to hand a
  // mixed ink's share of it to.
  const UID moss = NewColor("Moss", kRGBColorSpace, {0.2, 0.5, 0.1}, kSpotColorModel);
  // Taken after Moss is made, so that undoing the steps below leads back to a document that has
  // it.
  const Snapshot before = TakeSnapshot(db);
  const int32 stepsBefore = vlhost::CommandManager::Get().CountUndoSteps(db);
  // One selection with two kinds: the color and the mixed ink go through different change
  // operations, and both must end with the process model.
  ASSERT_EQ(facade->SetColorModel(List({moss, mix}), kProcessColorModel), kSuccess);
  EXPECT_EQ(ModelOf(moss), kProcessColorModel);
  EXPECT_EQ(ModelOf(mix), kProcessColorModel);
  ASSERT_EQ(facade->SetColorValues(List({cmyk}), Q7Vector<RvReal>{0, 0, 0, 1}), kSuccess);
  EXPECT_EQ(facade->GetColorValues(Boss(cmyk).get()), (Q7Vector<RvReal>{0, 0, 0, 1}));
  // Setting a tint to the value it already has is no clash. The check for an existing tint must
  // leave out the swatch itself, or this would answer kTintValueExistsError.
  ASSERT_EQ(facade->SetTintValue(List({tint}), 40.0), kSuccess) << "its own value";
  // The lower end of the range is allowed. Together with the refusals of -0.5 and 100 above, this
  // makes the range 0 up to but not including 100.
  ASSERT_EQ(facade->SetTintValue(List({tint}), 0.0), kSuccess);
  EXPECT_EQ(facade->GetTintValue(Boss(tint).get()), 0);
  InterfacePtr<IRvUnknown> sky(Boss(cmyk));
  ASSERT_EQ(facade->RenameSwatch(sky.get(), RvString("Sea", RvString::kNoTranslate)), kSuccess);
  EXPECT_EQ(Name(cmyk), "Sea");
  const UID blue = AddInk("Blue");
  // The new list has two inks like the old one, with Blue in Gold's place; a list of another
  // length is refused.
  ASSERT_EQ(facade->ReplaceMixedInkGroupInks(Boss(group).get(), List({leafInk, blue})), kSuccess);
  EXPECT_EQ(InksOf(group), List({leafInk, blue}));
  // The number of steps is worked out from the count at the start, so the test does not depend on
  // how many steps each setter leaves behind.
  ExpectUndoRedo(before, vlhost::CommandManager::Get().CountUndoSteps(db) - stepsBefore);
}

TEST_F(FacadeSettersTest, AFailingFirstCallIsAnsweredThoughTheLaterOneSucceeds) {
  // The color may not be edited, the mixed ink may: both calls are made.
  Get<IRenderingObject>(rgb)->SetCanEdit(kFalse);
  // Both swatches pass the checks made in advance. The refusal for Leaf comes from the change
  // operation itself, when the split into calls has already been made.
  const ErrorCode code = facade->SetColorModel(List({rgb, mix}), kProcessColorModel);
  EXPECT_EQ(code, kSwatchNotEditableError);
  // An error from a setter over mixed kinds therefore does not mean that nothing changed: here the
  // mixed ink has its new model although the answer is kSwatchNotEditableError.
  EXPECT_EQ(ModelOf(mix), kProcessColorModel) << "the later call was still made";
}

}  // namespace
}  // namespace facadetest
