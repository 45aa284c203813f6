// Which plug-in made a class, for the content and conversion managers: the registry
// knows which plug-in named each pair, not which one defined the class.
#pragma once
#include "vellora/IImplementationRegistry.h"

namespace quire {

// The plug-in that named the first pair the class does not inherit unchanged from its
// parent; kInvalidPlugin for a class the registry does not know.
inline PluginID DefiningPlugin(const IImplementationRegistry& registry, ClassID cls) {
  if (!registry.IsClassDefined(cls)) return kInvalidPlugin;
  const ClassID parent = registry.GetParentClass(cls);
  const int32 count = registry.CountInterfaces(cls);
  for (int32 n = 0; n < count; ++n) {
    const RvIID iid = registry.GetNthInterface(cls, n);
    const bool inherited = parent.IsValid() && registry.GetPluginOfInterface(parent, iid).IsValid() &&
                           registry.GetImplementationForInterface(parent, iid) ==
                               registry.GetImplementationForInterface(cls, iid);
    if (!inherited) return registry.GetPluginOfInterface(cls, iid);
  }
  return kInvalidPlugin;
}

}  // namespace quire
