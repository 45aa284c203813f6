// The host's document-opening utilities, on the utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

constexpr RvIID kDocOpenUtilsIID{0x16309};

// The host's command that recovers a document from its recovery data. Its boss also
// carries the recovery command data that the recovery list fills.
constexpr ClassID kRecoverDocumentCmdBoss{0xe0f};
// The host's command that makes a new document. Its boss also carries the new-document
// command data, which plug-ins add; the new-document signals name it as their initiator.
constexpr ClassID kNewDocCmdBoss{0xf8a00};

class ICommand;

class VL_API IDocOpenUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocOpenUtilsIID;

  // A new object whose class is the command that recovers a document by default, with
  // the caller's reference; nil when there is none. The value is reserved (0).
  virtual IRvUnknown* QueryDefaultRecoveryObject(int32 value) = 0;
  // Opens the file as a registered document, as the document list's OpenDoc with the
  // same values. Answers 0 and sets out to the document (its database may still be nil
  // when the open gave no document), else the error, which is also left as the global
  // error code; out starts as (nil, kInvalidUID).
  virtual ErrorCode OpenDocFile(UIDRef& out, const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                                int32 conversionMode, bool16 useLockFile, int32 undoSupport) = 0;
  // A new-document command with the caller's reference. Processed, it raises the
  // new-document signals around the document list's NewDoc, lays out the first spread and
  // answers the document as its item list; the document starts unmodified. The preset is
  // reserved (nil), as is the value (0).
  virtual ICommand* CreateNewDocCmd(Q7::UIFlags uiFlags, IRvUnknown* preset, int32 value) = 0;
  // Whether a document-list change by a command of that class is a document's close.
  virtual bool16 IsDocumentCloseCommand(const ClassID& change, const ClassID& commandClass) = 0;
};
