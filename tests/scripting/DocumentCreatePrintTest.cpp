// "crel" and "ePrB" of the document provider, and the script object a host command finds,
// in a host with the loaded plug-in and real documents: the window of a new document, its
// document preset and preferences, the print settings a document keeps through a save and
// an open, and the choice between them and the print dialog.
#include <gtest/gtest.h>

#include <thread>

#include "documents/DocumentFixture.h"
#include "scripting/IDocScriptUtils.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IActiveContext.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IStoredPrintSettings.h"
#include "vlhost/Scripting.h"
#include "vlhost/ScriptServices.h"
#include "vlhost/SessionData.h"
#include "vlhost/Services.h"

namespace {

namespace fs = std::filesystem;
// The type a creation request asks for; it takes the place of a target, as no document exists yet
// to receive the call.
constexpr ScriptID kDocumentType = MakeScriptID("docu");

// Stands in for a script engine and answers one question, whether somebody is there to reply to a
// dialog. It lives on the stack of Method, so it has to outlive the request that points to it.
class Engine : public IScriptEngine {
 public:
  explicit Engine(bool interactive) : fInteractive(interactive) {}
  // Answers for the engine interface alone and gives null for the rest. The cast is needed because
  // the method is const while callers get a plain pointer.
  IRvUnknown* QueryInterface(RvIID iid) const override {
    return iid == kScriptEngineIID ? const_cast<Engine*>(this) : nullptr;
  }
  // Empty like Release, because the object is not on the heap: counting down to zero must not
  // delete it.
  void AddRef() const override {}
  void Release() const override {}
  bool16 IsInteractive() const override { return fInteractive ? kTrue : kFalse; }

 private:
  bool fInteractive;
};

using Parameters = std::vector<std::pair<ScriptID, ScriptData>>;

// Marked as not to be translated, so names of presets and page ranges reach the provider exactly
// as written.
ScriptData Text(const char* text) {
  ScriptData value;
  value.SetRvString(RvString(text, RvString::kNoTranslate));
  return value;
}
// Codes shorter than four letters are padded with spaces, as in "yes " and "no  "; without them
// the literal does not compile.
ScriptData Enumeration(const char (&code)[5]) {
  ScriptData value;
  value.SetEnumeration(MakeScriptID(code));
  return value;
}
ScriptData Boolean(bool flag) {
  ScriptData value;
  value.SetBoolean(flag ? kTrue : kFalse);
  return value;
}
ScriptData Number(int32 n) {
  ScriptData value;
  value.SetInt32(n);
  return value;
}

// Drives the provider through whole script requests and reads the outcome from the records the
// host keeps of new documents and prints. Those records grow for as long as the host runs, so the
// tests compare only what was added since a mark they took.
class DocumentCreatePrintTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // The print presets live in the session workspace, kept in the session database.
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
  }
  // Restores the settings that tests change in the host. The documents are closed while the
  // session database is still open, and the base class takes its part down last.
  void TearDown() override {
    vlhost::SetFeatureSet(0x0101);
    vlhost::SetPrintResult(0);
    List()->CloseAllDocs();
    vlhost::CloseSessionDataBase();
    DocumentFixture::TearDown();
  }

  // "crel" of a document on the application; the new document, or nil with the error.
  static IDocument* Create(const Parameters& parameters, ErrorCode* error = nullptr,
                           ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    // No target is added; the requested type alone leads the request to the provider.
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID("crel"));
    request.SetRequestedObjectType(kDocumentType);
    request.SetVersion(version);
    for (const auto& [key, value] : parameters) request.SetParameter(key, value);
    const ErrorCode result = vlhost::RunScriptRequest(request);
    if (error) *error = result;
    // Anything but exactly one result counts as failure, so a caller that needs the reason has to
    // pass an error variable.
    if (result != 0 || request.GetResults().size() != 1) return nullptr;
    InterfacePtr<IScript> script(request.GetResults()[0].value.QueryObject());
    InterfacePtr<IDocument> document(script, UseDefaultIID());
    return document.get();  // the document list holds it
  }

  static int32 WindowsOf(IDocument* document) {
    // The -1 for a document without a window list keeps that case apart from a list that has no
    // windows.
    InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
    return windows ? windows->GetWindowCount() : -1;
  }

  static ErrorCode Method(IDocument* document, const char (&code)[5], const Parameters& parameters,
                          bool interactive = false) {
    // Declared before the request, so it is destroyed after it and the pointer in the request's
    // context stays valid to the end.
    Engine engine(interactive);
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID(code));
    request.Context().SetScriptEngine(&engine);
    InterfacePtr<IScript> script(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
    request.AddTarget(script.get());
    for (const auto& [key, value] : parameters) request.SetParameter(key, value);
    return vlhost::RunScriptRequest(request);
  }

  // The settings belong to the document's workspace object and not to the document itself. Each
  // call looks them up again from the database, so a test reads what the document holds and not an
  // earlier pointer.
  static InterfacePtr<IStoredPrintSettings> StoredSettingsOf(IDocument* document) {
    const UIDRef workspace = document->GetDocWorkSpace();
    return InterfacePtr<IStoredPrintSettings>(static_cast<IStoredPrintSettings*>(
        workspace.GetDataBase()->Instantiate(workspace.GetUID(), kStoredPrintSettingsIID)));
  }
};

// A new document gets a window in front unless the script says no or nobody is there to
// see it; in the editorial product the window brings the product's own part.
TEST_F(DocumentCreatePrintTest, ANewDocumentGetsAWindowUnlessFacelessOrAskedNotTo) {
  // A document is expected in every case; only its window, and what comes with the window, depends
  // on the fields.
  struct Case {
    const char* name;
    uint16 featureSet;
    bool secondThread;
    // Three states: with no value the parameter is left out of the request, which is not the same
    // as sending false.
    std::optional<bool> psiw;
    int32 windows;
    bool editorialExtras;
  };
  // Two feature sets, 0x0101 and 0x0201, open a window by default, and a false "psiw" holds it
  // back. A true one cannot force a window: neither the server edition nor a call from another
  // thread gets one.
  const Case cases[] = {
      {"page layout", 0x0101, false, std::nullopt, 1, false},
      {"psiw false", 0x0101, false, false, 0, false},
      {"psiw true", 0x0101, false, true, 1, false},
      {"editorial", 0x0201, false, std::nullopt, 1, true},
      {"editorial without window", 0x0201, false, false, 0, false},
      {"server edition ignores psiw", 0x0401, false, true, 0, false},
      {"undetermined feature set", 0xFF01, false, std::nullopt, 0, false},
      {"off the main thread", 0x0101, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::SetFeatureSet(c.featureSet);
    // Documents from earlier cases stay open and their records stay too, so the extras are counted
    // as a difference.
    const size_t extrasBefore = vlhost::NewDocRecords().size();
    Parameters parameters;
    if (c.psiw) parameters.emplace_back(MakeScriptID("psiw"), Boolean(*c.psiw));
    IDocument* made = nullptr;
    // Joined at once, so the two threads never run the test side by side and the captured
    // variables can be shared. The check for null stays outside the lambda, where a failed
    // assertion can end the test.
    if (c.secondThread) std::thread([&] { made = Create(parameters); }).join();
    else made = Create(parameters);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(WindowsOf(made), c.windows);
    // Without a window the new document does not come to the front, so the active document is
    // checked only when one is expected.
    if (c.windows > 0) {
      EXPECT_EQ(GetActiveContext()->GetContextDocument(), made);
    }
    EXPECT_EQ(vlhost::NewDocRecords().size() - extrasBefore, c.editorialExtras ? 1u : 0u);
  }
}

// "cDsy" names a document preset the host keeps; "dcpp" gives the new document's two
// preferences instead, from the script version LY5 on.
TEST_F(DocumentCreatePrintTest, ANewDocumentTakesItsPresetOrItsPreferences) {
  // The only preset the host knows in this test; "Tabloid" in the cases below is always the
  // unknown one.
  vlhost::SetDocumentPresets({"Letter"});
  ScriptData preferences;
  preferences.SetRecord({{MakeScriptID("ppsd"), Boolean(true)}, {MakeScriptID("RCin"), Enumeration("intw")}});
  ScriptData otherRCin;
  // The keys come in the opposite order to the record above, yet the expected entries list ppsd
  // first in both cases: the order of the record has no influence.
  otherRCin.SetRecord({{MakeScriptID("RCin"), Enumeration("othr")}, {MakeScriptID("ppsd"), Boolean(false)}});
  struct Case {
    const char* name;
    Parameters parameters;
    ScriptInfo::ScriptVersion version;
    ErrorCode error;
    // What the host noted while this document was made. A true ppsd is noted as 2 and a false one
    // as 1; "intw" becomes 1 and the other RCin value 0.
    std::vector<std::string> recorded;
  };
  // The preferences case names an unknown preset on purpose: it succeeds only because the preset
  // is not looked up once preferences are used. The last case sends both with the older version
  // and gets the preset instead.
  const Case cases[] = {
      {"a known preset", {{MakeScriptID("cDsy"), Text("Letter")}}, ScriptInfo::kLY5ScriptVersion, 0,
       {"new-doc: preset=\"Letter\""}},
      {"an unknown preset makes nothing", {{MakeScriptID("cDsy"), Text("Tabloid")}}, ScriptInfo::kLY5ScriptVersion,
       kFailure, {}},
      {"a number is no preset", {{MakeScriptID("cDsy"), Number(12)}}, ScriptInfo::kLY5ScriptVersion,
       kInvalidScriptValueError, {}},
      {"preferences over the preset", {{MakeScriptID("cDsy"), Text("Tabloid")}, {MakeScriptID("dcpp"), preferences}},
       ScriptInfo::kLY5ScriptVersion, 0, {"new-doc: ppsd=2", "new-doc: RCin=1"}},
      {"another RCin value", {{MakeScriptID("dcpp"), otherRCin}}, ScriptInfo::kLY5ScriptVersion, 0,
       {"new-doc: ppsd=1", "new-doc: RCin=0"}},
      {"older scripts take the preset", {{MakeScriptID("cDsy"), Text("Letter")}, {MakeScriptID("dcpp"), preferences}},
       ScriptInfo::kLY4ScriptVersion, 0, {"new-doc: preset=\"Letter\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mark for this case; only entries from here on are compared.
    const size_t before = vlhost::NewDocRecords().size();
    const int32 documents = List()->GetDocCount(kFalse);
    ErrorCode error = 0;
    IDocument* made = Create(c.parameters, &error, c.version);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(made != nullptr, c.error == 0);
    // A refused creation must not leave a document in the list, so the count rises by one on
    // success and stays put otherwise.
    EXPECT_EQ(List()->GetDocCount(kFalse), documents + (c.error == 0 ? 1 : 0));
    const std::vector<std::string> all = vlhost::NewDocRecords();
    // The end of the list is taken from the same local copy as its start, because iterators from
    // two calls could belong to different vectors. The cast avoids a mix of signed and unsigned in
    // the iterator arithmetic.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.recorded);
  }
}

// The print settings a document keeps are saved with it and come back with the file; a
// print without the dialog prints with them.
TEST_F(DocumentCreatePrintTest, TheStoredPrintSettingsSurviveASaveAndAreWhatPrints) {
  IDocument* document = Create({{MakeScriptID("psiw"), Boolean(false)}});
  ASSERT_NE(document, nullptr);
  {
    // The inner block lets go of the settings before the document that owns them is saved and
    // closed.
    InterfacePtr<IStoredPrintSettings> settings = StoredSettingsOf(document);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetCopies(), 1);
    IDataBase* db = ::GetDataBase(document);
    // Changes to objects in the database are made inside a transaction; both values go into the
    // same one.
    ASSERT_EQ(db->BeginTransaction(), 0);
    settings->SetCopies(3);
    settings->SetPages(RvString("2-4", RvString::kNoTranslate));
    ASSERT_EQ(db->EndTransaction(), 0);
    // Read through a newly fetched interface, to see that the value is in the document.
    EXPECT_EQ(StoredSettingsOf(document)->GetCopies(), 3);
  }
  const fs::path file = folder / "Kept.vldb";
  ScriptData where;
  where.SetFile(VlFile(file));
  ASSERT_EQ(Method(document, "save", {{MakeScriptID("kfil"), where}}), 0);
  ASSERT_EQ(Method(document, "clos", {}), 0);
  // With no document left open, the values found below can only have come from the file.
  ASSERT_EQ(List()->GetDocCount(kFalse), 0);

  InterfacePtr<IDocument> reopened(OpenDocument(file), UseDefaultIID());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(StoredSettingsOf(reopened.get())->GetCopies(), 3);

  // Method runs with an engine that is not interactive unless told otherwise, so even an explicit
  // wish for the dialog ends in the print without it.
  ASSERT_EQ(Method(reopened.get(), "ePrB", {{MakeScriptID("BPBD"), Enumeration("yes ")}}), 0);
  // Has to hold before the last record is taken, as back() of an empty vector is undefined.
  ASSERT_FALSE(vlhost::PrintRecords().empty());
  const vlhost::PrintRecord printed = vlhost::PrintRecords().back();
  EXPECT_EQ(printed.command, kStoredSettingsPrintCmdBoss);
  EXPECT_EQ(printed.document, "Kept.vldb");
  EXPECT_FALSE(printed.dialog);
  // Both values set before the save reach the print, the page range included.
  EXPECT_EQ(printed.settings, "copies=3 pages=\"2-4\"");
}

// Which of the stored-settings print and the print dialog runs, with which preset, and
// what is refused before anything prints.
TEST_F(DocumentCreatePrintTest, StoredSettingsOrTheDialogByTheEngineAndTheParameters) {
  // "Proof" is the known preset of this test and "Nope" the unknown one.
  vlhost::SetPrintPresets({"Proof"});
  IDocument* document = Create({{MakeScriptID("psiw"), Boolean(false)}});
  ASSERT_NE(document, nullptr);
  struct Case {
    const char* name;
    bool interactive;
    Parameters parameters;
    ErrorCode error;
    // The commands expected to run, in order; empty where the request is refused before printing.
    std::vector<ClassID> commands;
    std::string preset;
  };
  const std::vector<ClassID> stored = {kStoredSettingsPrintCmdBoss};
  const std::vector<ClassID> dialog = {kPrintDialogCmdBoss};
  // The dialog runs only when the engine is interactive and "BPBD" is neither "no  " nor false. In
  // all other accepted cases the stored settings print. A value of the wrong type or an unknown
  // code is refused as invalid, whereas an unknown preset name is a plain failure.
  const Case cases[] = {
      {"custom, nobody there", false, {{MakeScriptID("usng"), Enumeration("Cstm")}}, 0, stored, ""},
      {"yes from an engine nobody answers", false, {{MakeScriptID("BPBD"), Enumeration("yes ")}}, 0, stored, ""},
      {"true from an engine nobody answers", false, {{MakeScriptID("BPBD"), Boolean(true)}}, 0, stored, ""},
      {"interactive", true, {}, 0, dialog, ""},
      {"interactive, no", true, {{MakeScriptID("BPBD"), Enumeration("no  ")}}, 0, stored, ""},
      {"interactive, false", true, {{MakeScriptID("BPBD"), Boolean(false)}}, 0, stored, ""},
      {"a preset without the dialog", false, {{MakeScriptID("usng"), Text("Proof")}}, 0, stored, "Proof"},
      {"an unknown preset", false, {{MakeScriptID("usng"), Text("Nope")}}, kFailure, {}, ""},
      {"an unknown preset choice", false, {{MakeScriptID("usng"), Enumeration("Othr")}}, kInvalidScriptValueError,
       {}, ""},
      {"a number for the dialog", true, {{MakeScriptID("BPBD"), Number(1)}}, kInvalidScriptValueError, {}, ""},
      {"another dialog choice", true, {{MakeScriptID("BPBD"), Enumeration("ask ")}}, kInvalidScriptValueError, {},
       ""},
      // The host keeps no settings for its presets: they cannot be handed to the dialog.
      {"a preset for the dialog", true, {{MakeScriptID("usng"), Text("Proof")}}, kFailure, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = vlhost::PrintRecords().size();
    EXPECT_EQ(Method(document, "ePrB", c.parameters, c.interactive), c.error);
    const std::vector<vlhost::PrintRecord> records = vlhost::PrintRecords();
    std::vector<ClassID> ran;
    // Collects every command since the mark, so a second print in the same request would show up
    // as well.
    for (size_t i = before; i < records.size(); ++i) ran.push_back(records[i].command);
    EXPECT_EQ(ran, c.commands);
    // The preset and the settings are compared for prints from stored settings only. The emptiness
    // test has to come first, as it guards the access to the first element.
    if (!c.commands.empty() && c.commands[0] == kStoredSettingsPrintCmdBoss) {
      EXPECT_EQ(records.back().preset, c.preset);
      // The document was never given settings of its own here, so these are the defaults. They
      // stay the same with the preset "Proof", which is noted separately.
      EXPECT_EQ(records.back().settings, "copies=1 pages=all");
    }
  }
  // The dialog's own answer is the method's.
  vlhost::SetPrintResult(2);
  // A nonzero answer comes back unchanged as the error of the method. TearDown sets the answer to
  // 0 again.
  EXPECT_EQ(Method(document, "ePrB", {}, true), 2);
}

// The host's command finds a UID of the front document; its script object comes back.
TEST_F(DocumentCreatePrintTest, AScriptObjectFoundThroughAHostCommand) {
  // Created with its window, unlike in the two print tests, because the command searches the
  // document in front; the assertion on the active context makes sure of that.
  IDocument* document = Create({});
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(GetActiveContext()->GetContextDocument(), document);
  const uint32 root = ::GetUIDRef(document).GetUID().Get();
  Utils<IDocScriptUtils> utils;
  ASSERT_TRUE(utils);
  InterfacePtr<IScript> found;

  // This request lacks the "----" parameter, and the lookup fails although the UID itself is
  // valid.
  vlhost::ScriptRequest bare(vlhost::ScriptAccess::kMethod, MakeScriptID("----"));
  EXPECT_NE(utils->ScriptObjectFromCommand(&bare, root, found), 0);
  // The output pointer has to stay empty on failure, here and for the unknown UID, so a caller
  // cannot pick up an object by mistake.
  EXPECT_FALSE(found);

  vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID("----"));
  // The parameter has to be present, but its 0 does not decide what is found: the same request
  // fails for 0x7ffffff0 and then succeeds for the root UID.
  request.SetParameter(MakeScriptID("----"), Number(0));
  EXPECT_EQ(utils->ScriptObjectFromCommand(&request, 0x7ffffff0, found), kFailure);
  EXPECT_FALSE(found);
  ASSERT_EQ(utils->ScriptObjectFromCommand(&request, root, found), 0);
  InterfacePtr<IScript> own(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
  // Compares the pointers, so what was found has to be the document's own script interface and not
  // another object for the same UID.
  EXPECT_EQ(found.get(), own.get());
}

}  // namespace
