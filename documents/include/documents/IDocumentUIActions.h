// The plug-in's choice of the file handler a document is saved, reverted and closed
// through, on the host's utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocumentUIActionsIID{0x1630a};

// The faceless handler: no user interface, never chooses a file itself.
constexpr ClassID kNoUIDocFileHandlerBoss{0x16325};

class IDocumentUIActions : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentUIActionsIID;

  // The file-handler class for documents opened by the caller's thread domain.
  virtual ClassID GetDocFileHandlerClass() = 0;
};
