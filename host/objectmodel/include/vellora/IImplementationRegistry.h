// The session's object-model registry: implementation records installed by plug-ins
// and the class records read from their boss definitions.
#pragma once
#include <string>
#include <vector>

#include "vellora/IRvPersist.h"
#include "vellora/ImplementationCallbacks.h"

constexpr RvIID kPluginRegistryIID{0x104};

// One class's record as copying walks it: its interfaces (parents' included) and the
// implementation serving each. Counted; released by whoever queried it.
class VL_API IClassRecord : public IRvUnknown {
 public:
  // The class the record describes.
  virtual ClassID GetClassID() const = 0;
  virtual int32 CountInterfaces() const = 0;
  // kInvalidInterfaceID outside 0 .. CountInterfaces() - 1.
  virtual RvIID GetNthInterface(int32 n) const = 0;
  // kInvalidImpl when the class does not carry iid.
  virtual ImplementationID GetImplementation(RvIID iid) const = 0;
};

class VL_API IImplementationRegistry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPluginRegistryIID;

  // Records one implementation's factory; a second install of the same ID replaces it.
  virtual void InstallImplementation(const PluginID& plugin, const ImplementationID& impl, ImplCreateFn create,
                                     ImplDestroyFn destroy, ImplSizeOfFn sizeOf, ImplReadWriteFn readWrite,
                                     ImplReadWriteFn secondStream, void* reserved) = 0;

  // Implementation records.
  virtual bool16 IsImplementationInstalled(ImplementationID impl) const = 0;
  virtual PluginID GetPluginOfImplementation(ImplementationID impl) const = 0;
  virtual bool16 IsPersistent(ImplementationID impl) const = 0;
  virtual int32 CountImplementations(PluginID plugin) const = 0;
  virtual ImplementationID GetNthImplementation(PluginID plugin, int32 n) const = 0;
  // The name the resources give the implementation, empty when they give none.
  virtual std::string GetImplementationName(ImplementationID impl) const = 0;
  // The function that streams the implementation's data, host's or plug-in's; nil for an
  // implementation that is not installed or not persistent.
  virtual ImplReadWriteFn GetStreamFunction(ImplementationID impl) const = 0;
  // The implementation the resources name as its base ("base 0x…"), 0 when none.
  virtual ImplementationID GetBaseImplementation(ImplementationID impl) const = 0;
  // How serious the absence of content of the class or implementation is ("level N" in
  // the resources: 0 ignored, 1 normal, 2 critical); 1 when the resources say nothing.
  virtual int32 GetClassContentLevel(ClassID cls) const = 0;
  virtual int32 GetImplementationContentLevel(ImplementationID impl) const = 0;

  // Class records, parents' pairs included.
  virtual bool16 IsClassDefined(ClassID cls) const = 0;
  virtual ClassID GetParentClass(ClassID cls) const = 0;
  virtual int32 CountInterfaces(ClassID cls) const = 0;
  virtual RvIID GetNthInterface(ClassID cls, int32 n) const = 0;
  virtual ImplementationID GetImplementationForInterface(ClassID cls, RvIID iid) const = 0;
  virtual PluginID GetPluginOfInterface(ClassID cls, RvIID iid) const = 0;
  virtual std::string GetClassName(ClassID cls) const = 0;
  // Classes in definition order (the host's resources, then each plug-in in load order).
  virtual int32 CountClasses() const = 0;
  virtual ClassID GetNthClass(int32 n) const = 0;

  // Nil for a class that is not defined.
  virtual IClassRecord* QueryClassRecord(ClassID cls) const = 0;
  // The streaming entry of a persistent implementation; nil for one that does not stream.
  // Every entry handed out, and nil, is handed back.
  virtual const ImplementationStreamingEntry* QueryStreamingEntry(ImplementationID impl) const = 0;
  virtual void ReleaseStreamingEntry(const ImplementationStreamingEntry* entry) const = 0;
  // Whether the implementation's owned-object transfers (XferObject) name objects it
  // does not own: its resources say so ("implementation 0x… Name references"). Copies,
  // deletes and the database check take those UIDs as references.
  virtual bool16 StreamsReferencesAsObjects(ImplementationID impl) const = 0;
};
