// The faceless document file handler: it never shows user interface, never chooses a
// file by itself, and asks the host's version and workflow utilities before closing
// and reverting.
#include "documents/DocErrorIDs.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CDocFileHandler.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IFileVersionUtils.h"
#include "vellora/IManagedFileUtils.h"
#include "vellora/ISession.h"
#include "vellora/OFile.h"

namespace {

constexpr ImplementationID kDoc_NoUI_FileHandlerImpl{0x16341};
// What the file version utilities are told a copy was saved as.
constexpr int32 kCopyVersionOption = 2;

bool HasFile(const VlFile* file) { return file && !file->IsEmpty(); }

// The document's file with " copy" (translated) after its base name; false when that
// name cannot be made or names the document's own file.
bool MakeCopyFile(const VlFile& own, VlFile& out) {
  orvane::kfx::OFile file(own);
  orvane::kfx::OString base;
  orvane::kfx::OString extension;
  file.GetName(&base, &extension);
  RvString suffix(" copy");
  suffix.Translate();
  std::string name = base.GetUTF8() + suffix.GetUTF8String();
  if (!extension.IsEmpty()) name += "." + extension.GetUTF8();
  if (!file.SetName(orvane::kfx::OString(name)) || file.GetVlFile() == own) return false;
  out = file.GetVlFile();
  return true;
}

RvString DocumentName(const UIDRef& doc) {
  RvString name;
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(doc.GetUID(), kDocumentIID)) : nullptr);
  if (document) document->GetName(name);
  return name;
}

class Doc_NoUI_FileHandler : public CDocFileHandler {
 public:
  using CDocFileHandler::CDocFileHandler;

  void SaveAs(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
              FileTypeInfoID fileType) override {
    if (!HasFile(file)) return RefuseToChooseFile();
    CDocFileHandler::SaveAs(doc, file, uiFlags, value, fileType);
    HandleCheckIn(doc, file, RvString("", RvString::kNoTranslate));
  }

  void SaveACopy(const UIDRef& doc, const VlFile* file, Q7::UIFlags uiFlags, uchar value,
                 FileTypeInfoID fileType) override {
    if (!HasFile(file)) return RefuseToChooseFile();
    CDocFileHandler::SaveACopy(doc, file, uiFlags, value, fileType);
    if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return;
    if (Utils<IFileVersionUtils> versions; versions)
      versions->AfterSaveCopy(*file, RvString("", RvString::kNoTranslate), kCopyVersionOption);
  }

  bool16 CanRevert(const UIDRef& doc) override {
    return CDocFileHandler::CanRevert(doc) ? kTrue : HandleCanRevert(doc);
  }

  ErrorCode Revert(const UIDRef& doc, Q7::UIFlags uiFlags) override {
    if (uiFlags == Q7::kSuppressUI) return CDocFileHandler::Revert(doc, uiFlags);
    if (const ErrorCode refused = CheckAction(doc, kRevertDocAction, uiFlags)) return refused;
    if (Utils<IFileVersionUtils> versions; versions) {
      versions->BeforeRevert(doc);
      versions->BeforeRevert(doc, uiFlags, 0, kInvalidUID);
    }
    return CDocFileHandler::Revert(doc, uiFlags);
  }

  bool16 CanClose(const UIDRef& doc) override {
    if (Utils<IFileVersionUtils> versions; versions && !versions->CanCloseDocument(doc)) return kFalse;
    return CDocFileHandler::CanClose(doc);
  }

  // Whatever mode was asked, the close is processed at once.
  ErrorCode Close(const UIDRef& doc, Q7::UIFlags uiFlags, uchar value, CloseCmdMode) override {
    if (const ErrorCode refused = CheckAction(doc, kCloseDocAction, uiFlags)) return refused;
    return CDocFileHandler::Close(doc, uiFlags, value, kProcessClose);
  }

  bool16 CanHandleDocument(const UIDRef&) override { return kTrue; }

  void GetCopyFile(const UIDRef& doc, VlFile& file, bool16& nameOnly) override {
    nameOnly = kFalse;
    const IDataBase* db = doc.GetDataBase();
    const VlFile* own = db ? db->GetSysFile() : nullptr;
    if (own && !db->IsReadOnly() && MakeCopyFile(*own, file)) return;
    // Only a name: the document has no file of its own to put the copy beside, or its
    // copy's name cannot be made (the file itself must never become the copy's target).
    nameOnly = kTrue;
    const std::string name = DocumentName(doc).GetUTF8String();
    if (!orvane::kfx::IsSafeFileName(name)) {
      file = VlFile();
      return;
    }
    if (file.IsEmpty()) {
      file = VlFile(std::filesystem::path(name));
      return;
    }
    orvane::kfx::OFile named(file);
    named.SetName(orvane::kfx::OString(name));
    file = named.GetVlFile();
  }

  ErrorCode CheckAction(const UIDRef& doc, const DocActionID& action, Q7::UIFlags) override {
    Utils<IManagedFileUtils> managed;
    if (!managed || !managed->IsManaged(doc)) return kSuccess;
    const RvString message = managed->GetActionMessage(doc, action);
    ErrorUtils::RvSetGlobalErrorCode(kCancel, &message);
    return kCancel;
  }

 private:
  static void RefuseToChooseFile() { ErrorUtils::RvSetGlobalErrorCode(kNoUIFileHandlerError); }
};

}  // namespace

QUIRE_IMPLEMENTATION(Doc_NoUI_FileHandler, kDoc_NoUI_FileHandlerImpl);
