// The host's file version utilities, on the utilities boss: told about saves, copies,
// closes and reverts of document files so that a version store can follow them.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

constexpr RvIID kFileVersionUtilsIID{0x15a0f};

class VL_API IFileVersionUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFileVersionUtilsIID;

  // Before a file is written.
  virtual void SetUIFlags(Q7::UIFlags uiFlags) = 0;
  virtual void SetVersionComment(const RvString& comment, const VlFile& file) = 0;
  virtual void SetVersionOption(const VlFile& file, int32 option) = 0;
  // After it was written.
  virtual void AfterSaveFile(const VlFile& file) = 0;
  virtual void AfterSaveFileText(const VlFile& file, RvString& text) = 0;
  virtual void AfterSaveDone() = 0;
  // After a copy of a document was written to file.
  virtual void AfterSaveCopy(const VlFile& file, const RvString& comment, int32 option) = 0;
  // False when the version store holds the document open and it must not be closed.
  virtual bool16 CanCloseDocument(const UIDRef& doc) = 0;
  // Before a document goes back to its file: first told of the document, then asked
  // to prepare it with the revert's UI flags.
  virtual void BeforeRevert(const UIDRef& doc) = 0;
  virtual void BeforeRevert(const UIDRef& doc, Q7::UIFlags uiFlags, int32 value, UID uid) = 0;
};
