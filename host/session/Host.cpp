// The running host: start-up of the object model and session, plug-in loading and
// shut-down in the reverse order.
#include "vlhost/Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Boss.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/HostResources.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Schemas.h"
#include "vlhost/Services.h"
#include "vlhost/Strings.h"

namespace vlhost {
namespace {
std::atomic<Host*> gHost{nullptr};

// A function-local static, so the list is ready whenever the first HostImplementation registers,
// whatever order the source files' static objects are built in.
HostImplementation*& ListHead() {
  static HostImplementation* head = nullptr;
  return head;
}

// An unreadable file gives ok false and an empty text.
std::string ReadFile(const std::filesystem::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "id 0x16301", "name Quire", "version 1.0": what the host calls the plug-in.
bool ReadManifest(const std::filesystem::path& folder, LoadedPlugIn& record, std::string& error) {
  bool ok = false;
  std::string text = ReadFile(folder / "manifest", ok);
  if (!ok) {
    error = "no manifest in " + folder.string();
    return false;
  }
  ParsedManifest parsed;
  if (!ParseManifest(text, parsed, error)) return false;
  record.id = parsed.id;
  record.name = parsed.name;
  record.version = parsed.version;
  return true;
}
}  // namespace

// Takes a key and the rest of its line at a time. Unknown keys are skipped, a repeated key
// overwrites the earlier value, and only the id is required.
bool ParseManifest(const std::string& text, ParsedManifest& manifest, std::string& error) {
  manifest = ParsedManifest();
  std::istringstream lines(text);
  std::string key;
  while (lines >> key) {
    std::string value;
    std::getline(lines, value);
    // A value of blanks alone has no such position; npos then erases all of it.
    value.erase(0, value.find_first_not_of(" \t"));
    if (key == "id") {
      std::size_t used = 0;
      unsigned long long number = 0;
      try {
        // Base 0 accepts both hexadecimal and decimal: 0x16301 and 90881 are the same id. stoull
        // throws when there is no number or it is too large, and used = 0 marks both.
        number = std::stoull(value, &used, 0);
      } catch (...) {
        used = 0;
      }
      // The number must fill the value apart from trailing blanks. For "0x16301x" used is 7 but
      // the text ends at 8, so it is refused.
      if (used == 0 || used != value.find_last_not_of(" \t\r") + 1 || number > 0xffffffffULL) {
        error = "bad plug-in id in manifest: " + value;
        return false;
      }
      manifest.id = PluginID(static_cast<uint32>(number));
    } else if (key == "name") {
      manifest.name = value;
    } else if (key == "version") {
      manifest.version = value;
    }
  }
  if (!manifest.id.IsValid()) {
    error = "manifest names no plug-in id";
    return false;
  }
  return true;
}

HostImplementation::HostImplementation(PluginID plugin_, ImplementationID id_, ImplCreateFn create_,
                                       ImplDestroyFn destroy_, ImplSizeOfFn sizeOf_, ImplReadWriteFn readWrite_)
    : plugin(plugin_), id(id_), create(create_), destroy(destroy_), sizeOf(sizeOf_), readWrite(readWrite_) {
  // Puts the new entry at the front, so the list runs from the latest registration to the first.
  // It links the object itself, which must therefore outlive each walk of the list.
  next = ListHead();
  ListHead() = this;
}

HostImplementation* HostImplementation::Head() { return ListHead(); }

Host* Host::Current() { return gHost.load(); }

Host::Host(HostOptions options) : fModel(std::make_unique<ObjectModel>()) {
  Host* expected = nullptr;
  // Claimed before anything else is built, so that code called during start-up can already reach
  // this host through Host::Current.
  if (!gHost.compare_exchange_strong(expected, this)) std::abort();  // one host at a time
  ObjectModel::SetCurrent(fModel.get());
  MarkMainThreadDomain();

  fProfile = options.profileFolder;
  if (fProfile.empty()) {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string. Only a folder
    // made here is marked as owned and removed by the destructor; a folder the caller named is
    // kept.
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora-profile-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      fProfile = made;
      fOwnsProfile = true;
    }
  } else {
    std::error_code ec;
    std::filesystem::create_directories(fProfile, ec);
  }

  // Implementations go in before the class definitions are loaded below.
  for (HostImplementation* r = HostImplementation::Head(); r; r = r->next)
    fModel->Install({r->plugin, r->id, r->create, r->destroy, r->sizeOf, r->readWrite, nullptr, nullptr});
  std::vector<std::string> errors;
  // core.bosses defines the classes that the other files extend.
  std::vector<HostResourceFile> files(HostResourceFiles().begin(), HostResourceFiles().end());
  // Stable, so the remaining files keep their order among themselves.
  std::stable_partition(files.begin(), files.end(),
                        [](const HostResourceFile& f) { return std::string(f.name) == "core.bosses"; });
  for (const HostResourceFile& file : files) {
    const std::string name = file.name;
    if (name.ends_with(".bosses")) fModel->LoadDefinitions(file.text, kHostCorePluginID, name, errors);
    // "<name>.<locale>.strings": the host's own texts for its keys.
    if (name.ends_with(".strings")) {
      // Cuts off the 8 characters of ".strings"; what follows the last remaining dot is the
      // locale. "core.enUS.strings" gives "enUS", and a name without that second dot is skipped.
      const std::string stem = name.substr(0, name.size() - 8);
      const size_t dot = stem.rfind('.');
      if (dot != std::string::npos) LoadStringTable(kHostCorePluginID, stem.substr(dot + 1), file.text, name, errors);
    }
  }
  if (!errors.empty()) {
    // Errors from all the files are gathered first, so one run prints every one of them.
    for (const std::string& e : errors) fprintf(stderr, "%s\n", e.c_str());
    std::abort();  // the host's own resources are part of its build
  }

  fSessionBoss = Boss::Create(kSessionBoss);
  fApplication = Boss::Create(kApplicationBoss);
  fWorkspace = Boss::Create(kSessionWorkspaceBoss);
  fUtils = Boss::Create(kUtilsBoss);
  fSession = static_cast<ISession*>(fSessionBoss->QueryInterface(kSessionIID));
  fSession->Release();  // the boss's own reference keeps it
}

// Undoes start-up in reverse: bosses, plug-ins, strings, the model, then a temporary profile
// folder. gHost is cleared last, so Host::Current still answers while bosses are released and
// plug-ins unload.
Host::~Host() {
  // An error-information object left in the error state belongs to code about to go.
  ErrorUtils::RvClearGlobalError();
  // Bosses first, while the code of their implementations is still mapped.
  for (IRvUnknown** boss : {&fUtils, &fWorkspace, &fApplication, &fSessionBoss})
    if (*boss) std::exchange(*boss, nullptr)->Release();
  fSession = nullptr;
  // The model is still current at this point, so a plug-in's Unload can reach it.
  UnloadPlugIns();
  UnloadAllStrings();
  ObjectModel::SetCurrent(nullptr);
  fModel.reset();
  if (fOwnsProfile) {
    std::error_code ec;
    std::filesystem::remove_all(fProfile, ec);
  }
  gHost.store(nullptr);
}

const LoadedPlugIn* Host::LoadPlugIn(const std::filesystem::path& library, std::string& error) {
  auto record = std::make_unique<LoadedPlugIn>();
  record->library = library;
  record->resources = library.parent_path() / (library.stem().string() + ".res");
  std::string stem = library.stem().string();
  // Drops a leading "lib": libQuire.so takes its resources from Quire.res in the same folder.
  if (stem.rfind("lib", 0) == 0) record->resources = library.parent_path() / (stem.substr(3) + ".res");
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
  // keeps the plug-in's symbols from resolving references in libraries loaded after it.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = std::string("cannot load ") + library.string() + ": " + dlerror();
    return nullptr;
  }
  auto entry = reinterpret_cast<GetPlugInFn>(dlsym(handle, "GetPlugIn"));
  if (!entry) {
    error = library.string() + " exports no GetPlugIn";
    dlclose(handle);
    return nullptr;
  }
  // From here the record carries the handle, and Attach closes the library if it refuses the
  // plug-in.
  record->handle = handle;
  record->plugIn = entry();
  if (!record->plugIn) {
    error = library.string() + ": GetPlugIn answered nil";
    dlclose(handle);
    return nullptr;
  }
  return Attach(std::move(record), error);
}

// For a plug-in linked into the program. The record gets no library handle, so neither Attach nor
// UnloadPlugIns tries to close one.
const LoadedPlugIn* Host::LoadLinkedPlugIn(IPlugIn* plugIn, const std::filesystem::path& resources,
                                           std::string& error) {
  auto record = std::make_unique<LoadedPlugIn>();
  record->plugIn = plugIn;
  record->resources = resources;
  return Attach(std::move(record), error);
}

// The shared second half of both loads: read the manifest, refuse a duplicate id, load
// definitions, schemas and strings, list the record, then call the plug-in. Its classes are thus
// defined before its own code runs.
const LoadedPlugIn* Host::Attach(std::unique_ptr<LoadedPlugIn> record, std::string& error) {
  auto closeLibrary = [&] {
    if (record->handle) dlclose(record->handle);
  };
  if (!ReadManifest(record->resources, *record, error)) {
    closeLibrary();
    return nullptr;
  }
  if (FindPlugIn(record->id)) {
    error = ToString(record->id) + " is loaded already";
    closeLibrary();
    return nullptr;
  }
  std::vector<std::string> errors;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> schemaFiles;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(record->resources, ec)) {
    if (entry.path().extension() == ".bosses") files.push_back(entry.path());
    if (entry.path().extension() == ".schemas") schemaFiles.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting by path makes the load order repeatable.
  std::sort(files.begin(), files.end());
  std::sort(schemaFiles.begin(), schemaFiles.end());
  for (const auto& file : files) {
    bool ok = false;
    std::string text = ReadFile(file, ok);
    fModel->LoadDefinitions(text, record->id, file.filename().string(), errors);
  }
  for (const auto& file : schemaFiles) {
    bool ok = false;
    std::string text = ReadFile(file, ok);
    LoadSchemas(text, record->id, file.filename().string(), errors);
  }
  if (!errors.empty()) {
    error = errors.front();
    closeLibrary();
    return nullptr;
  }
  LoadPlugInStrings(record->id, record->resources);

  // Listed before the plug-in is called, so that its resource handle and ID resolve
  // while it installs and loads.
  record->resourceHandle = static_cast<uint32>(fPlugIns.size() + 1);
  fPlugIns.push_back(std::move(record));
  ++fPlugInGeneration;
  // The record has been moved from, so the list's entry is used from here on. It is held by
  // pointer, and the reference stays valid if the vector grows.
  LoadedPlugIn& loaded = *fPlugIns.back();
  IPlugIn* plugIn = loaded.plugIn;
  plugIn->SetPlugInID(loaded.id);
  plugIn->SetResourceHandle(loaded.resourceHandle);
  plugIn->InstallImplementations(loaded.id);
  // When Load answers false the plug-in stays listed and is still returned, with the error set.
  // Callers have to look at loaded as well as at the pointer.
  loaded.loaded = plugIn->Load(nullptr) != kFalse;
  // Counted again after loading, so anything noted under the earlier number while the plug-in was
  // installing is seen to be out of date.
  ++fPlugInGeneration;
  if (!loaded.loaded) error = ToString(loaded.id) + ": Load answered false";
  return &loaded;
}

// Goes from the last plug-in loaded to the first, so one that relies on an earlier one can still
// use it. Unload is called only where Load succeeded.
void Host::UnloadPlugIns() {
  for (auto it = fPlugIns.rbegin(); it != fPlugIns.rend(); ++it) {
    LoadedPlugIn& record = **it;
    if (record.loaded) record.plugIn->Unload();
    if (record.handle) {
      // Must come before dlclose, while the library's code is still mapped.
      RunLibraryUnloadHandlers(record.handle);
      dlclose(record.handle);
    }
  }
  fPlugIns.clear();
  ++fPlugInGeneration;
}

const LoadedPlugIn* Host::FindPlugIn(PluginID id) const {
  for (const auto& record : fPlugIns)
    if (record->id == id) return record.get();
  return nullptr;
}

// Handle 0 and a handle that no plug-in has both give an empty path.
std::filesystem::path Host::GetResourceFolder(uint32 handle) const {
  if (handle == 0) return {};
  for (const auto& record : fPlugIns)
    if (record->resourceHandle == handle) return record->resources;
  return {};
}

void Host::SetUtilsWithdrawn(RvIID iid, bool withdrawn) {
  // Removing the entry first keeps each interface in the list at most once, so a single call with
  // false restores it however often it was withdrawn.
  std::erase(fWithdrawnUtils, iid);
  if (withdrawn) fWithdrawnUtils.push_back(iid);
}

bool Host::IsUtilsWithdrawn(RvIID iid) const {
  return !fWithdrawnUtils.empty() &&
         std::find(fWithdrawnUtils.begin(), fWithdrawnUtils.end(), iid) != fWithdrawnUtils.end();
}

}  // namespace vlhost

// ---- Object-model entry points ----

IRvUnknown* CreateObject(ClassID cls, RvIID iid) {
  vlhost::Boss* boss = vlhost::Boss::Create(cls);
  if (!boss) return nullptr;
  IRvUnknown* result = boss->QueryInterface(iid);
  // Drops the reference from creation. The queried interface holds its own and keeps the boss
  // alive; if the query gave nil, nothing here holds the new boss any longer.
  boss->Release();
  return result;
}

ClassID GetClass(const IRvUnknown* object) {
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(object);
  return boss ? boss->GetClass() : kInvalidClass;
}

ImplementationID GetImplementationID(const IRvUnknown* object, RvIID iid) {
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(object);
  return boss ? boss->GetImplementationID(iid) : kInvalidImpl;
}

// Nil when no host runs, and also during start-up until the session interface has been fetched.
ISession* GetExecutionContextSession() {
  vlhost::Host* host = vlhost::Host::Current();
  return host ? host->GetSession() : nullptr;
}

// A withdrawn interface answers nil even though the utilities boss may have it, as does a call
// with no host. Otherwise the caller gets the reference QueryInterface hands out.
IRvUnknown* UtilsBoss::QueryUtils(RvIID iid) {
  vlhost::Host* host = vlhost::Host::Current();
  IRvUnknown* utils = host && !host->IsUtilsWithdrawn(iid) ? host->GetUtilsBoss() : nullptr;
  return utils ? utils->QueryInterface(iid) : nullptr;
}
