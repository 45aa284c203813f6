// A document database: persistent objects by UID, kept in one file of the host's own
// format, with saving, recovery data and the transaction bracket of an open document.
#pragma once
#include <utility>

#include "vellora/IRvUnknown.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

class IDataBaseAccess;

// Answers of the database's operations besides kSuccess.
constexpr ErrorCode kDBRecoveryNeededError = 4;       // Open: recovery data is waiting
constexpr ErrorCode kDBCannotSwitchModeError = 8;     // IDataBaseAccess::SwitchMode
constexpr ErrorCode kDBNotADocumentError = 0xfd381;   // the file is no database of ours
constexpr ErrorCode kDBDamagedError = 0xfd382;        // truncated or corrupt file
constexpr ErrorCode kDBObjectDataError = 0xfd383;     // a stored object does not read back
constexpr ErrorCode kDBFileNotFoundError = 0xfd384;
constexpr ErrorCode kDBWriteError = 0xfd385;          // the file could not be written
constexpr ErrorCode kDBNoFileError = 0xfd386;         // Save of a database never saved
constexpr ErrorCode kDBSaveBlockedError = 0xfd387;
constexpr ErrorCode kDBNewerFormatError = 0xfd388;    // written by a newer format version
constexpr ErrorCode kDBStateError = 0xfd389;          // not allowed in the database's state
constexpr ErrorCode kDBReadingModeError = 0xfd38a;    // its file is not switched to writing
constexpr ErrorCode kDBCannotReadError = 0xfd38b;     // the file is there but cannot be read (permission, I/O)
constexpr ErrorCode kDBNoPermissionError = 0xfd38d;   // the file or its folder may not be read or written
constexpr ErrorCode kDBIsFolderError = 0xfd38c;       // the path names a folder

// A file named in an error record, with a number reported for it.
struct DBErrorFile {
  bool16 fIsSet = kFalse;
  VlFile fFile;
  int32 fNumber = 0;
};

// What the last failing file operation reported; filled on every failure.
struct DBErrorRecord {
  static constexpr int32 kNone = 0;
  static constexpr int32 kCancelled = 1;
  static constexpr int32 kFailed = 2;  // and above: why, numbered as the document error texts are
  static constexpr int32 kReadFailed = 3;
  static constexpr int32 kWriteFailed = 4;
  static constexpr int32 kNotFound = 5;
  static constexpr int32 kNotADocument = 6;
  static constexpr int32 kNewerVersion = 7;
  static constexpr int32 kInUse = 8;
  static constexpr int32 kNoPermission = 12;
  static constexpr int32 kIsFolder = 13;
  static constexpr int32 kDamaged = 14;
  static constexpr int32 kObjectDamaged = 15;  // the file entry's number is the object's UID
  static constexpr int32 kNoFolder = 16;

  int32 fState = kNone;
  int32 fError = 0;       // the code the operation answered
  int16 fOperation = 0;   // DBOperation
  int16 fStage = 0;       // where inside the operation it failed
  int32 fEngineError = 0; // the storage engine's own code, 0 when none
  int16 fReason = 0;
  int32 fCount = 0;       // objects done when it failed
  UID fUID = kInvalidUID; // the object involved
  UID fRootUID = kInvalidUID;
  DBErrorFile fFileA;     // the file operated on
  DBErrorFile fFileB;     // a second file (temporary or recovery file)
};

// Operations named in an error record.
enum DBOperation : int16 {
  kDBOpNone = 0,
  kDBOpOpen = 1,
  kDBOpOpenFrom = 2,
  kDBOpCreate = 3,
  kDBOpSave = 4,
  kDBOpSaveAs = 5,
  kDBOpReadObject = 6,
  kDBOpRecovery = 7,
};

// The saved file's type and creator.
using DBFileTypeInfo = std::pair<uint32, uint32>;

// Called while saving with the objects written so far and their total; answering true
// cancels the save (the error record's state becomes 1).
using DBProgressCallback = bool16 (*)(int32 done, int32 total);

class VL_API IDataBase {
 public:
  // Open modes.
  static constexpr int32 kOpenOriginal = 1;
  static constexpr int32 kOpenCopy = 2;
  // Storage kinds: nothing to recover, recovery data found through the database's own
  // file, recovery data in a second file of its own.
  static constexpr int32 kStorageNone = 0;
  static constexpr int32 kStorageFile = 1;
  static constexpr int32 kStorageSecondFile = 2;

  virtual ~IDataBase() = default;

  // A new object of the class; kInvalidUID when the class is not defined.
  virtual UID NewUID(ClassID cls) = 0;
  virtual ErrorCode DeleteUID(UID uid) = 0;
  // The object's implementation serving iid, with a reference the caller releases; nil
  // for a dead UID or a missing interface.
  virtual IRvUnknown* Instantiate(UID uid, RvIID iid) = 0;
  // The first object made in the database (the document boss); kInvalidUID when none.
  virtual UID GetRootUID() const = 0;
  virtual bool16 IsReadOnly() const = 0;
  virtual bool16 IsModified() const = 0;
  virtual void SetModified(bool16 modified) = 0;
  // The application version that wrote the file (this application's for a new one).
  virtual void GetVersion(int32& major, int32& minor) const = 0;
  // Its file; nil while it has never been saved.
  virtual const VlFile* GetSysFile() const = 0;
  virtual const VlFile* GetSourceFile() const = 0;
  virtual void SetSourceFile(const VlFile& file) = 0;
  virtual int32 GetOpenMode() const = 0;
  // Mode 1 opens the file as the original (it becomes the database's file), 2 as a copy
  // (the file becomes its source). Answers 0, 4 when recovery data for the file is
  // waiting (then nothing is opened), or an error.
  virtual ErrorCode Open(const VlFile& file, Q7::UIFlags uiFlags, int32 mode) = 0;
  // Content from the file's recovery data when there is some, else from the file itself
  // (which may be a second file of recovery data); nil: from the file the last Open
  // named, or an empty database when none.
  virtual ErrorCode OpenFrom(const VlFile* file, Q7::UIFlags uiFlags, Q7::UIFlags uiFlags2, int32 value) = 0;
  virtual ErrorCode CreateNew(uint32 value) = 0;
  // True when the recovery data was left by a writer that is gone.
  virtual bool16 IsRecoveryUnexpected() const = 0;
  // A nesting pair; ending the outermost one closes the database's content.
  virtual ErrorCode BeginTransaction() = 0;
  virtual ErrorCode EndTransaction() = 0;
  // Writes every change to its own file in one transaction.
  virtual ErrorCode Save() = 0;
  // Writes the whole content to another file; asCopy keeps the database on its file.
  virtual ErrorCode SaveAs(const VlFile& file, bool16 asCopy) = 0;
  // Copied; nil keeps the current pair.
  virtual void SetFileTypeInfo(const DBFileTypeInfo* info) = 0;
  virtual DBProgressCallback SetProgressCallback(DBProgressCallback callback) = 0;
  virtual const DBErrorRecord* GetErrorRecord() const = 0;
  virtual void ClearErrorRecord() = 0;
  // Stored data found not to read, once each, in the order found: the object and the
  // implementation (kInvalidImpl: the object's row itself). Each was named in the message
  // log and set error 0xfd383 for its reader when it was found; it holds back no save.
  virtual int32 CountDamagedItems() const = 0;
  virtual bool16 GetNthDamagedItem(int32 n, UID& uid, ImplementationID& impl) const = 0;
  virtual void SetOptionA(int32 value) = 0;
  virtual void SetOptionB(int32 value) = 0;
  virtual int32 GetStorageKind() const = 0;
  // The file of its recovery data; empty when it has none.
  virtual VlFile GetSecondFile() const = 0;
  // Milliseconds of unsaved change after which recovery data is written; a negative
  // value becomes 0, which turns it off.
  virtual void SetMiniSaveInterval(int32 ms) = 0;
  virtual int32 GetMiniSaveInterval() const = 0;
  virtual IDataBaseAccess* GetAccess() = 0;

  // --- what the host adds ---

  // Recreates a deleted (or never given) UID below the bound with a new class; answers
  // the UID, kInvalidUID when it is alive or the class is not defined.
  virtual UID NewUID(ClassID cls, UID uid) = 0;
  // kInvalidClass when dead or unknown.
  virtual ClassID GetClass(UID uid) const = 0;
  ClassID GetClassOfUID(UID uid) const { return GetClass(uid); }
  virtual bool16 IsValidUID(UID uid) const = 0;
  // Live UIDs in ascending order: first, then next until kInvalidUID.
  virtual UID GetFirstUID() const = 0;
  virtual UID GetNextUID(UID after) const = 0;
  // The highest UID ever given (UIDs are never reused); 0 when none.
  virtual uint32 GetUIDBound() const = 0;
  // The byte order of the stored data (kByteOrderLittleEndian or kByteOrderBigEndian);
  // a value other than GetPlatformSwap() means readers swap.
  virtual int32 GetByteOrder() const = 0;
  // Marks an implementation of the object for the next save (kInvalidImpl: every live
  // one) and, inside a step, takes its before-image once; modified also marks the
  // database modified.
  virtual void PreDirty(UID uid, ImplementationID impl, bool16 modified = kTrue) = 0;
  virtual bool16 IsDirty(UID uid, ImplementationID impl) const = 0;
  // While positive, saving is refused.
  virtual int32 GetSaveBlockCount() const = 0;
  virtual void AddSaveBlock(int32 delta) = 0;
  // Writes the unsaved state to the recovery file now (also done at the mini-save
  // interval); 0 also when there is nothing to write.
  virtual ErrorCode WriteRecoveryData() = 0;
  // 1: no undo history; 2: commands keep one.
  virtual int32 GetUndoSupport() const = 0;
  virtual int32 GetOptionA() const = 0;
  virtual int32 GetOptionB() const = 0;
  virtual DBFileTypeInfo GetFileTypeInfo() const = 0;
  virtual int32 GetTransactionDepth() const = 0;
  // PreDirty for an implementation whose changes are saved but never undone: no step
  // keeps its before-image.
  virtual void PreDirtyWithoutSnapshot(UID uid, ImplementationID impl, bool16 modified) = 0;
  // While disabled (calls nest), nothing marks the database modified.
  virtual void DisableChangesMonitor() = 0;
  virtual void EnableChangesMonitor() = 0;
};
