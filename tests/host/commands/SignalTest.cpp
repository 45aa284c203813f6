// Signals: responders gathered from the service registry by service ID in registry
// order, called one by one, failures, sub-signals and commands scheduled meanwhile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vellora/CResponder.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

// Runs signals through the host's signal manager against responders built from a small boss
// definition text. SetUp installs the implementations, loads kDefinitions to tie them to boss
// classes and fills gBehaviour. While a signal runs, each TestResponder looks up its own class in
// gBehaviour to decide how to act and writes what it did to gLog. Tests therefore change
// gBehaviour before signalling and compare gLog afterwards; SetUp resets both, so nothing carries
// over from one test to the next.
constexpr PluginID kTestPlugin{0xf7f61};
constexpr ServiceID kServiceA{0xfc6f0};
constexpr ServiceID kServiceB{0xfc6f1};
// Implementation and class IDs are repeated as literals in kDefinitions, so a change here has to
// be made there too.
constexpr ImplementationID kProviderImpl{0xf06e0};
constexpr ImplementationID kResponderImpl{0xf06e1};
constexpr ImplementationID kLogCmdImpl{0xf06e2};
constexpr ClassID kFirst{0xf85e1};
constexpr ClassID kSecond{0xf85e2};
constexpr ClassID kThird{0xf85e3};
constexpr ClassID kProviderOnly{0xf85e4};
constexpr ClassID kOtherService{0xf85e5};
constexpr ClassID kLogCmd{0xf85e6};
constexpr ErrorCode kTestError{0x7e02};

// What one boss class does in a test. With only the service given, as in SetUp, the responder
// succeeds and schedules nothing.
struct Behaviour {
  ServiceID service;
  ErrorCode result = kSuccess;
  bool schedules = false;
};
// Keyed by class because several bosses share the same two implementations; the class is all that
// tells them apart at run time.
std::map<ClassID, Behaviour> gBehaviour;
std::vector<std::string> gLog;

// kProviderOnly is left out of the table since it has no responder and so never logs; a "?" in
// gLog means an unexpected class was called.
std::string Name(const IRvUnknown* object) {
  static const std::map<ClassID, std::string> names = {
      {kFirst, "first"}, {kSecond, "second"}, {kThird, "third"}, {kOtherService, "other"}, {kLogCmd, "command"}};
  auto it = names.find(GetClass(object));
  return it == names.end() ? "?" : it->second;
}

class TestProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  // The lookup inserts a default entry for a class that is missing from the map, so a new provider
  // boss needs its line in SetUp.
  ServiceID GetServiceID() override { return gBehaviour[GetClass(this)].service; }
};

class LogCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override { gLog.push_back("command runs"); }
};

class TestResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(ISignalMgr* signal) override {
    const Behaviour& b = gBehaviour[GetClass(this)];
    // The count is read from inside the call, when this responder is already taken off: the first
    // of three logs "left 2", the last "left 0".
    gLog.push_back(Name(this) + " responds to " + std::to_string(signal->GetSignalID().Get()) + " left " +
                   std::to_string(signal->GetRemainingCount()));
    if (b.schedules) {
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLogCmd));
      CmdUtils::ScheduleCommand(cmd.get(), ICommand::kLowPriority);
    }
    // Respond returns nothing, so a failure travels through the global error code. It is set only
    // on failure, which keeps a later successful responder from wiping an earlier error.
    if (b.result != kSuccess) ErrorUtils::RvSetGlobalErrorCode(b.result);
  }
  void SignalFailed(ISignalMgr*) override { gLog.push_back(Name(this) + " hears of the failure"); }
};

// Definition order is registry order: first, provider-only, second, other, third.
const char* kDefinitions = R"(
implementation 0xf06e0 TestProvider
implementation 0xf06e1 TestResponder
implementation 0xf06e2 LogCmd
boss 0xf85e1 kFirst {
  0xfd003 -> 0xf06e0
  0x169   -> 0xf06e1
}
boss 0xf85e4 kProviderOnly {
  0xfd003 -> 0xf06e0
}
boss 0xf85e2 kSecond {
  0xfd003 -> 0xf06e0
  0x169   -> 0xf06e1
}
boss 0xf85e5 kOtherService {
  0xfd003 -> 0xf06e0
  0x169   -> 0xf06e1
}
boss 0xf85e3 kThird {
  0xfd003 -> 0xf06e0
  0x169   -> 0xf06e1
}
boss 0xf85e6 kLogCmd {
  0x1001 -> 0xf06e2
}
)";

// Registers T under the given ID with its create, destroy and size callbacks. It works on the
// current session's registry, so the fixture's host must already exist.
template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    // Four classes offer kServiceA but kProviderOnly has no responder interface, which is why the
    // tests expect three responders and not four.
    gBehaviour = {{kFirst, {kServiceA}},
                  {kSecond, {kServiceA}},
                  {kThird, {kServiceA}},
                  {kProviderOnly, {kServiceA}},
                  {kOtherService, {kServiceB}}};
    Install<TestProvider>(kProviderImpl);
    Install<TestResponder>(kResponderImpl);
    Install<LogCmd>(kLogCmdImpl);
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "signals.bosses", errors))
        << errors.front();
    // The global error outlives a test, so it is cleared once loading is done and again in
    // TearDown.
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override { ErrorUtils::RvClearGlobalError(); }

  static InterfacePtr<ISignalMgr> NewSignal(ClassID cls = kDocumentSignalMgrBoss) {
    return InterfacePtr<ISignalMgr>(CreateObject<ISignalMgr>(cls));
  }
  // Builds the line TestResponder::Respond logs, so the two formats must change together.
  // Responds("first", 2) gives "first responds to 1033968 left 2", the ID in decimal. It fits
  // kServiceA only.
  static std::string Responds(const char* who, int32 left) {
    return std::string(who) + " responds to " + std::to_string(kServiceA.Get()) + " left " + std::to_string(left);
  }

  // Built before SetUp runs and destroyed after TearDown; each test gets its own.
  vlhost::Host fHost;
};

TEST_F(SignalTest, EverySignalManagerClassCarriesTheManager) {
  for (ClassID cls : {kDocumentSignalMgrBoss, kPhase2SignalMgrBoss, kSignalMgrBoss}) {
    SCOPED_TRACE(ToString(cls));
    EXPECT_TRUE(NewSignal(cls));
  }
}

TEST_F(SignalTest, RespondersInRegistryOrderOneByOne) {
  InterfacePtr<ISignalMgr> signal = NewSignal();
  signal->SetSignalID(kServiceA);
  EXPECT_EQ(signal->GetSignalID(), kServiceA);
  EXPECT_EQ(signal->GetServiceID(), kServiceA);
  // Fatal on a mismatch, since the loop and the log comparison below rest on this count.
  ASSERT_EQ(signal->GatherResponders(), 3);
  std::vector<int32> remaining;
  while (signal->GetRemainingCount() > 0) {
    // Taken before the call, so this sees 3, 2, 1 where the responders themselves log 2, 1, 0.
    remaining.push_back(signal->GetRemainingCount());
    EXPECT_EQ(signal->CallNextResponder(), kSuccess);
  }
  EXPECT_EQ(signal->CallNextResponder(), kSuccess);  // none left: nothing happens
  signal->EndSignal();
  EXPECT_EQ(remaining, (std::vector<int32>{3, 2, 1}));
  EXPECT_EQ(gLog, (std::vector<std::string>{Responds("first", 2), Responds("second", 1), Responds("third", 0)}));

  signal->SetSignalID(kServiceB);
  EXPECT_EQ(signal->GatherResponders(), 1);
  // An ID without providers gathers nothing and is no error. The kServiceB responder gathered just
  // above was never called, so the 0 also shows that it does not linger in the list.
  signal->SetSignalID(ServiceID{0xfc6ff});
  EXPECT_EQ(signal->GatherResponders(), 0);
  signal->EndSignal();
}

TEST_F(SignalTest, AFailingResponder) {
  struct Case {
    const char* name;
    int32 mode;
    std::vector<std::string> log;
  };
  // The second of three responders fails. Stopping at the error skips the third and tells only the
  // first, which had already succeeded; the failing one does not hear of its own failure. Calling
  // all runs the third as well and tells nobody.
  const Case cases[] = {
      {"stop at the error",
       ISignalMgr::kStopOnError,
       {Responds("first", 2), Responds("second", 1), "first hears of the failure"}},
      {"call every responder", ISignalMgr::kCallAll, {Responds("first", 2), Responds("second", 1), Responds("third", 0)}},
  };
  gBehaviour[kSecond].result = kTestError;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    // The previous case leaves kTestError behind, which would otherwise count against this one.
    ErrorUtils::RvClearGlobalError();
    InterfacePtr<ISignalMgr> signal = NewSignal();
    // Both modes answer the error, even when the third responder succeeds after it.
    EXPECT_EQ(signal->Signal(kServiceA, c.mode), kTestError);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kTestError);
    EXPECT_EQ(gLog, c.log);
    // Holds for the stopped signal too: the third responder was never called, yet Signal leaves
    // none pending.
    EXPECT_EQ(signal->GetRemainingCount(), 0);
  }

  // Driven by hand: CallNextResponder answers the error the responder leaves.
  ErrorUtils::RvClearGlobalError();
  InterfacePtr<ISignalMgr> signal = NewSignal();
  signal->SetSignalID(kServiceA);
  signal->GatherResponders();
  EXPECT_EQ(signal->CallNextResponder(), kSuccess);
  EXPECT_EQ(signal->CallNextResponder(), kTestError);
  signal->EndSignal();
}

TEST_F(SignalTest, SubSignalsAreRecorded) {
  // Sub-signals are only noted, in the order recorded; no ID is set and no responders are
  // gathered.
  InterfacePtr<ISignalMgr> signal = NewSignal(kPhase2SignalMgrBoss);
  EXPECT_EQ(signal->RecordSubSignal(ServiceID{0xa4a}), kSuccess);
  EXPECT_EQ(signal->RecordSubSignal(ServiceID{0x1f24}), kSuccess);
  EXPECT_EQ(signal->GetSubSignals(), (Q7Vector<ServiceID>{ServiceID{0xa4a}, ServiceID{0x1f24}}));
}

TEST_F(SignalTest, ResponderNamedDirectly) {
  InterfacePtr<IResponder> responder(CreateObject<IResponder>(kThird));
  ASSERT_TRUE(responder);
  // The responder gets its service from the provider on the same boss, here TestProvider answering
  // from gBehaviour.
  EXPECT_EQ(responder->GetResponderService(), kServiceA);
  InterfacePtr<ISignalMgr> signal = NewSignal();
  signal->SetSignalID(kServiceA);
  responder->Respond(signal.get());
  // Nothing was gathered, so the manager has no responders left to count and the log says 0.
  EXPECT_EQ(gLog, (std::vector<std::string>{Responds("third", 0)}));
}

// What a responder schedules runs once the signal has ended, not while it runs.
TEST_F(SignalTest, ScheduledCommandsWaitForTheEndOfTheSignal) {
  // Only the first responder schedules, hence exactly one waiting command below.
  gBehaviour[kFirst].schedules = true;
  InterfacePtr<ISignalMgr> signal = NewSignal();
  signal->SetSignalID(kServiceA);
  signal->GatherResponders();
  while (signal->GetRemainingCount() > 0) signal->CallNextResponder();
  EXPECT_EQ(vlhost::CommandManager::Get().CountScheduled(), 1);
  // The command was scheduled during the first call, yet the last entry is still the third
  // responder's.
  EXPECT_EQ(gLog.back(), Responds("third", 0));
  // The waiting command runs before EndSignal returns, so the log can be checked straight away.
  signal->EndSignal();
  EXPECT_EQ(gLog.back(), "command runs");
  EXPECT_EQ(vlhost::CommandManager::Get().CountScheduled(), 0);

  // Also when the caller forgets to end it: the manager's end lets them run.
  gLog.clear();
  {
    // Only the first of three responders is called and EndSignal is left out. The block's end
    // drops the pointer, and that alone must release the command.
    InterfacePtr<ISignalMgr> forgotten = NewSignal();
    forgotten->SetSignalID(kServiceA);
    forgotten->GatherResponders();
    forgotten->CallNextResponder();
    EXPECT_EQ(gLog.back(), Responds("first", 2));
  }
  EXPECT_EQ(gLog.back(), "command runs");
}

}  // namespace
