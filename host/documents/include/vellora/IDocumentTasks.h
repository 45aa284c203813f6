// The session's document-task object: work still running for documents, which saving
// waits for and which hears of a document before it is changed or dropped.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

constexpr RvIID kDocumentTaskNotifyIID{0x101a};
constexpr RvIID kDocumentTaskWaitIID{0x101d};
// What a save waits for.
constexpr int32 kDocumentTaskSaveWait = 0x12d;

class VL_API IDocumentTaskNotify : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentTaskNotifyIID;
  // Told before the document is saved under a new file or closed.
  virtual void NotifyDocument(const UIDRef& document) = 0;
};

class VL_API IDocumentTaskWait : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentTaskWaitIID;
  // True once the work waited for is done; callers ask again until it is.
  virtual bool16 WaitForTasks(int32 what, int32 value) = 0;
};
