// Base of document file handlers: the host's own saving, reverting and closing of a
// document, which handlers of other products refine.
//
// The base works on the document's database: Save, SaveAs and SaveACopy write it
// (IDataBase::Save and SaveAs) and report the database's answer as the global error
// code; there is no file dialog, so a SaveAs or SaveACopy without a file fails.
// Revert and Close are handed to the host's document services, which record them.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IDocFileHandler.h"

class VL_API CDocFileHandler : public CRvUnknown<IDocFileHandler> {
 public:
  explicit CDocFileHandler(IRvUnknown* boss) : CRvUnknown(boss) {}
  virtual ~CDocFileHandler() = default;

  // A database that is not read-only.
  bool16 CanSave(const UIDRef& doc) override;
  void Save(const UIDRef& doc, Q7::UIFlags uiFlags) override;
  // A database.
  bool16 CanSaveAs(const UIDRef& doc) override;
  void SaveAs(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
              FileTypeInfoID fileType) override;
  bool16 CanSaveACopy(const UIDRef& doc) override;
  void SaveACopy(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                 FileTypeInfoID fileType) override;
  // A database with a file and changes since it was saved.
  bool16 CanRevert(const UIDRef& doc) override;
  ErrorCode Revert(const UIDRef& doc, Q7::UIFlags uiFlags) override;
  // A database.
  bool16 CanClose(const UIDRef& doc) override;
  ErrorCode Close(const UIDRef& doc, Q7::UIFlags uiFlags, uchar value, CloseCmdMode mode) override;
  bool16 CanHandleDocument(const UIDRef& doc) override;
  // The database's own file; only a name (empty) for a database without one.
  void GetCopyFile(const UIDRef& doc, VlFile& file, bool16& nameOnly) override;
  void HandleCheckIn(const UIDRef& doc, const VlFile* file, const RvString& comment) override;
  void HandleCheckOut(const UIDRef& doc) override;
  // False: the base knows of no version to go back to besides the file.
  bool16 HandleCanRevert(const UIDRef& doc) override;
  // 0: the base allows every action.
  ErrorCode CheckAction(const UIDRef& doc, const DocActionID& action, Q7::UIFlags uiFlags) override;
};
