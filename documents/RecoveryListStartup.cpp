// The recovery at start-up: whether the previous run ended abnormally, the questions to
// the person, and the recovery of each remaining document through its recovery command.
#include <algorithm>
#include <limits>

#include "RecoveryList.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "vellora/CAlert.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/ICommand.h"
#include "vellora/MFileUtility.h"
#include "vellora/Product.h"
#include "vellora/ProgressBar.h"
#include "vellora/StringUtils.h"
#include "vellora/UIDRef.h"
#include "vellora/VlThreading.h"

namespace {

// Results of recovering one entry.
constexpr ErrorCode kRecoverCancelled = 2;         // the person cancelled the recovery command
constexpr ErrorCode kRecoverFailedQuietly = 262;   // ends the recovery without a message
constexpr ErrorCode kRecoverNoCommand = 275;       // the recovery command cannot be made

enum class Answer : int16 { kYes = 1, kNo = 2, kCancel = 3 };

RvString Translated(const char* key) {
  RvString text(key);
  text.Translate();
  return text;
}

RvString WithName(const char* key, const RvString& name) {
  RvString text = Translated(key);
  StringUtils::ReplaceStringParameters(text, name, name);
  return text;
}

// Yes, No or Cancel, with the error state kept aside while the question is shown.
Answer Ask(const RvString& message) {
  GlobalErrorStatePreserver preserver;
  const int16 answer = CAlert::ModalAlert(message, Translated("Yes"), Translated("No"), Translated("Cancel"), 1, 4);
  return answer == 2 ? Answer::kNo : answer == 3 ? Answer::kCancel : Answer::kYes;
}

// Shows the pending global error as a warning when it has a text, and clears it.
void ShowAndClearGlobalError() {
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  if (code == kSuccess) return;
  const RvString* own = ErrorUtils::RvGetGlobalErrorString();
  const RvString message = own && !own->IsEmpty() ? *own : ErrorUtils::RvGetErrorString(code);
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  if (message.IsEmpty()) return;
  GlobalErrorStatePreserver preserver;
  CAlert::WarningAlert(message, UIDRef::gNull, code);
}

}  // namespace

class StartupRecovery {
 public:
  explicit StartupRecovery(RecoveryList& list) : fList(list) {}

  void Run() {
    fList.BeginRecoverySession();
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    if (const RvString notice = fList.TakeDamagedListNotice(); !notice.IsEmpty()) {
      GlobalErrorStatePreserver preserver;
      CAlert::WarningAlert(notice);
    }
    if (fList.fPreviousRunState == RecoveryList::kRecovered && CountUnbound() > 0) AskToStart();
    for (int32 i = fList.EntryCount() - 1; i >= 0 && !fEnded; --i) {
      if (i >= fList.EntryCount() || fList.GetEntryDocument(i)) continue;
      Recover(i);
    }
    Finish();
  }

 private:
  int32 CountUnbound() const {
    int32 count = 0;
    for (int32 i = 0; i < fList.EntryCount(); ++i)
      if (!fList.GetEntryDocument(i)) ++count;
    return count;
  }

  void AskToStart() {
    switch (Ask(Translated("Do you want to start automatic recovery?"))) {
      case Answer::kNo:
        DiscardUnboundBelow(fList.EntryCount());
        fEnded = true;
        break;
      case Answer::kCancel:
        fEnded = true;
        break;
      case Answer::kYes:
        break;
    }
  }

  bool AnyUnboundBelow(int32 end) const {
    for (int32 i = std::min(end, fList.EntryCount()) - 1; i >= 0; --i)
      if (!fList.GetEntryDocument(i)) return true;
    return false;
  }

  // Entries the user declined to recover: with their recovery data.
  void DiscardUnboundBelow(int32 end) {
    for (int32 i = end - 1; i >= 0; --i) {
      if (i >= fList.EntryCount() || fList.GetEntryDocument(i)) continue;
      Remove(i, true);
    }
  }

  void Remove(int32 index, bool declined) {
    if (declined)
      fList.DiscardUnboundEntry(index);
    else
      fList.RemoveUnboundEntry(index);
    fList.Save();
  }

  // Removes the entry wherever it now stands, unless an open document has claimed it.
  void RemoveEntry(const RecoveryEntry* entry, bool declined = false) {
    const int32 index = fList.IndexOfEntry(entry);
    if (index >= 0 && !fList.GetEntryDocument(index)) Remove(index, declined);
  }

  void Recover(int32 index) {
    ShowAndClearGlobalError();
    const RecoveryEntry* entry = &fList.GetEntry(index);
    const bool titled = !entry->docPath.IsEmpty();
    RvString name;
    ErrorCode result = kSuccess;
    if (titled) {
      const VlFile file(entry->docPath);
      name = FileUtils::GetFileName(file);
      if (!MFileUtility(file).FileExists()) result = kRecoverFileNotFound;
    } else {
      name = Translated("Untitled");
    }
    if (result == kRecoverFileNotFound) return Postpone(entry, name);
    if (entry->failedAttempts != 0 && !AgreeToRetry(entry, name)) return;

    bool redirected = false;
    result = RunCommand(index, name, redirected);
    if (result == kSuccess) {
      if (redirected) ForgetIfUnclaimed(entry);
      return;
    }
    if (result == kRecoverFileNotFound) return Postpone(entry, name);
    if (result == kRecoverDocumentInUse) {
      // Another process has it open: recovered later, when it is free.
      ShowAndClearGlobalError();
      return;
    }
    if (result == kRecoverNoCommand) ErrorUtils::RvSetGlobalErrorCode(kRecoverNoCommand);
    if (!titled && result != kRecoverNoCommand && result != kRecoverDataUnreadable)
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    const int32 below = fList.IndexOfEntry(entry);
    RemoveEntry(entry);
    AfterFailure(result, below >= 0 ? below : index);
  }

  // A document recovered at its own file from an entry that named only its recovery data
  // registers an entry of its own; the old one has nothing left to recover.
  void ForgetIfUnclaimed(const RecoveryEntry* entry) {
    const int32 index = fList.IndexOfEntry(entry);
    if (index < 0 || fList.GetEntryDocument(index)) return;
    fList.ForgetUnboundEntry(index);
    fList.Save();
  }

  void Postpone(const RecoveryEntry* entry, const RvString& name) {
    switch (Ask(WithName("^1 could not be found. Do you want to postpone it's recovery?", name))) {
      case Answer::kNo:
        RemoveEntry(entry);
        break;
      case Answer::kCancel:
        fEnded = true;
        break;
      case Answer::kYes:
        break;
    }
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  }

  bool AgreeToRetry(const RecoveryEntry* entry, const RvString& name) {
    const char* key =
        "Orvane Q7 automatic recovery failed the last time it tried to open the document \"^1\". Do you want to "
        "try to recover \"^1\" again?";
    switch (Ask(WithName(key, name))) {
      case Answer::kNo:
        RemoveEntry(entry, true);
        fEnded = true;
        return false;
      case Answer::kCancel:
        fEnded = true;
        return false;
      case Answer::kYes:
        break;
    }
    return true;
  }

  // Creates, fills and processes the entry's recovery command; answers its result.
  // redirected: the command recovered the document at the file that the entry's recovery
  // data names, rather than at the entry's own paths.
  ErrorCode RunCommand(int32 index, const RvString& name, bool& redirected) {
    RecoveryEntry& entry = fList.GetEntry(index);
    const ClassID commandClass = entry.recoverCmdClass;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IRecoverDocumentCmdData> data(command, UseDefaultIID());
    // Without its data the command would not know what to recover.
    if (!command || !data) return kRecoverNoCommand;
    data->SetDocPath(entry.docPath);
    data->SetSecondPath(entry.secondPath);
    data->SetKind(entry.kind);
    data->SetFlag(entry.flag != 0);
    const bool untitledEntry = entry.docPath.IsEmpty();
    MarkInProgress(index);

    TaskProgressBar progress(WithName("Recover Document ^1", name), 1, kFalse, kTrue, nullptr, 0);
    progress.DoTask(Translated("Recovering"), 1);
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    if (result != kSuccess) progress.Abort();
    redirected = untitledEntry && !data->GetDocPath().IsEmpty();
    // Bringing the recovered document's window forward needs the host's window service,
    // which this host does not offer; the document is open and registered either way.
    return result;
  }

  void MarkInProgress(int32 index) {
    for (int32 i = 0; i < fList.EntryCount(); ++i) fList.GetEntry(i).inProgress = kFalse;
    fList.GetEntry(index).inProgress = kTrue;
    fList.Save();
  }

  void AfterFailure(ErrorCode result, int32 index) {
    if (result == kRecoverFailedQuietly) {
      fEnded = true;
      return;
    }
    if (result == kRecoverCancelled) {
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
      if (fEnded || !AnyUnboundBelow(index)) return;
      AskToContinue(index);
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
      return;
    }
    ShowAndClearGlobalError();
  }

  void AskToContinue(int32 index) {
    switch (Ask(Translated("There are more Orvane Q7 documents to recover. Continue automatic recovery?"))) {
      case Answer::kNo:
        DiscardUnboundBelow(index);
        fEnded = true;
        break;
      case Answer::kCancel:
        fEnded = true;
        break;
      case Answer::kYes:
        break;
    }
  }

  void Finish() {
    for (int32 i = 0; i < fList.EntryCount(); ++i) fList.GetEntry(i).inProgress = kFalse;
    fList.fRunState = RecoveryList::kRecovered;
    fList.Save();
    fList.fConfirmOnNextSave = kTrue;
  }

  RecoveryList& fList;
  bool fEnded = false;
};

int32 RecoveryList::BeginRecoverySession() {
  for (int32 i = EntryCount() - 1; i >= 0; --i) {
    if (fDocuments[i]) continue;
    const RecoveryEntry& entry = *fEntries[i];
    const bool keep = (entry.kind >= 1 && !entry.docPath.IsEmpty()) || (!entry.secondPath.IsEmpty() && entry.kind > 1);
    if (!keep) RemoveUnboundEntry(i);
  }
  fPreviousRunState = fRunState;
  ++fLaunchCount;
  fRunState = kRecovering;
  Save();
  if (fPreviousRunState != kRecovering) return EntryCount();
  fPreviousRunState = kRecovered;
  for (auto& entry : fEntries) {
    if (!entry->inProgress) continue;
    entry->inProgress = kFalse;
    // Counted without a limit, short of overflowing a value read from the file.
    if (entry->failedAttempts < std::numeric_limits<int32>::max()) ++entry->failedAttempts;
    fPreviousRunState = kRecovering;
    break;
  }
  return EntryCount();
}

void RecoveryList::DoRecovery() {
  if (Product::Get() == kServerProductCode) return;
  if (IRecoveryList* other = OtherThreadList()) return other->DoRecovery();
  Initialise();
  StartupRecovery(*this).Run();
}
