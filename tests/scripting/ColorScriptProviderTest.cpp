// The color script provider loaded into the host: the sets of one request committed as
// the facade calls they make (the facade's recorded events tell which), the document
// after them and undo; the tint rule on both sides of the third scripting model; "crel"
// of colors and tints.
#include <gtest/gtest.h>

#include <cmath>

#include "facade/FacadeFixture.h"
#include "facade/FacadeSetters.h"
#include "scripting/ScriptCodes.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IScript.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ObjectModel.h"
#include "vellora/ScriptData.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Scripting.h"

namespace {

using namespace ScriptCodes;
using colortest::Snapshot;
using colortest::TakeSnapshot;

// SetTogether creates the provider directly from this class, while Access reaches a provider
// through the host's own dispatch.
constexpr ClassID kColorScriptProviderBoss{0xf9e70};
constexpr ScriptID kAlternateColorSpace = MakeScriptID("atcs");

// The array reference of five characters takes a four-letter literal with its terminator; a code
// of another length does not compile.
ScriptData Enum(const char (&code)[5]) {
  ScriptData v;
  v.SetEnumeration(MakeScriptID(code));
  return v;
}
ScriptData Real(double r) {
  ScriptData v;
  v.SetRvReal(r);
  return v;
}
// The numbers are in script units, not the stored 0 to 1: 255 stands for a full RGB component and
// 10 for a CMYK component of 0.1.
ScriptData Values(std::initializer_list<double> values) {
  ScriptList items;
  for (double d : values) items.push_back(Real(d));
  ScriptData v;
  v.SetList(items);
  return v;
}

// Gives each test an RGB color, a CMYK color and a 40 percent tint of the RGB one, with action
// recording switched on. What a set did is then read in two ways: from the recorded facade events
// and from the document itself.
class ColorScriptProviderTest : public facadetest::FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    // The recording switch belongs to the host and not to the fixture, so TearDown has to turn it
    // off again for the tests that follow.
    vlhost::GetActionRecordingSettings().shouldRecord = true;
    // 80 and 160 out of 255 make the color read as whole numbers in script units; Color() shows
    // the same components as 314 and 627.
    ocean = NewColor("Ocean", kRGBColorSpace, {0, 80 / 255.0, 160 / 255.0});
    other = NewColor("Other", kCMYKColorSpace, {0.5, 0, 0, 0});
    tint = NewTint(ocean, 40);
    // Comes last, so that nothing recorded while the three swatches were made shows up in Calls().
    vlhost::ClearRecordedEvents();
  }
  void TearDown() override {
    vlhost::GetActionRecordingSettings().shouldRecord = false;
    FacadeFixture::TearDown();
  }

  InterfacePtr<IScript> Script(UID uid) const { return Get<IScript>(uid, kScriptIID); }

  // Sets in one request, as the host brackets an access of several properties.
  ErrorCode SetTogether(UID uid, const std::vector<std::pair<ScriptID, ScriptData>>& sets,
                        ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    // A new provider object for each call, so nothing it holds from one request can reach the
    // next.
    InterfacePtr<IScriptProvider> provider(
        static_cast<IScriptProvider*>(CreateObject(kColorScriptProviderBoss, kScriptProviderIID)));
    EXPECT_TRUE(provider);
    if (!provider) return kFailure;
    // The request is opened with the first code, so the list of sets must not be empty.
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, sets.front().first);
    request.SetVersion(version);
    // All values are on the request before the first access, as the provider is given only a code
    // and the request and has to find the value there.
    for (const auto& [code, value] : sets) request.SetParameter(code, value);
    InterfacePtr<IScript> target = Script(uid);
    // The three stages have to run in this order around the same request and target. Sets that
    // belong together can only be joined into one facade call because the accesses are bracketed
    // like this.
    provider->PreAccessProperties(&request, target.get());
    ErrorCode first = kSuccess;
    // A failing property does not end the loop; the later ones are still offered, and only the
    // first error is remembered.
    for (const auto& [code, value] : sets) {
      const ErrorCode error = provider->AccessProperty(code, &request, target.get());
      if (error && !first) first = error;
    }
    // Called even when an access has failed. An error from an access wins over one from this
    // stage, so the caller sees the earliest cause.
    const ErrorCode post = provider->PostAccessProperties(&request, target.get());
    return first ? first : post;
  }

  // A single access through the frame, as a script line runs it.
  ErrorCode Access(vlhost::ScriptAccess access, UID uid, ScriptID code, const ScriptData& value, ScriptData* out = nullptr,
                   ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    vlhost::ScriptRequest request(access, code);
    request.SetVersion(version);
    request.AddTarget(Script(uid).get());
    // Here the value is the request's own and not a parameter under the property's code. A get
    // ignores what the caller passes, which is why those calls hand over an empty value.
    if (access == vlhost::ScriptAccess::kSet) request.SetValue(value);
    const ErrorCode error = vlhost::RunScriptRequest(request);
    // Without a result the caller's value is left as it was, so it means something only after the
    // error code has been checked.
    if (out && !request.GetResults().empty()) *out = request.GetResults().front().value;
    return error;
  }

  // The facade records its changes under codes of its own.
  static std::string RecordedName(ScriptID code) {
    // Turns the numbers into words for the expected strings. In the events below, the code shown
    // as "(several)" follows when one call changes more than one property; an unlisted code
    // appears as its own text.
    switch (code.Get()) {
      case 0x163b0: return "space";
      case 0x163b1: return "values";
      case 0x163b2: return "tint";
      case 0x163b4: return "base";
      case 0x163b5: return "override";
      case 0x77ad: return "(several)";
      default: return ScriptIDText(code);
    }
  }

  // Each recorded facade event: its name and the properties it changes.
  static std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const vlhost::RecordedEvent& event : vlhost::RecordedEvents()) {
      std::string text = event.name;
      // The names are joined in recorded order, so an expected string such as "Change Color space
      // values (several)" also fixes the order of the properties.
      for (const vlhost::RecordedAtom& atom : event.atoms)
        for (ScriptID property : atom.properties) text += " " + RecordedName(property);
      calls.push_back(text);
    }
    return calls;
  }

  // The space number followed by the components in thousandths, so that doubles can be compared as
  // text: 80/255 is 0.3137 and prints as 314. Ocean is thus "5 0 314 627"; differences below half
  // a thousandth may not show.
  std::string Color(UID uid) const {
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    if (!color) return "none";
    std::string text = std::to_string(color->GetColorSpace());
    for (RvReal v : color->GetComponents()) text += " " + std::to_string(static_cast<int>(std::lround(v * 1000)));
    return text;
  }
  // Dereferences without a check, as BaseOf does, so it may only be given a swatch that has the
  // interface.
  RvReal TintOf(UID uid) const { return InterfacePtr<IColorOverrides>(Get<IColorOverrides>(uid))->GetTint(); }
  UID BaseOf(UID uid) const { return InterfacePtr<IPersistUIDData>(Get<IPersistUIDData>(uid, kBaseUIDDataIID))->GetUID(); }

  UID ocean = kInvalidUID, other = kInvalidUID, tint = kInvalidUID;
};

// One request with all that it should leave behind: the error, the facade calls, the color of
// Ocean and the percentage of the tint. The sets go to the tint or to Ocean, but both are checked
// afterwards in either case.
struct RoutingCase {
  const char* what;
  bool onTint;
  ScriptInfo::ScriptVersion version;
  // Goes into the host's testRequestContext setting, which turns the refusal of a read-only
  // property into a success without effect.
  bool contextTest;
  std::vector<std::pair<ScriptID, ScriptData>> sets;
  ErrorCode result;
  // An empty list means that nothing was changed, and the loop then has nothing to undo.
  std::vector<std::string> calls;
  std::string oceanAfter;  // the color of Ocean (the tint's base)
  RvReal tintAfter;
};

TEST_F(ColorScriptProviderTest, SetsOfOneRequestBecomeTheFacadeCallsTheyNeed) {
  // A version the provider treats as old: color properties set on a tint go on to its base instead
  // of being refused.
  const ScriptInfo::ScriptVersion old{2, 0};
  // In the values-only case 90/255 is 0.3529 and 180/255 is 0.7059, hence 353 and 706. In the
  // first case the four values would not fit Ocean's three RGB components; they are divided by 100
  // because the CMYK of the same request already applies.
  const RoutingCase cases[] = {
      {"space then values: read in the new space, one ChangeColor with both", false, ScriptInfo::kLY5ScriptVersion,
       false, {{kColorSpace, Enum("CMYK")}, {kColorValue, Values({10, 20, 30, 40})}}, kSuccess,
       {"Change Color space values (several)"}, "6 100 200 300 400", 40},
      {"values alone", false, ScriptInfo::kLY5ScriptVersion, false, {{kColorValue, Values({0, 90, 180})}}, kSuccess,
       {"Change Color values"}, "5 0 353 706", 40},
      {"tint value alone", true, ScriptInfo::kLY5ScriptVersion, false, {{kTintValue, Real(60)}}, kSuccess,
       {"Change Tint tint"}, "5 0 314 627", 60},
      {"an old script's space of a tint reaches its base", true, old, false, {{kColorSpace, Enum("CMYK")}}, kSuccess,
       {"Change Color space"}, "6 1000 752 296 152", 40},
      {"an old script's tint and values: the tint, then its base", true, old, false,
       {{kTintValue, Real(70)}, {kColorValue, Values({255, 0, 0})}}, kSuccess,
       {"Change Tint tint", "Change Color values"}, "5 1000 0 0", 70},
      // The first failing call ends the commit: the base keeps its color.
      {"a tint out of range stops the color change", true, old, false,
       {{kTintValue, Real(150)}, {kColorValue, Values({255, 0, 0})}}, kValueOutOfRangeError, {}, "5 0 314 627", 40},
      {"a current script's color property of a tint is read-only", true, ScriptInfo::kLY5ScriptVersion, false,
       {{kColorSpace, Enum("CMYK")}}, kScriptReadOnlyPropertyError, {}, "5 0 314 627", 40},
      {"...and with the context test it changes nothing", true, ScriptInfo::kLY5ScriptVersion, true,
       {{kColorSpace, Enum("CMYK")}}, kSuccess, {}, "5 0 314 627", 40},
      {"\"nasp\" of the alternate space records nothing", false, ScriptInfo::kLY5ScriptVersion, false,
       {{kAlternateColorSpace, Enum("nasp")}}, kSuccess, {}, "5 0 314 627", 40},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in every round, so the one case that turns it on does not affect the case after it.
    vlhost::GetScriptHostSettings().testRequestContext = c.contextTest;
    vlhost::ClearRecordedEvents();
    // All cases share one document, so each has to end in the state it started from; the
    // comparison at the end of the loop holds them to that.
    const Snapshot before = TakeSnapshot(db);
    const ErrorCode result = SetTogether(c.onTint ? tint : ocean, c.sets, c.version);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Color(ocean), c.oceanAfter);
    EXPECT_DOUBLE_EQ(TintOf(tint), c.tintAfter);
    // ExpectUndoRedo leaves the change in place, so one more undo is needed before the next case.
    // A single undo is enough even where two calls were recorded, because the tint and its base
    // change in one step.
    if (!c.calls.empty()) {
      ExpectUndoRedo(before);
      ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    }
    // For the cases without calls no undo has run, so this shows that the refused or ignored set
    // left the document untouched.
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
}

TEST_F(ColorScriptProviderTest, TintValueAndBaseTogetherAreOneChangeTint) {
  // With this setting on, the tint's own two properties must still take effect; the setting
  // silences only what does not apply to the target.
  vlhost::GetScriptHostSettings().testRequestContext = true;
  ScriptData base;
  base.SetObject(Script(other).get());
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(SetTogether(tint, {{kTintValue, Real(25)}, {kBaseColor, base}}), kSuccess);
  // One event with both properties, where two separate calls would give two entries.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Change Tint tint base (several)"}));
  // The facade keeps the old base when a percentage comes with the new one (reported).
  EXPECT_DOUBLE_EQ(TintOf(tint), 25);
  ExpectUndoRedo(before);
}

TEST_F(ColorScriptProviderTest, PropertiesReadInScriptUnits) {
  ScriptData value;
  // The stored 80/255 comes back multiplied by 255, as a script would have written it.
  ASSERT_EQ(Access(vlhost::ScriptAccess::kGet, ocean, kColorValue, {}, &value), kSuccess);
  EXPECT_EQ(value.Describe(), "[0, 80, 160]");
  // A tint answers with the space of its base. Reading is open to a current script, although
  // setting the same property on a tint is refused with the read-only error.
  ASSERT_EQ(Access(vlhost::ScriptAccess::kGet, tint, kColorSpace, {}, &value), kSuccess);
  EXPECT_EQ(value.Describe(), "'cRGB'");
  ASSERT_EQ(Access(vlhost::ScriptAccess::kGet, tint, kTintValue, {}, &value), kSuccess);
  EXPECT_EQ(value.Describe(), "40");
  ASSERT_EQ(Access(vlhost::ScriptAccess::kGet, tint, kBaseColor, {}, &value), kSuccess);
  InterfacePtr<IScript> base(value.QueryObject());
  EXPECT_EQ(::GetUID(base.get()), ocean);
  // The tint value of a plain color is no property of it.
  EXPECT_EQ(Access(vlhost::ScriptAccess::kGet, ocean, kTintValue, {}), kSwatchOperationNotAllowedError);
  // The set fails with the same error as the get, so a script cannot tell the two apart by the
  // code.
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, ocean, kTintValue, Real(10)), kSwatchOperationNotAllowedError);
  // A value past its range is refused before anything is recorded.
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, ocean, kColorValue, Values({0, 300, 0})), 0x16314);
  // Also covers the tint value set on Ocean above: neither refusal changed the color.
  EXPECT_EQ(Color(ocean), "5 0 314 627");
}

TEST_F(ColorScriptProviderTest, ReservedNamesTakeOnlyTheirOverride) {
  // The check is by name, so any color of a reserved name meets it.
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  // The same override is accepted for Ocean further down, so it is the name that makes it invalid
  // here.
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, paper, kOverride, Enum("eOvB")), kInvalidScriptValueError);
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, paper, kOverride, Enum("eOvP")), kSuccess);
  // Exactly one event: the refused set before it recorded nothing.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Change Color override"}));
  // Another name takes any override; a tint records none.
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, ocean, kOverride, Enum("eOvB")), kSuccess);
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, tint, kOverride, Enum("eOvR")), kSuccess);
  // The set on the tint reported success, so only the stored type shows that it had no effect.
  EXPECT_EQ(InterfacePtr<IColorOverrides>(Get<IColorOverrides>(tint))->GetColorType(), 0);
}

// "crel" as a script makes it: the requested type goes to this provider from the document.
class ColorCreateTest : public ColorScriptProviderTest {
 protected:
  // Runs the creation with the document as target and hands back the new object's UID. The UID is
  // reset before the results are read, so a value left from an earlier call cannot pass for a new
  // swatch.
  ErrorCode Make(const char (&type)[5], const std::vector<std::pair<ScriptID, ScriptData>>& parameters, UID* made) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCreate);
    InterfacePtr<IScript> doc(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
    request.AddTarget(doc.get());
    request.SetRequestedObjectType(MakeScriptID(type));
    for (const auto& [code, value] : parameters) request.SetParameter(code, value);
    const ErrorCode error = vlhost::RunScriptRequest(request);
    *made = kInvalidUID;
    // A failed creation may return no result at all; the UID then stays invalid while the error is
    // still returned.
    if (!request.GetResults().empty()) {
      InterfacePtr<IScript> object(request.GetResults().front().value.QueryObject());
      *made = ::GetUID(object.get());
    }
    return error;
  }
  ScriptData ObjectOf(UID uid) {
    ScriptData v;
    v.SetObject(Script(uid).get());
    return v;
  }
};

TEST_F(ColorCreateTest, TintsOfAGivenBaseAndTheirRefusals) {
  UID made = kInvalidUID;
  const Snapshot before = TakeSnapshot(db);
  // The base is given under kBaseColor here and under kColor in the refusals below, so both codes
  // are exercised.
  ASSERT_EQ(Make("tint", {{kBaseColor, ObjectOf(other)}}, &made), kSuccess);
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(BaseOf(made), other);
  // The whole creation has to be undone as one step, the link to the base included.
  ExpectUndoRedo(before);

  // A tint cannot be the base of another tint, and a number names no object. Both give the same
  // error.
  const struct {
    const char* what;
    ScriptData base;
  } refused[] = {{"a tint as base", ObjectOf(tint)}, {"no object", Real(3)}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Make("tint", {{kColor, c.base}}, &made), kInvalidScriptValueError);
    // The variable still held the UID of the first tint before Make reset it, so this would catch
    // a result returned along with the error.
    EXPECT_EQ(made, kInvalidUID);
  }
}

// The last two codes are not refused: the creation succeeds and the color is CMYK, just as with
// the explicit CMYK code.
TEST_F(ColorCreateTest, ASpaceParameterIsAppliedAfterTheColorIsMade) {
  const struct {
    ScriptData space;
    int32 expected;
  } cases[] = {{Enum("CMYK"), kCMYKColorSpace}, {Enum("cLAB"), kLABColorSpace}, {Enum("cMIX"), kCMYKColorSpace},
               {Enum("what"), kCMYKColorSpace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space.Describe());
    UID made = kInvalidUID;
    ASSERT_EQ(Make("colr", {{kColorSpace, c.space}}, &made), kSuccess);
    InterfacePtr<IColorData> color(Get<IColorData>(made));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->GetColorSpace(), c.expected);
  }
}

TEST_F(ColorCreateTest, ACreationThatMakesNoSwatchSaysSo) {
  // Without the color rendering object no new color can be made.
  auto* model = vlhost::ObjectModel::Current();
  const ImplementationID renderingImpl = model->ImplementationFor(kColorBoss, kRenderingObjectIID);
  // Copied by value, because the record has to outlive its removal from the model to be installed
  // again.
  const vlhost::ImplementationRecord saved = *model->FindImplementation(renderingImpl);
  // Nothing has been changed if this stops the test. After it no assertion may come before the
  // reinstall, since leaving early would keep the implementation out of the model for later tests.
  ASSERT_TRUE(model->RemoveImplementation(renderingImpl));
  UID made = kInvalidUID;
  const ErrorCode error = Make("colr", {}, &made);
  // Put back right after the one call that needs it missing, before any result is checked.
  model->Install(saved);
  EXPECT_EQ(error, kSwatchNotCreatedError);
  EXPECT_EQ(made, kInvalidUID);
}

}  // namespace
