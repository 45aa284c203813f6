// The host's database: objects by UID held in memory as stored rows and live bosses,
// read from and written to one SQLite file, with the journal of undoable steps and the
// recovery data of unsaved changes.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "DataBaseFile.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataBaseAccess.h"
#include "vlhost/Boss.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/DataBaseStreams.h"

class CStream;
class IStreamObjectData;
class MemXferBytes;

namespace vlhost {

class DataBase;
struct ImplementationRecord;
class ViewBytes;
class StoredItemWriter;

// Where one implementation item of a row lies.
struct RowItem {
  ImplementationID impl;
  std::size_t offset;
  std::size_t length;
};

class DataBaseAccess final : public IDataBaseAccess {
 public:
  explicit DataBaseAccess(DataBase& db) : fDataBase(db) {}
  bool16 GetFileAccessFlag() const override;
  ErrorCode SwitchMode(int32 mode) override;
  void AfterSave(int32 value) override;
  int32 GetMode() const { return fMode; }

 private:
  DataBase& fDataBase;
  int32 fMode = kReading;
};

// The bytes of one implementation (or, with kInvalidImpl, of a whole row) around a step.
struct DataImage {
  UID uid;
  ImplementationID impl;
  bool beforeAbsent = false;  // the implementation had no data: undo leaves it new
  std::vector<uint8> before;
  bool hasAfter = false;
  std::vector<uint8> after;
};

// A whole object: its class and row.
struct RowImage {
  UID uid;
  ClassID cls;
  std::vector<uint8> row;
};

// One object of a database.
struct DBEntry {
  ClassID cls;
  Boss* boss = nullptr;
  std::span<const uint8> stored;  // the row as last read, saved or restored; empty when new
  std::vector<uint8> owned;       // its bytes unless they lie in the database's arena
  std::vector<RowItem> items; // where stored's implementation items lie, once known
  bool itemsKnown = false;
  bool itemsDamaged = false;
  std::vector<ImplementationID> dirty;
  bool rowDirty = false;
  uint64 stamp = 0;  // of its last change: a save knows what changed while it wrote
};
// The objects of a database by UID: found in constant time, walked in UID order.
class DBEntryTable {
 public:
  DBEntry* Find(uint32 uid) {
    auto it = fMap.find(uid);
    return it == fMap.end() ? nullptr : &it->second;
  }
  const DBEntry* Find(uint32 uid) const {
    auto it = fMap.find(uid);
    return it == fMap.end() ? nullptr : &it->second;
  }
  // A fresh entry under uid (an existing one is emptied).
  DBEntry& Put(uint32 uid);
  bool Erase(uint32 uid) { return fMap.erase(uid) > 0; }
  void Clear();
  void Reserve(std::size_t count) { fMap.reserve(count); }
  std::size_t Size() const { return fMap.size(); }
  bool Empty() const { return fMap.empty(); }
  // 0 when there is none.
  uint32 First() const;
  uint32 Next(uint32 after) const;
  // In UID order; f may add or remove entries (added ones may be met too).
  template <class F>
  void ForEach(F f) {
    Order();
    for (std::size_t i = 0; i < fOrder.size(); ++i) {
      const uint32 uid = fOrder[i];
      if (DBEntry* entry = Find(uid)) f(uid, *entry);
    }
  }

 private:
  void Order() const;
  std::unordered_map<uint32, DBEntry> fMap;
  // Live UIDs and some removed ones, sorted unless fSorted says otherwise.
  mutable std::vector<uint32> fOrder;
  mutable bool fSorted = true;
};

class DataBaseChanges final : public ChangeSet {
 public:
  bool IsEmpty() const override { return images.empty() && created.empty() && deleted.empty(); }
  std::vector<UID> TouchedUIDs() const override;

  DataBase* owner = nullptr;
  bool16 modifiedBefore = kFalse;
  std::vector<DataImage> images;  // objects that lived at the start of the step
  std::vector<RowImage> created;  // rows after the step (filled when it ends)
  std::vector<RowImage> deleted;  // rows as they were deleted
};

class DataBase final : public IDataBase, public BossOwner, public DataBaseJournal, public DataBaseStreamSource {
 public:
  DataBase(int32 undoSupport, bool withRecovery);
  ~DataBase() override;
  DataBase(const DataBase&) = delete;
  DataBase& operator=(const DataBase&) = delete;

  // The host's database behind the interface; nil for another one.
  static DataBase* From(IDataBase* db);

  // --- IDataBase ---
  UID NewUID(ClassID cls) override;
  ErrorCode DeleteUID(UID uid) override;
  IRvUnknown* Instantiate(UID uid, RvIID iid) override;
  UID GetRootUID() const override { return UID(fMeta.root); }
  bool16 IsReadOnly() const override { return fReadOnly ? kTrue : kFalse; }
  bool16 IsModified() const override { return fModified ? kTrue : kFalse; }
  void SetModified(bool16 modified) override;
  void GetVersion(int32& major, int32& minor) const override;
  const VlFile* GetSysFile() const override { return fFile ? &*fFile : nullptr; }
  const VlFile* GetSourceFile() const override { return fSourceFile ? &*fSourceFile : nullptr; }
  void SetSourceFile(const VlFile& file) override { fSourceFile = file; }
  int32 GetOpenMode() const override { return fOpenMode; }
  ErrorCode Open(const VlFile& file, Q7::UIFlags uiFlags, int32 mode) override;
  ErrorCode OpenFrom(const VlFile* file, Q7::UIFlags uiFlags, Q7::UIFlags uiFlags2, int32 value) override;
  ErrorCode CreateNew(uint32 value) override;
  bool16 IsRecoveryUnexpected() const override { return fRecoveryUnexpected ? kTrue : kFalse; }
  ErrorCode BeginTransaction() override;
  ErrorCode EndTransaction() override;
  ErrorCode Save() override;
  ErrorCode SaveAs(const VlFile& file, bool16 asCopy) override;
  void SetFileTypeInfo(const DBFileTypeInfo* info) override;
  DBProgressCallback SetProgressCallback(DBProgressCallback callback) override;
  const DBErrorRecord* GetErrorRecord() const override { return &fErrorRecord; }
  void ClearErrorRecord() override { fErrorRecord = DBErrorRecord(); }
  void SetOptionA(int32 value) override { fOptionA = value; }
  void SetOptionB(int32 value) override { fOptionB = value; }
  int32 GetStorageKind() const override;
  VlFile GetSecondFile() const override;
  void SetMiniSaveInterval(int32 ms) override { fMiniSaveInterval = ms < 0 ? 0 : ms; }
  int32 GetMiniSaveInterval() const override { return fMiniSaveInterval; }
  IDataBaseAccess* GetAccess() override { return &fAccess; }

  UID NewUID(ClassID cls, UID uid) override;
  ClassID GetClass(UID uid) const override;
  bool16 IsValidUID(UID uid) const override;
  UID GetFirstUID() const override;
  UID GetNextUID(UID after) const override;
  uint32 GetUIDBound() const override { return fMeta.nextUID - 1; }
  int32 GetByteOrder() const override { return fMeta.byteOrder; }
  void PreDirty(UID uid, ImplementationID impl, bool16 modified) override;
  bool16 IsDirty(UID uid, ImplementationID impl) const override;
  int32 GetSaveBlockCount() const override { return fSaveBlocks; }
  void AddSaveBlock(int32 delta) override { fSaveBlocks = std::max(0, fSaveBlocks + delta); }
  ErrorCode WriteRecoveryData() override;
  int32 GetUndoSupport() const override { return fUndoSupport; }
  int32 GetOptionA() const override { return fOptionA; }
  int32 GetOptionB() const override { return fOptionB; }
  DBFileTypeInfo GetFileTypeInfo() const override { return {fMeta.fileType, fMeta.creator}; }
  int32 GetTransactionDepth() const override { return fTransactions; }

  // --- BossOwner ---
  void BossUnreferenced(Boss* boss) override;
  void ImplementationCreated(Boss* boss, ImplementationID impl, void* object) override;

  // --- DataBaseJournal ---
  void BeginStep() override;
  std::shared_ptr<ChangeSet> EndStep() override;
  int32 GetStepDepth() const override { return fStepDepth; }
  void Undo(const ChangeSet& changes) override;
  void Redo(const ChangeSet& changes) override;
  void RollBackOpenSteps() override;

  // --- DataBaseStreamSource ---
  bool LoadStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>& bytes) override;
  bool CanStoreStreamBytes(UID uid, ImplementationID impl) override;
  void StoreStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>&& bytes) override;
  bool NeedsSwapping() const override;

  bool HasContent() const { return fHasContent; }
  bool WasRecovered() const { return fRecovered; }
  void SetRecovered(bool recovered) { fRecovered = recovered; }

 private:
  friend class DataBaseAccess;

  using Entry = DBEntry;


  // A stream of the database's pool, with what a transfer needs of it at hand.
  struct PoolStream {
    IRvStream* stream = nullptr;
    CStream* host = nullptr;
    IStreamObjectData* data = nullptr;
    ViewBytes* view = nullptr;      // readers
    MemXferBytes* bytes = nullptr;  // writers
    StoredItemWriter* writer = nullptr;  // writers, made on first use
  };
  // A stream borrowed from the pool for one transfer; a nested transfer takes another.
  class PooledStream {
   public:
    PooledStream(DataBase& db, bool reading);
    ~PooledStream();
    PooledStream(const PooledStream&) = delete;
    PooledStream& operator=(const PooledStream&) = delete;
    IRvStream* get() const { return fStream.stream; }
    const PoolStream& operator*() const { return fStream; }
    explicit operator bool() const { return fStream.stream != nullptr; }
    // Aims it at an object's data (and, reading, at bytes).
    void Aim(UID uid, ImplementationID impl);
    void View(std::span<const uint8> bytes);
    const std::vector<uint8>& Written() const;
    StoredItemWriter& Writer();

   private:
    DataBase& fDataBase;
    bool fReading;
    PoolStream fStream;
  };
  friend class PooledStream;

  // --- content ---
  void BeginContent();
  void CloseContent();
  void ResetContent();
  Entry* Find(UID uid);
  const Entry* Find(UID uid) const;
  Entry& AddEntry(UID uid, ClassID cls);
  void RemoveEntry(UID uid);
  void ReleaseBoss(Entry& entry);
  void MarkModified();
  void MarkDirty(Entry& entry, ImplementationID impl);
  DBMeta NewMeta() const;

  // --- stored data ---
  const std::vector<ImplementationID>& PersistentImplementations(ClassID cls);
  ImplReadWriteFn StreamFunctionOf(ImplementationID impl);
  // The object's row as it stands now: live implementations written afresh, the others
  // kept from the stored row (also those of implementations not installed now).
  bool BuildRow(UID uid, Entry& entry, bool tracked, std::vector<uint8>& out,
                std::optional<std::pair<ImplementationID, std::span<const uint8>>> replace = std::nullopt);
  // The implementation items of a row, in order; false when the row is damaged (items
  // holds those before the damage).
  bool ListItems(std::span<const uint8> row, std::vector<RowItem>& items);
  // The implementation items of the entry's stored row, parsed once.
  const std::vector<RowItem>& ItemsOf(Entry& entry);
  static void SetStored(Entry& entry, std::vector<uint8>&& row);
  // Bytes kept for the database's life (until its content closes), in large blocks.
  std::span<const uint8> KeepInArena(std::span<const uint8> bytes);
  // The body of an implementation's item in the stored row; false when it has none.
  bool FindItem(Entry& entry, ImplementationID impl, std::span<const uint8>& body, bool& damaged);
  bool WriteImplementation(UID uid, Boss* boss, ImplementationID impl, std::vector<uint8>& out);
  void ReadImplementation(UID uid, Boss* boss, ImplementationID impl, void* object, std::span<const uint8> body);
  // Replaces a live implementation by a new one read from body (nullopt: left new).
  void Reconstruct(UID uid, Entry& entry, ImplementationID impl, std::optional<std::span<const uint8>> body);
  void RestoreImplementation(UID uid, Entry& entry, ImplementationID impl, bool absent, std::span<const uint8> bytes);
  void RestoreRow(UID uid, Entry& entry, std::span<const uint8> row);
  void ReportObjectDamage(UID uid, ImplementationID impl);

  // --- files ---
  ErrorCode Fail(DBOperation op, const DBFileError& e, const std::filesystem::path& fileA,
                 const std::filesystem::path& fileB = {});
  DBFileError LoadFile(const std::filesystem::path& path, DBMeta& meta);
  DBFileError ApplyRecovery(const std::filesystem::path& path, DBMeta& meta);
  // The recovery file waiting for docFile, when it is current (written over the file's
  // present state); stale ones of gone writers are removed.
  std::optional<DBMeta> WaitingRecovery(const std::filesystem::path& docFile, std::filesystem::path& recovery);
  void RemoveRecoveryFile();
  void MaybeMiniSave();
  struct BuiltRow {
    UID uid;
    Entry* entry;
    uint64 stamp;
    std::vector<uint8> row;
  };
  void ApplySaved(std::vector<BuiltRow>& rows);
  // Rows of every changed object in UID order, written again while writing changes one (a
  // content record noting what was written); false with the UID when one cannot be written.
  bool CollectDirtyRows(bool tracked, std::vector<BuiltRow>& rows, UID& failed);
  static bool IsWritable(const std::filesystem::path& path);
  DBWriteProgress Progress();

  // --- journal ---
  void CaptureBefore(UID uid, ImplementationID impl);
  void FinishStep(DataBaseChanges& changes);
  void DeleteEntry(UID uid, bool record);

  int32 fUndoSupport;
  bool fWithRecovery;
  DataBaseAccess fAccess{*this};
  bool fHasContent = false;
  DBMeta fMeta;
  DBEntryTable fEntries;
  std::set<uint32> fDeletedSinceSave;
  std::unordered_map<ClassID, std::vector<ImplementationID>> fPersistent;
  std::unordered_map<ImplementationID, ImplReadWriteFn> fStreamFunctions;
  std::vector<std::unique_ptr<uint8[]>> fArena;
  std::size_t fArenaLeft = 0;
  std::optional<VlFile> fFile;
  std::optional<VlFile> fSourceFile;
  int32 fOpenMode = 0;
  bool fReadOnly = false;
  bool fModified = false;
  bool fRecovered = false;
  bool fRecoveryUnexpected = false;
  std::filesystem::path fPendingFile;      // the file of the last Open that answered 4
  std::filesystem::path fRecoveryFile;     // this database's recovery data
  bool fRecoveryWritten = false;
  int32 fMiniSaveInterval = 60000;
  std::optional<int64> fUnsavedSince;  // host clock, microseconds
  int32 fTransactions = 0;
  int32 fSaveBlocks = 0;
  int32 fOptionA = 0;
  int32 fOptionB = 0;
  DBProgressCallback fProgress = nullptr;
  DBErrorRecord fErrorRecord;
  int32 fShutdownHook = 0;
  bool fClosing = false;
  uint64 fDirtyClock = 0;
  uint64 fRemovals = 0;  // entries removed so far

  // Journal.
  int32 fStepDepth = 0;
  bool fApplying = false;
  std::shared_ptr<DataBaseChanges> fStep;
  std::set<std::pair<uint32, uint32>> fImaged;
  std::set<uint32> fCreatedInStep;

  // Streams kept for reuse; a nested transfer takes another.
  std::vector<PoolStream> fFreeReaders;
  std::vector<PoolStream> fFreeWriters;
};

}  // namespace vlhost
