// The scripting frame: requests dispatched by object type and code through the host,
// values and errors, the edition gate and the version test.
#include <gtest/gtest.h>

#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "support/QuireTestHost.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Scripting.h"
#include "vlhost/Services.h"
#include "support/TestDataBase.h"

namespace {

// The definitions text and the provider line in SetUp repeat these numbers as hex literals, so a
// change here must be made there as well.
constexpr PluginID kTestPlugin{0xf7e00};
constexpr ImplementationID kTestProviderImpl{0xf7e01};
constexpr ImplementationID kTestScriptImpl{0xf7e02};
constexpr ClassID kTestProviderBoss{0xfbe01};
constexpr ClassID kTestObjectBoss{0xfbe02};
// The type and method codes appear again as quoted text in the provider line of SetUp. That line
// is what ties requests on a "tsto" object to TestProvider.
constexpr ScriptID kTestType = MakeScriptID("tsto");
constexpr ScriptID kShout = MakeScriptID("shou");

// What the test object holds; changed by a property set, read by a get.
int32 gValue = 0;

// The smallest scriptable object: its constructor sets the type that GetObjectType answers, and
// everything else comes from the base class. ReadWrite passes straight to CScript, so the tags
// saved with the object are the base's own data.
class TestScript : public QuireScriptObject {
 public:
  explicit TestScript(IRvUnknown* boss) : QuireScriptObject(boss) { fType = kTestType; }
  void ReadWrite(IRvStream* stream, const ImplementationID& impl) { CScript::ReadWrite(stream, impl); }
};

// A color-like provider: the method and property forms of the gate, "pnam" read-only,
// a parameter that must be given.
class TestProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  using QuireScriptProvider::QuireScriptProvider;

  // Appends "!" to the text given as the name parameter and returns it for kShout, so "hello"
  // gives "hello!". Other codes go to the base class. Failures leave before AddReturnValue, so a
  // failed request has an error and no result.
  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    // The gate stands before the test of the code, so even a method this class does not handle
    // gives the edition error when the gate refuses it. The edition test relies on this with kCut.
    if (ScriptEditionGate::RefusesMethod(request, target)) return kScriptEditionRefusedError;
    if (method != kShout) return CScriptProvider::HandleMethod(method, request, target);
    ScriptData text;
    // A nonzero answer means the parameter was not given. That is reported apart from a parameter
    // that is there but holds something other than text.
    if (request->GetRequestValue(ScriptCodes::kName, &text) != 0) {
      Utils<IScriptErrorUtils> errors;
      return errors->MissingParameterError(request, ScriptCodes::kName);
    }
    RvString value;
    if (text.GetRvString(value) != 0) {
      Utils<IScriptErrorUtils> errors;
      return errors->InvalidParameterError(request, ScriptCodes::kName, kInvalidScriptValueError);
    }
    ScriptData result;
    result.SetRvString(RvString(value.GetUTF8String() + "!", RvString::kNoTranslate));
    request->AddReturnValue(target, method, result);
    return 0;
  }

  // Serves both gets and sets: the gate runs first, then the read-only rule for the name, then the
  // tint value kept in gValue. A get of the name is not stopped here and goes on to the base
  // class.
  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (ScriptEditionGate::RefusesPropertyAccess(request, target)) return kScriptEditionRefusedError;
    // Refused before the value is read, so the value given does not matter; the test sets an empty
    // one.
    if (property == ScriptCodes::kName && request->IsSetRequest()) {
      Utils<IScriptErrorUtils> errors;
      return errors->ReadOnlyPropertyError(request, property);
    }
    if (property != ScriptCodes::kTintValue) return CScriptProvider::AccessProperty(property, request, target);
    if (request->IsGetRequest()) {
      ScriptData value;
      value.SetInt32(gValue);
      request->AddReturnValue(target, property, value);
      return 0;
    }
    ScriptData value;
    int32 number = 0;
    // The number is read into a local first, so a missing or non-integer value returns an error
    // with gValue unchanged.
    if (request->GetRequestValue(property, &value) != 0 || value.GetInt32(&number) != 0) return kInvalidScriptValueError;
    gValue = number;
    return 0;
  }
};

using DBPtr = quiretest::DBPtr;

// Registers the create, destroy and size callbacks of T under an implementation ID. The stream
// callback is optional: TestProvider has nothing to store and leaves it null, while TestScript
// passes one so that its tags can be saved.
template <class T>
void Install(ImplementationID id, ImplReadWriteFn readWrite = nullptr) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, readWrite,
                                  nullptr, nullptr);
}

class ScriptFrameTest : public quiretest::QuireTest {
 protected:
  // Builds the frame from the bottom up: implementations, then the boss definitions that name
  // them, then the provider entry that names a boss, and last the object. The ASSERT messages are
  // evaluated only on failure, so errors.front() is not touched while the list is empty.
  void SetUp() override {
    gValue = 0;
    Install<TestProvider>(kTestProviderImpl);
    Install<TestScript>(kTestScriptImpl, &ImplementationCallbacks<TestScript>::ReadWrite);
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(R"(
implementation 0xf7e01 TestProvider
implementation 0xf7e02 TestScript
boss 0xfbe01 kTestProviderBoss { 0xfdd80 -> 0xf7e01 }
boss 0xfbe02 kTestObjectBoss { 0x7703 -> 0xf7e02 }
)",
                                                                  kTestPlugin, "test.bosses", errors))
        << errors.front();
    std::vector<vlhost::ScriptProviderEntry> entries;
    std::string error;
    // "cut " is registered on purpose although TestProvider does not handle it. This lets the
    // tests tell a code the provider passes to its base from one that no provider claims.
    ASSERT_TRUE(vlhost::ParseScriptProviders(
        "provider 0xfbe01 types \"tsto\" methods \"shou\" \"cut \" properties \"pnam\" \"tntv\"  # test\n", entries,
        error))
        << error;
    // The provider table is shared by the whole process, so it is emptied before the test entry
    // goes in and again in TearDown. Otherwise entries of one test would reach the next.
    vlhost::ResetScriptProviders();
    vlhost::RegisterScriptProvider(entries.front());
    fObject.reset(CreateObject<IScript>(kTestObjectBoss));
    ASSERT_TRUE(fObject);
  }
  void TearDown() override { vlhost::ResetScriptProviders(); }

  // Adds the fixture's object as a target on each call, so build a new request for each run, as
  // the tests do.
  ErrorCode Run(vlhost::ScriptRequest& request) {
    request.AddTarget(fObject.get());
    return vlhost::RunScriptRequest(request);
  }
  ErrorCode SetTint(int32 value) {
    vlhost::ScriptRequest set(vlhost::ScriptAccess::kSet, ScriptCodes::kTintValue);
    ScriptData data;
    data.SetInt32(value);
    set.SetValue(data);
    return Run(set);
  }

  InterfacePtr<IScript> fObject;
};

TEST_F(ScriptFrameTest, CodesAreFourCharactersWithTheFirstInTheHighByte) {
  // Traced by character: p is 0x70, n 0x6E, a 0x61 and m 0x6D, giving 0x706E616D. The code for
  // "cut" ends in 0x20, the space that fills the fourth place.
  EXPECT_EQ(MakeScriptID("pnam").Get(), 0x706E616Du);
  EXPECT_EQ(ScriptCodes::kCut.Get(), 0x63757420u);
  ScriptID parsed;
  ASSERT_TRUE(ParseScriptID("cut", parsed));
  EXPECT_EQ(parsed, ScriptCodes::kCut);  // text is padded with spaces
  // Codes differ by case, and text longer than four characters is refused instead of being cut
  // short.
  EXPECT_NE(MakeScriptID("pvis"), MakeScriptID("pVis"));
  EXPECT_FALSE(ParseScriptID("toolong", parsed));
  EXPECT_EQ(ScriptIDText(MakeScriptID("ID  ")), "ID  ");
}

TEST_F(ScriptFrameTest, MethodsAndPropertiesReachTheProviderOfTheTargetsType) {
  // The whole path of a method: the host finds the provider through the type of the target, the
  // provider reads the parameter, and the result comes back with the target it belongs to.
  // Describe puts text in quotes, hence the escaped quotes in the expected string.
  vlhost::ScriptRequest shout(vlhost::ScriptAccess::kMethod, kShout);
  ScriptData name;
  name.SetRvString(RvString("hello", RvString::kNoTranslate));
  shout.SetParameter(ScriptCodes::kName, name);
  ASSERT_EQ(Run(shout), 0);
  ASSERT_EQ(shout.GetResults().size(), 1u);
  EXPECT_EQ(shout.GetResults()[0].value.Describe(), "\"hello!\"");
  EXPECT_EQ(shout.GetResults()[0].target.get(), fObject.get());

  ASSERT_EQ(SetTint(40), 0);
  // A second request reads the value back, which shows that the set reached gValue and not just
  // the first request.
  vlhost::ScriptRequest get(vlhost::ScriptAccess::kGet, ScriptCodes::kTintValue);
  ASSERT_EQ(Run(get), 0);
  ASSERT_EQ(get.GetResults().size(), 1u);
  int32 value = 0;
  EXPECT_EQ(get.GetResults()[0].value.GetInt32(&value), 0);
  EXPECT_EQ(value, 40);
}

TEST_F(ScriptFrameTest, CodesNoProviderHandlesGetTheHostsAnswer) {
  // "cut" without its space is another code, which nobody registered.
  ScriptID cutWithoutSpace(0x63757400);
  vlhost::ScriptRequest cut(vlhost::ScriptAccess::kMethod, cutWithoutSpace);
  EXPECT_EQ(Run(cut), kScriptRequestNotSupportedError);
  // Registered but not handled: the provider passes it to its base.
  vlhost::ScriptRequest registered(vlhost::ScriptAccess::kMethod, ScriptCodes::kCut);
  EXPECT_EQ(Run(registered), kScriptRequestNotSupportedError);
  // A property missing from the provider's line gets the same answer as an unknown method.
  vlhost::ScriptRequest other(vlhost::ScriptAccess::kGet, ScriptCodes::kVisible);
  EXPECT_EQ(Run(other), kScriptRequestNotSupportedError);
}

TEST_F(ScriptFrameTest, ParameterErrorsAreReportedThroughTheErrorUtilities) {
  struct Case {
    const char* what;
    bool giveName;
    bool nameIsText;
    ErrorCode expected;
    const char* kind;
  };
  const Case cases[] = {
      {"missing", false, false, kScriptMissingParameterError, "missing"},
      {"not text", true, false, kInvalidScriptValueError, "invalid"},
  };
  for (const Case& c : cases) {
    vlhost::ScriptRequest shout(vlhost::ScriptAccess::kMethod, kShout);
    // The integer 3 is given where text is expected, so the parameter is found but GetRvString
    // fails. Without it the request has no parameters at all.
    if (c.giveName) {
      ScriptData number;
      number.SetInt32(3);
      shout.SetParameter(ScriptCodes::kName, number);
    }
    // Each failure must show in three places: the returned code, exactly one recorded error with
    // its kind and the parameter's code, and an empty result list.
    EXPECT_EQ(Run(shout), c.expected) << c.what;
    ASSERT_EQ(shout.GetErrors().size(), 1u) << c.what;
    EXPECT_EQ(shout.GetErrors()[0].kind, c.kind);
    EXPECT_EQ(shout.GetErrors()[0].code, ScriptCodes::kName);
    EXPECT_TRUE(shout.GetResults().empty());
  }
  vlhost::ScriptRequest setName(vlhost::ScriptAccess::kSet, ScriptCodes::kName);
  setName.SetValue(ScriptData());
  EXPECT_EQ(Run(setName), kScriptReadOnlyPropertyError);
  ASSERT_EQ(setName.GetErrors().size(), 1u);
  EXPECT_EQ(setName.GetErrors()[0].kind, "read-only");
}

TEST_F(ScriptFrameTest, EditionGateRefusesChangesOnlyUnderTheFeatureSetTest) {
  struct Case {
    uint16 featureSet;
    bool contextExempt;
    bool restricted;
    bool getRefused, setRefused, methodRefused, swatchMethodRefused;
  };
  // Three settings decide the outcome. With kScribantRomanFS and restricted targets, the context
  // exemption lets the set and the ordinary method through but not the swatch method; without the
  // restriction nothing is refused. The Vellora and Server sets refuse nothing even when
  // restricted, and a get passes in each row.
  const Case cases[] = {
      {kScribantJapaneseFS, false, true, false, true, true, true},
      {kUndeterminedFS, false, true, false, true, true, true},
      {kScribantRomanFS, true, true, false, false, false, true},  // the exemption skips only the full form
      {kScribantRomanFS, false, false, false, false, false, false},
      {kVelloraJapaneseFS, false, true, false, false, false, false},
      {kServerRomanFS, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.featureSet);
    vlhost::SetFeatureSet(c.featureSet);
    vlhost::GetScriptHostSettings().testRequestContext = c.contextExempt;
    vlhost::GetScriptHostSettings().restrictTargets = c.restricted;
    // Reset for each row, so that 7 after SetTint(99) means refused and 99 means accepted.
    gValue = 7;

    vlhost::ScriptRequest get(vlhost::ScriptAccess::kGet, ScriptCodes::kTintValue);
    // Only the edition error is compared. An accepted kCut still fails as not supported, so
    // testing for success would be wrong for the method.
    EXPECT_EQ(Run(get) == kScriptEditionRefusedError, c.getRefused);
    EXPECT_EQ(SetTint(99) == kScriptEditionRefusedError, c.setRefused);
    EXPECT_EQ(gValue, c.setRefused ? 7 : 99);  // a refused set changes nothing

    // A registered code the provider passes to its base: the gate comes first.
    vlhost::ScriptRequest method(vlhost::ScriptAccess::kMethod, ScriptCodes::kCut);
    EXPECT_EQ(Run(method) == kScriptEditionRefusedError, c.methodRefused);
    EXPECT_TRUE(method.GetResults().empty());

    vlhost::ScriptRequest swatch(vlhost::ScriptAccess::kMethod, kShout);
    // The gate function is called directly with the request and the object. The request is never
    // dispatched, so it needs neither a target nor a name parameter.
    EXPECT_EQ(ScriptEditionGate::RefusesSwatchMethod(&swatch, fObject.get()), c.swatchMethodRefused);
  }
}

TEST_F(ScriptFrameTest, VersionsCompareMajorThenMinor) {
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, ScriptCodes::kName);
  request.SetVersion({5, 9});
  // 5.9 is older than 6.0 although its minor number is larger, and equal versions do not count as
  // older.
  EXPECT_TRUE(IsRequestOlderThan(&request, {6, 0}));
  EXPECT_FALSE(IsRequestOlderThan(&request, {5, 9}));
  request.SetVersion({6, 0});
  EXPECT_FALSE(IsRequestOlderThan(&request, {5, 9}));
  // Read as unsigned, -1 would be the largest major number and the request would look newest.
  request.SetVersion({-1, 0});  // signed comparison
  EXPECT_TRUE(IsRequestOlderThan(&request, ScriptInfo::kLY2ScriptVersion));
  // A null request is never older, so it gets the newer behavior.
  EXPECT_FALSE(IsRequestOlderThan(nullptr, ScriptInfo::kLY5ScriptVersion));
}

TEST_F(ScriptFrameTest, SharedCountingAnswersTheBossForItsOwnInterface) {
  InterfacePtr<IRvUnknown> boss(fObject->QueryInterface(kRvUnknownIID));
  ASSERT_TRUE(boss);
  InterfacePtr<IScript> again(static_cast<IScript*>(boss->QueryInterface(kScriptIID)));
  EXPECT_EQ(again.get(), fObject.get());
  // The shared functions accept a null object: the query answers null and the count does nothing.
  EXPECT_EQ(ScriptObjectQueryInterface(nullptr, kScriptIID), nullptr);
  ScriptObjectAddRef(nullptr);  // nothing to count, and no crash
  InterfacePtr<IScript> other(CreateObject<IScript>(kTestObjectBoss));
  EXPECT_TRUE(fObject->IsEqual(again.get(), {}));
  // Two objects of the same boss class are still different objects; equality follows the instance,
  // not the type.
  EXPECT_FALSE(fObject->IsEqual(other.get(), {}));
}

TEST_F(ScriptFrameTest, ScriptObjectTagsAreStoredWithTheObject) {
  auto path = fHost.GetHost().GetProfileFolder() / "tags.vldb";
  // Declared outside the block because the same UID finds the object again in the reopened file.
  UID uid;
  {
    // The inner block ends the first database before the file is opened again, so the later checks
    // read what SaveAs wrote and not objects still in memory.
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), 0);
    uid = db->NewUID(kTestObjectBoss);
    InterfacePtr<IScript> script(static_cast<IScript*>(db->Instantiate(uid, kScriptIID)));
    ASSERT_TRUE(script);
    script->SetTag(RvString("label", RvString::kNoTranslate), RvString("cover", RvString::kNoTranslate));
    EXPECT_EQ(script->GetTag(RvString("label", RvString::kNoTranslate)).GetUTF8String(), "cover");
    EXPECT_TRUE(db->IsModified());
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), 0);
  }
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), 0);
  InterfacePtr<IScript> script(static_cast<IScript*>(db->Instantiate(uid, kScriptIID)));
  ASSERT_TRUE(script);
  EXPECT_EQ(script->GetTag(RvString("label", RvString::kNoTranslate)).GetUTF8String(), "cover");
  EXPECT_EQ(script->GetObjectType({}), kTestType);
  // The object names itself by ID: the specifier carries its UID as a signed 32-bit integer, which
  // is cast back to unsigned for the comparison.
  ScriptObjectSpecifier specifier = script->GetScriptObject({});
  EXPECT_EQ(specifier.form, ScriptCodes::kFormID);
  int32 id = 0;
  EXPECT_EQ(specifier.value.GetInt32(&id), 0);
  EXPECT_EQ(static_cast<uint32>(id), uid.Get());
}

TEST_F(ScriptFrameTest, ProviderResourcesRefuseMalformedLines) {
  // In order: no ID, a zero ID, a code longer than four characters, an open quote, an unknown
  // word, a code with no list named before it, and an ID that needs 33 bits.
  const char* bad[] = {
      "provider types \"docu\"",
      "provider 0x0 types \"docu\"",
      "provider 0x10 types \"toolong\"",
      "provider 0x10 types \"docu",
      "provider 0x10 colours \"docu\"",
      "provider 0x10 \"docu\"",
      "provider 0x1ffffffff",
  };
  for (const char* line : bad) {
    std::vector<vlhost::ScriptProviderEntry> entries;
    std::string error;
    EXPECT_FALSE(vlhost::ParseScriptProviders(line, entries, error)) << line;
    // A refusal must also say why; a false return with an empty message fails the test.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
