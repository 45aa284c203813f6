// The recovery data of a database: its unsaved state in a file of its own in the recovery
// folder (the changed rows over its file, or a whole snapshot when it has none), written at
// the mini-save interval and on demand, found again when its file is opened.
#include <fcntl.h>
#include <stdio.h>

#include <deque>
#include <mutex>

#include "DataBase.h"
#include "vellora/DBUtils.h"
#include "vellora/MessageLog.h"
#include "vlhost/FileEvents.h"
#include "vlhost/NoFollow.h"
#include "vlhost/Services.h"
#include "RecoveryFiles.h"

namespace vlhost {
namespace {

std::mutex gRefusedMutex;
std::deque<DBUtils::RefusedRecovery> gRefused;

const char* RefusalReason(ErrorCode code) {
  switch (code) {
    case kDBNewerFormatError:
      return "it was written by a newer version";
    case kDBCannotReadError:
    case kDBFileNotFoundError:
      return "it cannot be read";
    default:
      return "it is damaged";
  }
}

// Moves data that cannot be read out of the way, never over another file; answers where
// it went, empty when it could not be moved.
std::filesystem::path SetAside(const std::filesystem::path& data) {
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path aside = data;
    aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, data.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) break;
  }
  return {};
}

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  return (ea ? a : ca) == (eb ? b : cb);
}

void RemoveFile(const std::filesystem::path& path) {
  // A link in the recovery data's place is not ours: it is left as it is.
  if (IsRefusedLink(path)) return;
  if (FileEventListener* listener = GetFileEventListener()) listener->Removed(path);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

void RefuseRecovery(const std::filesystem::path& data, const std::filesystem::path& document, ErrorCode reason) {
  DBUtils::RefusedRecovery refused;
  if (!document.empty()) refused.document = VlFile(document);
  const std::filesystem::path keptAs = SetAside(data);
  if (!keptAs.empty()) refused.keptAs = VlFile(keptAs);
  refused.reason = reason;
  const std::string name = document.empty() ? std::string("a document never saved") : "\"" + document.filename().string() + "\"";
  std::string text = "The recovery data of " + name + " could not be read (" + RefusalReason(reason) + ")";
  text += keptAs.empty() ? "; it stays at " + data.string() + "." : "; it was kept as " + keptAs.string() + ".";
  refused.message = RvString(text.c_str(), RvString::kNoTranslate);
  MessageLog::Write(gWarnLog, refused.message, "Recovery");
  std::lock_guard lock(gRefusedMutex);
  gRefused.push_back(std::move(refused));
  // Nobody asked for the old ones: they are in the message log.
  while (gRefused.size() > 64) gRefused.pop_front();
}

bool IsInRecoveryFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = RecoveryFolder();
  if (folder.empty() || path.extension() != ".vlrecovery") return false;
  std::error_code ea, eb;
  if (std::filesystem::is_symlink(path, ea) || IsRefusedLink(path)) return false;
  const auto parent = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ea).parent_path(), ea);
  const auto own = std::filesystem::weakly_canonical(folder, eb);
  return !ea && !eb && parent == own;
}

int32 DataBase::GetStorageKind() const {
  std::error_code ec;
  if (!fRecoveryWritten || fRecoveryFile.empty() || !std::filesystem::exists(fRecoveryFile, ec)) return kStorageNone;
  return fFile ? kStorageFile : kStorageSecondFile;
}

VlFile DataBase::GetSecondFile() const { return fRecoveryWritten ? VlFile(fRecoveryFile) : VlFile(); }

void DataBase::RemoveRecoveryFile() {
  if (fRecoveryWritten && !fRecoveryFile.empty()) RemoveFile(fRecoveryFile);
  fRecoveryWritten = false;
  fRecoveryFile.clear();
}

ErrorCode DataBase::WriteRecoveryData() {
  if (!fWithRecovery || !fHasContent) return kSuccess;
  if (!fModified) {
    // Nothing unsaved: no recovery data is better than stale one.
    RemoveRecoveryFile();
    return kSuccess;
  }
  std::filesystem::path target;
  if (fFile)
    target = fOwnRecoveryFile.empty() ? RecoveryFileFor(fFile->GetPath()) : fOwnRecoveryFile;
  else
    target = fRecoveryWritten && !fRecoveryFile.empty() ? fRecoveryFile : NewRecoveryFile();
  if (target.empty()) return kSuccess;  // no recovery folder: nothing can be kept
  // The rename would put the data in place of a link there, or through a linked folder.
  if (IsRefusedLink(target)) return Fail(kDBOpRecovery, {kDBWriteError, ELOOP, 0, 0}, target);

  std::vector<BuiltRow> built;
  UID failed;
  if (!CollectDirtyRows(false, built, failed))
    return Fail(kDBOpRecovery, {kDBWriteError, 0, 0, failed.Get()}, target);
  std::vector<DBRowOut> rows;
  std::optional<DBRowCopy> copy;
  if (fFile) {
    for (const BuiltRow& b : built) rows.push_back({b.uid.Get(), b.entry->cls.Get(), b.row});
    for (uint32 uid : fDeletedSinceSave)
      if (!Find(UID(uid))) rows.push_back({uid, 0, {}, true});
  } else {
    WholeFileRows(built, rows, copy);
  }

  DBMeta meta = fMeta;
  meta.count = static_cast<int64>(rows.size());
  meta.recoveryKind = fFile ? 1 : 2;
  meta.recoveryBase = fFile ? std::filesystem::absolute(fFile->GetPath()).lexically_normal().string() : std::string();
  meta.recoveryBaseGeneration = fMeta.generation;
  meta.writerPid = CurrentWriterPid();
  meta.writerStart = CurrentWriterStart();
  std::filesystem::path temp;
  DBFileError e = WriteFileReplacing(target, meta, rows, {}, &temp, copy ? &*copy : nullptr);
  if (e.code != kSuccess) return Fail(kDBOpRecovery, e, target, temp);
  // A file renamed since its last recovery data: the old data is not its any more.
  if (fRecoveryWritten && !fRecoveryFile.empty() && fRecoveryFile != target) RemoveFile(fRecoveryFile);
  fRecoveryFile = target;
  fRecoveryWritten = true;
  fRecoveredState = fState;
  fUnsavedSince = ClockMonotonicMicroseconds();
  return kSuccess;
}

std::optional<DBMeta> DataBase::WaitingRecovery(const std::filesystem::path& docFile, std::filesystem::path& recovery) {
  recovery = fOwnRecoveryFile.empty() ? RecoveryFileFor(docFile) : fOwnRecoveryFile;
  std::error_code ec;
  if (recovery.empty() || IsRefusedLink(recovery) || !std::filesystem::is_regular_file(recovery, ec))
    return std::nullopt;
  DBMeta meta;
  if (const DBFileError e = DBFile::ReadMeta(recovery, meta); e.code != kSuccess) {
    // Kept for whoever can read it (a newer version, the owner of the file); the document
    // opens as its file has it.
    RefuseRecovery(recovery, docFile, e.code);
    return std::nullopt;
  }
  if (meta.recoveryKind != 1 || !SamePath(meta.recoveryBase, docFile)) return std::nullopt;
  DBMeta base;
  const bool current = DBFile::ReadMeta(docFile, base).code == kSuccess && base.generation == meta.recoveryBaseGeneration;
  if (current) return meta;
  // The file was saved after the data was written: nothing of it is unsaved.
  if (!IsWriterAlive(meta.writerPid, meta.writerStart)) RemoveFile(recovery);
  return std::nullopt;
}

DBFileError DataBase::ApplyRecovery(const std::filesystem::path& path, DBMeta& meta) {
  DBMeta recovery;
  DBFileError e = DBFile::Read(
      path, recovery,
      [this](uint32 uid, uint32 cls, std::span<const uint8> data, bool isNull) {
        if (cls == 0) {
          if (!isNull) return false;
          if (Find(UID(uid))) --fLiveCount;
          fEntries.Erase(uid);
          fDirtyRows.erase(uid);
          fDeletedSinceSave.insert(uid);
          return true;
        }
        if (isNull) return false;
        if (!Find(UID(uid))) ++fLiveCount;
        ForgetLastImages(UID(uid));
        Entry& entry = fEntries.Put(uid);
        entry.cls = ClassID(cls);
        entry.stored = KeepInArena(data);
        SetRowDirty(entry);
        entry.stamp = ++fDirtyClock;
        return true;
      },
      true);
  if (e.code != kSuccess) return e;
  if (recovery.recoveryKind != 1) return {kDBNotADocumentError, 0, 0, 0};
  // The values as they stood when the data was written; the file's save count stays.
  const int64 generation = meta.generation;
  meta = recovery;
  meta.generation = generation;
  return {};
}

}  // namespace vlhost

bool16 DBUtils::ReadRecoveryFileHeader(const VlFile& file, RecoveryFileHeader& header) {
  using namespace vlhost;
  header = RecoveryFileHeader();
  std::error_code ec;
  if (std::filesystem::is_symlink(file.GetPath(), ec) || IsRefusedLink(file.GetPath()) ||
      !std::filesystem::is_regular_file(file.GetPath(), ec))
    return kFalse;
  DBMeta meta;
  if (DBFile::ReadMeta(file.GetPath(), meta).code != kSuccess) return kFalse;
  // Kind 0: a plain document, which is no recovery data.
  if (meta.recoveryKind == 1 && meta.recoveryBase.empty()) return kFalse;
  header.kind = meta.recoveryKind;
  if (meta.recoveryKind == 1) header.base = VlFile(std::filesystem::path(meta.recoveryBase));
  header.writerAlive = IsWriterAlive(meta.writerPid, meta.writerStart) ? kTrue : kFalse;
  return kTrue;
}

bool16 DBUtils::TakeRefusedRecovery(RefusedRecovery& refused) {
  std::lock_guard lock(vlhost::gRefusedMutex);
  if (vlhost::gRefused.empty()) return kFalse;
  refused = std::move(vlhost::gRefused.front());
  vlhost::gRefused.pop_front();
  return kTrue;
}

void DBUtils::ClearRefusedRecoveries() {
  std::lock_guard lock(vlhost::gRefusedMutex);
  vlhost::gRefused.clear();
}

bool16 DBUtils::DiscardRecoveryData(const VlFile& docFile) {
  using namespace vlhost;
  const std::filesystem::path recovery = RecoveryFileFor(docFile.GetPath());
  std::error_code ec;
  if (recovery.empty() || IsRefusedLink(recovery) || !std::filesystem::is_regular_file(recovery, ec)) return kFalse;
  DBMeta meta;
  if (DBFile::ReadMeta(recovery, meta).code == kSuccess && IsWriterAlive(meta.writerPid, meta.writerStart))
    return kFalse;
  RemoveFile(recovery);
  return kTrue;
}
