// The session's registry of functions the host calls when it purges memory, and of the
// hooks it calls when the session's database options change.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kMemoryPurgeCallbacksIID{0x136};

// Called with the purge level and the object given at registration.
using MemoryPurgeCallback = void (*)(int32 level, void* object);
// Called with the option's new value and the user data given at registration.
using DataBaseSettingHook = void (*)(int32 value, void* userData);

class VL_API IMemoryPurgeCallbacks : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMemoryPurgeCallbacksIID;

  // A pair registered twice is kept once; removing a pair that is not there does nothing.
  virtual void AddPurgeCallback(MemoryPurgeCallback callback, void* object) = 0;
  virtual void RemovePurgeCallback(MemoryPurgeCallback callback, void* object) = 0;
  // The hooks of database options A and B, kept the same way.
  virtual void AddDataBaseOptionAHook(DataBaseSettingHook hook, void* userData) = 0;
  virtual void RemoveDataBaseOptionAHook(DataBaseSettingHook hook, void* userData) = 0;
  virtual void AddDataBaseOptionBHook(DataBaseSettingHook hook, void* userData) = 0;
  virtual void RemoveDataBaseOptionBHook(DataBaseSettingHook hook, void* userData) = 0;

  // The host's side. Each calls what is registered, in registration order; a pair
  // removed during the calls is not called afterwards, one added is called from the
  // next time on.
  virtual void PurgeMemory(int32 level) = 0;
  virtual void DataBaseOptionAChanged(int32 value) = 0;
  virtual void DataBaseOptionBChanged(int32 value) = 0;
};
