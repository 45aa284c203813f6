// The four callbacks through which the host builds an implementation in memory it owns.
#pragma once
#include <cassert>
#include <new>

#include "vellora/IRvUnknown.h"

class IRvStream;

using ImplCreateFn = void* (*)(void* memory, IRvUnknown* boss);
using ImplDestroyFn = void (*)(void* object);
using ImplSizeOfFn = uint32 (*)();
using ImplReadWriteFn = void (*)(void* object, IRvStream* stream, const ImplementationID& id);

// Callbacks for one implementation class T. The host reads the object's IRvUnknown at
// the start of the memory, so T must keep its interface as the primary base.
template <class T>
struct ImplementationCallbacks {
  static void* Create(void* memory, IRvUnknown* boss) {
    if (!memory) return nullptr;
    T* object = ::new (memory) T(boss);
    assert(static_cast<void*>(static_cast<IRvUnknown*>(object)) == memory);
    (void)object;
    return memory;
  }
  static void Destroy(void* object) { static_cast<T*>(object)->~T(); }
  static uint32 SizeOf() { return static_cast<uint32>(sizeof(T)); }
  static void ReadWrite(void* object, IRvStream* stream, const ImplementationID& id) {
    static_cast<T*>(object)->ReadWrite(stream, id);
  }
};
