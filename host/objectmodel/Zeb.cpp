// The interface container: procedure tables published by the host, and the client that
// plug-ins start with the host's lookup function.
#include "vellora/Zeb.h"

#include <map>
#include <mutex>
#include <utility>

#include "vlhost/Zeb.h"

namespace {

struct Container {
  std::mutex mutex;
  std::map<std::pair<std::string, int32>, const void*> tables;
  bool startupFails = false;
  int32 clientStarts = 0;
  ZebLookupFn clientLookup = nullptr;
};

// Never destroyed: a library's static teardown may still stop its client.
Container& TheContainer() {
  static Container* container = new Container;
  return *container;
}

const void* LookUp(const char* name, int32 version) {
  if (!name) return nullptr;
  return vlhost::FindZebTable(name, version);
}

}  // namespace

namespace vlhost {

void PublishZebTable(const std::string& name, int32 version, const void* table) {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  if (!table) {
    c.tables.erase({name, version});
    return;
  }
  c.tables[{name, version}] = table;
}

void WithdrawZebTable(const std::string& name, int32 version) { PublishZebTable(name, version, nullptr); }

const void* FindZebTable(const std::string& name, int32 version) {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  auto it = c.tables.find({name, version});
  return it == c.tables.end() ? nullptr : it->second;
}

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
  c.clientLookup = lookup;
  ++c.clientStarts;
  return 1;
}

void ZebClientShutdown() {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  if (c.clientStarts == 0) return;
  if (--c.clientStarts == 0) c.clientLookup = nullptr;
}

bool ZebClientIsRunning() {
  Container& c = TheContainer();
  std::lock_guard lock(c.mutex);
  return c.clientStarts > 0;
}

const void* ZebClientGetTable(const char* name, int32 version) {
  ZebLookupFn lookup = nullptr;
  {
    Container& c = TheContainer();
    std::lock_guard lock(c.mutex);
    lookup = c.clientLookup;
  }
  return lookup ? lookup(name, version) : nullptr;
}
