// The session's document utilities: the question before a close, saving through a
// document's file handler, the save-all and close-all loops and the throttled progress
// report. Optimizing a document is in DocumentUtilsOptimize.cpp.
#include "DocumentUtils.h"

#include <algorithm>
#include <atomic>

#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CAlert.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/GlobalTime.h"
#include "vellora/IApplicationProgress.h"
#include "vellora/IClassIDData.h"
#include "vellora/IDataBase.h"
#include "vellora/IActiveContextUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/IViewFrame.h"
#include "vellora/IDocumentCmdData.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ImplementationID kDocumentUtilsImpl{0x1c1};
// Announced on the document list before the documents are closed.
constexpr ClassID kCloseAllDocumentsMsg{0x104};
// Ticks (sixtieths of a second) between two progress reports.
constexpr uint32 kReportInterval = 30;

enum SaveAnswer : int16 { kSave = 1, kDontSave = 2, kCancelClose = 3 };

// The tick at which the next progress report is due; 0 before the first call.
std::atomic<uint32> gNextReport{0};

InterfacePtr<IDocumentList> DocumentList() { return InterfacePtr<IDocumentList>(QueryDocumentList()); }

bool16 IsDataBaseModified(IDocument* document) {
  IDataBase* db = ::GetDataBase(document);
  return db && db->IsModified() ? kTrue : kFalse;
}

bool HasErrorCode() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

}  // namespace

// Shows the pending global error as a warning when it has a text, and clears the code.
void ShowGlobalErrorAsWarning() {
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  if (code == kSuccess) return;
  const RvString* own = ErrorUtils::RvGetGlobalErrorString();
  const RvString message = own && !own->IsEmpty() ? *own : ErrorUtils::RvGetErrorString(code);
  if (!message.IsEmpty()) {
    GlobalErrorStatePreserver preserver;
    CAlert::WarningAlert(message, UIDRef::gNull, code);
  }
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
}

bool16 DocumentUtils::AskSaveBeforeClose(IDocument* document, bool16 allowCancel) {
  if (!document || !IsDataBaseModified(document)) return kTrue;
  RvString name;
  document->GetName(name);
  RvString plainName;
  plainName.SetCString(name.GetUTF8String(), RvString::kNoTranslate);
  RvString message("Saves changes to the Orvane Vellora document \"^1\" before closing?");
  message.Translate();
  StringUtils::ReplaceStringParameters(message, plainName);
  const RvString cancel = allowCancel ? RvString("Cancel") : RvString("", RvString::kNoTranslate);
  int16 answer = 0;
  {
    GlobalErrorStatePreserver preserver;
    answer = CAlert::ModalAlert(message, RvString("Save"), RvString("Don't Save"), cancel, 1, 4);
  }
  if (answer == kSave) {
    SaveDocument(document);
    if (!HasErrorCode()) return kTrue;
    if (allowCancel) return kFalse;
    ShowGlobalErrorAsWarning();
    return kTrue;
  }
  const int16 cancelAnswer = allowCancel ? kCancelClose : 0;
  return answer != cancelAnswer ? kTrue : kFalse;
}

ErrorCode DocumentUtils::SaveDocumentAs(IDocument* document) {
  return WithHandler(document, [](IDocFileHandler* handler, const UIDRef& ref) {
    handler->SaveAs(ref, nullptr, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  });
}

ErrorCode DocumentUtils::SaveDocument(IDocument* document) {
  return WithHandler(document,
                     [](IDocFileHandler* handler, const UIDRef& ref) { handler->Save(ref, Q7::kFullUI); });
}

ErrorCode DocumentUtils::SaveDocumentACopy(IDocument* document) {
  return WithHandler(document, [](IDocFileHandler* handler, const UIDRef& ref) {
    handler->SaveACopy(ref, nullptr, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  });
}

// A document whose handler cannot be had answers an error instead of being handled.
ErrorCode DocumentUtils::WithHandler(IDocument* document,
                                     const std::function<void(IDocFileHandler*, const UIDRef&)>& call) {
  const UIDRef ref = ::GetUIDRef(document);
  InterfacePtr<IDocFileHandler> handler(QueryDocFileHandler(ref));
  if (!handler) {
    ErrorUtils::RvSetGlobalErrorCode(kNoDocFileHandlerError);
    return kNoDocFileHandlerError;
  }
  call(handler.get(), ref);
  return ErrorUtils::RvGetGlobalErrorCode();
}

bool16 DocumentUtils::IsAnyDocumentModified() {
  InterfacePtr<IDocumentList> list = DocumentList();
  if (!list) return kFalse;
  for (int32 i = 0; i < list->GetDocCount(kFalse); ++i)
    if (IsDataBaseModified(list->GetNthDoc(i))) return kTrue;
  return kFalse;
}

bool16 DocumentUtils::SaveAllModifiedDocuments() {
  InterfacePtr<IDocumentList> list = DocumentList();
  if (!list) return kTrue;
  // Documents with files of their own first, without a question; then the others.
  const auto withFile = [](IDocument* doc) { return doc->IsSaved() && !doc->IsReadOnly(); };
  for (const bool firstPass : {true, false}) {
    for (int32 i = 0; i < list->GetDocCount(kFalse); ++i) {
      IDocument* document = list->GetNthDoc(i);
      if (!document || !document->IsModified() || withFile(document) != firstPass) continue;
      // The person sees which document the question is about.
      if (!firstPass) BringForward(document);
      SaveDocument(document);
      if (HasErrorCode()) return kFalse;
    }
  }
  return kTrue;
}

bool16 DocumentUtils::SaveModifiedDocuments(bool16 stopOnError, bool16 showErrors, bool16 includeAll) {
  InterfacePtr<IDocumentList> list = DocumentList();
  if (!list) return kTrue;
  for (int32 i = 0; i < list->GetDocCount(kFalse); ++i) {
    IDocument* document = list->GetNthDoc(i);
    if (!document || !document->IsModified()) continue;
    if (!includeAll && (!document->IsSaved() || document->IsReadOnly())) continue;
    SaveDocument(document);
    if (!HasErrorCode()) continue;
    if (showErrors)
      ShowGlobalErrorAsWarning();
    else
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    if (stopOnError) return kFalse;
  }
  return kTrue;
}

bool16 DocumentUtils::CloseAllDocuments(bool16 closeFlag, bool16 withInterface, uint32 what) {
  if (what & kCloseDocuments) CloseDocuments(closeFlag, withInterface);
  // The other open elements (0x4) and the elements of service 0x9801 (0x2) belong to
  // host services this host does not offer: nothing of theirs is open.
  return HasErrorCode() ? kFalse : kTrue;
}

void DocumentUtils::CloseDocuments(bool16 closeFlag, bool16 withInterface) {
  InterfacePtr<IDocumentList> list = DocumentList();
  if (!list) return;
  const Q7::UIFlags uiFlags = withInterface ? Q7::kFullUI : Q7::kSuppressUI;
  if (list->GetDocCount(kFalse) > 0) {
    InterfacePtr<ISubject> subject(list, UseDefaultIID());
    if (subject) subject->Change(kCloseAllDocumentsMsg, kDocumentListIID, nullptr);
  }
  // Documents without windows, from the last; then the document of each window, from the
  // front one back.
  bool failed = false;
  for (int32 i = list->GetDocCount(kFalse) - 1; i >= 0 && !failed; --i) {
    if (i >= list->GetDocCount(kFalse)) continue;
    IDocument* document = list->GetNthDoc(i);
    if (WindowCount(document) == 0) failed = Close(document, uiFlags, closeFlag) != kSuccess;
  }
  while (!failed) {
    const UIDRef next = FindWindowDocument();
    IDataBase* db = next.GetDataBase();
    IDocument* document = db ? list->FindDocByDataBase(db) : nullptr;
    if (!document) break;
    InterfacePtr<IDocFileHandler> handler(QueryDocFileHandler(::GetUIDRef(document)));
    if (!handler) break;
    failed = Close(document, uiFlags, closeFlag) != kSuccess;
    // A close that leaves the document open (cancelled) ends the loop too.
    if (list->FindDocByDataBase(db) == document) break;
  }
  if (closeFlag || !HasErrorCode()) return;
  for (int32 i = list->GetDocCount(kFalse) - 1; i >= 0; --i) {
    if (i >= list->GetDocCount(kFalse)) continue;
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    Close(list->GetNthDoc(i), uiFlags, kFalse);
  }
}

int32 DocumentUtils::WindowCount(IDocument* document) {
  InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
  return windows ? windows->GetWindowCount() : 0;
}

void DocumentUtils::BringForward(IDocument* document) {
  InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
  InterfacePtr<IViewFrame> frame(windows && windows->GetWindowCount() > 0 ? windows->GetNthWindow(0) : nullptr,
                                 UseDefaultIID());
  if (frame) frame->BringToFront(0, 1);
}

// Windows that show a document, the front one first.
UIDRef DocumentUtils::FindWindowDocument() {
  Utils<IActiveContextUtils> utils;
  if (!utils) return UIDRef::gNull;
  std::vector<IRvUnknown*> found;
  int32 count = 0;
  const WindowTest isDocumentWindow = [](IRvUnknown* window) -> bool16 {
    InterfacePtr<IViewFrame> frame(window, UseDefaultIID());
    return frame ? kTrue : kFalse;
  };
  const WindowTest showsADocument = [](IRvUnknown* window) -> bool16 {
    InterfacePtr<IViewFrame> frame(window, UseDefaultIID());
    return frame && frame->GetDocument().GetDataBase() ? kTrue : kFalse;
  };
  return utils->FindDocumentWindows(0, &found, &count, isDocumentWindow, showsADocument);
}

ErrorCode DocumentUtils::Close(IDocument* document, Q7::UIFlags uiFlags, bool16 closeFlag) {
  return WithHandler(document, [=](IDocFileHandler* handler, const UIDRef& ref) {
    handler->Close(ref, uiFlags, closeFlag ? 1 : 0, IDocFileHandler::kProcessClose);
  });
}

ErrorCode DocumentUtils::ProcessDocumentCommand(int16 value, int32 item) {
  return DocumentCommand(value, item, nullptr);
}

ErrorCode DocumentUtils::ScheduleDocumentCommand(int16 value, int32 item, ICommand::Priority priority) {
  return DocumentCommand(value, item, &priority);
}

// The command and its data are the host's; without them there is nothing to run.
ErrorCode DocumentUtils::DocumentCommand(int16 value, int32 item, const ICommand::Priority* priority) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDocumentCmdBoss));
  InterfacePtr<IDocumentCmdData> data(command, UseDefaultIID());
  if (!command || !data) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  data->Set(value, item);
  return priority ? CmdUtils::ScheduleCommand(command.get(), *priority) : CmdUtils::ProcessCommand(command.get());
}

IDocFileHandler* DocumentUtils::QueryDocFileHandler(const UIDRef& document) {
  IDataBase* db = document.GetDataBase();
  if (!db || document.GetUID() == kInvalidUID) return nullptr;
  InterfacePtr<IClassIDData> data(static_cast<IClassIDData*>(db->Instantiate(document.GetUID(), kDocFileHandlerDataIID)));
  const ClassID handlerClass = data ? data->GetClassID() : kInvalidClass;
  if (handlerClass == kInvalidClass) return nullptr;
  return static_cast<IDocFileHandler*>(CreateObject(handlerClass, kDocFileHandlerIID));
}

bool16 DocumentUtils::ReportProgress(int32 done, int32 total) {
  const uint32 now = TickCount();
  if (gNextReport.load() == 0) {
    gNextReport = now + kReportInterval;
    return kFalse;
  }
  if (now < gNextReport.load()) return kFalse;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplicationProgress> progress(application.get(), UseDefaultIID());
  if (!progress) return kFalse;
  progress->ReportProgress(Percent(done, total), 0, -1);
  gNextReport = now + kReportInterval;
  return progress->WasCancelled(1);
}

// A total of 0 or below reports nothing done; the product is taken in 64 bits, so large
// counts neither overflow nor leave the range 0 to 100.
int32 DocumentUtils::Percent(int32 done, int32 total) {
  if (total <= 0) return 0;
  const int64 percent = static_cast<int64>(done) * 100 / total;
  return static_cast<int32>(std::clamp<int64>(percent, 0, 100));
}

QUIRE_IMPLEMENTATION(DocumentUtils, kDocumentUtilsImpl);
