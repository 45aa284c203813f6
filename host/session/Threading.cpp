// Thread domains, thread-local storage keys and library unload handlers.
//
// Each thread keeps its entries in a store of its own; a registry of live keys and of
// every thread's store lets a key's release reach all threads. The registry and the
// handler list are never destroyed, since threads and unloads may outlast static
// teardown.
#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vellora/VlThreading.h"
#include "vlhost/Host.h"
#include "vlhost/Services.h"

namespace {

struct Slot {
  uint64 value = 0;
  std::unique_ptr<VlThreading::ThreadLocalObject> object;
};
using Slots = std::unordered_map<uint32, Slot>;

struct ThreadStore;

struct KeyRegistry {
  std::mutex mutex;
  uint32 nextKey = 1;
  std::unordered_set<uint32> live;
  std::set<ThreadStore*> stores;
};

KeyRegistry& Registry() {
  static KeyRegistry* registry = new KeyRegistry;
  return *registry;
}

thread_local bool tStoreGone = false;

struct ThreadStore {
  std::mutex mutex;
  Slots slots;

  ThreadStore() {
    std::lock_guard lock(Registry().mutex);
    Registry().stores.insert(this);
  }
  ~ThreadStore() {
    tStoreGone = true;
    Slots ending;
    {
      std::lock_guard lock(Registry().mutex);
      Registry().stores.erase(this);
      std::lock_guard own(mutex);
      ending.swap(slots);
    }
    // The objects' destructors run with no lock held; they see no store on this thread.
  }
};

ThreadStore* CurrentStore() {
  if (tStoreGone) return nullptr;
  thread_local ThreadStore store;
  return &store;
}

bool16 Store(VlThreading::TLSKey key, uint64 value, std::unique_ptr<VlThreading::ThreadLocalObject> object) {
  ThreadStore* store = CurrentStore();
  if (!store) return kFalse;
  std::unique_ptr<VlThreading::ThreadLocalObject> replaced;  // deleted after the locks
  std::lock_guard lock(Registry().mutex);
  if (!Registry().live.contains(key)) return kFalse;
  std::lock_guard own(store->mutex);
  Slot& slot = store->slots[key];
  replaced = std::exchange(slot.object, std::move(object));
  slot.value = value;
  return kTrue;
}

// ---- Main thread domain ----
std::mutex gMainMutex;
const vlhost::Host* gMainHost = nullptr;
std::thread::id gMainThread;

bool IsProcessMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

// ---- Unload handlers ----
struct UnloadEntry {
  VlThreading::UnloadHandler handler;
  void* user;
  std::string library;  // the file the handler's code was loaded from
};

struct UnloadHandlers {
  std::mutex mutex;
  std::vector<UnloadEntry> entries;
};

UnloadHandlers& Handlers() {
  static UnloadHandlers* handlers = new UnloadHandlers;
  return *handlers;
}

std::string LibraryOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

// Runs and forgets the entries that match, newest first; handlers may register others.
template <class Match>
void RunHandlers(Match match) {
  std::vector<UnloadEntry> due;
  {
    std::lock_guard lock(Handlers().mutex);
    auto& entries = Handlers().entries;
    for (auto it = entries.begin(); it != entries.end();) {
      if (match(*it)) {
        due.push_back(std::move(*it));
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = due.rbegin(); it != due.rend(); ++it) it->handler(it->user);
}

// Code linked into the executable or the host is never unloaded before the process
// ends; its handlers run then.
struct ExitRunner {
  ~ExitRunner() {
    RunHandlers([](const UnloadEntry&) { return true; });
  }
} gExitRunner;

}  // namespace

VlThreading::ThreadLocalObject::~ThreadLocalObject() = default;

bool16 VlThreading::IsMainThreadDomain() {
  const vlhost::Host* host = vlhost::Host::Current();
  {
    std::lock_guard lock(gMainMutex);
    if (host && host == gMainHost) return std::this_thread::get_id() == gMainThread ? kTrue : kFalse;
  }
  // A host that was not marked was, as hosts are, started on the process's first thread.
  return IsProcessMainThread() ? kTrue : kFalse;
}

VlThreading::TLSKey VlThreading::PublicThreadLocalStorageAllocKey() {
  std::lock_guard lock(Registry().mutex);
  if (Registry().nextKey == kInvalidTLSKey) return kInvalidTLSKey;  // all 2^32 - 1 keys used
  TLSKey key = Registry().nextKey++;
  Registry().live.insert(key);
  return key;
}

bool16 VlThreading::PublicThreadLocalStorageSet(TLSKey key, uint64 value) { return Store(key, value, nullptr); }

uint64 VlThreading::PublicThreadLocalStorageGet(TLSKey key, uint64 defaultValue) {
  ThreadStore* store = CurrentStore();
  if (!store) return defaultValue;
  std::lock_guard own(store->mutex);
  auto it = store->slots.find(key);
  if (it == store->slots.end() || it->second.object) return defaultValue;
  return it->second.value;
}

void VlThreading::PublicThreadLocalStorageRealeaseKey(TLSKey key) {
  std::vector<Slot> released;
  {
    std::lock_guard lock(Registry().mutex);
    if (Registry().live.erase(key) == 0) return;
    for (ThreadStore* store : Registry().stores) {
      std::lock_guard own(store->mutex);
      auto it = store->slots.find(key);
      if (it == store->slots.end()) continue;
      released.push_back(std::move(it->second));
      store->slots.erase(it);
    }
  }
}

bool16 VlThreading::PublicThreadLocalStorageSetObject(TLSKey key, std::unique_ptr<ThreadLocalObject> object) {
  return Store(key, 0, std::move(object));
}

VlThreading::ThreadLocalObject* VlThreading::PublicThreadLocalStorageGetObject(TLSKey key) {
  ThreadStore* store = CurrentStore();
  if (!store) return nullptr;
  std::lock_guard own(store->mutex);
  auto it = store->slots.find(key);
  return it == store->slots.end() ? nullptr : it->second.object.get();
}

void VlThreading::RegisterLibraryUnloadHandler(UnloadHandler handler, void* user) {
  if (!handler) return;
  UnloadEntry entry{handler, user, LibraryOf(reinterpret_cast<const void*>(handler))};
  std::lock_guard lock(Handlers().mutex);
  Handlers().entries.push_back(std::move(entry));
}

namespace vlhost {

void MarkMainThreadDomain() {
  std::lock_guard lock(gMainMutex);
  gMainHost = Host::Current();
  gMainThread = std::this_thread::get_id();
}

void RunLibraryUnloadHandlers(void* libraryHandle) {
  if (!libraryHandle) return;
  link_map* map = nullptr;
  if (dlinfo(libraryHandle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return;
  std::string library = map->l_name;
  RunHandlers([&](const UnloadEntry& e) { return e.library == library; });
}

size_t CountLibraryUnloadHandlers() {
  std::lock_guard lock(Handlers().mutex);
  return Handlers().entries.size();
}

}  // namespace vlhost
