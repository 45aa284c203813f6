// The watermark: its record on workspaces and its stored form, the undoable command, the
// scripting of the preferences object and the responder that gives new documents the
// session's watermark.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IWatermarkData.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/CScriptProvider.h"
#include "vellora/CUnitOfMeasure.h"
#include "vellora/Preferences.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Drawing.h"
#include "vlhost/Scripting.h"
#include "vlhost/SessionData.h"

namespace {

using doctest::DocumentFixture;

// Converts to UTF-8 so that gtest compares the characters and can print them when a check fails.
std::string Text(const WideString& w) { return w.ToRvString().GetUTF8String(); }

class WatermarkTest : public DocumentFixture {
 protected:
  // Queries the session's workspace anew on each call, so a test sees what the last script request
  // or SetData left in the application's record.
  static InterfacePtr<IWatermarkData> SessionData() {
    InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
    return InterfacePtr<IWatermarkData>(workspace, UseDefaultIID());
  }
  // The text is filled with a marker first: a facade call that returned 0 without writing the
  // settings would leave "untouched" behind, and a test expecting an empty text would fail instead
  // of passing by luck.
  static WatermarkSettings Read(const UIDRef& owner) {
    WatermarkSettings out;
    out.text = WideString(RvString("untouched", RvString::kNoTranslate));
    Utils<IWatermarkDataFacade> facade;
    EXPECT_EQ(facade->GetWatermarkData(owner, out), 0);
    return out;
  }
  // The preferences object of the application.
  static InterfacePtr<IScript> Prefs() {
    // No target is added here, unlike in Set and Get below, which work on the object this request
    // returns.
    vlhost::ScriptRequest get(vlhost::ScriptAccess::kGet, MakeScriptID("pPrf"));
    EXPECT_EQ(vlhost::RunScriptRequest(get), 0);
    // A function that returns a value cannot use ASSERT, so no result gives a null pointer and the
    // caller's ASSERT_TRUE ends the test.
    if (get.GetResults().empty()) return {};
    return InterfacePtr<IScript>(get.GetResults()[0].value.QueryObject());
  }
  // Hands the error back instead of checking it, because several tests expect a refusal. The array
  // parameter takes exactly four characters and the terminator, so a code of another length does
  // not compile.
  static ErrorCode Set(IScript* prefs, const char (&code)[5], const ScriptData& value,
                       std::vector<vlhost::ScriptRequestError>* errors = nullptr) {
    vlhost::ScriptRequest set(vlhost::ScriptAccess::kSet, MakeScriptID(code));
    set.AddTarget(prefs);
    set.SetValue(value);
    ErrorCode error = vlhost::RunScriptRequest(set);
    if (errors) *errors = set.GetErrors();
    return error;
  }
  // A failed request is recorded under its property code, and an empty value comes back so that
  // the result list is not indexed when it has no entry.
  static ScriptData Get(IScript* prefs, const char (&code)[5]) {
    vlhost::ScriptRequest get(vlhost::ScriptAccess::kGet, MakeScriptID(code));
    get.AddTarget(prefs);
    EXPECT_EQ(vlhost::RunScriptRequest(get), 0) << code;
    return get.GetResults().empty() ? ScriptData() : get.GetResults()[0].value;
  }
  static ScriptData Enum(const char (&code)[5]) {
    ScriptData d;
    d.SetEnumeration(MakeScriptID(code));
    return d;
  }
  static ScriptData String(const char* text) {
    ScriptData d;
    d.SetRvString(RvString(text, RvString::kNoTranslate));
    return d;
  }
};

// The session's record must still be as created when this runs, since other tests here write to
// that same record.
TEST_F(WatermarkTest, NewRecordsHoldTheDefaults) {
  InterfacePtr<IWatermarkData> data = SessionData();
  ASSERT_TRUE(data);
  const WatermarkSettings& s = *data->GetData();
  EXPECT_FALSE(s.visible);
  EXPECT_FALSE(s.print);
  EXPECT_TRUE(s.drawInBack);
  EXPECT_TRUE(Text(s.text).empty());
  EXPECT_EQ(Text(s.fontFamily), "DejaVu Sans");
  EXPECT_EQ(Text(s.fontStyle), "Book");
  EXPECT_EQ(s.pointSize, 48);
  Utils<IUIColorUtils> colors;
  // A null document means the application's own list, so the session's default color is the entry
  // at index 8 there.
  EXPECT_EQ(s.color, colors->GetNthUIColor(8, nullptr));
  EXPECT_EQ(s.opacity, 50);
  // A document's record names no UI color of the application.
  IDocument* doc = NewDocument();
  WatermarkSettings inDocument = Read(doc->GetDocWorkSpace());
  EXPECT_EQ(inDocument.color, kInvalidUID);
  EXPECT_EQ(inDocument.pointSize, 48);
  // These look at the session's record again: s still refers to it, not to the copy read from the
  // document.
  EXPECT_EQ(s.rotation, 0);
  EXPECT_EQ(s.horizontalPosition, kWatermarkCenter);
  EXPECT_EQ(s.verticalPosition, kWatermarkCenter);
  EXPECT_EQ(s.horizontalOffset, 0.0);
  EXPECT_EQ(s.verticalOffset, 0.0);
}

TEST_F(WatermarkTest, TheCommandChangesADocumentsWorkspaceUndoablyAndTheRecordIsSaved) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  UIDRef workspace = doc->GetDocWorkSpace();
  // Starting from the current record keeps the fields not set below, such as the color, so the
  // comparison with s.color after reopening covers a field that was carried along.
  WatermarkSettings s = Read(workspace);
  s.visible = kTrue;
  s.text = WideString(RvString("DRAFT", RvString::kNoTranslate));
  s.rotation = -30;
  s.horizontalOffset = -12.5;
  s.verticalOffset = 7.25;
  s.horizontalPosition = kWatermarkRightOrBottom;
  // Counted beforehand because only the difference matters: one command must invalidate the views
  // exactly once.
  int32 views = vlhost::CountInvalidatedViews();
  Utils<IWatermarkDataFacade> facade;
  ASSERT_EQ(facade->SetWatermarkData(workspace, s), kSuccess);
  EXPECT_EQ(vlhost::CountInvalidatedViews(), views + 1);
  EXPECT_EQ(Text(Read(workspace).text), "DRAFT");
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_TRUE(Text(Read(workspace).text).empty());
  // The redo is needed before saving; without it the file would hold the undone record with its
  // empty text.
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);

  auto path = folder / "watermark.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  // Reading through a reopened document makes the values pass through the stored form. The two
  // offsets, -12.5 and 7.25, have exact binary values, so they can be compared without a
  // tolerance.
  IDocument* reopened = OpenDocument(path);
  WatermarkSettings r = Read(reopened->GetDocWorkSpace());
  EXPECT_TRUE(r.visible);
  EXPECT_EQ(Text(r.text), "DRAFT");
  EXPECT_EQ(r.rotation, -30);
  EXPECT_EQ(r.horizontalOffset, -12.5);
  EXPECT_EQ(r.verticalOffset, 7.25);
  EXPECT_EQ(r.horizontalPosition, kWatermarkRightOrBottom);
  EXPECT_EQ(r.color, s.color);

  // A reference to nothing must report 1 and leave the output alone; 99 differs from the default
  // size of 48, so an overwrite with defaults would show.
  WatermarkSettings untouched;
  untouched.pointSize = 99;
  EXPECT_EQ(facade->GetWatermarkData(UIDRef(), untouched), 1);
  EXPECT_EQ(untouched.pointSize, 99);
}

TEST_F(WatermarkTest, SettingAnEqualRecordStillMarksItChanged) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  InterfacePtr<IWatermarkData> data(
      static_cast<IWatermarkData*>(db->Instantiate(doc->GetDocWorkSpace().GetUID(), kWatermarkDataIID)));
  // Cleared right before the call, so that the flag checked afterwards can only come from SetData,
  // which is given the record's own current settings.
  db->SetModified(kFalse);
  data->SetData(*data->GetData());
  EXPECT_TRUE(db->IsModified());

  // A cut-short stored record leaves the settings as they were.
  WatermarkSettings before = *data->GetData();
  std::vector<uint8> bytes = storedtest::WriteStored(data.get(), ImplementationID{0x16344});
  // With half of the bytes gone the stream ends before the record does, so reading must report an
  // error.
  bytes.resize(bytes.size() / 2);
  EXPECT_NE(storedtest::ReadStored(data.get(), ImplementationID{0x16344}, bytes), 0);
  EXPECT_EQ(data->GetData()->pointSize, before.pointSize);
  EXPECT_EQ(Text(data->GetData()->fontFamily), Text(before.fontFamily));
}

// The application's UI colors are objects of the session database.
TEST_F(WatermarkTest, ScriptsReadAndChangeTheApplicationsWatermark) {
  ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
  // Closes the database on every way out, including an ASSERT that returns early. It is declared
  // before prefs, so the script object is released first and the database closes after it.
  struct Closer {
    ~Closer() { vlhost::CloseSessionDataBase(); }
  } closer;
  InterfacePtr<IScript> prefs = Prefs();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->GetObjectType({}), MakeScriptID("WMpf"));

  ScriptData yes;
  yes.SetBoolean(kTrue);
  ASSERT_EQ(Set(prefs.get(), "pVis", yes), 0);
  ASSERT_EQ(Set(prefs.get(), "pTxt", String("Confidential")), 0);
  ScriptData size;
  size.SetInt32(72);
  ASSERT_EQ(Set(prefs.get(), "pPtS", size), 0);
  ASSERT_EQ(Set(prefs.get(), "pHps", Enum("pHPr")), 0);
  ScriptData offset;
  offset.SetUnit(-4.5, 0);
  ASSERT_EQ(Set(prefs.get(), "pVof", offset), 0);
  ASSERT_EQ(Set(prefs.get(), "pCol", String("Red")), 0);

  const WatermarkSettings& s = *SessionData()->GetData();
  EXPECT_TRUE(s.visible);
  EXPECT_EQ(Text(s.text), "Confidential");
  EXPECT_EQ(s.pointSize, 72);
  EXPECT_EQ(s.horizontalPosition, 2);
  EXPECT_EQ(s.verticalOffset, -4.5);
  Utils<IUIColorUtils> colors;
  // The script named the color, but the record holds a UID; looking up its index shows that "Red"
  // was resolved to entry 1 of the application's list.
  EXPECT_EQ(colors->GetUIColorIndex(s.color, nullptr), 1);

  ScriptID code;
  // The way back: the position stored as 2 must be reported as the code that set it.
  EXPECT_EQ(Get(prefs.get(), "pHps").GetEnumeration(&code), 0);
  EXPECT_EQ(code, MakeScriptID("pHPr"));
  EXPECT_EQ(Get(prefs.get(), "pTxt").Describe(), "\"Confidential\"");
  EXPECT_EQ(Get(prefs.get(), "pCol").Describe(), "\"Red\"");
  double points = 0;
  EXPECT_EQ(Get(prefs.get(), "pVof").GetUnit(&points), 0);
  EXPECT_EQ(points, -4.5);

  // An enumeration of neither table, and an unknown color, change nothing else.
  ASSERT_EQ(Set(prefs.get(), "pVPs", Enum("zzzz")), 0);
  EXPECT_EQ(SessionData()->GetData()->verticalPosition, kWatermarkCenter);
  std::vector<vlhost::ScriptRequestError> errors;
  // Unlike the enumeration, an unknown color name is an error, and the one entry in the list names
  // the property that caused it.
  EXPECT_EQ(Set(prefs.get(), "pCol", String("Ultraviolet"), &errors), kInvalidScriptValueError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, MakeScriptID("pCol"));
  EXPECT_EQ(colors->GetUIColorIndex(SessionData()->GetData()->color, nullptr), 1);  // not written back
  ScriptData number;
  number.SetInt32(3);
  EXPECT_NE(Set(prefs.get(), "pTxt", number), 0);
  EXPECT_EQ(Text(SessionData()->GetData()->text), "Confidential");
}

// The offsets are measurements in the units of their direction: a plain number in the
// application's horizontal or vertical units, a measurement in points as it stands.
TEST_F(WatermarkTest, OffsetsAreReadInTheUnitsOfTheirDirection) {
  InterfacePtr<IScript> prefs = Prefs();
  ASSERT_TRUE(prefs);
  InterfacePtr<IUnitOfMeasureSettings> units(QuerySessionPreferences<IUnitOfMeasureSettings>());
  ASSERT_TRUE(units);
  // Different units for the two directions expose a mix-up: 10 read in inches would give 720
  // points instead of about 28.35.
  units->SetXUnit(kMillimetersUnitBoss);
  units->SetYUnit(kInchesUnitBoss);
  const auto real = [](double v) {
    ScriptData d;
    d.SetRvReal(v);
    return d;
  };
  ASSERT_EQ(Set(prefs.get(), "pHof", real(10)), 0);
  ASSERT_EQ(Set(prefs.get(), "pVof", real(1)), 0);
  EXPECT_NEAR(SessionData()->GetData()->horizontalOffset, 10 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(SessionData()->GetData()->verticalOffset, 72.0, 1e-9);
  ScriptData measured;
  // The vertical unit is still inches, so converting this value by mistake would store -324
  // instead of -4.5.
  measured.SetUnit(-4.5, 1);
  ASSERT_EQ(Set(prefs.get(), "pVof", measured), 0);
  EXPECT_EQ(SessionData()->GetData()->verticalOffset, -4.5);
  units->SetXUnit(kPointsUnitBoss);
  units->SetYUnit(kPointsUnitBoss);
  ASSERT_EQ(Set(prefs.get(), "pHof", real(10)), 0);
  EXPECT_EQ(SessionData()->GetData()->horizontalOffset, 10.0);
}

TEST_F(WatermarkTest, FontsAreCheckedAgainstTheInstalledFaces) {
  InterfacePtr<IScript> prefs = Prefs();
  ASSERT_TRUE(prefs);
  ASSERT_EQ(Set(prefs.get(), "pFSt", String("Bold")), 0);
  EXPECT_EQ(Text(SessionData()->GetData()->fontStyle), "Bold");
  // The family has no such style: refused, nothing changed.
  EXPECT_EQ(Set(prefs.get(), "pFSt", String("Extra Wobbly")), 0x3e02);
  EXPECT_EQ(Text(SessionData()->GetData()->fontStyle), "Bold");
  EXPECT_EQ(Set(prefs.get(), "pFFm", String("No Such Family 42")), 0x3e03);
  EXPECT_EQ(Text(SessionData()->GetData()->fontFamily), "DejaVu Sans");
  // A family whose faces lack the current style: its regular face, by its own names.
  ASSERT_EQ(Set(prefs.get(), "pFSt", String("Bold Oblique")), 0);
  // This family has a Bold Oblique face too, so the style survives the change.
  ASSERT_EQ(Set(prefs.get(), "pFFm", String("DejaVu Sans Mono")), 0);
  EXPECT_EQ(Text(SessionData()->GetData()->fontFamily), "DejaVu Sans Mono");
  EXPECT_EQ(Text(SessionData()->GetData()->fontStyle), "Bold Oblique");
  // DejaVu Serif calls its slanted faces Italic, so Bold Oblique cannot be kept here; the check
  // covers just the family.
  ASSERT_EQ(Set(prefs.get(), "pFFm", String("DejaVu Serif")), 0);
  EXPECT_EQ(Text(SessionData()->GetData()->fontFamily), "DejaVu Serif");
}

TEST_F(WatermarkTest, NewDocumentsTakeTheSessionsWatermark) {
  Utils<IWatermarkDataFacade> facade;
  Utils<IUIColorUtils> colors;
  InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
  // Sends the signal by hand, so each case picks which one the document gets. The data sits on the
  // manager object itself and must be set before Signal, because responders find the document
  // through it.
  auto signalNew = [](IDocument* doc, ServiceID signal) {
    InterfacePtr<ISignalMgr> mgr(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(mgr, UseDefaultIID());
    ASSERT_TRUE(mgr && data);
    data->Set(nullptr, VlFile(), GetUIDRef(doc), Q7::kSuppressUI);
    mgr->Signal(signal, ISignalMgr::kCallAll);
  };
  struct Case {
    const char* what;
    ServiceID signal;
    UID sessionColor;
    bool copied;
    // Only tells whether a color is expected: any value but kInvalidUID, such as UID(3), stands
    // for the document's color at index 3, which is looked up in the loop.
    UID expectedColor;
  };
  const Case cases[] = {
      {"after new", ServiceID{0xe0c}, colors->GetNthUIColor(3, nullptr), true, UID(3)},
      {"a color outside the list", ServiceID{0xe0c}, UID(5000), true, kInvalidUID},
      {"after open", ServiceID{0xe0f}, colors->GetNthUIColor(3, nullptr), false, kInvalidUID},
  };
  for (const Case& c : cases) {
    WatermarkSettings s = *SessionData()->GetData();
    s.text = WideString(RvString("session", RvString::kNoTranslate));
    s.color = c.sessionColor;
    // The session's record is written before the signal, since that is when it is copied. In the
    // "after open" case the document's text stays empty, which also shows that NewDocument alone
    // copies nothing.
    SessionData()->SetData(s);
    IDocument* doc = NewDocument();
    signalNew(doc, c.signal);
    WatermarkSettings got = Read(doc->GetDocWorkSpace());
    EXPECT_EQ(Text(got.text), c.copied ? "session" : "") << c.what;
    // The color is the document's UI color of the same index.
    const UID expected = c.expectedColor == kInvalidUID ? kInvalidUID : colors->GetNthUIColor(3, doc);
    if (c.copied) {
      EXPECT_EQ(got.color, expected) << c.what;
    }
  }
}

}  // namespace
