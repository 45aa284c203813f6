// Thread domains and the host's thread-local storage keys.
//
// Keys are process-wide and outlive any one host: plug-ins allocate them while their
// library loads and give them back at unload. A key is never handed out twice, so a
// value set under a released key cannot surface under a new one.
#pragma once
#include <atomic>
#include <memory>
#include <utility>

#include "vellora/Types.h"

class VL_API VlThreading {
 public:
  using TLSKey = uint32;  // 0 is never a key
  static constexpr TLSKey kInvalidTLSKey = 0;

  // True on the thread that created the running host.
  static bool16 IsMainThreadDomain();

  static TLSKey PublicThreadLocalStorageAllocKey();
  // False when the key is not a live key.
  static bool16 PublicThreadLocalStorageSet(TLSKey key, uint64 value);
  // The default for a thread that never set the key, and for a key that is not live.
  static uint64 PublicThreadLocalStorageGet(TLSKey key, uint64 defaultValue);
  // Drops every thread's entry under the key, deleting the objects held there.
  static void PublicThreadLocalStorageRealeaseKey(TLSKey key);

  // An object owned by one thread's entry of a key; deleted when the entry is replaced,
  // when the thread ends or when the key is released, whichever comes first.
  class VL_API ThreadLocalObject {
   public:
    virtual ~ThreadLocalObject();
  };
  // Replaces the thread's entry (a number or an object); false when the key is not live.
  static bool16 PublicThreadLocalStorageSetObject(TLSKey key, std::unique_ptr<ThreadLocalObject> object);
  // The thread's object under the key, nil when it holds none. Valid until the entry
  // changes on this thread or the key is released.
  static ThreadLocalObject* PublicThreadLocalStorageGetObject(TLSKey key);

  // Run before the library whose code holds the handler is unloaded (for code linked
  // into the executable or the host: at process exit), newest first.
  using UnloadHandler = void (*)(void* user);
  static void RegisterLibraryUnloadHandler(UnloadHandler handler, void* user = nullptr);
};

// A thread-local smart-pointer key: each thread holds its own pointer P (a
// boost::shared_ptr or std::shared_ptr), empty until that thread sets one.
template <class P>
class ThreadLocalSmartPointerKey {
 public:
  ThreadLocalSmartPointerKey() : fKey(VlThreading::PublicThreadLocalStorageAllocKey()) {}
  ~ThreadLocalSmartPointerKey() { Release(); }
  ThreadLocalSmartPointerKey(const ThreadLocalSmartPointerKey&) = delete;
  ThreadLocalSmartPointerKey& operator=(const ThreadLocalSmartPointerKey&) = delete;

  VlThreading::TLSKey GetKey() const { return fKey.load(); }

  P Get() const {
    auto* held = dynamic_cast<Holder*>(VlThreading::PublicThreadLocalStorageGetObject(GetKey()));
    return held ? held->pointer : P();
  }
  bool16 Set(P pointer) {
    return VlThreading::PublicThreadLocalStorageSetObject(GetKey(), std::make_unique<Holder>(std::move(pointer)));
  }
  // Gives the key back early (an unload handler does this); later calls see no key.
  void Release() {
    VlThreading::TLSKey key = fKey.exchange(VlThreading::kInvalidTLSKey);
    if (key != VlThreading::kInvalidTLSKey) VlThreading::PublicThreadLocalStorageRealeaseKey(key);
  }

 private:
  struct Holder : VlThreading::ThreadLocalObject {
    explicit Holder(P p) : pointer(std::move(p)) {}
    P pointer;
  };
  std::atomic<VlThreading::TLSKey> fKey;
};
