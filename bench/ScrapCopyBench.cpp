// Copying 10,000 objects into another database with the scrap utilities, measured in the
// same run against copying their stored rows directly (a read stream of each row into a
// write stream of a new object); the counter "ratio" is the utilities' time over the
// direct copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "scrap/IScrapUtils.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IPlugIn.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

// Builds one source database of small objects, then in each benchmark round copies all of it
// twice, first through the scrap utilities and then row by row. Both copies start from the same
// untouched source and write into a new target of their own, so neither sees objects left by the
// other. The two times are summed over the rounds and become counters at the end.
extern "C" IPlugIn* GetPlugIn();

namespace {

constexpr int32 kObjects = 10000;
constexpr int32 kRounds = 5;
constexpr ClassID kCopyBenchBoss{0xf84f0};
constexpr PluginID kBenchPlugin{0xf7f42};
// A lock count and a stored UID: two of the plug-in's records.
const char* kDefinitions = "boss 0xf84f0 kCopyBenchBoss {\n 0x1f20 -> 0x118\n 0x133 -> 0x119\n}\n";

double MillisecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The destructor body runs before the members are destroyed, so the source database is deleted
// while the host is still alive.
struct CopyFixture {
  vlhost::Host host;
  IDataBase* source = nullptr;
  UIDList objects;

  CopyFixture() {
    std::string error;
    host.LoadLinkedPlugIn(GetPlugIn(), std::filesystem::path(VELLORA_PLUGIN_DIR) / "quire.res", error);
    std::vector<std::string> errors;
    // The boss must be defined before the loop below creates objects of that class.
    host.GetObjectModel().LoadDefinitions(kDefinitions, kBenchPlugin, "copybench.bosses", errors);
    source = DBUtils::CreateDataBase(1, kFalse);
    source->CreateNew(0);
    objects = UIDList(source);
    for (int32 n = 0; n < kObjects; ++n) {
      const UID uid = source->NewUID(kCopyBenchBoss);
      InterfacePtr<IUIDRefCount>(static_cast<IUIDRefCount*>(source->Instantiate(uid, kSwatchLockCountIID)))->Increment();
      objects.Append(uid);
    }
  }
  ~CopyFixture() { DBUtils::DeleteDataBase(source); }

  // The caller owns the database and deletes it; both copy methods do so after reading the clock,
  // which keeps creation and deletion out of the timing.
  static IDataBase* NewTarget() {
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    db->CreateNew(0);
    return db;
  }

  double CopyWithUtilities() {
    IDataBase* target = NewTarget();
    Utils<IScrapUtils> utils;
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    UIDList copies(target);
    const auto start = std::chrono::steady_clock::now();
    map->BeginTransfer(source, target);
    utils->CopyPersistentObjects(objects, copies, nullptr);
    map->EndTransfer();
    const double ms = MillisecondsSince(start);
    DBUtils::DeleteDataBase(target);
    return ms;
  }

  // Bytes go across verbatim, so a UID stored in a row is not translated for the target. This is
  // the floor that the utilities are compared with.
  double CopyRows() {
    IDataBase* target = NewTarget();
    const auto start = std::chrono::steady_clock::now();
    std::vector<uchar> bytes;
    for (UID uid : objects) {
      InterfacePtr<IRvStream> in(StreamUtil::CreateDBStreamRead(source, uid));
      // The buffer is shared by all rows, so it reallocates only for a row longer than any before
      // it.
      bytes.resize(static_cast<size_t>(in->GetLength()));
      in->XferByte(bytes.data(), static_cast<int32>(bytes.size()));
      const UID copy = target->NewUID(source->GetClass(uid));
      InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(target, copy));
      out->XferByte(bytes.data(), static_cast<int32>(bytes.size()));
      out->Close();
    }
    const double ms = MillisecondsSince(start);
    DBUtils::DeleteDataBase(target);
    return ms;
  }
};

void BM_CopyPersistentObjects(benchmark::State& state) {
  CopyFixture fixture;
  double ours = 0, direct = 0;
  for (auto _ : state) {
    const double t = fixture.CopyWithUtilities();
    direct += fixture.CopyRows();
    ours += t;
    // Manual time is in seconds, so 50 ms is passed as 0.05. The row copy runs in the same round
    // but is not part of the reported time.
    state.SetIterationTime(t / 1000.0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n;
  state.counters["rows_ms"] = direct / n;
  // Totals of 250 ms and 100 ms over five rounds give 50, 20 and a ratio of 2.5.
  state.counters["ratio"] = direct > 0 ? ours / direct : 0;
}
BENCHMARK(BM_CopyPersistentObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace
