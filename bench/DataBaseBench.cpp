// Saving and opening a database of 100,000 small persistent objects, each measured in the
// same run against raw SQLite writing and reading the same rows in one transaction; the
// counter "ratio" is the database's time over SQLite's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

namespace fs = std::filesystem;

constexpr int32 kObjects = 100000;
constexpr PluginID kBenchPlugin{0xf7f41};
constexpr RvIID kCounterIID{0xfd3e0};
constexpr RvIID kNameIID{0xfd3e1};
constexpr ClassID kSmallObjectBoss{0xf84e0};

class ICounter : public IRvUnknown {
 public:
  virtual int32 Get() const = 0;
  virtual void Set(int32 value) = 0;
};

class INameData : public IRvUnknown {
 public:
  virtual void Set(const std::string& name) = 0;
};

class Counter final : public CRvUnknown<ICounter> {
 public:
  explicit Counter(IRvUnknown* boss) : CRvUnknown(boss) {}
  int32 Get() const override { return fValue; }
  void Set(int32 value) override {
    PreDirty();
    fValue = value;
  }
  void ReadWrite(IRvStream* s, ImplementationID) { s->XferInt32(fValue); }

 private:
  int32 fValue = 0;
};

class NameData final : public CRvUnknown<INameData> {
 public:
  explicit NameData(IRvUnknown* boss) : CRvUnknown(boss) {}
  void Set(const std::string& name) override {
    PreDirty();
    fName = name;
  }
  void ReadWrite(IRvStream* s, ImplementationID) {
    int32 count = static_cast<int32>(fName.size());
    s->XferCount(count, 1);
    if (s->IsReading()) fName.assign(static_cast<std::size_t>(count), '\0');
    if (count > 0) s->XferByte(reinterpret_cast<uchar*>(fName.data()), count);
  }

 private:
  std::string fName;
};

const char* kDefinitions = R"(
implementation 0xf05e0 BenchCounter
implementation 0xf05e1 BenchName
boss 0xf84e0 kBenchSmallObjectBoss {
  0xfd3e0 -> 0xf05e0
  0xfd3e1 -> 0xf05e1
}
)";

template <class T>
void Install(IImplementationRegistry* registry, uint32 id) {
  registry->InstallImplementation(kBenchPlugin, ImplementationID(id), &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf,
                                  &ImplementationCallbacks<T>::ReadWrite, nullptr, nullptr);
}

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// A host with the bench objects, and a database of them with every object changed.
struct Fixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  std::vector<std::vector<uint8>> rows;  // the same rows, for raw SQLite

  Fixture() {
    std::vector<std::string> errors;
    host.GetObjectModel().LoadDefinitions(kDefinitions, kBenchPlugin, "bench.bosses", errors);
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    Install<Counter>(registry.get(), 0xf05e0);
    Install<NameData>(registry.get(), 0xf05e1);
    db = DBUtils::CreateDataBase(1, kFalse);
    db->CreateNew(0);
    for (int32 i = 0; i < kObjects; ++i) {
      const UID uid = db->NewUID(kSmallObjectBoss);
      InterfacePtr<ICounter>(static_cast<ICounter*>(db->Instantiate(uid, kCounterIID)))->Set(i);
      InterfacePtr<INameData>(static_cast<INameData*>(db->Instantiate(uid, kNameIID)))->Set("object " + std::to_string(i));
    }
    vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(db);
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
      rows.emplace_back();
      source->LoadStreamBytes(uid, kInvalidImpl, rows.back());
    }
  }
  ~Fixture() { DBUtils::DeleteDataBase(db); }

  fs::path Path(const char* name) const { return host.GetProfileFolder() / name; }

  void ChangeAll(int32 round) {
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
      InterfacePtr<ICounter>(static_cast<ICounter*>(db->Instantiate(uid, kCounterIID)))->Set(round);
  }
};

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Raw SQLite: the rows into a table in one transaction, with the journal and flushing the
// database uses: a new file without a journal, flushed once at the end; an existing one
// through a rollback journal with every step flushed, the journal's folder too after it goes.
double RawWrite(const fs::path& path, const std::vector<std::vector<uint8>>& rows, bool fresh) {
  std::error_code ec;
  if (fresh) fs::remove(path, ec);
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, fresh ? "PRAGMA journal_mode=OFF" : "PRAGMA journal_mode=DELETE");
  Exec(db, fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=EXTRA");
  if (fresh) {
    Exec(db, "CREATE TABLE objects(uid INTEGER PRIMARY KEY, class INTEGER NOT NULL, data BLOB)");
    Exec(db, "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value)");
  }
  Exec(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  int64 uid = 0;
  for (const auto& row : rows) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, ++uid);
    sqlite3_bind_int64(st, 2, kSmallObjectBoss.Get());
    sqlite3_bind_blob(st, 3, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  if (fresh) {
    // The values a database file holds, as many as ours.
    const char* keys[] = {"magic", "format", "byteorder", "app.major", "app.minor", "filetype",
                          "creator", "root", "nextuid", "count", "generation", "count.changecounter"};
    sqlite3_prepare_v2(db, "INSERT INTO meta(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
    for (const char* key : keys) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, 1);
      sqlite3_step(st);
    }
    sqlite3_finalize(st);
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
  if (fresh) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return Milliseconds(start);
}

// Raw SQLite: what an open needs, the file's values and the root's row (UID 1).
double RawOpen(const fs::path& path, std::vector<std::vector<uint8>>& into) {
  into.clear();
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM meta", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) into.emplace_back(1, static_cast<uint8>(sqlite3_column_int(st, 1)));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT class, data FROM objects WHERE uid = 1", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) {
    const auto* blob = static_cast<const uint8*>(sqlite3_column_blob(st, 1));
    into.emplace_back(blob, blob + sqlite3_column_bytes(st, 1));
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return Milliseconds(start);
}

// Raw SQLite: every row read into memory.
double RawRead(const fs::path& path, std::vector<std::vector<uint8>>& into) {
  into.clear();
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT uid, class, data FROM objects ORDER BY uid", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* blob = static_cast<const uint8*>(sqlite3_column_blob(st, 2));
    into.emplace_back(blob, blob + sqlite3_column_bytes(st, 2));
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return Milliseconds(start);
}

// Both sides of a round, in turns: which goes first alternates, so neither gains from order.
template <class Ours, class Raw>
void InTurn(int64 round, Ours ours, Raw raw) {
  if (round % 2 == 0) {
    ours();
    raw();
  } else {
    raw();
    ours();
  }
}

constexpr int kRounds = 10;

void Report(benchmark::State& state, double ours, double raw, int64 iterations) {
  state.counters["ours_ms"] = ours / static_cast<double>(iterations);
  state.counters["sqlite_ms"] = raw / static_cast<double>(iterations);
  state.counters["ratio"] = raw > 0 ? ours / raw : 0;
}

// One untimed round to warm both sides up (caches, the heap, the files' blocks), then the
// timed rounds; round(n) leaves our time in t and raw SQLite's in r, in milliseconds.
template <class Round>
void RunRounds(benchmark::State& state, Round round, const double& t, const double& r) {
  round(0);
  double ours = 0, raw = 0;
  int64 n = 0;
  for (auto _ : state) {
    round(++n);
    ours += t;
    raw += r;
    state.SetIterationTime(t / 1000.0);
  }
  Report(state, ours, raw, n);
}

// A first save: the whole database into a new file.
void BM_DataBaseSaveAs(benchmark::State& state) {
  Fixture f;
  const fs::path mine = f.Path("saveas.vldb");
  double t = 0, r = 0;
  auto round = [&](int64 n) {
    InTurn(
        n,
        [&] {
          auto start = std::chrono::steady_clock::now();
          f.db->SaveAs(VlFile(mine), kTrue);  // a copy: every object stays changed
          t = Milliseconds(start);
        },
        [&] { r = RawWrite(f.Path("raw-saveas.db"), f.rows, true); });
  };
  RunRounds(state, round, t, r);
}
BENCHMARK(BM_DataBaseSaveAs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// A save of every object changed, into the database's file.
void BM_DataBaseSave(benchmark::State& state) {
  Fixture f;
  f.db->SaveAs(VlFile(f.Path("save.vldb")), kFalse);
  // Saved over in place, as a document's save does: its file held for writing.
  f.db->GetAccess()->SwitchMode(IDataBaseAccess::kWriting);
  RawWrite(f.Path("raw-save.db"), f.rows, true);
  double t = 0, r = 0;
  auto round = [&](int64 n) {
    f.ChangeAll(static_cast<int32>(n) + 1);
    InTurn(
        n,
        [&] {
          auto start = std::chrono::steady_clock::now();
          f.db->Save();
          t = Milliseconds(start);
        },
        [&] { r = RawWrite(f.Path("raw-save.db"), f.rows, false); });
  };
  RunRounds(state, round, t, r);
}
BENCHMARK(BM_DataBaseSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// Opening, against raw SQLite reading what an open needs: the file's values and the root.
void BM_DataBaseOpen(benchmark::State& state) {
  Fixture f;
  const fs::path mine = f.Path("open.vldb");
  const fs::path theirs = f.Path("raw-open.db");
  f.db->SaveAs(VlFile(mine), kTrue);
  RawWrite(theirs, f.rows, true);
  std::vector<std::vector<uint8>> read;
  double t = 0, r = 0;
  auto round = [&](int64 n) {
    InTurn(
        n,
        [&] {
          IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
          auto start = std::chrono::steady_clock::now();
          db->Open(VlFile(mine), Q7::kSuppressUI, IDataBase::kOpenOriginal);
          t = Milliseconds(start);
          DBUtils::DeleteDataBase(db);
        },
        [&] { r = RawOpen(theirs, read); });
  };
  RunRounds(state, round, t, r);
}
BENCHMARK(BM_DataBaseOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// Opening and then reading every object's implementations from their stored items.
void BM_DataBaseOpenAndReadAll(benchmark::State& state) {
  Fixture f;
  const fs::path mine = f.Path("openall.vldb");
  const fs::path theirs = f.Path("raw-openall.db");
  f.db->SaveAs(VlFile(mine), kTrue);
  RawWrite(theirs, f.rows, true);
  std::vector<std::vector<uint8>> read;
  int64 sum = 0;
  double t = 0, r = 0;
  auto round = [&](int64 n) {
    InTurn(
        n,
        [&] {
          IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
          auto start = std::chrono::steady_clock::now();
          db->Open(VlFile(mine), Q7::kSuppressUI, IDataBase::kOpenOriginal);
          for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
            sum += InterfacePtr<ICounter>(static_cast<ICounter*>(db->Instantiate(uid, kCounterIID)))->Get();
          t = Milliseconds(start);
          DBUtils::DeleteDataBase(db);
        },
        [&] { r = RawRead(theirs, read); });
  };
  RunRounds(state, round, t, r);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DataBaseOpenAndReadAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The same once for an instruction count: 1 raw SQLite reading every row, 2 the database's
// open and its walk reading every object, so that the ratio printed is ours over raw SQLite.
double OpenAndReadAllStep(int32 n) {
  if (n != 1 && n != 2) return 0;
  Fixture f;
  const fs::path path = f.Path(n == 1 ? "step-raw.db" : "step.vldb");
  if (n == 1)
    RawWrite(path, f.rows, true);
  else
    f.db->SaveAs(VlFile(path), kTrue);
  std::vector<std::vector<uint8>> read;
  int64 sum = 0;
  IDataBase* db = n == 2 ? DBUtils::CreateDataBase(1, kFalse) : nullptr;
  benchsupport::Measured step;
  if (n == 1) {
    RawRead(path, read);
    sum = static_cast<int64>(read.size());
  } else {
    db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal);
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
      sum += InterfacePtr<ICounter>(static_cast<ICounter*>(db->Instantiate(uid, kCounterIID)))->Get() >= 0 ? 1 : 0;
  }
  const double seconds = step.Stop();
  if (db) DBUtils::DeleteDataBase(db);
  return sum == kObjects ? seconds : 0;
}
const benchsupport::RegisterStep kOpenAndReadAllStep("BM_DataBaseOpenAndReadAllOverRaw", OpenAndReadAllStep, {1, 2}, 1.5);

}  // namespace
