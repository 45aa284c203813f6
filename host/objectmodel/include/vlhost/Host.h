// A running host: the object model, the session with its application, workspace and
// utilities, and the plug-ins it loaded.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vellora/IPlugIn.h"
#include "vellora/InterfacePtr.h"

class ISession;

namespace vlhost {

class ObjectModel;

struct HostOptions {
  // Preferences, recovery folder and message log live here; empty means a fresh
  // temporary folder that the host removes when it ends.
  std::filesystem::path profileFolder;
};

struct LoadedPlugIn {
  PluginID id;
  std::string name;
  std::string version;
  std::filesystem::path library;    // empty for a plug-in linked into the process
  std::filesystem::path resources;  // its resource folder
  IPlugIn* plugIn = nullptr;
  void* handle = nullptr;  // dlopen handle
  uint32 resourceHandle = 0;
  bool loaded = false;     // Load answered true
};

class VL_API Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that runs now; nil when none does. Only one runs at a time.
  static Host* Current();

  // Loads a plug-in library: dlopen, GetPlugIn, then SetPlugInID, SetResourceHandle,
  // InstallImplementations and Load. The resource folder is "<stem>.res" beside the
  // library. Answers the record, nil with a message in error when it fails.
  const LoadedPlugIn* LoadPlugIn(const std::filesystem::path& library, std::string& error);
  // The same for a plug-in whose code is linked into this process.
  const LoadedPlugIn* LoadLinkedPlugIn(IPlugIn* plugIn, const std::filesystem::path& resources, std::string& error);
  const std::vector<std::unique_ptr<LoadedPlugIn>>& GetPlugIns() const { return fPlugIns; }
  const LoadedPlugIn* FindPlugIn(PluginID id) const;
  // Changes whenever a plug-in is listed, loads or goes: what caches of the loaded set
  // compare against.
  uint64 GetPlugInGeneration() const { return fPlugInGeneration; }

  ObjectModel& GetObjectModel() { return *fModel; }
  ISession* GetSession() const { return fSession; }
  IRvUnknown* GetApplicationBoss() const { return fApplication; }
  IRvUnknown* GetWorkspaceBoss() const { return fWorkspace; }
  IRvUnknown* GetUtilsBoss() const { return fUtils; }
  // Puts another boss in the session workspace's place (the session database's), taking
  // the caller's reference; answers the one it replaced with the host's reference.
  IRvUnknown* ReplaceWorkspaceBoss(IRvUnknown* boss) { return std::exchange(fWorkspace, boss); }
  // The same for the application boss, before any document is open.
  IRvUnknown* ReplaceApplicationBoss(IRvUnknown* boss) { return std::exchange(fApplication, boss); }
  const std::filesystem::path& GetProfileFolder() const { return fProfile; }

  // The resource folder recorded under a handle given to SetResourceHandle.
  std::filesystem::path GetResourceFolder(uint32 handle) const;

  // A host that does not offer a utility: UtilsBoss::QueryUtils answers nil for it while
  // it is withdrawn (tests, and what the host offers in a session).
  void SetUtilsWithdrawn(RvIID iid, bool withdrawn);
  bool IsUtilsWithdrawn(RvIID iid) const;

 private:
  const LoadedPlugIn* Attach(std::unique_ptr<LoadedPlugIn> record, std::string& error);
  void UnloadPlugIns();

  std::unique_ptr<ObjectModel> fModel;
  std::filesystem::path fProfile;
  bool fOwnsProfile = false;
  ISession* fSession = nullptr;
  IRvUnknown* fSessionBoss = nullptr;
  IRvUnknown* fApplication = nullptr;
  IRvUnknown* fWorkspace = nullptr;
  IRvUnknown* fUtils = nullptr;
  std::vector<std::unique_ptr<LoadedPlugIn>> fPlugIns;
  uint64 fPlugInGeneration = 0;
  std::vector<RvIID> fWithdrawnUtils;
};

// What a plug-in's manifest says ("id 0x16301", "name Quire", "version 1.0" lines).
struct ParsedManifest {
  PluginID id;
  std::string name;
  std::string version;
};
// False with a message when the text names no valid plug-in ID.
VL_API bool ParseManifest(const std::string& text, ParsedManifest& manifest, std::string& error);

// Reads a plug-in's string tables and string resources from its resource folder.
VL_API void LoadPlugInStrings(PluginID plugin, const std::filesystem::path& resources);
// Drops every loaded string table (when a host ends).
VL_API void UnloadAllStrings();

}  // namespace vlhost
