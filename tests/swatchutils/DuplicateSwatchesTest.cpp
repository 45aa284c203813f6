// Duplicating swatches through the swatch utilities on real documents: the one undo step
// and its name, the list that receives the copies, the option lists the copies follow,
// copies into a document with other working profiles (converted on request), and a
// duplication that fails or has nothing to do, leaving everything as it was.
#include <filesystem>

#include "color/ColorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "support/TestProfiles.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vlhost/AlertService.h"
#include "vellora/CRvUnknown.h"
#include "vellora/VlFile.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Files.h"
#include "vlhost/ObjectModel.h"

namespace swatchtest {
namespace {

using Names = std::vector<std::string>;
// SetUp writes the profile under this name and then selects it by the same name for the second
// document, so both uses have to share this constant.
constexpr const char* kNaiveCMYK = "Test Naive CMYK";

// A provider of gradients that lists each copy it makes in the target list itself.
class ListingGradientService final : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  // The same class that DuplicateSwatches below tests for: this provider copies gradients and
  // passes everything else on.
  ClassID GetRenderingClass() override { return kGradientSwatchBoss; }
  IRenderingObject* NewRenderingObject(const IRenderingObject*) override { return nullptr; }
  UID CreateDefaultSwatch(IRvUnknown*) override { return kInvalidUID; }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  ErrorCode DeleteSwatches(const UIDList&, UIDList*) override { return kSuccess; }
  // Splits the request by class: a gradient gets a new object in the target, any other swatch goes
  // to passedOn for someone else to copy. The answered list is allocated here and returned raw, so
  // this class keeps no hold on it.
  UIDList* DuplicateSwatches(IDataBase* target, const UIDList& swatches, UIDList* passedOn, ICommand*, bool16, bool16,
                             bool16) override {
    auto* copies = new UIDList(target);
    Utils<ISwatchUtils> utils;
    // Without the utilities or a list in the target, the gradients are still created and answered,
    // just not listed.
    InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(target) : nullptr);
    for (UID uid : swatches) {
      if (swatches.GetDataBase()->GetClass(uid) != kGradientSwatchBoss) {
        passedOn->Append(uid);
        continue;
      }
      // The new object takes nothing over from its source, not even a name, which is enough
      // because the test only counts these copies.
      const UID copy = target->NewUID(kGradientSwatchBoss);
      // This is what sets the provider apart: the copy is in the list before the caller sees it,
      // so a caller that adds whatever it is handed would list it twice.
      if (list) list->AddSwatch(copy);
      copies->Append(copy);
    }
    return copies;
  }
};

// The ID must equal the right-hand side of the second line in kListingProvider, which is how the
// boss reaches this class.
QUIRE_IMPLEMENTATION(ListingGradientService, ImplementationID{0xf3a10});

// Only the last test loads this definition; the fixture's SetUp does not, so the other tests don't
// ask for the provider.
const char* kListingProvider = R"(
boss 0xfb310 kListingGradientServiceBoss {
  0xfd003 -> 0xf0b03
  0x6e43  -> 0xf3a10
}
)";

// Works with two documents: the base fixture's db as the source, and a second one whose working
// profile differs, so that a copy between them has something to convert. A test that stays within
// db leaves the second one alone.
class DuplicateSwatchesTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    const std::filesystem::path data = fHost.GetProfileFolder() / "data";
    vlhost::SetDataFolder(data);
    // The file has to be in the data folder before SetWorkingProfile asks for the profile by name.
    quiretest::WriteCMYKProfile(data / "Profiles" / "naive.icc", kNaiveCMYK);
    other = NewDocument();
    otherDb = GetDataBase(other);
    otherList = InterfacePtr<ISwatchList>(
        static_cast<ISwatchList*>(otherDb->Instantiate(other->GetDocWorkSpace().GetUID(), kSwatchListIID)));
    ASSERT_TRUE(otherList);
    ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 1, kNaiveCMYK), kSuccess);
    // Whatever the preparation left in the global error code must not show up in a test's first
    // check.
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave an injected failure behind, so it is dropped
    // before anything else runs commands.
    vlhost::CommandManager::Get().ClearInjectedFailures();
    // The list belongs to the second document, so the reference is given up before the base
    // fixture tears down.
    otherList = InterfacePtr<ISwatchList>();
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  // The cases fill this by position, so the order of the fields matters. It is not the order of
  // the call: DuplicateSwatches takes convert before unlock.
  struct Options {
    bool unnamed = false, process = false, unlock = false, convert = false;
    std::string suffix;
  };

  // DuplicateSwatches as the private swatch commands call it, without resolution; the
  // global code it leaves goes to code.
  UIDList Duplicate(const UIDList& items, IRvUnknown* owner, const Options& o, ErrorCode* code = nullptr) {
    // Cleared before the call so that the code read afterwards comes from this call alone, and
    // again after reading so that an expected failure does not leak into the next command.
    ErrorUtils::RvClearGlobalError();
    const UIDList copies =
        utils->DuplicateSwatches(items, owner, o.unnamed, o.process, kFalse, 1, RvString(o.suffix, RvString::kNoTranslate),
                                 o.convert, o.unlock, 0);
    if (code) *code = ErrorUtils::RvGetGlobalErrorCode();
    ErrorUtils::RvClearGlobalError();
    return copies;
  }

  // Takes the database because a UID means something only within its own document. A missing
  // object gives "?", which stays distinct from the empty name of an unnamed copy.
  std::string NameIn(IDataBase* in, UID uid) const {
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(in->Instantiate(uid, kRenderingObjectIID)));
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : "?";
  }

  // An object without color data gives an empty vector, so callers that test for a difference must
  // check the size first.
  Q7Vector<RvReal> ValuesIn(IDataBase* in, UID uid) const {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(in->Instantiate(uid, kColorDataIID)));
    return color ? color->GetComponents() : Q7Vector<RvReal>();
  }

  static std::string LastStep(IDataBase* in) {
    return vlhost::CommandManager::Get().GetUndoStep(in).name.GetUTF8String();
  }

  IDocument* other = nullptr;
  IDataBase* otherDb = nullptr;
  InterfacePtr<ISwatchList> otherList;
};

TEST_F(DuplicateSwatchesTest, CopiesLandInTheSwatchesOwnListAsOneStepNamedAfterTheCount) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  struct Case {
    const char* what;
    std::vector<UID> items;
    IRvUnknown* owner;
    Names names;
    const char* step;
  };
  // The document boss answers no swatch list: the swatches' own list takes the copies.
  const Case cases[] = {
      {"one swatch, no owner", {sky}, nullptr, {"Sky 2"}, "Duplicate Swatch"},
      {"two swatches, the list as owner", {sky, red}, swatches.get(), {"Sky 2", "Red 2"}, "Duplicate Swatches"},
      {"an owner without a list", {red}, document, {"Red 2"}, "Duplicate Swatch"},
  };
  auto& manager = vlhost::CommandManager::Get();
  for (const Case& c : cases) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    const int32 steps = manager.CountUndoSteps(db);
    UIDList items(db);
    for (UID uid : c.items) items.Append(uid);
    // Starts as the wrong answer, so a success can only come from Duplicate.
    ErrorCode code = kFailure;
    const UIDList copies = Duplicate(items, c.owner, {}, &code);
    EXPECT_EQ(code, kSuccess) << c.what;
    EXPECT_EQ(copies.GetDataBase(), db) << c.what;
    Names names;
    for (UID copy : copies) {
      names.push_back(Name(copy));
      EXPECT_GE(swatches->IndexOf(copy), 0) << c.what;
    }
    // The comparison is ordered: the copies must come back in the order of the request, Sky before
    // Red.
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(manager.CountUndoSteps(db), steps + 1) << c.what;
    EXPECT_EQ(LastStep(db), c.step) << c.what;
    ExpectUndoRedo(before);
    // Takes the copies away so that their names are free again. The second case makes "Red 2", and
    // the third expects that very name for its own copy.
    ASSERT_EQ(manager.Undo(db), kSuccess) << c.what;
  }
}

TEST_F(DuplicateSwatchesTest, TheCopiesFollowTheOptionsAsked) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  InterfacePtr<IRenderingObject> source(Get<IRenderingObject>(gold));
  // The source is locked and carries a nonzero edit value, otherwise a copy that keeps these
  // settings could not be told from one that resets them.
  source->SetCanDelete(kFalse);
  source->SetSpecialEditInfo(0x1d);
  struct Case {
    const char* what;
    Options options;
    std::string name;
    int32 model;
    bool visible, unlocked;
  };
  const Case cases[] = {
      {"as they are", {}, "Gold 2", kSpotColorModel, true, false},
      {"with a suffix", {false, false, false, false, " copy"}, "Gold copy", kSpotColorModel, true, false},
      // An unnamed copy is a local color, free to edit and delete.
      {"unnamed", {true, false, false, false, ""}, "", kProcessColorModel, false, true},
      {"as a process color", {false, true, false, false, ""}, "Gold 2", kProcessColorModel, true, false},
      {"unlocked", {false, false, true, false, ""}, "Gold 2", kSpotColorModel, true, true},
  };
  for (const Case& c : cases) {
    const UIDList copies = Duplicate(UIDList(db, gold), swatches.get(), c.options);
    // Stops here on an empty answer, since the lines below read copies[0].
    ASSERT_EQ(copies.Length(), 1) << c.what;
    InterfacePtr<IRenderingObject> copy(Get<IRenderingObject>(copies[0]));
    EXPECT_EQ(Name(copies[0]), c.name) << c.what;
    EXPECT_EQ(Get<IInkData>(copies[0])->GetColorModel(), c.model) << c.what;
    EXPECT_EQ(copy->GetVisibility() != kFalse, c.visible) << c.what;
    EXPECT_EQ(copy->GetCanDelete() != kFalse, c.unlocked) << c.what;
    // The edit value goes with the lock: a copy free to delete has it reset to 0, the others keep
    // the source's 0x1d.
    EXPECT_EQ(copy->GetSpecialEditInfo(), c.unlocked ? 0 : 0x1d) << c.what;
    // Three of the cases expect "Gold 2", which holds only if the copy of the case before is gone.
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess) << c.what;
  }
}

TEST_F(DuplicateSwatchesTest, CopiesIntoAnotherDocumentTakeItsSettingsOnRequestAndAreSaved) {
  const Q7Vector<RvReal> cmyk{0.1, 0.5, 0.2, 0.05};
  const UID ink = NewColor("Ink", kCMYKColorSpace, cmyk);
  const colortest::Snapshot source = colortest::TakeSnapshot(db);
  auto& manager = vlhost::CommandManager::Get();

  const UIDList plain = Duplicate(UIDList(db, ink), otherList.get(), {});
  ASSERT_EQ(plain.Length(), 1);
  EXPECT_EQ(plain.GetDataBase(), otherDb);
  EXPECT_GE(otherList->IndexOf(plain[0]), 0);
  EXPECT_EQ(NameIn(otherDb, plain[0]), "Ink") << "the name is free there";
  // Without the request to convert, the numbers are carried over as they are, although the two
  // documents have different working profiles.
  EXPECT_EQ(ValuesIn(otherDb, plain[0]), cmyk);
  EXPECT_EQ(LastStep(otherDb), "Duplicate Swatch");
  // Frees the name "Ink" in the target again: the converted copy below is later looked up under it
  // in the saved file.
  ASSERT_EQ(manager.Undo(otherDb), kSuccess);
  EXPECT_FALSE(otherDb->IsValidUID(plain[0]));

  Options convert;
  convert.convert = true;
  const UIDList converted = Duplicate(UIDList(db, ink), otherList.get(), convert);
  ASSERT_EQ(converted.Length(), 1);
  const Q7Vector<RvReal> values = ValuesIn(otherDb, converted[0]);
  // Needed before the comparison below, because an empty vector from a missing color would also
  // differ from cmyk.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NE(values, cmyk) << "converted from the ink CMYK to the naive CMYK";
  // The snapshot dates from before both duplications, so this covers the plain copy as well as the
  // converted one.
  EXPECT_TRUE(colortest::TakeSnapshot(db) == source) << "the source document is untouched";
  // The copy, its addition and its conversion are one step.
  ASSERT_EQ(manager.Undo(otherDb), kSuccess);
  EXPECT_FALSE(otherDb->IsValidUID(converted[0]));
  // Brings the converted copy back for the save below, under the same UID and with the same
  // values.
  ASSERT_EQ(manager.Redo(otherDb), kSuccess);
  EXPECT_EQ(ValuesIn(otherDb, converted[0]), values);

  const std::filesystem::path path = folder / "copied.vldb";
  ASSERT_EQ(otherDb->SaveAs(VlFile(path), kFalse), kSuccess);
  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  // The values are read from the reopened document's own database; otherDb would only show what is
  // still in memory.
  IDataBase* reopenedDb = GetDataBase(reopened);
  InterfacePtr<ISwatchList> list(
      static_cast<ISwatchList*>(reopenedDb->Instantiate(reopened->GetDocWorkSpace().GetUID(), kSwatchListIID)));
  // Looking the swatch up by name through the list shows that the file holds the listing too, not
  // just the color object.
  const UID found = list->FindSwatchByName(RvString("Ink", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(found, kInvalidUID);
  EXPECT_EQ(ValuesIn(reopenedDb, found), values);
}

TEST_F(DuplicateSwatchesTest, NothingToDoOrAFailingStepLeavesBothDocumentsAsTheyWere) {
  const UID ink = NewColor("Ink", kCMYKColorSpace, {0.1, 0.5, 0.2, 0.05});
  const colortest::Snapshot source = colortest::TakeSnapshot(db);
  // Taken once for all cases: since each must leave both documents unchanged, they can all be
  // compared with the same two snapshots.
  const colortest::Snapshot target = colortest::TakeSnapshot(otherDb);
  auto& manager = vlhost::CommandManager::Get();
  struct Case {
    const char* what;
    bool empty;
    ClassID failing;
    // Each injected failure has a code of its own, so the check shows that this code reaches the
    // caller unchanged instead of being replaced by a general one.
    ErrorCode code;
  };
  const Case cases[] = {
      {"no swatches", true, kInvalidClass, kFailure},
      {"the duplicate command fails", false, ClassID(0x1f17), 0x1234},
      {"the add-swatches command fails", false, kAddSwatchesCmdBoss, 0x1235},
      {"the conversion fails", false, ClassID(0x7d1a), 0x1236},
  };
  for (const Case& c : cases) {
    const int32 steps = manager.CountUndoSteps(otherDb);
    // The case without swatches injects nothing; its kFailure comes from the empty request itself.
    if (c.failing != kInvalidClass) manager.InjectFailure({vlhost::FailurePoint::kAnyDo, c.code, c.failing, 0});
    Options convert;
    // Conversion is asked for in every case, as the last one needs that command to run for its
    // failure to strike.
    convert.convert = true;
    ErrorCode code = kSuccess;
    const UIDList copies = Duplicate(c.empty ? UIDList(db) : UIDList(db, ink), otherList.get(), convert, &code);
    // Dropped before the checks, so a failure that was never reached cannot strike in the next
    // case.
    manager.ClearInjectedFailures();
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_TRUE(copies.IsEmpty()) << c.what << ": a rolled-back copy is not handed out";
    EXPECT_EQ(manager.CountUndoSteps(otherDb), steps) << c.what;
    EXPECT_TRUE(colortest::TakeSnapshot(otherDb) == target) << c.what;
    EXPECT_TRUE(colortest::TakeSnapshot(db) == source) << c.what;
  }
}


// Resolution first: from the last swatch to the first, each answer of the questions acted
// on (take the counterpart, copy, cancel, replace), through the real alert service.
class DuplicateResolvedTest : public SwatchTransferFixture {};

TEST_F(DuplicateResolvedTest, EachAnswerDecidesWhatIsCopiedFromTheLastSwatchToTheFirst) {
  // Has no counterpart in the other document, so it is copied without a question whatever the
  // answers are.
  const UID lone = NewColor("Lone", kLABColorSpace, {50, 20, -20});
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID clay = NewColor("Clay", kCMYKColorSpace, {0.1, 0.6, 0.7, 0.2}, kSpotColorModel);
  const UID ember = NewColor("205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  // Same name as the swatch here but 0.5 instead of 0.6 in the second value; Clay likewise differs
  // in its first. With resolution on, such a pair raises a question.
  In(there, [&] { return NewColor("Rust", kCMYKColorSpace, {0, 0.5, 0.9, 0.2}, kSpotColorModel); });
  In(there, [&] { return NewColor("Clay", kCMYKColorSpace, {0.2, 0.6, 0.7, 0.2}, kSpotColorModel); });
  // A counterpart under a longer name that ends in "205 C". Its UID is kept because Yes changes
  // this swatch's color instead of dropping the arriving one unused.
  const UID emberThere =
      In(there, [&] { return NewColor("QT Ember Red 205 C", kCMYKColorSpace, {0, 0.8, 0.8, 0}, kSpotColorModel); });
  ErrorUtils::RvClearGlobalError();
  struct Case {
    const char* what;
    std::vector<UID> items;
    bool resolve;
    std::vector<int16> buttons;  // 1 Yes, 2 No, 3 Cancel
    std::vector<std::string> asked;  // the swatch each question names, in order
    // In the order of the request, although the questions run backwards: rust and clay are asked
    // about as Clay, Rust and come back as "Rust 2", "Clay 2".
    Names copies;
    // An empty answer is not always a failure. In the last case ember comes first and Yes recolors
    // its counterpart, then Clay is cancelled: nothing is copied, yet the replacement stands as a
    // step and the code is kSuccess.
    ErrorCode code;
    const char* step;  // nullptr: no step is left
  };
  const Case cases[] = {
      {"not resolved: no question", {rust, clay}, false, {}, {}, {"Rust 2", "Clay 2"}, kSuccess, "Duplicate Swatches"},
      {"No to both: both copied", {rust, clay}, true, {2, 2}, {"Clay", "Rust"}, {"Rust 2", "Clay 2"}, kSuccess,
       "Duplicate Swatches"},
      {"Yes takes the counterpart", {lone, rust}, true, {1}, {"Rust"}, {"Lone"}, kSuccess, "Duplicate Swatch"},
      {"every swatch dropped", {rust}, true, {1}, {"Rust"}, {}, kFailure, nullptr},
      {"cancelled at the first question", {lone, clay}, true, {3}, {"Clay"}, {}, kFailure, nullptr},
      {"replaced, then copied", {lone, ember}, true, {1}, {"205 C"}, {"Lone"}, kSuccess, "Duplicate Swatch"},
      {"replaced, then cancelled", {clay, ember}, true, {1, 3}, {"205 C", "Clay"}, {}, kSuccess, "Duplicate Swatches"},
  };
  auto& manager = vlhost::CommandManager::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
    const int32 steps = manager.CountUndoSteps(there.db);
    vlhost::AlertService::ClearRecord();
    // Answers that a case queued but did not use would otherwise reply to the next case's
    // questions.
    vlhost::AlertService::ClearQueue();
    for (int16 button : c.buttons) fHost.QueueAlertAnswers({button});
    UIDList items(db);
    for (UID uid : c.items) items.Append(uid);
    ErrorUtils::RvClearGlobalError();
    // Called directly because the resolve argument, the fifth, varies here.
    const UIDList copies = utils->DuplicateSwatches(items, there.owner.get(), kFalse, kFalse, c.resolve ? kTrue : kFalse,
                                                    0, RvString("", RvString::kNoTranslate), kFalse, kFalse, 0);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.code);
    ErrorUtils::RvClearGlobalError();
    const std::vector<std::string> texts = fHost.GetAlertTexts();
    // Must stop on a mismatch, since the loop below indexes asked by the number of alerts. For the
    // unresolved case it also proves that no question came up.
    ASSERT_EQ(texts.size(), c.asked.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_NE(texts[i].find(c.asked[i]), std::string::npos) << texts[i];
    Names names;
    for (UID copy : copies) {
      names.push_back(NameIn(there, copy));
      EXPECT_GE(there.swatches->IndexOf(copy), 0);
    }
    EXPECT_EQ(names, c.copies);
    if (!c.step) {
      EXPECT_EQ(manager.CountUndoSteps(there.db), steps);
      EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before);
      continue;
    }
    ASSERT_EQ(manager.CountUndoSteps(there.db), steps + 1);
    EXPECT_EQ(manager.GetUndoStep(there.db).name.GetUTF8String(), c.step);
    // Picks the cases by the start of their description, so rewording "replaced" there would
    // silently skip this check.
    if (std::string(c.what).rfind("replaced", 0) == 0) {
      EXPECT_EQ(Get<IColorData>(ember)->GetComponents(),
                InterfacePtr<IColorData>(static_cast<IColorData*>(there.db->Instantiate(emberThere, kColorDataIID)))
                    ->GetComponents())
          << "the book color there took the arriving color";
    }
    // Also restores the counterpart's color and frees the names for the next case.
    ASSERT_EQ(manager.Undo(there.db), kSuccess);
    EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before) << "one step undoes it all";
  }
}
// A copy that the duplicate command already listed is neither added again nor handed out.
TEST_F(DuplicateSwatchesTest, ACopyAlreadyListedIsNotAddedAgainNorReturned) {
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(kListingProvider, PluginID(0xf9bf6), "listing.bosses",
                                                                errors));
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  // The request below mixes both routes: the gradient goes to the listing provider, Sky is passed
  // on and copied the usual way.
  const UID ramp = NewGradient("Ramp", {sky, swatches->GetPaperSwatchUID()});
  const int32 listed = swatches->CountSwatches();
  UIDList items(db, ramp);
  items.Append(sky);
  ErrorCode code = kFailure;
  const UIDList copies = Duplicate(items, swatches.get(), {}, &code);
  EXPECT_EQ(code, kSuccess);
  ASSERT_EQ(copies.Length(), 1) << "only the copy of Sky was added here";
  EXPECT_EQ(Name(copies[0]), "Sky 2");
  // One entry came from the provider for Ramp and one from the utilities for Sky; a second listing
  // of Ramp's copy would make it three.
  EXPECT_EQ(swatches->CountSwatches(), listed + 2) << "each copy listed once";

  // Only such copies: nothing added, nothing handed out, and no error.
  const UIDList none = Duplicate(UIDList(db, ramp), swatches.get(), {}, &code);
  EXPECT_EQ(code, kSuccess);
  EXPECT_TRUE(none.IsEmpty());
  // Nothing was undone in between, so the count rises from two to three by the provider's second
  // copy of Ramp alone.
  EXPECT_EQ(swatches->CountSwatches(), listed + 3);
}

}  // namespace
}  // namespace swatchtest
