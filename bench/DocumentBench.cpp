// Documents as a user's would be: made by the document list, a spread and its page items
// made by the new-page-item command, saved. Each figure is a ratio measured in one run,
// the median of paired rounds in alternating order:
// - open of a 100,000-object document over a 100-object one, in this process and as
//   "vellora info" in a child process;
// - SaveAs of the large document over raw SQLite inserting the same rows into a new file,
//   with every object changed and with 1% changed;
// - the first Save of one changed object after the open (and after a Save As) in the large
//   document over the same in the small one;
// - the peak resident set of a child process opening each, large over small.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IHierarchy.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPlugIn.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/Render.h"
#include "vltest/TestHost.h"

extern "C" IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;

constexpr int32 kLarge = 100000;
constexpr int32 kSmall = 100;
constexpr int kRounds = 11;
constexpr ClassID kDocBoss{0xe01};
constexpr int32 kUndoSupported = 1;

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

using benchsupport::Median;

InterfacePtr<IDocumentList> DocumentList() {
  InterfacePtr<IRvUnknown> app(GetExecutionContextSession()->QueryApplication());
  return InterfacePtr<IDocumentList>(app.get(), UseDefaultIID());
}

// A new document of about `objects` stored objects: a spread and page items on its
// item layer, each made by the command, saved to path and closed.
void MakeDocument(const fs::path& path, int32 objects) {
  InterfacePtr<IDocumentList> list = DocumentList();
  IDocument* doc = list->NewDoc(kDocBoss, 0, nullptr, kUndoSupported);
  IDataBase* db = ::GetDataBase(doc);
  vlhost::AddFirstSpread(db);
  vlhost::PageLocation where;
  vlhost::FindPage(db, 0, where);
  InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
  InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
  const UID parent = ::GetUID(layer.get());
  auto count = [db] {
    int32 n = 0;
    for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid)) ++n;
    return n;
  };
  auto item = [&](ClassID cls, RvPoint origin, UID under) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    data->Set(db, cls, {origin, origin + RvPoint(20, 10)}, under);
    CmdUtils::ProcessCommand(command.get());
    return command->GetItemList()->First();
  };
  // Rectangles in groups of a hundred, as a page of a real document might group them.
  UID group = kInvalidUID;
  for (int32 n = count(), i = 0; n < objects; ++n, ++i) {
    const RvPoint origin(where.bounds.Left() + i % 500, where.bounds.Top() + (i / 500) % 700);
    if (i % 101 == 0)
      group = item(kGroupItemBoss, origin, parent);
    else
      item(kSplineItemBoss, origin, group);
  }
  doc->SaveAs(VlFile(path));
  list->CloseDoc(doc);
}

// The documents are made once per run into a folder of their own; each benchmark has a
// host of its own (only one runs at a time, and the other benchmarks make theirs).
struct DocumentFolder {
  fs::path path;
  DocumentFolder() {
    std::string pattern = (fs::temp_directory_path() / "vellora-docbench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~DocumentFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

const fs::path& Folder() {
  static DocumentFolder folder;
  return folder.path;
}

struct Documents {
  vltest::TestHost host;
  fs::path small = Folder() / "small.vldoc";
  fs::path large = Folder() / "large.vldoc";

  Documents() {
    std::string error;
    host.GetHost().LoadLinkedPlugIn(GetPlugIn(), fs::path(VELLORA_PLUGIN_DIR) / "quire.res", error);
    if (!fs::exists(small)) MakeDocument(small, kSmall);
    if (!fs::exists(large)) MakeDocument(large, kLarge);
  }
  ~Documents() {
    if (InterfacePtr<IDocumentList> list = DocumentList()) list->CloseAllDocs();
  }
};

// The original, under its lock, as a user opens a document.
IDocument* OpenOriginal(const fs::path& path) {
  return DocumentList()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, 0, kTrue, kUndoSupported);
}

// A child process's time and peak resident set.
struct ChildRun {
  double ms = 0;
  long maxKB = 0;
};

// A child's peak resident set counts the memory of the process it was forked or spawned
// from, so children are started by a helper forked before this process grew: it reads
// NUL-separated arguments ending with an empty one, runs them and answers a ChildRun.
class Spawner {
 public:
  Spawner() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(in[1]);
      close(out[0]);
      Serve(in[0], out[1]);
      _exit(0);
    }
    close(in[0]);
    close(out[1]);
    fRequests = in[1];
    fAnswers = out[0];
  }

  ChildRun Run(const std::vector<std::string>& args) {
    ChildRun run;
    std::string request;
    for (const std::string& a : args) request += a + '\0';
    request += '\0';
    if (fRequests < 0 || write(fRequests, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
      return run;
    if (read(fAnswers, &run, sizeof run) != static_cast<ssize_t>(sizeof run)) return ChildRun();
    return run;
  }

 private:
  static void Serve(int requests, int answers) {
    std::vector<std::string> args(1);
    char c = 0;
    while (read(requests, &c, 1) == 1) {
      if (c != '\0') {
        args.back() += c;
        continue;
      }
      if (!args.back().empty()) {
        args.emplace_back();
        continue;
      }
      args.pop_back();
      ChildRun run = RunOne(args);
      if (write(answers, &run, sizeof run) != static_cast<ssize_t>(sizeof run)) return;
      args.assign(1, std::string());
    }
  }

  static ChildRun RunOne(std::vector<std::string>& args) {
    ChildRun run;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) run.maxKB = usage.ru_maxrss;
    run.ms = Milliseconds(start);
    return run;
  }

  int fRequests = -1;
  int fAnswers = -1;
};

Spawner gSpawner;  // made while the process is small

ChildRun RunVellora(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{(fs::path(VELLORA_BINARY_DIR) / "app" / "vellora").string(), "--profile",
                                (Folder() / "cli-profile").string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return gSpawner.Run(args);
}

// Paired rounds: large and small (or ours and raw) in turns, which goes first
// alternating; one untimed round first. Reports the median of the rounds' ratios.
template <class A, class B>
void Paired(benchmark::State& state, A a, B b, const char* aName, const char* bName, bool times = true) {
  a();
  b();
  std::vector<double> ratios, as, bs;
  int64 n = 0;
  for (auto _ : state) {
    double ta = 0, tb = 0;
    if (n++ % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    as.push_back(ta);
    bs.push_back(tb);
    ratios.push_back(tb > 0 ? ta / tb : 0);
    state.SetIterationTime(times ? ta / 1000.0 : 0.0);
  }
  state.counters[aName] = Median(as);
  state.counters[bName] = Median(bs);
  state.counters["ratio"] = Median(ratios);
}

void BM_DocumentOpenLargeOverSmall(benchmark::State& state) {
  Documents d;
  auto open = [](const fs::path& path) {
    const auto start = std::chrono::steady_clock::now();
    IDocument* doc = OpenOriginal(path);
    const double ms = Milliseconds(start);
    if (doc) DocumentList()->CloseDoc(doc);
    return ms;
  };
  Paired(state, [&] { return open(d.large); }, [&] { return open(d.small); }, "large_ms", "small_ms");
}
BENCHMARK(BM_DocumentOpenLargeOverSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_DocumentInfoLargeOverSmall(benchmark::State& state) {
  Documents d;
  Paired(
      state, [&] { return RunVellora({"info", d.large.string()}).ms; },
      [&] { return RunVellora({"info", d.small.string()}).ms; }, "large_ms", "small_ms");
}
BENCHMARK(BM_DocumentInfoLargeOverSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The peak resident set is not a time: only the counters carry it.
void BM_DocumentPeakMemoryLargeOverSmall(benchmark::State& state) {
  Documents d;
  Paired(
      state, [&] { return static_cast<double>(RunVellora({"info", d.large.string()}).maxKB); },
      [&] { return static_cast<double>(RunVellora({"info", d.small.string()}).maxKB); }, "large_kB", "small_kB",
      false);
}
BENCHMARK(BM_DocumentPeakMemoryLargeOverSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

struct Row {
  int64 uid;
  int64 cls;
  std::vector<uint8> data;
};

// Raw SQLite writing a new file as a save-as does: no journal, flushed once at the end.
double RawInsert(const fs::path& path, const std::vector<Row>& rows) {
  std::error_code ec;
  fs::remove(path, ec);
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA journal_mode=OFF");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db, "CREATE TABLE objects(uid INTEGER PRIMARY KEY, class INTEGER NOT NULL, data BLOB)");
  Exec(db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value)");
  Exec(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  for (const Row& row : rows) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, row.uid);
    sqlite3_bind_int64(st, 2, row.cls);
    sqlite3_bind_blob(st, 3, row.data.data(), static_cast<int>(row.data.size()), SQLITE_STATIC);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return Milliseconds(start);
}

// An object with every implementation of its class made and marked changed, so that its
// whole row is written afresh by its implementations' code.
void ChangeObject(IDataBase* db, UID uid) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), kPluginRegistryIID);
  const ClassID cls = db->GetClass(uid);
  std::vector<InterfacePtr<IRvUnknown>> held;
  for (int32 i = 0, count = registry->CountInterfaces(cls); i < count; ++i)
    held.emplace_back(db->Instantiate(uid, registry->GetNthInterface(cls, i)));
  db->PreDirty(uid, kInvalidImpl);
}

void Change(IDataBase* db, int32 every) {
  int32 n = 0;
  for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid))
    if (n++ % every == 0) ChangeObject(db, uid);
}

void SaveAsOverRaw(benchmark::State& state, int32 every) {
  Documents d;
  IDocument* doc = OpenOriginal(d.large);
  IDataBase* db = ::GetDataBase(doc);
  std::vector<Row> rows;
  vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(db);
  for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid)) {
    rows.push_back({uid.Get(), db->GetClass(uid).Get(), {}});
    source->LoadStreamBytes(uid, kInvalidImpl, rows.back().data);
  }
  Change(db, every);
  const fs::path mine = d.host.GetProfileFolder() / "saveas-copy.vldoc";
  const fs::path theirs = d.host.GetProfileFolder() / "saveas-raw.db";
  Paired(
      state,
      [&] {
        std::error_code ec;
        fs::remove(mine, ec);  // a new file, as raw SQLite's is
        const auto start = std::chrono::steady_clock::now();
        db->SaveAs(VlFile(mine), kTrue);  // a copy: what changed stays changed
        return Milliseconds(start);
      },
      [&] { return RawInsert(theirs, rows); }, "ours_ms", "sqlite_ms");
  DocumentList()->CloseDoc(doc);
}

void BM_DocumentSaveAsAllChangedOverSQLite(benchmark::State& state) { SaveAsOverRaw(state, 1); }
BENCHMARK(BM_DocumentSaveAsAllChangedOverSQLite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_DocumentSaveAsOnePercentChangedOverSQLite(benchmark::State& state) { SaveAsOverRaw(state, 100); }
BENCHMARK(BM_DocumentSaveAsOnePercentChangedOverSQLite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);

// A copy of the document at from, opened as its original and switched to writing, as a
// user's document is before a save; one of its objects named (the last UID, read alone).
struct OpenForSave {
  IDocument* doc = nullptr;
  IDataBase* db = nullptr;
  UID item = kInvalidUID;

  OpenForSave(const fs::path& from, const fs::path& path) {
    std::error_code ec;
    fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
    doc = OpenOriginal(path);
    db = doc ? ::GetDataBase(doc) : nullptr;
    if (!db) return;
    db->GetAccess()->SwitchMode(IDataBaseAccess::kWriting);
    for (uint32 uid = db->GetUIDBound(); uid > 0 && !item.IsValid(); --uid)
      if (db->IsValidUID(UID(uid))) item = UID(uid);
  }
  // Saved as path, which the database is now the document of.
  bool SaveAs(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (db->SaveAs(VlFile(path), kFalse) != kSuccess) return false;
    return db->GetAccess()->SwitchMode(IDataBaseAccess::kWriting) == kSuccess;
  }
  ~OpenForSave() {
    if (!doc) return;
    db->GetAccess()->SwitchMode(IDataBaseAccess::kReading);
    DocumentList()->CloseDoc(doc);
  }
};

// The first save of one changed object after the open (or after a Save As), each round on a
// fresh copy: what a user's first save costs, not only the saves after it.
double FirstSaveOfOneChange(const fs::path& from, const fs::path& folder, bool afterSaveAs) {
  OpenForSave o(from, folder / "first-save.vldoc");
  if (!o.item.IsValid() || (afterSaveAs && !o.SaveAs(folder / "first-save-as.vldoc"))) return 0;
  ChangeObject(o.db, o.item);
  const auto start = std::chrono::steady_clock::now();
  const ErrorCode saved = o.db->Save();
  const double ms = Milliseconds(start);
  return saved == kSuccess ? ms : 0;
}

void SaveOneChangedLargeOverSmall(benchmark::State& state, bool afterSaveAs) {
  Documents d;
  const fs::path folder = d.host.GetProfileFolder();
  Paired(
      state, [&] { return FirstSaveOfOneChange(d.large, folder, afterSaveAs); },
      [&] { return FirstSaveOfOneChange(d.small, folder, afterSaveAs); }, "large_ms", "small_ms");
}

void BM_DocumentSaveOneChangedLargeOverSmall(benchmark::State& state) { SaveOneChangedLargeOverSmall(state, false); }
BENCHMARK(BM_DocumentSaveOneChangedLargeOverSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_DocumentSaveOneChangedAfterSaveAsLargeOverSmall(benchmark::State& state) {
  SaveOneChangedLargeOverSmall(state, true);
}
BENCHMARK(BM_DocumentSaveOneChangedAfterSaveAsLargeOverSmall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRounds);

// ---- steps for bench/count-instructions. Those "over" a baseline run the baseline at size 1
// and ours at size 2, so that the ratio the script prints is ours over the baseline. ----

// The documents of the steps, made once into the build folder and kept for later runs
// (through a temporary name: steps run side by side).
fs::path StepDocument(int32 objects) {
  const fs::path folder = fs::path(VELLORA_BINARY_DIR) / "bench-documents";
  const fs::path path = folder / ("document-" + std::to_string(objects) + ".vldoc");
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  fs::create_directories(folder, ec);
  const fs::path temp = folder / ("making-" + std::to_string(getpid()) + "-" + std::to_string(objects) + ".vldoc");
  MakeDocument(temp, objects);
  fs::rename(temp, path, ec);
  return path;
}

struct StepHost {
  vltest::TestHost host;
  bool ready = false;
  StepHost() {
    std::string error;
    ready = host.GetHost().LoadLinkedPlugIn(GetPlugIn(), fs::path(VELLORA_PLUGIN_DIR) / "quire.res", error);
  }
  ~StepHost() {
    if (InterfacePtr<IDocumentList> list = DocumentList()) list->CloseAllDocs();
  }
  fs::path Path(const char* name) const { return host.GetProfileFolder() / name; }
};

std::vector<Row> RowsOf(IDataBase* db) {
  std::vector<Row> rows;
  vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(db);
  for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid)) {
    rows.push_back({uid.Get(), db->GetClass(uid).Get(), {}});
    source->LoadStreamBytes(uid, kInvalidImpl, rows.back().data);
  }
  return rows;
}

// Raw SQLite replacing the rows in an existing file as a save into it does: a rollback
// journal, every step flushed, the journal's folder too.
double RawReplace(const fs::path& path, const std::vector<Row>& rows) {
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA journal_mode=DELETE");
  Exec(db, "PRAGMA synchronous=EXTRA");
  Exec(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO objects(uid, class, data) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  for (const Row& row : rows) {
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, row.uid);
    sqlite3_bind_int64(st, 2, row.cls);
    sqlite3_bind_blob(st, 3, row.data.data(), static_cast<int>(row.data.size()), SQLITE_STATIC);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return Milliseconds(start);
}

template <bool kAfterSaveAs>
double FirstSaveStep(int32 n) {
  StepHost h;
  if (!h.ready) return 0;
  const fs::path from = StepDocument(n);
  OpenForSave o(from, h.Path("step-save.vldoc"));
  if (!o.item.IsValid() || (kAfterSaveAs && !o.SaveAs(h.Path("step-save-as.vldoc")))) return 0;
  ChangeObject(o.db, o.item);
  benchsupport::Measured step;
  const ErrorCode saved = o.db->Save();
  const double seconds = step.Stop();
  return saved == kSuccess ? seconds : 0;
}

// The step's time on the clock: its seconds are the calling thread's CPU time alone, which
// leaves out what a writer thread does beside it.
void WallMs(double ms) { benchsupport::StepValues()["wall_ms"] = ms; }

// Every object of the large document changed, then written to a new file (1: raw SQLite
// inserting the same rows, 2: the database's Save As of a copy).
double SaveAsAllChangedStep(int32 n) {
  StepHost h;
  if (!h.ready || (n != 1 && n != 2)) return 0;
  OpenForSave o(StepDocument(kLarge), h.Path("step-saveas.vldoc"));
  if (!o.db) return 0;
  Change(o.db, 1);
  const fs::path target = h.Path(n == 1 ? "step-saveas-raw.db" : "step-saveas-copy.vldoc");
  if (n == 1) {
    const std::vector<Row> rows = RowsOf(o.db);
    benchsupport::Measured step;
    WallMs(RawInsert(target, rows));
    return step.Stop();
  }
  const auto start = std::chrono::steady_clock::now();
  benchsupport::Measured step;
  const ErrorCode saved = o.db->SaveAs(VlFile(target), kTrue);
  const double seconds = step.Stop();
  WallMs(Milliseconds(start));
  return saved == kSuccess ? seconds : 0;
}

// Every object of the large document changed, then saved into its file (1: raw SQLite
// replacing the same rows in a copy of the file, 2: the database's Save).
double SaveAllChangedStep(int32 n) {
  StepHost h;
  if (!h.ready || (n != 1 && n != 2)) return 0;
  OpenForSave o(StepDocument(kLarge), h.Path("step-save-all.vldoc"));
  if (!o.db) return 0;
  Change(o.db, 1);
  if (n == 1) {
    const std::vector<Row> rows = RowsOf(o.db);
    const fs::path raw = h.Path("step-save-all-raw.db");
    std::error_code ec;
    fs::copy_file(StepDocument(kLarge), raw, fs::copy_options::overwrite_existing, ec);
    benchsupport::Measured step;
    WallMs(RawReplace(raw, rows));
    return step.Stop();
  }
  const auto start = std::chrono::steady_clock::now();
  benchsupport::Measured step;
  const ErrorCode saved = o.db->Save();
  const double seconds = step.Stop();
  WallMs(Milliseconds(start));
  return saved == kSuccess ? seconds : 0;
}

// The large document's file opened and every object's row taken in (1: read whole at open,
// as a copy is; 2: opened lazily as an original, then a walk of every object, as check and
// conversion walk it). Open included.
double OpenAndWalkStep(int32 n) {
  StepHost h;
  if (!h.ready || (n != 1 && n != 2)) return 0;
  const fs::path path = h.Path("step-walk.vldoc");
  std::error_code ec;
  fs::copy_file(StepDocument(kLarge), path, fs::copy_options::overwrite_existing, ec);
  IDataBase* db = DBUtils::CreateDataBase(kUndoSupported, kFalse);
  int64 objects = 0;
  benchsupport::Measured step;
  ErrorCode opened = db->Open(VlFile(path), Q7::kSuppressUI, n == 1 ? IDataBase::kOpenCopy : IDataBase::kOpenOriginal);
  for (UID uid = db->GetFirstUID(); opened == kSuccess && uid.IsValid(); uid = db->GetNextUID(uid))
    objects += db->GetClass(uid).IsValid() ? 1 : 0;
  const double seconds = step.Stop();
  DBUtils::DeleteDataBase(db);
  benchsupport::StepValues()["objects"] = static_cast<double>(objects);
  return opened == kSuccess && objects > kLarge / 2 ? seconds : 0;
}

const benchsupport::RegisterStep kSteps[] = {
    {"DocumentFirstSaveOfOneChange", FirstSaveStep<false>, {kSmall, kLarge}, 2.0},
    {"DocumentFirstSaveOfOneChangeAfterSaveAs", FirstSaveStep<true>, {kSmall, kLarge}, 2.0},
    {"DocumentSaveAsAllChangedOverRaw", SaveAsAllChangedStep, {1, 2}, 1.6},
    {"DocumentSaveAllChangedOverRaw", SaveAllChangedStep, {1, 2}, 1.6},
    {"DocumentOpenAndWalkOverWholeRead", OpenAndWalkStep, {1, 2}, 1.5},
};

}  // namespace
