// Objects of a database: UIDs and their classes, bosses made on demand and kept while
// they have unsaved changes, implementations read lazily from their stored items.
#include "DataBase.h"
#include "vlhost/Services.h"

#include <algorithm>
#include <bit>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "DataBaseRegistry.h"
#include "vellora/DBUtils.h"
#include "streams/StreamInternal.h"
#include "vellora/CStream.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IContentTracker.h"
#include "vellora/IApplication.h"
#include "vellora/ISession.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/MemXferBytes.h"
#include "vellora/MessageLog.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProtectiveShutdown.h"
#include "vellora/StreamIDs.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/StoredItems.h"

namespace vlhost {

// --- pooled streams -------------------------------------------------------------------

DataBase::PooledStream::PooledStream(DataBase& db, bool reading) : fDataBase(db), fReading(reading) {
  auto& pool = reading ? db.fFreeReaders : db.fFreeWriters;
  // Popping the stream gives it to this holder alone. An implementation's function that causes
  // another write or read while this one runs gets a different stream.
  if (!pool.empty()) {
    fStream = pool.back();
    pool.pop_back();
  } else {
    fStream.stream = CreateObject<IRvStream>(reading ? kDBReadStreamBoss : kDBWriteStreamBoss);
    fStream.host = dynamic_cast<CStream*>(fStream.stream);
    InterfacePtr<IStreamObjectData> data(fStream.stream, kStreamObjectDataIID);
    fStream.data = data.get();  // the stream's own reference keeps it
    // Without both interfaces the holder stays empty. Callers test it before use, and the
    // destructor returns early for it.
    if (!fStream.host || !fStream.data) {
      if (fStream.stream) fStream.stream->Release();
      fStream = PoolStream();
      return;
    }
    if (reading) {
      fStream.view = MemXferBytes::NewView(nullptr, 0);
      fStream.host->SetXferBytes(fStream.view, true);
    } else {
      fStream.bytes = new MemXferBytes();
      fStream.host->SetXferBytes(fStream.bytes, true);
    }
  }
  // Reused and new streams are reset alike. The pools outlive a content, so the last user's bytes,
  // error and byte order must not reach the next one.
  if (reading) {
    fStream.view->ResetView(nullptr, 0);
  } else {
    fStream.bytes->Clear();
  }
  fStream.stream->SetError(kStreamOK);
  fStream.stream->SetSwapping(db.NeedsSwapping() ? kTrue : kFalse);
}

DataBase::PooledStream::~PooledStream() {
  if (!fStream.stream) return;
  // A writer left with open items or after a failure is not used again.
  if (fStream.writer && (!fStream.writer->IsGood() || fStream.writer->GetDepth() != 0)) {
    delete fStream.writer;
    fStream.writer = nullptr;
  }
  // An idle stream must not go on naming an object that may be deleted before the stream is used
  // again.
  fStream.data->Set(nullptr, kInvalidUID, kInvalidImpl);
  auto& pool = fReading ? fDataBase.fFreeReaders : fDataBase.fFreeWriters;
  // Four idle streams per direction are kept. If five writes are nested, the fifth stream to come
  // back finds the pool full and is released.
  if (pool.size() < 4) {
    pool.push_back(fStream);
    return;
  }
  delete fStream.writer;
  fStream.stream->Release();
}

// The writer is made at the first row written and stays with the pooled stream, so a stream that
// writes just one implementation's data does without it.
StoredItemWriter& DataBase::PooledStream::Writer() {
  if (!fStream.writer) fStream.writer = new StoredItemWriter(fStream.stream);
  return *fStream.writer;
}

void DataBase::PooledStream::Aim(UID uid, ImplementationID impl) { fStream.data->Set(&fDataBase, uid, impl); }

// For writers only, since a reader has no byte buffer. It empties the stream for another item but
// leaves its aim and its item writer as they are.
void DataBase::PooledStream::Restart() {
  fStream.bytes->Clear();
  fStream.stream->SetError(kStreamOK);
  fStream.stream->SetSwapping(fDataBase.NeedsSwapping() ? kTrue : kFalse);
}

// For readers only, since a writer has no view. Clearing the error lets one reader go on to the
// next bytes after a failed read.
void DataBase::PooledStream::View(std::span<const uint8> bytes) {
  fStream.view->ResetView(bytes.data(), static_cast<int64>(bytes.size()));
  fStream.stream->SetError(kStreamOK);
}

const std::vector<uint8>& DataBase::PooledStream::Written() const { return fStream.bytes->GetData(); }

std::size_t DataBase::PooledStream::Size() const { return static_cast<std::size_t>(fStream.bytes->GetLength()); }

// Taking the data leaves the stream without its buffer, so room for the next write is reserved
// here at once.
std::vector<uint8> DataBase::PooledStream::TakeData(std::size_t room) {
  std::vector<uint8> taken = fStream.bytes->TakeData();
  fStream.bytes->Reserve(static_cast<int64>(room));
  return taken;
}

// A room of exactly kRowBytes is replaced from the recycled ones; another size is newly made,
// because the recycled list holds that one capacity.
MemRoom DataBase::PooledStream::Take(std::size_t room) {
  MemRoom taken = fStream.bytes->TakeRoom();
  fStream.bytes->UseRoom(room == SpareBlocks::kRowBytes ? SpareBlocks::TakeRowBytes() : MemRoom(room));
  return taken;
}

// --- life -----------------------------------------------------------------------------

DataBase::DataBase(int32 undoSupport, bool withRecovery)
    : fUndoSupport(undoSupport == 1 ? 1 : 2), fWithRecovery(withRecovery) {
  // Registered under its own address, so that FindDataBaseStreamSource leads code holding just an
  // IDataBase, such as the copying stream, to StoreStreamBytes here.
  RegisterDataBaseStreamSource(this, this);
}

DataBase::~DataBase() {
  // The content closes first, while the pools and the registration still stand, because the
  // observers told of the closing may still use this database.
  if (fHasContent) CloseContent();
  UnregisterDataBaseStreamSource(this);
  for (PoolStream& s : fFreeReaders) s.stream->Release();
  for (PoolStream& s : fFreeWriters) {
    delete s.writer;
    s.stream->Release();
  }
}

DataBase* DataBase::From(IDataBase* db) { return dynamic_cast<DataBase*>(db); }

// The byte order is the platform's own, so NeedsSwapping answers false for new data. Without a
// session or application the version numbers keep the defaults of DBMeta.
DBMeta DataBase::NewMeta() const {
  DBMeta meta;
  meta.byteOrder = GetPlatformSwap();
  if (ISession* session = GetExecutionContextSession()) {
    InterfacePtr<IRvUnknown> boss(session->QueryApplication());
    InterfacePtr<IApplication> app(boss.get(), UseDefaultIID());
    if (app) {
      meta.major = app->GetMajorVersion();
      meta.minor = app->GetMinorVersion();
    }
  }
  return meta;
}

namespace {
// Unique across databases: an index kept by a database's address never takes a later
// database at that address for the one it was built on.
uint64 NextContentEpoch() {
  static std::atomic<uint64> epochs{0};
  return ++epochs;
}
}  // namespace

void DataBase::BeginContent() {
  fHasContent = true;
  fContentEpoch = NextContentEpoch();
  fTouched.clear();
  fTransactions = 0;
  NoteDataBaseOpened(this);
  // The hook holds this object as a bare pointer, so CloseContent has to remove it before the
  // database goes.
  if (fWithRecovery)
    fShutdownHook = ProtectiveShutdown::AddHook([](void* db) { static_cast<DataBase*>(db)->WriteRecoveryData(); }, this);
}

void DataBase::CloseContent() {
  // fClosing also stops a second entry: an observer told of the closing below may ask for it
  // again.
  if (!fHasContent || fClosing) return;
  fClosing = true;
  NoteDataBaseClosing(this);
  Notify(kBeforeCloseEvent);
  ReleaseObservers();
  // The hook goes before the content is reset, so a shutdown in between cannot write recovery data
  // from a half-emptied table. The exchange leaves 0, so it is removed once.
  if (fShutdownHook) ProtectiveShutdown::RemoveHook(std::exchange(fShutdownHook, 0));
  if (std::exchange(fKeepRecoveryData, false)) {
    // The recovery list names the data: the next session recovers from it.
    fRecoveryWritten = false;
    fRecoveryFile.clear();
  } else {
    RemoveRecoveryFile();
  }
  ResetContent();
  fHasContent = false;
  fClosing = false;
}

void DataBase::ResetContent() {
  // A new number tells whoever built an index on the old content that the index is out of date.
  fContentEpoch = NextContentEpoch();
  fTouched.clear();
  // Bosses others still hold become objects of no database and go with their last
  // reference; the ones no one holds go now. Holding each first keeps a boss that another
  // one's destruction releases alive until its own turn.
  std::vector<Boss*> bosses;
  fEntries.ForEach([&](uint32, Entry& entry) {
    if (!entry.boss) return;
    // Without an owner the boss no longer reports its last release here, so BossUnreferenced does
    // not run against a table that is being emptied.
    entry.boss->SetOwner(nullptr, nullptr, kInvalidUID);
    entry.boss->AddRef();
    bosses.push_back(std::exchange(entry.boss, nullptr));
  });
  // The releases wait until the walk is over and the entries' pointers are cleared, since
  // destroying a boss can run code that reaches other objects.
  for (Boss* boss : bosses) boss->Release();
  fEntries.Clear();
  fLastImages.clear();
  fDirtyRows.clear();
  fReader.reset();
  fReaderFile.clear();
  fNotStored.clear();
  fLiveCount = 0;
  // The arena goes after the entries, whose stored spans point into it.
  fArena.clear();
  fArenaLeft = 0;
  fDeletedSinceSave.clear();
  fPersistent.clear();
  fLastPersistent = nullptr;
  fLastPersistentClass = kInvalidClass;
  fStep.reset();
  fStepDepth = 0;
  fImaged.clear();
  fCreatedInStep.clear();
  fGoneInStep.clear();
  fLevels.clear();
  fUnsavedSince.reset();
  fModified = false;
  // Both numbers become the same fresh one: the new content counts as unmodified, and no state
  // number given out before can match it.
  fState = fSavedState = ++fNextState;
}

// --- the table -------------------------------------------------------------------------

DBEntry& DBEntryTable::Put(uint32 uid) {
  auto [it, inserted] = fMap.try_emplace(uid);
  // A UID already in the table gets a blank entry in place of its old one. Its place in the order
  // lists stays as it was.
  if (!inserted) {
    it->second = DBEntry();
    it->second.uid = uid;
    return it->second;
  }
  it->second.uid = uid;
  // Rising UIDs are appended, which keeps fInOrder sorted without moving anything. After 1, 2, 5,
  // putting 3 sends it to fOthers. After erasing 2 and putting it again, the search finds its old
  // place and only fGone goes down.
  if (fInOrder.empty() || uid > fInOrder.back()) {
    fInOrder.push_back(uid);
  } else if (fGone > 0 && std::binary_search(fInOrder.begin(), fInOrder.end(), uid)) {
    --fGone;  // back where it was erased from
  } else {
    fOthers.insert(uid);
  }
  return it->second;
}

// Must run after the UID has left fMap, because the compaction keeps what the map still holds.
// With 10 UIDs listed, five erasures leave the list alone (5 * 2 <= 10) and the sixth compacts it.
void DBEntryTable::NoteGone() {
  // Skipping erased UIDs stays cheap: the list is compacted once half of it is gone.
  if (++fGone * 2 <= fInOrder.size()) return;
  std::erase_if(fInOrder, [this](uint32 uid) { return !fMap.contains(uid); });
  fGone = 0;
}

void DBEntryTable::Clear() {
  fMap.clear();
  fCells.Release();
  fInOrder.clear();
  fOthers.clear();
  fGone = 0;
}

namespace {

// Blocks given back by databases of this process, kept for later ones. The mutex covers both
// fields: bytes is the sum of the sizes in blocks and stays at or below 32 << 20, which is
// 33554432.
struct SpareList {
  static constexpr std::size_t kKept = std::size_t(32) << 20;
  std::mutex mutex;
  std::vector<std::pair<uint8*, std::size_t>> blocks;
  std::size_t bytes = 0;
};

SpareList& Spares() {
  static SpareList* list = new SpareList;  // never destroyed: databases may outlive statics
  return *list;
}

// Under AddressSanitizer a kept block would hide a use after it was given back: the
// blocks go back to the allocator there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpares = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepSpares = false;
#else
constexpr bool kKeepSpares = true;
#endif
#else
constexpr bool kKeepSpares = true;
#endif

// Only the two standard sizes are kept. A block of another size, such as one made for a single
// large row, goes straight back to the allocator.
bool IsSpareSize(std::size_t size) {
  return kKeepSpares && (size == SpareBlocks::kCellBlock || size == SpareBlocks::kArenaBlock);
}

}  // namespace

// The search starts with the block given back last and needs an exact size. The contents are
// whatever the last user left, so the caller must write before it reads.
uint8* SpareBlocks::Take(std::size_t size) {
  if (IsSpareSize(size)) {
    SpareList& list = Spares();
    std::lock_guard lock(list.mutex);
    for (std::size_t i = list.blocks.size(); i-- > 0;) {
      if (list.blocks[i].second != size) continue;
      uint8* block = list.blocks[i].first;
      list.blocks.erase(list.blocks.begin() + static_cast<std::ptrdiff_t>(i));
      list.bytes -= size;
      return block;
    }
  }
  return new uint8[size];
}

// The size must be the one the block was taken with: it is recorded beside the pointer, and a
// later Take trusts it.
void SpareBlocks::Give(uint8* block, std::size_t size) {
  if (!block) return;
  if (IsSpareSize(size)) {
    SpareList& list = Spares();
    std::lock_guard lock(list.mutex);
    if (list.bytes + size <= SpareList::kKept) {
      list.blocks.emplace_back(block, size);
      list.bytes += size;
      return;
    }
  }
  delete[] block;
}

namespace {

// Kept apart from the blocks and limited by number, since the arrays here share one size,
// kRowBytes.
struct SpareRowBytes {
  static constexpr std::size_t kKept = 128;
  std::mutex mutex;
  std::vector<std::unique_ptr<uint8[]>> kept;
};

SpareRowBytes& RowBytesSpares() {
  static SpareRowBytes* list = new SpareRowBytes;  // never destroyed, as the blocks' list
  return *list;
}

}  // namespace

MemRoom SpareBlocks::TakeRowBytes() {
  if (kKeepSpares) {
    SpareRowBytes& list = RowBytesSpares();
    std::lock_guard lock(list.mutex);
    if (!list.kept.empty()) {
      MemRoom room;
      room.bytes = std::move(list.kept.back());
      // The list keeps bare arrays, so the capacity has to be set again by hand.
      room.capacity = kRowBytes;
      list.kept.pop_back();
      return room;
    }
  }
  return MemRoom(kRowBytes);
}

// The last holder to let go returns the bytes to the recycled list, from whatever thread it runs
// on. Rooms of another capacity take the ordinary way, because TakeRowBytes assumes kRowBytes for
// what it finds there.
std::shared_ptr<const MemRoom> SpareBlocks::ShareRowBytes(MemRoom&& bytes) {
  if (!kKeepSpares || bytes.capacity != kRowBytes) return std::make_shared<const MemRoom>(std::move(bytes));
  return std::shared_ptr<const MemRoom>(new MemRoom(std::move(bytes)), [](const MemRoom* done) {
    // Declared before the lock, so it is destroyed after the lock is released. It frees the
    // MemRoom, and the bytes too when the list is full.
    std::unique_ptr<MemRoom> room(const_cast<MemRoom*>(done));
    SpareRowBytes& list = RowBytesSpares();
    std::lock_guard lock(list.mutex);
    if (list.kept.size() < SpareRowBytes::kKept) list.kept.push_back(std::move(room->bytes));
  });
}

// Counts the cell and arena blocks only; the recycled row rooms are not part of the sum.
std::size_t KeptSpareBytes() {
  SpareList& list = Spares();
  std::lock_guard lock(list.mutex);
  return list.bytes;
}

// The first call fixes the cell size for good, so later calls must not ask for more. It is at
// least large enough for a free-list link and is rounded up to the strictest alignment: with an
// alignment of 16, a request for 40 bytes makes cells of 48.
void* DBEntryCells::Take(std::size_t size) {
  if (fCell == 0)
    fCell = (std::max(size, sizeof(Free)) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
            alignof(std::max_align_t);
  if (Free* cell = fFree) {
    fFree = cell->next;
    return cell;
  }
  // A new block is begun only when no cell has been given back and the last block is used up. What
  // does not fill a whole cell at its end stays unused.
  if (fLeft == 0) {
    fBlocks.push_back(TakeSpareBlock(SpareBlocks::kCellBlock));
    fNext = fBlocks.back().get();
    fLeft = SpareBlocks::kCellBlock / fCell;
  }
  void* cell = fNext;
  fNext += fCell;
  --fLeft;
  return cell;
}

// The link is written into the cell itself, so the object in it must already be destroyed.
void DBEntryCells::Give(void* cell) {
  auto* free = static_cast<Free*>(cell);
  free->next = fFree;
  fFree = free;
}

// Cells still handed out become invalid with their blocks. The free list runs through the same
// blocks and has to be dropped with them.
void DBEntryCells::Release() {
  fBlocks.clear();
  fNext = nullptr;
  fLeft = 0;
  fFree = nullptr;
}

// --- objects --------------------------------------------------------------------------

DataBase::Entry* DataBase::Find(UID uid) {
  // What is in memory wins over the file, as it may hold newer data.
  if (Entry* entry = fEntries.Find(uid.Get())) return entry;
  // A deleted object still has its row in the open file, so without this test it would come back.
  // fNotStored spares a second look into the file for a UID it does not hold.
  if (!fReader || fDeletedSinceSave.count(uid.Get()) || fNotStored.count(uid.Get())) return nullptr;
  return ReadStored(uid);
}

// The lookup may take a row in from the file, so a const call can still add to the table.
const DataBase::Entry* DataBase::Find(UID uid) const { return const_cast<DataBase*>(this)->Find(uid); }

DataBase::Entry* DataBase::ReadStored(UID uid) {
  Entry* read = nullptr;
  const DBFileReader::Found found = fReader->Row(uid.Get(), [&](uint32 cls, std::span<const uint8> data) {
    Entry& entry = fEntries.Put(uid.Get());
    entry.cls = ClassID(cls);
    // The row's bytes are copied into the arena, since the entry needs them long after this
    // callback has returned.
    entry.stored = KeepInArena(data);
    read = &entry;
  });
  if (found == DBFileReader::Found::kChanged) {
    // Not remembered as absent: the file's state is what is wrong, not the row.
    ReportRowDamage(uid, true);
    return nullptr;
  }
  // A damaged row is remembered as not stored too, so it is reported here once and later lookups
  // answer null without reading it again.
  if (found != DBFileReader::Found::kRow) fNotStored.insert(uid.Get());
  if (found == DBFileReader::Found::kDamaged) ReportRowDamage(uid);
  return read;
}

// The log names an object once, with fDamage remembering it; the error record and the global error
// are set at each call. kInvalidImpl in the pair stands for the row as a whole.
void DataBase::ReportRowDamage(UID uid, bool changed) {
  const std::pair<UID, ImplementationID> item{uid, kInvalidImpl};
  if (std::find(fDamage.begin(), fDamage.end(), item) == fDamage.end()) {
    fDamage.push_back(item);
    char text[120];
    std::snprintf(text, sizeof text,
                  changed ? "object 0x%x: not read, the file was changed by another writer since it was opened"
                          : "object 0x%x: its stored row does not read",
                  uid.Get());
    RvString message(text, RvString::kNoTranslate);
    if (const std::filesystem::path* file = fFile ? &fFile->GetPath() : fSourceFile ? &fSourceFile->GetPath() : nullptr) {
      message.Append(RvString(" in ", RvString::kNoTranslate));
      message.Append(RvString(file->string().c_str(), RvString::kNoTranslate));
    }
    MessageLog::Write(gErrorLog, message, "database");
  }
  fErrorRecord = DBErrorRecord();
  fErrorRecord.fState = DBErrorRecord::kObjectDamaged;
  fErrorRecord.fError = kDBObjectDataError;
  fErrorRecord.fOperation = kDBOpReadObject;
  fErrorRecord.fUID = uid;
  fErrorRecord.fRootUID = GetRootUID();
  if (fFile)
    fErrorRecord.fFileA = {kTrue, *fFile, static_cast<int32>(uid.Get())};
  else if (fSourceFile)
    fErrorRecord.fFileA = {kTrue, *fSourceFile, static_cast<int32>(uid.Get())};
  ErrorUtils::RvSetGlobalErrorCode(kDBObjectDataError);
}

// Callers must have made sure that the UID is free: Put would blank an existing entry, and the
// live count would then be one too high.
DataBase::Entry& DataBase::AddEntry(UID uid, ClassID cls) {
  ForgetLastImages(uid);
  Entry& entry = fEntries.Put(uid.Get());
  entry.cls = cls;
  NoteTouched(uid.Get());
  SetRowDirty(entry);
  // The clock only goes up, so of two changes the later one has the larger stamp.
  entry.stamp = ++fDirtyClock;
  ++fLiveCount;  // callers add only what is not there
  return entry;
}

// The first unsaved change sets the time, and later ones leave it. With state and saved state both
// 7 outside a step, a call without bump moves the state to 8 and a second such call leaves it
// there; one with bump moves it to 9.
void DataBase::MarkModified(bool bump) {
  if (fMonitorOff > 0) return;
  fModified = true;
  if (!fUnsavedSince) fUnsavedSince = ClockMonotonicMicroseconds();
  // Inside a step the step's end gives the state its number; a change outside any step
  // makes a state the history cannot lead back to.
  if (fStepDepth == 0 && !fApplying && (bump || fState == fSavedState)) fState = ++fNextState;
}

// Coming back to the saved state's number makes the database unmodified again: saved at 5 and
// changed to 6, it is clean once it arrives at 5.
void DataBase::ArriveAtState(uint64 state) {
  fState = state;
  if (fState == fSavedState) {
    fModified = false;
    fUnsavedSince.reset();
    return;
  }
  fModified = true;
  if (!fUnsavedSince) fUnsavedSince = ClockMonotonicMicroseconds();
}

// Only the state of the database as a whole is noted here. The entries keep their dirty marks, so
// SetModified(kFalse) does not make a changed object count as written.
void DataBase::NoteSaved() {
  fModified = false;
  fUnsavedSince.reset();
  fSavedState = fState;
}

void DataBase::MarkDirty(Entry& entry, ImplementationID impl) {
  NoteTouched(entry.uid);
  SetRowDirty(entry);
  entry.stamp = ++fDirtyClock;
  // The image remembered for this implementation no longer matches what it is about to hold.
  if (impl.IsValid() && !fLastImages.empty()) fLastImages.erase({entry.uid, impl.Get()});
  if (impl.IsValid() && std::find(entry.dirty.begin(), entry.dirty.end(), impl) == entry.dirty.end())
    entry.dirty.push_back(impl);
}

UID DataBase::NewUID(ClassID cls) {
  if (!fHasContent || !ObjectModel::Current() || !ObjectModel::Current()->FindClass(cls)) return kInvalidUID;
  // The top value is held back so that the counter cannot wrap round to 0, which stands for no
  // object.
  if (fMeta.nextUID == UINT32_MAX) return kInvalidUID;
  const UID uid(fMeta.nextUID++);
  AddEntry(uid, cls);
  // The first object made becomes the root.
  if (fMeta.root == 0) fMeta.root = uid.Get();
  NoteCreated(uid);
  MarkModified();
  return uid;
}

UID DataBase::NewUID(ClassID cls, UID uid) {
  if (!fHasContent || !uid.IsValid() || uid.Get() == UINT32_MAX || Find(uid)) return kInvalidUID;
  if (!ObjectModel::Current() || !ObjectModel::Current()->FindClass(cls)) return kInvalidUID;
  AddEntry(uid, cls);
  // The counter moves past a UID chosen by the caller. With nextUID at 12, creating 40 sets it to
  // 41, so the other NewUID cannot hand out 40 again.
  if (uid.Get() >= fMeta.nextUID) fMeta.nextUID = uid.Get() + 1;
  if (fMeta.root == 0) fMeta.root = uid.Get();
  NoteCreated(uid);
  MarkModified();
  return uid;
}

ErrorCode DataBase::DeleteUID(UID uid) {
  if (!Find(uid)) return kDBStateError;
  // The class is read while the entry still exists, as the observers are told of it after the
  // deletion.
  const ClassID cls = Find(uid)->cls;
  DeleteEntry(uid, true);
  MarkModified();
  NotifyDeleted(uid, cls);
  return kSuccess;
}

// The entry's pointer to its boss carries no reference. A count of zero therefore means that
// nobody else holds the boss, and it has to be destroyed here.
void DataBase::ReleaseBoss(Entry& entry) {
  Boss* boss = std::exchange(entry.boss, nullptr);
  if (!boss) return;
  boss->SetOwner(nullptr, nullptr, kInvalidUID);
  if (boss->GetRefCount() <= 0) boss->Destroy();
  // Otherwise it is an object of no database now and goes with its last reference.
}

void DataBase::RemoveEntry(UID uid) {
  Entry* entry = Find(uid);
  if (!entry) return;
  ReleaseBoss(*entry);
  ForgetLastImages(uid);
  NoteTouched(uid.Get());
  fEntries.Erase(uid.Get());
  fDirtyRows.erase(uid.Get());
  --fLiveCount;
  ++fRemovals;
  // The file keeps the row until a save, so the deletion has to be remembered or Find would read
  // the object back in.
  fDeletedSinceSave.insert(uid.Get());
}

IRvUnknown* DataBase::Instantiate(UID uid, RvIID iid) {
  Entry* entry = Find(uid);
  if (!entry) return nullptr;
  // The boss is made at the first request and kept in the entry, so callers asking for the same
  // UID share one object.
  if (!entry->boss) {
    Boss* boss = Boss::Create(entry->cls);
    if (!boss) return nullptr;
    // The owner and the entry are set before the query: creating an implementation comes back
    // through ImplementationCreated, which finds its stored data by the boss's UID. Reading that
    // data may ask for this same object and must then meet this boss.
    boss->SetOwner(this, this, uid);
    entry->boss = boss;
    IRvUnknown* result = boss->QueryInterface(iid);
    boss->Release();  // the caller's reference is the one the query added
    return result;
  }
  return entry->boss->QueryInterface(iid);
}

// Reads the object's row if need be but makes no boss, so asking for a class runs no
// implementation's code.
ClassID DataBase::GetClass(UID uid) const {
  const Entry* entry = Find(uid);
  return entry ? entry->cls : kInvalidClass;
}

bool16 DataBase::IsValidUID(UID uid) const { return Find(uid) ? kTrue : kFalse; }

UID DataBase::GetFirstUID() const { return GetNextUID(kInvalidUID); }

UID DataBase::GetNextUID(UID after) const {
  // Answers the smaller of the next UID in memory and the next one in the file. With 3 and 9 in
  // memory and the rows 5 (deleted) and 7 in the file, the call after 3 skips 5 and answers 7.
  const uint32 read = fEntries.Next(after.Get());
  if (!fReader) return UID(read);
  // The next row of the file that is not deleted, unless an object in memory comes first.
  // The rows met on the way are taken in as they come: a walk reads each object next.
  auto* self = const_cast<DataBase*>(this);
  auto seen = [self](uint32 uid, uint32 cls, std::span<const uint8> data) {
    // A row already known is left alone: Put would blank the entry and lose its boss and its
    // unsaved changes.
    if (self->fEntries.Find(uid) || self->fDeletedSinceSave.count(uid) || self->fNotStored.count(uid)) return;
    Entry& entry = self->fEntries.Put(uid);
    entry.cls = ClassID(cls);
    entry.stored = self->KeepInArena(data);
  };
  uint32 stored = after.Get();
  do {
    stored = fReader->Walk(stored, seen);
  } while (stored != 0 && (read == 0 || stored < read) &&
           (fDeletedSinceSave.count(stored) || fNotStored.count(stored)));
  // A file changed by another writer has no more rows for this database to walk.
  if (fReader->Changed()) ErrorUtils::RvSetGlobalErrorCode(kDBObjectDataError);
  // A 0 from either side means that side has nothing left, so the smaller of the two may be taken
  // only when both are set.
  if (stored == 0) return UID(read);
  return UID(read == 0 ? stored : std::min(read, stored));
}

void DataBase::SetModified(bool16 modified) {
  if (modified)
    MarkModified(false);
  else
    NoteSaved();
}

void DataBase::GetVersion(int32& major, int32& minor) const {
  major = fMeta.major;
  minor = fMeta.minor;
}

// Has to be called before the object changes, because the capture below takes its state as it is
// now.
void DataBase::PreDirty(UID uid, ImplementationID impl, bool16 modified) {
  Entry* entry = Find(uid);
  if (!entry) return;
  // With no implementation named, the live ones that have a stream function are meant. An object
  // without a boss then gets only its row marked.
  std::vector<ImplementationID> impls;
  if (impl.IsValid())
    impls.push_back(impl);
  else if (entry->boss)
    for (ImplementationID live : entry->boss->GetCreatedImplementations())
      if (StreamFunctionOf(live)) impls.push_back(live);
  for (ImplementationID one : impls) CaptureBefore(uid, one);
  // Capturing can run implementation code that changes the table, so the entry is looked up again.
  entry = Find(uid);
  if (!entry) return;
  MarkDirty(*entry, kInvalidImpl);
  for (ImplementationID one : impls) MarkDirty(*entry, one);
  if (modified) MarkModified();
}

void DataBase::PreDirtyWithoutSnapshot(UID uid, ImplementationID impl, bool16 modified) {
  Entry* entry = Find(uid);
  if (!entry) return;
  // Not in the step's images: undo leaves what was written here as it is.
  if (impl.IsValid()) fImaged.insert(ImagedKey(uid, impl));
  // A change to the whole object outdates its remembered images together; for a single
  // implementation MarkDirty drops just the one.
  if (!impl.IsValid()) ForgetLastImages(uid);
  MarkDirty(*entry, kInvalidImpl);
  if (impl.IsValid()) MarkDirty(*entry, impl);
  if (modified) MarkModified();
}

bool16 DataBase::IsDirty(UID uid, ImplementationID impl) const {
  const Entry* entry = Find(uid);
  if (!entry) return kFalse;
  // Without an implementation the question is about the row, which MarkDirty marks along with an
  // implementation.
  if (!impl.IsValid()) return entry->rowDirty ? kTrue : kFalse;
  return std::find(entry->dirty.begin(), entry->dirty.end(), impl) != entry->dirty.end() ? kTrue : kFalse;
}

// --- bosses ---------------------------------------------------------------------------

void DataBase::BossUnreferenced(Boss* boss) {
  Entry* entry = Find(boss->GetUID());
  // The object may have been deleted, or the entry may name another boss by now. Such a boss
  // belongs to no entry and goes on its own.
  if (!entry || entry->boss != boss) {
    boss->SetOwner(nullptr, nullptr, kInvalidUID);
    boss->Destroy();
    return;
  }
  // A boss with changes not yet saved keeps them; a clean one is read again when needed.
  // (One saved while nobody held it stays until it is used and let go again, or the
  // content closes: a save does not pay for destroying what it wrote.)
  if (entry->rowDirty || fClosing) return;
  // Cleared before the boss is destroyed, so code run by its destruction cannot reach it through
  // the entry.
  entry->boss = nullptr;
  boss->Destroy();
}


void DataBase::ImplementationCreated(Boss* boss, ImplementationID impl, void* object) {
  if (!StreamFunctionOf(impl)) return;
  const UID uid = boss->GetUID();
  Entry* entry = Find(uid);
  // An object made since the last save may have no stored row yet; its implementation then stays
  // as its creation left it.
  if (!entry || entry->stored.empty()) return;
  std::span<const uint8> body;
  bool damaged = false;
  const bool found = FindItem(*entry, impl, body, damaged);
  // Both may hold at once: an item found ahead of the damaged part is still read after the damage
  // is reported.
  if (damaged) ReportObjectDamage(uid, impl);
  if (found) ReadImplementation(uid, boss, impl, object, body);
}

// --- stored data ----------------------------------------------------------------------

ImplReadWriteFn DataBase::StreamFunctionOf(ImplementationID impl) {
  // A null answer is remembered as well. It marks an implementation that is not persistent, and
  // the object model is asked only once for each.
  auto it = fStreamFunctions.find(impl);
  if (it != fStreamFunctions.end()) return it->second;
  ObjectModel* model = ObjectModel::Current();
  const ImplementationRecord* record = model ? model->FindImplementation(impl) : nullptr;
  ImplReadWriteFn fn = record ? record->StreamFunction() : nullptr;
  fStreamFunctions.emplace(impl, fn);
  return fn;
}

// The class's own short list is tried first; only an implementation outside it costs the map
// lookup.
ImplReadWriteFn DataBase::StreamFunctionOf(ImplementationID impl, const std::vector<Persistent>& known) {
  for (const Persistent& p : known)
    if (p.impl == impl) return p.fn;
  return StreamFunctionOf(impl);
}

// A small hash table leads from an implementation to its place in the list, for the first kPlaces
// entries only. WriteRow keeps its bit masks by these places.
DataBase::PersistentSet::PersistentSet(std::vector<Persistent> list) : fList(std::move(list)) {
  for (std::size_t place = 0; place < std::min(fList.size(), kPlaces); ++place) {
    const uint32 id = fList[place].impl.Get();
    // An ID of 0 marks an empty slot, so it cannot be entered itself.
    if (id == 0) continue;
    // When the slot is taken by another ID the next one is tried, going round at the end.
    uint32 slot = Hash(id);
    while (fSlots[slot].id != 0 && fSlots[slot].id != id) slot = (slot + 1) % kSlots;
    if (fSlots[slot].id == id) continue;  // the first place of an ID listed twice
    fSlots[slot] = {id, static_cast<uint8>(place)};
  }
}

const DataBase::PersistentSet& DataBase::PersistentSetOf(ClassID cls) {
  // Objects of one class often follow one another, and then the map is not searched. The
  // remembered pointer leads into fPersistent, so ResetContent clears both together.
  if (fLastPersistent && fLastPersistentClass == cls) return *fLastPersistent;
  auto it = fPersistent.find(cls);
  if (it == fPersistent.end()) it = fPersistent.emplace(cls, PersistentSet(ListPersistent(cls))).first;
  fLastPersistentClass = cls;
  fLastPersistent = &it->second;
  return it->second;
}

// One implementation can serve several interfaces of a class and is listed once. The order found
// here is the order in which WriteRow adds items the stored row lacks.
std::vector<DataBase::Persistent> DataBase::ListPersistent(ClassID cls) {
  std::vector<Persistent> impls;
  auto listed = [&](ImplementationID impl) {
    return std::any_of(impls.begin(), impls.end(), [&](const Persistent& p) { return p.impl == impl; });
  };
  if (ObjectModel* model = ObjectModel::Current())
    for (const InterfacePair& pair : model->Resolve(cls))
      if (ImplReadWriteFn fn = StreamFunctionOf(pair.impl); fn && !listed(pair.impl)) impls.push_back({pair.impl, fn});
  return impls;
}

// Answers whether the row holds together, and an empty row does. The items ahead of a damaged spot
// have already been passed on when it answers false, so callers must check the answer before they
// trust the list to be complete.
template <class F>
bool DataBase::WalkItems(std::span<const uint8> row, F each) const {
  if (row.empty()) return true;
  // Straight from the bytes: a row's items are found for every object instantiated.
  const bool16 swap = NeedsSwapping() ? kTrue : kFalse;
  const auto size = static_cast<int64>(row.size());
  StoredItem object;
  if (!ReadStoredItemHeader(row, swap, 0, size, object) || !object.IsClass()) return false;
  StoredItem item;
  // Each step goes from the end of one item to the next, so a nested class item is passed over
  // with what it contains.
  for (int64 at = object.bodyOffset; at < object.End(); at = item.End()) {
    if (!ReadStoredItemHeader(row, swap, at, object.End(), item)) return false;
    if (!item.IsClass())
      each(RowItem{item.GetImplementationID(), static_cast<std::size_t>(item.bodyOffset),
                   static_cast<std::size_t>(item.length)});
  }
  // Bytes left over after the object make the row damaged: an object that ends at 56 in a row of
  // 60 bytes answers false.
  return object.End() == size;
}

bool DataBase::StoredImplementations(UID uid, std::vector<ImplementationID>& impls) {
  impls.clear();
  Entry* entry = Find(uid);
  if (!entry) return false;
  // The stored items as they are (a row that does not hold together answers false), then
  // the live ones not stored yet, as the next write would add them.
  if (!WalkItems(entry->stored, [&](const RowItem& item) { impls.push_back(item.impl); })) return false;
  if (!entry->boss) return true;
  for (const Persistent& p : PersistentImplementations(entry->cls))
    if (entry->boss->FindImplementation(p.impl) && std::find(impls.begin(), impls.end(), p.impl) == impls.end())
      impls.push_back(p.impl);
  return true;
}

// The spans returned stay good until ResetContent empties the arena. Rows are packed one after
// another without alignment, so their numbers must not be read through a cast pointer.
std::span<const uint8> DataBase::KeepInArena(std::span<const uint8> bytes) {
  constexpr std::size_t kBlock = SpareBlocks::kArenaBlock;
  if (bytes.empty()) return {};
  // A row above an eighth of a block gets its own block at the back, so the front block stays the
  // one being filled.
  if (bytes.size() > kBlock / 8) {
    fArena.push_back(TakeSpareBlock(bytes.size()));
    std::memcpy(fArena.back().get(), bytes.data(), bytes.size());
    return {fArena.back().get(), bytes.size()};
  }
  if (fArenaLeft < bytes.size()) {
    // The current block stays where it is (others point into it); a new one follows.
    fArena.insert(fArena.begin(), TakeSpareBlock(kBlock));
    fArenaLeft = kBlock;
  }
  // The used part of the front block is its size less what is left: with 100 bytes used, the next
  // row begins at offset 100.
  uint8* at = fArena.front().get() + (kBlock - fArenaLeft);
  std::memcpy(at, bytes.data(), bytes.size());
  fArenaLeft -= bytes.size();
  return {at, bytes.size()};
}

// The entry's span looks into a vector that the entry owns from now on. Moving the shared pointer
// does not move the bytes, so the span stays right.
void DataBase::SetStored(Entry& entry, std::vector<uint8>&& row) {
  auto owned = std::make_shared<const std::vector<uint8>>(std::move(row));
  entry.stored = *owned;
  entry.owned = std::move(owned);
}

// The first item of the implementation counts, but the walk runs on to the end to learn of damage.
// The body points into the entry's stored row and is good only until that row is replaced.
bool DataBase::FindItem(Entry& entry, ImplementationID impl, std::span<const uint8>& body, bool& damaged) {
  std::optional<RowItem> found;
  damaged = !WalkItems(entry.stored, [&](const RowItem& item) {
    if (!found && item.impl == impl) found = item;
  });
  if (found) body = entry.stored.subspan(found->offset, found->length);
  return found.has_value();
}

bool DataBase::WriteWith(ImplReadWriteFn fn, UID uid, void* object, ImplementationID impl, std::vector<uint8>& out) {
  if (!object || !fn) return false;
  PooledStream stream(*this, false);
  if (!stream) return false;
  // Aimed before the function runs, so that the stream already names the database, object and
  // implementation being written.
  stream.Aim(uid, impl);
  fn(object, stream.get(), impl);
  // A large write is handed over, not copied: the stream goes on into room for a little
  // more than this, as the next write of the same object is most often a little longer.
  // A small one is copied to its size: the journal keeps thousands of them, and each
  // would otherwise hold the room reserved for the write before it.
  constexpr std::size_t kHandedOverBytes = 4096;
  if (const std::size_t size = stream.Size(); size >= kHandedOverBytes) {
    // A write of 4096 bytes leaves the stream with room for 4096 + 512 + 256 = 4864.
    out = stream.TakeData(size + size / 8 + 256);
  } else {
    const std::vector<uint8>& written = stream.Written();
    out.assign(written.begin(), written.end());
  }
  // The bytes are handed out even after a failure, so callers must go by the answer.
  return stream.get()->GetError() == kStreamOK;
}

bool DataBase::WriteImplementation(UID uid, Boss* boss, ImplementationID impl, std::vector<uint8>& out) {
  return WriteWith(StreamFunctionOf(impl), uid, boss ? boss->FindImplementation(impl) : nullptr, impl, out);
}

namespace {
ImplReadWriteFn FullStateFunctionOf(ImplementationID impl) {
  ObjectModel* model = ObjectModel::Current();
  const ImplementationRecord* record = model ? model->FindImplementation(impl) : nullptr;
  return record ? record->FullStateFunction() : nullptr;
}
}  // namespace

// Answers false, with the output untouched, when the object is not live or its implementation has
// no function for its full state.
bool DataBase::WriteFullState(UID uid, Boss* boss, ImplementationID impl, std::vector<uint8>& out) {
  void* object = boss ? boss->FindImplementation(impl) : nullptr;
  return WriteWith(object ? FullStateFunctionOf(impl) : nullptr, uid, object, impl, out);
}

// Only a live implementation can take its full state back; the stored row plays no part here.
void DataBase::ReadFullState(UID uid, Entry& entry, ImplementationID impl, std::span<const uint8> body) {
  void* object = entry.boss ? entry.boss->FindImplementation(impl) : nullptr;
  ImplReadWriteFn fn = object ? FullStateFunctionOf(impl) : nullptr;
  if (!fn) return;
  PooledStream stream(*this, true);
  if (!stream) return;
  stream.View(body);
  stream.Aim(uid, impl);
  fn(object, stream.get(), impl);
}

void DataBase::ReadImplementation(UID uid, Boss*, ImplementationID impl, void* object, std::span<const uint8> body) {
  ImplReadWriteFn fn = StreamFunctionOf(impl);
  if (!fn || !object) return;
  PooledStream stream(*this, true);
  if (!stream) return;
  stream.View(body);
  stream.Aim(uid, impl);
  fn(object, stream.get(), impl);
  // The function has already run over the object by now, which keeps whatever the failed read left
  // in it.
  if (stream.get()->GetError() != kStreamOK) ReportObjectDamage(uid, impl);
}

void DataBase::ReportObjectDamage(UID uid, ImplementationID impl, bool read) {
  if (read) {
    // The reader learns it now; the damage is named once, and a later save writes what
    // the object then holds.
    const std::pair<UID, ImplementationID> item{uid, impl};
    if (std::find(fDamage.begin(), fDamage.end(), item) == fDamage.end()) {
      fDamage.push_back(item);
      char text[160];
      std::snprintf(text, sizeof text, "object 0x%x (class 0x%x): stored data of %s 0x%x does not read", uid.Get(),
                    GetClass(uid).Get(), impl.IsValid() ? "implementation" : "row", impl.Get());
      RvString message(text, RvString::kNoTranslate);
      if (fFile) {
        message.Append(RvString(" in ", RvString::kNoTranslate));
        message.Append(RvString(fFile->GetPath().string().c_str(), RvString::kNoTranslate));
      }
      MessageLog::Write(gErrorLog, message, "database");
    }
    ErrorUtils::RvSetGlobalErrorCode(kDBObjectDataError);
    return;
  }
  // Reached for bytes that were refused before being stored. They are not entered in fDamage,
  // because the object's own data is still what it was.
  fErrorRecord = DBErrorRecord();
  fErrorRecord.fState = DBErrorRecord::kObjectDamaged;
  fErrorRecord.fError = kDBObjectDataError;
  fErrorRecord.fOperation = kDBOpReadObject;
  // The reason is 1 when an implementation is named and 0 when the whole row is meant.
  fErrorRecord.fReason = static_cast<int16>(impl.IsValid() ? 1 : 0);
  fErrorRecord.fUID = uid;
  fErrorRecord.fRootUID = GetRootUID();
  if (fFile) fErrorRecord.fFileA = {kTrue, *fFile, static_cast<int32>(uid.Get())};
  ErrorUtils::RvSetGlobalErrorCode(kDBObjectDataError);
}

bool DataBase::Changed(const Entry& entry, ImplementationID impl) const {
  if (std::find(entry.dirty.begin(), entry.dirty.end(), impl) != entry.dirty.end()) return true;
  // An implementation whose stored data did not read counts as changed, so a save writes what the
  // object holds instead of copying the damaged bytes again.
  return !fDamage.empty() && std::find(fDamage.begin(), fDamage.end(), std::make_pair(UID(entry.uid), impl)) != fDamage.end();
}

bool DataBase::BuildRow(UID uid, Entry& entry, bool tracked, std::vector<uint8>& out,
                        std::optional<std::pair<ImplementationID, std::span<const uint8>>> replace) {
  PooledStream stream(*this, false);
  if (!stream) return false;
  const bool good = WriteRow(uid, entry, tracked, stream, replace);
  // Copied out because the stream goes back to the pool at the end of this call. The copy is made
  // even when the row failed, so callers have to check the answer.
  out = stream.Written();
  return good;
}

bool DataBase::WriteRow(UID uid, Entry& entry, bool tracked, PooledStream& stream,
                        std::optional<std::pair<ImplementationID, std::span<const uint8>>> replace) {
  // The stored items stay, those of implementations not installed now included; live
  // implementations changed since they were read are written afresh, in the stored order,
  // then the class's others.
  // (Listed first: writing runs the implementations' code, which may store rows.)
  RowItems kept;
  WalkItems(entry.stored, [&](const RowItem& item) { kept.Add(item); });
  const PersistentSet& persistent = PersistentSetOf(entry.cls);
  const std::vector<Persistent>& list = persistent.List();
  constexpr std::size_t kPlaces = PersistentSet::kPlaces;
  stream.Aim(uid, kInvalidImpl);
  IContentTracker* tracker = tracked ? (*stream).host->GetContentTracker() : nullptr;
  if (tracker) tracker->BeginTracking(this, uid);
  bool good = true;
  {
    StoredItemWriter& writer = stream.Writer();
    // The live implementations among the class's first persistent ones, by their place,
    // found in one walk of the boss's (again when writing created or dropped one).
    std::array<void*, kPlaces> live;
    // Bit p stands for the implementation at place p of the class's list. An entry of live is
    // meaningful only while its bit is set, since the array is not cleared.
    uint64 liveMask = 0;
    std::size_t instances = 0;
    auto findLive = [&] {
      liveMask = 0;
      const std::span<const Boss::Instance> all = entry.boss->Instances();
      // The number of instances is kept so that one created by a write can be noticed further
      // down.
      instances = all.size();
      for (const Boss::Instance& instance : all)
        if (const std::size_t place = persistent.PlaceOf(instance.impl); place < kPlaces && !(liveMask >> place & 1)) {
          live[place] = instance.memory;
          liveMask |= uint64{1} << place;
        }
    };
    if (entry.boss) findLive();
    auto liveAt = [&](ImplementationID impl, std::size_t place) -> void* {
      if (!entry.boss) return nullptr;
      if (place < kPlaces) return liveMask >> place & 1 ? live[place] : nullptr;
      return entry.boss->FindImplementation(impl);
    };
    // Implementations written so far: those of the first places by place, any other in a
    // short list.
    uint64 listed = 0;
    // Up to 16 implementations beyond the first places are noted without an allocation; the
    // seventeenth goes into the vector.
    std::array<ImplementationID, 16> small;
    std::vector<ImplementationID> more;
    std::size_t count = 0;
    auto written = [&](ImplementationID impl, std::size_t place) {
      if (place < kPlaces) return (listed >> place & 1) != 0;
      for (std::size_t i = 0; i < std::min(count, small.size()); ++i)
        if (small[i] == impl) return true;
      return count > small.size() && std::find(more.begin(), more.end(), impl) != more.end();
    };
    auto note = [&](ImplementationID impl, std::size_t place) {
      if (place < kPlaces) {
        listed |= uint64{1} << place;
        return;
      }
      if (count < small.size())
        small[count] = impl;
      else
        more.push_back(impl);
      ++count;
    };
    // Inline at each of its callers: it runs for every implementation of every object saved.
    auto write = [&](ImplementationID impl, std::size_t place, ImplReadWriteFn fn, const RowItem* stored,
                     void* object) __attribute__((always_inline)) {
      // Noted even when nothing is written yet, so that the replaced implementation is not written
      // a second time by the loops below.
      note(impl, place);
      if (replace && replace->first == impl) return;  // written at the end
      // The function was not passed along for an implementation outside the first places, so it is
      // looked up here.
      if (object && !fn) fn = StreamFunctionOf(impl, list);
      // A live implementation that did not change since it was read is what it stored:
      // its item is taken as it is (unless its stored data did not read).
      if (object && fn && stored && !Changed(entry, impl)) {
        writer.WriteImplementation(impl, entry.stored.subspan(stored->offset, stored->length));
      } else if (object && fn) {
        writer.ImplementationItem(impl, [&] { fn(object, stream.get(), impl); });
      } else if (stored) {
        writer.WriteImplementation(impl, entry.stored.subspan(stored->offset, stored->length));
      }
    };
    writer.BeginClass(entry.cls);
    for (std::size_t i = 0; i < kept.Size(); ++i) {
      const ImplementationID impl = kept[i].impl;
      const std::size_t place = persistent.PlaceOf(impl);
      // A second stored item of the same implementation is dropped, which matches FindItem, where
      // the first one counts.
      if (!written(impl, place))
        write(impl, place, place < kPlaces ? list[place].fn : nullptr, &kept[i], liveAt(impl, place));
    }
    // The class's others, in its order: the live ones the stored items did not hold; again
    // for any that writing created.
    for (uint64 left = liveMask & ~listed;;) {
      // Takes the lowest set bit and then clears it. With places 0 and 2 live and 0 already
      // written, left is binary 100, and place 2 is written.
      for (; left; left &= left - 1) {
        const auto place = static_cast<std::size_t>(std::countr_zero(left));
        write(list[place].impl, place, list[place].fn, nullptr, live[place]);
      }
      // A write may have created further implementations on this boss. An unchanged number of
      // instances ends the search; otherwise those not yet written get their turn.
      if (!entry.boss || entry.boss->Instances().size() == instances) break;
      findLive();
      left = liveMask & ~listed;
    }
    // Implementations past the first places have no bit, so kPlaces is passed to send them to the
    // short list.
    if (entry.boss)
      for (std::size_t j = kPlaces; j < list.size(); ++j)
        if (!written(list[j].impl, kPlaces))
          if (void* object = entry.boss->FindImplementation(list[j].impl))
            write(list[j].impl, kPlaces, list[j].fn, nullptr, object);
    // The replaced item goes to the end of the row, wherever it stood before.
    if (replace) writer.WriteImplementation(replace->first, replace->second);
    writer.EndClass();
    good = writer.IsGood();
  }
  if (tracker) tracker->EndTracking();
  // The item writer and the stream can fail separately, so both are asked.
  return good && stream.get()->GetError() == kStreamOK;
}

void DataBase::Reconstruct(UID uid, Entry& entry, ImplementationID impl, std::optional<std::span<const uint8>> body) {
  Boss* boss = entry.boss;
  void* object = boss ? boss->FindImplementation(impl) : nullptr;
  ObjectModel* model = ObjectModel::Current();
  const ImplementationRecord* record = model ? model->FindImplementation(impl) : nullptr;
  // Both functions are needed: an object destroyed and not made again would leave its holders with
  // dead memory.
  if (!object || !record || !record->create || !record->destroy) return;
  // In place: whoever holds the implementation keeps a valid pointer to its new state.
  boss->AddRef();
  // The boss is held from before this step, so code run here can take and drop a reference without
  // the count reaching zero in the middle. Without a body the implementation stays newly made.
  record->destroy(object);
  record->create(object, boss);
  if (body) ReadImplementation(uid, boss, impl, object, *body);
  boss->Release();
}

void DataBase::RestoreImplementation(UID uid, Entry& entry, ImplementationID impl, bool absent,
                                     std::span<const uint8> bytes) {
  // The mark also makes the next row take a live implementation's new state instead of its old
  // stored item.
  MarkDirty(entry, impl);
  if (entry.boss && entry.boss->FindImplementation(impl)) {
    if (absent)
      Reconstruct(uid, entry, impl, std::nullopt);
    else
      Reconstruct(uid, entry, impl, bytes);
    return;
  }
  if (absent) return;
  std::vector<uint8> row;
  // With nothing live to change, the stored row is rebuilt around the given bytes. If that fails,
  // the old row stays.
  if (BuildRow(uid, entry, false, row, std::make_pair(impl, bytes))) SetStored(entry, std::move(row));
}

void DataBase::RestoreRow(UID uid, Entry& entry, std::span<const uint8> row) {
  // The bytes are copied before the entry lets go of its old row, so the given span may even point
  // into that row.
  SetStored(entry, std::vector<uint8>(row.begin(), row.end()));
  ForgetLastImages(uid);
  MarkDirty(entry, kInvalidImpl);
  if (!entry.boss) return;
  // The live implementations have to follow the row; otherwise the next write would put their old
  // state back over it. One that the row does not hold returns to its newly made state.
  for (ImplementationID impl : entry.boss->GetCreatedImplementations()) {
    if (!StreamFunctionOf(impl)) continue;
    MarkDirty(entry, impl);
    std::span<const uint8> body;
    bool damaged = false;
    if (FindItem(entry, impl, body, damaged))
      Reconstruct(uid, entry, impl, body);
    else
      Reconstruct(uid, entry, impl, std::nullopt);
  }
}

// --- database streams -----------------------------------------------------------------

bool DataBase::NeedsSwapping() const { return fMeta.byteOrder != 0 && fMeta.byteOrder != GetPlatformSwap(); }

// A live implementation is written afresh, so the caller also gets its unsaved changes. Otherwise
// the stored item is copied, and without an implementation the whole row is built.
bool DataBase::LoadStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>& bytes) {
  Entry* entry = Find(uid);
  if (!entry) return false;
  if (!impl.IsValid()) return BuildRow(uid, *entry, false, bytes);
  if (entry->boss && entry->boss->FindImplementation(impl)) return WriteImplementation(uid, entry->boss, impl, bytes);
  std::span<const uint8> body;
  bool damaged = false;
  if (!FindItem(*entry, impl, body, damaged)) return false;
  bytes.assign(body.begin(), body.end());
  return true;
}

// Only the object has to exist; the implementation is not looked at.
bool DataBase::CanStoreStreamBytes(UID uid, ImplementationID) { return Find(uid) != nullptr; }

void DataBase::StoreStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>&& bytes) {
  if (!Find(uid)) return;
  if (!impl.IsValid()) {
    std::vector<StoredItem> items;
    std::string error;
    const bool16 swap = NeedsSwapping() ? kTrue : kFalse;
    // The whole row is checked before anything changes, its class included, so a refused one
    // leaves the object as it was. The test for emptiness has to come ahead of the look at the
    // first item.
    if (!CheckStoredObject(bytes, swap, error) || !ParseStoredItems(bytes, swap, items, error) || items.empty() ||
        items.front().GetClassID() != GetClass(uid)) {
      ReportObjectDamage(uid, kInvalidImpl, false);
      return;
    }
  }
  // The state before the change must be captured before the new bytes go in. The entry is found
  // again afterwards, as capturing can run code that changes the table.
  CaptureBefore(uid, impl);
  Entry* entry = Find(uid);
  if (!entry) return;
  if (!impl.IsValid())
    RestoreRow(uid, *entry, bytes);
  else
    RestoreImplementation(uid, *entry, impl, false, bytes);
  MarkModified();
}

}  // namespace vlhost

void DBUtils::ReadWholeAtOpen(IDataBase* db) {
  // A null pointer or another kind of database fails the cast, and the call then does nothing.
  if (auto* own = dynamic_cast<vlhost::DataBase*>(db)) own->ReadWholeAtOpen();
}

bool16 DBUtils::GetUIDPersistedInterfaces(IDataBase* db, UID uid, std::vector<ImplementationID>& impls) {
  // The list starts empty even if the database is not one of ours. When the row is damaged the
  // answer is kFalse, but the implementations met before the damage stay in the list.
  impls.clear();
  auto* own = dynamic_cast<vlhost::DataBase*>(db);
  return own && own->StoredImplementations(uid, impls) ? kTrue : kFalse;
}
