// The host's database: objects by UID held in memory as stored rows and live bosses,
// read from and written to one SQLite file, with the journal of undoable steps and the
// recovery data of unsaved changes.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DataBaseFile.h"
#include "vellora/ChangeRecords.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/MemXferBytes.h"
#include "vlhost/Boss.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/DataBaseStreams.h"

class CStream;
class IDatabaseObserver;
class IStreamObjectData;
class MemXferBytes;

namespace vlhost {

class DataBase;
struct ImplementationRecord;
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
  std::shared_ptr<int> fWriter;  // the file's descriptor while writing
};

// Bytes of an image, never changed once set: a step's after-image and the next step's
// before-image of the same implementation are one buffer.
class ImageBytes {
 public:
  // No buffer for no bytes: most implementations have no second state.
  void Set(std::vector<uint8>&& bytes) {
    fBytes = bytes.empty() ? nullptr : std::make_shared<const std::vector<uint8>>(std::move(bytes));
  }
  void Set(std::span<const uint8> bytes) { Set(std::vector<uint8>(bytes.begin(), bytes.end())); }
  operator std::span<const uint8>() const { return fBytes ? std::span<const uint8>(*fBytes) : std::span<const uint8>(); }

 private:
  std::shared_ptr<const std::vector<uint8>> fBytes;
};

// The bytes of one implementation (or, with kInvalidImpl, of a whole row) around a step.
struct DataImage {
  UID uid;
  ImplementationID impl;
  bool beforeAbsent = false;  // the implementation had no data: undo leaves it new
  ImageBytes before;
  bool hasAfter = false;
  ImageBytes after;
  // The complete state of a live implementation whose record has a second stream
  // function, read back over the stored form when the implementation is live again.
  bool hasBeforeState = false;
  ImageBytes beforeState;
  bool hasAfterState = false;
  ImageBytes afterState;
};

// A whole object: its class and row.
struct RowImage {
  UID uid;
  ClassID cls;
  std::vector<uint8> row;
};

// The implementation items of a row, most often few.
class RowItems {
 public:
  void Add(const RowItem& item) {
    if (fCount < fFew.size())
      fFew[fCount] = item;
    else
      fMore.push_back(item);
    ++fCount;
  }
  std::size_t Size() const { return fCount; }
  const RowItem& operator[](std::size_t i) const { return i < fFew.size() ? fFew[i] : fMore[i - fFew.size()]; }

 private:
  std::array<RowItem, 8> fFew;
  std::vector<RowItem> fMore;
  std::size_t fCount = 0;
};

// One object of a database.
struct DBEntry {
  uint32 uid = 0;
  ClassID cls;
  bool rowDirty = false;
  Boss* boss = nullptr;
  std::span<const uint8> stored;  // the row as last read, saved or restored; empty when new
  // What stored points into unless that is the database's arena: bytes of its own, or those
  // of the save that wrote it, shared with the rows written with it.
  std::shared_ptr<const void> owned;
  std::vector<ImplementationID> dirty;
  uint64 stamp = 0;  // of its last change: a save knows what changed while it wrote
};
// Blocks of memory in the sizes a database takes many of. Those a database lets go are kept,
// up to a bound, for the next one: opening documents one after another then does not fault
// in fresh pages for every object each time.
class SpareBlocks {
 public:
  static constexpr std::size_t kCellBlock = std::size_t(64) << 10;
  static constexpr std::size_t kArenaBlock = std::size_t(1) << 20;
  static constexpr std::size_t kRowBytes = std::size_t(256) << 10;
  // Uninitialized; of any size, only those of the two above are kept.
  static uint8* Take(std::size_t size);
  static void Give(uint8* block, std::size_t size);
  // Room of kRowBytes for a save's rows, one kept when there is one.
  static MemRoom TakeRowBytes();
  // Rows written, shared; a room of kRowBytes is kept for the next save once no one holds it.
  static std::shared_ptr<const MemRoom> ShareRowBytes(MemRoom&& bytes);
};
struct SpareDeleter {
  std::size_t size = 0;
  void operator()(uint8* block) const { SpareBlocks::Give(block, size); }
};
using SpareBlock = std::unique_ptr<uint8[], SpareDeleter>;
inline SpareBlock TakeSpareBlock(std::size_t size) { return SpareBlock(SpareBlocks::Take(size), SpareDeleter{size}); }

// Cells of one size for the nodes of a table, taken and given back without the heap's cost
// per node; the blocks go when the table is emptied.
class DBEntryCells {
 public:
  DBEntryCells() = default;
  DBEntryCells(const DBEntryCells&) = delete;
  DBEntryCells& operator=(const DBEntryCells&) = delete;
  // size is the same at every call.
  void* Take(std::size_t size);
  void Give(void* cell);
  // Every cell has been given back.
  void Release();

 private:
  struct Free {
    Free* next;
  };
  std::vector<SpareBlock> fBlocks;
  std::size_t fCell = 0;
  uint8* fNext = nullptr;
  std::size_t fLeft = 0;
  Free* fFree = nullptr;
};

// Nodes (allocations of one object holding an entry) from the cells, the rest from the heap.
template <class T>
struct DBEntryAllocator {
  using value_type = T;
  explicit DBEntryAllocator(DBEntryCells* cells) : fCells(cells) {}
  template <class U>
  DBEntryAllocator(const DBEntryAllocator<U>& other) : fCells(other.fCells) {}
  static constexpr bool kCell = sizeof(T) > sizeof(DBEntry) && alignof(T) <= alignof(std::max_align_t);
  T* allocate(std::size_t n) {
    if (kCell && n == 1) return static_cast<T*>(fCells->Take(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (kCell && n == 1)
      fCells->Give(p);
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const DBEntryAllocator<U>& other) const {
    return fCells == other.fCells;
  }
  DBEntryCells* fCells;
};

// The objects of a database by UID: found in constant time, walked in UID order.
class DBEntryTable {
 public:
  DBEntryTable() = default;
  DBEntryTable(const DBEntryTable&) = delete;
  DBEntryTable& operator=(const DBEntryTable&) = delete;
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
  bool Erase(uint32 uid) {
    if (fMap.erase(uid) == 0) return false;
    if (fOthers.erase(uid) == 0) NoteGone();
    return true;
  }
  void Clear();
  void Reserve(std::size_t count) { fMap.reserve(count); }
  std::size_t Size() const { return fMap.size(); }
  bool Empty() const { return fMap.empty(); }
  // 0 when there is none.
  uint32 First() const { return Next(0); }
  uint32 Next(uint32 after) const {
    auto in = std::upper_bound(fInOrder.begin(), fInOrder.end(), after);
    if (fGone > 0)
      while (in != fInOrder.end() && !fMap.contains(*in)) ++in;
    const uint32 first = in == fInOrder.end() ? 0 : *in;
    if (fOthers.empty()) return first;
    auto other = fOthers.upper_bound(after);
    if (other == fOthers.end()) return first;
    return first == 0 ? *other : std::min(first, *other);
  }
  // In UID order; f may add or remove entries (added ones after the present one are met too).
  template <class F>
  void ForEach(F f) {
    for (uint32 uid = First(); uid != 0; uid = Next(uid))
      if (DBEntry* entry = Find(uid)) f(uid, *entry);
  }

 private:
  using Map = std::unordered_map<uint32, DBEntry, std::hash<uint32>, std::equal_to<uint32>,
                                 DBEntryAllocator<std::pair<const uint32, DBEntry>>>;
  DBEntryCells fCells;  // before the map, which gives its nodes back to it
  Map fMap{0, std::hash<uint32>(), std::equal_to<uint32>(), Map::allocator_type(&fCells)};
  // Entries come in any order (read when first needed), most often in UID order, as a
  // walk or a whole read takes them: those are appended to a sorted list; the others go
  // into a tree. An erased UID stays in the list, skipped, until half of it is gone.
  void NoteGone();
  std::vector<uint32> fInOrder;
  std::set<uint32> fOthers;
  std::size_t fGone = 0;  // erased UIDs still in fInOrder
};

// A change an implementation journalled itself.
struct RecordedChange {
  UID uid;
  ImplementationID impl;
  std::unique_ptr<ChangeRecord> record;
};

class DataBaseChanges final : public ChangeSet {
 public:
  bool IsEmpty() const override { return images.empty() && created.empty() && deleted.empty() && records.empty(); }
  std::vector<UID> TouchedUIDs() const override;
  std::size_t Bytes() const override;

  DataBase* owner = nullptr;
  bool16 modifiedBefore = kFalse;
  // The database's state before and after the step: undo and redo go back to one of
  // them, and the state last saved is known by its number.
  uint64 stateBefore = 0;
  uint64 stateAfter = 0;
  std::vector<DataImage> images;  // objects that lived at the start of the step
  std::vector<RowImage> created;  // rows after the step (filled when it ends)
  std::vector<RowImage> deleted;  // rows as they were deleted
  // In the order they were made: undo applies them backwards after the images, redo
  // forwards before them. No implementation has both an image and records in one step.
  std::vector<RecordedChange> records;
  // Where each image and created row lies, made when a later step is first absorbed.
  std::map<std::pair<uint32, uint32>, std::size_t> imageAt;
  std::unordered_map<uint32, std::size_t> createdAt;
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
  // The stored row's implementation items as they are, not as a write would make them.
  bool StoredImplementations(UID uid, std::vector<ImplementationID>& impls);
  int32 CountDamagedItems() const override { return static_cast<int32>(fDamage.size()); }
  bool16 GetNthDamagedItem(int32 n, UID& uid, ImplementationID& impl) const override {
    if (n < 0 || n >= CountDamagedItems()) return kFalse;
    uid = fDamage[static_cast<size_t>(n)].first;
    impl = fDamage[static_cast<size_t>(n)].second;
    return kTrue;
  }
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
  // Keeps this database's recovery data in the file given rather than in the recovery
  // folder (the session database, whose data no document recovery may take).
  void SetOwnRecoveryFile(const std::filesystem::path& path) { fOwnRecoveryFile = path; }
  int32 GetUndoSupport() const override { return fUndoSupport; }
  int32 GetOptionA() const override { return fOptionA; }
  int32 GetOptionB() const override { return fOptionB; }
  DBFileTypeInfo GetFileTypeInfo() const override { return {fMeta.fileType, fMeta.creator}; }
  int32 GetTransactionDepth() const override { return fTransactions; }
  void PreDirtyWithoutSnapshot(UID uid, ImplementationID impl, bool16 modified) override;
  void DisableChangesMonitor() override { ++fMonitorOff; }
  void EnableChangesMonitor() override {
    if (fMonitorOff > 0) --fMonitorOff;
  }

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
  void RollBackInnermostStep() override;
  uint64 CountReplays() const { return fReplays; }
  bool Absorb(const std::shared_ptr<ChangeSet>& into, const std::shared_ptr<ChangeSet>& later) override;

  // --- DataBaseStreamSource ---
  bool LoadStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>& bytes) override;
  bool CanStoreStreamBytes(UID uid, ImplementationID impl) override;
  void StoreStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>&& bytes) override;
  bool NeedsSwapping() const override;

  bool HasContent() const { return fHasContent; }

  // The mini-save timer: when the recovery data is next due (host clock, microseconds),
  // nullopt when nothing is waiting; RunMiniSave writes it when it is due.
  std::optional<int64> MiniSaveDeadline() const;
  bool RunMiniSave();
  // The recovery data outlives the next close (its document is kept for recovery).
  void KeepRecoveryDataOnClose() { fKeepRecoveryData = true; }

  // Observers: the root's own (found when first needed) and those the host added.
  void AddObserver(IDatabaseObserver* observer);
  void RemoveObserver(IDatabaseObserver* observer);
  std::vector<IDatabaseObserver*> Observers();
  bool WasRecovered() const { return fRecovered; }
  // The reader's read transaction ends; the next read begins another.
  void LetFileGo() {
    if (fReader) fReader->Let();
  }
  // A copy opened after this reads its rows from the file when first needed, under one
  // read transaction held until it closes, instead of taking them all at open.
  void ReadInPlace() { fReadInPlace = true; }
  void ReadWholeAtOpen() { fReadWholeAtOpen = true; }
  void SetRecovered(bool recovered) { fRecovered = recovered; }
  // Its file is about to be read again in place of what it holds.
  void NotifyBeforeRevert();

 private:
  friend class DataBaseAccess;

  using Entry = DBEntry;


  // A stream of the database's pool, with what a transfer needs of it at hand.
  struct PoolStream {
    IRvStream* stream = nullptr;
    CStream* host = nullptr;
    IStreamObjectData* data = nullptr;
    MemXferBytes* view = nullptr;   // readers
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
    // Empties a writer for the next object, as a fresh one from the pool would be.
    void Restart();
    void View(std::span<const uint8> bytes);
    const std::vector<uint8>& Written() const;
    // How many bytes were written since the last Restart or Take.
    std::size_t Size() const;
    // The bytes written so far, handed over; the stream goes on into room for at least
    // room bytes (none for 0), where earlier rows no longer move.
    MemRoom Take(std::size_t room);
    // The same as a vector, the stream going on into a vector of room bytes reserved.
    std::vector<uint8> TakeData(std::size_t room);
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
  // An object not read yet is read from the file.
  Entry* Find(UID uid);
  const Entry* Find(UID uid) const;
  Entry* ReadStored(UID uid);
  // A stored row that does not read (or cannot, the file changed by another writer):
  // named, kept in the damage list, told to the reader.
  void ReportRowDamage(UID uid, bool changed = false);
  Entry& AddEntry(UID uid, ClassID cls);
  void RemoveEntry(UID uid);
  void ReleaseBoss(Entry& entry);
  // A change of the content; with bump false only a mark (the state may be one saved).
  void MarkModified(bool bump = true);
  // Undo and redo arrive at a state of the history: modified unless it is the saved one.
  void ArriveAtState(uint64 state);
  // The saved state is the present one.
  void NoteSaved();
  enum ObserverEvent { kAfterOpenEvent, kBeforeSaveEvent, kAfterSaveEvent, kBeforeRevertEvent, kBeforeCloseEvent };
  void Notify(ObserverEvent event);
  void NotifyDeleted(UID uid, ClassID cls);
  void FindRootObserver();
  void ReleaseObservers();
  void MarkDirty(Entry& entry, ImplementationID impl);
  DBMeta NewMeta() const;

  // --- stored data ---
  struct Persistent {
    ImplementationID impl;
    ImplReadWriteFn fn;
  };
  // A class's persistent implementations in its order, each of the first 64 found by its
  // place without a search: a save looks up every implementation of every object it writes.
  class PersistentSet {
   public:
    static constexpr std::size_t kPlaces = 64;  // what PlaceOf answers for the rest
    explicit PersistentSet(std::vector<Persistent> list);
    const std::vector<Persistent>& List() const { return fList; }
    std::size_t PlaceOf(ImplementationID impl) const {
      const uint32 id = impl.Get();
      if (id == 0) return kPlaces;
      for (uint32 slot = Hash(id);; slot = (slot + 1) % kSlots) {
        if (fSlots[slot].id == id) return fSlots[slot].place;
        if (fSlots[slot].id == 0) return kPlaces;
      }
    }

   private:
    static constexpr uint32 kSlots = 2 * kPlaces;  // half full at most: short probes
    static uint32 Hash(uint32 id) { return (id * 0x9e3779b1u) >> 25; }
    struct Slot {
      uint32 id = 0;
      uint8 place = 0;
    };
    std::vector<Persistent> fList;
    std::array<Slot, kSlots> fSlots{};
  };
  const std::vector<Persistent>& PersistentImplementations(ClassID cls) { return PersistentSetOf(cls).List(); }
  const PersistentSet& PersistentSetOf(ClassID cls);
  std::vector<Persistent> ListPersistent(ClassID cls);
  ImplReadWriteFn StreamFunctionOf(ImplementationID impl);
  // Looked up among a class's persistent implementations first.
  ImplReadWriteFn StreamFunctionOf(ImplementationID impl, const std::vector<Persistent>& known);
  // The object's row as it stands now: live implementations that changed written afresh,
  // the others kept from the stored row (also those of implementations not installed now).
  bool BuildRow(UID uid, Entry& entry, bool tracked, std::vector<uint8>& out,
                std::optional<std::pair<ImplementationID, std::span<const uint8>>> replace = std::nullopt);
  // Whether a live implementation may differ from its stored item: marked dirty since it
  // was read, or read from an item that did not read.
  bool Changed(const Entry& entry, ImplementationID impl) const;
  // The same into an empty pooled writer, whose bytes are then the row.
  bool WriteRow(UID uid, Entry& entry, bool tracked, PooledStream& stream,
                std::optional<std::pair<ImplementationID, std::span<const uint8>>> replace = std::nullopt);
  // Calls each with the implementation items of a row, in order; false when the row is
  // damaged (each has then had those before the damage).
  template <class F>
  bool WalkItems(std::span<const uint8> row, F each) const;
  static void SetStored(Entry& entry, std::vector<uint8>&& row);
  // Bytes kept for the database's life (until its content closes), in large blocks.
  std::span<const uint8> KeepInArena(std::span<const uint8> bytes);
  // The body of an implementation's item in the stored row; false when it has none.
  bool FindItem(Entry& entry, ImplementationID impl, std::span<const uint8>& body, bool& damaged);
  bool WriteImplementation(UID uid, Boss* boss, ImplementationID impl, std::vector<uint8>& out);
  // The bytes one stream function writes of a live implementation.
  bool WriteWith(ImplReadWriteFn fn, UID uid, void* object, ImplementationID impl, std::vector<uint8>& out);
  void ReadImplementation(UID uid, Boss* boss, ImplementationID impl, void* object, std::span<const uint8> body);
  // The complete state through the record's second stream function; false without one.
  bool WriteFullState(UID uid, Boss* boss, ImplementationID impl, std::vector<uint8>& out);
  void ReadFullState(UID uid, Entry& entry, ImplementationID impl, std::span<const uint8> body);
  // Replaces a live implementation by a new one read from body (nullopt: left new).
  void Reconstruct(UID uid, Entry& entry, ImplementationID impl, std::optional<std::span<const uint8>> body);
  void RestoreImplementation(UID uid, Entry& entry, ImplementationID impl, bool absent, std::span<const uint8> bytes);
  void RestoreRow(UID uid, Entry& entry, std::span<const uint8> row);
  // Stored data that does not read: named and kept in the damage list (read) or, for
  // bytes given to be stored, recorded as the failed operation.
  void ReportObjectDamage(UID uid, ImplementationID impl, bool read = true);

  // --- files ---
  ErrorCode Fail(DBOperation op, const DBFileError& e, const std::filesystem::path& fileA,
                 const std::filesystem::path& fileB = {});
  void ForgetContent();
  DBFileError LoadFile(const std::filesystem::path& path, DBMeta& meta);
  // The file's values, its root and nothing else; rows are read when first needed (a file
  // made elsewhere is loaded whole). hold: one read transaction for the reader's life.
  DBFileError AttachFile(const std::filesystem::path& path, DBMeta& meta, bool hold);
  DBFileError ApplyRecovery(const std::filesystem::path& path, DBMeta& meta);
  // The recovery file waiting for docFile, when it is current (written over the file's
  // present state); stale ones of gone writers are removed.
  std::optional<DBMeta> WaitingRecovery(const std::filesystem::path& docFile, std::filesystem::path& recovery);
  void RemoveRecoveryFile();
  struct BuiltRow {
    UID uid;
    Entry* entry;
    uint64 stamp;
    std::span<const uint8> row;
    // The bytes the row lies in, written with the rows made before and after it.
    std::shared_ptr<const MemRoom> bytes;
  };
  using RowBytesKept = std::vector<std::shared_ptr<const MemRoom>>;
  void ApplySaved(std::vector<BuiltRow>& rows);
  // The rows of a whole new file: those written afresh and, with a file to read from, what
  // was never read copied from it unread (copy is then set); else every object's.
  void WholeFileRows(const std::vector<BuiltRow>& built, std::vector<DBRowOut>& rows, std::optional<DBRowCopy>& copy);
  // Rows of every changed object in UID order, written again while writing changes one (a
  // content record noting what was written); false with the UID when one cannot be written.
  // sent hears each row once it is made and handed over, in order (a row made again is heard
  // again); false stops the collection, which then answers false with no UID. kept takes
  // the bytes of every row heard, for a writer that uses them after the rows are let go.
  bool CollectDirtyRows(bool tracked, std::vector<BuiltRow>& rows, UID& failed,
                        const std::function<bool(const BuiltRow&)>& sent = {}, RowBytesKept* kept = nullptr);
  // Save As writing the new file while the rows are made; nullopt when an object went while
  // they were made, and the save is to be done the plain way.
  std::optional<ErrorCode> SaveAsPiped(const VlFile& file, bool16 asCopy);
  // A save into the file of many changed rows, written while they are made; nothing when
  // the plain save is to write it.
  std::optional<ErrorCode> SavePiped(const std::filesystem::path& path);
  // The UIDs a save into the file deletes from it, its values, and the database after it.
  std::vector<uint32> DeletedFromFile() const;
  DBMeta SavedMeta() const;
  void AfterSave(std::vector<BuiltRow>& built, const DBMeta& meta);
  // What Save As does once the new file is in place.
  ErrorCode AfterSaveAs(const VlFile& file, bool16 asCopy, std::vector<BuiltRow>& built, const DBMeta& meta,
                        std::unique_ptr<DBFileReader> next);
  static bool IsWritable(const std::filesystem::path& path);
  DBWriteProgress Progress();

  // --- journal ---
 public:
  // Change records (see vellora/ChangeRecords.h).
  bool WantsRecord(UID uid, ImplementationID impl);
  void Record(UID uid, ImplementationID impl, std::unique_ptr<ChangeRecord> record, bool16 modified);

 private:
  void CaptureBefore(UID uid, ImplementationID impl);
  // The implementation's bytes now, as a before-image.
  DataImage BeforeImage(UID uid, Entry& entry, ImplementationID impl, bool reuseLast);
  void ApplyRecord(const RecordedChange& change, bool undo);
  // Objects created in the step, by UID, with the level (0 the outermost) that made them.
  void NoteCreated(UID uid) {
    if (fStep && !fApplying) fCreatedInStep[uid.Get()] = fStepDepth - 1;
    if (fStep && !fApplying && fStepDepth > 1) fLevels.back().created.push_back(uid.Get());
  }
  // The bytes of an implementation (a whole row for kInvalidImpl) as they are now, and a
  // live one's complete state when its record has a second stream function; false when
  // there are none.
  bool ImageNow(UID uid, Entry& entry, ImplementationID impl, ImageBytes& bytes, bool& hasState, ImageBytes& state);
  void FinishStep(DataBaseChanges& changes);
  void EndLevel();
  void DeleteEntry(UID uid, bool record);

  int32 fUndoSupport;
  bool fWithRecovery;
  DataBaseAccess fAccess{*this};
  bool fHasContent = false;
  DBMeta fMeta;
  DBEntryTable fEntries;
  std::set<uint32> fDeletedSinceSave;
  // UIDs of the entries whose rows changed since they were last saved: a save of a few
  // changes finds them without walking every object in memory.
  std::set<uint32> fDirtyRows;
  // Rows changed, made or deleted since the index of references last asked, once someone
  // asks; a new content epoch means every row may have changed.
  bool fTrackTouched = false;
  std::unordered_set<uint32> fTouched;
  uint64 fContentEpoch = 0;
  void NoteTouched(uint32 uid) {
    if (fTrackTouched) fTouched.insert(uid);
  }

 public:
  void TrackTouchedRows() { fTrackTouched = true; }
  uint64 GetContentEpoch() const { return fContentEpoch; }
  std::vector<UID> TakeTouchedRows() {
    std::vector<UID> out;
    out.reserve(fTouched.size());
    for (uint32 uid : fTouched) out.push_back(UID(uid));
    fTouched.clear();
    return out;
  }

 private:
  // A dirty row is in fDirtyRows already: a search of the set per change is spared.
  void SetRowDirty(Entry& entry) {
    if (entry.rowDirty) return;
    entry.rowDirty = true;
    fDirtyRows.insert(entry.uid);
  }
  // The file rows not yet read come from; nil when every row is in memory.
  std::unique_ptr<DBFileReader> fReader;
  std::filesystem::path fReaderFile;
  std::unordered_set<uint32> fNotStored;  // UIDs the file was asked for and has no good row of
  int64 fLiveCount = 0;                   // objects, read or not
  bool fReadInPlace = false;
  bool fReadWholeAtOpen = false;  // an original no lock keeps others from writing
  std::unordered_map<ClassID, PersistentSet> fPersistent;
  const PersistentSet* fLastPersistent = nullptr;  // of fLastPersistentClass: rows come in runs of a class
  ClassID fLastPersistentClass = kInvalidClass;
  std::unordered_map<ImplementationID, ImplReadWriteFn> fStreamFunctions;
  std::vector<SpareBlock> fArena;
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
  std::filesystem::path fOwnRecoveryFile;  // where it must be, when not in the recovery folder
  bool fRecoveryWritten = false;
  int32 fMiniSaveInterval = 60000;
  bool fKeepRecoveryData = false;
  int32 fMonitorOff = 0;
  uint64 fState = 0;       // of the content now
  uint64 fSavedState = 0;  // of the content as last saved (or declared unmodified)
  uint64 fNextState = 0;
  uint64 fRecoveredState = 0;  // of the content as its recovery data last has it
  struct AttachedObserver {
    IDatabaseObserver* observer;
    bool own;  // the root's, held with a reference
  };
  std::vector<AttachedObserver> fObservers;
  bool fRootObserverLooked = false;
  std::optional<int64> fUnsavedSince;  // host clock, microseconds
  int32 fTransactions = 0;
  int32 fSaveBlocks = 0;
  int32 fOptionA = 0;
  int32 fOptionB = 0;
  DBProgressCallback fProgress = nullptr;
  DBErrorRecord fErrorRecord;
  std::vector<std::pair<UID, ImplementationID>> fDamage;
  int32 fShutdownHook = 0;
  bool fClosing = false;
  uint64 fDirtyClock = 0;
  uint64 fRemovals = 0;  // entries removed so far

  // Journal.
  int32 fStepDepth = 0;
  bool fApplying = false;
  uint64 fReplays = 0;  // undos, redos and rollbacks applied: caches of stored data ask it
  std::shared_ptr<DataBaseChanges> fStep;
  // The implementations the step has imaged, by ImagedKey: asked at every PreDirty.
  std::unordered_set<uint64> fImaged;
  static uint64 ImagedKey(UID uid, ImplementationID impl) {
    return (static_cast<uint64>(uid.Get()) << 32) | impl.Get();
  }
  std::map<uint32, int32> fCreatedInStep;
  // Made and deleted again in the step: their records are dropped when it ends.
  std::unordered_set<uint32> fGoneInStep;
  // The nested steps inside the outermost (a nested command's): what rolling one back
  // needs, without ending the outer step. The step's images are taken once, when the
  // outermost ends; an implementation the outer levels imaged (or an object they made)
  // that a nested one changes gets a rollback image of the state where that one began.
  struct Level {
    std::size_t images = 0;   // the step's images, records and deleted rows before it
    std::size_t records = 0;
    std::size_t deleted = 0;
    bool modifiedBefore = false;
    std::unordered_set<uint64> touched;  // imaged in it, or given a rollback image
    std::vector<DataImage> rollback;
    std::vector<uint32> created;
    struct DeletedMade {
      RowImage row;
      int32 madeAt;
    };
    std::vector<DeletedMade> deletedMade;  // made by an outer level, deleted in this one
  };
  std::vector<Level> fLevels;
  // The last after-image of each live implementation, kept until the implementation is
  // marked dirty (or its object's row changes): until then its next step's before-image is
  // those bytes. One whose step has gone is dropped when next looked at.
  struct LastImage {
    std::weak_ptr<const DataBaseChanges> step;
    std::size_t index = 0;
    const Boss* boss = nullptr;
    bool swapped = false;
  };
  std::map<std::pair<uint32, uint32>, LastImage> fLastImages;
  void NoteLastImages(const std::shared_ptr<DataBaseChanges>& step);
  bool ReuseLastImage(const Entry& entry, DataImage& image);
  void ForgetLastImages(UID uid);

  // Streams kept for reuse; a nested transfer takes another.
  std::vector<PoolStream> fFreeReaders;
  std::vector<PoolStream> fFreeWriters;
};

}  // namespace vlhost
