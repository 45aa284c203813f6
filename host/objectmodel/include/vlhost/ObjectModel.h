// The host's object model: implementation records, class records from boss definitions,
// and the check that every implementation a class names is installed.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vellora/IImplementationRegistry.h"

namespace vlhost {

struct ImplementationRecord {
  PluginID plugin;
  ImplementationID id;
  ImplCreateFn create = nullptr;
  ImplDestroyFn destroy = nullptr;
  ImplSizeOfFn sizeOf = nullptr;
  ImplReadWriteFn readWrite = nullptr;
  ImplReadWriteFn secondStream = nullptr;
  void* reserved = nullptr;
  // The stream function the host uses: the second one where only it is given.
  ImplReadWriteFn StreamFunction() const { return readWrite ? readWrite : secondStream; }
  // Where a record carries both, the second transfers the object's complete state, more
  // than it stores: undo images of a live object go through it as well.
  ImplReadWriteFn FullStateFunction() const { return readWrite ? secondStream : nullptr; }
};

struct InterfacePair {
  RvIID iid;
  ImplementationID impl;
  PluginID plugin;  // whose resources named the pair
};

// The content level a class or implementation has when its resources name none.
constexpr int32 kNormalContentLevel = 1;

struct ClassRecord {
  ClassID id;
  std::string name;
  ClassID parent;
  PluginID plugin;
  std::vector<InterfacePair> own;
  int32 level = kNormalContentLevel;
};

// One install call as the registry received it, in order (tests read the order).
struct InstallCall {
  PluginID plugin;
  ImplementationID impl;
  bool persistent;
};

class VL_API ObjectModel {
 public:
  ObjectModel();
  ~ObjectModel();
  ObjectModel(const ObjectModel&) = delete;
  ObjectModel& operator=(const ObjectModel&) = delete;

  // The object model of the running host; nil when none runs.
  static ObjectModel* Current();
  static void SetCurrent(ObjectModel* model);

  void Install(const ImplementationRecord& record);
  // Takes an implementation's record out, as in a host where no plug-in installs it;
  // false when it was not installed. Objects already made keep theirs.
  bool RemoveImplementation(ImplementationID impl);
  const ImplementationRecord* FindImplementation(ImplementationID impl) const;
  const std::vector<InstallCall>& GetInstallLog() const { return fInstallLog; }
  std::vector<ImplementationID> ImplementationsOf(PluginID plugin) const;

  // Reads boss definitions (see resources/README.md). Errors are appended as
  // "<source>:<line>: <text>"; a file with errors defines nothing.
  bool LoadDefinitions(const std::string& text, PluginID plugin, const std::string& source,
                       std::vector<std::string>& errors);

  const ClassRecord* FindClass(ClassID cls) const;
  // Takes a class out of the model, as a host that never defines it (the server edition
  // without its alert commands); false when it is not defined. Objects made of it stay.
  bool RemoveClass(ClassID cls);
  // The class's pairs with its parents' ones, a child's pair replacing its parent's.
  const std::vector<InterfacePair>& Resolve(ClassID cls) const;
  ImplementationID ImplementationFor(ClassID cls, RvIID iid) const;
  const std::vector<ClassID>& ClassesInOrder() const { return fClassOrder; }
  std::string ImplementationName(ImplementationID impl) const;
  // Whether the resources mark the implementation's owned-object transfers as references.
  bool StreamsReferencesAsObjects(ImplementationID impl) const;
  // From "implementation 0x… Name [base 0x…] [level N]".
  ImplementationID ImplementationBase(ImplementationID impl) const;
  int32 ImplementationLevel(ImplementationID impl) const;

  // "class 0x… (Name) interface 0x… -> implementation 0x…": pairs whose implementation no
  // loaded plug-in installs.
  std::vector<std::string> MissingImplementations() const;

 private:
  void Invalidate();
  std::unordered_map<ImplementationID, ImplementationRecord> fImplementations;
  std::vector<InstallCall> fInstallLog;
  std::unordered_map<ClassID, ClassRecord> fClasses;
  std::vector<ClassID> fClassOrder;
  std::unordered_map<ImplementationID, std::string> fImplementationNames;
  std::unordered_set<ImplementationID> fReferenceStreaming;
  std::unordered_map<ImplementationID, ImplementationID> fImplementationBases;
  std::unordered_map<ImplementationID, int32> fImplementationLevels;
  mutable std::recursive_mutex fMutex;
  mutable std::unordered_map<ClassID, std::vector<InterfacePair>> fResolved;
  // (class << 32 | interface) to its implementation, nil ones included.
  mutable std::unordered_map<uint64, ImplementationID> fLookups;
};

}  // namespace vlhost
