// Replacing a swatch of one document by a swatch arriving from another, and bringing a
// swatch found for an ink name up to the ink's color, through the swatch utilities of the
// loaded plug-in: a table of answers and lock states, each replacement one undo step,
// failures rolled back whole, the result saved and opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SwatchUtilsFixture.h"
#include "swatchutils/SwatchLocks.h"
#include "vlhost/CommandManager.h"

namespace {

using swatchtest::SwatchUtilsFixture;

// Passed unchanged as the last argument of the ReplaceSwatch calls; no expectation reads it back.
constexpr int32 kAlternateBookColor = 7;

// Two documents are in play. Swatches that arrive are made in the other document through
// otherList, while db and swatches belong to the receiving one, where snapshots and undo steps are
// compared. A UID says nothing about its document, so the two must not be mixed.
class ReplaceSwatchTest : public SwatchUtilsFixture {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests may use otherList
  // without checking it again.
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    other = NewDocument();
    otherDb = GetDataBase(other);
    otherList = InterfacePtr<ISwatchList>(
        static_cast<ISwatchList*>(otherDb->Instantiate(other->GetDocWorkSpace().GetUID(), kSwatchListIID)));
    ASSERT_TRUE(otherList);
  }

  // A color of the other document: the swatch that arrives.
  UID Arriving(const std::string& name, Q7Vector<RvReal> values, int32 model = kSpotColorModel) {
    // Filled by the first command and handed to the second. The checks are EXPECT and not ASSERT
    // because a fatal gtest assertion needs a function returning void, and this one returns a UID.
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, otherList.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, values);
                    InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(model);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess);
    // Creating the color does not list it; a second command adds it to the other document's swatch
    // list.
    EXPECT_EQ(Run(kAddSwatchesCmdBoss, otherList.get(), [&](ICommand* cmd) { cmd->SetItemList(made); }), kSuccess);
    // A failed creation leaves the list empty, so First() is asked only when there is something in
    // it.
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  // A lock here is two attributes together, no deletion and the locked edit info, and Locked()
  // demands both. The ASSERT leaves only this method on failure; the calling test goes on.
  void Lock(UID swatch) {
    ASSERT_EQ(Run(kChangeColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    // The new attributes go on the command's own rendering object, and the item
                    // list names the swatch they apply to. No color data is set, and the tests
                    // count on the swatch keeping its values.
                    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
                    render->SetCanDelete(kFalse);
                    render->SetSpecialEditInfo(kLockedColorEditInfo);
                    cmd->SetItemList(UIDList(db, swatch));
                  }),
              kSuccess);
  }

  // kInvalidUID stands for a swatch that is no alias.
  UID Alias(UID swatch) const { return Get<IRenderingObject>(swatch)->GetSwatchAliasUID(); }
  bool Locked(UID swatch) const {
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(swatch));
    return !object->GetCanDelete() && object->GetSpecialEditInfo() == kLockedColorEditInfo;
  }
  // Meant for tints: the swatch a tint is built on. Comparing it before and after shows whether
  // tints were moved to another swatch.
  UID Base(UID swatch) const { return Get<IPersistUIDData>(swatch, kBaseUIDDataIID)->GetUID(); }
  Q7Vector<RvReal> Values(UID swatch) const { return Get<IColorData>(swatch)->GetComponents(); }
  // Takes the UID of an ink, not of a swatch; callers go through InkOf first.
  UID InkAlias(UID ink) const { return Get<IRvInkBossData>(ink)->GetAliasInkUID(); }

  vlhost::CommandManager& manager = vlhost::CommandManager::Get();
  IDocument* other = nullptr;
  IDataBase* otherDb = nullptr;
  InterfacePtr<ISwatchList> otherList;
};

// What stands for the arriving swatch afterwards, and what became of the existing one.
enum class Outcome { kUnchanged, kExistingMatched, kNewLockedCopy, kNamedTakesOver, kCopyStandsForExisting };

// nameTaken means that the receiving document already has a swatch with the arriving one's name;
// locked is the state of the existing swatch before the call.
struct ReplaceCase {
  const char* what;
  int32 answer;
  bool locked;
  bool nameTaken;
  Outcome outcome;
};

// Answer 5 replaces and 0 keeps; 3 changes nothing even for a locked swatch. An unlocked existing
// swatch is recolored in place, whereas a locked one has to give way to a namesake or a new copy.
// With answer 0 a copy is made only if the existing swatch is locked and the name is free.
TEST_F(ReplaceSwatchTest, TheAnswerAndTheLockDecideWhichSwatchStandsForTheArrivingOne) {
  const ReplaceCase cases[] = {
      {"replace, unlocked", 5, false, false, Outcome::kExistingMatched},
      {"replace, unlocked, name taken", 5, false, true, Outcome::kExistingMatched},
      {"replace, locked, name free", 5, true, false, Outcome::kNewLockedCopy},
      {"replace, locked, name taken", 5, true, true, Outcome::kNamedTakesOver},
      {"keep, unlocked", 0, false, false, Outcome::kUnchanged},
      {"keep, locked, name taken", 0, true, true, Outcome::kUnchanged},
      {"keep, locked, name free", 0, true, false, Outcome::kCopyStandsForExisting},
      {"another answer", 3, true, false, Outcome::kUnchanged},
  };
  // Differs from the existing swatch's 0.7, 0.2, 0 and from the namesake's 0, 0, 0, so the values
  // found afterwards tell whose color it is.
  const Q7Vector<RvReal> arrivingValues{0.75, 0.25, 0};
  int32 n = 0;
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Letters, not numbers: a clash of names is resolved with a number.
    const std::string suffix = std::string(" ") + static_cast<char>('A' + n++);
    // The rows share both documents, so a suffix keeps one row from meeting the swatches of
    // another. In the first row n is 0: "Ember A" arrives and "Ember C A" is the existing swatch.
    const UID source = Arriving("Ember" + suffix, arrivingValues);
    const UID existing = NewColor("Ember C" + suffix, kRGBColorSpace, {0.7, 0.2, 0}, kSpotColorModel);
    // Follows whichever swatch takes over, or stays; its base is checked in the outcomes that
    // change the document.
    const UID tint = NewTint(existing, 40);
    UID named = kInvalidUID;
    if (c.nameTaken) {
      named = NewColor("Ember" + suffix, kRGBColorSpace, {0, 0, 0}, kSpotColorModel);
      // The namesake is itself an alias of another swatch.
      const UID elsewhere = NewColor("Elsewhere" + suffix, kRGBColorSpace, {0, 1, 0});
      // Gives the takeover something to undo: a namesake that stayed an alias would still point
      // elsewhere after receiving the new color.
      utils->SetSwatchAlias(swatches.get(), named, elsewhere);
      ASSERT_EQ(Alias(named), elsewhere);
    }
    if (c.locked) Lock(existing);
    // Taken after the swatches, alias and lock are set up, so that the comparison and the undo
    // concern the replacement alone.
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const colortest::Snapshot arriving = colortest::TakeSnapshot(otherDb);
    const int32 steps = manager.CountUndoSteps(db);

    // The source travels with its own database, while the list and the existing swatch belong to
    // the receiving document.
    const UID result = utils->ReplaceSwatch(UIDRef(otherDb, source), swatches.get(), Ref(existing), c.answer,
                                            kAlternateBookColor);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    EXPECT_TRUE(colortest::TakeSnapshot(otherDb) == arriving) << "the arriving swatch stays as it was";
    switch (c.outcome) {
      // The continue skips the shared checks below. No step was added, so an undo would take back
      // part of the setup instead of a replacement.
      case Outcome::kUnchanged:
        EXPECT_EQ(result, existing);
        EXPECT_EQ(manager.CountUndoSteps(db), steps);
        EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
        continue;
      // Reached with the name free and with it taken: the namesake plays no part as long as the
      // existing swatch can be changed itself.
      case Outcome::kExistingMatched:
        EXPECT_EQ(result, existing);
        EXPECT_EQ(Values(existing), arrivingValues);
        EXPECT_EQ(Alias(existing), kInvalidUID);
        EXPECT_EQ(Base(tint), existing);
        break;
      // The alias runs from the existing swatch to the copy, and the alias between their inks runs
      // the same way.
      case Outcome::kNewLockedCopy:
        ASSERT_NE(result, existing);
        ASSERT_NE(result, kInvalidUID);
        EXPECT_EQ(Name(result), "Ember" + suffix);
        EXPECT_TRUE(Locked(result));
        EXPECT_EQ(Values(result), arrivingValues);
        EXPECT_EQ(Base(tint), result) << "the existing swatch's tints move over";
        EXPECT_EQ(Alias(existing), result);
        EXPECT_EQ(InkAlias(InkOf(existing)), InkOf(result));
        break;
      case Outcome::kNamedTakesOver:
        EXPECT_EQ(result, named);
        EXPECT_EQ(Values(named), arrivingValues);
        EXPECT_EQ(Alias(named), kInvalidUID) << "its own alias is cleared";
        EXPECT_FALSE(Locked(named)) << "it keeps its own edit state";
        EXPECT_EQ(Base(tint), named);
        EXPECT_EQ(Alias(existing), named);
        EXPECT_EQ(Values(existing), (Q7Vector<RvReal>{0.7, 0.2, 0})) << "a locked swatch keeps its color";
        break;
      // The reverse direction of kNewLockedCopy: the copy and its ink are aliases of the existing
      // swatch and its ink, so the tint has no reason to move.
      case Outcome::kCopyStandsForExisting:
        ASSERT_NE(result, existing);
        ASSERT_NE(result, kInvalidUID);
        EXPECT_EQ(Name(result), "Ember" + suffix);
        EXPECT_TRUE(Locked(result));
        EXPECT_EQ(Alias(result), existing);
        EXPECT_EQ(Alias(existing), kInvalidUID);
        EXPECT_EQ(Base(tint), existing);
        EXPECT_EQ(InkAlias(InkOf(result)), InkOf(existing));
        break;
    }
    EXPECT_TRUE(Locked(existing) == c.locked) << "the existing swatch keeps its lock";
    EXPECT_EQ(manager.CountUndoSteps(db), steps + 1) << "one step";
    // Needs the replacement to be the latest step, which the count above has just established.
    ExpectUndoRedo(before);
  }
}

// With answer 5 and an unlocked existing swatch the call tries to match in place, and the gradient
// makes that fail. The caller still gets a usable UID, so the failure shows only in the global
// error code.
TEST_F(ReplaceSwatchTest, AFailedMatchIsRolledBackAndTheExistingSwatchStands) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID existing = NewColor("Ramp C", kRGBColorSpace, {0.7, 0.2, 0});
  // A gradient cannot be matched by a color.
  const UID ramp = NewGradient("Ramp", {sky, swatches->GetPaperSwatchUID()});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = manager.CountUndoSteps(db);
  EXPECT_EQ(utils->ReplaceSwatch(Ref(ramp), swatches.get(), Ref(existing), 5, kAlternateBookColor), existing);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  // The code outlives the call and is cleared before the remaining checks.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(manager.CountUndoSteps(db), steps);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

// The existing swatch is locked and the name "Ember" is free, so the result is a new locked copy,
// the case with most to store: a new swatch, an alias and a hidden swatch.
TEST_F(ReplaceSwatchTest, AReplacementIsKeptByASave) {
  const UID source = Arriving("Ember", {0.75, 0.25, 0});
  const UID existing = NewColor("Ember C", kRGBColorSpace, {0.7, 0.2, 0}, kSpotColorModel);
  Lock(existing);
  const UID result = utils->ReplaceSwatch(UIDRef(otherDb, source), swatches.get(), Ref(existing), 5,
                                          kAlternateBookColor);
  ASSERT_NE(result, existing);
  ASSERT_NE(result, kInvalidUID);
  const std::filesystem::path path = folder / "replaced.vdoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  // Closes the other document as well, so otherDb and otherList must not be used from here on.
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  // The old database went with the closed document. The UIDs stay good, since a swatch keeps its
  // UID in the saved file, but they have to be looked up in the new database.
  db = GetDataBase(reopened);
  EXPECT_EQ(Name(result), "Ember");
  EXPECT_TRUE(Locked(result));
  EXPECT_EQ(Alias(existing), result);
  // The swatch that gave way is hidden too, which the table test does not check.
  EXPECT_FALSE(Get<IRenderingObject>(existing)->GetVisibility());
}

// -- Updating or replacing the swatch found for an ink name ---------------------------------

struct UpdateCase {
  const char* what;
  int32 answer;
  // The state before the call; the next field is the lock argument passed to it. They vary
  // independently.
  bool givenLocked;
  bool lock;
  bool nameTaken;
  // Which swatch stands for the name afterwards: the given one, the namesake, a new one, none.
  enum { kGiven, kNamed, kNew, kNone } stands;
  bool givenRedirected;  // the given swatch became an alias of the one standing
  bool namedForGiven;    // the standing swatch became an alias of the given one
};

// With answer 0, either a lock already there or a requested one is enough to make the standing
// swatch an alias of the given one. Without both, no swatch is made, and the result is the
// namesake or kInvalidUID.
TEST_F(ReplaceSwatchTest, TheSwatchFoundForAnInkTakesItsColorOrGivesWay) {
  const UpdateCase cases[] = {
      {"replace, unlocked", 5, false, true, false, UpdateCase::kGiven, false, false},
      {"replace, locked, name taken", 5, true, false, true, UpdateCase::kNamed, true, false},
      {"replace, locked, name free", 5, true, true, false, UpdateCase::kNew, true, false},
      {"keep, nothing to lock", 0, false, false, false, UpdateCase::kNone, false, false},
      {"keep, nothing to lock, name taken", 0, false, false, true, UpdateCase::kNamed, false, false},
      {"keep, lock, name taken", 0, false, true, true, UpdateCase::kNamed, false, true},
      {"keep, lock, name free", 0, false, true, false, UpdateCase::kNew, false, true},
      {"keep, locked, name free", 0, true, false, false, UpdateCase::kNew, false, true},
      {"another answer", 2, true, true, false, UpdateCase::kGiven, false, false},
  };
  // Four CMYK components against the three RGB ones of the given swatch, so taking the ink's color
  // changes the space as well as the numbers.
  const Q7Vector<RvReal> inkValues{0.1, 0.9, 0.2, 0};
  int32 n = 0;
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ink = std::string("Leaf ") + static_cast<char>('A' + n++);
    const Q7Vector<RvReal> givenValues{0.3, 0.3, 0.3};
    const UID given = NewColor(ink + " old", kRGBColorSpace, givenValues, kSpotColorModel);
    const UID tint = NewTint(given, 60);
    // Black in RGB, unlike both other colors, so a namesake that was recolored by mistake shows
    // up.
    const UID named = c.nameTaken ? NewColor(ink, kRGBColorSpace, {0, 0, 0}, kSpotColorModel) : kInvalidUID;
    if (c.givenLocked) Lock(given);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const int32 steps = manager.CountUndoSteps(db);

    const UID result = utils->UpdateOrReplaceSwatchColor(swatches.get(), Ref(given), RvString(ink, RvString::kNoTranslate),
                                                         RvString(), kCMYKColorSpace, inkValues, kSpotColorModel,
                                                         c.lock, c.answer);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    UID standing = kInvalidUID;
    switch (c.stands) {
      case UpdateCase::kGiven: standing = given; break;
      case UpdateCase::kNamed: standing = named; break;
      // The UID of a new swatch cannot be known beforehand. It is required to differ from the
      // known ones and then adopted, so the comparison after the switch proves nothing more for
      // this case.
      case UpdateCase::kNew:
        EXPECT_TRUE(result != given && result != named && result != kInvalidUID);
        standing = result;
        break;
      case UpdateCase::kNone: break;
    }
    EXPECT_EQ(result, standing);
    // The table does not say which rows leave the document alone; the snapshot decides, and an
    // unchanged document must have gained no undo step.
    if (before == colortest::TakeSnapshot(db)) {
      EXPECT_EQ(manager.CountUndoSteps(db), steps) << "nothing changed, no step";
      continue;
    }
    EXPECT_EQ(manager.CountUndoSteps(db), steps + 1) << "one step";
    if (c.answer == 5) {
      // The standing swatch carries the ink's name and color.
      ASSERT_NE(standing, kInvalidUID);
      EXPECT_EQ(Name(standing), ink);
      EXPECT_EQ(Values(standing), inkValues);
      // The argument decides, not the earlier state. In "replace, locked, name taken" lock is
      // false, so the namesake ends unlocked, and so does the given swatch, though it was locked
      // before.
      EXPECT_EQ(Locked(standing), c.lock);
      EXPECT_TRUE(Get<IRenderingObject>(standing)->GetVisibility() || c.givenRedirected);
    }
    if (c.givenRedirected) {
      EXPECT_EQ(Alias(given), standing);
      EXPECT_EQ(Values(given), givenValues) << "it keeps its color";
      EXPECT_EQ(Name(given), ink + " old");
      EXPECT_EQ(Locked(given), c.lock) << "its lock is re-stated";
      EXPECT_EQ(Base(tint), standing);
      EXPECT_EQ(Alias(standing), kInvalidUID);
    } else {
      EXPECT_EQ(Alias(given), kInvalidUID);
      EXPECT_EQ(Base(tint), given);
    }
    if (c.namedForGiven) {
      EXPECT_EQ(Alias(standing), given);
      EXPECT_TRUE(Locked(given)) << "the given swatch is locked";
      // A swatch made for the name carries the ink's values; a namesake keeps the zeros it was
      // created with.
      const Q7Vector<RvReal> standingValues = c.stands == UpdateCase::kNew ? inkValues : Q7Vector<RvReal>{0, 0, 0};
      EXPECT_EQ(Values(standing), standingValues) << "a namesake's color does not change";
    }
    ExpectUndoRedo(before);
  }
}

// The locked given swatch and the taken name lead to the row where the namesake takes over. That
// path runs two change-color commands, first on the namesake and then on the given swatch, so
// either can be made to fail.
TEST_F(ReplaceSwatchTest, AFailedColorChangeRollsTheUpdateBackUnderItsOwnCode) {
  struct Case {
    const char* what;
    // Counts the matching commands let through first: 0 fails the first one, 1 the second.
    int32 skip;  // which change-color command fails
    ErrorCode code;
  };
  // The codes differ, so the reported one shows that the injected error came through and was not
  // replaced by a general failure.
  const Case cases[] = {{"the namesake's change", 0, 0x1f07}, {"the given swatch's change", 1, 0x1f05}};
  int32 n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ink = std::string("Moss ") + static_cast<char>('A' + n++);
    const UID given = NewColor(ink + " old", kRGBColorSpace, {0.3, 0.3, 0.3}, kSpotColorModel);
    NewColor(ink, kRGBColorSpace, {0, 0, 0}, kSpotColorModel);
    // Must come before the injection: Lock runs a change-color command itself and would use up the
    // count or fail.
    Lock(given);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const int32 steps = manager.CountUndoSteps(db);
    manager.InjectFailure({vlhost::FailurePoint::kNestedDo, c.code, kChangeColorCmdBoss, c.skip});
    const UID result = utils->UpdateOrReplaceSwatchColor(swatches.get(), Ref(given), RvString(ink, RvString::kNoTranslate),
                                                         RvString(), kCMYKColorSpace, {0.1, 0.9, 0.2, 0},
                                                         kSpotColorModel, kTrue, 5);
    // Cleared at once, or the Lock of the next case could run into it.
    manager.ClearInjectedFailures();
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.code);
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(result, given);
    EXPECT_EQ(manager.CountUndoSteps(db), steps);
    EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
  }
}

}  // namespace
