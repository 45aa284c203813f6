// The swatch conflict questions and the name-exists warning through the scripted alert
// service; color-book names from the test book and the suffix table.
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vlhost/AlertService.h"
#include "vlhost/ColorBooks.h"
#include "vlhost/Files.h"

namespace swatchtest {
namespace {

using ConflictAlertsTest = SwatchUtilsFixture;

// Makes a string that is marked as not translatable, so a name built with it reaches the alert
// text and the book lookups letter for letter.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// Runs the three kinds that show a question with each of the three buttons. The kind decides what
// a button means: Yes answers 1 for kind 2, 0 for kind 3 and 5 for kind 7, while the third button
// answers 3 for all of them.
TEST_F(ConflictAlertsTest, KindSpotAndButtonGiveKeyDefaultAndAnswer) {
  struct Case {
    int32 kind;
    bool spot;
    // Counts from 1 in label order: 1 is Yes, 2 is No, 3 is Cancel.
    int16 button;
    const char* text;  // the English text of the key, with the names
    int16 defaultButton;
    int32 answer;
  };
  const char* duplicate = "A swatch named “Teal” with the same color already exists. Do you want to add another swatch of that color?";
  const char* spotCopy = "A spot color named “Teal” with the same values already exists. Adding another one makes a second ink of that name. Do you want to add it?";
  const char* sameName = "A swatch named “Teal” already exists with a different color. Do you want to keep the existing swatch?";
  const char* replaceSpot = "A spot color named “Teal” already exists with different values. Do you want to keep the existing spot color?";
  const char* book = "“Teal” is the same color-book color as the existing swatch “QT Teal”. Do you want to replace “QT Teal” with “Teal”?";
  // Kind 3 asks whether to keep the existing swatch, so Yes gives 0 and No gives 1, the reverse of
  // kind 2. The default button moves with it, from 2 to 1, so in every row the default leads to
  // answer 0. The spot flag picks another text for kinds 2 and 3 but not for kind 7, whose rows
  // share one text with the flag off and on.
  const Case cases[] = {
      {2, false, 1, duplicate, 2, 1},   {2, false, 2, duplicate, 2, 0},   {2, false, 3, duplicate, 2, 3},
      {2, true, 1, spotCopy, 2, 1},     {2, true, 2, spotCopy, 2, 0},     {2, true, 3, spotCopy, 2, 3},
      {3, false, 1, sameName, 1, 0},    {3, false, 2, sameName, 1, 1},    {3, false, 3, sameName, 1, 3},
      {3, true, 1, replaceSpot, 1, 0},  {3, true, 2, replaceSpot, 1, 1},  {3, true, 3, replaceSpot, 1, 3},
      {7, false, 1, book, 2, 5},        {7, true, 2, book, 2, 0},         {7, true, 3, book, 2, 3},
  };
  for (const Case& c : cases) {
    // The record gathers alerts across calls; without this the check for exactly one alert would
    // count those of earlier rows.
    vlhost::AlertService::ClearRecord();
    fHost.QueueAlertAnswers({c.button});
    RvString name1("Teal");  // translatable until the call
    // As the callers pass them: a null second name, except for the color-book kind.
    const RvString name2 = c.kind == 7 ? Plain("QT Teal") : RvString();
    // The fourth argument asks for the Cancel button, which is why three labels are expected
    // below.
    const int32 answer = utils->AskSwatchConflict(c.kind, name1, c.spot, kTrue, name2);
    const std::string what = std::to_string(c.kind) + (c.spot ? " spot " : " ") + std::to_string(c.button);
    EXPECT_EQ(answer, c.answer) << what;
    // The call changes the caller's own string: name1 was built translatable and comes back marked
    // as not translatable.
    EXPECT_FALSE(name1.IsTranslatable()) << what;
    const std::vector<vlhost::AlertRecord> shown = fHost.GetAlerts();
    // Asserted rather than expected, since the checks below index the first record.
    ASSERT_EQ(shown.size(), 1u) << what;
    EXPECT_EQ(shown[0].kind, CAlert::kModalAlert) << what;
    EXPECT_EQ(shown[0].text, c.text) << what;
    EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"Yes", "No", "Cancel"})) << what;
    EXPECT_EQ(shown[0].defaultButton, c.defaultButton) << what;
    EXPECT_EQ(shown[0].cancelButton, 4) << what;  // the icon
  }
}

TEST_F(ConflictAlertsTest, TwoButtonsUnknownKindsAndPlaceholders) {
  // Without cancel: two buttons; the default answers when nobody does.
  RvString name1 = Plain("Teal");
  // Nothing is queued, so the default button answers. For kind 3 that is button 1, Yes, which
  // gives 0.
  EXPECT_EQ(utils->AskSwatchConflict(3, name1, kFalse, kFalse, Plain("x")), 0);
  ASSERT_EQ(fHost.GetAlerts().size(), 1u);
  // The record keeps three label slots; without Cancel the third is an empty string.
  EXPECT_EQ(fHost.GetAlerts()[0].labels, (std::vector<std::string>{"Yes", "No", ""}));

  // A kind nobody knows asks nothing and cancels.
  for (int32 kind : {0, 1, 4, 5, 6, 8, -1}) {
    vlhost::AlertService::ClearRecord();
    // A queued Yes shows that the 3 does not come from a button: had an alert been shown, button 1
    // would have been its answer.
    fHost.QueueAlertAnswers({1});
    EXPECT_EQ(utils->AskSwatchConflict(kind, name1, kTrue, kTrue, Plain("x")), 3) << kind;
    EXPECT_TRUE(fHost.GetAlerts().empty()) << kind;
    // No alert took the queued answer, so it has to be removed here, or the first alert of the
    // placeholder rows would take it.
    vlhost::AlertService::ClearQueue();
  }

  struct Placeholder {
    const char* what;
    int32 kind;
    const char* name1;
    RvString name2;
    const char* text;
  };
  // The texts carry ^1 for the first name and ^2 for the second. Null and empty second names
  // differ: null leaves ^2 standing, empty replaces it with nothing. A second name that is not
  // null also stops a message without ^2 from being filled at all, so ^1 stays in the kind 3 row,
  // whereas the same message with a null second name shows the first name.
  const Placeholder placeholders[] = {
      {"a name's own ^2 stays", 7, "Red ^2", Plain("Blue"),
       "“Red ^2” is the same color-book color as the existing swatch “Blue”. Do you want to replace “Blue” with "
       "“Red ^2”?"},
      {"a null second name leaves ^2", 7, "Red", RvString(),
       "“Red” is the same color-book color as the existing swatch “^2”. Do you want to replace “^2” with “Red”?"},
      {"a message without ^2 is not filled", 3, "Red", Plain("Blue"),
       "A swatch named “^1” already exists with a different color. Do you want to keep the existing swatch?"},
      {"an empty second name fills", 7, "Red", Plain(""),
       "“Red” is the same color-book color as the existing swatch “”. Do you want to replace “” with “Red”?"},
      {"names are not translated", 2, "Yes", RvString(),
       "A swatch named “Yes” with the same color already exists. Do you want to add another swatch of that color?"},
  };
  for (const Placeholder& p : placeholders) {
    vlhost::AlertService::ClearRecord();
    // Built translatable on purpose. The row named "Yes" would prove nothing if the string were
    // already marked as not translatable.
    RvString first(p.name1);
    utils->AskSwatchConflict(p.kind, first, kFalse, kTrue, p.name2);
    ASSERT_EQ(fHost.GetAlerts().size(), 1u) << p.what;
    EXPECT_EQ(fHost.GetAlerts()[0].text, p.text) << p.what;
  }
}

// Whichever button is pressed, the warning answers 3, the same value that Cancel gives in the
// conflict questions.
TEST_F(ConflictAlertsTest, TheNameExistsWarningAnswersThree) {
  for (int16 button : {1, 2, 3}) {
    vlhost::AlertService::ClearRecord();
    fHost.QueueAlertAnswers({button});
    // The error is set before the call so that the check after it can tell whether showing the
    // alert cleared or replaced it.
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    EXPECT_EQ(utils->ShowColorNameExistsAlert(), 3);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure) << "the error state is kept around the alert";
    // The error code is global, so the failure set here would otherwise still stand when the test
    // ends.
    ErrorUtils::RvClearGlobalError();
    ASSERT_EQ(fHost.GetAlerts().size(), 1u);
    EXPECT_EQ(fHost.GetAlerts()[0].kind, CAlert::kWarningAlert);
    EXPECT_EQ(fHost.GetAlerts()[0].text, "A swatch with this name already exists. Please choose another name.");
  }
}

TEST_F(ConflictAlertsTest, AlternateColorBookSuffixes) {
  struct Case {
    const char* suffix;
    const char* alternate;
  };
  // C and CVC, U and CVU, PC and CVP lead to each other, but the table is not symmetric: CVS gives
  // C, and C gives CVC. The leading space in " DS" belongs to the key, so "DS" finds nothing. The
  // whole suffix must match in case and spacing; "cvc", "C " and "XCVC" all give the empty string.
  const Case cases[] = {
      {"CVC", "C"}, {"CVU", "U"}, {"CVP", "PC"}, {"CVS", "C"}, {"C", "CVC"}, {"U", "CVU"}, {"PC", "CVP"},
      {" DS", "CVS"}, {"M", "M"}, {"DS", ""}, {" C", ""}, {"C ", ""}, {"cvc", ""}, {"", ""}, {"XCVC", ""},
  };
  for (const Case& c : cases) {
    const RvString got = utils->GetAlternateColorBookSuffix(Plain(c.suffix));
    EXPECT_EQ(got.GetUTF8String(), c.alternate) << "'" << c.suffix << "'";
    // An unknown suffix gives an empty string, not a null one, so the two can't be told apart by
    // the text check above alone.
    EXPECT_FALSE(got.IsNull()) << c.suffix;
  }
}

// The test book of the repository's data folder, where the host looks for books.
class ColorBookNamesTest : public SwatchUtilsFixture {
 protected:
  // The data folder is set before the base fixture starts, so that the host already has it when it
  // looks for books.
  void SetUp() override {
    vlhost::SetDataFolder(std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora");
    SwatchUtilsFixture::SetUp();
  }
  // Undoes SetUp in reverse: the base fixture goes down while the folder is still set, and only
  // then is the setting emptied so that it does not reach later tests.
  void TearDown() override {
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }
  // The manager is an interface of the session, not of a document, so it is asked for by its ID.
  // The result can be null and needs a check before use.
  InterfacePtr<IColorBookManager> Manager() {
    return InterfacePtr<IColorBookManager>(static_cast<IColorBookManager*>(
        GetExecutionContextSession()->QueryInterface(kColorBookManagerIID)));
  }
};

TEST_F(ColorBookNamesTest, NamesFromTheTestBook) {
  struct Case {
    const char* name;
    const char* bookName;
  };
  // A lookup by either form returns the opposite one, so asking twice leads back to the start:
  // "205 C" gives "QT Ember Red 205 C", which gives "205 C".
  const Case cases[] = {
      {"205 C", "QT Ember Red 205 C"},          // the other form gives the first
      {"QT Ember Red 205 C", "205 C"},          // the first form gives the other
      {"QT Slate Gray 400 C", "QT Slate Gray 400 C"},  // one form: itself
      {"QT Signal Orange", "Signal Orange"},
      {"120 CVC", "QT Sun Yellow 120 CVC"},
      {"Nope", ""},
      {"205 c", ""},  // exact
      {"", ""},
  };
  for (const Case& c : cases) {
    // Cleared for each row so that the success checked below belongs to this lookup. A name that
    // isn't found gives an empty string and sets no error.
    ErrorUtils::RvClearGlobalError();
    const RvString got = utils->GetColorBookName(Plain(c.name));
    EXPECT_EQ(got.GetUTF8String(), c.bookName) << c.name;
    EXPECT_FALSE(got.IsTranslatable()) << c.name;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.name;
  }
}

TEST_F(ColorBookNamesTest, TheManagerFindsEntriesByModeKindAndOccurrence) {
  InterfacePtr<IColorBookManager> manager = Manager();
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->CountColorBooks(), 1);
  struct Case {
    const char* name;
    int32 mode;
    uint32 kind;
    int32 occurrence;
    int32 entry;  // -1: not found
    bool other;
  };
  // Mode 1 compares the name exactly; mode 2 ignores case, leading and trailing spaces and the
  // length of inner runs of spaces, so " 310   c" finds entry 3. Occurrence 0 counts as 1, and 2
  // finds nothing here because the name occurs once. A book of another kind is not searched. The
  // last column is true when the match was on the entry's other, shorter form.
  const Case cases[] = {
      {"QT Harbor Blue 101 C", 1, kSwatchColorBookKind, 1, 0, false},
      {"101 U", 1, kSwatchColorBookKind, 1, 1, true},
      {"qt  harbor blue 101 u ", 1, kSwatchColorBookKind, 1, -1, false},
      {"qt  harbor blue 101 u ", 2, kSwatchColorBookKind, 1, 1, false},
      {" 310   c", 2, kSwatchColorBookKind, 1, 3, true},
      {"101 C", 1, kSwatchColorBookKind, 2, -1, false},
      {"101 C", 1, kSwatchColorBookKind, 0, 0, true},
      {"101 C", 1, 0x61626364, 1, -1, false},
  };
  for (const Case& c : cases) {
    UIDRef book(nullptr, kInvalidUID);
    // Starts at the value that stands for not found, which is also what the check expects after a
    // failed search.
    int32 entry = -1;
    bool16 other = kFalse;
    const bool16 found = manager->FindColorBookEntry(Plain(c.name), &book, &entry, c.occurrence, &other, c.kind, c.mode);
    EXPECT_EQ(found != kFalse, c.entry >= 0) << c.name << " " << c.mode;
    EXPECT_EQ(entry, c.entry) << c.name << " " << c.mode;
    if (!found) continue;
    EXPECT_EQ(other != kFalse, c.other) << c.name;
    EXPECT_EQ(book, manager->GetNthColorBook(0)) << c.name;
    // The aliases answer the same.
    UIDRef again(nullptr, kInvalidUID);
    int32 entryAgain = -1;
    IColorBookList* list = manager.get();
    // The same search through the list interface of the same object. It also shows that a null
    // pointer is accepted for the other-form flag.
    EXPECT_EQ(list->FindColorByName(Plain(c.name), &again, &entryAgain, c.occurrence, nullptr, c.kind, c.mode), 1);
    EXPECT_EQ(entryAgain, c.entry);
  }
}

TEST_F(ColorBookNamesTest, EntriesHandOutTheirColors) {
  InterfacePtr<IColorBookManager> manager = Manager();
  const UIDRef ref = manager->GetNthColorBook(0);
  ASSERT_TRUE(ref.GetDataBase());
  InterfacePtr<IColorBook> book(static_cast<IColorBook*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kColorBookIID)));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->GetBookName().GetUTF8String(), "Quire Test Colors");
  EXPECT_EQ(book->GetBookKind(), kSwatchColorBookKind);
  // Seven entries make 0 to 6 the valid indexes, so the 7 used further down is the first one past
  // the end.
  ASSERT_EQ(book->CountEntries(), 7);
  struct Case {
    int32 entry;
    const char* name;
    int32 model;
    int32 space;
    Q7Vector<RvReal> values;
    int32 altSpace;  // 0: none
    Q7Vector<RvReal> altValues;
  };
  const Case cases[] = {
      {0, "QT Harbor Blue 101 C", kSpotColorModel, kCMYKColorSpace, {1, 0.5, 0, 0.125}, kLABColorSpace, {40, -5, -45}},
      {3, "QT Meadow Green 310 C", kSpotColorModel, kLABColorSpace, {60, -50, 40}, kCMYKColorSpace, {0.625, 0, 0.875, 0}},
      {4, "QT Slate Gray 400 C", kSpotColorModel, kCMYKColorSpace, {0, 0, 0, 0.625}, 0, {}},
      {6, "QT Signal Orange", kProcessColorModel, kRGBColorSpace, {1, 0.5, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    InterfacePtr<IRenderingObject> object(book->QueryEntryRenderingObject(c.entry));
    ASSERT_TRUE(object) << c.name;
    EXPECT_EQ(object->GetRenderingClass(), kColorBoss);
    EXPECT_EQ(object->GetSwatchName().GetUTF8String(), c.name);
    EXPECT_FALSE(object->GetSwatchName().IsTranslatable());
    EXPECT_TRUE(object->GetVisibility());
    // Both are IColorData on the same object, so the interface ID alone tells the main color from
    // the alternate one.
    InterfacePtr<IColorData> color(object, kColorDataIID), alternate(object, kAltColorDataIID);
    InterfacePtr<IInkData> ink(object, kInkDataIID);
    EXPECT_EQ(color->GetColorSpace(), c.space) << c.name;
    EXPECT_EQ(color->GetComponents(), c.values) << c.name;
    EXPECT_EQ(ink->GetColorModel(), c.model) << c.name;
    if (c.altSpace) {
      EXPECT_EQ(alternate->GetColorSpace(), c.altSpace) << c.name;
      EXPECT_EQ(alternate->GetComponents(), c.altValues) << c.name;
    }
    // Entry 4 is the one row with a single name form; asking it for its other form falls back to
    // the first, as checked below.
    EXPECT_EQ(book->CountEntryNameForms(c.entry), c.entry == 4 ? 1 : 2) << c.name;
  }
  EXPECT_EQ(book->QueryEntryRenderingObject(7), nullptr);
  EXPECT_EQ(book->QueryEntryRenderingObject(-1), nullptr);
  EXPECT_EQ(book->CountEntryNameForms(7), 0);
  // A non-empty start value shows that a failed GetEntryName leaves the caller's string as it was.
  RvString name = Plain("kept");
  EXPECT_FALSE(book->GetEntryName(9, &name, kTrue, kFalse));
  EXPECT_EQ(name.GetUTF8String(), "kept");
  EXPECT_TRUE(book->GetEntryName(4, &name, kTrue, kTrue));
  EXPECT_EQ(name.GetUTF8String(), "QT Slate Gray 400 C") << "an entry without an other form gives its first";

  EXPECT_EQ(book->EntryRequest(2, 7, 9, 0), kSuccess);
  EXPECT_EQ(book->CountEntryRequests(), 1);
  // An entry outside the book fails, sets the global error and is not counted, so the count stays
  // at 1 after it.
  EXPECT_EQ(book->EntryRequest(70, 0, 0, 0), kFailure);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(book->CountEntryRequests(), 1);
}

}  // namespace
}  // namespace swatchtest
