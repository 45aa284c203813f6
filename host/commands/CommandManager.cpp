// The command manager: a frame per running command or sequence, the journal steps the
// innermost frame holds open, the undo history per database and the schedule queue.
//
// Every frame holds a journal step open on each open database; one opened inside another
// frame's step is a nested level of it. A failing inner frame rolls back its own level
// alone, a succeeding one leaves its changes to the outer step, so a step keeps one
// image (or change record) of each object however many commands touched it, and undo
// walks a step's parts backwards and redo forwards.
#include "vlhost/CommandManager.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "CommandInternal.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

constexpr std::size_t kMaxUndoSteps = 500;

struct Part {
  IDataBase* db;
  std::shared_ptr<ChangeSet> changes;
};

struct Step {
  RvString name;
  std::vector<Part> parts;
  // In the order their DoNotify ran: nested commands before their parent.
  std::vector<InterfacePtr<ICommand>> commands;
};
using StepPtr = std::shared_ptr<Step>;

struct History {
  std::deque<StepPtr> undo;  // latest last
  std::vector<StepPtr> redo;  // next redo last
};

struct Scheduled {
  InterfacePtr<ICommand> cmd;
  int32 priority;
  uint64 order;
};

class Sequence final : public IAutoUndoSequence {
 public:
  Sequence(IDataBase* db, uint64 serial) : fDataBase(db), fSerial(serial) {}
  ~Sequence() override = default;
  void SetName(const RvString& name) override { fName = name; }
  const RvString& GetName() const override { return fName; }
  IDataBase* GetDataBase() const override { return fDataBase; }
  uint64 GetSerial() const { return fSerial; }
  void ForgetDataBase() { fDataBase = nullptr; }

 private:
  RvString fName;
  IDataBase* fDataBase;
  uint64 fSerial;
};

enum class FrameKind { kCommand, kSequence, kAutoUndo, kMarks };

struct Frame {
  FrameKind kind = FrameKind::kCommand;
  InterfacePtr<ICommand> command;
  std::unique_ptr<Sequence> sequence;
  std::vector<IDataBase*> openSteps;
  std::vector<Part> parts;
  std::vector<InterfacePtr<ICommand>> commands;
  std::vector<Scheduled> scheduled;
  IDataBase* target = nullptr;
  InterfacePtr<ICommand> firstCommand;  // names an unnamed sequence

  bool IsSequence() const { return kind == FrameKind::kSequence || kind == FrameKind::kAutoUndo; }
};

bool IsOpen(IDataBase* db) {
  if (!db) return false;
  const std::vector<IDataBase*> open = OpenDataBases();
  return std::find(open.begin(), open.end(), db) != open.end();
}

template <class T>
InterfacePtr<T> Hold(T* object) {
  if (object) object->AddRef();
  return InterfacePtr<T>(object);
}

// The session boss carries this; its end is the host's end, before plug-ins unload.
class ICommandManagerAnchor : public IRvUnknown {
 public:
  [[maybe_unused]] static constexpr RvIID kDefaultIID = kCommandManagerAnchorIID;
};
class CommandManagerAnchor : public CRvUnknown<ICommandManagerAnchor> {
 public:
  using CRvUnknown::CRvUnknown;
  ~CommandManagerAnchor() override { CommandManager::Get().Reset(); }
};
VL_HOST_IMPLEMENTATION(CommandManagerAnchor, kCommandManagerAnchorImpl);

}  // namespace

struct CommandManager::State {
  std::vector<std::unique_ptr<Frame>> frames;
  std::unordered_map<IDataBase*, History> histories;
  std::vector<Scheduled> queue;
  std::size_t undoLimit = kMaxUndoSteps;
  uint64 nextOrder = 1;
  uint64 nextSerial = 1;
  int32 scopes = 0;
  int32 marksDisabled = 0;
  bool draining = false;
  Replay replay = Replay::kNone;
  std::vector<InjectedFailure> failures;
  IDataBase* sessionDB = nullptr;
  Host* anchoredHost = nullptr;
  bool listening = false;

  // ---- set-up ----

  void EnsureAnchored() {
    if (!listening) {
      listening = true;
      AddDataBaseCloseListener([this](IDataBase* db) { DataBaseClosing(db); });
    }
    Host* host = Host::Current();
    if (!host || host == anchoredHost) return;
    anchoredHost = host;
    InterfacePtr<IRvUnknown> anchor(host->GetSession(), kCommandManagerAnchorIID);
  }

  // ---- journal steps of the innermost frame ----

  // A frame begins a step on every open database it has none on yet; inside another
  // frame's step that is a nested level of it, which a failure rolls back alone and a
  // success leaves to the outer step, so that each object is imaged once a step.
  static void OpenSteps(Frame& frame) {
    for (IDataBase* db : OpenDataBases()) {
      DataBaseJournal* journal = GetJournal(db);
      if (!journal || std::find(frame.openSteps.begin(), frame.openSteps.end(), db) != frame.openSteps.end())
        continue;
      journal->BeginStep();
      frame.openSteps.push_back(db);
    }
  }

  // Nested levels end into their outer step and answer nothing; an outermost step answers
  // its changes.
  static void CloseSteps(Frame& frame) {
    for (auto it = frame.openSteps.rbegin(); it != frame.openSteps.rend(); ++it) {
      DataBaseJournal* journal = GetJournal(*it);
      if (!journal) continue;
      std::shared_ptr<ChangeSet> changes = journal->EndStep();
      if (changes && !changes->IsEmpty()) frame.parts.push_back({*it, std::move(changes)});
    }
    frame.openSteps.clear();
  }

  static void RollBackSteps(Frame& frame) {
    for (auto it = frame.openSteps.rbegin(); it != frame.openSteps.rend(); ++it)
      if (DataBaseJournal* journal = GetJournal(*it)) journal->RollBackInnermostStep();
    frame.openSteps.clear();
  }

  // Parts after those of into: one that follows into's last on the same database is
  // folded into it, so that what came later on one database stays one part.
  static void AppendParts(std::vector<Part>& into, std::vector<Part>& later) {
    for (Part& part : later) {
      if (!into.empty() && into.back().db == part.db)
        if (DataBaseJournal* journal = IsOpen(part.db) ? GetJournal(part.db) : nullptr;
            journal && journal->Absorb(into.back().changes, part.changes))
          continue;
      into.push_back(std::move(part));
    }
  }

  static void UndoParts(const std::vector<Part>& parts) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
      if (DataBaseJournal* journal = IsOpen(it->db) ? GetJournal(it->db) : nullptr) journal->Undo(*it->changes);
  }

  static void RedoParts(const std::vector<Part>& parts) {
    for (const Part& part : parts)
      if (DataBaseJournal* journal = IsOpen(part.db) ? GetJournal(part.db) : nullptr) journal->Redo(*part.changes);
  }

  void Notify(const std::vector<InterfacePtr<ICommand>>& commands, bool backwards, Replay kind) {
    const Replay outer = replay;
    replay = kind;
    auto tell = [](ICommand* cmd) {
      GlobalErrorStatePreserver keep;
      CommandRunner::DoNotify(cmd);
    };
    if (backwards) {
      for (auto it = commands.rbegin(); it != commands.rend(); ++it) tell(it->get());
    } else {
      for (const auto& cmd : commands) tell(cmd.get());
    }
    replay = outer;
  }

  // ---- frames ----

  Frame& Push(FrameKind kind) {
    frames.push_back(std::make_unique<Frame>());
    Frame& frame = *frames.back();
    frame.kind = kind;
    OpenSteps(frame);
    return frame;
  }

  void PopSucceeded() {
    std::unique_ptr<Frame> frame = std::move(frames.back());
    frames.pop_back();
    CloseSteps(*frame);
    if (frames.empty()) {
      File(*frame);
      for (Scheduled& s : frame->scheduled) queue.push_back(std::move(s));
      return;
    }
    Frame& parent = *frames.back();
    // Parts go back only with the parent's (databases that opened inside the frame).
    AppendParts(parent.parts, frame->parts);
    for (auto& cmd : frame->commands) parent.commands.push_back(std::move(cmd));
    for (Scheduled& s : frame->scheduled) parent.scheduled.push_back(std::move(s));
    if (!parent.target) parent.target = frame->target;
    if (!parent.firstCommand)
      parent.firstCommand = frame->kind == FrameKind::kCommand ? frame->command : frame->firstCommand;
    OpenSteps(parent);
  }

  // What the frame changed is undone, its commands hear DoNotify again, and what it
  // scheduled is dropped.
  void PopFailed() {
    std::unique_ptr<Frame> frame = std::move(frames.back());
    frames.pop_back();
    RollBackSteps(*frame);
    UndoParts(frame->parts);
    Notify(frame->commands, true, Replay::kRollBack);
    // Databases that opened inside the frame: the parent's changes to them are its own.
    if (!frames.empty()) OpenSteps(*frames.back());
  }

  void PopTop(ErrorCode code) {
    if (frames.back()->kind == FrameKind::kMarks) marksDisabled = 0;
    if (code != kSuccess && frames.back()->IsSequence())
      PopFailed();
    else
      PopSucceeded();
  }

  // Closes the frames above index; false (nothing closed) when a command runs there.
  bool CloseAbove(std::size_t index) {
    for (std::size_t n = index + 1; n < frames.size(); ++n)
      if (frames[n]->kind == FrameKind::kCommand) return false;
    while (frames.size() > index + 1) PopTop(ErrorUtils::RvGetGlobalErrorCode());
    return true;
  }

  // ---- the history ----

  static RvString NameOf(ICommand* cmd) { return cmd ? cmd->GetName() : RvString(); }

  static RvString StepName(const Frame& frame) {
    if (frame.sequence && !frame.sequence->GetName().IsNull() && !frame.sequence->GetName().IsEmpty()) {
      RvString name(frame.sequence->GetName());
      name.Translate();
      return name;
    }
    return NameOf(frame.kind == FrameKind::kCommand ? frame.command.get() : frame.firstCommand.get());
  }

  IDataBase* StepTarget(const Frame& frame) const {
    if (frame.kind == FrameKind::kAutoUndo && frame.sequence && IsOpen(frame.sequence->GetDataBase()))
      return frame.sequence->GetDataBase();
    if (IsOpen(frame.target)) return frame.target;
    return frame.parts.front().db;
  }

  void File(Frame& frame) {
    if (frame.parts.empty()) return;
    // Changes made now leave nothing to redo on any database they touched.
    for (const Part& part : frame.parts)
      if (auto it = histories.find(part.db); it != histories.end()) it->second.redo.clear();
    if (frame.kind == FrameKind::kCommand && frame.command->GetUndoability() == ICommand::kNoUndo) return;
    if (frame.kind == FrameKind::kAutoUndo) {
      JoinLastStep(frame);
      return;
    }
    IDataBase* target = StepTarget(frame);
    if (!target || target->GetUndoSupport() < 2) return;
    auto step = std::make_shared<Step>();
    step->name = StepName(frame);
    step->parts = std::move(frame.parts);
    step->commands = std::move(frame.commands);
    History& history = histories[target];
    history.redo.clear();
    history.undo.push_back(std::move(step));
    while (history.undo.size() > undoLimit) history.undo.pop_front();
  }

  // An auto-undo sequence files no step of its own: its changes join the last undo step
  // of its database, undone and redone with it, and with no such step they become part
  // of the state the history starts from. Either way nothing is left to redo there.
  void JoinLastStep(Frame& frame) {
    IDataBase* target = StepTarget(frame);
    auto it = target && target->GetUndoSupport() >= 2 ? histories.find(target) : histories.end();
    if (it == histories.end()) return;
    History& history = it->second;
    history.redo.clear();
    if (history.undo.empty()) return;
    Step& last = *history.undo.back();
    AppendParts(last.parts, frame.parts);
    for (auto& cmd : frame.commands) last.commands.push_back(std::move(cmd));
  }

  // ---- failures for tests ----

  void ApplyInjected(FailurePoint point, ClassID cls) {
    for (auto it = failures.begin(); it != failures.end(); ++it) {
      const bool pointMatches = it->point == point ||
                                (it->point == FailurePoint::kAnyDo && point != FailurePoint::kSequence &&
                                 point != FailurePoint::kSwatchCommandDo);
      if (!pointMatches || (it->commandClass.IsValid() && it->commandClass != cls)) continue;
      if (it->skip > 0) {
        --it->skip;
        continue;
      }
      const ErrorCode code = it->code;
      failures.erase(it);
      ErrorUtils::RvSetGlobalErrorCode(code);
      return;
    }
  }

  // ---- processing ----

  ErrorCode Refuse(ErrorCode code) {
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
    return code;
  }

  ErrorCode Process(ICommand* cmd) {
    EnsureAnchored();
    if (!cmd || replay != Replay::kNone) return Refuse(kFailure);
    InterfacePtr<ICommand> hold = Hold(cmd);
    const bool outermost = frames.empty();
    if (outermost) {
      ErrorUtils::RvClearGlobalError();
    } else if (ErrorCode pending = ErrorUtils::RvGetGlobalErrorCode(); pending != kSuccess) {
      return pending;
    }
    CommandRunner::SetUpTarget(cmd);
    if (ErrorCode refused = CommandRunner::PreVerify(cmd); refused != kSuccess) return Refuse(refused);

    Frame& frame = Push(FrameKind::kCommand);
    frame.command = hold;
    const std::size_t index = frames.size() - 1;
    // A Do that throws has failed: its changes go and the manager stays usable.
    try {
      CommandRunner::Do(cmd);
    } catch (...) {
      Refuse(kFailure);
    }
    CloseAbove(index);  // sequences the command left open
    ApplyInjected(outermost ? FailurePoint::kOutermostDo : FailurePoint::kNestedDo, ::GetClass(cmd));
    ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    if (code == kSuccess) {
      code = CommandRunner::PostVerify(cmd);
      if (code != kSuccess) Refuse(code);
    }
    if (code != kSuccess) {
      PopFailed();
      if (outermost) FinishOutermost();
      return code;
    }
    if (cmd->GetCommandState() == ICommand::kNotDone) cmd->SetCommandState(ICommand::kDone);
    {
      GlobalErrorStatePreserver keep;
      CommandRunner::DoNotify(cmd);
    }
    CloseAbove(index);
    // The target as the command left it (Do may set it), else what its nested ones had.
    if (IDataBase* target = cmd->GetTargetDataBase(); IsOpen(target)) frames.back()->target = target;
    frames.back()->commands.push_back(hold);
    PopSucceeded();
    if (outermost) FinishOutermost();
    return kSuccess;
  }

  // The outermost frame has closed: observers get their lazy data, then the queue runs.
  void FinishOutermost() {
    if (!frames.empty() || scopes > 0 || replay != Replay::kNone) return;
    {
      GlobalErrorStatePreserver keep;
      DeliverLazyNotifications();
    }
    Drain();
  }

  void Drain() {
    if (draining) return;
    draining = true;
    GlobalErrorStatePreserver keep;
    while (!queue.empty() && frames.empty()) {
      auto next = std::min_element(queue.begin(), queue.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
      });
      InterfacePtr<ICommand> cmd = std::move(next->cmd);
      queue.erase(next);
      Process(cmd.get());
    }
    draining = false;
    DeliverLazyNotifications();
  }

  ErrorCode Schedule(ICommand* cmd, int32 priority) {
    EnsureAnchored();
    if (!cmd) return kFailure;
    cmd->SetPriority(priority);
    Scheduled entry{Hold(cmd), priority, nextOrder++};
    if (!frames.empty()) {
      frames.back()->scheduled.push_back(std::move(entry));
      return kSuccess;
    }
    queue.push_back(std::move(entry));
    FinishOutermost();
    return kSuccess;
  }

  // ---- sequences ----

  Sequence* Begin(FrameKind kind, IDataBase* db) {
    EnsureAnchored();
    if (frames.empty()) ErrorUtils::RvClearGlobalError();
    Frame& frame = Push(kind);
    frame.sequence = std::make_unique<Sequence>(db, nextSerial++);
    if (kind == FrameKind::kAutoUndo && IsOpen(db)) frame.target = db;
    return frame.sequence.get();
  }

  int32 FindSequence(const ICommandSequence* sequence) const {
    for (std::size_t n = frames.size(); n-- > 0;)
      if (frames[n]->sequence && frames[n]->sequence.get() == sequence) return static_cast<int32>(n);
    return -1;
  }

  ErrorCode End(ICommandSequence* sequence) {
    const int32 index = sequence ? FindSequence(sequence) : -1;
    if (index < 0) return ErrorUtils::RvGetGlobalErrorCode();
    if (!CloseAbove(static_cast<std::size_t>(index))) return Refuse(kFailure);
    ApplyInjected(FailurePoint::kSequence, kInvalidClass);
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    PopTop(code);
    FinishOutermost();
    return code;
  }

  void DisableMarks() {
    EnsureAnchored();
    if (++marksDisabled == 1) Push(FrameKind::kMarks);
  }

  void EnableMarks() {
    if (marksDisabled == 0 || --marksDisabled > 0) return;
    for (std::size_t n = frames.size(); n-- > 0;) {
      if (frames[n]->kind != FrameKind::kMarks) continue;
      if (!CloseAbove(n)) return;
      PopSucceeded();
      FinishOutermost();
      return;
    }
  }

  // ---- undo and redo ----

  ErrorCode ReplayStep(IDataBase* db, bool undo) {
    EnsureAnchored();
    if (!frames.empty() || replay != Replay::kNone) return kFailure;
    auto it = histories.find(db);
    if (it == histories.end()) return kFailure;
    History& history = it->second;
    StepPtr step;
    if (undo && !history.undo.empty()) {
      step = history.undo.back();
      history.undo.pop_back();
    } else if (!undo && !history.redo.empty()) {
      step = history.redo.back();
      history.redo.pop_back();
    }
    if (!step) return kFailure;
    if (undo) {
      history.redo.push_back(step);
      UndoParts(step->parts);
      Notify(step->commands, true, Replay::kUndo);
    } else {
      history.undo.push_back(step);
      RedoParts(step->parts);
      Notify(step->commands, false, Replay::kRedo);
    }
    FinishOutermost();
    return kSuccess;
  }

  // ---- a database closes: nothing of it may survive, its address may come again ----

  void DataBaseClosing(IDataBase* db) {
    histories.erase(db);
    auto dropParts = [db](std::vector<Part>& parts) {
      std::erase_if(parts, [db](const Part& p) { return p.db == db; });
    };
    auto empty = [](const StepPtr& s) { return s->parts.empty(); };
    for (auto& [key, history] : histories) {
      for (StepPtr& step : history.redo) dropParts(step->parts);
      for (StepPtr& step : history.undo) dropParts(step->parts);
      std::erase_if(history.redo, empty);
      std::erase_if(history.undo, empty);
    }
    for (auto& frame : frames) {
      std::erase(frame->openSteps, db);
      dropParts(frame->parts);
      if (frame->target == db) frame->target = nullptr;
      if (frame->sequence && frame->sequence->GetDataBase() == db) frame->sequence->ForgetDataBase();
    }
    if (sessionDB == db) sessionDB = nullptr;
  }

  const History* FindHistory(IDataBase* db) const {
    auto it = histories.find(db);
    return it == histories.end() ? nullptr : &it->second;
  }

  static UndoStepInfo Describe(const StepPtr& step) {
    UndoStepInfo info;
    info.name = step->name;
    info.commandCount = static_cast<int32>(step->commands.size());
    std::vector<IDataBase*> dbs;
    for (const Part& part : step->parts)
      if (std::find(dbs.begin(), dbs.end(), part.db) == dbs.end()) dbs.push_back(part.db);
    info.dataBaseCount = static_cast<int32>(dbs.size());
    info.partCount = static_cast<int32>(step->parts.size());
    return info;
  }
};

// ---- CommandManager ----

CommandManager& CommandManager::Get() {
  // Never destroyed: databases may close during static teardown.
  static CommandManager* manager = new CommandManager;
  return *manager;
}

CommandManager::CommandManager() : fState(std::make_unique<State>()) {}
CommandManager::~CommandManager() = default;

bool CommandManager::IsBusy() const {
  return !fState->frames.empty() || fState->scopes > 0 || fState->replay != Replay::kNone;
}
int32 CommandManager::GetDepth() const { return static_cast<int32>(fState->frames.size()); }
Replay CommandManager::GetReplay() const { return fState->replay; }

int32 CommandManager::CountUndoSteps(IDataBase* db) const {
  const History* h = fState->FindHistory(db);
  return h ? static_cast<int32>(h->undo.size()) : 0;
}
int32 CommandManager::CountRedoSteps(IDataBase* db) const {
  const History* h = fState->FindHistory(db);
  return h ? static_cast<int32>(h->redo.size()) : 0;
}
UndoStepInfo CommandManager::GetUndoStep(IDataBase* db, int32 n) const {
  const History* h = fState->FindHistory(db);
  if (!h || n < 0 || n >= static_cast<int32>(h->undo.size())) return {};
  return State::Describe(h->undo[h->undo.size() - 1 - n]);
}
UndoStepInfo CommandManager::GetRedoStep(IDataBase* db, int32 n) const {
  const History* h = fState->FindHistory(db);
  if (!h || n < 0 || n >= static_cast<int32>(h->redo.size())) return {};
  return State::Describe(h->redo[h->redo.size() - 1 - n]);
}
ErrorCode CommandManager::Undo(IDataBase* db) { return fState->ReplayStep(db, true); }
ErrorCode CommandManager::Redo(IDataBase* db) { return fState->ReplayStep(db, false); }
void CommandManager::ClearHistory(IDataBase* db) { fState->histories.erase(db); }
void CommandManager::SetUndoLimit(std::size_t steps) { fState->undoLimit = std::max<std::size_t>(steps, 1); }
std::size_t CommandManager::UndoHistoryBytes(IDataBase* db) const {
  const History* h = fState->FindHistory(db);
  if (!h) return 0;
  std::size_t bytes = 0;
  auto count = [&bytes](const StepPtr& step) {
    for (const Part& part : step->parts) bytes += part.changes->Bytes();
  };
  for (const StepPtr& step : h->undo) count(step);
  for (const StepPtr& step : h->redo) count(step);
  return bytes;
}
void CommandManager::SetSessionDataBase(IDataBase* db) { fState->sessionDB = db; }
IDataBase* CommandManager::GetSessionDataBase() const { return fState->sessionDB; }

int32 CommandManager::CountScheduled() const {
  int32 count = static_cast<int32>(fState->queue.size());
  for (const auto& frame : fState->frames) count += static_cast<int32>(frame->scheduled.size());
  return count;
}

namespace {
// The queue in the order it would run: what waits in the open frames counts too.
std::vector<const Scheduled*> Ordered(const CommandManager::State& state) {
  std::vector<const Scheduled*> all;
  for (const Scheduled& s : state.queue) all.push_back(&s);
  for (const auto& frame : state.frames)
    for (const Scheduled& s : frame->scheduled) all.push_back(&s);
  std::stable_sort(all.begin(), all.end(), [](const Scheduled* a, const Scheduled* b) {
    return a->priority != b->priority ? a->priority > b->priority : a->order < b->order;
  });
  return all;
}
}  // namespace

ICommand* CommandManager::GetNthScheduled(int32 n) const {
  auto all = Ordered(*fState);
  return n >= 0 && n < static_cast<int32>(all.size()) ? all[n]->cmd.get() : nullptr;
}
int32 CommandManager::GetNthScheduledPriority(int32 n) const {
  auto all = Ordered(*fState);
  return n >= 0 && n < static_cast<int32>(all.size()) ? all[n]->priority : -1;
}
void CommandManager::RunScheduled() { fState->FinishOutermost(); }

void CommandManager::EnterScope() {
  fState->EnsureAnchored();
  ++fState->scopes;
}
void CommandManager::LeaveScope() {
  if (fState->scopes == 0) return;
  --fState->scopes;
  fState->FinishOutermost();
}

void CommandManager::InjectFailure(const InjectedFailure& failure) { fState->failures.push_back(failure); }
void CommandManager::ClearInjectedFailures() { fState->failures.clear(); }
void CommandManager::StrikeInjectedFailure(FailurePoint point, ClassID commandClass) {
  fState->ApplyInjected(point, commandClass);
}

void CommandManager::Reset() {
  // Moved out first: releasing a command may come back here.
  auto frames = std::move(fState->frames);
  auto histories = std::move(fState->histories);
  auto queue = std::move(fState->queue);
  fState->frames.clear();
  fState->histories.clear();
  fState->queue.clear();
  fState->failures.clear();
  fState->scopes = 0;
  fState->marksDisabled = 0;
  fState->draining = false;
  fState->replay = Replay::kNone;
  fState->sessionDB = nullptr;
  fState->anchoredHost = nullptr;
}

// ---- what the command sources use ----

ICommandSequence* BeginSerialSequence(uint64& serial) {
  Sequence* sequence = CommandManager::Get().Internal().Begin(FrameKind::kSequence, nullptr);
  serial = sequence->GetSerial();
  return sequence;
}

bool IsSequenceOpen(const ICommandSequence* sequence, uint64 serial) {
  auto& state = CommandManager::Get().Internal();
  const int32 index = state.FindSequence(sequence);
  return index >= 0 && state.frames[index]->sequence->GetSerial() == serial;
}

}  // namespace vlhost

// ---- CmdUtils ----

ICommand* CmdUtils::CreateCommand(const ClassID& cls) { return static_cast<ICommand*>(::CreateObject(cls, kCommandIID)); }

ErrorCode CmdUtils::ProcessCommand(ICommand* cmd) { return vlhost::CommandManager::Get().Internal().Process(cmd); }

ErrorCode CmdUtils::ScheduleCommand(ICommand* cmd, int32 priority) {
  return vlhost::CommandManager::Get().Internal().Schedule(cmd, priority);
}

ICommandSequence* CmdUtils::BeginCommandSequence() {
  return vlhost::CommandManager::Get().Internal().Begin(vlhost::FrameKind::kSequence, nullptr);
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* sequence) {
  return vlhost::CommandManager::Get().Internal().End(sequence);
}

IAutoUndoSequence* CmdUtils::BeginAutoUndoSequence(IDataBase* db) {
  return vlhost::CommandManager::Get().Internal().Begin(vlhost::FrameKind::kAutoUndo, db);
}

ErrorCode CmdUtils::EndAutoUndoSequence(IAutoUndoSequence* sequence) {
  return vlhost::CommandManager::Get().Internal().End(sequence);
}

void CmdPrivateUtils::DisableSettingSequenceMarks() { vlhost::CommandManager::Get().Internal().DisableMarks(); }
void CmdPrivateUtils::EnableSettingSequenceMarks() { vlhost::CommandManager::Get().Internal().EnableMarks(); }
