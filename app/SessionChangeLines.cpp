// Session lines that change a document's mini-save interval, write its recovery data, and
// undo and redo its changes.
#include <charconv>
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "documents/DocPrefsIDs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "documents/IDocument.h"
#include "documents/IRecoveryList.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/SessionData.h"

namespace vlapp {
namespace {

bool ReadInt32(const std::string& word, int32& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

using HistoryStep = ErrorCode (vlhost::CommandManager::*)(IDataBase* db);
using HistoryCount = int32 (vlhost::CommandManager::*)(IDataBase* db) const;
using HistoryName = vlhost::UndoStepInfo (vlhost::CommandManager::*)(IDataBase* db, int32 n) const;

struct HistoryMove {
  const char* done;     // what the line prints
  const char* nothing;  // the failure when the history is empty
  HistoryCount count;
  HistoryName name;
  HistoryStep step;
};

const HistoryMove kUndo{"undone", "nothing to undo", &vlhost::CommandManager::CountUndoSteps,
                        &vlhost::CommandManager::GetUndoStep, &vlhost::CommandManager::Undo};
const HistoryMove kRedo{"redone", "nothing to redo", &vlhost::CommandManager::CountRedoSteps,
                        &vlhost::CommandManager::GetRedoStep, &vlhost::CommandManager::Redo};

// The database a line names: document N's, or the session's for "app".
IDataBase* ResolveDataBase(Session& session, const std::string& word, LineOutcome& failure) {
  if (word == kSessionWord) {
    IDataBase* db = vlhost::GetSessionDataBase();
    if (!db) failure = LineOutcome::Failed(kFailure, "the session has no database");
    return db;
  }
  IDocument* document = session.ResolveDocument(word, failure);
  IDataBase* db = document ? GetDataBase(document) : nullptr;
  if (document && !db) failure = LineOutcome::Failed(kFailure, "document " + word + " has no database");
  return db;
}

LineOutcome MoveInHistory(Session& session, const LineWords& words, const HistoryMove& move) {
  LineOutcome failure;
  IDataBase* db = ResolveDataBase(session, words[0], failure);
  if (!db) return failure;
  vlhost::CommandManager& manager = vlhost::CommandManager::Get();
  if ((manager.*move.count)(db) == 0)
    return LineOutcome::Failed(kFailure, std::string(move.nothing) + (words[0] == kSessionWord ? " in the session"
                                                                                               : " in document " + words[0]));
  const std::string name = (manager.*move.name)(db, 0).name.GetUTF8String();
  if ((manager.*move.step)(db) != kSuccess) return LineOutcome::FromGlobalError(std::string(move.done) + " failed");
  std::printf("%s: %s\n", move.done, name.c_str());
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunMiniSaveLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  int32 interval = 0;
  if (!ReadInt32(words[1], interval)) return LineOutcome::Failed(kFailure, "not a number of milliseconds: '" + words[1] + "'");

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetDocMiniSavePrefsCmdBoss));
  InterfacePtr<IDocMiniSavePrefsCmdData> data(command, UseDefaultIID());
  if (!command || !data) return LineOutcome::Failed(kFailure, "no command sets the mini-save interval");
  data->SetTarget(document);
  data->SetInterval(interval);
  if (!data->IsValid())
    return LineOutcome::Failed(kFailure, "the mini-save interval is " + std::to_string(data->GetMinInterval()) + " to " +
                                             std::to_string(data->GetMaxInterval()) + " milliseconds, not " + words[1]);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess || ErrorUtils::RvGetGlobalErrorCode() != kSuccess)
    return LineOutcome::FromGlobalError("the mini-save interval was not set");
  return LineOutcome::Done();
}

LineOutcome RunRecoverySaveLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  if (words[0] == kSessionWord) {
    IDataBase* db = ResolveDataBase(session, words[0], failure);
    if (!db) return failure;
    const ErrorCode written = db->WriteRecoveryData();
    return written == kSuccess ? LineOutcome::Done() : LineOutcome::Failed(written, "the recovery data was not written");
  }
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = GetDataBase(document);
  if (!db) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no database");
  const ErrorCode written = db->WriteRecoveryData();
  if (written != kSuccess) return LineOutcome::Failed(written, "the recovery data was not written");
  // The entry must name the recovery data before a crash can need it.
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (recovery) recovery->UpdateDocument(document);
  return LineOutcome::Done();
}

LineOutcome RunUndoLine(Session& session, const LineWords& words) { return MoveInHistory(session, words, kUndo); }

LineOutcome RunRedoLine(Session& session, const LineWords& words) { return MoveInHistory(session, words, kRedo); }

}  // namespace vlapp
