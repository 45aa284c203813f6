// The swatch of an ink name on a real document: found by name, by a process ink's
// localized name (katakana ones read from their Shift-JIS bytes) or by the ink's
// color-book name; made from the test color book or as a locked spot color; swatches
// from color-book entries in the representation the document's mode asks for.
#include <filesystem>

#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vlhost/Files.h"

namespace swatchtest {
namespace {

using vlhost::CommandManager;

RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

class SwatchInkNamesTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    vlhost::SetDataFolder(std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora");
    SwatchUtilsFixture::SetUp();
  }
  void TearDown() override {
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  InterfacePtr<IRenderingObject> Object(UID uid) const { return Get<IRenderingObject>(uid); }
  bool Locked(UID uid) const { return !Object(uid)->GetCanDelete() && Object(uid)->GetSpecialEditInfo() == 29; }

  // The test book and the entry of a name in it.
  UIDRef Book(const char* name, int32* entry) {
    InterfacePtr<IColorBookManager> manager(static_cast<IColorBookManager*>(
        GetExecutionContextSession()->QueryInterface(kColorBookManagerIID)));
    UIDRef book(nullptr, kInvalidUID);
    EXPECT_TRUE(manager->FindColorBookEntry(Plain(name), &book, entry, 1, nullptr, kSwatchColorBookKind, 1)) << name;
    return book;
  }
  // What the book's entry carries, color first, then the alternate.
  std::pair<int32, int32> EntrySpaces(const UIDRef& book, int32 entry) {
    InterfacePtr<IColorBook> colorBook(
        static_cast<IColorBook*>(book.GetDataBase()->Instantiate(book.GetUID(), kColorBookIID)));
    InterfacePtr<IRenderingObject> object(colorBook->QueryEntryRenderingObject(entry));
    InterfacePtr<IColorData> color(object, kColorDataIID), alternate(object, kAltColorDataIID);
    return {color->GetColorSpace(), alternate->GetColorSpace()};
  }
  void SetBookMode(int32 mode) {
    InterfacePtr<IBookColorModePref>(Get<IBookColorModePref>(workspace))->SetBookColorMode(mode);
  }
};

TEST_F(SwatchInkNamesTest, InkNamesFindSwatchesByNameAndByLocalizedProcessNames) {
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  const UID magenta = NewColor("Magenta", kCMYKColorSpace, {0, 1, 0, 0});
  const UID yellow = NewColor("Yellow", kCMYKColorSpace, {0, 0, 1, 0});
  const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  NewTint(gold, 40);
  const UID mix = NewMix("Mixed", UIDList(db, {InkOf(gold)}), {0.5});
  NewColor("Hidden", kCMYKColorSpace, {0, 0, 0, 0.5});
  // An unnamed color: made invisible without a name, so that no name finds it.
  const UID unnamed = utils->CreateProcessCMYKSwatch(swatches.get(), RvString(), 0, 0, 0, 0.3);
  ASSERT_NE(unnamed, kInvalidUID);

  struct Case {
    const char* ink;
    int32 result;
    UID found;
  };
  const Case cases[] = {
      {"\xe3\x82\xb7\xe3\x82\xa2\xe3\x83\xb3", 1, cyan},                      // シアン
      {"\xe3\x83\x9e\xe3\x82\xbc\xe3\x83\xb3\xe3\x82\xbf", 1, magenta},      // マゼンタ
      {"\xe3\x82\xa4\xe3\x82\xa8\xe3\x83\xad\xe3\x83\xbc", 1, yellow},       // イエロー
      {"\xe3\x83\x96\xe3\x83\xa9\xe3\x83\x83\xe3\x82\xaf", 1, black},        // ブラック
      {"\xe3\x82\xb7\xe3\x82\xa2?", -1, kInvalidUID},  // the old stored form matches nothing
      {"?", -1, kInvalidUID},                          // no longer Black
      {"Cyanbl\xc3\xa5", 1, cyan},
      {"Magentar\xc3\xb6" "d", 1, magenta},
      {"Schwarz", 1, black},
      {"Negro", 1, black},
      {"Black", 1, black},
      {"Gold", 1, gold},
      {"Mixed", 1, mix},  // derived kinds other than mixed inks are left out; a mixed ink is not
      {"Nothing", -1, kInvalidUID},
      {"", -1, kInvalidUID},
  };
  for (const Case& c : cases) {
    UIDRef out(db, UID(0x7777));
    RvString bookName = Plain("untouched");
    EXPECT_EQ(utils->FindSwatchForInkName(swatches.get(), RvString(c.ink, RvString::kNoTranslate), &out, &bookName),
              c.result)
        << c.ink;
    EXPECT_EQ(out.GetUID(), c.found) << c.ink;
    EXPECT_EQ(bookName.GetUTF8String(), "untouched") << c.ink;
  }
  // A tint that shares its base's name is no candidate: the base is found.
  UIDRef out;
  EXPECT_EQ(utils->FindSwatchForInkName(swatches.get(), Plain("Gold"), &out, nullptr), 1);
  EXPECT_EQ(out.GetUID(), gold);
}

TEST_F(SwatchInkNamesTest, ALocalizedNameWhoseProcessSwatchIsMissingIsNotFound) {
  UIDRef out;
  EXPECT_EQ(utils->FindSwatchForInkName(swatches.get(), Plain("Gul"), &out, nullptr), -1) << "no Yellow swatch";
  EXPECT_EQ(out.GetUID(), kInvalidUID);
}

TEST_F(SwatchInkNamesTest, AnAliasOrNothingFoundTurnsToTheInksColorBookName) {
  // "205 C" is the other form of the book's "QT Ember Red 205 C".
  const UID ember = NewColor("QT Ember Red 205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  UIDRef out;
  RvString bookName;
  EXPECT_EQ(utils->FindSwatchForInkName(swatches.get(), Plain("205 C"), &out, &bookName), 2);
  EXPECT_EQ(out.GetUID(), ember);
  EXPECT_EQ(bookName.GetUTF8String(), "QT Ember Red 205 C");
}

TEST_F(SwatchInkNamesTest, GetOrCreateLocksWhatItFindsAndMakesWhatIsMissing) {
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const Q7Vector<RvReal> values{0, 0.5, 1, 0};

  // Found by a katakana name: an ordinary swatch is locked, in one step of its own.
  {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    EXPECT_EQ(utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("\xe3\x82\xb7\xe3\x82\xa2\xe3\x83\xb3"),
                                                 kCMYKColorSpace, values),
              cyan);
    EXPECT_TRUE(Locked(cyan));
    ExpectUndoRedo(before);
  }
  // A reserved swatch stays unlocked; "Process Cyan" is the Cyan swatch, not locked.
  ASSERT_EQ(CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("Paper"), kCMYKColorSpace, values), paper);
  EXPECT_FALSE(Locked(paper));
  EXPECT_EQ(utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("Process Cyan"), kCMYKColorSpace, values), cyan);
  EXPECT_FALSE(Locked(cyan));

  // A new ink: a visible, locked spot color of the values, named with the converted name.
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const UID made = utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("Ink <00AE>"), kCMYKColorSpace, values);
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(Name(made), "Ink \xc2\xae");
  EXPECT_TRUE(Object(made)->GetVisibility());
  EXPECT_TRUE(Locked(made));
  EXPECT_EQ(Get<IInkData>(made)->GetColorModel(), kSpotColorModel);
  EXPECT_EQ(Get<IColorData>(made)->GetComponents(), values);
  EXPECT_EQ(CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "New Swatch");
  ExpectUndoRedo(before);
  // Asked again, it is found.
  EXPECT_EQ(utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("Ink \xc2\xae"), kCMYKColorSpace, values), made);

  // An ink the book knows: the book's color, locked, under the ink's name.
  int32 entry = -1;
  const UIDRef book = Book("QT Slate Gray 400 C", &entry);
  const UID fromBook =
      utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("QT Slate Gray 400 C"), kRGBColorSpace, {1, 0, 0});
  ASSERT_NE(fromBook, kInvalidUID);
  EXPECT_TRUE(Locked(fromBook));
  EXPECT_EQ(Get<IColorData>(fromBook)->GetColorSpace(), EntrySpaces(book, entry).first) << "not the given RGB";
}

TEST_F(SwatchInkNamesTest, AFailedLockFailsTheRequest) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kChangeColorCmdBoss});
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(utils->GetOrCreateSwatchForInkName(swatches.get(), Plain("Gold"), kCMYKColorSpace, {0, 0, 0, 1}),
            kInvalidUID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  CommandManager::Get().ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();
  EXPECT_FALSE(Locked(gold));
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

TEST_F(SwatchInkNamesTest, BookSwatchesTakeTheDocumentsRepresentationNameAndLock) {
  int32 cmykEntry = -1, labEntry = -1, rgbEntry = -1;
  const UIDRef book = Book("205 C", &cmykEntry);
  Book("QT Meadow Green 310 C", &labEntry);
  Book("QT Signal Orange", &rgbEntry);
  ASSERT_EQ(EntrySpaces(book, cmykEntry), std::make_pair(int32(kCMYKColorSpace), int32(kLABColorSpace)));
  ASSERT_EQ(EntrySpaces(book, labEntry), std::make_pair(int32(kLABColorSpace), int32(kCMYKColorSpace)));
  struct Case {
    const char* what;
    int32 entry;
    int32 mode;
    int32 space;
    int32 alternate;
  };
  const Case cases[] = {
      {"CMYK with LAB, mode 0: LAB", cmykEntry, 0, kLABColorSpace, kCMYKColorSpace},
      {"CMYK with LAB, mode 1: CMYK", cmykEntry, 1, kCMYKColorSpace, kLABColorSpace},
      {"LAB with CMYK, mode 1: CMYK", labEntry, 1, kCMYKColorSpace, kLABColorSpace},
      {"LAB with CMYK, mode 0: LAB", labEntry, 0, kLABColorSpace, kCMYKColorSpace},
      {"RGB is never swapped", rgbEntry, 0, EntrySpaces(book, rgbEntry).first, EntrySpaces(book, rgbEntry).second},
  };
  int i = 0;
  for (const Case& c : cases) {
    SetBookMode(c.mode);
    const std::string name = "Book " + std::to_string(i++);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    RvString given = Plain(name);
    given.SetTranslatable(kTrue);
    const UID made = utils->CreateSwatchFromColorBook(swatches.get(), book, c.entry, given, kTrue);
    ASSERT_NE(made, kInvalidUID) << c.what;
    EXPECT_EQ(Get<IColorData>(made)->GetColorSpace(), c.space) << c.what;
    EXPECT_EQ(Get<IColorData>(made, kAltColorDataIID)->GetColorSpace(), c.alternate) << c.what;
    EXPECT_EQ(Name(made), name) << c.what;
    EXPECT_FALSE(RvString(Object(made)->GetSwatchName()).IsTranslatable()) << c.what;
    EXPECT_TRUE(Locked(made)) << c.what;
    EXPECT_EQ(CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "New Swatch") << c.what;
    ExpectUndoRedo(before);
  }

  // Without a name the book's stays, without a lock the book's flags.
  const UID plain = utils->CreateSwatchFromColorBook(swatches.get(), book, cmykEntry, RvString(), kFalse);
  ASSERT_NE(plain, kInvalidUID);
  EXPECT_EQ(Name(plain), "QT Ember Red 205 C");
  EXPECT_FALSE(RvString(Object(plain)->GetSwatchName()).IsTranslatable());
  EXPECT_FALSE(Locked(plain));
  EXPECT_TRUE(Object(plain)->GetCanDelete());

  // Nothing to make from.
  const int32 steps = CommandManager::Get().CountUndoSteps(db);
  EXPECT_EQ(utils->CreateSwatchFromColorBook(swatches.get(), book, 99, RvString(), kFalse), kInvalidUID);
  EXPECT_EQ(utils->CreateSwatchFromColorBook(swatches.get(), UIDRef(nullptr, kInvalidUID), 0, RvString(), kFalse),
            kInvalidUID);
  EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), steps);
}

}  // namespace
}  // namespace swatchtest
