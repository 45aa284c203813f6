// Performance counters registered by plug-ins, read and reset by the host.
#include <map>
#include <mutex>

#include "vellora/PerformanceStats.h"
#include "vlhost/Services.h"

namespace {

struct Counter {
  uint32 metricID;
  PerformanceStats::CounterFunction function;
  void* user;
  std::string name;
  std::string description;
};

struct Counters {
  std::mutex mutex;
  int32 nextID = 1;
  std::map<int32, Counter> byID;
};

// Never destroyed: plug-ins deregister from their own static destructors, which may
// run after this file's.
Counters& TheCounters() {
  static Counters* counters = new Counters;
  return *counters;
}

}  // namespace

int32 PerformanceStats::RegisterCounter(uint32 metricID, CounterFunction function, void* user, const char* name,
                                        const char* description) {
  if (!function) return 0;
  std::lock_guard lock(TheCounters().mutex);
  int32 id = TheCounters().nextID;
  if (id <= 0) return 0;  // IDs are never reused; after 2^31 - 1 registrations there are none left
  TheCounters().nextID = id == INT32_MAX ? 0 : id + 1;
  TheCounters().byID.emplace(id, Counter{metricID, function, user, name ? name : "", description ? description : ""});
  return id;
}

void PerformanceStats::DeRegisterCounter(int32 counterID) {
  std::lock_guard lock(TheCounters().mutex);
  TheCounters().byID.erase(counterID);
}

namespace vlhost {

std::vector<CounterInfo> ListCounters() {
  std::lock_guard lock(TheCounters().mutex);
  std::vector<CounterInfo> list;
  for (const auto& [id, c] : TheCounters().byID) list.push_back({id, c.metricID, c.name, c.description});
  return list;
}

std::optional<uint64> ReadCounter(int32 counterID, int32 kind) {
  Counter counter{};
  {
    std::lock_guard lock(TheCounters().mutex);
    auto it = TheCounters().byID.find(counterID);
    if (it == TheCounters().byID.end()) return std::nullopt;
    counter = it->second;
  }
  // Outside the lock: a counter function may itself register or deregister.
  return counter.function(kind, counter.user, counter.metricID);
}

}  // namespace vlhost
