// What the benchmarks share: the plug-in loaded into their host, a document of their own,
// the clock, and the measured step each can run once for an instruction count.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#ifdef VELLORA_HAVE_CALLGRIND_H
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/InterfacePtr.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace benchsupport {

// The built plug-in loaded into the host; false, and why on stderr, when it does not load.
inline bool LoadPlugIn(vlhost::Host& host) {
  std::string error;
  if (host.LoadPlugIn(std::filesystem::path(VELLORA_PLUGIN_DIR) / "libquire.so", error)) return true;
  std::fprintf(stderr, "plug-in not loaded: %s\n", error.c_str());
  return false;
}

// A new document database with its workspace made: the document (one reference, the
// caller's) and the workspace's swatch list.
inline InterfacePtr<ISwatchList> NewDocument(IDataBase*& db, IDocument*& document) {
  db = DBUtils::CreateDataBase(2, kFalse);
  db->CreateNew(0);
  db->NewUID(kDocBoss);
  document = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
  const UIDRef workspace = document->GetDocWorkSpace();
  db->EndTransaction();
  return InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(db->Instantiate(workspace.GetUID(), kSwatchListIID)));
}

// The plug-in loaded into a host of its own and a new document: what most benchmarks run
// on. ready is false when either is missing.
struct DocumentFixture {
  vlhost::Host host;
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  InterfacePtr<ISwatchList> list;
  bool ready = false;

  DocumentFixture() {
    if (!LoadPlugIn(host)) return;
    list = NewDocument(db, document);
    ready = bool(list);
  }
  ~DocumentFixture() {
    list.reset();
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
  }
  DocumentFixture(const DocumentFixture&) = delete;
  DocumentFixture& operator=(const DocumentFixture&) = delete;
};

// A database of its own whose root is of class `root`, which `definitions` (a boss file's
// text) defines, such as a swatch list as the application's is; the root's UID.
inline UID NewRootedDataBase(vlhost::Host& host, const char* definitions, PluginID plugin, const char* file,
                             ClassID root, IDataBase*& db) {
  std::vector<std::string> errors;
  host.GetObjectModel().LoadDefinitions(definitions, plugin, file, errors);
  db = DBUtils::CreateDataBase(2, kFalse);
  db->CreateNew(0);
  const UID uid = db->NewUID(root);
  db->EndTransaction();
  return uid;
}

// The calling thread's CPU time: the work's own, without the time the machine gave to others.
inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// True while a fixture warms up: what it runs then is not the measured step.
inline bool& WarmingUp() {
  static bool warming = false;
  return warming;
}

// The measured step, from construction to Stop(): timed on the thread's CPU clock and,
// under callgrind started with --instr-atstart=no, the only code whose instructions are
// counted, in every thread (instrumentation is switched for the whole process, whereas
// collection would be switched for the calling thread alone). Outside valgrind the client
// requests are a few instructions that do nothing.
class Measured {
 public:
  Measured() : counting_(!WarmingUp()), start_(CpuSeconds()) {
    if (counting_) CALLGRIND_START_INSTRUMENTATION;
  }
  ~Measured() { Stop(); }
  Measured(const Measured&) = delete;
  Measured& operator=(const Measured&) = delete;
  // The CPU seconds since construction; later calls answer the same.
  double Stop() {
    if (!stopped_) {
      if (counting_) CALLGRIND_STOP_INSTRUMENTATION;
      seconds_ = CpuSeconds() - start_;
      stopped_ = true;
    }
    return seconds_;
  }

 private:
  bool counting_;
  bool stopped_ = false;
  double start_;
  double seconds_ = 0;
};

// A command of the class aimed at a swatch list, not yet processed.
inline InterfacePtr<ICommand> ListCommand(ClassID cls, IRvUnknown* list) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list);
  return cmd;
}

// The new-color command of the list with the swatch's name set; the caller may set more
// before processing it.
inline InterfacePtr<ICommand> NewColorCommand(IRvUnknown* list, const char* name) {
  InterfacePtr<ICommand> make = ListCommand(kNewColorCmdBoss, list);
  InterfacePtr<IRenderingObject>(make, kRenderingObjectIID)->SetSwatchName(RvString(name, RvString::kNoTranslate));
  return make;
}

// The color the processed command made.
inline UID Made(ICommand* make) {
  CmdUtils::ProcessCommand(make);
  return make->GetItemListReference().First();
}

// The items put into the list by one add-swatches command.
inline void AddSwatches(IRvUnknown* list, const UIDList& items) {
  InterfacePtr<ICommand> add = ListCommand(kAddSwatchesCmdBoss, list);
  add->SetItemList(items);
  CmdUtils::ProcessCommand(add.get());
}

// A spot color of the RGB values made and listed in the list; its ink, looked up in the
// ink list (kInvalidUID without one).
inline UID NewSpotInk(IRvUnknown* list, IInkList* inks, const char* name, Q7Vector<RvReal> rgb) {
  InterfacePtr<ICommand> make = NewColorCommand(list, name);
  InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kRGBColorSpace, rgb);
  InterfacePtr<IInkData>(make, kInkDataIID)->SetColorModel(kSpotColorModel);
  AddSwatches(list, UIDList(::GetDataBase(list), Made(make.get())));
  return inks ? inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID() : kInvalidUID;
}

inline double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What `measure` answers when run in a child process forked for it: each round then starts
// from the same memory, not from what the rounds before it freed and scattered. 0 when the
// child fails.
template <class Measure>
double InFreshProcess(Measure measure) {
  int answer[2];
  if (pipe(answer) != 0) return 0;
  const pid_t pid = fork();
  if (pid < 0) {
    close(answer[0]);
    close(answer[1]);
    return 0;
  }
  if (pid == 0) {
    close(answer[0]);
    const double value = measure();
    const bool written = write(answer[1], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    _exit(written ? 0 : 1);
  }
  close(answer[1]);
  double value = 0;
  if (read(answer[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) value = 0;
  close(answer[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? value : 0;
}

// (fixture.*run)(n) on a new Fixture in this process; 0 when it is not ready. A fixture with
// a WarmUp() has it called first, untimed and uncounted.
template <class Fixture>
double OnFixture(double (Fixture::*run)(int32), int32 n) {
  Fixture fixture;
  if (!fixture.ready) return 0.0;
  if constexpr (requires { fixture.WarmUp(); }) {
    WarmingUp() = true;
    fixture.WarmUp();
    WarmingUp() = false;
  }
  return (fixture.*run)(n);
}

// The same in a fresh process; 0 when the child fails.
template <class Fixture>
double OnFreshFixture(double (Fixture::*run)(int32), int32 n) {
  return InFreshProcess([&] { return OnFixture(run, n); });
}

// False when a round of any of the lists failed (answered 0).
inline bool AllMeasured(std::initializer_list<const std::vector<double>*> rounds) {
  for (const std::vector<double>* times : rounds)
    for (double t : *times)
      if (t <= 0) return false;
  return true;
}

// The middle of the rounds (the mean of the two middle ones for an even count), 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A path of n and 2n swatches against its baseline at the same sizes (the median of three
// rounds), and the path at a smaller n and 2n (the median of five), each round a fresh
// fixture in a fresh process; the counters ratio_2n_over_n, baseline_ratio, ratio_at_SMALL
// and the medians in milliseconds. The benchmark is skipped when a round failed.
template <class Fixture>
void ReportDoubling(benchmark::State& state, double (Fixture::*run)(int32), double (Fixture::*baseline)(int32),
                    int32 n, int32 smallN) {
  std::vector<double> a, b, c, d, e, f;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      e.push_back(OnFreshFixture(run, smallN));
      f.push_back(OnFreshFixture(run, 2 * smallN));
      if (round >= 3) continue;
      a.push_back(OnFreshFixture(run, n));
      b.push_back(OnFreshFixture(run, 2 * n));
      c.push_back(OnFreshFixture(baseline, n));
      d.push_back(OnFreshFixture(baseline, 2 * n));
    }
  }
  if (!AllMeasured({&a, &b, &c, &d, &e, &f})) {
    state.SkipWithError("the plug-in did not load or a round failed");
    return;
  }
  auto ratio = [](const std::vector<double>& large, const std::vector<double>& small) {
    return Median(large) / Median(small);
  };
  state.counters["ratio_2n_over_n"] = ratio(b, a);
  state.counters["baseline_ratio"] = ratio(d, c);
  state.counters["ratio_at_" + std::to_string(smallN)] = ratio(f, e);
  state.counters["ms_n"] = Median(a) * 1e3;
  state.counters["ms_2n"] = Median(b) * 1e3;
  state.counters["baseline_ms_n"] = Median(c) * 1e3;
  state.counters["baseline_ms_2n"] = Median(d) * 1e3;
}

// The path at n and 2n and the direct way at n, the medians of `rounds` rounds, each on a
// fresh fixture in a fresh process; the counters ratio_2n_over_n, over_direct and the
// medians in milliseconds. The benchmark is skipped when a round failed.
template <class Fixture>
void ReportDoublingOverDirect(benchmark::State& state, double (Fixture::*run)(int32), double (Fixture::*direct)(int32),
                              int32 n, int rounds) {
  std::vector<double> a, b, c;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      a.push_back(OnFreshFixture(run, n));
      b.push_back(OnFreshFixture(run, 2 * n));
      c.push_back(OnFreshFixture(direct, n));
    }
  }
  if (!AllMeasured({&a, &b, &c})) {
    state.SkipWithError("the plug-in did not load or a round failed");
    return;
  }
  const double small = Median(a), large = Median(b), base = Median(c);
  state.counters["ratio_2n_over_n"] = large / small;
  state.counters["over_direct"] = small / base;
  state.counters["ms_n"] = small * 1e3;
  state.counters["ms_2n"] = large * 1e3;
  state.counters["ms_direct_n"] = base * 1e3;
}

// The median of `rounds` rounds of the path at n and at `large`, the sizes in turn, each on
// a fresh fixture in a fresh process; the counters ratio_large_over_n (named `ratioName`),
// ms_n and ms_large. The benchmark is skipped when a round failed.
template <class Fixture>
void ReportRatio(benchmark::State& state, double (Fixture::*run)(int32), int32 n, int32 large, int rounds,
                 const char* ratioName = "ratio_2n_over_n") {
  std::vector<double> a, b;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      a.push_back(OnFreshFixture(run, n));
      b.push_back(OnFreshFixture(run, large));
    }
  }
  if (!AllMeasured({&a, &b})) {
    state.SkipWithError("the plug-in did not load or a round failed");
    return;
  }
  state.counters[ratioName] = Median(b) / Median(a);
  state.counters["ms_n"] = Median(a) * 1e3;
  state.counters["ms_" + std::to_string(large)] = Median(b) * 1e3;
}

// ---- steps: each benchmark's measured step, run once at a size by `vellora_bench --step
// NAME N` (bench/count-instructions runs it under callgrind) ----

struct Step {
  std::string name;
  std::vector<int32> sizes;  // empty: the sizes the caller gives
  double limit;              // the largest ratio to the size before that the step should show
  double (*run)(int32 n);    // the measured step's seconds, 0 when it failed
};

inline std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

// What a step reports besides its time and instructions, such as bytes kept, by name.
inline std::map<std::string, double>& StepValues() {
  static std::map<std::string, double> values;
  return values;
}

struct RegisterStep {
  RegisterStep(const char* name, double (*run)(int32), std::vector<int32> sizes = {}, double limit = 2.2) {
    Steps().push_back(Step{name, std::move(sizes), limit, run});
  }
};

}  // namespace benchsupport
