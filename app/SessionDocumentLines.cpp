// Session lines that make, open, save, close and list documents, through the
// application's document list and the documents themselves.
#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>

#include "AppHost.h"
#include "NewDocument.h"
#include "SessionLines.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/ISession.h"
#include "documents/IFileList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/IDocOpenUtils.h"
#include "vlhost/CommandManager.h"

namespace vlapp {
namespace {

constexpr int32 kUndoSupported = 1;
constexpr int32 kNoConversionMode = 0;
// What the open answers when its conversion check was declined.
constexpr ErrorCode kOpenRefusedError = 0x111;

std::string NameOf(IDocument* document) {
  RvString name;
  document->GetName(name);
  return name.GetUTF8String();
}

std::string FileOf(IDocument* document) {
  IDataBase* db = GetDataBase(document);
  const VlFile* file = db ? db->GetSysFile() : nullptr;
  return file ? file->GetPathString() : "(none)";
}

LineOutcome PrintNumbered(Session& session, IDocument* document) {
  std::printf("doc %d: %s\n", session.Number(document), NameOf(document).c_str());
  return LineOutcome::Done();
}

bool ToFile(const std::string& word, VlFile& file, LineOutcome& failure) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(word, ec);
  if (ec || word.empty()) {
    failure = LineOutcome::Failed(kFailure, "not a path: '" + word + "'");
    return false;
  }
  file = VlFile(path.lexically_normal());
  return true;
}

// A save's answer, read from the global error it left: the file written, or that error.
LineOutcome SaveOutcome(const std::string& path) {
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return LineOutcome::FromGlobalError("the document was not saved");
  std::printf("saved: %s\n", path.c_str());
  return LineOutcome::Done();
}

InterfacePtr<IDocFileHandler> HandlerOf(IDocument* document) {
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(GetUIDRef(document)) : nullptr);
}

using SaveFunction = void (IDocFileHandler::*)(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                                               FileTypeInfoID fileType);

// Through the document's file handler, as the host's menu commands save: the signals
// around the save, and the question before a file is replaced.
LineOutcome SaveToFile(Session& session, const LineWords& words, SaveFunction save) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  VlFile file;
  if (!ToFile(words[1], file, failure)) return failure;
  // No document file can replace a folder: nothing to ask about.
  std::error_code ec;
  if (std::filesystem::is_directory(file.GetPath(), ec))
    return LineOutcome::Failed(kFailure, "doc " + words[0] + " was not saved: " + file.GetPathString() +
                                             " is a folder, not a document file");
  InterfacePtr<IDocFileHandler> handler(HandlerOf(document));
  if (!handler) return LineOutcome::Failed(kFailure, "the document has no file handler");
  ((*handler).*save)(GetUIDRef(document), &file, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  return SaveOutcome(file.GetPathString());
}

}  // namespace

LineOutcome RunNewLine(Session& session, const LineWords& words) {
  if (!words.empty() && words[0] != "reserved")
    return LineOutcome::Failed(kFailure, "new takes 'reserved', not '" + words[0] + "'");
  InterfacePtr<IDocumentList> list(session.GetDocumentList());
  if (!list) return LineOutcome::Failed(kFailure, "the application has no document list");
  IDocument* document = MakeNewDocument(list.get(), !words.empty());
  if (!document) return LineOutcome::FromGlobalError("no document was made");
  Session::StartHistory(document, false);
  return PrintNumbered(session, document);
}

LineOutcome RunOpenLine(Session& session, const LineWords& words) {
  bool copy = false, noLock = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "copy")
      copy = true;
    else if (words[i] == "nolock")
      noLock = true;
    else
      return LineOutcome::Failed(kFailure, "open takes 'copy' and 'nolock', not '" + words[i] + "'");
  }
  LineOutcome failure;
  VlFile file;
  if (!ToFile(words[0], file, failure)) return failure;
  InterfacePtr<IDocumentList> list(session.GetDocumentList());
  Utils<IDocOpenUtils> opener;
  if (!list || !opener) return LineOutcome::Failed(kFailure, "the application cannot open documents");
  std::vector<IDocument*> before;
  for (int32 i = 0; i < list->GetDocCount(kFalse); ++i) before.push_back(list->GetNthDoc(i));
  // Through the host's open, as its menu command opens: the document signals around it.
  UIDRef opened;
  opener->OpenDocFile(opened, file, Q7::kFullUI, copy ? kFalse : kTrue, kNoConversionMode, noLock ? kFalse : kTrue,
                      kUndoSupported);
  IDocument* document =
      opened.GetDataBase() ? static_cast<IDocument*>(opened.GetDataBase()->Instantiate(opened.GetUID(), IDocument::kDefaultIID))
                           : nullptr;
  if (document) document->Release();  // the list holds it
  // What the responders did, and the alerts they left for later, belong to the opening.
  vlhost::CommandManager::Get().RunScheduled();
  if (document && std::find(before.begin(), before.end(), document) == before.end())
    Session::StartHistory(document, document->GetFileAccessFlag() != kFalse);
  if (!document) {
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    // A declined question (missing plug-ins, a conversion) ends the open as the person chose.
    if (code == kCancel || code == kOpenRefusedError)
      return LineOutcome::Failed(kCancel, "the opening of " + file.GetPathString() + " was cancelled");
    if (code == kSuccess) return LineOutcome::Failed(kFailure, "the document was not opened: " + file.GetPathString());
    // The texts name the file; the path tells which one, unless they give it already.
    const std::string text = GlobalErrorText(), path = file.GetPathString();
    return LineOutcome::Failed(code, text.find(path) == std::string::npos ? text + " (" + path + ")" : text);
  }
  return PrintNumbered(session, document);
}

LineOutcome RunSaveLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = GetDataBase(document);
  if (db && !db->GetSysFile())
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has never been saved: use saveas " + words[0] +
                                             " PATH to give it a file");
  InterfacePtr<IDocFileHandler> handler(HandlerOf(document));
  if (!handler) return LineOutcome::Failed(kFailure, "the document has no file handler");
  handler->Save(GetUIDRef(document), Q7::kFullUI);
  return SaveOutcome(FileOf(document));
}

LineOutcome RunSaveAsLine(Session& session, const LineWords& words) {
  return SaveToFile(session, words, &IDocFileHandler::SaveAs);
}

LineOutcome RunSaveCopyLine(Session& session, const LineWords& words) {
  return SaveToFile(session, words, &IDocFileHandler::SaveACopy);
}

LineOutcome RunCloseLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  // The number goes when the list no longer holds the document (Session::Refresh).
  return session.Close(document, Session::Closing::kByLine);
}

LineOutcome RunCloseAllLine(Session& session, const LineWords&) { return session.CloseAll(Session::Closing::kByLine); }

LineOutcome RunListLine(Session& session, const LineWords&) {
  for (const auto& [index, document] : session.GetDocuments())
    std::printf("doc %d: %s  file: %s  modified: %s\n", index, NameOf(document).c_str(), FileOf(document).c_str(),
                document->IsModified() ? "yes" : "no");
  return LineOutcome::Done();
}

LineOutcome RunRecentLine(Session&, const LineWords&) {
  InterfacePtr<IRvUnknown> application(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IFileList> recent(application.get(), UseDefaultIID());
  if (!recent) return LineOutcome::Failed(kFailure, "the application keeps no recent files");
  for (int32 i = 0; i < recent->CountFiles(); ++i)
    if (const VlFile* file = recent->GetNthFile(i)) std::printf("recent %d: %s\n", i + 1, file->GetPath().c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
