// The application's registry of open documents: counting, finding, opening and closing.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

class IDocument;

// Served by the application boss.
constexpr RvIID kDocumentListIID{0xe01};

class IDocumentList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentListIID;

  // With flush, pending work of the session workspace is flushed first.
  virtual int32 GetDocCount(bool16 flush) = 0;
  // Registration order, no reference added; index must be below GetDocCount.
  virtual IDocument* GetNthDoc(int32 index) const = 0;
  // Newest first, no reference added; nil when none.
  virtual IDocument* FindDocByFile(const VlFile& file) const = 0;
  virtual IDocument* FindDocByDataBase(IDataBase* db) const = 0;
  // By source file, skipping documents the session workspace hides.
  virtual IDocument* FindVisibleDocByFile(const VlFile& file) const = 0;

  // A new empty database whose root is a new object of the class; the list keeps the
  // reference. Nil with a global error on failure.
  virtual IDocument* NewDoc(const ClassID& docClass, uint32 value, const DBFileTypeInfo* fileType,
                            int32 undoSupport) = 0;
  // The list keeps the reference. Nil with a global error on failure.
  virtual IDocument* OpenDoc(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                             int32 conversionMode, bool16 useLockFile, int32 undoSupport) = 0;
  // A database open elsewhere becomes a registered document; the list never owns it.
  virtual IDocument* AdoptOpenDataBase(IDataBase* db, const RvString& name) = 0;
  virtual IDocument* NewDocFromFile(const VlFile* file, uint32 value, Q7::UIFlags uiFlags,
                                    const DBFileTypeInfo* fileType, bool16 sourceOnly,
                                    int32 undoSupport) = 0;

  // Closes a registered document, removing it from recovery and deleting its lock file.
  virtual void CloseDoc(IDocument* document) = 0;
  // Closes a registered document but keeps its recovery entry and its lock file.
  virtual void CloseDocSilently(IDocument* document) = 0;
  // The most recently registered first.
  virtual void CloseAllDocs() = 0;
  virtual void SetAllDataBasesOptionA(int32 value) = 0;
  virtual void SetAllDataBasesOptionB(int32 value) = 0;
};

// The running application's document list with a reference; nil without a session or
// before the list is installed.
inline IDocumentList* QueryDocumentList() {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IRvUnknown> application(session->QueryApplication());
  return application ? static_cast<IDocumentList*>(application->QueryInterface(kDocumentListIID)) : nullptr;
}
