// Loading and saving swatches through the facade: swatch exchange files written and read
// back into another document with undo and redo, loads from documents open and closed,
// the refusals, damaged files, and the naming of unnamed colors.
#include <gtest/gtest.h>

#include <fstream>

#include "facade/FacadeFixture.h"
#include "vellora/CAlert.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/ISwatchExchange.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/OutputServices.h"
#include "vlhost/ProgressService.h"
#include "vlhost/SwatchExchangeFile.h"

namespace {

namespace fs = std::filesystem;

// Two documents the new-document command made, with their default swatches and inks; the
// fixture works on the second, `other` is the first.
class FacadeLoadSaveTest : public swatchtest::SwatchUtilsFixture {
 protected:
  // UseFullDocument() rebinds document, db, swatches and inks, so the first document's handles
  // have to be copied out between the two calls. After the second call they would be lost, and
  // both sets of members would mean the same document.
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    UseFullDocument();
    other = document;
    otherDb = db;
    otherSwatches = swatches;
    otherInks = inks;
    UseFullDocument();
    facade = Fetch<ISwatchFacade>();
    ASSERT_TRUE(facade);
    // The document list opens what the facade asks the host to open.
    vlhost::SetDocOpenHandler([](const VlFile& file, Q7::UIFlags flags, bool16 original, int32 mode, bool16 lock,
                                 int32 undo, UIDRef& out) {
      // OpenDoc answers a document or null and no code of its own, so a null is translated into
      // the global error code. Only on success is the document's UIDRef handed back through `out`.
      IDocument* document = List()->OpenDoc(file, flags, original, mode, lock, undo);
      if (!document) return ErrorUtils::RvGetGlobalErrorCode();
      out = GetUIDRef(document);
      return kSuccess;
    });
    // Alert and progress records belong to the host, not to the fixture. Emptying them here lets
    // each test read them as its own.
    vlhost::AlertService::ClearRecord();
    vlhost::ProgressService::Reset();
  }
  // The open handler is taken out first, as it is installed for the whole host and would otherwise
  // serve later tests. The interface pointers are let go before the base class takes down the
  // documents they point into.
  void TearDown() override {
    vlhost::SetDocOpenHandler({});
    vlhost::ProgressService::Reset();
    facade = InterfacePtr<ISwatchFacade>();
    otherSwatches = InterfacePtr<ISwatchList>();
    otherInks = InterfacePtr<IInkList>();
    SwatchUtilsFixture::TearDown();
  }

  // Takes the database as an argument because the tests read names from both documents, and the
  // same UID can mean different objects in each. A UID without a rendering object gives an empty
  // name.
  std::string NameOf(IDataBase* in, UID uid) const {
    InterfacePtr<IRenderingObject> r(static_cast<IRenderingObject*>(in->Instantiate(uid, kRenderingObjectIID)));
    return r ? RvString(r->GetSwatchName()).GetUTF8String() : "";
  }
  // The named swatches of a list by name, in list order.
  std::vector<std::string> Names(ISwatchList& list) const {
    std::vector<std::string> names;
    // The database comes from the list itself, so this works for either document's list without
    // the caller saying which it is.
    IDataBase* in = ::GetDataBase(&list);
    for (int32 i = 0; i < list.CountNamedSwatches(); ++i) names.push_back(NameOf(in, list.GetNthNamedSwatch(i).GetUID()));
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  int32 OpenDocuments() const { return List()->GetDocCount(kFalse); }
  // Looks only at the test folder itself, not below it. The order of directory entries is
  // unspecified, which does not matter while callers compare the result with an empty list.
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".vllk") found.push_back(entry.path().filename().string());
    return found;
  }
  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const vlhost::AlertRecord& r : vlhost::AlertService::GetRecord()) texts.push_back(r.text);
    return texts;
  }

  // Gold and Teal (spot), a 40 % tint of Gold, Sky (RGB) and Blend (Gold and Teal) in the fixture's document.
  void MakeSwatches() {
    // Gold has to exist before its tint, and both spot colors before Blend, which needs their
    // inks.
    gold = utils->CreateSpotCMYKSwatch(swatches.get(), Text("Gold"), 0, 0.2, 0.9, 0);
    tint = utils->GetOrCreateTintSwatch(Ref(gold), 40);
    sky = utils->CreateProcessRGBSwatch(swatches.get(), Text("Sky"), 0, 0.5, 1);
    teal = utils->CreateSpotCMYKSwatch(swatches.get(), Text("Teal"), 1, 0, 0.3, 0);
    Utils<IPaintAttributeUtils> paint;
    // Blend is assembled on a loose rendering object that CreateSwatch then takes as its model.
    // Components and ink UIDs are parallel: 0.5 belongs to Gold and 0.3 to Teal, so changing the
    // order of one list means changing the other.
    InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
    InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(kMixedInkColorSpace, {0.5, 0.3});
    InterfacePtr<IInkData> mixed(object, kInkDataIID);
    mixed->SetColorModel(kMixedInkColorModel);
    mixed->SetInkUIDs(UIDList(db, {InkOf(gold), InkOf(teal)}));
    object->SetSwatchName(Text("Blend"));
    object->SetVisibility(kTrue);
    blend = utils->CreateSwatch(kColorBoss, object.get(), db, kFalse, 0);
    ASSERT_TRUE(gold != kInvalidUID && tint != kInvalidUID && sky != kInvalidUID && blend != kInvalidUID);
    // A code left over from the setup would otherwise be read as the result of the facade call
    // under test.
    ErrorUtils::RvClearGlobalError();
  }
  static RvString Text(const char* s) { return RvString(s, RvString::kNoTranslate); }

  IDocument* other = nullptr;
  IDataBase* otherDb = nullptr;
  InterfacePtr<ISwatchList> otherSwatches;
  InterfacePtr<IInkList> otherInks;
  InterfacePtr<ISwatchFacade> facade;
  UID gold = kInvalidUID, teal = kInvalidUID, tint = kInvalidUID, sky = kInvalidUID, blend = kInvalidUID;
};

// Writes from the fixture's document, reads the file back raw to check its order, then loads it
// into the other document, where the swatches have to be found by name because their UIDs are new.
TEST_F(FacadeLoadSaveTest, SavedSwatchesLoadIntoAnotherDocumentWithUndoAndRedo) {
  MakeSwatches();
  const fs::path file = folder / "colors.vlsw";
  // The tint brings its base, the mixed ink its spot colors: bases come first.
  ASSERT_EQ(facade->SaveSwatchesToFile(VlFile(file), UIDList(db, {tint, blend, sky}), kFalse), kSuccess);
  vlhost::SwatchExchangeContent written;
  ASSERT_EQ(vlhost::ReadSwatchExchangeFile(file, &written), kSuccess);
  std::vector<std::string> order;
  // A tint is written under its base's name, so the name alone cannot tell the two apart. An entry
  // with a base name gets " tint" added: Gold's 40 % tint reads "Gold tint".
  for (const auto& s : written.swatches) order.push_back(s.name + (s.baseName.empty() ? "" : " tint"));
  // Only tint, blend and sky were asked for. The tint pulls in Gold ahead of itself; Blend needs
  // Gold, already written, and Teal, which goes in just before it; Sky needs nothing and comes
  // last. That gives five entries, with Blend at index 3.
  EXPECT_EQ(order, (std::vector<std::string>{"Gold", "Gold tint", "Teal", "Blend", "Sky"}));
  EXPECT_EQ(written.swatches[3].inkNames, (std::vector<std::string>{"Gold", "Teal"}));

  const std::vector<std::string> before = Names(*otherSwatches);
  // The count covers the whole list, while Names() stops at the named part, so an unnamed leftover
  // after undo would show in the count only.
  const int32 countBefore = otherSwatches->CountSwatches();
  UIDList loaded(otherDb);
  ASSERT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(file), &loaded, kTrue), kSuccess);
  EXPECT_TRUE(loaded.IsEmpty());  // an exchange file's load leaves the list as it was
  // Run once after the load and again after redo. It looks up every swatch afresh instead of
  // keeping UIDs, so it holds no matter which UIDs redo brings back.
  auto check = [&] {
    const std::vector<std::string> names = Names(*otherSwatches);
    EXPECT_TRUE(Has(names, "Gold") && Has(names, "Sky") && Has(names, "Blend")) << ::testing::PrintToString(names);
    const UID otherGold = otherSwatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate)).GetUID();
    EXPECT_TRUE(utils->IsSpotColor(UIDRef(otherDb, otherGold)));
    UIDRef found;
    EXPECT_TRUE(utils->FindTintSwatch(otherGold, 40, otherSwatches.get(), &found));
    // The components must come back in ink order, 0.5 then 0.3. The boss is instantiated from
    // otherDb, since the UID has no meaning in the fixture's own database.
    const UID otherBlend = otherSwatches->FindSwatchByName(RvString("Blend", RvString::kNoTranslate)).GetUID();
    InterfacePtr<IRvUnknown> boss(otherDb->Instantiate(otherBlend, kRvUnknownIID));
    EXPECT_EQ(facade->GetColorValues(boss.get()), (Q7Vector<RvReal>{0.5, 0.3}));
  };
  check();
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(otherDb), kSuccess);
  EXPECT_EQ(Names(*otherSwatches), before);
  EXPECT_EQ(otherSwatches->CountSwatches(), countBefore);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(otherDb), kSuccess);
  check();

  // Loaded again: every swatch of its name and color is the one there, no second one.
  const int32 countAfter = otherSwatches->CountSwatches();
  ASSERT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(file), &loaded, kTrue), kSuccess);
  EXPECT_EQ(otherSwatches->CountSwatches(), countAfter);
}

// The same source file is loaded twice: first while its document is open, then after it was
// closed. The number of open documents has to be unchanged by either load.
TEST_F(FacadeLoadSaveTest, ASavedDocumentIsOpenedForTheLoadAndClosedAgain) {
  MakeSwatches();
  const fs::path source = folder / "source.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(source), kFalse), kSuccess);
  // SaveAs leaves the document open under its new file, so this count includes the source.
  const int32 open = OpenDocuments();

  // Open: it is used and stays open.
  UIDList loaded(otherDb);
  ASSERT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(source), &loaded, kTrue), kSuccess);
  // A load from a document fills the list with the swatches' UIDs, unlike a load from an exchange
  // file, which leaves it as it was.
  EXPECT_FALSE(loaded.IsEmpty());
  EXPECT_EQ(OpenDocuments(), open);
  EXPECT_TRUE(Has(Names(*otherSwatches), "Blend"));
  // Puts the target back to where it started. Without this the swatches would still be there for
  // the second load, and the name checks below would pass even if that load added nothing.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(otherDb), kSuccess);
  EXPECT_FALSE(Has(Names(*otherSwatches), "Blend"));

  // Closed: opened for the load, with a progress bar, and closed again without a lock.
  List()->CloseDoc(document);
  // The fixture's document is closed from here on, so db and swatches must not be used any more.
  // What follows relies on the other document's handles and the facade alone.
  ASSERT_EQ(OpenDocuments(), open - 1);
  ASSERT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(source), &loaded, kFalse), kSuccess);
  EXPECT_EQ(OpenDocuments(), open - 1);
  EXPECT_EQ(LockFiles(), std::vector<std::string>());
  const std::vector<std::string> names = Names(*otherSwatches);
  EXPECT_TRUE(Has(names, "Gold") && Has(names, "Sky") && Has(names, "Blend")) << ::testing::PrintToString(names);
  std::vector<std::string> loadedNames;
  // The loaded UIDs are those of the copies in the target, hence the lookup in otherDb.
  for (UID uid : loaded) loadedNames.push_back(NameOf(otherDb, uid));
  EXPECT_TRUE(Has(loadedNames, "Blend") && Has(loadedNames, "Sky")) << ::testing::PrintToString(loadedNames);
  // Other progress events may be on record too, so it is enough that one bar was opened under this
  // title.
  bool titled = false;
  for (const vlhost::ProgressEvent& e : vlhost::ProgressService::GetRecord())
    titled = titled || (e.kind == vlhost::ProgressEvent::Kind::kOpen && e.title == "Load Swatches");
  EXPECT_TRUE(titled);
}

// Each case arranges whether the source is open, runs one load that must not succeed, and compares
// swatch count, open documents, lock files and alerts with the state just before it.
TEST_F(FacadeLoadSaveTest, RefusalsAndCancelsAnswerTheirCodeAndLeaveNothingOpen) {
  MakeSwatches();
  const fs::path source = folder / "source.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(source), kFalse), kSuccess);
  const fs::path damaged = folder / "damaged.vlsw";
  // The four signature bytes are right, but only one of the two version bytes follows. The file is
  // therefore recognised as an exchange file and refused as damaged, not as a foreign one.
  std::ofstream(damaged, std::ios::binary) << "VLSW\x01";
  struct Case {
    const char* what;
    bool closeSource;   // the source document closed first
    bool ownDocument;   // loaded into the source's own list
    fs::path file;
    // Position 1 comes before the source is opened and position 2 after it. The second is the
    // harder case, as the document already open has to be closed again on the way out.
    int32 cancelAt;     // 0: no cancel
    bool16 noAlerts;
    ErrorCode expected;
    const char* alert;  // the alert's text, "" for none
  };
  // The own-document cases stand first, while the fixture's original document is still open. The
  // next four want it closed, and the damaged-file cases open it again.
  const Case cases[] = {
      {"its own document", false, true, source, 0, kFalse, kLoadSwatchesFromActiveDocError,
       "Swatches cannot be loaded from the document they are to be added to."},
      {"its own document, silent", false, true, source, 0, kTrue, kLoadSwatchesFromActiveDocError, ""},
      {"a file that does not open", true, false, folder / "missing.vldoc", 0, kFalse, kLoadSwatchesOpenDocError,
       "The document to load swatches from could not be opened."},
      {"cancelled before the open", true, false, source, 1, kFalse, kCancel, ""},
      {"cancelled after the open", true, false, source, 2, kFalse, kCancel, ""},
      {"a damaged exchange file", false, false, damaged, 0, kFalse, kSwatchExchangeDamagedError,
       "“damaged.vlsw” is not a swatch exchange file that can be loaded, or it is damaged."},
      {"a damaged exchange file, silent", false, false, damaged, 0, kTrue, kSwatchExchangeDamagedError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening and closing are guarded by a lookup of the file, because an earlier case may already
    // have left the source in the wanted state. Bind() makes the reopened document the fixture's
    // own, so that a later close or load works on a live one.
    if (c.closeSource && List()->FindDocByFile(VlFile(source))) List()->CloseDoc(document);
    if (!c.closeSource && !List()->FindDocByFile(VlFile(source))) Bind(OpenDocument(source));
    // Picked only after the source has been opened or closed, since the fixture's list can be
    // another one by then. The counts below are taken at this point for the same reason.
    ISwatchList* target = c.ownDocument ? swatches.get() : otherSwatches.get();
    const int32 open = OpenDocuments();
    const int32 count = target->CountSwatches();
    vlhost::AlertService::ClearRecord();
    // The reset has to come before the cancel position is set, or it could wipe out the cancel
    // just asked for.
    vlhost::ProgressService::Reset();
    if (c.cancelAt) vlhost::ProgressService::CancelAtPosition(c.cancelAt);
    // A marker UID that no load produced. If the list still holds it afterwards, the facade did
    // not touch the list.
    UIDList loaded(::GetDataBase(target), UID(0x77));
    EXPECT_EQ(facade->LoadSwatches(target, VlFile(c.file), &loaded, c.noAlerts), c.expected);
    EXPECT_EQ(target->CountSwatches(), count);
    EXPECT_EQ(OpenDocuments(), open);
    EXPECT_EQ(LockFiles(), std::vector<std::string>());
    // An empty text in the table means that no alert at all may appear, not an alert with empty
    // text.
    EXPECT_EQ(AlertTexts(), *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>());
    // Only the damaged exchange file is held to leaving the caller's list alone. For the document
    // cases the test asks nothing of the list.
    if (c.file == damaged) {
      EXPECT_EQ(loaded, UIDList(::GetDataBase(target), UID(0x77)));
    }
    ErrorUtils::RvClearGlobalError();
  }
}

// A name without the exchange extension is answered with success but writes no file. A path whose
// folder does not exist fails, and its code stays behind as the global error.
TEST_F(FacadeLoadSaveTest, SavingWritesOnlyFilesOfTheExchange) {
  MakeSwatches();
  // Hides the fixture's member of the same name within this test; here it is a path, not the first
  // document.
  const fs::path other = folder / "colors.txt";
  EXPECT_EQ(facade->SaveSwatchesToFile(VlFile(other), UIDList(db, sky), kFalse), kSuccess);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(facade->SaveSwatchesToFile(VlFile(folder / "no folder" / "colors.vlsw"), UIDList(db, sky), kFalse),
            kSaveSwatchesFailedError);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSaveSwatchesFailedError);
}

// Every damaged form is refused with its code as the global error, and the list is kept.
TEST_F(FacadeLoadSaveTest, DamagedAndTruncatedFilesAreRefusedWithTheirReason) {
  MakeSwatches();
  const fs::path good = folder / "good.vlsw";
  // Asking for the tint makes its base Gold the first entry of the file, and the fixed offsets
  // used below depend on that four-letter name.
  ASSERT_EQ(facade->SaveSwatchesToFile(VlFile(good), UIDList(db, {tint, blend}), kFalse), kSuccess);
  std::vector<uint8_t> bytes;
  {
    // The block closes the stream before the file's bytes are used further.
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The patch reaching furthest is the eight-byte value at offset 23, which ends at 31. The size
  // check keeps every patch inside the buffer, as std::copy would not.
  ASSERT_GT(bytes.size(), 40u);
  // Overwrites bytes in a copy and keeps the length, so the only damage is the patched field.
  // plus() below does the opposite: it leaves the content intact and only lengthens it.
  auto with = [&](size_t at, std::vector<uint8_t> patch) {
    std::vector<uint8_t> b = bytes;
    std::copy(patch.begin(), patch.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  auto plus = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> b = bytes;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  // A quiet NaN as a little-endian double. It compares false with everything, so a range check
  // written as "below the minimum or above the maximum" would let it through.
  const uint8_t nan[8] = {0, 0, 0, 0, 0, 0, 0xf8, 0x7f};
  // Offsets: 4 version, 6 count, 10 the first name's length, 12 "Gold", 16 type, model, space,
  // 19 value count, 23 the values.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ErrorCode expected;
    const char* reason;
  };
  // Numbers are little-endian, so {2, 0} is version 2 and {0xff, 0xff} a name length of 65535. The
  // counts are far beyond what the file can hold and must be refused from its size before they are
  // used. The byte 0xff occurs nowhere in UTF-8, which makes "Gold" invalid at its first letter.
  std::vector<Case> cases = {
      {"another file", {'P', 'K', 3, 4, 0, 0}, kSwatchExchangeNotOursError, "not a swatch exchange file"},
      {"a newer version", with(4, {2, 0}), kSwatchExchangeNewerError, "version 2"},
      {"a count beyond the bytes", with(6, {0xff, 0xff, 0xff, 0x7f}), kSwatchExchangeDamagedError, "more than its bytes"},
      {"a name beyond the bytes", with(10, {0xff, 0xff}), kSwatchExchangeDamagedError, "ends inside"},
      {"a name that is no text", with(12, {0xff}), kSwatchExchangeDamagedError, "not UTF-8"},
      {"an unknown type", with(16, {9}), kSwatchExchangeDamagedError, "unknown type"},
      {"an unknown space", with(18, {4}), kSwatchExchangeDamagedError, "color space"},
      {"a value count beyond the bytes", with(19, {0xff, 0xff, 0xff, 0xff}), kSwatchExchangeDamagedError,
       "more than its bytes"},
      {"a value that is no number", with(23, std::vector<uint8_t>(nan, nan + 8)), kSwatchExchangeDamagedError,
       "out of its range"},
      {"bytes after the last swatch", plus({0}), kSwatchExchangeDamagedError, "bytes follow"},
  };
  // Every prefix of the file is truncated.
  for (size_t n = 0; n < bytes.size(); ++n)
    cases.push_back({"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)),
                     n < 4 ? kSwatchExchangeNotOursError : kSwatchExchangeDamagedError, ""});
  const int32 count = otherSwatches->CountSwatches();
  const fs::path file = folder / "case.vlsw";
  // One file is rewritten for each case. The temporary stream closes at the end of its statement,
  // so all bytes are on disk before the load. Prefixes of 0 to 3 bytes cannot hold the signature
  // and count as foreign files; from 4 bytes on they are damaged ones.
  for (const Case& c : cases) {
    // All truncated cases share one label, so the byte count is what tells a failing prefix from
    // the others.
    SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.bytes.size()) + " bytes)");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    ErrorUtils::RvClearGlobalError();
    // Passing no output list is allowed, and the alerts are off because only codes and messages
    // are checked here.
    EXPECT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(file), nullptr, kTrue), c.expected);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.expected);
    const RvString* message = ErrorUtils::RvGetGlobalErrorString();
    // Stops before a null message is read. The truncated cases have an empty reason, which is
    // found in any text, so for them only the code and the presence of a message count.
    ASSERT_TRUE(message);
    EXPECT_NE(message->GetUTF8String().find(c.reason), std::string::npos) << message->GetUTF8String();
    EXPECT_EQ(otherSwatches->CountSwatches(), count);
  }
}

TEST_F(FacadeLoadSaveTest, AFileNamingWhatTheListLacksLoadsNothing) {
  MakeSwatches();
  vlhost::SwatchExchangeContent content;
  // A well-formed 30 % tint whose base "Nowhere" is neither in the file nor in the target list.
  // The content is written directly because saving through the facade would have brought the base
  // along.
  content.swatches.push_back({"Lone", 0, kSpotColorModel, kCMYKColorSpace, {0, 0, 0, 0.5}, 30, "Nowhere", {}});
  const fs::path file = folder / "lone.vlsw";
  const std::vector<uint8_t> bytes = vlhost::WriteSwatchExchange(content);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const int32 count = otherSwatches->CountSwatches();
  EXPECT_EQ(facade->LoadSwatches(otherSwatches.get(), VlFile(file), nullptr, kTrue), kSwatchExchangeUnresolvedError);
  // The unresolved base must be noticed without leaving a swatch behind.
  EXPECT_EQ(otherSwatches->CountSwatches(), count);
}

// Three colors cover both outcomes: local has a value no named color has, while twin has the same
// RGB value as named. All three are made before the counts are taken, so only the facade's own
// work is measured.
TEST_F(FacadeLoadSaveTest, UnnamedColorsBecomeNamedSwatchesInOneStep) {
  const UID local = NewColor("", kCMYKColorSpace, {0, 1, 0.5, 0}, kProcessColorModel, false);
  const UID twin = NewColor("", kRGBColorSpace, {1, 0, 0}, kProcessColorModel, false);
  const UID named = NewColor("R=255 G=0 B=0", kRGBColorSpace, {1, 0, 0});
  ErrorUtils::RvClearGlobalError();
  const int32 namedBefore = swatches->CountNamedSwatches();
  UIDList made(db);
  ASSERT_EQ(facade->AddAllUnnamedColors(db, &made), kSuccess);
  // The twin of a named color gives way to it; the other is named after its value.
  EXPECT_EQ(made, UIDList(db, {local, named})) << ::testing::PrintToString(made);
  // The components 0, 1, 0.5 and 0 are written in percent, which gives the name its 0, 100, 50 and
  // 0.
  EXPECT_EQ(NameOf(db, local), "C=0 M=100 Y=50 K=0");
  EXPECT_EQ(swatches->CountNamedSwatches(), namedBefore + 1);
  // The twin may be gone from the list or remain in its unnamed part, behind the named swatches.
  // Either is accepted, as long as it did not become a second named one.
  const int32 twinAt = swatches->IndexOf(twin);
  EXPECT_TRUE(twinAt < 0 || twinAt >= swatches->CountNamedSwatches()) << twinAt;
  // A single undo takes back both the naming of local and the replacement of twin, which shows
  // that they were one step.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(swatches->CountNamedSwatches(), namedBefore);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(swatches->CountNamedSwatches(), namedBefore + 1);

  // A document without unnamed colors: nothing to do, and no step.
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(otherDb);
  UIDList none(otherDb);
  EXPECT_EQ(facade->AddAllUnnamedColors(otherDb, &none), kSuccess);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(otherDb), steps);
}

}  // namespace
