// The session's record of the documents that can be recovered after the application
// ends abnormally, kept in the file "RecoveryData" of the recovery folder.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VlFile.h"

class IDocument;

constexpr RvIID kRecoveryListIID{0xe0c};

class IRecoveryList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRecoveryListIID;

  // A file the host remembers across runs; the list keeps ownership.
  virtual bool16 HasRememberedFile() = 0;
  virtual const VlFile* GetRememberedFile() = 0;
  // Copies the file; nil forgets it.
  virtual void SetRememberedFile(const VlFile* file) = 0;
  // A flag the host keeps across runs.
  virtual void SetFlag() = 0;
  virtual void ClearFlag() = 0;
  virtual bool16 GetFlag() = 0;

  // The recovery of the previous run's documents at start-up.
  virtual void DoRecovery() = 0;
  // True while DoRecovery runs.
  virtual bool16 IsRunning() = 0;

  // Registers an open document; kInvalidClass recovers it with the host's default
  // recovery command. A document registered twice has two entries.
  virtual void AddDocument(IDocument* document, const ClassID& recoverCmdClass) = 0;
  // Refreshes the document's entry from its database.
  virtual void UpdateDocument(IDocument* document) = 0;
  virtual void RemoveDocument(IDocument* document) = 0;
};
