// The session's document utilities, shared by their source files.
#pragma once
#include <functional>

#include "documents/IDocumentUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDocFileHandler.h"

// Shows the pending global error as a warning when it has a text, and clears the code.
void ShowGlobalErrorAsWarning();

class DocumentUtils : public CRvUnknown<IDocumentUtils> {
 public:
  explicit DocumentUtils(IRvUnknown* boss) : CRvUnknown(boss) {}

  bool16 AskSaveBeforeClose(IDocument* document, bool16 allowCancel) override;
  ErrorCode SaveDocumentAs(IDocument* document) override;
  ErrorCode SaveDocument(IDocument* document) override;
  ErrorCode SaveDocumentACopy(IDocument* document) override;
  bool16 IsAnyDocumentModified() override;
  bool16 SaveAllModifiedDocuments() override;
  bool16 SaveModifiedDocuments(bool16 stopOnError, bool16 showErrors, bool16 includeAll) override;
  bool16 CloseAllDocuments(bool16 closeFlag, bool16 withInterface, uint32 what) override;
  ErrorCode ProcessDocumentCommand(int16 value, int32 item) override;
  ErrorCode ScheduleDocumentCommand(int16 value, int32 item, ICommand::Priority priority) override;
  IDocFileHandler* QueryDocFileHandler(const UIDRef& document) override;
  bool16 ReportProgress(int32 done, int32 total) override;
  bool16 OptimizeDocument(IDocument* document, uint32 options) override;

  // done of total as a percentage within 0 to 100; 0 for a total of 0 or below.
  static int32 Percent(int32 done, int32 total);

 private:
  ErrorCode WithHandler(IDocument* document, const std::function<void(IDocFileHandler*, const UIDRef&)>& call);
  void CloseDocuments(bool16 closeFlag, bool16 withInterface);
  ErrorCode Close(IDocument* document, Q7::UIFlags uiFlags, bool16 closeFlag);
  ErrorCode DocumentCommand(int16 value, int32 item, const ICommand::Priority* priority);
  static int32 WindowCount(IDocument* document);
  static void BringForward(IDocument* document);
  static UIDRef FindWindowDocument();
};
