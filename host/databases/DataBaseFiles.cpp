// A database and its file: creating, opening (also from recovery data), the transaction
// bracket, saving the changes, writing whole copies, the error record and the access object.
#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "DataBase.h"
#include "RecoveryFiles.h"
#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"

namespace vlhost {
// --- access object --------------------------------------------------------------------

bool16 DataBaseAccess::GetFileAccessFlag() const { return fDataBase.WasRecovered() ? kTrue : kFalse; }

ErrorCode DataBaseAccess::SwitchMode(int32 mode) {
  // A descriptor of the file opened or closed here would take the reader's lock with it
  // (locks are the process's): the reader lets go first and locks again at its next read.
  fDataBase.LetFileGo();
  if (mode == kReading) {
    fWriter.reset();
    fMode = kReading;
    return kSuccess;
  }
  if (mode != kWriting) return kDBStateError;
  if (fMode == kWriting) return kSuccess;
  const VlFile* file = fDataBase.GetSysFile();
  if (file) {
    // Writing holds the file open for writing until it goes back to reading: a file that
    // cannot be opened so cannot be saved over.
    if (!DataBase::IsWritable(file->GetPath())) return kCannotSwitchMode;
    const int fd = ::open(file->GetPath().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return kCannotSwitchMode;
    fWriter = std::shared_ptr<int>(new int(fd), [](int* held) {
      ::close(*held);
      delete held;
    });
  }
  fMode = kWriting;
  return kSuccess;
}

void DataBaseAccess::AfterSave(int32) { fDataBase.SetRecovered(false); }

// --- helpers --------------------------------------------------------------------------

bool DataBase::IsWritable(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return false;
  return ::access(folder.c_str(), W_OK) == 0;
}

namespace {

struct Reason {
  int32 state;
  int32 number;  // what the system said (an errno), else the operation's code
};

// Why an operation on the file failed, as a person would want it told: the folder or the
// file missing, a folder where a file should be, no permission, or what the file holds.
Reason ReasonFor(const DBFileError& e, const std::filesystem::path& path, bool writing) {
  if (e.code == kCancel) return {DBErrorRecord::kCancelled, 0};
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  if (!path.empty() && !std::filesystem::is_directory(folder, ec)) return {DBErrorRecord::kNoFolder, ENOENT};
  if (!path.empty() && std::filesystem::is_directory(path, ec)) return {DBErrorRecord::kIsFolder, EISDIR};
  const bool exists = !path.empty() && std::filesystem::exists(path, ec);
  if (exists && ::access(path.c_str(), writing ? W_OK : R_OK) != 0) return {DBErrorRecord::kNoPermission, errno};
  if (writing && !path.empty() && ::access(folder.c_str(), W_OK) != 0) return {DBErrorRecord::kNoPermission, errno};
  const int32 number = e.engine != 0 ? e.engine : static_cast<int32>(e.code);
  switch (e.code) {
    case kDBFileNotFoundError: return {exists ? DBErrorRecord::kReadFailed : DBErrorRecord::kNotFound, ENOENT};
    case kDBNotADocumentError: return {DBErrorRecord::kNotADocument, number};
    case kDBNewerFormatError: return {DBErrorRecord::kNewerVersion, number};
    case kDBDamagedError: return {DBErrorRecord::kDamaged, number};
    case kDBObjectDataError: return {DBErrorRecord::kObjectDamaged, static_cast<int32>(e.uid)};
    case kDBWriteError: return {DBErrorRecord::kWriteFailed, number};
    case kDBNoPermissionError: return {DBErrorRecord::kNoPermission, EACCES};
    case kDBCannotReadError:
      return {e.engine == EACCES || e.engine == EPERM ? DBErrorRecord::kNoPermission : DBErrorRecord::kReadFailed,
              e.engine};
    case kDBIsFolderError: return {DBErrorRecord::kIsFolder, EISDIR};
    default: return {DBErrorRecord::kFailed, e.engine};
  }
}

}  // namespace

ErrorCode DataBase::Fail(DBOperation op, const DBFileError& e, const std::filesystem::path& fileA,
                         const std::filesystem::path& fileB) {
  const bool writing = op == kDBOpCreate || op == kDBOpSave || op == kDBOpSaveAs;
  const Reason reason = ReasonFor(e, fileA, writing);
  fErrorRecord = DBErrorRecord();
  fErrorRecord.fState = reason.state;
  fErrorRecord.fError = e.code;
  fErrorRecord.fOperation = op;
  fErrorRecord.fStage = e.stage;
  fErrorRecord.fEngineError = e.engine;
  fErrorRecord.fUID = UID(e.uid);
  fErrorRecord.fRootUID = GetRootUID();
  if (!fileA.empty()) fErrorRecord.fFileA = {kTrue, VlFile(fileA), reason.number};
  if (!fileB.empty()) fErrorRecord.fFileB = {kTrue, VlFile(fileB), 0};
  return e.code;
}

DBWriteProgress DataBase::Progress() {
  DBProgressCallback callback = fProgress;
  if (!callback) return {};
  return [callback](int64 done, int64 total) {
    auto clamp = [](int64 v) { return static_cast<int32>(std::min<int64>(v, INT32_MAX)); };
    return callback(clamp(done), clamp(total)) != kFalse;
  };
}

// Before a file becomes the database's content: nothing of the earlier content stays.
void DataBase::ForgetContent() {
  fEntries.Clear();
  fDirtyRows.clear();
  fReader.reset();
  fReaderFile.clear();
  fNotStored.clear();
  fArena.clear();
  fArenaLeft = 0;
}

DBFileError DataBase::LoadFile(const std::filesystem::path& path, DBMeta& meta) {
  ForgetContent();
  bool first = true;
  DBFileError e = DBFile::Read(path, meta, [&](uint32 uid, uint32 cls, std::span<const uint8> data, bool) {
    if (std::exchange(first, false)) fEntries.Reserve(static_cast<std::size_t>(std::min<int64>(meta.count, 1 << 20)));
    Entry& entry = fEntries.Put(uid);
    entry.cls = ClassID(cls);
    entry.stored = KeepInArena(data);
    return true;
  });
  if (e.code != kSuccess) fEntries.Clear();
  fLiveCount = static_cast<int64>(fEntries.Size());
  return e;
}

DBFileError DataBase::AttachFile(const std::filesystem::path& path, DBMeta& meta, bool hold) {
  ForgetContent();
  DBFileError e;
  std::unique_ptr<DBFileReader> reader = DBFileReader::Open(path, meta, hold, e);
  if (e.code != kSuccess) return e;
  if (!reader) return LoadFile(path, meta);
  fReader = std::move(reader);
  fReaderFile = path;
  fLiveCount = meta.count;
  // The root is read now: a file whose root does not read is damaged as a whole.
  if (meta.root != 0) {
    const DBFileReader::Found found = fReader->Row(meta.root, [&](uint32 cls, std::span<const uint8> data) {
      Entry& entry = fEntries.Put(meta.root);
      entry.cls = ClassID(cls);
      entry.stored = KeepInArena(data);
    });
    if (found != DBFileReader::Found::kRow) {
      fReader.reset();
      fReaderFile.clear();
      fEntries.Clear();
      return {kDBDamagedError, 0, 4, meta.root};
    }
  }
  return {};
}

// --- creating and opening -------------------------------------------------------------

ErrorCode DataBase::CreateNew(uint32) {
  if (fHasContent) return Fail(kDBOpCreate, {kDBStateError}, {});
  ResetContent();
  fMeta = NewMeta();
  fFile.reset();
  fOpenMode = kOpenOriginal;
  fReadOnly = false;
  fRecovered = false;
  fRecoveryUnexpected = false;
  if (fProgress) fProgress(0, 0);
  BeginContent();
  return kSuccess;
}

ErrorCode DataBase::Open(const VlFile& file, Q7::UIFlags, int32 mode) {
  const std::filesystem::path path = file.GetPath();
  if (fHasContent || (mode != kOpenOriginal && mode != kOpenCopy)) return Fail(kDBOpOpen, {kDBStateError}, path);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return Fail(kDBOpOpen, {kDBFileNotFoundError}, path);
  if (mode == kOpenOriginal && fWithRecovery) {
    std::filesystem::path recovery;
    if (std::optional<DBMeta> waiting = WaitingRecovery(path, recovery)) {
      fPendingFile = path;
      fRecoveryUnexpected = IsWriterAlive(waiting->writerPid, waiting->writerStart);
      return Fail(kDBOpOpen, {kDBRecoveryNeededError}, path, recovery);
    }
  }
  DBMeta meta;
  // An original is read as it is used, under the document's lock; a copy for editing, or an
  // original under no lock, takes the whole file now, so that it never reads later from a
  // file someone else may write.
  const bool whole = mode == kOpenOriginal ? fReadWholeAtOpen : !fReadInPlace;
  DBFileError e = whole ? LoadFile(path, meta) : AttachFile(path, meta, mode != kOpenOriginal);
  if (e.code == kSuccess && meta.recoveryKind != 0) e = {kDBNotADocumentError, 0, 0, 0};
  if (e.code != kSuccess) {
    ResetContent();
    return Fail(kDBOpOpen, e, path);
  }
  fMeta = meta;
  fOpenMode = mode;
  if (mode == kOpenOriginal) {
    fFile = VlFile(path);
    fReadOnly = !IsWritable(path);
  } else {
    fSourceFile = VlFile(path);
    fFile.reset();
    fReadOnly = true;
  }
  fModified = false;
  fRecovered = false;
  fRecoveryUnexpected = false;
  fPendingFile.clear();
  BeginContent();
  Notify(kAfterOpenEvent);
  return kSuccess;
}

ErrorCode DataBase::OpenFrom(const VlFile* file, Q7::UIFlags, Q7::UIFlags, int32) {
  if (fHasContent) return Fail(kDBOpOpenFrom, {kDBStateError}, file ? file->GetPath() : std::filesystem::path());
  const std::filesystem::path path = file ? file->GetPath() : fPendingFile;
  if (path.empty()) return CreateNew(0);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Fail(kDBOpOpenFrom, {kDBFileNotFoundError}, path);

  // Which file holds the base and which the recovery data: the document with its waiting
  // recovery file, a recovery file of changes named directly, a whole snapshot, or a plain
  // document.
  std::filesystem::path base = path;
  std::filesystem::path recovery;
  DBMeta recoveryMeta;
  bool snapshot = false;
  bool waitingData = false;
  if (std::optional<DBMeta> waiting = fWithRecovery ? WaitingRecovery(path, recovery) : std::nullopt) {
    recoveryMeta = *waiting;
    waitingData = true;
  } else {
    // A candidate that is not current for the file is none of its recovery data.
    recovery.clear();
    DBMeta head;
    DBFileError e = DBFile::ReadMeta(path, head);
    if (e.code != kSuccess) {
      if (IsInRecoveryFolder(path)) RefuseRecovery(path, {}, e.code);
      return Fail(kDBOpOpenFrom, e, path);
    }
    if (head.recoveryKind == 1) {
      base = head.recoveryBase;
      recovery = path;
      recoveryMeta = head;
      if (base.empty() || !std::filesystem::is_regular_file(base, ec))
        return Fail(kDBOpOpenFrom, {kDBFileNotFoundError}, base, path);
    } else if (head.recoveryKind == 2) {
      snapshot = true;
      recovery = path;
      recoveryMeta = head;
    }
  }

  DBMeta meta;
  // A whole snapshot is taken whole: every row of it is unsaved.
  DBFileError e = snapshot || fReadWholeAtOpen ? LoadFile(base, meta) : AttachFile(base, meta, false);
  if (e.code == kSuccess && !snapshot && meta.recoveryKind != 0) e = {kDBNotADocumentError, 0, 0, 0};
  if (e.code != kSuccess && snapshot && IsInRecoveryFolder(path)) RefuseRecovery(path, {}, e.code);
  bool refused = false;
  if (e.code == kSuccess && !recovery.empty() && !snapshot) {
    e = ApplyRecovery(recovery, meta);
    if (e.code != kSuccess && (waitingData || IsInRecoveryFolder(recovery))) RefuseRecovery(recovery, base, e.code);
    if (e.code != kSuccess && waitingData) {
      // The document opens as its file has it, with nothing recovered.
      refused = true;
      recovery.clear();
      fDeletedSinceSave.clear();
      e = fReadWholeAtOpen ? LoadFile(base, meta) : AttachFile(base, meta, false);
      if (e.code == kSuccess && meta.recoveryKind != 0) e = {kDBNotADocumentError, 0, 0, 0};
    }
  }
  if (e.code != kSuccess) {
    ResetContent();
    return Fail(kDBOpOpenFrom, e, base, recovery);
  }
  meta.recoveryKind = 0;
  meta.recoveryBase.clear();
  fMeta = meta;
  fOpenMode = kOpenOriginal;
  fPendingFile.clear();
  if (snapshot) {
    fFile.reset();
    fEntries.ForEach([this](uint32, Entry& entry) { SetRowDirty(entry); });
    fReadOnly = false;
  } else {
    fFile = VlFile(base);
    fReadOnly = !IsWritable(base);
  }
  fRecovered = !recovery.empty();
  fRecoveryUnexpected = false;
  if (fRecovered) {
    // The recovery data is this database's own now: rewritten by its mini-saves, removed
    // by a clean save or close. Only a file of the recovery folder is ever taken so.
    if (IsInRecoveryFolder(recovery) || (!fOwnRecoveryFile.empty() && recovery == fOwnRecoveryFile)) {
      fRecoveryFile = recovery;
      fRecoveryWritten = true;
    }
    fRecoveryUnexpected = IsWriterAlive(recoveryMeta.writerPid, recoveryMeta.writerStart);
  }
  BeginContent();
  if (refused)
    fModified = false;
  else
    MarkModified();
  Notify(kAfterOpenEvent);
  return kSuccess;
}

ErrorCode DataBase::BeginTransaction() {
  if (!fHasContent) return kDBStateError;
  ++fTransactions;
  return kSuccess;
}

ErrorCode DataBase::EndTransaction() {
  if (fTransactions <= 0) return kDBStateError;
  if (--fTransactions == 0) CloseContent();
  return kSuccess;
}

void DataBase::SetFileTypeInfo(const DBFileTypeInfo* info) {
  if (!info) return;
  fMeta.fileType = info->first;
  fMeta.creator = info->second;
}

DBProgressCallback DataBase::SetProgressCallback(DBProgressCallback callback) {
  return std::exchange(fProgress, callback);
}

// --- saving ---------------------------------------------------------------------------

bool DataBase::CollectDirtyRows(bool tracked, std::vector<BuiltRow>& rows, UID& failed,
                                const std::function<bool(const BuiltRow&)>& sent, RowBytesKept* kept) {
  // Writing an object may change others (a content record noting what was written): the
  // changed ones are written again, a few rounds at most.
  rows.clear();
  // One writer for the whole save. Its tracker sees the save as one tracking with each
  // object's nested inside, so that what the content record notes of an implementation is
  // noted once per save rather than once per object.
  PooledStream stream(*this, false);
  if (!stream) return false;
  IContentTracker* tracker = tracked ? (*stream).host->GetContentTracker() : nullptr;
  if (tracker) tracker->BeginTracking(this, kInvalidUID);
  struct EndTracking {
    IContentTracker* tracker;
    ~EndTracking() {
      if (tracker) tracker->EndTracking();
    }
  } endTracking{tracker};
  for (int round = 0; round < 4; ++round) {
    const uint64 clock = fDirtyClock;
    const uint64 removals = fRemovals;
    std::vector<BuiltRow> todo;
    todo.reserve(fDirtyRows.size());
    std::size_t at = 0;
    for (uint32 uid : fDirtyRows) {
      Entry* entry = fEntries.Find(uid);
      if (!entry || !entry->rowDirty) continue;
      while (at < rows.size() && rows[at].uid.Get() < uid) ++at;
      const bool have = at < rows.size() && rows[at].uid.Get() == uid;
      if (!have || rows[at].stamp != entry->stamp) todo.push_back({UID(uid), entry, entry->stamp, {}, {}});
    }
    if (todo.empty()) return true;
    {
      // Rows are written one after another into the stream's bytes, which are handed over
      // whole when nearly full, so that no row is copied out of the stream; until then a row
      // is known by where it ends.
      std::vector<std::size_t> ends(todo.size());
      std::size_t first = 0;  // the first row not handed over
      // The room a hand-over leaves: small enough that a writer given the rows is never far
      // behind, no larger than the rows still to write need (their last stored size, with room).
      constexpr std::size_t kRowBytes = SpareBlocks::kRowBytes;
      auto roomFrom = [&](std::size_t from) {
        std::size_t room = 4096;
        for (std::size_t i = from; i < todo.size() && room < kRowBytes; ++i) {
          const std::size_t last = todo[i].entry->stored.size();
          room += last + last / 4 + 16;
        }
        return std::min(room, kRowBytes);
      };
      auto handOver = [&](std::size_t upTo) {
        auto bytes = SpareBlocks::ShareRowBytes(stream.Take(upTo < todo.size() ? roomFrom(upTo) : 0));
        if (kept) kept->push_back(bytes);
        std::size_t begin = 0;
        for (std::size_t i = first; i < upTo; ++i) {
          todo[i].row = bytes->Written().subspan(begin, ends[i] - begin);
          todo[i].bytes = bytes;
          begin = ends[i];
        }
        const std::size_t from = first;
        first = upTo;
        if (sent)
          for (std::size_t i = from; i < upTo; ++i)
            if (!sent(todo[i])) return false;
        return true;
      };
      // Rows given out stay where they are until the caller lets rows go, also when this fails.
      auto keepGiven = [&] {
        for (BuiltRow& given : todo) rows.push_back(std::move(given));
      };
      stream.Restart();
      stream.Take(roomFrom(0));
      for (std::size_t i = 0; i < todo.size(); ++i) {
        if (fRemovals != removals) break;  // an object went while others were written: look again
        if (!WriteRow(todo[i].uid, *todo[i].entry, tracked, stream)) {
          failed = todo[i].uid;
          keepGiven();
          return false;
        }
        ends[i] = stream.Size();
        if ((i + 1 == todo.size() || ends[i] + kRowBytes / 8 > kRowBytes) && !handOver(i + 1)) {
          failed = kInvalidUID;
          keepGiven();
          return false;
        }
      }
    }
    if (fRemovals != removals) {
      rows.clear();
      continue;
    }
    if (rows.empty()) {
      rows = std::move(todo);
      if (fDirtyClock == clock) return true;
      continue;
    }
    // Merge by UID; a row written again replaces the one written before.
    std::vector<BuiltRow> merged;
    merged.reserve(rows.size() + todo.size());
    std::size_t i = 0, j = 0;
    while (i < rows.size() || j < todo.size()) {
      if (j == todo.size() || (i < rows.size() && rows[i].uid < todo[j].uid)) {
        merged.push_back(std::move(rows[i++]));
      } else {
        if (i < rows.size() && rows[i].uid == todo[j].uid) ++i;
        merged.push_back(std::move(todo[j++]));
      }
    }
    rows = std::move(merged);
    if (fDirtyClock == clock) return true;  // nothing changed while writing
  }
  return true;
}

void DataBase::ApplySaved(std::vector<BuiltRow>& rows) {
  // A save of every dirty row empties the set at once rather than taking its UIDs out one
  // by one (a dirty row's UID is in the set).
  std::size_t cleaned = 0;
  for (BuiltRow& built : rows) {
    Entry* entry = built.entry;
    // The object keeps the bytes the save wrote, with the other rows written with it.
    entry->stored = built.row;
    entry->owned = std::move(built.bytes);
    if (entry->stamp != built.stamp) continue;  // changed again since: stays dirty
    if (entry->rowDirty) ++cleaned;
    entry->rowDirty = false;
    entry->dirty.clear();
  }
  if (cleaned == fDirtyRows.size()) {
    fDirtyRows.clear();
    return;
  }
  for (const BuiltRow& built : rows)
    if (!built.entry->rowDirty) fDirtyRows.erase(built.uid.Get());
}

void DataBase::WholeFileRows(const std::vector<BuiltRow>& built, std::vector<DBRowOut>& rows,
                             std::optional<DBRowCopy>& copy) {
  rows.clear();
  copy.reset();
  if (fReader && static_cast<int64>(built.size()) < fLiveCount) {
    // What was never read, or was read and not changed, is as the file has it.
    rows.reserve(built.size());
    copy.emplace();
    copy->from = fReaderFile;
    // The rows written are left out of the copy by the file layer.
    for (const BuiltRow& b : built) rows.push_back({b.uid.Get(), b.entry->cls.Get(), b.row});
    copy->skip.insert(copy->skip.end(), fDeletedSinceSave.begin(), fDeletedSinceSave.end());
    copy->skip.insert(copy->skip.end(), fNotStored.begin(), fNotStored.end());
    std::sort(copy->skip.begin(), copy->skip.end());
    return;
  }
  rows.reserve(fEntries.Size());
  if (built.size() == fEntries.Size() || fReader) {
    // Every object was written afresh (the rows are all of live objects, in UID order).
    for (const BuiltRow& b : built) rows.push_back({b.uid.Get(), b.entry->cls.Get(), b.row});
    return;
  }
  std::size_t next = 0;
  fEntries.ForEach([&](uint32 uid, Entry& entry) {
    while (next < built.size() && built[next].uid.Get() < uid) ++next;
    const bool fresh = next < built.size() && built[next].uid.Get() == uid;
    rows.push_back({uid, entry.cls.Get(), fresh ? built[next].row : entry.stored});
  });
}

ErrorCode DataBase::Save() {
  if (!fHasContent) return Fail(kDBOpSave, {kDBStateError}, {});
  if (!fFile) return Fail(kDBOpSave, {kDBNoFileError}, {});
  const std::filesystem::path path = fFile->GetPath();
  if (fSaveBlocks > 0) return Fail(kDBOpSave, {kDBSaveBlockedError}, path);
  // Only a file switched to writing is written over.
  if (fAccess.GetMode() != IDataBaseAccess::kWriting) return Fail(kDBOpSave, {kDBReadingModeError}, path);
  Notify(kBeforeSaveEvent);
  if (std::optional<ErrorCode> piped = SavePiped(path)) return *piped;

  std::vector<BuiltRow> built;
  UID failed;
  if (!CollectDirtyRows(true, built, failed)) return Fail(kDBOpSave, {kDBWriteError, 0, 0, failed.Get()}, path);
  std::vector<DBRowOut> rows;
  rows.reserve(built.size());
  for (const BuiltRow& b : built) rows.push_back({b.uid.Get(), b.entry->cls.Get(), b.row});
  const std::vector<uint32> deletes = DeletedFromFile();
  DBMeta meta = SavedMeta();
  DBWriteProgress progress = Progress();
  const int64 total = static_cast<int64>(rows.size());
  if (progress && progress(0, total)) return Fail(kDBOpSave, {kCancel}, path);
  LetFileGo();  // the write needs the file to itself
  DBFileError e = DBFile::WriteChanges(path, meta, deletes, rows, progress, meta.verified);
  fMeta.verified = meta.verified;
  if (e.code != kSuccess) return Fail(kDBOpSave, e, path);
  AfterSave(built, meta);
  if (progress) progress(total, total);
  Notify(kAfterSaveEvent);
  return kSuccess;
}

std::vector<uint32> DataBase::DeletedFromFile() const {
  std::vector<uint32> deletes;
  for (uint32 uid : fDeletedSinceSave)
    if (!Find(UID(uid))) deletes.push_back(uid);
  return deletes;
}

DBMeta DataBase::SavedMeta() const {
  DBMeta meta = fMeta;
  const DBMeta app = NewMeta();
  meta.major = app.major;
  meta.minor = app.minor;
  meta.count = fLiveCount;
  meta.generation = fMeta.generation + 1;
  return meta;
}

void DataBase::AfterSave(std::vector<BuiltRow>& built, const DBMeta& meta) {
  // The rows not read yet are read from the file as this save left it.
  if (fReader && !fReader->Changed()) fReader->Rebase();
  ApplySaved(built);
  fDeletedSinceSave.clear();
  fMeta = meta;
  NoteSaved();
  RemoveRecoveryFile();
}

std::optional<ErrorCode> DataBase::SavePiped(const std::filesystem::path& path) {
  // Fewer rows are made before a thread would start.
  constexpr std::size_t kPipedRows = 256;
  if (fDirtyRows.size() < kPipedRows) return std::nullopt;
  DBWriteProgress progress = Progress();
  const int64 total = static_cast<int64>(fDirtyRows.size());
  if (progress && progress(0, total)) return Fail(kDBOpSave, {kCancel}, path);
  const uint64 removals = fRemovals;
  std::vector<BuiltRow> built;
  RowBytesKept kept;  // what the writer was given stays until it is done, whatever happens
  UID failed;
  bool cancelled = false;
  DBMeta meta;
  DBFileError e;
  {
    DBChangesPipe pipe(path, DeletedFromFile(), total, fMeta.verified);
    int64 sent = 0;
    const bool made = CollectDirtyRows(true, built, failed, [&](const BuiltRow& row) {
      if (fRemovals != removals) return false;
      pipe.Add({row.uid.Get(), row.entry->cls.Get(), row.row});
      if (progress && ++sent % 512 == 0 && progress(std::min(sent, total), total)) {
        cancelled = true;
        return false;
      }
      return true;
    }, &kept);
    // An object gone while the rows were made may have its row given already, and its UID
    // is not among the deletes: the plain save writes it all again.
    if (fRemovals != removals) return std::nullopt;
    if (!made) return Fail(kDBOpSave, {cancelled ? kCancel : kDBWriteError, 0, 0, failed.Get()}, path);
    meta = SavedMeta();
    LetFileGo();  // the commit needs the file to itself
    e = pipe.Finish(meta, meta.verified);
  }
  fMeta.verified = meta.verified;
  if (e.code != kSuccess) return Fail(kDBOpSave, e, path);
  AfterSave(built, meta);
  if (progress) progress(total, total);
  Notify(kAfterSaveEvent);
  return kSuccess;
}

ErrorCode DataBase::SaveAs(const VlFile& file, bool16 asCopy) {
  const std::filesystem::path target = file.GetPath();
  if (!fHasContent) return Fail(kDBOpSaveAs, {kDBStateError}, target);
  if (target.empty() || target.filename().empty()) return Fail(kDBOpSaveAs, {kDBFileNotFoundError}, target);
  Notify(kBeforeSaveEvent);
  if (std::optional<ErrorCode> piped = SaveAsPiped(file, asCopy)) return *piped;

  std::vector<BuiltRow> built;
  UID failed;
  if (!CollectDirtyRows(true, built, failed))
    return Fail(kDBOpSaveAs, {kDBWriteError, 0, 0, failed.Get()}, target);
  std::vector<DBRowOut> rows;
  std::optional<DBRowCopy> copy;
  WholeFileRows(built, rows, copy);

  DBMeta meta = fMeta;
  const DBMeta app = NewMeta();
  meta.major = app.major;
  meta.minor = app.minor;
  meta.count = static_cast<int64>(rows.size());
  meta.generation = fMeta.generation + 1;
  meta.recoveryKind = 0;
  meta.verified = {};  // a file not yet seen
  DBWriteProgress progress = Progress();
  const int64 total = static_cast<int64>(rows.size());
  if (progress && progress(0, total)) return Fail(kDBOpSaveAs, {kCancel}, target);
  std::filesystem::path temp;
  // The database reads what it has not read yet from the new file; that file is opened
  // for it before it takes the target's name, so a failure leaves everything as it was.
  std::unique_ptr<DBFileReader> next;
  auto openNext = [&](const std::filesystem::path& written) {
    if (!fReader || asCopy) return DBFileError{};
    DBMeta check;
    DBFileError opened;
    next = DBFileReader::Open(written, check, false, opened);
    if (opened.code == kSuccess && !next) opened = {kDBWriteError, 0, 0, 0};
    return opened;
  };
  DBMeta::Verified written;
  DBFileError e =
      WriteFileReplacing(target, meta, rows, progress, &temp, copy ? &*copy : nullptr, openNext, &written);
  if (e.code != kSuccess) return Fail(kDBOpSaveAs, e, target, temp);
  if (copy) meta.count = copy->written;
  meta.verified = written;  // the count of the file just written is known
  if (progress) progress(total, total);
  return AfterSaveAs(file, asCopy, built, meta, std::move(next));
}

std::optional<ErrorCode> DataBase::SaveAsPiped(const VlFile& file, bool16 asCopy) {
  // Only when every object is written afresh: otherwise most rows come from the stored
  // file, copied in order before the few written.
  if (fReader) {
    if (static_cast<int64>(fDirtyRows.size()) < fLiveCount) return std::nullopt;
  }
  const std::filesystem::path target = file.GetPath();
  DBMeta meta = fMeta;
  const DBMeta app = NewMeta();
  meta.major = app.major;
  meta.minor = app.minor;
  meta.generation = fMeta.generation + 1;
  meta.recoveryKind = 0;
  meta.verified = {};  // a file not yet seen
  DBWriteProgress progress = Progress();
  const int64 total = fLiveCount;
  if (progress && progress(0, total)) return Fail(kDBOpSaveAs, {kCancel}, target);
  std::vector<BuiltRow> built;
  const uint64 removals = fRemovals;
  bool plain = false;
  bool cancelled = false;
  UID failed;
  std::filesystem::path temp;
  std::unique_ptr<DBFileReader> next;
  RowBytesKept kept;  // what the writer was given stays until it is done, whatever happens
  DBFileError e = ReplaceFileWith(
      target,
      [&](const std::filesystem::path& written) -> DBFileError {
        DBFilePipe pipe(written);
        int64 sent = 0;
        const bool made = CollectDirtyRows(true, built, failed, [&](const BuiltRow& row) {
          if (fRemovals != removals) {
            plain = true;  // its row may be in the file already
            return false;
          }
          pipe.Add({row.uid.Get(), row.entry->cls.Get(), row.row});
          if (progress && ++sent % 512 == 0 && progress(std::min(sent, total), total)) {
            cancelled = true;
            return false;
          }
          return true;
        }, &kept);
        if (!made || fRemovals != removals) {
          plain = plain || fRemovals != removals;
          return {cancelled ? kCancel : kDBWriteError, 0, 0, failed.Get()};
        }
        if (fReader) {
          meta.count = static_cast<int64>(built.size());  // every object was written afresh
        } else {
          // Every object is in memory: those not written now go as they are.
          std::size_t at = 0;
          fEntries.ForEach([&](uint32 uid, Entry& entry) {
            while (at < built.size() && built[at].uid.Get() < uid) ++at;
            if (at < built.size() && built[at].uid.Get() == uid) return;
            pipe.Add({uid, entry.cls.Get(), entry.stored});
          });
          meta.count = static_cast<int64>(fEntries.Size());
        }
        return pipe.Finish(meta, meta.count, &meta.verified);
      },
      &temp,
      [&](const std::filesystem::path& written) {
        if (!fReader || asCopy) return DBFileError{};
        DBMeta check;
        DBFileError opened;
        next = DBFileReader::Open(written, check, false, opened);
        if (opened.code == kSuccess && !next) opened = {kDBWriteError, 0, 0, 0};
        return opened;
      });
  if (plain) return std::nullopt;
  if (e.code != kSuccess) return Fail(kDBOpSaveAs, e, target, temp);
  if (progress) progress(total, total);
  return AfterSaveAs(file, asCopy, built, meta, std::move(next));
}

ErrorCode DataBase::AfterSaveAs(const VlFile& file, bool16 asCopy, std::vector<BuiltRow>& built, const DBMeta& meta,
                                std::unique_ptr<DBFileReader> next) {
  if (asCopy) {
    Notify(kAfterSaveEvent);
    return kSuccess;
  }
  if (next) {
    fReader = std::move(next);
    fReaderFile = file.GetPath();
  }
  fLiveCount = meta.count;
  // The database is the new file's now.
  RemoveRecoveryFile();
  ApplySaved(built);
  fDeletedSinceSave.clear();
  fMeta = meta;
  fFile = file;
  fOpenMode = kOpenOriginal;
  fReadOnly = false;
  NoteSaved();
  Notify(kAfterSaveEvent);
  return kSuccess;
}

}  // namespace vlhost
