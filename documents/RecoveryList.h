// The session's recovery list: the documents that can be recovered after the
// application ends abnormally, and the file "RecoveryData" that keeps them.
#pragma once
#include <memory>
#include <utility>

#include "RecoveryData.h"
#include "documents/IRecoveryList.h"
#include "vellora/CRvUnknown.h"
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

class RecoveryList : public CRvUnknown<IRecoveryList> {
 public:
  // Run states: nothing recorded, start-up recovery under way, start-up recovery
  // finished but not confirmed, running normally since a save after the recovery.
  enum RunState : int16 { kNothingRecorded = 0, kRecovering = 1, kRecovered = 2, kConfirmed = 3 };

  explicit RecoveryList(IRvUnknown* boss);
  ~RecoveryList() override;

  bool16 HasRememberedFile() override;
  const VlFile* GetRememberedFile() override;
  void SetRememberedFile(const VlFile* file) override;
  void SetFlag() override;
  void ClearFlag() override;
  bool16 GetFlag() override;
  void DoRecovery() override;
  bool16 IsRunning() override;
  void AddDocument(IDocument* document, const ClassID& recoverCmdClass) override;
  void UpdateDocument(IDocument* document) override;
  void RemoveDocument(IDocument* document) override;

  // For the start-up recovery, which decides when to save. Counting runs the lazy
  // initialisation; the entries are then those of the file and of the open documents.
  int32 CountEntries() {
    Initialise();
    return EntryCount();
  }
  RecoveryEntry& GetEntry(int32 index) { return *fEntries[index]; }
  // The open document of an entry; nil for an entry no open document has claimed.
  IDocument* GetEntryDocument(int32 index) const { return fDocuments[index]; }
  // Removes an entry that no open document has claimed, deleting its second file when
  // that file lies in the recovery folder.
  void RemoveUnboundEntry(int32 index);
  // Drops an entry that no open document has claimed, leaving every file as it is.
  void ForgetUnboundEntry(int32 index);
  // The same for an entry whose recovery the user declined: the recovery data waiting for
  // its file goes too, so that no later open recovers it after all.
  void DiscardUnboundEntry(int32 index);
  // Writes the whole list: the swap file first, then the two files are exchanged.
  // False when the new list could not be written; "RecoveryData" is then as it was.
  bool Save();
  const VlFile* GetRecoveryFolder() const { return fRecoveryFolder.get(); }
  // What the user is to hear of a list that did not read, once; empty when it read.
  RvString TakeDamagedListNotice() { return std::exchange(fDamagedListNotice, RvString()); }
  // The index of an entry, -1 once it is gone.
  int32 IndexOfEntry(const RecoveryEntry* entry) const;

 private:
  friend class StartupRecovery;
  // Prunes the entries that cannot be recovered, moves the run state on and answers the
  // number of entries (RecoveryListStartup.cpp).
  int32 BeginRecoverySession();
  // The thread domain's list when it is not the main one: a list that does nothing.
  IRecoveryList* OtherThreadList() const;
  void Initialise();
  void Load();
  void RecoverFromFolder(bool keepList);
  void Apply(RecoveryDataContent& content);
  RecoveryDataContent Content() const;
  // A path of the data file that names a file of the recovery folder: plain, a folder (set
  // aside when recovered), or not there.
  bool IsRecoveryFolderFile(const RvString& path) const;
  // The second file of an unbound entry that may be deleted (recovery data, of the
  // recovery folder); nil when it may not.
  std::unique_ptr<VlFile> DeletableSecondFile(const RvString& path) const;
  int32 EntryCount() const { return static_cast<int32>(fEntries.size()); }
  int32 FindDocument(const IDocument* document) const;
  int32 FindUnboundMatch(const RecoveryEntry& entry) const;

  bool16 fInitialised = kFalse;
  Q7Vector<IDocument*> fDocuments;
  Q7Vector<std::unique_ptr<RecoveryEntry>> fEntries;
  std::unique_ptr<VlFile> fRecoveryFolder;
  std::unique_ptr<VlFile> fListFile;
  std::unique_ptr<VlFile> fSwapFile;
  bool16 fConfirmOnNextSave = kFalse;
  int16 fPreviousRunState = kConfirmed;
  int16 fRunState = kNothingRecorded;
  int32 fLaunchCount = 0;
  std::unique_ptr<VlFile> fRememberedFile;
  bool16 fFlag = kFalse;
  // Told the user at the start-up recovery: the list did not read.
  RvString fDamagedListNotice;
  InterfacePtr<IRecoveryList> fOtherThreadList;
};
