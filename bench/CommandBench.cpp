// Processing, undoing and redoing a small command, against the same three changes made
// directly on the object without the command manager (the ratio counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

// Registers a persistent object holding one integer and a command that sets it, then compares two
// ways of changing that object. Fixture installs both implementations, loads the boss definitions
// that refer to them, and creates a database holding the single object both sides share. Each
// iteration processes, undoes and redoes one command, then makes three plain Set calls on the same
// object. The two times are summed separately and reported as averages and a ratio.
constexpr PluginID kBenchPlugin{0xf7f62};
constexpr RvIID kBenchValueIID{0xfd4fe};
constexpr ClassID kBenchValueBoss{0xf85fe};
constexpr ClassID kBenchSetCmd{0xf85ff};

class IBenchValue : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBenchValueIID;
  virtual int32 Get() const = 0;
  virtual void Set(int32 value) = 0;
};

class BenchValue : public CRvUnknown<IBenchValue> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 Get() const override { return fValue; }
  void Set(int32 value) override {
    // PreDirty has to come before the assignment, while fValue still holds the old number. There
    // is no equality test, so setting the value already held takes the same path.
    PreDirty();
    fValue = value;
  }
  // This is the only state that passes through the stream; a field added to the class would have
  // to be transferred here too.
  void ReadWrite(IRvStream* stream, const ImplementationID&) { stream->XferInt32(fValue); }

 private:
  int32 fValue = 0;
};

class BenchSetCmd : public Command {
 public:
  using Command::Command;

 protected:
  // The database comes from the command's own target data, so SetRef must have been called before
  // the command is processed.
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    SetTarget(target->GetDataBase());
  }
  // Makes one Set call and keeps no old value; the class has no undo code of its own.
  void Do() override {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    InterfacePtr<ICommandIntData> value(this, kCommandIntDataIID);
    InterfacePtr<IBenchValue> object(static_cast<IBenchValue*>(target->QueryObject(kBenchValueIID)));
    object->Set(value->Get());
  }
  RvString* CreateName() override { return new RvString("Set Value", RvString::kNoTranslate); }
};

// The ids are written out as literals and must agree with the constants above and with the
// implementation ids Fixture installs. For example, 0xfd4fe is kBenchValueIID, so asking a
// kBenchValueBoss object for it leads to 0xf06fe, which is BenchValue.
const char* kDefinitions = R"(
implementation 0xf06fe BenchValue
implementation 0xf06ff BenchSetCmd
boss 0xf85fe kBenchValueBoss {
  0xfd4fe -> 0xf06fe
}
boss 0xf85ff kBenchSetCmd {
  0x1001 -> 0xf06ff
  0x1004 -> 0xf0610
  0x1002 -> 0xf0612
}
)";

struct Fixture {
  // Declared first, so it exists before the constructor body asks for the session and is destroyed
  // only after the destructor body has deleted the database.
  vlhost::Host host;
  IDataBase* db = nullptr;
  UID uid;

  Fixture() {
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    registry->InstallImplementation(kBenchPlugin, ImplementationID{0xf06fe}, &ImplementationCallbacks<BenchValue>::Create,
                                    &ImplementationCallbacks<BenchValue>::Destroy,
                                    &ImplementationCallbacks<BenchValue>::SizeOf,
                                    &ImplementationCallbacks<BenchValue>::ReadWrite, nullptr, nullptr);
    // No ReadWrite callback is given here, because BenchSetCmd has no fields of its own; its
    // target and value sit in separate data interfaces.
    registry->InstallImplementation(kBenchPlugin, ImplementationID{0xf06ff}, &ImplementationCallbacks<BenchSetCmd>::Create,
                                    &ImplementationCallbacks<BenchSetCmd>::Destroy,
                                    &ImplementationCallbacks<BenchSetCmd>::SizeOf, nullptr, nullptr, nullptr);
    std::vector<std::string> errors;
    host.GetObjectModel().LoadDefinitions(kDefinitions, kBenchPlugin, "bench.bosses", errors);
    db = DBUtils::CreateDataBase(2, kFalse);
    db->CreateNew(0);
    uid = db->NewUID(kBenchValueBoss);
  }
  ~Fixture() { DBUtils::DeleteDataBase(db); }

  void ProcessUndoRedo(int32 value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBenchSetCmd));
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->SetRef(UIDRef(db, uid));
    InterfacePtr<ICommandIntData>(cmd, kCommandIntDataIID)->Set(value);
    CmdUtils::ProcessCommand(cmd.get());
    vlhost::CommandManager::Get().Undo(db);
    vlhost::CommandManager::Get().Redo(db);
  }

  // The same three changes, straight on the object.
  void Direct(int32 value) {
    InterfacePtr<IBenchValue> object(static_cast<IBenchValue*>(db->Instantiate(uid, kBenchValueIID)));
    // After ProcessUndoRedo with the same value, before already equals value, so all three calls
    // store one number, each still going through PreDirty.
    const int32 before = object->Get();
    object->Set(value);
    object->Set(before);
    object->Set(value);
  }
};

void BM_ProcessUndoRedo(benchmark::State& state) {
  Fixture fixture;
  using Clock = std::chrono::steady_clock;
  Clock::duration commands{}, direct{};
  int32 value = 0;
  for (auto _ : state) {
    // A new number each time makes every command a real change: in the first iteration the object
    // goes 0 to 1, back to 0 on undo, and to 1 again on redo.
    ++value;
    const auto start = Clock::now();
    fixture.ProcessUndoRedo(value);
    // One clock reading ends the command span and starts the direct one, so nothing falls between
    // them.
    const auto middle = Clock::now();
    fixture.Direct(value);
    const auto end = Clock::now();
    commands += middle - start;
    direct += end - middle;
  }
  const double commandNs = std::chrono::duration<double, std::nano>(commands).count();
  const double directNs = std::chrono::duration<double, std::nano>(direct).count();
  // One "command" here is the whole process, undo and redo: 1000 iterations in 2,000,000 ns give
  // 500,000 per second and a command_ns of 2000.
  state.counters["commands_per_s"] = commandNs > 0 ? static_cast<double>(state.iterations()) * 1e9 / commandNs : 0;
  state.counters["command_ns"] = commandNs / static_cast<double>(state.iterations());
  state.counters["direct_ns"] = directNs / static_cast<double>(state.iterations());
  state.counters["ratio"] = directNs > 0 ? commandNs / directNs : 0;
}
BENCHMARK(BM_ProcessUndoRedo);

}  // namespace
