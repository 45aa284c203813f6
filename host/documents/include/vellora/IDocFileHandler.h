// A document's file handler: how the host saves, reverts and closes one document.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

constexpr RvIID kDocFileHandlerIID{0xe19};

// The host's handler with user interface, and the handler of the faceless server edition.
constexpr ClassID kDocFileHandlerBoss{0xe19};
constexpr ClassID kServerDocFileHandlerBoss{0x1db08};

// What a handler is asked to allow before a close or a revert (CheckAction).
struct DocActionIDTag {
  static constexpr const char* kKind = "document action";
};
using DocActionID = IDType<DocActionIDTag>;
constexpr DocActionID kCloseDocAction{0x107};
constexpr DocActionID kRevertDocAction{0x108};

class VL_API IDocFileHandler : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocFileHandlerIID;

  // How Close hands its close command to the command manager: scheduled after the
  // current command, or processed at once.
  enum CloseCmdMode : int32 { kScheduleClose = 0, kProcessClose = 1 };

  // Save, SaveAs and SaveACopy report their outcome in the global error code.
  virtual bool16 CanSave(const UIDRef& doc) = 0;
  virtual void Save(const UIDRef& doc, Q7::UIFlags uiFlags) = 0;
  virtual bool16 CanSaveAs(const UIDRef& doc) = 0;
  // file nil asks for one, which only a handler that may show a dialog can do.
  virtual void SaveAs(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                      FileTypeInfoID fileType) = 0;
  virtual bool16 CanSaveACopy(const UIDRef& doc) = 0;
  virtual void SaveACopy(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                         FileTypeInfoID fileType) = 0;
  virtual bool16 CanRevert(const UIDRef& doc) = 0;
  virtual ErrorCode Revert(const UIDRef& doc, Q7::UIFlags uiFlags) = 0;
  virtual bool16 CanClose(const UIDRef& doc) = 0;
  virtual ErrorCode Close(const UIDRef& doc, Q7::UIFlags uiFlags, uchar value, CloseCmdMode mode) = 0;
  virtual bool16 CanHandleDocument(const UIDRef& doc) = 0;
  // The file a copy of the document would be saved to; nameOnly true when only the
  // file's name is meaningful (a document that has no file of its own).
  virtual void GetCopyFile(const UIDRef& doc, VlFile& file, bool16& nameOnly) = 0;
  virtual void HandleCheckIn(const UIDRef& doc, const VlFile* file, const RvString& comment) = 0;
  virtual void HandleCheckOut(const UIDRef& doc) = 0;
  virtual bool16 HandleCanRevert(const UIDRef& doc) = 0;
  // 0 when the action may go ahead; otherwise the error code, also set globally.
  virtual ErrorCode CheckAction(const UIDRef& doc, const DocActionID& action, Q7::UIFlags uiFlags) = 0;
};
