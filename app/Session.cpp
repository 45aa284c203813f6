// Running session lines and numbering the session's documents.
#include "Session.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <unistd.h>

#include "AppHost.h"
#include "Rescue.h"
#include "SessionInput.h"
#include "SessionLines.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "documents/IRecoveryList.h"
#include "documents/IRvLockFileData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IActiveContext.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProtectiveShutdown.h"
#include "vellora/RvString.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/ScriptServices.h"

namespace vlapp {

// Codes whose text says only that something failed; the plug-in's message code has
// a text of its own only when one was set with it.
constexpr ErrorCode kPlugInMessageError = 0x16301;

LineOutcome LineOutcome::FromGlobalError(const std::string& fallback) {
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  if (code == kSuccess) return Failed(kFailure, fallback);
  const RvString* own = ErrorUtils::RvGetGlobalErrorString();
  const bool generic = (code == kFailure || code == kPlugInMessageError) && (!own || own->IsEmpty());
  // The line knows more of what went wrong than a bare "failed".
  if (generic && !fallback.empty()) return Failed(code, fallback);
  return Failed(code, "");  // described from the error state when printed
}

bool SplitWords(const std::string& line, std::vector<LineWord>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
      words.push_back(word);
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
        word += line[i++];
        continue;
      }
      word += c;
    }
    if (!closed) return false;
    words.emplace_back(std::move(word), true);
  }
  return true;
}

bool Session::RunScript(int fd) {
  bool allDone = true;
  SessionInput input(fd, [this] { Refresh(); });
  for (std::string line;;) {
    switch (input.Read(line)) {
      case SessionInput::Next::kLine:
        // A document or other binary file given as the script: one error, not one a "line".
        if (line.find('\0') != std::string::npos) {
          const std::string error = DescribeError(kFailure, "not a script of session lines: it holds binary data");
          std::fprintf(stderr, "%s\n", error.c_str());
          return false;
        }
        if (!RunLine(line)) allDone = false;
        break;
      case SessionInput::Next::kEnd:
        return allDone;
      case SessionInput::Next::kSignal:
        EndForSignal(PendingSessionSignal());
    }
  }
}

namespace {

// The line's outcome as "error 0xCODE: MESSAGE".
std::string Describe(const LineOutcome& outcome) {
  if (outcome.message.empty())
    if (std::string described = DescribeGlobalError(); !described.empty()) return described;
  return DescribeError(outcome.code, outcome.message.empty() ? "failed" : outcome.message);
}

LineOutcome RunWords(Session& session, const std::vector<LineWord>& words) {
  const SessionLine* known = FindSessionLine(words.front());
  if (!known) return LineOutcome::Failed(kFailure, "unknown line '" + words.front() + "' (\"help\" lists the lines)");
  const int count = static_cast<int>(words.size()) - 1;
  if (count < known->minWords || count > known->maxWords) {
    const int bound = count < known->minWords ? known->minWords : known->maxWords;
    const std::string why = std::string(count < known->minWords ? "at least " : "at most ") + std::to_string(bound) +
                            (bound == 1 ? " word follows " : " words follow ") + known->name + ", not " +
                            std::to_string(count);
    return LineOutcome::Failed(kFailure, std::string("usage: ") + known->name + (*known->arguments ? " " : "") +
                                             known->arguments + " (" + why + ")");
  }
  return known->run(session, LineWords(words.begin() + 1, words.end()));
}

}  // namespace

bool Session::RunLine(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos || line[start] == '#') return true;

  ErrorUtils::RvClearGlobalError();
  const int refusedBefore = CountRefusedAnswers();
  std::vector<LineWord> words;
  fLine = line;
  const LineOutcome outcome = SplitWords(line, words)
                                  ? RunWords(*this, words)
                                  : LineOutcome::Failed(kFailure, "a quote is left open: " + line.substr(start));
  Refresh();
  if (outcome.code != kSuccess) std::fprintf(stderr, "%s\n", Describe(outcome).c_str());
  ErrorUtils::RvClearGlobalError();
  std::fflush(stdout);
  std::fflush(stderr);
  // A refused answer was told when it came; the line did not go as the script said.
  return outcome.code == kSuccess && CountRefusedAnswers() == refusedBefore;
}

namespace {

// An answer can come when one is queued or when the terminal can be asked.
bool CanAnswerAlerts() {
  return CountPendingAnswers() > 0 || vlhost::AlertService::HasTerminal();
}

InterfacePtr<IDocFileHandler> HandlerOf(IDocument* document) {
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(GetUIDRef(document)) : nullptr);
}

std::string FileOf(IDocument* document) {
  IDataBase* db = ::GetDataBase(document);
  const VlFile* file = db ? db->GetSysFile() : nullptr;
  return file ? file->GetPathString() : std::string();
}

// Whether the close that made the calls after the first ones saved the document: the
// question answered Save asks its handler to save it, and a close whose save fails
// does not close.
bool SavedByClose(const UIDRef& ref, std::size_t callsBefore) {
  const std::vector<vlhost::DocumentServiceCall> calls = vlhost::DocumentServiceCalls();
  for (std::size_t i = callsBefore; i < calls.size(); ++i)
    if (calls[i].operation == "Save" && calls[i].document == ref) return true;
  return false;
}

void RemoveLock(IDocument* document) {
  InterfacePtr<IRvLockFileData> data(document, UseDefaultIID());
  if (IRvLockFile* lock = data ? data->GetLockFile() : nullptr) {
    lock->Close();
    lock->Delete();
  }
}

}  // namespace

void Session::StartHistory(IDocument* document, bool keepModified) {
  IDataBase* db = document ? ::GetDataBase(document) : nullptr;
  if (!db) return;
  vlhost::CommandManager::Get().ClearHistory(db);
  if (!keepModified) db->SetModified(kFalse);
}

IDocument* Session::OpenDocument(IDocumentList& list, const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                                 int32 conversionMode, bool16 useLockFile, int32 undoSupport) {
  std::vector<IDocument*> before;
  for (int32 i = 0; i < list.GetDocCount(kFalse); ++i) before.push_back(list.GetNthDoc(i));
  IDocument* document = list.OpenDoc(file, uiFlags, openOriginal, conversionMode, useLockFile, undoSupport);
  if (document && std::find(before.begin(), before.end(), document) == before.end())
    StartHistory(document, document->GetFileAccessFlag() != kFalse);
  return document;
}

// A document leaves the front before it closes; Refresh brings the next one forward.
static void LeaveFront(IDocument* document) {
  if (GetActiveContext()->GetContextDocument() == document) vlhost::SetFrontDocument(nullptr);
}

LineOutcome Session::KeepForRecovery(IDocument* document) {
  const int32 index = Number(document);
  LeaveFront(document);
  IDataBase* db = ::GetDataBase(document);
  InterfacePtr<IDocumentList> list(GetDocumentList());
  if (!db || !list) return LineOutcome::Failed(kFailure, "the document cannot be kept for recovery");
  // Closing without it would lose the changes: the document stays open.
  if (const ErrorCode written = db->WriteRecoveryData(); written != kSuccess)
    return LineOutcome::Failed(written, "doc " + std::to_string(index) + ": the recovery data was not written");
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (recovery) recovery->UpdateDocument(document);
  vlhost::KeepRecoveryDataOnClose(db);
  RemoveLock(document);
  list->CloseDocSilently(document);
  std::fprintf(stderr, "doc %d: kept for recovery\n", index);
  return LineOutcome::Done();
}

// At the end nothing else will keep what a document that could not be kept holds: its
// rescue copy, then it closes. Without a copy any older recovery data of it stays.
static void RescueAndClose(IDocumentList& list, IDocument* document, int32 index) {
  LeaveFront(document);
  if (!WriteRescueCopy(document, index))
    if (IDataBase* db = ::GetDataBase(document)) vlhost::KeepRecoveryDataOnClose(db);
  RemoveLock(document);
  list.CloseDocSilently(document);
}

LineOutcome Session::Close(IDocument* document, Closing closing) {
  InterfacePtr<IDocFileHandler> handler(HandlerOf(document));
  if (!handler) return LineOutcome::Failed(kFailure, "the document has no file handler");
  LeaveFront(document);
  const UIDRef ref = GetUIDRef(document);
  if (!document->IsModified()) {
    handler->Close(ref, Q7::kSuppressUI, kFalse, IDocFileHandler::kProcessClose);
  } else if (!CanAnswerAlerts()) {
    // Nobody can be asked, and the default would decide for the user: the next session
    // recovers the changes instead.
    return KeepForRecovery(document);
  } else {
    const int32 index = Number(document);
    const std::string path = FileOf(document);
    const std::size_t callsBefore = vlhost::DocumentServiceCalls().size();
    if (handler->Close(ref, Q7::kFullUI, kTrue, IDocFileHandler::kProcessClose) != kSuccess ||
        ErrorUtils::RvGetGlobalErrorCode() != kSuccess) {
      if (closing == Closing::kByLine) return LineOutcome::FromGlobalError("the document stays open");
      // The end of the lines closes it all the same, its changes kept for recovery; that
      // it was not closed as asked is told, and fails the session.
      const bool cancelled = ErrorUtils::RvGetGlobalErrorCode() == kCancel;
      const std::string why = cancelled ? "its close was cancelled" : GlobalErrorText();
      const LineOutcome refused = LineOutcome::Failed(
          cancelled ? kCancel : ErrorUtils::RvGetGlobalErrorCode(),
          "doc " + std::to_string(index) + " was not closed as asked: " + (why.empty() ? "it was not saved" : why));
      ErrorUtils::RvClearGlobalError();
      std::fprintf(stderr, "%s\n", Describe(refused).c_str());
      if (LineOutcome kept = KeepForRecovery(document); kept.code != kSuccess) return kept;
      return LineOutcome::Failed(refused.code, "");
    }
    // Answered Save: the file written is told, as a save line tells it.
    if (SavedByClose(ref, callsBefore)) std::printf("saved: %s\n", path.c_str());
  }
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return LineOutcome::FromGlobalError("");
  return LineOutcome::Done();
}

LineOutcome Session::CloseAll(Closing closing) {
  Refresh();
  const auto documents = GetDocuments();
  LineOutcome first;
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    LineOutcome outcome = Close(it->second, closing);
    Refresh();
    if (outcome.code == kSuccess) continue;
    if (closing == Closing::kByLine) return outcome;
    // At the end every document gets its turn; each failure is told (a refused close
    // told its own).
    if (!outcome.message.empty() || ErrorUtils::RvGetGlobalErrorCode() != kSuccess)
      std::fprintf(stderr, "%s\n", Describe(outcome).c_str());
    ErrorUtils::RvClearGlobalError();
    if (first.code == kSuccess) first = outcome;
    InterfacePtr<IDocumentList> list(GetDocumentList());
    if (list && GetDocument(it->first) == it->second && it->second->IsModified()) {
      RescueAndClose(*list, it->second, it->first);
      Refresh();
    }
  }
  ErrorUtils::RvClearGlobalError();
  return first;
}

void Session::EndForSignal(int number) {
  Refresh();
  for (const auto& [index, document] : GetDocuments()) {
    IDataBase* db = ::GetDataBase(document);
    if (!db || !document->IsModified() || db->WriteRecoveryData() == kSuccess) continue;
    std::fprintf(stderr, "doc %d: the recovery data was not written\n", index);
    WriteRescueCopy(document, index);
  }
  UpdateRecoveryEntries();
  for (const auto& [index, document] : GetDocuments()) RemoveLock(document);
  RvString message(("ended by signal " + std::to_string(number)).c_str(), RvString::kNoTranslate);
  ProtectiveShutdown(message, 128 + number);
}

IDocumentList* Session::GetDocumentList() const { return QueryDocumentList(); }

IDocument* Session::GetDocument(int32 index) const {
  if (index < 1 || index > static_cast<int32>(fSlots.size())) return nullptr;
  return fSlots[static_cast<std::size_t>(index - 1)].document;
}

int32 Session::Number(IDocument* document) {
  for (std::size_t i = 0; i < fSlots.size(); ++i)
    if (fSlots[i].document == document) return static_cast<int32>(i + 1);
  // The list filled the document's entry when it registered it, just now.
  Slot slot;
  slot.document = document;
  if (IDataBase* db = ::GetDataBase(document)) {
    slot.storageKind = db->GetStorageKind();
    slot.secondFile = db->GetSecondFile();
  }
  fSlots.push_back(slot);
  // A document just made or opened comes to the front, as its window would.
  vlhost::SetFrontDocument(document);
  return static_cast<int32>(fSlots.size());
}

void Session::Replace(int32 index, IDocument* document) {
  if (index < 1 || index > static_cast<int32>(fSlots.size())) return;
  Slot slot;
  slot.document = document;
  if (IDataBase* db = ::GetDataBase(document)) {
    slot.storageKind = db->GetStorageKind();
    slot.secondFile = db->GetSecondFile();
  }
  fSlots[static_cast<std::size_t>(index - 1)] = slot;
}

void Session::Refresh() {
  InterfacePtr<IDocumentList> list(GetDocumentList());
  if (!list) return;
  std::vector<IDocument*> open;
  for (int32 i = 0; i < list->GetDocCount(kFalse); ++i)
    if (IDocument* document = list->GetNthDoc(i)) open.push_back(document);
  for (Slot& slot : fSlots)
    if (slot.document && std::find(open.begin(), open.end(), slot.document) == open.end()) slot = Slot{};
  for (IDocument* document : open) Number(document);
  // The front one went (or stayed open after a cancelled close): the last one is in front.
  IDocument* front = GetActiveContext()->GetContextDocument();
  if (!front || std::find(open.begin(), open.end(), front) == open.end()) {
    IDocument* next = nullptr;
    for (const Slot& slot : fSlots)
      if (slot.document) next = slot.document;
    vlhost::SetFrontDocument(next);
  }
  UpdateRecoveryEntries();
}

// The database writes recovery data by itself at its mini-save interval; the recovery
// list hears of it here, as the host's idle task would tell it.
void Session::UpdateRecoveryEntries() {
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (!recovery) return;
  for (Slot& slot : fSlots) {
    IDataBase* db = slot.document ? ::GetDataBase(slot.document) : nullptr;
    if (!db) continue;
    const int32 kind = db->GetStorageKind();
    const VlFile second = db->GetSecondFile();
    if (kind == slot.storageKind && second == slot.secondFile) continue;
    slot.storageKind = kind;
    slot.secondFile = second;
    recovery->UpdateDocument(slot.document);
  }
}

std::vector<std::pair<int32, IDocument*>> Session::GetDocuments() const {
  std::vector<std::pair<int32, IDocument*>> documents;
  for (std::size_t i = 0; i < fSlots.size(); ++i)
    if (fSlots[i].document) documents.emplace_back(static_cast<int32>(i + 1), fSlots[i].document);
  return documents;
}

IDocument* Session::ResolveDocument(const std::string& word, LineOutcome& failure) const {
  int32 index = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), index);
  if (ec != std::errc() || end != word.data() + word.size() || index < 1) {
    failure = LineOutcome::Failed(kFailure, "not a document number: '" + word + "'");
    return nullptr;
  }
  IDocument* document = GetDocument(index);
  if (!document) failure = LineOutcome::Failed(kFailure, "no open document " + word);
  return document;
}

}  // namespace vlapp
