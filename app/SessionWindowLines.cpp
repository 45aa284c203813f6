// Session lines of document windows and reverting: the document in front, and a
// document read again from its file.
#include <cstdio>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ISession.h"
#include "vellora/IViewFrame.h"
#include "vlhost/CommandManager.h"

namespace vlapp {
namespace {

std::string NameOf(IDocument* document) {
  RvString name;
  document->GetName(name);
  return name.GetUTF8String();
}

}  // namespace

LineOutcome RunFrontLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
  if (!windows) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no windows to bring forward");
  // A document of the command line is shown in a window once it is asked to come forward.
  IRvUnknown* window = windows->GetWindowCount() > 0 ? windows->GetNthWindow(0) : windows->OpenWindow();
  InterfacePtr<IViewFrame> frame(window, UseDefaultIID());
  if (!frame) return LineOutcome::Failed(kFailure, "document " + words[0] + "'s window cannot be shown");
  frame->BringToFront(0, 1);
  std::printf("front: doc %d: %s\n", session.Number(document), NameOf(document).c_str());
  return LineOutcome::Done();
}

LineOutcome RunRevertLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  const int32 index = session.Number(document);
  IDataBase* db = ::GetDataBase(document);
  if (!db || !db->GetSysFile())
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has never been saved: there is no file to revert to");
  const VlFile file = *db->GetSysFile();
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(GetUIDRef(document)) : nullptr);
  if (!handler) return LineOutcome::Failed(kFailure, "the document has no file handler");
  ErrorUtils::RvClearGlobalError();
  const ErrorCode result = handler->Revert(GetUIDRef(document), Q7::kFullUI);
  vlhost::CommandManager::Get().RunScheduled();
  InterfacePtr<IDocumentList> list(session.GetDocumentList());
  IDocument* reverted = list ? list->FindDocByFile(file) : nullptr;
  if (reverted && reverted != document) {
    // The document read again takes the number of the one it replaced.
    session.Replace(index, reverted);
    Session::StartHistory(reverted, false);
  }
  if (result != kSuccess || ErrorUtils::RvGetGlobalErrorCode() != kSuccess)
    return LineOutcome::FromGlobalError("document " + words[0] + " was not reverted");
  if (!reverted) return LineOutcome::Failed(kFailure, "document " + words[0] + " was closed but not opened again");
  std::printf("reverted: doc %d: %s\n", index, file.GetPathString().c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
