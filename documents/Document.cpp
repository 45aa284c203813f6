// The document implementation: its name and untitled numbering, state flags, its
// workspace, and its three saves.
#include "documents/IDocument.h"

#include <atomic>

#include "DocumentSave.h"
#include "documents/IDocumentList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IDocReadOnlyUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ImplementationID kDocumentImpl{0xe02};

// Untitled numbers are handed out once per process, never reused after a close.
std::atomic<uint32> gUntitledCounter{1};

class Document : public CRvUnknown<IDocument> {
 public:
  explicit Document(IRvUnknown* boss) : CRvUnknown(boss), fDataBase(::GetDataBase(boss)) {}
  ~Document() override { fOpen = 0; }

  ErrorCode Save() override { return RunSave(DocumentSaveKind::kSave, nullptr); }
  ErrorCode SaveAs(const VlFile& file) override { return RunSave(DocumentSaveKind::kSaveAs, &file); }
  ErrorCode SaveACopy(const VlFile& file) override { return RunSave(DocumentSaveKind::kSaveACopy, &file); }

  // The database goes right after: a document someone still holds answers as one
  // without a database from now on.
  void MarkClosed() override {
    fOpen = 0;
    fDataBase = nullptr;
  }
  bool16 IsSaved() const override { return fDataBase && fDataBase->GetSysFile() ? kTrue : kFalse; }
  bool16 GetFileAccessFlag() const override {
    IDataBaseAccess* access = fDataBase ? fDataBase->GetAccess() : nullptr;
    return access ? access->GetFileAccessFlag() : kFalse;
  }
  bool16 IsConverted() const override { return fConverted; }
  void SetConverted() override { fConverted = 1; }
  // The host may know better than the database (a file it keeps from being changed).
  bool16 IsReadOnly() const override {
    Utils<IDocReadOnlyUtils> host;
    if (host) return host->IsReadOnly(const_cast<Document*>(this));
    return fDataBase ? fDataBase->IsReadOnly() : kFalse;
  }
  bool16 IsConversionPending() const override { return fConversionPending; }
  void SetConversionPending() override { fConversionPending = 1; }
  bool16 IsModified() const override { return fDataBase ? fDataBase->IsModified() : kFalse; }

  void GetName(RvString& name) override {
    if (fName.IsEmpty()) MakeUntitledName();
    name = fName;
  }
  void SetName(const RvString& name) override { fName = name; }

  UIDRef GetDocWorkSpace() override {
    if (!fDataBase) return UIDRef::gNull;
    if (!HasWorkspace()) {
      PreDirty(kInvalidImpl, kTrue);
      fWorkspace = fDataBase->NewUID(kDocWorkspaceBoss);
    }
    return UIDRef(fDataBase, fWorkspace);
  }

  bool16 IsSecondaryOpenMode() const override {
    return !fDataBase || fDataBase->GetOpenMode() != IDataBase::kOpenOriginal ? kTrue : kFalse;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferObject(fWorkspace); }

  bool16 IsOpen() const override { return fOpen; }

 private:
  // A stored UID that names no workspace (a damaged file) counts as none.
  bool HasWorkspace() const {
    return fWorkspace != kInvalidUID && fDataBase->GetClass(fWorkspace) == kDocWorkspaceBoss;
  }

  // A stored workspace UID is passed on only when it names a workspace, so that a save
  // never makes one.
  ErrorCode RunSave(DocumentSaveKind kind, const VlFile* file) {
    const DocumentSaveTarget target{this, fDataBase, fDataBase && HasWorkspace() ? fWorkspace : kInvalidUID};
    const ErrorCode result = RunDocumentSave(target, kind, file);
    if (result == kSuccess && kind != DocumentSaveKind::kSaveACopy) fConverted = 0;
    return result;
  }

  static RvString NextUntitledName() {
    RvString name("Untitled-^1", RvString::kTranslateDuringCall);
    RvString number;
    number.AppendNumber(gUntitledCounter.fetch_add(1));
    StringUtils::ReplaceStringParameters(name, number);
    return name;
  }

  // The walk starts over after every rename, so the new name is checked against every
  // other document, not only those after the clash.
  void MakeUntitledName() {
    SetName(NextUntitledName());
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    if (!list) return;
    for (int32 i = 0; i < list->GetDocCount(kFalse); ++i) {
      IDocument* other = list->GetNthDoc(i);
      if (!other || other == this) continue;
      RvString otherName;
      other->GetName(otherName);
      if (otherName != fName) continue;
      SetName(NextUntitledName());
      i = -1;
    }
  }

  RvString fName;
  int16 fOpen = 1;
  UID fWorkspace = kInvalidUID;
  IDataBase* fDataBase;
  int16 fConverted = 0;
  int16 fConversionPending = 0;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(Document, kDocumentImpl);
