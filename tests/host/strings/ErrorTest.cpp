// The global error state (per thread, the preserver, the session's view) and error texts
// from the registered error-string services.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "vellora/CErrorStringService.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IGlobalErrorState.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Strings.h"

namespace {

// Drives the thread's error state through ErrorUtils and checks what it holds, releases and
// restores, then checks which service supplies the text for a code. The state tests pass Counted
// objects as error information, so a reference kept or dropped shows up as a number. The service
// tests extend the same fixture: they install implementations, load the bosses that use them, load
// string resources, and only then ask for texts. The custom service reports back to the test body
// through gInfoSeen. State left on the thread would reach the next test, so each fixture clears it
// before and after.
RvString Text(const char* utf8) { return RvString(utf8, RvString::kNoTranslate); }
std::string U8(const RvString& s) { return s.GetUTF8String(); }
// A null pointer becomes a visible marker, so comparing a missing message fails with readable
// output instead of dereferencing null.
std::string U8(const RvString* s) { return s ? s->GetUTF8String() : std::string("<nil>"); }

// An error-information object that counts its references.
class Counted : public IRvUnknown {
 public:
  // Offers no interface at all, so a holder can keep this object but reach nothing through it.
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override { ++fRefs; }
  // Only the count moves and nothing is deleted, because the tests keep these objects on the stack
  // and read the count after the last release.
  void Release() const override { --fRefs; }
  int Refs() const { return fRefs; }

 private:
  // Starts at 0 and not 1, so the number is exactly the references that others hold. It is mutable
  // because AddRef and Release are const in the interface.
  mutable int fRefs = 0;
};

// Each test starts and ends with a clear state on its thread.
class ErrorState : public ::testing::Test {
 protected:
  void SetUp() override { ErrorUtils::RvClearGlobalError(); }
  void TearDown() override {
    ErrorUtils::RvClearGlobalError();
    // Tables and resources are loaded through free functions and belong to no fixture member, so
    // they have to be dropped explicitly.
    vlhost::UnloadAllStrings();
  }
};

TEST_F(ErrorState, CodeMessagesAndInformationAreCopiedAndHeld) {
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString(), nullptr);

  Counted info, other;
  RvString message = Text("CantOpen^1Alert");
  RvString message2 = Text("second");
  ErrorUtils::RvSetGlobalErrorCode(0xe04, &message, &info, &message2);
  // Changes the caller's string after the call. The state must still give the old text, which
  // shows that it holds a copy and not the pointer.
  message.Append("changed after");
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0xe04);
  EXPECT_EQ(U8(ErrorUtils::RvGetGlobalErrorString()), "CantOpen^1Alert");
  EXPECT_EQ(U8(ErrorUtils::RvGetGlobalErrorString2()), "second");
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), &info);
  // The test itself never calls AddRef, so this single reference is the one the state took.
  EXPECT_EQ(info.Refs(), 1);

  // Setting again from the state's own message is safe; the old object is let go.
  ErrorUtils::RvSetGlobalErrorCode(kFailure, ErrorUtils::RvGetGlobalErrorString(), &other);
  EXPECT_EQ(U8(ErrorUtils::RvGetGlobalErrorString()), "CantOpen^1Alert");
  // The second message was left out of the call and is gone: a set replaces the whole state and
  // merges nothing from the earlier one.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString2(), nullptr);
  EXPECT_EQ(info.Refs(), 0);
  EXPECT_EQ(other.Refs(), 1);

  // The same object set twice keeps one reference.
  ErrorUtils::RvSetGlobalErrorCode(kFailure, nullptr, &other);
  EXPECT_EQ(other.Refs(), 1);

  // Code 0 clears everything.
  ErrorUtils::RvSetGlobalErrorCode(kSuccess, &message, &info);
  // The message and object passed along with kSuccess are not stored, so info gains no reference
  // and other loses the one it had.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString(), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), nullptr);
  EXPECT_EQ(info.Refs(), 0);
  EXPECT_EQ(other.Refs(), 0);

  // Clearing by name is the second way to an empty state and has to release the object just as
  // setting code 0 does.
  ErrorUtils::RvSetGlobalErrorCode(kCancel, nullptr, &info);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(info.Refs(), 0);
}

// The code runs through 5, clear, 7, clear, 9 and then back to 7 and 5. Each preserver takes over
// the state that is current when it is built, leaves a clear one behind, and puts its own back
// when its scope ends.
TEST_F(ErrorState, PreserverSavesClearsAndRestoresNested) {
  Counted outerInfo, innerInfo;
  RvString message = Text("outer");
  ErrorUtils::RvSetGlobalErrorCode(5, &message, &outerInfo);
  {
    GlobalErrorStatePreserver preserve;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString(), nullptr);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), nullptr);
    EXPECT_EQ(outerInfo.Refs(), 1);  // still held by the preserver

    ErrorUtils::RvSetGlobalErrorCode(7, nullptr, &innerInfo);
    {
      GlobalErrorStatePreserver nested;
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
      // This 9 lives only until the nested preserver ends, after which the 7 set before it is
      // current again.
      ErrorUtils::RvSetGlobalErrorCode(9);
    }
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 7);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), &innerInfo);
  }
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 5);
  EXPECT_EQ(U8(ErrorUtils::RvGetGlobalErrorString()), "outer");
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), &outerInfo);
  // The reference passes from the state to the preserver and back, so the count is 1 again and
  // neither doubled nor lost.
  EXPECT_EQ(outerInfo.Refs(), 1);
  EXPECT_EQ(innerInfo.Refs(), 0);  // what the scope set is dropped
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(outerInfo.Refs(), 0);
}

TEST_F(ErrorState, EachThreadHasItsOwnState) {
  vlhost::Host host;
  // Declared in the test body so that it outlives the worker: the last release comes as that
  // thread ends and still touches this object.
  Counted threadInfo;
  ErrorUtils::RvSetGlobalErrorCode(7);
  // Both start at -1, which is neither of the expected values, so a worker that never wrote them
  // would fail the checks.
  ErrorCode seenAtStart = -1, seenAfterSet = -1;
  // The worker only records what it sees, and the checks run after join. The join orders the
  // writes before the reads, so the captured variables need no lock.
  std::thread worker([&] {
    seenAtStart = ErrorUtils::RvGetGlobalErrorCode();
    RvString message = Text("worker");
    ErrorUtils::RvSetGlobalErrorCode(9, &message, &threadInfo);
    seenAfterSet = ErrorUtils::RvGetGlobalErrorCode();
    // Destroyed as the lambda returns, it puts back code 9 with its message and object. The state
    // therefore holds threadInfo again when the thread itself ends, and that end has to release
    // it.
    GlobalErrorStatePreserver preserve;  // restores the worker's own state
  });
  worker.join();
  EXPECT_EQ(seenAtStart, kSuccess);
  EXPECT_EQ(seenAfterSet, 9);
  // The worker's 9 and its message leave the 7 set here untouched, and this thread still has no
  // message.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 7);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString(), nullptr);
  EXPECT_EQ(threadInfo.Refs(), 0);  // let go when the worker ended
}

// ---- Error-string services ----

constexpr PluginID kTestPlugin{0xf7f41};
// The number of the resource with the error texts. The descriptions are loaded under the next one,
// 7001, so the two must stay adjacent.
constexpr int32 kTestResource = 7000;

// Tells the registry which kind of service a boss offers. Both test bosses carry it next to the
// class that gives the texts.
class TestErrorProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kErrorStringService; }
};

// Adds only the plug-in and resource number; the lookup is the base class's work. Tests through
// this class therefore check CErrorStringService itself.
class ResourceErrorStrings : public CErrorStringService {
 public:
  explicit ResourceErrorStrings(IRvUnknown* boss) : CErrorStringService(boss, kTestPlugin, kTestResource) {}
};

// Global because the service is created through registered callbacks and the test never holds the
// instance. The fixture empties it before and after each test.
std::vector<IRvUnknown*> gInfoSeen;

// Answers 77, 78 and a host code; notes the information object it was given.
class CustomErrorStrings : public CRvUnknown<IErrorStringService> {
 public:
  using CRvUnknown::CRvUnknown;
  // Code 0x7796 also has a text of the host's. Claiming it here lets the order test show that the
  // host's text is preferred.
  bool16 HasUserErrorString(ErrorCode code, IRvUnknown*) override {
    return code == 77 || code == 78 || code == 0x7796 ? kTrue : kFalse;
  }
  RvString GetUserErrorString(ErrorCode code, IRvUnknown* info) override {
    // Noted only when a text is really requested, not in HasUserErrorString, so the length of the
    // list is the number of texts this service gave.
    gInfoSeen.push_back(info);
    RvString text = Text("second service ");
    // The code is appended in decimal, so 78 gives "second service 78".
    text.AppendNumber(code);
    return text;
  }
  bool16 HasUserErrorDescription(ErrorCode, IRvUnknown*) override { return kFalse; }
  RvString GetUserErrorDescription(ErrorCode, IRvUnknown*) override { return RvString(); }
};

// Registers the create, destroy and size callbacks of T under the given ID. The ID has to match an
// implementation line in kProviders, and the registry is reached through the current session, so
// the fixture's host must exist by then.
template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

// Definitions in the object model's text form. In both bosses 0xfd003 leads to the shared provider
// class and 0xfd100 to the class that gives the texts. The resource boss is defined first, and the
// order test depends on that for code 77, which both services answer.
const char* kProviders = R"(
implementation 0xf7041 TestErrorProvider
implementation 0xf7042 ResourceErrorStrings
implementation 0xf7043 CustomErrorStrings
boss 0xfbf41 kResourceErrorStringsBoss {
  0xfd003 -> 0xf7041
  0xfd100 -> 0xf7042
}
boss 0xfbf42 kCustomErrorStringsBoss {
  0xfd003 -> 0xf7041
  0xfd100 -> 0xf7043
}
)";

class ErrorStrings : public ErrorState {
 protected:
  void SetUp() override {
    ErrorState::SetUp();
    gInfoSeen.clear();
    Install<TestErrorProvider>(ImplementationID(0xf7041));
    Install<ResourceErrorStrings>(ImplementationID(0xf7042));
    Install<CustomErrorStrings>(ImplementationID(0xf7043));
    std::vector<std::string> errors;
    // The streamed errors.front() is evaluated only if the assertion fails. A failed ASSERT in
    // SetUp also keeps the test body from running, so no test works on half-loaded definitions.
    ASSERT_TRUE(fHost.GetObjectModel().LoadDefinitions(kProviders, kTestPlugin, "test", errors)) << errors.front();
    // Indices may be written in hex or decimal. Code 77 gets a text here but no line in resource
    // 7001, which gives the description test a code with a text and no description.
    ASSERT_TRUE(vlhost::LoadStringResource(kTestPlugin, kTestResource,
                                           "0x16350 = Swatch ^1 is locked.\n77 = first service\n", "rsrc", errors));
    ASSERT_TRUE(vlhost::LoadStringResource(kTestPlugin, kTestResource + 1, "0x16350 = Unlock it first.\n",
                                           "rsrc", errors));
  }
  void TearDown() override {
    ErrorState::TearDown();
    gInfoSeen.clear();
  }
  // As a member, the host is built before SetUp uses its session and destroyed after TearDown has
  // cleared the state and the strings.
  vlhost::Host fHost;
};

// The rows together give the search order: the host's own text, then the services as defined, then
// a general text that names the code in hex.
TEST_F(ErrorStrings, ServicesAreAskedInRegistrationOrder) {
  struct Case {
    ErrorCode code;
    const char* expected;
  };
  const Case cases[] = {
      {0x16350, "Swatch ^1 is locked."},                                     // the resource service
      {77, "first service"},                                                 // both answer: the first defined
      {78, "second service 78"},                                             // only the second
      {0x7796, "The method or property does not apply to this object."},  // the host's own come first
      {0x2513, "The file is open or cannot be written."},
      {260, "The file could not be found."},
      {0x67656e20, "A general error occurred."},                             // 'gen '
      {kFailure, "The operation failed."},
      {kCancel, "The operation was cancelled."},
      {0x12345, "An error occurred (code 0x12345)."},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(ErrorUtils::RvGetErrorString(c.code)), c.expected) << std::hex << c.code;
  // Success has no text at all, so the result is null and not the general text.
  EXPECT_TRUE(ErrorUtils::RvGetErrorString(kSuccess).IsNull());

  // Every host code has a text of its own.
  const ErrorCode hostCodes[] = {0x7796, 0x7797, 0x7798, 0x7799, 0x779a, 0x779b, 0x779c, 0x779d, 0xa40b,
                                 0x3e02, 0x3e03, 0x2513, 4,      8,      260,    262,    275,    0x67656e20};
  std::vector<std::string> texts;
  for (ErrorCode code : hostCodes) {
    std::string text = U8(ErrorUtils::RvGetErrorString(code));
    // The general text begins with these words, so finding them means the host has no text for
    // this code.
    EXPECT_EQ(text.find("An error occurred"), std::string::npos) << std::hex << code;
    // Each text is looked up among the earlier ones, so two codes that share a wording fail here.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    texts.push_back(text);
  }
}

TEST_F(ErrorStrings, InformationObjectGoesWithItsCode) {
  Counted info;
  ErrorUtils::RvSetGlobalErrorCode(78, nullptr, &info);
  ErrorUtils::RvGetErrorString(78);
  ErrorUtils::RvGetErrorString(77);  // answered by the first service; not seen here
  // This set carries no object, so info is dropped and the current code is no longer 78. The next
  // question about 78 has to reach the service with null.
  ErrorUtils::RvSetGlobalErrorCode(5);
  ErrorUtils::RvGetErrorString(78);
  // Two entries for three questions, since 77 left none. This is an ASSERT because the lines below
  // index both.
  ASSERT_EQ(gInfoSeen.size(), 2u);
  EXPECT_EQ(gInfoSeen[0], &info);
  EXPECT_EQ(gInfoSeen[1], nullptr);
}

TEST_F(ErrorStrings, BaseServiceTranslatesAndGivesDescriptions) {
  std::vector<std::string> errors;
  // The key is the whole English text with its marker, because the text from the resource is
  // itself what gets looked up in the table.
  ASSERT_TRUE(vlhost::LoadStringTable(kTestPlugin, "de", "Swatch ^1 is locked. = Farbfeld ^1 ist gesperrt.\n",
                                      "de", errors));
  vlhost::SetTranslationLocale("de");
  RvString text = ErrorUtils::RvGetErrorString(0x16350);
  EXPECT_EQ(U8(text), "Farbfeld ^1 ist gesperrt.");
  EXPECT_TRUE(text.HasTranslated());

  // Goes past ErrorUtils to the resource boss alone, so its answers cannot be mixed with those of
  // the host or of the second service.
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  InterfacePtr<IServiceProvider> provider(
      registry->QueryServiceProviderByClassID(kErrorStringService, ClassID(0xfbf41)));
  InterfacePtr<IErrorStringService> service(provider.get(), UseDefaultIID());
  ASSERT_TRUE(service);
  EXPECT_TRUE(service->HasUserErrorDescription(0x16350, nullptr));
  EXPECT_EQ(U8(service->GetUserErrorDescription(0x16350, nullptr)), "Unlock it first.");
  EXPECT_FALSE(service->HasUserErrorDescription(77, nullptr));
  EXPECT_FALSE(service->HasUserErrorString(78, nullptr));
  // Asking for the text of a code it does not have gives null, so a caller that skips the question
  // before still gets a recognisable result.
  EXPECT_TRUE(service->GetUserErrorString(78, nullptr).IsNull());
}

TEST_F(ErrorStrings, SessionInterfaceReadsAndClearsTheState) {
  InterfacePtr<IGlobalErrorState> state(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->GetErrorCode(), kSuccess);
  EXPECT_TRUE(state->GetErrorMessage().IsNull());

  Counted info;
  ErrorUtils::RvSetGlobalErrorCode(275, nullptr, &info);
  EXPECT_EQ(state->GetErrorCode(), 275);
  EXPECT_EQ(U8(state->GetErrorMessage()), "The command could not be created.");  // the code's own text
  {
    // QueryErrorInfo hands out a reference that the caller must release. The InterfacePtr takes it
    // over until the block ends, so the count is 2 here: one for the state and one for held.
    InterfacePtr<IRvUnknown> held(state->QueryErrorInfo());
    EXPECT_EQ(held.get(), &info);
    EXPECT_EQ(info.Refs(), 2);
  }
  RvString message = Text("Document could not be recovered");
  state->SetError(262, &message);
  // SetError passes no object, so the state lets go of info; held gave up its own reference at the
  // end of the block.
  EXPECT_EQ(info.Refs(), 0);
  EXPECT_EQ(U8(state->GetErrorMessage()), "Document could not be recovered");
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 262);
  state->ClearError();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(state->QueryErrorInfo(), nullptr);
}

// Uses the plain state fixture and builds no Host, so neither sessions nor installed services can
// contribute to these texts.
TEST_F(ErrorState, HostCodesHaveTextsWithoutARunningHost) {
  EXPECT_EQ(U8(ErrorUtils::RvGetErrorString(0xa40b)), "This operation is not available in this edition.");
  EXPECT_EQ(U8(ErrorUtils::RvGetErrorString(0x3e03)), "The font family is not available.");
  // The general text prints the code as unsigned 32 bits, so -3 becomes 0xfffffffd.
  EXPECT_EQ(U8(ErrorUtils::RvGetErrorString(-3)), "An error occurred (code 0xfffffffd).");
}

}  // namespace
