// Host-side control of the document services behind the file handlers: the record of
// what handlers, file version utilities and workflow utilities were asked, and the
// answers they give. The state belongs to the running host and starts empty with it.
// Used by tests and the CLI.
#pragma once
#include <string>
#include <vector>

#include "vellora/IDocFileHandler.h"

namespace vlhost {

struct DocumentServiceCall {
  std::string operation;  // "Close", "Revert", "SaveAs", "AfterSaveCopy", "BeforeRevert", …
  UIDRef document;
  VlFile file;
  bool hasFile = false;
  int32 uiFlags = Q7::kFullUI;
  int32 value = 0;  // the byte of Close and SaveAs, an option, a close mode
  int32 mode = 0;
  std::string text;  // a comment or a message, UTF-8
  const void* key = nullptr;  // the database a closing call names, as an address only
  bool dataBaseOpen = false;  // whether that database was still open at the call
};

// The calls since the host started (or since the last clear), in order.
VL_API std::vector<DocumentServiceCall> DocumentServiceCalls();
VL_API void ClearDocumentServiceCalls();

// What the base handler's Revert and Close answer (and set as the global error code).
VL_API void SetDocumentRevertResult(ErrorCode code);
VL_API void SetDocumentCloseResult(ErrorCode code);
// What the host's recover-document command answers (and sets as the global error code).
VL_API void SetRecoverDocumentResult(ErrorCode code);
// What the file version utilities answer to CanCloseDocument (true at start).
VL_API void SetVersionStoreAllowsClose(bool allows);
// Whether the workflow utilities manage every document and file (false at start), and
// the message they give for a refused action.
VL_API void SetDocumentsManaged(bool managed, const std::string& message = "The document is managed elsewhere.");

}  // namespace vlhost
