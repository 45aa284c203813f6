// The command bases: Command, SequenceCmd and SwatchCommand.
#include "vellora/Command.h"

#include <memory>

#include "CommandInternal.h"
#include "vellora/CmdUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISubject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/SequenceCmd.h"
#include "vellora/SwatchCommand.h"
#include "vlhost/CommandManager.h"
#include "vlhost/ObjectModel.h"

// ---- Command ----

Command::Command(IRvUnknown* boss) : fBoss(boss) {}
Command::~Command() = default;

// A command keeps no count of its own: queries and references go to its boss, so a reference to
// the command keeps the whole boss alive. Without a boss, queries answer nil and counting does
// nothing.
IRvUnknown* Command::QueryInterface(RvIID iid) const { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }
void Command::AddRef() const {
  if (fBoss) fBoss->AddRef();
}
void Command::Release() const {
  if (fBoss) fBoss->Release();
}

// Clears the stored reference, so no database of an earlier target stays behind.
void Command::SetTarget(int32 predefined) {
  fTargetKind = TargetKind::kPredefined;
  fPredefinedTarget = predefined;
  fTargetRef = UIDRef();
}

// The invalid UID says that the target is the database as a whole, not an object in it. Nil means
// no target.
void Command::SetTarget(IDataBase* db) {
  fTargetKind = db ? TargetKind::kDataBase : TargetKind::kNone;
  fTargetRef = UIDRef(db, kInvalidUID);
}

void Command::SetTarget(const UIDRef& ref) {
  fTargetKind = ref.GetDataBase() ? TargetKind::kDataBase : TargetKind::kNone;
  fTargetRef = ref;
}

// A predefined target is looked up at each call, whatever its number, so the answer follows the
// manager's session database and is nil once that has closed. The manager asks after Do, so a
// target set there still decides whose history gets the undo step.
IDataBase* Command::GetTargetDataBase() const {
  switch (fTargetKind) {
    case TargetKind::kPredefined:
      return vlhost::CommandManager::Get().GetSessionDataBase();
    case TargetKind::kDataBase:
      return fTargetRef.GetDataBase();
    case TargetKind::kNone:
      break;
  }
  return nullptr;
}

// A state out of range is ignored and the old one stays, which keeps the cast within the enum.
void Command::SetCommandState(int32 state) {
  if (state < kNotDone || state > kDone) return;
  fState = static_cast<CommandState>(state);
}

// Tries the name set on the command, then the CreateName hook, then the class name. The set name
// is translated in a copy, so fName stays as it was given.
RvString Command::GetName() {
  if (!fName.IsNull()) {
    RvString name(fName);
    name.Translate();
    return name;
  }
  // The hook hands over its string, so it is freed here on both paths.
  std::unique_ptr<RvString> created(CreateName());
  if (created && !created->IsNull()) {
    created->Translate();
    return *created;
  }
  // The class's name from its boss definition, as plain text.
  const vlhost::ObjectModel* model = vlhost::ObjectModel::Current();
  const vlhost::ClassRecord* record = model ? model->FindClass(::GetClass(this)) : nullptr;
  return record ? RvString(record->name, RvString::kNoTranslate) : RvString();
}

// ---- SequenceCmd ----

SequenceCmd::~SequenceCmd() = default;

// A second call while the sequence is open changes nothing. The pointer alone does not prove that
// it is open: the manager closes what a command leaves open, and the address may then serve
// another sequence.
void SequenceCmd::BeginSequence() {
  if (fSequence && vlhost::IsSequenceOpen(fSequence, fSerial)) return;
  fSequence = vlhost::BeginSerialSequence(fSerial);
}

// The field is emptied first, so a second call does nothing. A sequence the manager has already
// closed is not ended again; the check compares the old pointer but does not follow it.
void SequenceCmd::EndSequence() {
  ICommandSequence* sequence = std::exchange(fSequence, nullptr);
  if (sequence && vlhost::IsSequenceOpen(sequence, fSerial)) CmdUtils::EndCommandSequence(sequence);
}

// ---- SwatchCommand ----

namespace {
enum class ListChange { kAdded, kChanged, kDeleted, kWholeList };

// A kind not listed here counts as a change to the items themselves.
ListChange ChangeOfKind(int32 kind) {
  switch (kind) {
    case kSwatchCmdKindNew:
    case kSwatchCmdKindDuplicate:
    case kSwatchCmdKindAddToList:
      return ListChange::kAdded;
    case kSwatchCmdKindDeleteColor:
    case kSwatchCmdKindRemoveFromList:
      return ListChange::kDeleted;
    case kSwatchCmdKindListChanged:
      return ListChange::kWholeList;
    default:
      return ListChange::kChanged;
  }
}

// Undoing an addition deletes, undoing a deletion adds.
ListChange Reversed(ListChange change) {
  if (change == ListChange::kAdded) return ListChange::kDeleted;
  if (change == ListChange::kDeleted) return ListChange::kAdded;
  return change;
}

// A target in a database is instantiated by its UID, and an invalid UID there gives nil; without a
// database the target data is asked for its object in memory. The caller owns the reference it
// gets.
IRvUnknown* QueryTargetObject(const IRvUnknown* command, RvIID iid) {
  InterfacePtr<ITargetUIDData> target(command, kTargetUIDDataIID);
  if (!target) return nullptr;
  if (IDataBase* db = target->GetDataBase()) return target->GetUID().IsValid() ? db->Instantiate(target->GetUID(), iid) : nullptr;
  return target->QueryObject(iid);
}
}  // namespace

// Builds a new cookie at each call, since the same command notifies again on undo, redo and
// rollback. For a kSwatchCmdKindNew command with items 12 and 13, Do and redo report both as
// added, undo and rollback both as deleted.
ListLazyNotificationData<UID>* SwatchCommand::ConstructListNotificationCookie() {
  auto* cookie = new ListLazyNotificationData<UID>();
  ListChange change = ChangeOfKind(fSwatchCmdKind);
  const vlhost::Replay replay = vlhost::CommandManager::Get().GetReplay();
  if (replay == vlhost::Replay::kUndo || replay == vlhost::Replay::kRollBack) change = Reversed(change);
  if (change == ListChange::kWholeList) {
    cookie->WholeListChanged();
    return cookie;
  }
  for (UID uid : GetItemListReference()) {
    if (change == ListChange::kAdded) cookie->ItemAdded(uid);
    if (change == ListChange::kChanged) cookie->ItemChanged(uid);
    if (change == ListChange::kDeleted) cookie->ItemDeleted(uid);
  }
  return cookie;
}

// An injected failure neither throws nor returns here: it sets the global error, which the manager
// reads after Do and answers by rolling the command back.
void SwatchCommand::Do() {
  fRecorded = kTrue;
  vlhost::CommandManager::Get().StrikeInjectedFailure(vlhost::FailurePoint::kSwatchCommandDo, fSwatchCmdClass);
}

void SwatchCommand::DoNotify() {
  InterfacePtr<ISubject> subject(static_cast<ISubject*>(QueryTargetObject(this, kSubjectIID)));
  if (!subject) return;
  subject->Change(fSwatchCmdClass, kSwatchListChangeProtocolIID, static_cast<ICommand*>(this),
                  static_cast<LazyNotificationData*>(ConstructListNotificationCookie()));
}
