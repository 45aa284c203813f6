// The SQLite file of a database: reading it whole with every value checked, writing the
// changes of a save in one transaction, and writing new files through a rename.
#include "DataBaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "vellora/IRvStream.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/FileEvents.h"
#include "vlhost/NoFollow.h"

namespace vlhost {
namespace {

constexpr char kMagic[] = "VLDB";
constexpr char kSQLiteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr int kProgressEvery = 512;
// The rows' table as this file layer makes it: uid is then the table's rowid.
constexpr char kObjectsTable[] = "CREATE TABLE objects(uid INTEGER PRIMARY KEY, class INTEGER NOT NULL, data BLOB)";

enum Stage : int16 {
  kStageShape = 1,
  kStageOpen = 2,
  kStageMeta = 3,
  kStageRows = 4,
  kStageCount = 5,
  kStageBegin = 6,
  kStageWrite = 7,
  kStageCommit = 8,
  kStageFlush = 9,
  kStageRename = 10,
};

DBFileError Error(ErrorCode code, int16 stage, int32 engine = 0, uint32 uid = 0) {
  return DBFileError{code, engine, stage, uid};
}

struct Connection {
  sqlite3* db = nullptr;
  // A new file's change counter once its tables are made: its commit moves it on by one.
  int64 counterAtStart = -1;
  // A new file's descriptor through which its write-back is started while rows still go in,
  // so that the flush at the end has little left to do. Closed after the connection: closing
  // a descriptor of the file drops SQLite's locks on it.
  int writeBack = -1;
  // The same for the rollback journal of a save into an existing file, which takes the old
  // state of every page the save changes and is flushed before any of them is written.
  // SQLite holds no lock on the journal, so closing it drops none.
  std::filesystem::path journal;
  int journalWriteBack = -1;
  ~Connection() {
    if (db) sqlite3_close_v2(db);
    if (writeBack >= 0) ::close(writeBack);
    if (journalWriteBack >= 0) ::close(journalWriteBack);
  }
  // Starts the journal's write-back, opening it once SQLite has made it.
  void StartJournalWriteBack() {
    if (journalWriteBack < 0) journalWriteBack = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (journalWriteBack >= 0) ::sync_file_range(journalWriteBack, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() {
    if (stmt) sqlite3_finalize(stmt);
  }
};

int Prepare(sqlite3* db, const char* sql, Statement& out) { return sqlite3_prepare_v2(db, sql, -1, &out.stmt, nullptr); }

// The first bytes of a file, read through SQLite's own file layer: a plain open and close
// of a file this process has open in SQLite would drop the POSIX locks SQLite holds on it,
// which SQLite defers for its own handles. The bytes read are answered, -1 when it cannot.
int64 ReadFileHead(const std::filesystem::path& path, unsigned char* out, int size) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs) return -1;
  std::unique_ptr<char[]> storage(new char[vfs->szOsFile]());
  auto* file = reinterpret_cast<sqlite3_file*>(storage.get());
  int flags = 0;
  const std::string name = path.string();
  if (vfs->xOpen(vfs, name.c_str(), file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) != SQLITE_OK) {
    if (file->pMethods) file->pMethods->xClose(file);
    return -1;
  }
  sqlite3_int64 length = 0;
  int64 got = -1;
  if (file->pMethods->xFileSize(file, &length) == SQLITE_OK) {
    const int want = static_cast<int>(std::min<sqlite3_int64>(length, size));
    const int rc = want > 0 ? file->pMethods->xRead(file, out, want, 0) : SQLITE_OK;
    if (rc == SQLITE_OK) got = want;
  }
  file->pMethods->xClose(file);
  return got;
}

// A file is judged before SQLite sees it: a truncated file is never a whole number of pages.
DBFileError CheckShape(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Error(kDBFileNotFoundError, kStageShape);
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Error(kDBFileNotFoundError, kStageShape);
  unsigned char header[100] = {};
  const int64 read = ReadFileHead(path, header, sizeof header);
  if (read < 0) return Error(kDBCannotReadError, kStageShape, errno);
  const auto got = static_cast<std::size_t>(read);
  const std::size_t prefix = std::min<std::size_t>(got, sizeof kSQLiteHeader);
  if (prefix == 0 || std::memcmp(header, kSQLiteHeader, prefix) != 0) return Error(kDBNotADocumentError, kStageShape);
  if (got < sizeof header) return Error(kDBDamagedError, kStageShape);
  uint32 pageSize = (uint32(header[16]) << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return Error(kDBDamagedError, kStageShape);
  if (size % pageSize != 0) return Error(kDBDamagedError, kStageShape);
  auto be32 = [&](int at) {
    return (uint32(header[at]) << 24) | (uint32(header[at + 1]) << 16) | (uint32(header[at + 2]) << 8) | header[at + 3];
  };
  const uint32 pages = be32(28);
  if (pages != 0 && be32(24) == be32(92) && uint64(pages) * pageSize > size) return Error(kDBDamagedError, kStageShape);
  return {};
}

ErrorCode ReadErrorCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
      return kDBDamagedError;
    case SQLITE_CANTOPEN:
      return kDBFileNotFoundError;
    default:
      return kDBNotADocumentError;
  }
}

ErrorCode WriteErrorCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kDBDamagedError;
    default:
      return kDBWriteError;
  }
}

void Harden(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
}

int OpenConnection(const std::filesystem::path& path, int flags, Connection& c) {
  // The profile's databases (the session's, recovery data) are never reached through a link.
  if (IsInProfile(path)) {
    if (IsRefusedLink(path)) return SQLITE_CANTOPEN;
    flags |= SQLITE_OPEN_NOFOLLOW;
  }
  // SQLite would take a link at the journal's name for a journal to roll back, and refuse it
  // unsaid.
  if (IsRefusedLink(path.string() + "-journal")) return SQLITE_CANTOPEN;
  int rc = sqlite3_open_v2(path.c_str(), &c.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) Harden(c.db);
  return rc;
}

bool ColumnInt(sqlite3_stmt* s, int col, int64& out) {
  if (sqlite3_column_type(s, col) != SQLITE_INTEGER) return false;
  out = sqlite3_column_int64(s, col);
  return true;
}

bool InRange(int64 v, int64 lo, int64 hi) { return v >= lo && v <= hi; }

// Every object's row is written with its class's header: an empty one has lost its data
// (read as an object, it would silently fall back to defaults).
bool HoldsARow(sqlite3_stmt* s, int col) { return sqlite3_column_bytes(s, col) > 0; }

// One known value of the meta table: how to check it and where it goes.
struct MetaField {
  const char* key;
  bool required;
  bool (*apply)(sqlite3_stmt* s, DBMeta& m);
};

template <class T>
bool ApplyInt(sqlite3_stmt* s, T& field, int64 lo, int64 hi) {
  int64 v = 0;
  if (!ColumnInt(s, 1, v) || !InRange(v, lo, hi)) return false;
  field = static_cast<T>(v);
  return true;
}

constexpr int64 kU32Max = std::numeric_limits<uint32>::max();
constexpr int64 kI32Min = std::numeric_limits<int32>::min();
constexpr int64 kI32Max = std::numeric_limits<int32>::max();
constexpr int64 kI64Max = std::numeric_limits<int64>::max();

const MetaField kMetaFields[] = {
    {"format", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.format, 1, kI64Max); }},
    {"byteorder", true,
     [](sqlite3_stmt* s, DBMeta& m) {
       return ApplyInt(s, m.byteOrder, 0, kI32Max) &&
              (m.byteOrder == kByteOrderLittleEndian || m.byteOrder == kByteOrderBigEndian);
     }},
    {"app.major", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.major, kI32Min, kI32Max); }},
    {"app.minor", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.minor, kI32Min, kI32Max); }},
    {"filetype", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.fileType, 0, kU32Max); }},
    {"creator", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.creator, 0, kU32Max); }},
    {"root", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.root, 0, kU32Max); }},
    {"nextuid", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.nextUID, 1, kU32Max); }},
    {"count", true, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.count, 0, kU32Max); }},
    {"count.changecounter", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.countCounter, 0, kU32Max); }},
    {"generation", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.generation, 0, kI64Max); }},
    {"recovery.kind", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.recoveryKind, 0, 2); }},
    {"recovery.base", false,
     [](sqlite3_stmt* s, DBMeta& m) {
       if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return false;
       const unsigned char* text = sqlite3_column_text(s, 1);
       m.recoveryBase.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
       return true;
     }},
    {"recovery.basegeneration", false,
     [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.recoveryBaseGeneration, 0, kI64Max); }},
    {"recovery.pid", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.writerPid, 0, kI64Max); }},
    {"recovery.start", false, [](sqlite3_stmt* s, DBMeta& m) { return ApplyInt(s, m.writerStart, 0, kI64Max); }},
};

DBFileError ReadMetaTable(sqlite3* db, DBMeta& meta) {
  Statement st;
  int rc = Prepare(db, "SELECT key, value FROM meta", st);
  if (rc != SQLITE_OK) return Error(ReadErrorCode(rc), kStageMeta, rc);
  bool magic = false;
  bool seen[std::size(kMetaFields)] = {};
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(st.stmt, 0) != SQLITE_TEXT) return Error(kDBDamagedError, kStageMeta);
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    if (std::strcmp(key, "magic") == 0) {
      magic = sqlite3_column_type(st.stmt, 1) == SQLITE_TEXT &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1)), kMagic) == 0;
      if (!magic) return Error(kDBNotADocumentError, kStageMeta);
      continue;
    }
    for (std::size_t i = 0; i < std::size(kMetaFields); ++i) {
      if (std::strcmp(key, kMetaFields[i].key) != 0) continue;
      if (!kMetaFields[i].apply(st.stmt, meta)) return Error(kDBDamagedError, kStageMeta);
      seen[i] = true;
    }
  }
  if (rc != SQLITE_DONE) return Error(ReadErrorCode(rc), kStageMeta, rc);
  if (!magic) return Error(kDBNotADocumentError, kStageMeta);
  if (seen[0] && meta.format > DBMeta::kFormatVersion) return Error(kDBNewerFormatError, kStageMeta);
  for (std::size_t i = 0; i < std::size(kMetaFields); ++i)
    if (kMetaFields[i].required && !seen[i]) return Error(kDBDamagedError, kStageMeta);
  if (meta.root >= meta.nextUID) return Error(kDBDamagedError, kStageMeta);
  return {};
}

// Whether the rows' table is the one this layer makes, whose uids are rowids and so always
// integers; another one (a file made elsewhere) has each uid checked.
bool UIDsAreRowIDs(sqlite3* db) {
  Statement st;
  if (Prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'objects'", st) != SQLITE_OK)
    return false;
  if (sqlite3_step(st.stmt) != SQLITE_ROW || sqlite3_column_type(st.stmt, 0) != SQLITE_TEXT) return false;
  return std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)), kObjectsTable) == 0;
}

// A save killed midway leaves its journal beside the file; SQLite puts the old state back
// when it first reads the file, which must happen before the file's shape is judged.
void RollBackLeftJournal(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path journal = path.string() + "-journal";
  if (!std::filesystem::exists(journal, ec) || std::filesystem::file_size(journal, ec) == 0) return;
  Connection c;
  if (OpenConnection(path, SQLITE_OPEN_READWRITE, c) != SQLITE_OK) return;
  sqlite3_exec(c.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

DBFileError OpenForReading(const std::filesystem::path& path, Connection& c) {
  RollBackLeftJournal(path);
  DBFileError shape = CheckShape(path);
  if (shape.code != kSuccess) return shape;
  // Read-write when possible, so that a journal left by a killed save is rolled back.
  int rc = OpenConnection(path, SQLITE_OPEN_READWRITE, c);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    rc = OpenConnection(path, SQLITE_OPEN_READONLY, c);
  }
  if (rc != SQLITE_OK) return Error(ReadErrorCode(rc), kStageOpen, rc);
  return {};
}

int BindMeta(sqlite3* db, const DBMeta& meta) {
  Statement st;
  int rc = Prepare(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)", st);
  if (rc != SQLITE_OK) return rc;
  auto put = [&](const char* key, auto value) {
    sqlite3_reset(st.stmt);
    sqlite3_bind_text(st.stmt, 1, key, -1, SQLITE_STATIC);
    if constexpr (std::is_same_v<decltype(value), const std::string*>)
      sqlite3_bind_text(st.stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
    else
      sqlite3_bind_int64(st.stmt, 2, static_cast<sqlite3_int64>(value));
    return sqlite3_step(st.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
  };
  sqlite3_bind_text(st.stmt, 1, "magic", -1, SQLITE_STATIC);
  sqlite3_bind_text(st.stmt, 2, kMagic, -1, SQLITE_STATIC);
  if (sqlite3_step(st.stmt) != SQLITE_DONE) return sqlite3_errcode(db);
  const std::pair<const char*, int64> ints[] = {
      {"format", meta.format},       {"byteorder", meta.byteOrder}, {"app.major", meta.major},
      {"app.minor", meta.minor},     {"filetype", meta.fileType},   {"creator", meta.creator},
      {"root", meta.root},           {"nextuid", meta.nextUID},     {"count", meta.count},
      {"generation", meta.generation},
  };
  for (const auto& [key, value] : ints)
    if ((rc = put(key, value)) != SQLITE_OK) return rc;
  if (meta.countCounter >= 0 && (rc = put("count.changecounter", meta.countCounter)) != SQLITE_OK) return rc;
  if (meta.recoveryKind == 0) return SQLITE_OK;
  const std::pair<const char*, int64> recovery[] = {
      {"recovery.kind", meta.recoveryKind},
      {"recovery.basegeneration", meta.recoveryBaseGeneration},
      {"recovery.pid", meta.writerPid},
      {"recovery.start", meta.writerStart},
  };
  for (const auto& [key, value] : recovery)
    if ((rc = put(key, value)) != SQLITE_OK) return rc;
  return put("recovery.base", &meta.recoveryBase);
}

// Rows in the order given; progress every few hundred rows.
DBFileError InsertRows(sqlite3* db, const std::vector<DBRowOut>& rows, const DBWriteProgress& progress,
                       int64 done, int64 total) {
  Statement st;
  int rc = Prepare(db, "INSERT OR REPLACE INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", st);
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  for (const DBRowOut& row : rows) {
    sqlite3_reset(st.stmt);
    sqlite3_bind_int64(st.stmt, 1, row.uid);
    sqlite3_bind_int64(st.stmt, 2, row.cls);
    if (!row.isNull)
      sqlite3_bind_blob(st.stmt, 3, row.data.empty() ? "" : static_cast<const void*>(row.data.data()),
                        static_cast<int>(row.data.size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(st.stmt, 3);
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_DONE) return Error(WriteErrorCode(rc), kStageWrite, rc, row.uid);
    if (++done % kProgressEvery == 0 && progress && progress(done, total)) return Error(kCancel, kStageWrite);
  }
  return {};
}

bool FlushPath(const std::filesystem::path& path, bool directory) {
  if (FileEventListener* listener = GetFileEventListener()) listener->Flushing(path, directory);
  int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void RemoveQuietly(const std::filesystem::path& path) {
  if (FileEventListener* listener = GetFileEventListener()) {
    listener->Removed(path);
    listener->Removed(path.string() + "-journal");
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::filesystem::remove(path.string() + "-journal", ec);
}

}  // namespace

namespace {

std::atomic<int64> gFullRowCounts{0};

uint32 BigEndian32(const uint8* at) {
  return uint32{at[0]} << 24 | uint32{at[1]} << 16 | uint32{at[2]} << 8 | uint32{at[3]};
}

// SQLite's change counter in the header of the connection's file (bytes 24-27), which every
// write transaction of any writer in a rollback-journal mode moves on by one; -1 when it
// cannot be read, or when the header does not vouch for it (a file in WAL mode, whose
// writers leave it, or a writer that did not also note it at bytes 92-95). Read through
// SQLite's own handle: a descriptor of the file opened and closed here would drop the
// connection's locks.
int64 HeaderCounter(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return -1;
  uint8 header[100] = {};
  if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return -1;
  if (header[18] != 1 || header[19] != 1) return -1;
  const uint32 counter = BigEndian32(header + 24);
  if (BigEndian32(header + 92) != counter) return -1;
  return counter;
}

// The file at path with the change counter its connection reads.
DBMeta::Verified StateOf(sqlite3* db, const std::filesystem::path& path) {
  DBMeta::Verified state;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return state;
  state.counter = HeaderCounter(db);
  if (state.counter < 0) return state;
  state.device = static_cast<uint64>(info.st_dev);
  state.inode = static_cast<uint64>(info.st_ino);
  return state;
}

// The file and SQLite's change counter in its header (bytes 24-27, big-endian), which every
// write transaction of any writer moves on; counter -1 when it cannot be read. Only for a
// file no connection of this process holds locks on.
DBMeta::Verified FileState(const std::filesystem::path& path) {
  DBMeta::Verified state;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return state;
  struct stat info {};
  uint8 bytes[4] = {};
  if (::fstat(fd, &info) == 0 && ::pread(fd, bytes, 4, 24) == 4) {
    state.device = static_cast<uint64>(info.st_dev);
    state.inode = static_cast<uint64>(info.st_ino);
    state.counter = int64{bytes[0]} << 24 | int64{bytes[1]} << 16 | int64{bytes[2]} << 8 | int64{bytes[3]};
  }
  ::close(fd);
  return state;
}

}  // namespace

DBFileError DBFile::ReadMeta(const std::filesystem::path& path, DBMeta& meta) {
  Connection c;
  DBFileError e = OpenForReading(path, c);
  if (e.code != kSuccess) return e;
  return ReadMetaTable(c.db, meta);
}

std::vector<std::string> DBFile::CheckIntegrity(const std::filesystem::path& path) {
  std::vector<std::string> problems;
  // What SQLite reads without complaint but fails on when it next writes: a file marked
  // for a later writer opens read-only, and a free-page list that is not there is taken
  // from by the first save that needs a page.
  {
    unsigned char header[56] = {};
    if (ReadFileHead(path, header, sizeof header) == static_cast<int64>(sizeof header)) {
      auto be32 = [&](int at) {
        return (uint32(header[at]) << 24) | (uint32(header[at + 1]) << 16) | (uint32(header[at + 2]) << 8) |
               header[at + 3];
      };
      if (header[18] > 2 || header[19] > 2)
        problems.push_back("the file's header marks it for a format SQLite cannot write (" +
                           std::to_string(header[18]) + ", " + std::to_string(header[19]) + ")");
      const uint32 trunk = be32(32), free = be32(36);
      std::error_code ec;
      const uint32 pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (uint32(header[16]) << 8) | header[17];
      const auto size = std::filesystem::file_size(path, ec);
      const uint64 pages = !ec && pageSize ? size / pageSize : 0;
      if (free > 0 && (trunk == 0 || trunk > pages || free >= pages))
        problems.push_back("the file's header names " + std::to_string(free) + " free pages from page " +
                           std::to_string(trunk) + ", which the file does not have");
      // Nonzero only in a file that keeps maps of its pages for vacuuming, and then a page of it.
      if (be32(52) > pages)
        problems.push_back("the file's header names page " + std::to_string(be32(52)) +
                           " as its last table's, which the file does not have");
    }
  }
  Connection c;
  int rc = OpenConnection(path, SQLITE_OPEN_READONLY, c);
  Statement st;
  // At most twenty of SQLite's findings: the first say enough.
  if (rc == SQLITE_OK) rc = Prepare(c.db, "PRAGMA integrity_check(20)", st);
  if (rc != SQLITE_OK) {
    problems.push_back(std::string("SQLite cannot check it: ") + sqlite3_errstr(rc));
    return problems;
  }
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st.stmt, 0);
    // Its findings come under a heading naming the schema checked, only main here; the
    // heading can share a row with the findings, one to a line.
    std::istringstream lines(text ? reinterpret_cast<const char*>(text) : "");
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line != "ok" && line.rfind("*** ", 0) != 0) problems.push_back(line);
  }
  if (rc != SQLITE_DONE) problems.push_back(std::string("SQLite's check stopped: ") + sqlite3_errstr(rc));
  return problems;
}

DBFileError DBFile::Read(const std::filesystem::path& path, DBMeta& meta, const DBRowSink& sink,
                         bool rowsMayBeMarkers) {
  Connection c;
  DBFileError e = OpenForReading(path, c);
  if (e.code != kSuccess) return e;
  // One read transaction: the values and the rows are of one state.
  int rc = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Error(ReadErrorCode(rc), kStageOpen, rc);
  e = ReadMetaTable(c.db, meta);
  if (e.code != kSuccess) return e;
  const bool rowIDs = UIDsAreRowIDs(c.db);
  Statement st;
  rc = Prepare(c.db, "SELECT uid, class, data FROM objects ORDER BY uid", st);
  if (rc != SQLITE_OK) return Error(ReadErrorCode(rc), kStageRows, rc);
  int64 count = 0;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    int64 uid = 0, cls = 0;
    if (rowIDs)
      uid = sqlite3_column_int64(st.stmt, 0);
    else if (!ColumnInt(st.stmt, 0, uid))
      return Error(kDBDamagedError, kStageRows, 0, static_cast<uint32>(uid));
    if (!InRange(uid, 1, int64(meta.nextUID) - 1))
      return Error(kDBDamagedError, kStageRows, 0, static_cast<uint32>(uid));
    const int type = sqlite3_column_type(st.stmt, 2);
    if (!ColumnInt(st.stmt, 1, cls) || !InRange(cls, rowsMayBeMarkers ? 0 : 1, kU32Max) ||
        (type != SQLITE_BLOB && !(type == SQLITE_NULL && cls == 0)) || (type == SQLITE_BLOB && !HoldsARow(st.stmt, 2)))
      return Error(kDBDamagedError, kStageRows, 0, static_cast<uint32>(uid));
    const void* blob = sqlite3_column_blob(st.stmt, 2);
    const int bytes = sqlite3_column_bytes(st.stmt, 2);
    std::span<const uint8> data(static_cast<const uint8*>(blob), blob ? static_cast<std::size_t>(bytes) : 0);
    if (!sink(static_cast<uint32>(uid), static_cast<uint32>(cls), data, type == SQLITE_NULL))
      return Error(kDBDamagedError, kStageRows, 0, static_cast<uint32>(uid));
    ++count;
  }
  if (rc != SQLITE_DONE) return Error(ReadErrorCode(rc), kStageRows, rc);
  if (count != meta.count) return Error(kDBDamagedError, kStageCount);
  meta.verified = StateOf(c.db, path);  // still under the read transaction
  sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
  return {};
}

struct DBFileReader::State {
  Connection c;
  Statement row;
  Statement next;
  uint32 bound = 0;  // UIDs lie below it
  bool holding = false;  // one read transaction for the reader's whole life
  bool inRead = false;   // a read transaction is open
  // A walk in UID order steps one statement: the row after the one last answered.
  Statement walk;
  uint32 walkAt = 0;
  bool walking = false;
  void StopWalk() {
    if (walking) sqlite3_reset(walk.stmt);
    walking = false;
  }
  int version = 0;  // the pager's data version of the state read
  bool changed = false;

  // Asked while a statement holds the read transaction: the state that statement read.
  int Version() {
    int v = 0;
    sqlite3_file_control(c.db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
  }
  // Reads go on in one transaction from the first until the reader is let go: a lock taken
  // and a journal looked for once, not for every row.
  void Begin() {
    if (!inRead && sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
      inRead = true;
      checked = false;
    }
  }
  // false once the file is found changed by someone else. Asked after a step that read:
  // no writer commits under an open read transaction, so once in it is enough.
  bool Same() {
    if (changed) return false;
    if (checked && inRead && !sqlite3_get_autocommit(c.db)) return true;
    if (Version() != version) changed = true;
    checked = inRead;
    return !changed;
  }
  bool checked = false;  // Same asked within the read transaction open now
};

DBFileReader::DBFileReader(std::unique_ptr<State> state, const std::filesystem::path& path)
    : fState(std::move(state)), fPath(path) {}

DBFileReader::~DBFileReader() {
  if (fState) fState->StopWalk();
  if (fState && fState->inRead) sqlite3_exec(fState->c.db, "COMMIT", nullptr, nullptr, nullptr);
}

std::unique_ptr<DBFileReader> DBFileReader::Open(const std::filesystem::path& path, DBMeta& meta, bool hold,
                                                 DBFileError& error) {
  error = {};
  auto state = std::make_unique<State>();
  Connection& c = state->c;
  if ((error = OpenForReading(path, c)).code != kSuccess) return nullptr;
  int rc = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = Error(ReadErrorCode(rc), kStageOpen, rc);
    return nullptr;
  }
  auto fail = [&](DBFileError e) {
    error = e;
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return nullptr;
  };
  if (DBFileError e = ReadMetaTable(c.db, meta); e.code != kSuccess) return fail(e);
  // Under the transaction the values were read in: the count is the file's own while the
  // file is still at the change counter it was written with.
  if (meta.countCounter >= 0 && HeaderCounter(c.db) == meta.countCounter) meta.verified = StateOf(c.db, path);
  if (!UIDsAreRowIDs(c.db)) {
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return nullptr;
  }
  // The smallest and the largest UID, each found by one seek: a UID outside the bound is
  // damage the open can see without reading the rows.
  for (const char* sql : {"SELECT min(uid) FROM objects", "SELECT max(uid) FROM objects"}) {
    Statement st;
    rc = Prepare(c.db, sql, st);
    if (rc != SQLITE_OK) return fail(Error(ReadErrorCode(rc), kStageRows, rc));
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return fail(Error(ReadErrorCode(rc), kStageRows, rc));
    if (sqlite3_column_type(st.stmt, 0) == SQLITE_NULL) {
      if (meta.count != 0) return fail(Error(kDBDamagedError, kStageCount));
      continue;
    }
    const int64 uid = sqlite3_column_int64(st.stmt, 0);
    if (!InRange(uid, 1, int64(meta.nextUID) - 1)) return fail(Error(kDBDamagedError, kStageRows, 0, uint32(uid)));
  }
  if ((rc = Prepare(c.db, "SELECT class, data FROM objects WHERE uid = ?1", state->row)) != SQLITE_OK ||
      (rc = Prepare(c.db, "SELECT uid FROM objects WHERE uid > ?1 ORDER BY uid LIMIT 1", state->next)) != SQLITE_OK ||
      (rc = Prepare(c.db, "SELECT uid, class, data FROM objects WHERE uid > ?1 ORDER BY uid", state->walk)) != SQLITE_OK)
    return fail(Error(ReadErrorCode(rc), kStageRows, rc));
  state->bound = meta.nextUID;
  state->holding = hold;
  state->inRead = true;
  state->version = state->Version();  // under the transaction the values were read in
  state->checked = true;
  if (!hold) {
    sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    state->inRead = false;
  }
  return std::unique_ptr<DBFileReader>(new DBFileReader(std::move(state), path));
}

DBFileReader::Found DBFileReader::Row(uint32 uid,
                                      const std::function<void(uint32 cls, std::span<const uint8> data)>& take) {
  if (uid == 0 || uid >= fState->bound) return Found::kNone;
  fState->Begin();
  sqlite3_stmt* st = fState->row.stmt;
  sqlite3_bind_int64(st, 1, uid);
  const int rc = sqlite3_step(st);
  Found found = Found::kNone;
  if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && !fState->Same()) {
    found = Found::kChanged;
  } else if (rc == SQLITE_ROW) {
    int64 cls = 0;
    const int type = sqlite3_column_type(st, 1);
    if (!ColumnInt(st, 0, cls) || !InRange(cls, 1, kU32Max) || type != SQLITE_BLOB || !HoldsARow(st, 1)) {
      found = Found::kDamaged;
    } else {
      const void* blob = sqlite3_column_blob(st, 1);
      const int bytes = sqlite3_column_bytes(st, 1);
      take(static_cast<uint32>(cls), {static_cast<const uint8*>(blob), blob ? static_cast<std::size_t>(bytes) : 0});
      found = Found::kRow;
    }
  } else if (rc != SQLITE_DONE) {
    found = Found::kDamaged;
  }
  sqlite3_reset(st);
  return found;
}

uint32 DBFileReader::Walk(uint32 after,
                          const std::function<void(uint32 uid, uint32 cls, std::span<const uint8> data)>& seen) {
  State& w = *fState;
  w.Begin();
  sqlite3_stmt* st = w.walk.stmt;
  if (!w.walking || w.walkAt != after) {
    w.StopWalk();
    sqlite3_bind_int64(st, 1, after);
    w.walking = true;
  }
  const int rc = sqlite3_step(st);
  const int64 uid = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  // A damaged tree can answer out of order: a walk must still end.
  if (rc != SQLITE_ROW || !w.Same() || uid <= int64(after) || !InRange(uid, 1, int64(w.bound) - 1)) {
    w.StopWalk();
    return 0;
  }
  w.walkAt = static_cast<uint32>(uid);
  int64 cls = 0;
  if (ColumnInt(st, 1, cls) && InRange(cls, 1, kU32Max) && sqlite3_column_type(st, 2) == SQLITE_BLOB &&
      HoldsARow(st, 2)) {
    const void* blob = sqlite3_column_blob(st, 2);
    const int bytes = sqlite3_column_bytes(st, 2);
    seen(w.walkAt, static_cast<uint32>(cls),
         {static_cast<const uint8*>(blob), blob ? static_cast<std::size_t>(bytes) : 0});
  }
  return w.walkAt;
}

uint32 DBFileReader::NextUID(uint32 after) {
  fState->Begin();
  sqlite3_stmt* st = fState->next.stmt;
  sqlite3_bind_int64(st, 1, after);
  uint32 next = 0;
  const int rc = sqlite3_step(st);
  if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && !fState->Same()) {
    // nothing more of a file that changed under the reader
  } else if (rc == SQLITE_ROW) {
    // A damaged tree can answer out of order: a walk must still end.
    const int64 uid = sqlite3_column_int64(st, 0);
    if (uid > int64(after) && InRange(uid, 1, int64(fState->bound) - 1)) next = static_cast<uint32>(uid);
  }
  sqlite3_reset(st);
  return next;
}

void DBFileReader::Let() {
  fState->StopWalk();
  if (!fState->inRead || fState->holding) return;
  sqlite3_exec(fState->c.db, "COMMIT", nullptr, nullptr, nullptr);
  fState->inRead = false;
}

void DBFileReader::Rebase() {
  // One step reads the file's state now.
  fState->Begin();
  sqlite3_stmt* st = fState->next.stmt;
  sqlite3_bind_int64(st, 1, 0);
  sqlite3_step(st);
  fState->version = fState->Version();
  fState->changed = false;
  fState->checked = fState->inRead;
  sqlite3_reset(st);
  Let();
}

bool DBFileReader::Changed() const { return fState->changed; }

namespace {

// A save into an existing file in one transaction, in steps: begun with the deletes, each
// row put, ended with the values. A step that fails rolls the whole transaction back.
struct ChangesWrite {
  Connection c;
  DBMeta::Verified last;    // the file as last seen true
  DBMeta::Verified before;  // the file as the transaction found it
  bool counting = false;    // the rows counted from what is written, not all counted at the end
  int64 count = -1;
  Statement has, put;

  DBFileError Fail(DBFileError e) {
    if (c.db) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return e;
  }

  // expected: about how many rows will be put. spill: whether changed pages may be written
  // to the file before the commit, which takes the file from its readers.
  DBFileError Begin(const std::filesystem::path& path, const std::vector<uint32>& deletes, int64 expected,
                    bool spill) {
    int rc = OpenConnection(path, SQLITE_OPEN_READWRITE, c);
    if (rc != SQLITE_OK) return Error(kDBWriteError, kStageOpen, rc);
    // A rollback journal beside the file while it is written, gone after the commit; each
    // step flushed, so a kill or a crash leaves the old or the new state. The journal's
    // removal is the commit: its folder is flushed after it too, or a power cut right after
    // a save that said it was done brings the journal back and the old state with it.
    sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(c.db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    if (!spill) sqlite3_exec(c.db, "PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageBegin, rc);
    c.journal = path;
    c.journal += "-journal";
    sqlite3_progress_handler(
        c.db, 50000,
        [](void* connection) {
          static_cast<Connection*>(connection)->StartJournalWriteBack();
          return 0;
        },
        &c);
    // The row count the values claim must be the file's, or the next open calls it damaged.
    // Counting the rows walks the whole file; a save of a few changes to a file nobody wrote
    // since it was last seen true counts them instead, from the count the file holds.
    before = StateOf(c.db, path);  // no other writer while this one holds it
    {
      Statement st;
      if (Prepare(c.db, "SELECT value FROM meta WHERE key = 'count'", st) == SQLITE_OK &&
          sqlite3_step(st.stmt) == SQLITE_ROW && sqlite3_column_type(st.stmt, 0) == SQLITE_INTEGER)
        count = sqlite3_column_int64(st.stmt, 0);
    }
    counting = last.counter >= 0 && before == last && count >= 0 &&
               (expected + static_cast<int64>(deletes.size())) * 16 < count;
    {
      Statement del;
      rc = Prepare(c.db, "DELETE FROM objects WHERE uid = ?1", del);
      if (rc != SQLITE_OK) return Fail(Error(WriteErrorCode(rc), kStageWrite, rc));
      for (uint32 uid : deletes) {
        sqlite3_reset(del.stmt);
        sqlite3_bind_int64(del.stmt, 1, uid);
        rc = sqlite3_step(del.stmt);
        if (rc != SQLITE_DONE) return Fail(Error(WriteErrorCode(rc), kStageWrite, rc, uid));
        count -= sqlite3_changes(c.db);
      }
    }
    if (counting && (rc = Prepare(c.db, "SELECT 1 FROM objects WHERE uid = ?1", has)) != SQLITE_OK)
      return Fail(Error(WriteErrorCode(rc), kStageWrite, rc));
    rc = Prepare(c.db, "INSERT OR REPLACE INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", put);
    if (rc != SQLITE_OK) return Fail(Error(WriteErrorCode(rc), kStageWrite, rc));
    return {};
  }

  // A UID put again replaces its row, and is counted once.
  DBFileError Put(const DBRowOut& row) {
    int rc;
    if (counting) {
      sqlite3_reset(has.stmt);
      sqlite3_bind_int64(has.stmt, 1, row.uid);
      rc = sqlite3_step(has.stmt);
      if (rc == SQLITE_DONE)
        ++count;
      else if (rc != SQLITE_ROW)
        return Fail(Error(WriteErrorCode(rc), kStageWrite, rc, row.uid));
    }
    sqlite3_stmt* st = put.stmt;
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, row.uid);
    sqlite3_bind_int64(st, 2, row.cls);
    if (!row.isNull)
      sqlite3_bind_blob(st, 3, row.data.empty() ? "" : static_cast<const void*>(row.data.data()),
                        static_cast<int>(row.data.size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(st, 3);
    rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return Fail(Error(WriteErrorCode(rc), kStageWrite, rc, row.uid));
    return {};
  }

  DBFileError End(const std::filesystem::path& path, const DBMeta& meta, DBMeta::Verified& verified) {
    // The count is proven at the counter this commit leaves.
    DBMeta values = meta;
    values.countCounter = before.counter >= 0 ? (before.counter + 1) & 0xffffffff : -1;
    int rc = BindMeta(c.db, values);
    if (rc != SQLITE_OK) return Fail(Error(WriteErrorCode(rc), kStageWrite, rc));
    // A value replaced through a damaged index of its keys is stored a second time: read past
    // the index, every key must still be there once.
    {
      Statement keys;
      rc = Prepare(c.db, "SELECT count(*) = count(DISTINCT key) FROM meta NOT INDEXED", keys);
      if (rc != SQLITE_OK || sqlite3_step(keys.stmt) != SQLITE_ROW || sqlite3_column_int(keys.stmt, 0) != 1)
        return Fail(Error(kDBDamagedError, kStageWrite, rc));
    }
    if (!counting) {
      gFullRowCounts.fetch_add(1, std::memory_order_relaxed);
      Statement all;
      rc = Prepare(c.db, "SELECT count(*) FROM objects", all);
      count = rc == SQLITE_OK && sqlite3_step(all.stmt) == SQLITE_ROW ? sqlite3_column_int64(all.stmt, 0) : -1;
    }
    if (count != meta.count) return Fail(Error(kDBDamagedError, kStageCount, rc));
    // The statements go before the commit, which they would otherwise hold up.
    sqlite3_finalize(std::exchange(has.stmt, nullptr));
    sqlite3_finalize(std::exchange(put.stmt, nullptr));
    rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(Error(WriteErrorCode(rc), kStageCommit, rc));
    // Only this commit since: the counter moved on by one.
    const DBMeta::Verified after = StateOf(c.db, path);
    if (before.counter >= 0 && after.device == before.device && after.inode == before.inode &&
        after.counter == ((before.counter + 1) & 0xffffffff))
      verified = after;
    return {};
  }
};

}  // namespace

DBFileError DBFile::WriteChanges(const std::filesystem::path& path, const DBMeta& meta,
                                 const std::vector<uint32>& deletes, const std::vector<DBRowOut>& rows,
                                 const DBWriteProgress& progress, DBMeta::Verified& verified) {
  ChangesWrite w;
  w.last = std::exchange(verified, DBMeta::Verified());
  DBFileError e = w.Begin(path, deletes, static_cast<int64>(rows.size()), true);
  if (e.code != kSuccess) return e;
  int64 done = 0;
  const int64 total = static_cast<int64>(rows.size());
  for (const DBRowOut& row : rows) {
    if ((e = w.Put(row)).code != kSuccess) return e;
    if (++done % kProgressEvery == 0 && progress && progress(done, total))
      return w.Fail(Error(kCancel, kStageWrite));
  }
  return w.End(path, meta, verified);
}

namespace {

// Rows handed from the thread that makes them to the thread that writes them, a batch at
// a time.
struct RowHandOff {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<DBRowOut> queue;  // handed over
  std::vector<DBRowOut> batch;  // being filled
  bool closing = false;
  DBFileError error;  // of the thread, once it failed
  std::thread thread;

  // The writer's next rows, its error so far told first; false once closing with none left.
  bool Next(std::vector<DBRowOut>& rows, const DBFileError& e) {
    std::unique_lock lock(mutex);
    if (e.code != kSuccess) error = e;
    wake.wait(lock, [&] { return closing || !queue.empty(); });
    if (queue.empty()) return false;
    rows.swap(queue);
    return true;
  }
  void Add(const DBRowOut& row) {
    batch.push_back(row);
    if (batch.size() >= kProgressEvery) Hand();
  }
  void Hand() {
    if (batch.empty()) return;
    {
      std::lock_guard lock(mutex);
      if (queue.empty())
        queue.swap(batch);
      else
        queue.insert(queue.end(), batch.begin(), batch.end());
    }
    batch.clear();
    wake.notify_one();
  }
  void Stop() {
    if (!thread.joinable()) return;
    Hand();
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    wake.notify_one();
    thread.join();
  }
};

}  // namespace

struct DBChangesPipe::State : RowHandOff {
  std::filesystem::path path;
  std::vector<uint32> deletes;
  int64 expected = 0;
  ChangesWrite w;

  void Run() {
    // Nothing is written to the file before the commit: the rows being made may still
    // read it, which a page written early would lock them out of.
    DBFileError e = w.Begin(path, deletes, expected, false);
    std::vector<DBRowOut> rows;
    while (Next(rows, e)) {
      for (const DBRowOut& row : rows) {
        if (e.code != kSuccess) break;
        e = w.Put(row);
      }
      rows.clear();
    }
  }
};

DBChangesPipe::DBChangesPipe(const std::filesystem::path& path, std::vector<uint32> deletes, int64 expected,
                             const DBMeta::Verified& last)
    : fState(std::make_unique<State>()) {
  fState->path = path;
  fState->deletes = std::move(deletes);
  fState->expected = expected;
  fState->w.last = last;
  fState->batch.reserve(kProgressEvery);
  fState->thread = std::thread([state = fState.get()] { state->Run(); });
}

DBChangesPipe::~DBChangesPipe() {
  fState->Stop();
  if (fState->w.c.db && !sqlite3_get_autocommit(fState->w.c.db)) fState->w.Fail({});
}

void DBChangesPipe::Add(const DBRowOut& row) { fState->Add(row); }

DBFileError DBChangesPipe::Finish(const DBMeta& meta, DBMeta::Verified& verified) {
  verified = {};
  fState->Stop();
  if (fState->error.code != kSuccess) return fState->error;
  if (!fState->w.c.db || sqlite3_get_autocommit(fState->w.c.db)) return Error(kDBWriteError, kStageBegin);
  return fState->w.End(fState->path, meta, verified);
}

namespace {

// A new file's connection: schema made, the stored file attached and the UIDs it must not
// give in a table of their own (ATTACH cannot be inside the transaction), the transaction begun.
DBFileError BeginNewFile(Connection& c, const std::filesystem::path& path, const DBRowCopy* copy) {
  int rc = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, c);
  if (rc != SQLITE_OK) return Error(kDBWriteError, kStageOpen, rc);
  // The file is not in use until it is renamed into place: no journal, one flush at the end.
  sqlite3_exec(c.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
  sqlite3_exec(c.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  c.writeBack = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (c.writeBack >= 0)
    sqlite3_progress_handler(
        c.db, 50000,
        [](void* fd) {
          // Only a start: what the disk keeps is decided by the flush at the end.
          ::sync_file_range(*static_cast<int*>(fd), 0, 0, SYNC_FILE_RANGE_WRITE);
          return 0;
        },
        &c.writeBack);
  const std::string schema = std::string("CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value);") + kObjectsTable + ";";
  rc = sqlite3_exec(c.db, schema.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  c.counterAtStart = HeaderCounter(c.db);
  if (copy) {
    // The stored file's unchanged rows go across as they are; the path is bound, and so
    // is every UID left out.
    Statement attach;
    rc = Prepare(c.db, "ATTACH DATABASE ?1 AS stored", attach);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach.stmt, 1, copy->from.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(attach.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(c.db);
    }
    if (rc != SQLITE_OK) return Error(ReadErrorCode(rc), kStageOpen, rc);
    rc = sqlite3_exec(c.db, "CREATE TEMP TABLE skipped(uid INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  }
  rc = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageBegin, rc);
  if (!copy) return {};
  Statement skip;
  rc = Prepare(c.db, "INSERT OR IGNORE INTO temp.skipped(uid) VALUES(?1)", skip);
  for (std::size_t i = 0; rc == SQLITE_OK && i < copy->skip.size(); ++i) {
    sqlite3_reset(skip.stmt);
    sqlite3_bind_int64(skip.stmt, 1, copy->skip[i]);
    if (sqlite3_step(skip.stmt) != SQLITE_DONE) rc = sqlite3_errcode(c.db);
  }
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  return {};
}

// The stored rows not skipped (the UIDs given left out too), in UID order before any other
// row: the file's tree is then filled from one end to the other.
DBFileError CopyStoredRows(Connection& c, const DBMeta& meta, const std::vector<uint32>& written, int64& copied) {
  copied = 0;
  Statement skip;
  int rc = Prepare(c.db, "INSERT OR IGNORE INTO temp.skipped(uid) VALUES(?1)", skip);
  for (std::size_t i = 0; rc == SQLITE_OK && i < written.size(); ++i) {
    sqlite3_reset(skip.stmt);
    sqlite3_bind_int64(skip.stmt, 1, written[i]);
    if (sqlite3_step(skip.stmt) != SQLITE_DONE) rc = sqlite3_errcode(c.db);
  }
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  // Only rows that hold together: a damaged one is left behind, as a save of the open
  // document would not have it either.
  Statement across;
  rc = Prepare(c.db,
               "INSERT INTO main.objects(uid, class, data) SELECT uid, class, data FROM stored.objects "
               "WHERE uid NOT IN (SELECT uid FROM temp.skipped) AND uid BETWEEN 1 AND ?1 "
               "AND typeof(class) = 'integer' AND class BETWEEN 1 AND 4294967295 AND typeof(data) = 'blob' "
               "AND length(data) > 0 "
               "ORDER BY uid",
               across);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int64(across.stmt, 1, int64(meta.nextUID) - 1);
    rc = sqlite3_step(across.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(c.db);
  }
  if (rc != SQLITE_OK)
    return Error(rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB ? kDBDamagedError : kDBWriteError, kStageWrite, rc);
  copied = sqlite3_changes64(c.db);
  return {};
}

// The values (with a copy, the count is the rows written and copied); committed, closed, flushed.
DBFileError FinishNewFile(Connection& c, const std::filesystem::path& path, const DBMeta& meta, int64 rows,
                          DBRowCopy* copy, int64 copied, DBMeta::Verified* written) {
  DBMeta values = meta;
  if (copy) values.count = copy->written = copied + rows;
  values.countCounter = c.counterAtStart >= 0 ? (c.counterAtStart + 1) & 0xffffffff : -1;
  int rc = BindMeta(c.db, values);
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageWrite, rc);
  rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Error(WriteErrorCode(rc), kStageCommit, rc);
  if (copy) sqlite3_exec(c.db, "DETACH DATABASE stored", nullptr, nullptr, nullptr);
  rc = sqlite3_close_v2(c.db);
  c.db = nullptr;
  if (rc != SQLITE_OK) return Error(kDBWriteError, kStageCommit, rc);
  if (!FlushPath(path, false)) return Error(kDBWriteError, kStageFlush);
  if (written) {
    // Nobody else has the file yet: its count is true at the counter the commit left.
    const DBMeta::Verified state = FileState(path);
    *written = state.counter >= 0 && state.counter == values.countCounter ? state : DBMeta::Verified();
  }
  return {};
}

}  // namespace

DBFileError DBFile::WriteNew(const std::filesystem::path& path, const DBMeta& meta, const std::vector<DBRowOut>& rows,
                             const DBWriteProgress& progress, DBRowCopy* copy, DBMeta::Verified* written) {
  Connection c;
  DBFileError e = BeginNewFile(c, path, copy);
  if (e.code != kSuccess) return e;
  int64 copied = 0;
  if (copy) {
    std::vector<uint32> written;
    written.reserve(rows.size());
    for (const DBRowOut& row : rows) written.push_back(row.uid);
    if ((e = CopyStoredRows(c, meta, written, copied)).code != kSuccess) return e;
  }
  e = InsertRows(c.db, rows, progress, 0, static_cast<int64>(rows.size()));
  if (e.code != kSuccess) return e;
  return FinishNewFile(c, path, meta, static_cast<int64>(rows.size()), copy, copied, written);
}

struct DBFilePipe::State : RowHandOff {
  std::filesystem::path path;
  Connection c;

  void Run() {
    DBFileError e = BeginNewFile(c, path, nullptr);
    // Rows come in UID order but for those made again, which replace what was written.
    Statement append, replace;
    if (e.code == kSuccess) {
      int rc = Prepare(c.db, "INSERT INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", append);
      if (rc == SQLITE_OK)
        rc = Prepare(c.db, "INSERT OR REPLACE INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", replace);
      if (rc != SQLITE_OK) e = Error(WriteErrorCode(rc), kStageWrite, rc);
    }
    uint32 last = 0;
    std::vector<DBRowOut> rows;
    while (Next(rows, e)) {
      for (const DBRowOut& row : rows) {
        if (e.code != kSuccess) break;
        sqlite3_stmt* st = row.uid > last ? append.stmt : replace.stmt;
        last = std::max(last, row.uid);
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, row.uid);
        sqlite3_bind_int64(st, 2, row.cls);
        sqlite3_bind_blob(st, 3, row.data.empty() ? "" : static_cast<const void*>(row.data.data()),
                          static_cast<int>(row.data.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) e = Error(WriteErrorCode(rc), kStageWrite, rc, row.uid);
      }
      rows.clear();
    }
  }
};

DBFilePipe::DBFilePipe(const std::filesystem::path& path) : fState(std::make_unique<State>()) {
  fState->path = path;
  fState->batch.reserve(kProgressEvery);
  fState->thread = std::thread([state = fState.get()] { state->Run(); });
}

DBFilePipe::~DBFilePipe() { fState->Stop(); }

void DBFilePipe::Add(const DBRowOut& row) { fState->Add(row); }

DBFileError DBFilePipe::Finish(const DBMeta& meta, int64 rows, DBMeta::Verified* written) {
  fState->Stop();
  if (fState->error.code != kSuccess) return fState->error;
  if (!fState->c.db) return Error(kDBWriteError, kStageOpen);
  return FinishNewFile(fState->c, fState->path, meta, rows, nullptr, 0, written);
}

namespace {

// The byte a writer locks in its temporary file: far from the bytes SQLite locks for itself
// (from 1 GiB on), so that the two kinds of lock never meet.
constexpr off_t kTempLockByte = 0;

bool LockTempFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kTempLockByte;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// "<name>.tmp-" and six characters, as mkstemp makes them.
bool IsTempNameOf(const std::string& candidate, const std::string& prefix) {
  if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < candidate.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(candidate[i]))) return false;
  return true;
}

// Temporaries of earlier writes to the same target that were killed midway: a live writer
// holds the lock on its own, so only those whose lock can be taken are removed, with the
// journal SQLite may have left beside them.
void RemoveAbandonedTemps(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsTempNameOf(it->path().filename().string(), prefix)) found.push_back(it->path());
  for (const std::filesystem::path& temp : found) {
    // A link of that name is no temporary of ours: reported and left as it is.
    const int fd = OpenWithoutLinks(temp, O_RDWR);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    const bool plain = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (plain && LockTempFile(fd) && ::lstat(temp.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
      ::unlink((temp.string() + "-journal").c_str());
      ::unlink(temp.c_str());
    }
    ::close(fd);
  }
}

}  // namespace

DBFileError WriteFileReplacing(const std::filesystem::path& target, const DBMeta& meta,
                               const std::vector<DBRowOut>& rows, const DBWriteProgress& progress,
                               std::filesystem::path* tempUsed, DBRowCopy* copy,
                               const std::function<DBFileError(const std::filesystem::path& written)>& beforeRename,
                               DBMeta::Verified* written) {
  return ReplaceFileWith(
      target,
      [&](const std::filesystem::path& temp) { return DBFile::WriteNew(temp, meta, rows, progress, copy, written); },
      tempUsed, beforeRename);
}

DBFileError ReplaceFileWith(const std::filesystem::path& target,
                            const std::function<DBFileError(const std::filesystem::path& temp)>& write,
                            std::filesystem::path* tempUsed,
                            const std::function<DBFileError(const std::filesystem::path& written)>& beforeRename) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = target.filename().string() + ".tmp-";
  RemoveAbandonedTemps(folder, prefix);
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Error(kDBWriteError, kStageOpen, errno);
  if (FileEventListener* listener = GetFileEventListener()) listener->Made(pattern);
  // Held while the file is written: the next write to the target leaves it alone.
  LockTempFile(fd);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  const std::filesystem::path temp(pattern);
  if (tempUsed) *tempUsed = temp;
  // mkstemp makes the file private; a document gets the old file's permissions or the usual ones.
  std::error_code ec;
  auto perms = std::filesystem::status(target, ec).permissions();
  if (ec || perms == std::filesystem::perms::unknown)
    perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read;
  std::filesystem::permissions(temp, perms, ec);
  DBFileError e = write(temp);
  if (e.code == kSuccess && beforeRename) e = beforeRename(temp);
  if (e.code != kSuccess) {
    RemoveQuietly(temp);
    return e;
  }
  if (FileEventListener* listener = GetFileEventListener()) listener->Renaming(temp, target);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    e = Error(kDBWriteError, kStageRename, errno);
    RemoveQuietly(temp);
    return e;
  }
  // The rename itself must reach the disk before the old file is called gone.
  FlushPath(folder, true);
  return {};
}

std::vector<std::string> CheckDataBaseFile(const std::filesystem::path& path) { return DBFile::CheckIntegrity(path); }
int64 CountFullRowCounts() { return gFullRowCounts.load(std::memory_order_relaxed); }

}  // namespace vlhost
