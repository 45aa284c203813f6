// The file layer of databases: one SQLite file with a table of rows (UID, class, stored
// data) and a table of file-level values. Every statement binds its values.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vellora/IDataBase.h"

namespace vlhost {

// The file-level values.
struct DBMeta {
  static constexpr int64 kFormatVersion = 1;

  int64 format = kFormatVersion;
  int32 byteOrder = 0;
  int32 major = 0;
  int32 minor = 0;
  uint32 fileType = 0;
  uint32 creator = 0;
  uint32 root = 0;
  uint32 nextUID = 1;
  int64 count = 0;       // rows in the file (checked on reading)
  // SQLite's change counter of the file when count was last found true, written in the
  // same transaction as count; -1 when the file has none (written elsewhere, or earlier).
  int64 countCounter = -1;
  int64 generation = 0;  // counts saves of the file
  // Recovery files only.
  int32 recoveryKind = 0;  // 1 rows changed over a base file, 2 a whole snapshot
  std::string recoveryBase;
  int64 recoveryBaseGeneration = 0;
  int64 writerPid = 0;
  int64 writerStart = 0;

  // Not stored: which file was last seen with as many rows as its values claim, and the
  // change counter it had then; while the file still has it, a save need not count rows.
  // Found by a whole read, by a save, or at a lazy open whose file's counter is countCounter.
  struct Verified {
    uint64 device = 0;
    uint64 inode = 0;
    int64 counter = -1;  // -1: none
    bool operator==(const Verified&) const = default;
  };
  Verified verified;
};

// A row to write; no data names a deleted UID (in recovery files).
struct DBRowOut {
  uint32 uid;
  uint32 cls;
  std::span<const uint8> data;
  bool isNull = false;
};

// What a failing file operation reports for the error record.
struct DBFileError {
  ErrorCode code = kSuccess;
  int32 engine = 0;
  int16 stage = 0;
  uint32 uid = 0;
};

// Rows a new file takes from a stored one: all but the UIDs skipped (sorted).
struct DBRowCopy {
  std::filesystem::path from;
  std::vector<uint32> skip;
  int64 written = 0;  // rows of the new file, those written included
};

// Progress of a write: rows written, total; true cancels.
using DBWriteProgress = std::function<bool(int64 done, int64 total)>;
// One row read; false stops the read with kDBDamagedError (bad row).
using DBRowSink = std::function<bool(uint32 uid, uint32 cls, std::span<const uint8> data, bool isNull)>;

class DBFile {
 public:
  // Reads the file's values and rows. rowsMayBeMarkers: recovery files, whose rows with
  // class 0 name deleted UIDs.
  static DBFileError Read(const std::filesystem::path& path, DBMeta& meta, const DBRowSink& sink,
                          bool rowsMayBeMarkers = false);
  // SQLite's own check of the whole file, read only, and the header values it would refuse
  // to write under: one line a finding, none for a sound file.
  static std::vector<std::string> CheckIntegrity(const std::filesystem::path& path);
  // Only the file-level values (a recovery file's writer, a base file's generation).
  static DBFileError ReadMeta(const std::filesystem::path& path, DBMeta& meta);
  // Applies changes to an existing file in one transaction: deletes, then rows, then the
  // values. Killed at any point, the file keeps the old or the new state.
  // verified is the file as last seen true (meta.verified), and what it is after the write.
  static DBFileError WriteChanges(const std::filesystem::path& path, const DBMeta& meta,
                                  const std::vector<uint32>& deletes, const std::vector<DBRowOut>& rows,
                                  const DBWriteProgress& progress, DBMeta::Verified& verified);
  // Writes a whole new file at path (which must not exist), flushed to disk.
  // With copy, the rows of that file whose UIDs are not skipped are copied into it unread,
  // and the count its values claim is the rows it holds. written: the new file as seen true.
  static DBFileError WriteNew(const std::filesystem::path& path, const DBMeta& meta,
                              const std::vector<DBRowOut>& rows, const DBWriteProgress& progress,
                              DBRowCopy* copy = nullptr, DBMeta::Verified* written = nullptr);
};

// A file whose rows are read when asked for: its values are read and checked at open (with
// the bounds of its UIDs), a row by UID when first needed. From its first read the reader
// holds a read transaction (the file's shared lock) until it is let go, which the database
// does before it writes the file or opens it for writing; a reader of one command holds one
// for its whole life, and its file cannot change under it.
class DBFileReader {
 public:
  ~DBFileReader();
  DBFileReader(const DBFileReader&) = delete;
  DBFileReader& operator=(const DBFileReader&) = delete;
  // nullptr with the error; nullptr with no error for a file this layer did not make (its
  // rows are then read whole, each value checked).
  static std::unique_ptr<DBFileReader> Open(const std::filesystem::path& path, DBMeta& meta, bool hold,
                                            DBFileError& error);
  // kChanged: another writer changed the file since it was opened or last rebased; what
  // it holds now is no state the reader's rows belong to.
  enum class Found { kNone, kRow, kDamaged, kChanged };
  // The row of uid, its bytes given to take until the call returns.
  Found Row(uint32 uid, const std::function<void(uint32 cls, std::span<const uint8> data)>& take);
  // The first UID after the one given, 0 when none (or when the file changed).
  uint32 NextUID(uint32 after);
  // The same for a walk in UID order, which steps on from the row it last answered; seen
  // hears the row (one that holds together) with its bytes, to take until it returns.
  uint32 Walk(uint32 after, const std::function<void(uint32 uid, uint32 cls, std::span<const uint8> data)>& seen);
  // The file as this process has just written it is the reader's state again.
  void Rebase();
  // Ends the read transaction (not of a reader that holds one for its life).
  void Let();
  bool Changed() const;
  const std::filesystem::path& Path() const { return fPath; }

 private:
  struct State;
  DBFileReader(std::unique_ptr<State> state, const std::filesystem::path& path);
  std::unique_ptr<State> fState;
  std::filesystem::path fPath;
};

// A new file written on a thread of its own from rows given while they are made: making
// the rows and writing them take the time of the longer of the two, not of both.
class DBFilePipe {
 public:
  explicit DBFilePipe(const std::filesystem::path& path);
  ~DBFilePipe();
  DBFilePipe(const DBFilePipe&) = delete;
  DBFilePipe& operator=(const DBFilePipe&) = delete;
  // A row to write, its bytes kept until Finish returns; a UID given again replaces it.
  void Add(const DBRowOut& row);
  // Commits the rows with the values (rows: how many the file holds), flushed; written is
  // the new file as seen true.
  DBFileError Finish(const DBMeta& meta, int64 rows, DBMeta::Verified* written = nullptr);

 private:
  struct State;
  std::unique_ptr<State> fState;
};

// Changes to an existing file written as WriteChanges writes them, on a thread of its own
// from rows given while they are made. The file is not written before Finish, so the rows
// being made may still read it (let go before Finish); a pipe not finished leaves the file
// as it was.
class DBChangesPipe {
 public:
  // The deletes go first; expected is about how many rows will come. last as WriteChanges's
  // verified before the write.
  DBChangesPipe(const std::filesystem::path& path, std::vector<uint32> deletes, int64 expected,
                const DBMeta::Verified& last);
  ~DBChangesPipe();
  DBChangesPipe(const DBChangesPipe&) = delete;
  DBChangesPipe& operator=(const DBChangesPipe&) = delete;
  // A row to write, its bytes kept until Finish returns or the pipe goes; a UID given again
  // replaces it.
  void Add(const DBRowOut& row);
  // Commits the rows with the values; verified as WriteChanges's after the write.
  DBFileError Finish(const DBMeta& meta, DBMeta::Verified& verified);

 private:
  struct State;
  std::unique_ptr<State> fState;
};

// As WriteFileReplacing, the temporary file written by write.
DBFileError ReplaceFileWith(const std::filesystem::path& target,
                            const std::function<DBFileError(const std::filesystem::path& temp)>& write,
                            std::filesystem::path* tempUsed = nullptr,
                            const std::function<DBFileError(const std::filesystem::path& written)>& beforeRename = {});

// Writes a new file next to target through a temporary file and a rename, so target holds
// the old or the new file. The temporary file is gone afterwards, also after a failure.
DBFileError WriteFileReplacing(const std::filesystem::path& target, const DBMeta& meta,
                               const std::vector<DBRowOut>& rows, const DBWriteProgress& progress,
                               std::filesystem::path* tempUsed = nullptr, DBRowCopy* copy = nullptr,
                               const std::function<DBFileError(const std::filesystem::path& written)>& beforeRename = {},
                               DBMeta::Verified* written = nullptr);

}  // namespace vlhost
