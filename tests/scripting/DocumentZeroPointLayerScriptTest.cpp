// A document's zero point ("zero") and active layer ("pacl") through the request path on
// real documents made by "crel": each set one undo step that comes back from the saved
// file, and a refused set changing nothing; and the same through `vellora session`.
#include <gtest/gtest.h>

#include "documents/DocumentFixture.h"
#include "support/RunVellora.h"
#include "vellora/IActiveLayer.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IScript.h"
#include "vellora/IZeroPointPrefs.h"
#include "vellora/Preferences.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Layers.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Scripting.h"

namespace {

constexpr ScriptID kDocumentType = MakeScriptID("docu");
constexpr ScriptID kZero = MakeScriptID("zero");
constexpr ScriptID kLayer = MakeScriptID("pacl");
// Expected for a value of the wrong shape or kind: a zero point that is not two unit values, a
// layer name that matches nothing, a number, or an object that is no layer.
constexpr ErrorCode kInvalidValue = 0x770d;
// Expected for a real layer's script object that belongs to a different document than the target.
constexpr ErrorCode kOtherDocument = 0x779d;

// Layers with script objects of their own, as a layer provider would give them.
constexpr PluginID kTestPlugin{0xf9c50};
// Loaded by ActiveLayerObjectsOfOtherDocumentsAreRefused alone. The other tests run without it, so
// they set the active layer by name and never through a layer's script object.
constexpr const char* kLayerScripts = R"(
extend 0xf8a10 {
  0x7703 -> 0xf1903
}
)";

// Set and Get go through the request path, while ZeroPointOf and ActiveLayerOf read the document's
// interfaces directly, so a test can check a request against the state it should have left.
// Documents are passed as bare pointers that the document list keeps alive; after SaveAndReopen
// the old pointer and its database must not be used again.
class DocumentZeroPointLayerScript : public doctest::DocumentFixture {
 protected:
  // Null when the request does not answer exactly one object. The expectation on the result code
  // does not stop the function, so the size check is what keeps the indexing valid, and callers
  // assert on the pointer.
  static IDocument* MakeDocument() {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, MakeScriptID("crel"));
    request.SetRequestedObjectType(kDocumentType);
    ScriptData noWindow;
    noWindow.SetBoolean(kFalse);
    request.SetParameter(MakeScriptID("psiw"), noWindow);
    EXPECT_EQ(vlhost::RunScriptRequest(request), 0);
    if (request.GetResults().size() != 1) return nullptr;
    InterfacePtr<IScript> script(request.GetResults()[0].value.QueryObject());
    InterfacePtr<IDocument> document(script, UseDefaultIID());
    return document.get();  // the document list holds it
  }
  // A document with the layers "Layer 1" (bottom) and "Art".
  static IDocument* MakeLayeredDocument() {
    IDocument* document = MakeDocument();
    if (!document) return nullptr;
    IDataBase* db = GetDataBase(document);
    // Adds the bottom layer only if the new document came without one, so either start ends at
    // two: from none, both are added; from one, only "Art". A layer that came with the document
    // has to be called "Layer 1", since a test selects it by that name.
    if (Layers(db)->Count() == 0) vlhost::AddDocumentLayer(db, RvString("Layer 1", RvString::kNoTranslate));
    vlhost::AddDocumentLayer(db, RvString("Art", RvString::kNoTranslate));
    EXPECT_EQ(Layers(db)->Count(), 2);
    return document;
  }
  static InterfacePtr<IScript> ScriptOf(IRvUnknown* object) { return InterfacePtr<IScript>(object, kScriptIID); }
  static InterfacePtr<IDocumentLayers> Layers(IDataBase* db) {
    return InterfacePtr<IDocumentLayers>(static_cast<IDocumentLayers*>(db->Instantiate(db->GetRootUID(), kDocumentLayersIID)));
  }
  static UID ActiveLayerOf(IDocument* document) {
    InterfacePtr<IActiveLayer> active(document, UseDefaultIID());
    // kInvalidUID stands for a missing interface, so the comparison with a real layer fails
    // instead of crashing.
    return active ? active->GetActiveLayerUID() : kInvalidUID;
  }
  static RvPoint ZeroPointOf(IDocument* document) {
    InterfacePtr<IZeroPointPrefs> prefs(static_cast<IZeroPointPrefs*>(QueryPreferences(kZeroPointPrefsIID, document)));
    // (-1, -1) is a point no test sets or expects, so a missing preference cannot pass for a real
    // answer.
    return prefs ? prefs->GetZeroPoint() : RvPoint(-1, -1);
  }

  // Hands the result code back unchecked, because refusals are tested through it too. The errors
  // are copied out since the request that owns them ends with this call.
  static ErrorCode Set(IDocument* document, ScriptID code, const ScriptData& value,
                       std::vector<vlhost::ScriptRequestError>* errors = nullptr) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, code);
    request.AddTarget(ScriptOf(document).get());
    request.SetValue(value);
    const ErrorCode result = vlhost::RunScriptRequest(request);
    if (errors) *errors = request.GetErrors();
    return result;
  }
  // Unlike Set, this expects success. With no results it returns an empty value, so the test
  // reports the failed expectation and goes on without indexing an empty list.
  static ScriptData Get(IDocument* document, ScriptID code) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, code);
    request.AddTarget(ScriptOf(document).get());
    EXPECT_EQ(vlhost::RunScriptRequest(request), 0);
    EXPECT_EQ(request.GetResults().size(), 1u);
    return request.GetResults().empty() ? ScriptData() : request.GetResults()[0].value;
  }
  // The "zero" a get answers, read back in points.
  static RvPoint ZeroPointAnswer(IDocument* document) {
    ScriptList entries;
    if (Get(document, kZero).GetList(entries) != 0 || entries.size() != 2) return RvPoint(-1, -1);
    double x = -1, y = -1;
    int32 xType = -1, yType = -1;
    EXPECT_EQ(entries[0].GetUnit(&x, &xType), 0);
    EXPECT_EQ(entries[1].GetUnit(&y, &yType), 0);
    // The first entry must carry unit type 0 and the second type 1, the same pair Points writes,
    // so an answer can be compared with a set value without conversion.
    EXPECT_EQ(xType, 0);
    EXPECT_EQ(yType, 1);
    return RvPoint(x, y);
  }
  // Builds the list a "zero" set takes, x first: Points(12, 34.5) gives 12 with unit type 0, then
  // 34.5 with type 1.
  static ScriptData Points(double x, double y) {
    ScriptData px, py, list;
    px.SetUnit(x, 0);
    py.SetUnit(y, 1);
    list.SetList({px, py});
    return list;
  }
  static ScriptData Text(const char* text) {
    ScriptData value;
    value.SetRvString(RvString(text, RvString::kNoTranslate));
    return value;
  }
  IDocument* SaveAndReopen(IDocument* document, const char* name) {
    const std::filesystem::path file = folder / name;
    EXPECT_EQ(document->SaveAs(VlFile(file)), kSuccess);
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    // Closing comes before opening so that what the reopened document answers is read from the
    // file and not from the document still in memory.
    list->CloseDoc(document);
    return OpenDocument(file);
  }
};

TEST_F(DocumentZeroPointLayerScript, ZeroPointSetIsOneUndoStepAndIsSaved) {
  IDocument* document = MakeDocument();
  ASSERT_TRUE(document);
  IDataBase* db = GetDataBase(document);
  EXPECT_EQ(ZeroPointAnswer(document), RvPoint(0, 0));

  ASSERT_EQ(Set(document, kZero, Points(12, 34.5)), 0);
  EXPECT_EQ(ZeroPointOf(document), RvPoint(12, 34.5));
  EXPECT_EQ(ZeroPointAnswer(document), RvPoint(12, 34.5));
  // A single undo has to bring back both coordinates; a set made of two steps would leave one of
  // them changed here.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(ZeroPointAnswer(document), RvPoint(0, 0));
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(ZeroPointAnswer(document), RvPoint(12, 34.5));

  IDocument* reopened = SaveAndReopen(document, "Zero.vldoc");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(ZeroPointAnswer(reopened), RvPoint(12, 34.5));
}

// Both entries are read before anything changes: a list whose second entry is no unit
// value leaves the point as it was, as does a list of another length or no list.
TEST_F(DocumentZeroPointLayerScript, AZeroPointThatIsNotTwoUnitValuesChangesNothing) {
  IDocument* document = MakeDocument();
  ASSERT_TRUE(document);
  // Both coordinates start away from zero and differ from the 5 used below, so even a half-applied
  // set shows.
  ASSERT_EQ(Set(document, kZero, Points(3, 4)), 0);
  ScriptData one;
  one.SetUnit(5, 0);
  ScriptData three;
  three.SetList({one, one, one});
  ScriptData single;
  single.SetList({one});
  ScriptData secondText;
  // The telling case: if the first entry were applied before the second was read, the point would
  // become (5, 4) instead of staying (3, 4).
  secondText.SetList({one, Text("b")});
  ScriptData firstText;
  firstText.SetList({Text("a"), one});
  struct Case {
    const char* what;
    ScriptData value;
  };
  const Case cases[] = {{"second entry text", secondText}, {"first entry text", firstText},
                        {"one entry", single},             {"three entries", three},
                        {"no list", Text("12, 3")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<vlhost::ScriptRequestError> errors;
    EXPECT_EQ(Set(document, kZero, c.value, &errors), kInvalidValue);
    // Asserted, not just expected, because the next lines index the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kZero);
    EXPECT_EQ(errors[0].kind, "invalid");
    EXPECT_EQ(ZeroPointOf(document), RvPoint(3, 4));
  }
  // Only the good set is on the undo stack.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(GetDataBase(document)), kSuccess);
  // Had a refused set left a step of its own, the one undo would have taken that step back and the
  // point would still be (3, 4).
  EXPECT_EQ(ZeroPointOf(document), RvPoint(0, 0));
}

TEST_F(DocumentZeroPointLayerScript, ActiveLayerSetByNameUndoesAndIsSaved) {
  IDocument* document = MakeLayeredDocument();
  ASSERT_TRUE(document);
  IDataBase* db = GetDataBase(document);
  const UID bottom = Layers(db)->GetNthLayerUID(0);
  const UID art = Layers(db)->GetNthLayerUID(1);
  ASSERT_EQ(ActiveLayerOf(document), bottom);
  // Only the kind of the value is checked; which layer the object stands for is checked in the
  // next test, where layers have script objects.
  EXPECT_EQ(Get(document, kLayer).GetType(), ScriptData::kObject);

  ASSERT_EQ(Set(document, kLayer, Text("Art")), 0);
  EXPECT_EQ(ActiveLayerOf(document), art);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(ActiveLayerOf(document), bottom);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(ActiveLayerOf(document), art);

  IDocument* reopened = SaveAndReopen(document, "Layer.vldoc");
  ASSERT_TRUE(reopened);
  // The layer is looked up again by position in the reopened document, so the check does not
  // depend on UIDs staying the same across the save.
  EXPECT_EQ(ActiveLayerOf(reopened), Layers(GetDataBase(reopened))->GetNthLayerUID(1));
}

// With layers that have script objects: the get answers the active layer's, a set takes
// one of the document's own, and a layer of another document, an object that is no
// layer, a name no layer has or a value of another kind is refused, changing nothing.
TEST_F(DocumentZeroPointLayerScript, ActiveLayerObjectsOfOtherDocumentsAreRefused) {
  std::vector<std::string> problems;
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kLayerScripts, kTestPlugin, "layerscripts.bosses", problems))
      << (problems.empty() ? "" : problems.front());
  IDocument* document = MakeLayeredDocument();
  IDocument* other = MakeLayeredDocument();
  ASSERT_TRUE(document && other);
  IDataBase* db = GetDataBase(document);
  const UID bottom = Layers(db)->GetNthLayerUID(0);
  const UID art = Layers(db)->GetNthLayerUID(1);

  InterfacePtr<IScript> bottomScript(Get(document, kLayer).QueryObject());
  ASSERT_TRUE(bottomScript);
  EXPECT_EQ(::GetUID(bottomScript.get()), bottom);
  InterfacePtr<IScript> artScript(static_cast<IScript*>(db->Instantiate(art, kScriptIID)));
  ScriptData own;
  own.SetObject(artScript.get());
  ASSERT_EQ(Set(document, kLayer, own), 0);
  EXPECT_EQ(ActiveLayerOf(document), art);
  // Goes back to the bottom layer by name, so the refused cases below start from a known layer
  // that differs from the one just set.
  ASSERT_EQ(Set(document, kLayer, Text("Layer 1")), 0);

  InterfacePtr<IScript> foreign(Get(other, kLayer).QueryObject());
  ASSERT_TRUE(foreign);
  ScriptData foreignLayer, notALayer, number;
  foreignLayer.SetObject(foreign.get());
  // This object also lives in the other document, yet the expected error is kInvalidValue: being
  // no layer counts before belonging elsewhere.
  notALayer.SetObject(ScriptOf(other).get());
  // The document has two layers, so 2 could be mistaken for a position; a number must be refused
  // all the same.
  number.SetInt32(2);
  struct Case {
    const char* what;
    ScriptData value;
    ErrorCode error;
  };
  const Case cases[] = {{"another document's layer", foreignLayer, kOtherDocument},
                        {"a document", notALayer, kInvalidValue},
                        {"a name no layer has", Text("Nope"), kInvalidValue},
                        {"a number", number, kInvalidValue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<vlhost::ScriptRequestError> errors;
    EXPECT_EQ(Set(document, kLayer, c.value, &errors), c.error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kLayer);
    EXPECT_EQ(ActiveLayerOf(document), bottom);
  }
  // Older scripts may name a layer of any document; the command still wants the target's.
  vlhost::ScriptRequest older(vlhost::ScriptAccess::kSet, kLayer);
  older.SetVersion({2, 0});
  older.AddTarget(ScriptOf(document).get());
  older.SetValue(foreignLayer);
  EXPECT_NE(vlhost::RunScriptRequest(older), 0);
  EXPECT_EQ(ActiveLayerOf(document), bottom);
}

// A number is in the document's units (picas in a new document) and a get answers points;
// refused sets say why and leave nothing to undo.
TEST(VelloraZeroPointLayerLines, SetsAndGetsTheZeroPointAndActiveLayer) {
  const quiretest::ScratchFolder folder;
  // At 12 points to a pica, [12, 3] must come back as 144pt and 36pt. Three sets are then refused,
  // and the two undos must reach the layer set and the first zero point set, with nothing from the
  // refusals between them.
  const quiretest::Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2", "session"},
      "new\nlayer 1 add Art\n"
      "script 1 set zero=[12, 3]\n"
      "script 1 get zero pacl\n"
      "script 1 set zero=[1, \"b\"]\n"
      "script 1 set zero=[1]\n"
      "script 1 set pacl=\"Nope\"\n"
      "script 1 get zero\n"
      "script 1 set pacl=\"Art\"\n"
      "undo 1\nundo 1\n"
      "script 1 get zero\n");
  // The refused sets make the exit code 1, but the session still runs the lines after them.
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
  // Searched as one unbroken piece, so the order of the answers counts, and so does the absence of
  // any other output between them. The second zero line follows the refusals and shows the point
  // unchanged.
  EXPECT_TRUE(has(run.out, "docu[id=1] zero = [144pt, 36pt]\ndocu[id=1] pacl = nothing\n"
                           "docu[id=1] zero = [144pt, 36pt]\n"
                           "undone: Set Active Layer\nundone: Set Zero Point\n"
                           "docu[id=1] zero = [0pt, 0pt]\n"))
      << run.out;
  // Both refused zero sets give the same text, so two strings cover the three refusals.
  const char* refusals[] = {"error 0x770d: set zero: The value cannot be used for this parameter or property. (invalid zero)",
                            "error 0x770d: set pacl: The value cannot be used for this parameter or property. (invalid pacl)"};
  for (const char* refusal : refusals) EXPECT_TRUE(has(run.err, refusal)) << run.err;
}

// A document is visible while a window shows it; setting the property changes nothing.
TEST(VelloraZeroPointLayerLines, ADocumentIsVisibleWhileAWindowShowsIt) {
  const quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2", "session"},
      "new\nscript 1 get pvis\nfront 1\nscript 1 get pvis\nscript 1 set pvis=false\nscript 1 get pvis\n");
  // Exit code 0 shows that setting pvis is accepted without an error, even though the next get
  // still answers true.
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("docu[id=1] pvis = false\nfront: doc 1: Untitled-1\ndocu[id=1] pvis = true\n"
                         "docu[id=1] pvis = true\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
