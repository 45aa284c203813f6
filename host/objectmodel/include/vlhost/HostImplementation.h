// Registration of the host's own implementations: one line per class in its source file,
// installed under the host's plug-in IDs when a host starts.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/ImplementationCallbacks.h"

namespace vlhost {

struct VL_API HostImplementation {
  PluginID plugin;
  ImplementationID id;
  ImplCreateFn create;
  ImplDestroyFn destroy;
  ImplSizeOfFn sizeOf;
  ImplReadWriteFn readWrite;
  HostImplementation* next;

  HostImplementation(PluginID plugin, ImplementationID id, ImplCreateFn create, ImplDestroyFn destroy,
                     ImplSizeOfFn sizeOf, ImplReadWriteFn readWrite);
  static HostImplementation* Head();
};

template <class T>
struct HostImplementationOf : HostImplementation {
  HostImplementationOf(PluginID plugin, ImplementationID id)
      : HostImplementation(plugin, id, &ImplementationCallbacks<T>::Create, &ImplementationCallbacks<T>::Destroy,
                           &ImplementationCallbacks<T>::SizeOf, nullptr) {}
};

template <class T>
struct PersistentHostImplementationOf : HostImplementation {
  PersistentHostImplementationOf(PluginID plugin, ImplementationID id)
      : HostImplementation(plugin, id, &ImplementationCallbacks<T>::Create, &ImplementationCallbacks<T>::Destroy,
                           &ImplementationCallbacks<T>::SizeOf, &ImplementationCallbacks<T>::ReadWrite) {}
};

}  // namespace vlhost

#define VL_HOST_CONCAT2(a, b) a##b
#define VL_HOST_CONCAT(a, b) VL_HOST_CONCAT2(a, b)
// One line per host implementation class, in its source file.
#define VL_HOST_IMPLEMENTATION(Class, implID)                                                            \
  static ::vlhost::HostImplementationOf<Class> VL_HOST_CONCAT(gHostImpl_, __LINE__)(kHostCorePluginID, \
                                                                                  implID)
#define VL_HOST_PERSISTENT_IMPLEMENTATION(Class, implID) \
  static ::vlhost::PersistentHostImplementationOf<Class> VL_HOST_CONCAT(gHostImpl_, __LINE__)(kHostCorePluginID, implID)
