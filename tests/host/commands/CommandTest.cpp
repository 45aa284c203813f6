// Commands against real databases: processing, undo and redo, complete roll-back of
// failing commands and sequences, scheduling, undo names and swatch-command notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/RunVellora.h"
#include "vellora/CObserver.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ISubCommandList.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/SequenceCmd.h"
#include "vellora/SwatchCommand.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Strings.h"

namespace {

// The values from here to kSwatchCmd are repeated as hexadecimal text in kDefinitions, which is
// parsed at run time, so the compiler cannot catch a mismatch. Change a number here and the same
// number has to change there.
constexpr PluginID kTestPlugin{0xf7f60};
constexpr RvIID kTestValueIID{0xfd4f0};
constexpr ImplementationID kTestValueImpl{0xf06f0};
constexpr ImplementationID kScriptedCmdImpl{0xf06f1};
constexpr ImplementationID kScriptedSequenceCmdImpl{0xf06f2};
constexpr ImplementationID kTestSwatchCmdImpl{0xf06f3};
constexpr ClassID kValueBoss{0xf85f0};
constexpr ClassID kWorkspaceBoss{0xf85f1};
constexpr ClassID kSetCmd{0xf85f2};
constexpr ClassID kOtherCmd{0xf85f3};
constexpr ClassID kNestingCmd{0xf85f4};
constexpr ClassID kSequenceCmd{0xf85f5};
constexpr ClassID kSwatchCmd{0xf85f6};
constexpr ErrorCode kTestError{0x7e01};

// ---- a persistent value ----

class ITestValue : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTestValueIID;
  virtual int32 Get() const = 0;
  virtual void Set(int32 value) = 0;
};

// The one persistent implementation of the file. Test objects and the workspace carry it, so a
// single integer per object is enough to tell whether undo, redo or a roll-back restored the
// state.
class TestValue : public CRvUnknown<ITestValue> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 Get() const override { return fValue; }
  void Set(int32 value) override {
    // Announced before the assignment, while fValue still holds the old number. Undo and roll-back
    // have to bring that old number back, so the two lines must not change places.
    PreDirty();
    fValue = value;
  }
  // One transfer call on the field serves both directions, so there is no separate read and write
  // code to keep in step. SetUp hands this function to the registry; the command implementations
  // are installed without one.
  void ReadWrite(IRvStream* stream, const ImplementationID&) { stream->XferInt32(fValue); }

 private:
  int32 fValue = 0;
};

// ---- commands whose Do each test writes ----

using Script = std::function<void(Command&)>;
// Keyed by command class and kept global because the object model creates commands from a class
// ID, which leaves a test no way to pass a closure to the instance. Many scripts capture locals of
// the test by reference, so TearDown empties the map once the test body is over.
std::map<ClassID, Script> gScripts;
std::vector<std::string> gLog;  // "do <n>", "notify <n> <replay>", in order

// The int data doubles as the command's name in the log: a command made with value 10 logs "do
// 10". Tests that compare gLog therefore give their commands different values. A command without
// int data shows as -1.
std::string Label(const Command& cmd) {
  InterfacePtr<ICommandIntData> data(&cmd, kCommandIntDataIID);
  return std::to_string(data ? data->Get() : -1);
}

const char* ReplayName(vlhost::Replay replay) {
  switch (replay) {
    case vlhost::Replay::kUndo: return "undo";
    case vlhost::Replay::kRedo: return "redo";
    case vlhost::Replay::kRollBack: return "rollback";
    // Ordinary processing falls in here, so the first notification of a command reads "notify 8
    // do", and the same command after an undo reads "notify 8 undo".
    default: return "do";
  }
}

// Every scripted command sets the value its int data names on the object its target
// names, then runs its script.
void SetTargetValue(Command& cmd) {
  InterfacePtr<ITargetUIDData> target(&cmd, kTargetUIDDataIID);
  InterfacePtr<ICommandIntData> value(&cmd, kCommandIntDataIID);
  // A command without a target or database changes nothing and sets no error, and so does one
  // whose target object lacks the value interface.
  if (!target || !value || !target->GetDataBase()) return;
  InterfacePtr<ITestValue> object(static_cast<ITestValue*>(target->QueryObject(kTestValueIID)));
  if (object) object->Set(value->Get());
}

void RunScript(Command& cmd) {
  // Logged before anything else, so entries stand in the order in which the commands start: a
  // parent's "do 7" comes before the "do 8" of a command its script processes.
  gLog.push_back("do " + Label(cmd));
  // The value is set before the script runs. A script that only sets an error code thus fails
  // after a real change, which gives the roll-back something to take back.
  SetTargetValue(cmd);
  // The lookup uses the command's exact class. kOtherCmd and kNestingCmd have kSetCmd as parent in
  // the definitions, yet a script stored for kSetCmd does not run for them; a class without a
  // script just sets its value.
  if (auto it = gScripts.find(GetClass(&cmd)); it != gScripts.end()) it->second(cmd);
}

void LogNotify(Command& cmd) {
  // The replay state is read at the moment of the notification, so the one DoNotify tells
  // processing, undo and redo apart without keeping any state in the command.
  gLog.push_back("notify " + Label(cmd) + " " + ReplayName(vlhost::CommandManager::Get().GetReplay()));
}

// The command behind kSetCmd, kOtherCmd and kNestingCmd. What they do differs only by the script
// stored under each class, and all three share the name key kTestSetValue.
class ScriptedCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    // The step is filed with the database of the object the command changes. A script can still
    // choose another target during Do, as WhereTheStepIsKept does.
    if (target) SetTarget(target->GetDataBase());
  }
  void Do() override { RunScript(*this); }
  void DoNotify() override { LogNotify(*this); }
  RvString* CreateName() override { return new RvString("kTestSetValue"); }
};

// The using declarations put BeginSequence and EndSequence in the public part, because the code
// that calls them is a script outside the class that reaches them through a static_cast.
class ScriptedSequenceCmd : public SequenceCmd {
 public:
  using SequenceCmd::SequenceCmd;
  using SequenceCmd::BeginSequence;
  using SequenceCmd::EndSequence;

 protected:
  void Do() override { RunScript(*this); }
  void DoNotify() override { LogNotify(*this); }
};

// What a swatch command's own code saw right after the base's Do.
ErrorCode gCodeAfterSwatchDo = kSuccess;

class TestSwatchCmd : public SwatchCommand {
 public:
  explicit TestSwatchCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindNew, kSwatchCmd) {}

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    if (target) SetTarget(target->GetDataBase());
  }
  void Do() override {
    // The script and the value change run ahead of the base's Do. With no script set, an error
    // code found after the base call can then only have arisen in that call.
    RunScript(*this);
    SwatchCommand::Do();
    // Recorded inside Do, before control goes back to the command manager. A failure that the
    // manager raises only after Do has returned is therefore not seen here, and the recorded code
    // stays kSuccess.
    gCodeAfterSwatchDo = ErrorUtils::RvGetGlobalErrorCode();
  }
};

// Each boss maps interface numbers to implementation numbers, and a child boss takes over its
// parent's lines except those it replaces. kSequenceCmd and kSwatchCmd replace only the 0x1001
// line, which selects the command class, and keep the parent's data interfaces. The workspace boss
// also carries the test value, so Make, ValueOf and Take work on it as on any other object.
const char* kDefinitions = R"(
implementation 0xf06f0 TestValue
implementation 0xf06f1 ScriptedCmd
implementation 0xf06f2 ScriptedSequenceCmd
implementation 0xf06f3 TestSwatchCmd
boss 0xf85f0 kValueBoss {
  0xfd4f0 -> 0xf06f0
}
boss 0xf85f1 kWorkspaceBoss {
  0xfd4f0 -> 0xf06f0
  0x119   -> 0xf0601
}
boss 0xf85f2 kSetCmd {
  0x1001 -> 0xf06f1
  0x1004 -> 0xf0610
  0x1002 -> 0xf0612
  0x100f -> 0xf0604
}
boss 0xf85f3 kOtherCmd parent 0xf85f2 {
}
boss 0xf85f4 kNestingCmd parent 0xf85f2 {
}
boss 0xf85f5 kSequenceCmd parent 0xf85f2 {
  0x1001 -> 0xf06f2
}
boss 0xf85f6 kSwatchCmd parent 0xf85f2 {
  0x1001 -> 0xf06f3
}
)";

// Registers the create, destroy and size callbacks of T under the number the boss definitions use.
// The read-write function stays null for the command classes, which have no field to store;
// TestValue passes one.
template <class T>
void Install(ImplementationID id, ImplReadWriteFn readWrite = nullptr) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, readWrite,
                                  nullptr, nullptr);
}

// Every live object of a database with its class and value.
struct Snapshot {
  // UID, class and value per object, in the order the database walks them. Equality compares all
  // three, so an object that comes back under another UID, with another class or with another
  // value makes two snapshots differ.
  std::vector<std::tuple<uint32, uint32, int32>> objects;
  bool operator==(const Snapshot&) const = default;
};

// The helpers that take a database are static or have an overload for it, because several tests
// work on a second database. The short forms without one use fDB.
class CommandTest : public ::testing::Test {
 public:
  void SetUp() override {
    gScripts.clear();
    gLog.clear();
    // The implementations are registered before the definitions that refer to them by number are
    // loaded.
    Install<TestValue>(kTestValueImpl, &ImplementationCallbacks<TestValue>::ReadWrite);
    Install<ScriptedCmd>(kScriptedCmdImpl);
    Install<ScriptedSequenceCmd>(kScriptedSequenceCmdImpl);
    Install<TestSwatchCmd>(kTestSwatchCmdImpl);
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "commands.bosses", errors))
        << errors.front();
    ASSERT_TRUE(vlhost::LoadStringTable(kTestPlugin, "en",
                                        "kTestSetValue = Set Value\nkRenamed = Renamed Step\nkTwoThings = Two Things\n",
                                        "en.strings", errors));
    // The first argument sets the undo support. Databases made with 2 keep undo steps here, while
    // the one made with 1 in WhereTheStepIsKept changes its objects but keeps none.
    fDB = DBUtils::CreateDataBase(2, kFalse);
    ASSERT_EQ(fDB->CreateNew(0), kSuccess);
    // Most expectations rest on these start values: 1 for A and 2 for B are what the tests look
    // for once everything has been undone. Both differ from the -1 that ValueOf reports for a
    // missing object.
    fA = NewObject(fDB, 1);
    fB = NewObject(fDB, 2);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // Armed failures live in the command manager and not in the fixture, so they are disarmed
    // explicitly. The databases are then deleted here, while fHost, a member of the fixture, still
    // exists.
    vlhost::CommandManager::Get().ClearInjectedFailures();
    for (IDataBase* db : fOwned) DBUtils::DeleteDataBase(db);
    DBUtils::DeleteDataBase(fDB);
    gScripts.clear();
    ErrorUtils::RvClearGlobalError();
  }

  // An object of the class holding the value; made outside any command, no step holds it.
  static UID NewObject(IDataBase* db, int32 value, ClassID cls = kValueBoss) {
    UID uid = db->NewUID(cls);
    // The pointer is used without a check, so the class must be one that carries the test value,
    // such as kValueBoss or kWorkspaceBoss. Called from a script, the new object belongs to the
    // running command's changes and goes away with its undo or roll-back.
    InterfacePtr<ITestValue> object(static_cast<ITestValue*>(db->Instantiate(uid, kTestValueIID)));
    object->Set(value);
    return uid;
  }
  static int32 ValueOf(IDataBase* db, UID uid) {
    InterfacePtr<ITestValue> object(static_cast<ITestValue*>(db->Instantiate(uid, kTestValueIID)));
    // -1 stands for no such object or no value interface. Tests use it to see that an object is
    // gone, and Take uses it to list objects that have no value.
    return object ? object->Get() : -1;
  }
  int32 ValueOf(UID uid) const { return ValueOf(fDB, uid); }

  static Snapshot Take(IDataBase* db) {
    Snapshot s;
    for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid))
      s.objects.emplace_back(uid.Get(), db->GetClass(uid).Get(), ValueOf(db, uid));
    return s;
  }

  // A command of the class that sets the object to the value.
  static InterfacePtr<ICommand> Make(ClassID cls, IDataBase* db, UID uid, int32 value) {
    // Builds the command without processing it, so a test can still set a name, an item list or
    // the undoability. The callers that write Make(...).get() rely on the temporary pointer living
    // until the end of the full expression, which spans the whole ProcessCommand call.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    EXPECT_TRUE(cmd);
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    target->SetRef(UIDRef(db, uid));
    InterfacePtr<ICommandIntData> data(cmd, kCommandIntDataIID);
    data->Set(value);
    return cmd;
  }
  ErrorCode Process(ClassID cls, UID uid, int32 value) { return CmdUtils::ProcessCommand(Make(cls, fDB, uid, value).get()); }

  IDataBase* MakeDataBase(int32 undoSupport) {
    IDataBase* db = DBUtils::CreateDataBase(undoSupport, kFalse);
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    // TearDown deletes whatever is listed here. A test that deletes such a database itself must
    // take it off the list first.
    fOwned.push_back(db);
    return db;
  }

  vlhost::CommandManager& Manager() { return vlhost::CommandManager::Get(); }
  // Index 0 is the newest step: UndoNameIsTheTranslatedName lets its history grow and still finds
  // the latest name there.
  std::string UndoName(int32 n = 0) { return Manager().GetUndoStep(fDB, n).name.GetUTF8String(); }

  vlhost::Host fHost;
  IDataBase* fDB = nullptr;
  std::vector<IDataBase*> fOwned;
  UID fA, fB;
};

TEST_F(CommandTest, ProcessUndoRedoFollowTheValue) {
  // Three steps: A goes from 1 to 10 to 20, then B from 2 to 30. Each lands in the history of fDB,
  // the last one made by a different command class.
  ASSERT_EQ(Process(kSetCmd, fA, 10), kSuccess);
  ASSERT_EQ(Process(kSetCmd, fA, 20), kSuccess);
  ASSERT_EQ(Process(kOtherCmd, fB, 30), kSuccess);

  struct Action {
    const char* what;  // "undo" or "redo"
    ErrorCode result;
    int32 a, b;
    int32 undoSteps, redoSteps;
  };
  // Each row continues from the one before. The first undo takes B from 30 back to 2 and leaves 2
  // steps to undo and 1 to redo; the third reaches the start values with 0 and 3. The fourth finds
  // no step, returns kFailure and changes nothing. Both counts add up to 3 in every row, since
  // undo and redo only move steps from one side to the other.
  const Action actions[] = {
      {"undo", kSuccess, 20, 2, 2, 1}, {"undo", kSuccess, 10, 2, 1, 2}, {"undo", kSuccess, 1, 2, 0, 3},
      {"undo", kFailure, 1, 2, 0, 3},  {"redo", kSuccess, 10, 2, 1, 2}, {"redo", kSuccess, 20, 2, 2, 1},
      {"redo", kSuccess, 20, 30, 3, 0}, {"redo", kFailure, 20, 30, 3, 0},
  };
  int n = 0;
  for (const Action& a : actions) {
    SCOPED_TRACE(testing::Message() << "action " << n++ << " " << a.what);
    const ErrorCode result = std::string(a.what) == "undo" ? Manager().Undo(fDB) : Manager().Redo(fDB);
    EXPECT_EQ(result, a.result);
    EXPECT_EQ(ValueOf(fA), a.a);
    EXPECT_EQ(ValueOf(fB), a.b);
    EXPECT_EQ(Manager().CountUndoSteps(fDB), a.undoSteps);
    EXPECT_EQ(Manager().CountRedoSteps(fDB), a.redoSteps);
  }

  // A new change after an undo leaves nothing to redo.
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  ASSERT_EQ(Process(kSetCmd, fB, 40), kSuccess);
  // The undo just above left B's change to 30 waiting for redo. Setting B to 40 has to drop it,
  // otherwise a redo would put 30 over a change made later.
  EXPECT_EQ(Manager().CountRedoSteps(fDB), 0);
  EXPECT_EQ(ValueOf(fB), 40);
}

TEST_F(CommandTest, UndoAndRedoRestoreCreatedAndDeletedObjects) {
  UID made;
  // One command that changes A, creates an object and deletes B, so a single step covers all three
  // kinds of change. The new UID is kept in a local of the test, which the script writes through
  // its reference.
  gScripts[kSetCmd] = [&](Command& cmd) {
    made = NewObject(cmd.GetTargetDataBase(), 77);
    cmd.GetTargetDataBase()->DeleteUID(fB);
  };
  const Snapshot before = Take(fDB);
  ASSERT_EQ(Process(kSetCmd, fA, 5), kSuccess);
  const Snapshot after = Take(fDB);
  EXPECT_FALSE(fDB->IsValidUID(fB));
  EXPECT_EQ(ValueOf(made), 77);

  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  // B must be back under its old UID with its class and its value 2, and the created object must
  // be gone. After the redo the created object has to reappear under the same UID, because the
  // snapshots compare UIDs too.
  EXPECT_EQ(Take(fDB), before);
  ASSERT_EQ(Manager().Redo(fDB), kSuccess);
  EXPECT_EQ(Take(fDB), after);
}

// The command's own DoNotify and its nested ones run again after each undo and redo.
TEST_F(CommandTest, DoNotifyRunsAgainAfterUndoAndRedo) {
  gScripts[kNestingCmd] = [&](Command& cmd) {
    CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), fB, 8).get());
  };
  ASSERT_EQ(Process(kNestingCmd, fA, 7), kSuccess);
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  ASSERT_EQ(Manager().Redo(fDB), kSuccess);
  // The nested command finishes first, so 8 is notified before 7. Undo goes backwards and notifies
  // 7 first; redo goes forwards again. No "do" entry follows the first two, which shows that undo
  // and redo restore the recorded changes without running Do again.
  const std::vector<std::string> expected = {"do 7",          "do 8",          "notify 8 do",   "notify 7 do",
                                             "notify 7 undo", "notify 8 undo", "notify 8 redo", "notify 7 redo"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(Manager().GetUndoStep(fDB).commandCount, 2);
}

// A failure leaves the database exactly as it was, no step and the code set.
TEST_F(CommandTest, FailingCommandRollsBackCompletely) {
  // The arrange function prepares scripts or armed failures, and the command of class cls then
  // runs on A. The expected code is kTestError unless a row gives its own, which only the throwing
  // case does.
  struct Case {
    const char* name;
    std::function<void(CommandTest&)> arrange;
    ClassID cls;
    ErrorCode expected = kTestError;
  };
  const Case cases[] = {
      {"sets the code after its change",
       [](CommandTest&) { gScripts[kSetCmd] = [](Command&) { ErrorUtils::RvSetGlobalErrorCode(kTestError); }; },
       kSetCmd},
      {"creates and deletes, then fails",
       [](CommandTest& t) {
         // The value change, a new object and the deletion of B all precede the error, so the
         // roll-back has to reverse every kind of change at once.
         gScripts[kSetCmd] = [&t](Command& cmd) {
           IDataBase* db = cmd.GetTargetDataBase();
           NewObject(db, 99);
           db->DeleteUID(t.fB);
           ErrorUtils::RvSetGlobalErrorCode(kTestError);
         };
       },
       kSetCmd},
      {"nested commands that went through, then the parent fails",
       [](CommandTest& t) {
         gScripts[kNestingCmd] = [&t](Command& cmd) {
           // Both nested commands succeed and take B from 2 to 50 and then 60. Success inside a
           // parent is provisional: when the parent fails afterwards, B returns to 2 together with
           // A.
           EXPECT_EQ(CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), t.fB, 50).get()), kSuccess);
           EXPECT_EQ(CmdUtils::ProcessCommand(Make(kOtherCmd, cmd.GetTargetDataBase(), t.fB, 60).get()), kSuccess);
           ErrorUtils::RvSetGlobalErrorCode(kTestError);
         };
       },
       kNestingCmd},
      {"a nested failure left standing",
       [](CommandTest& t) {
         // The parent's script neither looks at the nested result nor clears the code, so the code
         // is still set when its Do returns and the parent fails as well.
         // NestedFailureRollsBackOnlyTheNestedCommand shows the opposite choice.
         gScripts[kOtherCmd] = [](Command&) { ErrorUtils::RvSetGlobalErrorCode(kTestError); };
         gScripts[kNestingCmd] = [&t](Command& cmd) {
           CmdUtils::ProcessCommand(Make(kOtherCmd, cmd.GetTargetDataBase(), t.fB, 60).get());
         };
       },
       kNestingCmd},
      {"an injected failure of the outermost Do",
       [](CommandTest& t) {
         // No script is stored for this case, so the command's own Do sets no error and the
         // failure comes from the command manager alone.
         t.Manager().InjectFailure({vlhost::FailurePoint::kOutermostDo, kTestError, kInvalidClass, 0});
       },
       kSetCmd},
      {"an injected failure of a nested Do",
       [](CommandTest& t) {
         t.Manager().InjectFailure({vlhost::FailurePoint::kNestedDo, kTestError, kSetCmd, 0});
         gScripts[kNestingCmd] = [&t](Command& cmd) {
           CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), t.fB, 50).get());
         };
       },
       kNestingCmd},
      {"a nested Do that throws",
       [](CommandTest& t) {
         // The exception must not travel out of ProcessCommand. It turns into kFailure, and the
         // nested command that succeeded just before it is rolled back with the parent.
         gScripts[kOtherCmd] = [](Command&) { throw std::runtime_error("broken command"); };
         gScripts[kNestingCmd] = [&t](Command& cmd) {
           CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), t.fB, 50).get());
           CmdUtils::ProcessCommand(Make(kOtherCmd, cmd.GetTargetDataBase(), t.fB, 51).get());
         };
       },
       kNestingCmd,
       kFailure},
      {"a sequence left open inside Do",
       [](CommandTest& t) {
         gScripts[kNestingCmd] = [&t](Command& cmd) {
           // The returned sequence is dropped and not ended by the script. The failing parent has
           // to close it, which the depth of 0 checked after each case confirms.
           CmdUtils::BeginCommandSequence();
           CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), t.fB, 50).get());
           ErrorUtils::RvSetGlobalErrorCode(kTestError);
         };
       },
       kNestingCmd},
  };
  // Gives A the value 3 and the history one step. Every case then tries to set A to 4, so an
  // unchanged snapshot and a count that stays at 1 show that the failure touched neither.
  ASSERT_EQ(Process(kSetCmd, fA, 3), kSuccess);  // one step before
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gScripts.clear();
    c.arrange(*this);
    const Snapshot before = Take(fDB);
    InterfacePtr<ICommand> cmd = Make(c.cls, fDB, fA, 4);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), c.expected);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.expected);
    EXPECT_EQ(Take(fDB), before);
    EXPECT_EQ(Manager().CountUndoSteps(fDB), 1);
    EXPECT_EQ(Manager().GetDepth(), 0);
    EXPECT_FALSE(cmd->IsDone());
    // Disarms a failure that has not struck yet, so it cannot strike in the next case.
    Manager().ClearInjectedFailures();
  }
  // The history before the failures is intact.
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
}

// A nested command that fails is rolled back alone; a parent that clears the code keeps
// its own change and makes one step.
TEST_F(CommandTest, NestedFailureRollsBackOnlyTheNestedCommand) {
  // B goes from 2 to 60 and back to 2 when this command fails. The parent then clears the code and
  // sets B to 62, so one undo has to lead from 9 and 62 back to 1 and 2.
  gScripts[kOtherCmd] = [](Command&) { ErrorUtils::RvSetGlobalErrorCode(kTestError); };
  ErrorCode nestedResult = kSuccess;
  gScripts[kNestingCmd] = [&](Command& cmd) {
    nestedResult = CmdUtils::ProcessCommand(Make(kOtherCmd, cmd.GetTargetDataBase(), fB, 60).get());
    // Checked while the parent's Do is still running: the nested roll-back takes effect before
    // ProcessCommand returns and does not wait for the parent's end.
    EXPECT_EQ(ValueOf(fB), 2);
    // Nothing runs while the error is pending.
    EXPECT_EQ(CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), fB, 61).get()), kTestError);
    // Without this the next command would be refused with the pending code like the one before it,
    // and the parent itself would end with an error and lose its change to A.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(CmdUtils::ProcessCommand(Make(kSetCmd, cmd.GetTargetDataBase(), fB, 62).get()), kSuccess);
  };
  ASSERT_EQ(Process(kNestingCmd, fA, 9), kSuccess);
  EXPECT_EQ(nestedResult, kTestError);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "do 61"), 0);  // refused, not run
  EXPECT_EQ(ValueOf(fA), 9);
  EXPECT_EQ(ValueOf(fB), 62);
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 1);
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
  EXPECT_EQ(ValueOf(fB), 2);
}

TEST_F(CommandTest, SequencesAreOneStepOrRolledBackWhole) {
  // A null stepName marks the rows whose sequence has to fail and leave no step.
  struct Case {
    const char* name;
    bool fail;             // the code at the end
    bool injected;         // through the failure seam instead
    const char* stepName;  // when kept
  };
  const Case cases[] = {
      {"named sequence", false, false, "Two Things"},
      {"failing sequence", true, false, nullptr},
      {"injected failure at the end", false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty history, since the kept sequence is undone and leaves a step
    // to redo. The counts of 1 and 0 below depend on it.
    Manager().ClearHistory(fDB);
    const Snapshot before = Take(fDB);
    if (c.injected) Manager().InjectFailure({vlhost::FailurePoint::kSequence, kTestError, kInvalidClass, 0});
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(RvString("kTwoThings"));
    EXPECT_EQ(Process(kSetCmd, fA, 100), kSuccess);
    EXPECT_EQ(Process(kOtherCmd, fB, 200), kSuccess);
    // No command makes this object, so commandCount stays at 2. It still has to disappear with the
    // sequence, through undo in the first case and through the roll-back in the other two.
    UID made = NewObject(fDB, 300);  // a direct change inside the sequence
    if (c.fail) ErrorUtils::RvSetGlobalErrorCode(kTestError);
    const ErrorCode result = CmdUtils::EndCommandSequence(sequence);
    if (c.stepName) {
      EXPECT_EQ(result, kSuccess);
      ASSERT_EQ(Manager().CountUndoSteps(fDB), 1);
      EXPECT_EQ(UndoName(), c.stepName);
      EXPECT_EQ(Manager().GetUndoStep(fDB).commandCount, 2);
      ASSERT_EQ(Manager().Undo(fDB), kSuccess);
      EXPECT_FALSE(fDB->IsValidUID(made));
    } else {
      EXPECT_EQ(result, kTestError);
      EXPECT_EQ(Manager().CountUndoSteps(fDB), 0);
    }
    // Shared by both outcomes: undoing a kept sequence and rolling back a failed one must end in
    // the same state.
    EXPECT_EQ(Take(fDB), before);
    ErrorUtils::RvClearGlobalError();
  }
}

// A sequence of many commands keeps one part of changes for the database, and still goes
// back and forth exactly, objects made in it and changed afterwards or deleted included.
TEST_F(CommandTest, ASequenceFoldsTheChangesOfItsCommandsAndUndoesAndRedoesThemExactly) {
  struct Case {
    const char* name;
    bool deleteMade;  // a later command deletes the object an earlier one made
    int32 parts;
  };
  // Each case runs 15 commands, or 16 with the deletion, and still expects one part, because all
  // their changes lie in one database.
  const Case cases[] = {{"changes and a made object", false, 1}, {"with a deletion", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager().ClearHistory(fDB);
    UID made;
    // Both scripts share the local variable through a reference: this one stores the new UID
    // there, the commands on that object read it, and the kNestingCmd script deletes it.
    gScripts[kOtherCmd] = [&](Command& cmd) { made = NewObject(cmd.GetTargetDataBase(), 40); };
    gScripts[kNestingCmd] = [&](Command& cmd) { cmd.GetTargetDataBase()->DeleteUID(made); };
    const Snapshot before = Take(fDB);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // A runs through 100 to 109 here and ends at 7 after the last command. Only the first old
    // value and the last new one matter for undo and redo.
    for (int32 i = 0; i < 10; ++i) ASSERT_EQ(Process(kSetCmd, fA, 100 + i), kSuccess);
    ASSERT_EQ(Process(kOtherCmd, fB, 5), kSuccess);
    for (int32 i = 0; i < 3; ++i) ASSERT_EQ(Process(kSetCmd, made, 50 + i), kSuccess);
    if (c.deleteMade) {
      ASSERT_EQ(Process(kNestingCmd, fB, 6), kSuccess);
    }
    ASSERT_EQ(Process(kSetCmd, fA, 7), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    const Snapshot after = Take(fDB);
    EXPECT_EQ(ValueOf(fA), 7);
    // The made object starts at 40 and is then set to 50, 51 and 52. In the second case it exists
    // only within the sequence, so neither end state contains it.
    EXPECT_EQ(ValueOf(made), c.deleteMade ? -1 : 52);
    EXPECT_EQ(Manager().GetUndoStep(fDB).partCount, c.parts);
    // Saved at the sequence's end: redo comes back to the saved state.
    const quiretest::ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "folded-sequence.vldoc";
    ASSERT_EQ(fDB->SaveAs(VlFile(file), kFalse), kSuccess);
    // The second round undoes a state that redo produced, not the one the commands produced, which
    // catches a step that can be replayed only once. Undo leaves the saved state and marks the
    // database modified; redo returns to it and clears the mark.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(Manager().Undo(fDB), kSuccess);
      EXPECT_EQ(Take(fDB), before);
      EXPECT_TRUE(fDB->IsModified());
      ASSERT_EQ(Manager().Redo(fDB), kSuccess);
      EXPECT_EQ(Take(fDB), after);
      EXPECT_FALSE(fDB->IsModified());
    }
    // What follows the sequence still finds the object as the sequence left it.
    ASSERT_EQ(Process(kSetCmd, fA, 8), kSuccess);
    ASSERT_EQ(Manager().Undo(fDB), kSuccess);
    EXPECT_EQ(Take(fDB), after);
    // The scripts refer to the variable declared inside this loop pass, so they are removed before
    // it goes out of scope.
    gScripts.clear();
  }
}

// An inner sequence that fails takes only its own commands back with it.
TEST_F(CommandTest, FailingInnerSequenceLeavesTheOuterOne) {
  // A goes from 1 to 100 in the outer sequence and to 101 in the inner one. The failing inner
  // sequence takes A back to 100, not to 1, and B back to 2.
  ICommandSequence* outer = CmdUtils::BeginCommandSequence();
  ASSERT_EQ(Process(kSetCmd, fA, 100), kSuccess);
  ICommandSequence* inner = CmdUtils::BeginCommandSequence();
  ASSERT_EQ(Process(kSetCmd, fB, 200), kSuccess);
  ASSERT_EQ(Process(kSetCmd, fA, 101), kSuccess);
  ErrorUtils::RvSetGlobalErrorCode(kTestError);
  EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kTestError);
  EXPECT_EQ(ValueOf(fA), 100);
  EXPECT_EQ(ValueOf(fB), 2);
  // The error has to be cleared before the outer sequence ends, because a code pending at that
  // point would fail the outer one too.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
  ASSERT_EQ(Manager().CountUndoSteps(fDB), 1);
  EXPECT_EQ(UndoName(), "Set Value");  // an unnamed sequence takes its first command's name
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
}

// With sequence marks disabled, commands and direct changes join one step.
TEST_F(CommandTest, DisabledSequenceMarksJoinOneStep) {
  CmdPrivateUtils::DisableSettingSequenceMarks();
  ASSERT_EQ(Process(kSetCmd, fA, 11), kSuccess);
  CmdPrivateUtils::DisableSettingSequenceMarks();  // nested pairs
  const UID made = NewObject(fDB, 12);
  CmdPrivateUtils::EnableSettingSequenceMarks();
  ASSERT_EQ(Process(kOtherCmd, fB, 13), kSuccess);
  // The inner enable has only balanced the inner disable, so the step is still open. It is filed
  // when the outermost pair closes, and then holds both commands and the object made between them.
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 0);
  CmdPrivateUtils::EnableSettingSequenceMarks();
  ASSERT_EQ(Manager().CountUndoSteps(fDB), 1);
  EXPECT_EQ(UndoName(), "Set Value");
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
  EXPECT_EQ(ValueOf(fB), 2);
  EXPECT_FALSE(fDB->IsValidUID(made));
}

TEST_F(CommandTest, SequenceCmdBracketsItsSubCommands) {
  gScripts[kSequenceCmd] = [&](Command& cmd) {
    // The cast holds because the definitions map the command interface of kSequenceCmd to
    // ScriptedSequenceCmd. Another class must not be given this script.
    auto& self = static_cast<ScriptedSequenceCmd&>(cmd);
    self.BeginSequence();
    InterfacePtr<ISubCommandList> subs(&cmd, kSubCommandListIID);
    for (int32 value : {41, 42}) {
      InterfacePtr<ICommand> sub = Make(kSetCmd, fDB, fB, value);
      CmdUtils::ProcessCommand(sub.get());
      // The command is processed first and handed over last, because forget() leaves the pointer
      // empty. The list keeps the subcommands reachable after Do, which the checks below rely on.
      subs->AddCommand(sub.forget());
    }
    self.EndSequence();
    self.EndSequence();  // a second end changes nothing
  };
  InterfacePtr<ICommand> cmd = Make(kSequenceCmd, fDB, fA, 40);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  InterfacePtr<ISubCommandList> subs(cmd, kSubCommandListIID);
  ASSERT_EQ(subs->Length(), 2);
  // Positions count from 0, so 1 is the second subcommand and 2, one past the end, gives a null
  // pointer.
  EXPECT_EQ(GetClass(subs->GetNthCommand(1)), kSetCmd);
  EXPECT_EQ(subs->GetNthCommand(2), nullptr);
  EXPECT_EQ(ValueOf(fB), 42);
  // The command and its two subcommands form one step: A goes to 40 and B to 41 and then 42, and a
  // single undo restores 1 and 2.
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 1);
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
  EXPECT_EQ(ValueOf(fB), 2);
}

TEST_F(CommandTest, ScheduledCommandsRunAfterwardsByPriorityThenOrder) {
  gScripts[kNestingCmd] = [&](Command&) {
    // Queued as 1 low, 2 high, 3 medium and 4 high, they run as 2, 4, 3, 1. The two high ones keep
    // the order in which they were scheduled, and B ends at 1 because the low-priority command
    // runs last.
    const std::pair<int32, int32> queued[] = {{1, ICommand::kLowPriority},
                                              {2, ICommand::kHighPriority},
                                              {3, ICommand::kMediumPriority},
                                              {4, ICommand::kHighPriority}};
    // The pointer returned by Make is gone at the end of each pass, while the command runs only
    // after the parent's Do and notification. The queue therefore has to keep the command alive by
    // itself.
    for (auto [value, priority] : queued)
      EXPECT_EQ(CmdUtils::ScheduleCommand(Make(kSetCmd, fDB, fB, value).get(), priority), kSuccess);
    EXPECT_EQ(Manager().CountScheduled(), 4);
    // The queue is already in running order: a high-priority command stands first although a low
    // one was scheduled before it.
    EXPECT_EQ(Manager().GetNthScheduledPriority(0), ICommand::kHighPriority);
    gLog.push_back("end of do");
  };
  ASSERT_EQ(Process(kNestingCmd, fA, 0), kSuccess);
  const std::vector<std::string> expected = {"do 0",   "end of do", "notify 0 do", "do 2", "notify 2 do", "do 4",
                                             "notify 4 do", "do 3", "notify 3 do", "do 1", "notify 1 do"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(Manager().CountScheduled(), 0);
  EXPECT_EQ(ValueOf(fB), 1);
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 5);  // each scheduled command is a step of its own
}

TEST_F(CommandTest, ScheduledCommandsOfAFailureAreDropped) {
  gScripts[kNestingCmd] = [&](Command& cmd) {
    // Neither 70 nor the 72 scheduled by the nested command may reach B. The nested command itself
    // succeeds, so its scheduled command goes only because the parent fails.
    CmdUtils::ScheduleCommand(Make(kSetCmd, fDB, fB, 70).get(), ICommand::kHighPriority);
    CmdUtils::ProcessCommand(Make(kOtherCmd, cmd.GetTargetDataBase(), fB, 71).get());
    ErrorUtils::RvSetGlobalErrorCode(kTestError);
  };
  // What a nested command scheduled goes with its failing parent too.
  gScripts[kOtherCmd] = [&](Command&) {
    CmdUtils::ScheduleCommand(Make(kSetCmd, fDB, fB, 72).get(), ICommand::kHighPriority);
  };
  EXPECT_EQ(Process(kNestingCmd, fA, 5), kTestError);
  EXPECT_EQ(Manager().CountScheduled(), 0);
  EXPECT_EQ(ValueOf(fB), 2);
  EXPECT_EQ(ValueOf(fA), 1);

  // A scheduled command of a sequence waits for its end, and goes when it fails.
  ErrorUtils::RvClearGlobalError();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  CmdUtils::ScheduleCommand(Make(kSetCmd, fDB, fB, 73).get(), ICommand::kLowPriority);
  // An open sequence holds scheduled commands back just as a running command does: the command is
  // counted but B is still 2.
  EXPECT_EQ(Manager().CountScheduled(), 1);
  EXPECT_EQ(ValueOf(fB), 2);
  ErrorUtils::RvSetGlobalErrorCode(kTestError);
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_EQ(Manager().CountScheduled(), 0);
  EXPECT_EQ(ValueOf(fB), 2);

  // With nothing running, a scheduled command runs at once.
  ErrorUtils::RvClearGlobalError();
  // Neither a command nor a sequence is open, so there is nothing to wait for and even low
  // priority does not delay it.
  EXPECT_EQ(CmdUtils::ScheduleCommand(Make(kSetCmd, fDB, fB, 74).get(), ICommand::kLowPriority), kSuccess);
  EXPECT_EQ(ValueOf(fB), 74);
}

TEST_F(CommandTest, UndoNameIsTheTranslatedName) {
  struct Case {
    const char* name;
    std::function<void(ICommand*)> prepare;
    const char* expected;
  };
  // The first row takes the key from CreateName through the string table. The second sets another
  // key before processing and so replaces it. The third uses the same key marked as not
  // translatable, and the key itself is the name.
  const Case cases[] = {
      {"CreateName, translated", [](ICommand*) {}, "Set Value"},
      {"a name set on the command wins", [](ICommand* cmd) { cmd->SetName(RvString("kRenamed")); }, "Renamed Step"},
      {"plain text stays as it is",
       [](ICommand* cmd) { cmd->SetName(RvString("kRenamed", RvString::kNoTranslate)); }, "kRenamed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<ICommand> cmd = Make(kSetCmd, fDB, fA, 6);
    c.prepare(cmd.get());
    // Every case sets A to 6, so from the second on the value does not actually change. Each
    // command still files a step of its own, which is why the newest name differs each time.
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(UndoName(), c.expected);
    EXPECT_EQ(cmd->GetName().GetUTF8String(), c.expected);
  }
}

TEST_F(CommandTest, WhereTheStepIsKept) {
  IDataBase* noHistory = MakeDataBase(1);
  IDataBase* session = MakeDataBase(2);
  const UID onNoHistory = NewObject(noHistory, 1);
  // Must be in place before the command with the predefined target runs, since that step is filed
  // in this database's history.
  Manager().SetSessionDataBase(session);

  // A database that keeps no history changes all the same.
  ASSERT_EQ(CmdUtils::ProcessCommand(Make(kSetCmd, noHistory, onNoHistory, 5).get()), kSuccess);
  EXPECT_EQ(ValueOf(noHistory, onNoHistory), 5);
  EXPECT_EQ(Manager().CountUndoSteps(noHistory), 0);

  // kNoUndo: the change stays, no step is kept.
  InterfacePtr<ICommand> quiet = Make(kSetCmd, fDB, fA, 6);
  quiet->SetUndoability(ICommand::kNoUndo);
  ASSERT_EQ(CmdUtils::ProcessCommand(quiet.get()), kSuccess);
  EXPECT_EQ(ValueOf(fA), 6);
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 0);

  // A predefined target keeps its step in the session database's history.
  gScripts[kOtherCmd] = [](Command& cmd) { cmd.SetTarget(ICommand::kApplicationTarget); };
  ASSERT_EQ(Process(kOtherCmd, fB, 7), kSuccess);
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 0);
  ASSERT_EQ(Manager().CountUndoSteps(session), 1);
  ASSERT_EQ(Manager().Undo(session), kSuccess);
  EXPECT_EQ(ValueOf(fB), 2);

  // An auto-undo sequence joins the last step of the database it was begun on.
  ASSERT_EQ(Manager().Redo(session), kSuccess);
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(session);
  EXPECT_EQ(sequence->GetDataBase(), session);
  // This command's own target is fDB, yet inside the auto-undo sequence it joins the session's
  // step. The undo below therefore reverses both changes: B returns to 2, and A to 6, the value
  // the kNoUndo command left.
  ASSERT_EQ(Process(kSetCmd, fA, 8), kSuccess);
  EXPECT_EQ(CmdUtils::EndAutoUndoSequence(sequence), kSuccess);
  EXPECT_EQ(Manager().CountUndoSteps(session), 1);
  EXPECT_EQ(Manager().CountUndoSteps(fDB), 0);
  ASSERT_EQ(Manager().Undo(session), kSuccess);
  EXPECT_EQ(ValueOf(fA), 6);
  EXPECT_EQ(ValueOf(fB), 2);

  // A database's history goes when it closes.
  DBUtils::DeleteDataBase(session);
  // Deleted by hand above, so it leaves the list as well; otherwise TearDown would delete it a
  // second time.
  fOwned.erase(std::find(fOwned.begin(), fOwned.end(), session));
  EXPECT_EQ(Manager().CountUndoSteps(session), 0);
  EXPECT_EQ(Manager().GetSessionDataBase(), nullptr);
}

// An auto-undo sequence (a save's log event) files no step of its own: it joins the last
// step, else its changes are where the history starts; nothing is left to redo. A save
// right after it is the state the history leads back to.
TEST_F(CommandTest, AnAutoUndoSequenceJoinsTheLastStep) {
  struct Case {
    const char* title;
    std::vector<int32> changes;  // values given to A, one command each
    int32 undos;                 // then undone
    int32 undoSteps;             // after the sequence
    int32 undoneA;               // after one more undo, when there is a step
  };
  // Two changes take A from 1 to 10 to 11. With one undone, A is 10, one step remains and one
  // waits for redo; the sequence joins the remaining step and drops the redo, so the next undo
  // gives 1. Where no step remains, undoneA is not read.
  const Case cases[] = {
      {"after a change", {10}, 0, 1, 1},
      {"after two changes", {10, 11}, 0, 2, 10},
      {"with no history", {}, 0, 0, 0},
      {"after the only change was undone", {10}, 1, 0, 0},
      {"after the last change was undone", {10, 11}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A database of its own for each case, so no history or modified flag carries over from the
    // case before.
    IDataBase* db = MakeDataBase(2);
    const UID a = NewObject(db, 1), b = NewObject(db, 2);
    for (int32 value : c.changes) ASSERT_EQ(CmdUtils::ProcessCommand(Make(kSetCmd, db, a, value).get()), kSuccess);
    for (int32 n = 0; n < c.undos; ++n) ASSERT_EQ(Manager().Undo(db), kSuccess);
    // This is the value of the last command still in the history, for example 10 in the first
    // case. It serves below both as the state redo must reach and as that command's label in the
    // log.
    const int32 aBefore = ValueOf(db, a);
    IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
    ASSERT_EQ(CmdUtils::ProcessCommand(Make(kOtherCmd, db, b, 20).get()), kSuccess);
    ASSERT_EQ(CmdUtils::EndAutoUndoSequence(sequence), kSuccess);
    // Marks the state after the sequence as the saved one, without writing a file. It has to come
    // after the sequence has ended, so that undoing the joined step leaves the saved state and
    // redoing it returns there.
    db->SetModified(kFalse);
    EXPECT_EQ(Manager().CountUndoSteps(db), c.undoSteps);
    EXPECT_EQ(Manager().CountRedoSteps(db), 0);
    if (c.undoSteps == 0) {
      // With no step to join, the sequence's change cannot be undone: B keeps 20, and the refused
      // undo does not mark the database as modified.
      EXPECT_EQ(Manager().Undo(db), kFailure);
      EXPECT_EQ(ValueOf(db, b), 20);
      EXPECT_FALSE(db->IsModified());
      continue;
    }
    EXPECT_EQ(Manager().GetUndoStep(db).name.GetUTF8String(), "Set Value");
    gLog.clear();
    ASSERT_EQ(Manager().Undo(db), kSuccess);
    EXPECT_EQ(ValueOf(db, a), c.undoneA);
    EXPECT_EQ(ValueOf(db, b), 2);
    EXPECT_TRUE(db->IsModified());
    // Undo notifies in reverse, so the command added by the sequence comes first and the one that
    // made the step second, both within a single undo.
    EXPECT_EQ(gLog, (std::vector<std::string>{"notify 20 undo", "notify " + std::to_string(aBefore) + " undo"}));
    ASSERT_EQ(Manager().Redo(db), kSuccess);
    EXPECT_EQ(ValueOf(db, a), aBefore);
    EXPECT_EQ(ValueOf(db, b), 20);
    EXPECT_FALSE(db->IsModified()) << "back at the saved state";
  }
}

// Changes in two databases under one command are one step of its target.
TEST_F(CommandTest, OneStepAcrossDataBases) {
  IDataBase* other = MakeDataBase(2);
  const UID there = NewObject(other, 1);
  // The script writes directly into the second database, while the command targets fDB. The step
  // belongs to the target's history alone, so an undo asked of fDB has to restore the objects in
  // both.
  gScripts[kSetCmd] = [&](Command&) {
    InterfacePtr<ITestValue> object(static_cast<ITestValue*>(other->Instantiate(there, kTestValueIID)));
    object->Set(55);
  };
  ASSERT_EQ(Process(kSetCmd, fA, 44), kSuccess);
  EXPECT_EQ(Manager().GetUndoStep(fDB).dataBaseCount, 2);
  EXPECT_EQ(Manager().CountUndoSteps(other), 0);
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(fA), 1);
  EXPECT_EQ(ValueOf(other, there), 1);
}

// Observers of the target workspace's subject hear the change at once and get the lazy
// list data once the outermost command is over; undo reports the reverse.
class ListObserver : public CObserver {
 public:
  ListObserver() : CObserver(nullptr) {}
  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void* changedBy) override {
    updates.push_back({change, protocol, changedBy});
    depthAtUpdate = vlhost::CommandManager::Get().GetDepth();
  }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData* data) override {
    // A failed cast ends the method through ASSERT_NE before the pointer is used. The two item
    // lists are copied into the record, so they can be read after the notification is over.
    auto* list = dynamic_cast<const ListLazyNotificationData<UID>*>(data);
    ASSERT_NE(list, nullptr);
    lazy.push_back({list->GetAddedItems(), list->GetDeletedItems()});
    depthAtLazy = vlhost::CommandManager::Get().GetDepth();
  }
  struct Seen {
    ClassID change;
    RvIID protocol;
    void* changedBy;
  };
  std::vector<Seen> updates;
  std::vector<std::pair<std::vector<UID>, std::vector<UID>>> lazy;
  int32 depthAtUpdate = -1, depthAtLazy = -1;
};

TEST_F(CommandTest, SwatchCommandBroadcastsOnTheTargetWorkspace) {
  const UID workspace = NewObject(fDB, 0, kWorkspaceBoss);
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(fDB->Instantiate(workspace, kSubjectIID)));
  ASSERT_TRUE(subject);
  ListObserver observer;
  // The observer is a local of the test and is attached for one protocol only. It has to be
  // detached with the same arguments before the test returns, as the last line does.
  subject->AttachObserver(&observer, kSwatchListChangeProtocolIID, kObserverIID);

  InterfacePtr<ICommand> cmd = Make(kSwatchCmd, fDB, workspace, 5);
  // These are the items the broadcast reports. The command's target stays the workspace, whose
  // value it sets from 0 to 5.
  cmd->SetItemList(UIDList(fDB, {fA, fB}));
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_TRUE(static_cast<SwatchCommand*>(cmd.get())->HasRecordedChange());
  ASSERT_EQ(observer.updates.size(), 1u);
  EXPECT_EQ(observer.updates[0].change, kSwatchCmd);
  EXPECT_EQ(observer.updates[0].protocol, kSwatchListChangeProtocolIID);
  EXPECT_EQ(observer.updates[0].changedBy, static_cast<void*>(cmd.get()));
  EXPECT_EQ(observer.depthAtUpdate, 1);  // at once, inside the command
  ASSERT_EQ(observer.lazy.size(), 1u);
  EXPECT_EQ(observer.lazy[0].first, (std::vector<UID>{fA, fB}));
  EXPECT_TRUE(observer.lazy[0].second.empty());
  EXPECT_EQ(observer.depthAtLazy, 0);  // after it

  // Undo takes the additions back, and says so.
  ASSERT_EQ(Manager().Undo(fDB), kSuccess);
  EXPECT_EQ(ValueOf(workspace), 0);
  // Undo produces one more notice of each kind. The lazy data is mirrored: the added list is empty
  // and A and B now stand in the deleted list.
  ASSERT_EQ(observer.updates.size(), 2u);
  ASSERT_EQ(observer.lazy.size(), 2u);
  EXPECT_TRUE(observer.lazy[1].first.empty());
  EXPECT_EQ(observer.lazy[1].second, (std::vector<UID>{fA, fB}));
  subject->DetachObserver(&observer, kSwatchListChangeProtocolIID, kObserverIID);
}

// A failure injected for the base's Do strikes there, so the swatch command itself sees it;
// a failure of any Do waits until the command's whole Do has returned.
TEST_F(CommandTest, AnInjectedFailureStrikesInsideTheSwatchCommandsDo) {
  const UID workspace = NewObject(fDB, 0, kWorkspaceBoss);
  struct Case {
    const char* name;
    vlhost::FailurePoint point;
    ErrorCode seenInside;
  };
  // In the first case the error is already set when SwatchCommand::Do returns, so the command
  // records kTestError. In the second it is raised after the whole Do, so the command records
  // kSuccess, although ProcessCommand returns kTestError both times.
  for (const Case& c : {Case{"at the base's Do", vlhost::FailurePoint::kSwatchCommandDo, kTestError},
                        Case{"after any Do", vlhost::FailurePoint::kAnyDo, kSuccess}}) {
    SCOPED_TRACE(c.name);
    // Reset so that the kTestError recorded in the first case cannot be mistaken for a result of
    // the second.
    gCodeAfterSwatchDo = kSuccess;
    const Snapshot before = Take(fDB);
    Manager().InjectFailure({c.point, kTestError, kSwatchCmd, 0});
    EXPECT_EQ(CmdUtils::ProcessCommand(Make(kSwatchCmd, fDB, workspace, 5).get()), kTestError);
    EXPECT_EQ(gCodeAfterSwatchDo, c.seenInside);
    EXPECT_TRUE(Take(fDB) == before);
    ErrorUtils::RvClearGlobalError();
  }
}

}  // namespace
