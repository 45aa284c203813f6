// Document operations of the session that the host and its user interface call: the
// question before a close, saving through a document's file handler, loops over every
// open document, a throttled progress report and the optimizing of a document.
#pragma once
#include "vellora/ICommand.h"
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class IDocFileHandler;
class IDocument;

// Served by the session.
constexpr RvIID kDocumentUtilsIID{0x15f};

// Answers of a document that has no file handler to save or close it with.
constexpr ErrorCode kNoDocFileHandlerError = kFailure;

class IDocumentUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentUtilsIID;

  // Parts of CloseAllDocuments' what.
  static constexpr uint32 kCloseDocuments = 0x1;
  static constexpr uint32 kCloseOtherElements = 0x4;
  static constexpr uint32 kCloseServiceElements = 0x2;

  // Options of OptimizeDocument.
  static constexpr uint32 kOptimizeCropImages = 0x1;
  static constexpr uint32 kOptimizeDownsampleImages = 0x2;
  static constexpr uint32 kOptimizeMasterPages = 0x4;
  static constexpr uint32 kOptimizeSwatches = 0x8;
  static constexpr uint32 kOptimizeXMLTags = 0x10;
  static constexpr uint32 kOptimizeLayers = 0x20;

  // Asks whether to save a modified document before it is closed; true means go on
  // closing. An unmodified document answers true without asking.
  virtual bool16 AskSaveBeforeClose(IDocument* document, bool16 allowCancel) = 0;
  // Through the document's file handler; answer the global error code.
  virtual ErrorCode SaveDocumentAs(IDocument* document) = 0;
  virtual ErrorCode SaveDocument(IDocument* document) = 0;
  virtual ErrorCode SaveDocumentACopy(IDocument* document) = 0;
  virtual bool16 IsAnyDocumentModified() = 0;
  // Documents with files first, then the others; false at the first failed save, whose
  // code stays set.
  virtual bool16 SaveAllModifiedDocuments() = 0;
  virtual bool16 SaveModifiedDocuments(bool16 stopOnError, bool16 showErrors, bool16 includeAll) = 0;
  // True when no global error code is set afterwards.
  virtual bool16 CloseAllDocuments(bool16 closeFlag, bool16 withInterface, uint32 what) = 0;
  virtual ErrorCode ProcessDocumentCommand(int16 value, int32 item) = 0;
  virtual ErrorCode ScheduleDocumentCommand(int16 value, int32 item, ICommand::Priority priority) = 0;
  // A new handler of the document's file-handler class, with the caller's reference; nil
  // when the document names none.
  virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& document) = 0;
  // Reports done of total at most once every 30 ticks; true when the person cancelled.
  virtual bool16 ReportProgress(int32 done, int32 total) = 0;
  // Removes what the document does not need, as one undoable sequence; true when
  // something changed.
  virtual bool16 OptimizeDocument(IDocument* document, uint32 options) = 0;
};
