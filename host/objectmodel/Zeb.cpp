// The interface container: procedure tables published by the host, and the client that
// plug-ins start with the host's lookup function.
#include "vellora/Zeb.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "vlhost/Zeb.h"

namespace {

// Tables are looked up on every call of a library's procedure, so the look-up takes no
// lock: entries are only ever added (a withdrawn table leaves its entry with nil), each
// whole before the count that shows it. The answer is what the running client gets, kept
// beside the table for callers that hold the entry's cell.
struct Entry {
  std::string name;
  int32 version = 0;
  std::atomic<const void*> table{nullptr};
  ZebTableCell answer{nullptr};
};
constexpr size_t kMaxTables = 128;

struct Container {
  std::mutex mutex;  // adding entries; the client's starts
  std::array<Entry, kMaxTables> entries;
  std::atomic<size_t> count{0};
  bool startupFails = false;
  int32 clientStarts = 0;
  std::atomic<ZebLookupFn> clientLookup{nullptr};
};

// Never destroyed: a library's static teardown may still stop its client.
Container& TheContainer() {
  static Container* container = new Container;
  return *container;
}

Entry* FindEntry(Container& c, const char* name, int32 version) {
  const size_t n = c.count.load(std::memory_order_acquire);
  for (size_t i = 0; i < n; ++i)
    if (c.entries[i].version == version && c.entries[i].name == name) return &c.entries[i];
  return nullptr;
}

const void* LookUp(const char* name, int32 version) {
  if (!name) return nullptr;
  Entry* entry = FindEntry(TheContainer(), name, version);
  return entry ? entry->table.load(std::memory_order_acquire) : nullptr;
}

// Under the container's lock.
void UpdateAnswer(const Container& c, Entry& entry) {
  const ZebLookupFn lookup = c.clientLookup.load(std::memory_order_relaxed);
  const void* answer = !lookup             ? nullptr
                       : lookup == &LookUp ? entry.table.load(std::memory_order_relaxed)
                                           : ZebAskByName();
  entry.answer.store(answer, std::memory_order_release);
}

void UpdateAnswers(Container& c) {
  const size_t n = c.count.load(std::memory_order_relaxed);
  for (size_t i = 0; i < n; ++i) UpdateAnswer(c, c.entries[i]);
}

}  // namespace

namespace vlhost {

void PublishZebTable(const std::string& name, int32 version, const void* table) {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  if (Entry* entry = FindEntry(c, name.c_str(), version)) {
    entry->table.store(table, std::memory_order_release);
    UpdateAnswer(c, *entry);
    return;
  }
  if (!table) return;
  const size_t n = c.count.load(std::memory_order_relaxed);
  if (n == kMaxTables) std::abort();  // the host's own tables are far fewer
  c.entries[n].name = name;
  c.entries[n].version = version;
  c.entries[n].table.store(table, std::memory_order_relaxed);
  UpdateAnswer(c, c.entries[n]);
  c.count.store(n + 1, std::memory_order_release);
}

void WithdrawZebTable(const std::string& name, int32 version) { PublishZebTable(name, version, nullptr); }

const void* FindZebTable(const std::string& name, int32 version) { return LookUp(name.c_str(), version); }

void SetZebClientStartupFails(bool fails) {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  c.startupFails = fails;
}

bool GetZebClientStartupFails() {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  return c.startupFails;
}

}  // namespace vlhost

GRUser* GRUser::Instance() {
  static GRUser user;
  return &user;
}

ZebLookupFn GRUser::GetLookupFunction() const { return &LookUp; }

int32 ZebClientStartup(ZebLookupFn lookup) {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  if (!lookup || c.startupFails) return 0;
  c.clientLookup.store(lookup, std::memory_order_release);
  UpdateAnswers(c);
  ++c.clientStarts;
  return 1;
}

void ZebClientShutdown() {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  if (c.clientStarts == 0) return;
  if (--c.clientStarts == 0) {
    c.clientLookup.store(nullptr, std::memory_order_release);
    UpdateAnswers(c);
  }
}

bool ZebClientIsRunning() {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  return c.clientStarts > 0;
}

const void* ZebClientGetTable(const char* name, int32 version) {
  ZebLookupFn lookup = TheContainer().clientLookup.load(std::memory_order_acquire);
  return lookup ? lookup(name, version) : nullptr;
}

const ZebTableCell* ZebFindTableCell(const char* name, int32 version) {
  Entry* entry = name ? FindEntry(TheContainer(), name, version) : nullptr;
  return entry ? &entry->answer : nullptr;
}
