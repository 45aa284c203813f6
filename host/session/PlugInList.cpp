// The session's plug-in list: the application's components, the plug-ins the host
// loaded, and fake plug-ins the host side registers.
#include "vlhost/PlugInList.h"

// GCC 12 at -O2 mistakes the copies of optional strings below for reads of
// uninitialised memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <array>
#include <cstdio>
#include <tuple>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IApplication.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kPlugInListImpl{0xf0d00};
constexpr std::array<PluginID, 3> kComponents{PluginID{0x101}, PluginID{0x102}, PluginID{0x103}};

struct ComponentVersion {
  bool set = false;
  int32 major = 0;
  int32 minor = 0;
  std::optional<std::string> text;
};

// One line of the list as the queries see it, built on demand so that plug-ins loaded
// after the session started are listed too.
struct Entry {
  PluginID id;
  std::string name;
  std::optional<std::string> version;
  int32 major = 0;
  int32 minor = 0;
  bool hasVersion = false;
  bool known = true;
  bool installed = true;
  bool ignored = false;
  bool optional = false;
  std::optional<std::string> info[3];
  IPlugIn* plugIn = nullptr;
};

// The first two numbers of a version text such as "5.17"; missing ones are 0.
std::pair<int32, int32> MajorMinor(const std::string& text) {
  int32 numbers[2] = {0, 0};
  int index = 0;
  bool inRun = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      inRun = true;
      if (numbers[index] < 100000000) numbers[index] = numbers[index] * 10 + (c - '0');
      continue;
    }
    if (inRun && ++index == 2) break;
    inRun = false;
  }
  return {numbers[0], numbers[1]};
}

std::string ComponentName(PluginID id) {
  char text[32];
  std::snprintf(text, sizeof text, "Application component 0x%x", id.Get());
  return text;
}

std::pair<int32, int32> ApplicationVersion() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> boss(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplication> application(boss.get(), UseDefaultIID());
  return application ? std::pair(application->GetMajorVersion(), application->GetMinorVersion()) : std::pair(0, 0);
}

class PlugInList : public CRvUnknown<IPlugInList> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetPluginCount() const override { return static_cast<int32>(Entries().size()); }
  PluginID GetNthPlugin(int32 n) const override {
    const std::vector<Entry>& entries = Entries();
    if (n < 0 || n >= static_cast<int32>(entries.size())) return kInvalidPlugin;
    return entries[static_cast<size_t>(n)].id;
  }
  RvString GetPluginName(const PluginID& plugin) const override {
    const Entry* entry = Find(plugin);
    return RvString(entry ? entry->name : std::string(), RvString::kNoTranslate);
  }
  RvString GetPluginVersionString(const PluginID& plugin) const override {
    const Entry* entry = Find(plugin);
    if (!entry || !entry->version) return RvString();
    return RvString(*entry->version, RvString::kNoTranslate);
  }
  bool16 GetPluginVersion(const PluginID& plugin, int32& major, int32& minor) const override {
    major = 0;
    minor = 0;
    const Entry* entry = Find(plugin);
    if (!entry || !entry->hasVersion) return kFalse;
    major = entry->major;
    minor = entry->minor;
    return kTrue;
  }
  bool16 IsPluginKnown(const PluginID& plugin) const override { return Test(plugin, &Entry::known); }
  bool16 IsPluginInstalled(const PluginID& plugin) const override { return Test(plugin, &Entry::installed); }
  bool16 IsPluginIgnored(const PluginID& plugin) const override { return Test(plugin, &Entry::ignored); }
  bool16 IsPluginOptional(const PluginID& plugin) const override { return Test(plugin, &Entry::optional); }
  bool16 GetPluginInfoStrings(const PluginID& plugin, RvString& info1, RvString& info2,
                              RvString& info3) const override {
    const Entry* entry = Find(plugin);
    if (!entry || (!entry->info[0] && !entry->info[1] && !entry->info[2])) return kFalse;
    RvString* out[3] = {&info1, &info2, &info3};
    for (int i = 0; i < 3; ++i) out[i]->SetCString(entry->info[i].value_or(std::string()));
    return kTrue;
  }
  IPlugIn* GetPlugIn(const PluginID& plugin) const override {
    const Entry* entry = Find(plugin);
    return entry ? entry->plugIn : nullptr;
  }

  bool SetComponent(PluginID component, int32 major, int32 minor, std::optional<std::string> text) {
    for (size_t i = 0; i < kComponents.size(); ++i) {
      if (kComponents[i] != component) continue;
      fComponents[i] = ComponentVersion{true, major, minor, std::move(text)};
      ++fGeneration;
      return true;
    }
    return false;
  }
  bool AddFake(const vlhost::FakePlugIn& plugIn) {
    if (plugIn.id == kInvalidPlugin || IsComponentOrLoaded(plugIn.id)) return false;
    RemoveFake(plugIn.id);
    fFakes.push_back(plugIn);
    ++fGeneration;
    return true;
  }
  void RemoveFake(PluginID id) {
    std::erase_if(fFakes, [id](const vlhost::FakePlugIn& p) { return p.id == id; });
    ++fGeneration;
  }
  void Reset() {
    fComponents = {};
    fFakes.clear();
    ++fGeneration;
  }

 private:
  bool16 Test(const PluginID& plugin, bool Entry::*flag) const {
    const Entry* entry = Find(plugin);
    return entry && (*entry).*flag ? kTrue : kFalse;
  }

  bool IsComponentOrLoaded(PluginID id) const {
    for (PluginID component : kComponents)
      if (component == id) return true;
    if (id == kHostCorePluginID) return true;
    const vlhost::Host* host = vlhost::Host::Current();
    return host && host->FindPlugIn(id);
  }

  const Entry* Find(const PluginID& plugin) const {
    for (const Entry& entry : Entries())
      if (entry.id == plugin) return &entry;
    return nullptr;
  }

  // Built again only when what it is made of changed: the host's loaded set, the
  // application's version, or what the host side set here. Documents ask for versions
  // once per object they write.
  const std::vector<Entry>& Entries() const {
    const vlhost::Host* host = vlhost::Host::Current();
    const Key key{host, host ? host->GetPlugInGeneration() : 0, ApplicationVersion(), fGeneration};
    if (fCached && fKey == key) return fEntries;
    fEntries.clear();
    AddComponents(fEntries, key.application);
    fEntries.push_back(HostCore());
    AddLoaded(fEntries);
    for (const vlhost::FakePlugIn& fake : fFakes) fEntries.push_back(FromFake(fake));
    fKey = key;
    fCached = true;
    return fEntries;
  }

  void AddComponents(std::vector<Entry>& entries, std::pair<int32, int32> application) const {
    for (size_t i = 0; i < kComponents.size(); ++i) {
      const ComponentVersion& set = fComponents[i];
      Entry entry;
      entry.id = kComponents[i];
      entry.name = ComponentName(kComponents[i]);
      entry.major = set.set ? set.major : application.first;
      entry.minor = set.set ? set.minor : application.second;
      entry.hasVersion = true;
      entry.version =
          set.set ? set.text : std::optional(std::to_string(application.first) + "." + std::to_string(application.second));
      entries.push_back(std::move(entry));
    }
  }

  // The host's own classes and implementations: documents record their content under it.
  // Its content has had one form so far, the 0.0 that records made without an entry hold.
  static Entry HostCore() {
    Entry entry;
    entry.id = kHostCorePluginID;
    entry.name = "Vellora core";
    entry.version = "0.0";
    entry.hasVersion = true;
    return entry;
  }

  static void AddLoaded(std::vector<Entry>& entries) {
    const vlhost::Host* host = vlhost::Host::Current();
    if (!host) return;
    for (const std::unique_ptr<vlhost::LoadedPlugIn>& loaded : host->GetPlugIns()) {
      Entry entry;
      entry.id = loaded->id;
      entry.name = loaded->name;
      if (!loaded->version.empty()) entry.version = loaded->version;
      std::tie(entry.major, entry.minor) = MajorMinor(loaded->version);
      entry.hasVersion = !loaded->version.empty();
      entry.installed = loaded->loaded;
      entry.plugIn = loaded->loaded ? loaded->plugIn : nullptr;
      entries.push_back(std::move(entry));
    }
  }

  static Entry FromFake(const vlhost::FakePlugIn& fake) {
    Entry entry;
    entry.id = fake.id;
    entry.name = fake.name;
    entry.version = fake.version;
    entry.major = fake.major;
    entry.minor = fake.minor;
    entry.hasVersion = fake.hasVersion;
    entry.known = fake.known;
    entry.installed = fake.installed;
    entry.ignored = fake.ignored;
    entry.optional = fake.optional;
    for (int i = 0; i < 3; ++i) entry.info[i] = fake.info[i];
    entry.plugIn = fake.plugIn;
    return entry;
  }

  struct Key {
    const vlhost::Host* host = nullptr;
    uint64 plugIns = 0;
    std::pair<int32, int32> application;
    uint64 own = 0;
    bool operator==(const Key&) const = default;
  };

  std::array<ComponentVersion, 3> fComponents{};
  std::vector<vlhost::FakePlugIn> fFakes;
  uint64 fGeneration = 0;
  mutable std::vector<Entry> fEntries;
  mutable Key fKey;
  mutable bool fCached = false;
};
VL_HOST_IMPLEMENTATION(PlugInList, kPlugInListImpl);

// The running session's list; nil when no host runs.
PlugInList* Current() {
  ISession* session = GetExecutionContextSession();
  if (GetImplementationID(session, kPlugInListIID) != kPlugInListImpl) return nullptr;
  InterfacePtr<IPlugInList> list(session, UseDefaultIID());
  // The boss keeps the object; the reference is not needed past this call.
  return static_cast<PlugInList*>(list.get());
}

}  // namespace

namespace vlhost {

bool SetComponentVersion(PluginID component, int32 major, int32 minor, std::optional<std::string> text) {
  PlugInList* list = Current();
  return list && list->SetComponent(component, major, minor, std::move(text));
}

bool RegisterFakePlugIn(const FakePlugIn& plugIn) {
  PlugInList* list = Current();
  return list && list->AddFake(plugIn);
}

void RemoveFakePlugIn(PluginID id) {
  if (PlugInList* list = Current()) list->RemoveFake(id);
}

void ResetPlugInList() {
  if (PlugInList* list = Current()) list->Reset();
}

}  // namespace vlhost
