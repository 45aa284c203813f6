// The application's document list: the registry of open documents behind IDocumentList,
// and the registration operations the open, new and adopt paths use.
#pragma once
#include "documents/IDocumentList.h"
#include "vellora/Q7Vector.h"

class IContentMgr;

class DocumentList : public IDocumentList {
 public:
  explicit DocumentList(IRvUnknown* boss);
  ~DocumentList();
  DocumentList(const DocumentList&) = delete;
  DocumentList& operator=(const DocumentList&) = delete;

  // The list behind the interface; nil when the interface is served by another class.
  static DocumentList* From(IDocumentList* list);

  IRvUnknown* QueryInterface(RvIID iid) const override;
  void AddRef() const override;
  void Release() const override;

  int32 GetDocCount(bool16 flush) override;
  IDocument* GetNthDoc(int32 index) const override;
  IDocument* FindDocByFile(const VlFile& file) const override;
  IDocument* FindDocByDataBase(IDataBase* db) const override;
  IDocument* FindVisibleDocByFile(const VlFile& file) const override;
  IDocument* NewDoc(const ClassID& docClass, uint32 value, const DBFileTypeInfo* fileType,
                    int32 undoSupport) override;
  IDocument* OpenDoc(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal, int32 conversionMode,
                     bool16 useLockFile, int32 undoSupport) override;
  IDocument* AdoptOpenDataBase(IDataBase* db, const RvString& name) override;
  IDocument* NewDocFromFile(const VlFile* file, uint32 value, Q7::UIFlags uiFlags, const DBFileTypeInfo* fileType,
                            bool16 sourceOnly, int32 undoSupport) override;
  void CloseDoc(IDocument* document) override;
  void CloseDocSilently(IDocument* document) override;
  void CloseAllDocs() override;
  void SetAllDataBasesOptionA(int32 value) override;
  void SetAllDataBasesOptionB(int32 value) override;

  // Takes over the caller's reference and appends the document. A document already
  // registered is not appended twice; the reference handed over is released instead.
  void RegisterOpenDoc(IDocument* document);
  // Removes the document and releases one reference to it, registered or not.
  void UnregisterOpenDoc(IDocument* document);
  // Shows the pending global error (as a warning or an error) and clears it.
  void ShowGlobalErrorAlert(bool16 asWarning);

  bool16 IsRegistered(const IDocument* document) const;

  int32 GetNestingDepth() const { return fNestingDepth; }
  void SetNestingDepth(int32 depth) { fNestingDepth = depth; }
  int32 GetLastConversionStatus() const { return fLastConversionStatus; }
  void SetLastConversionStatus(int32 status) { fLastConversionStatus = status; }
  int16 GetCopyLocaleFlag() const { return fCopyLocaleFlag; }
  void SetCopyLocaleFlag(int16 flag) { fCopyLocaleFlag = flag; }

 private:
  // --- open path and its checks (DocumentListOpen.cpp, DocumentListChecks.cpp)
 public:
  // Used by the open and new-from-file paths; public so that they can be checked alone.
  // Decides whether content with missing or newer plug-ins may be opened, and whether it
  // must become a copy; stores the conversion status in the list. False: the open stops.
  bool16 CheckDocConversion(IContentMgr* contentMgr, int32 mode, bool16& copyRequested, const VlFile* file,
                            IDataBase* db);
  // Tells the user, or the error log without a reporting utility, that the document
  // cannot be converted; leaves global error code 1.
  void ReportConversionFailure(IDataBase* db, const VlFile* file);
  // Turns a content read status into an alert and a global error. True: the open stops.
  bool16 ReportOpenFailure(IDataBase* db, const VlFile* file, bool16 nested, int32 code);
  // Deletes unowned objects and asks before a document with dangling references is
  // opened; leaves global error code 2 when the user declines.
  void ConfirmOpenDamagedDoc(IDataBase* db);
  // True when the version recorded in db is too new for this application to read.
  static bool16 IsNewerDocument(IDataBase* db);

 private:
  // --- end of open path

  // --- new and adopted documents (DocumentListNew.cpp)

  // The wiring every made or adopted document gets: its file-handler class, a recovery
  // entry when asked for, and its observer on its subject.
  void WireNewDocument(IDocument* document, bool addToRecovery);
  // NewDocFromFile's failure: leaves the global error, drops the document (registered or
  // not) with its recovery entry, and destroys the database. Answers nil.
  IDocument* FailNewDocFromFile(IDataBase* db, IDocument* document, ErrorCode failure, bool transactionBegun);

  // --- end of new and adopted documents

  void Close(IDocument* document, bool withRecoveryAndLock);
  void NoteCount();
  void RemoveHooks();

  int32 fNestingDepth = 0;
  Q7Vector<IDocument*> fDocuments;
  int16 fHooksInstalled = 0;
  int32 fLastConversionStatus = 0;
  int16 fCopyLocaleFlag = 0;
  IRvUnknown* fBoss;
};
