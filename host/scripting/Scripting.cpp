// The scripting frame: requests, the provider table read from resources, and dispatch.
#include "vlhost/Scripting.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "vellora/IScriptProvider.h"
#include "vellora/IScriptUtils.h"
#include "vellora/CScriptProvider.h"
#include "vellora/ObjectModel.h"
#include "vellora/ISession.h"
#include "vlhost/Host.h"
#include "vlhost/HostResources.h"

namespace vlhost {

ScriptRequest::ScriptRequest(ScriptAccess access, ScriptID code) : fAccess(access), fCode(code) {}

void ScriptRequest::AddTarget(IScript* target) {
  if (!target) return;
  target->AddRef();
  fTargets.emplace_back(target);
}

void ScriptRequest::SetParameter(ScriptID code, const ScriptData& value) {
  for (auto& [key, held] : fParameters)
    if (key == code) {
      held = value;
      return;
    }
  fParameters.emplace_back(code, value);
}

void ScriptRequest::SetElement(ScriptID element, ScriptElementForm form, const ScriptData& specifier) {
  fElement = element;
  fForm = form;
  fSpecifier = specifier;
  if (!fRequestedType.IsValid()) fRequestedType = element;
}

ErrorCode ScriptRequest::GetRequestValue(const ScriptID& code, ScriptData* out) const {
  for (const auto& [key, held] : fParameters)
    if (key == code) {
      if (out) *out = held;
      return 0;
    }
  return kScriptMissingParameterError;
}

void ScriptRequest::AddReturnValue(IScript* target, const ScriptID& code, const ScriptData& value) {
  if (target) target->AddRef();
  fResults.push_back({InterfacePtr<IScript>(target), code, value});
}

namespace {

// Words of a line: bare words, and quoted codes that may hold spaces.
bool SplitWords(const std::string& line, std::vector<std::pair<std::string, bool>>& words, std::string& error) {
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "unterminated code";
        return false;
      }
      words.emplace_back(line.substr(i + 1, end - i - 1), true);
      i = end + 1;
      continue;
    }
    size_t end = line.find_first_of(" \t\r#", i);
    if (end == std::string::npos) end = line.size();
    words.emplace_back(line.substr(i, end - i), false);
    i = end;
  }
  return true;
}

struct ProviderTable {
  const Host* host = nullptr;
  size_t plugInCount = 0;
  bool loaded = false;
  std::vector<ScriptProviderEntry> entries;
  std::vector<ScriptEventTypeEntry> events;
  std::vector<ScriptProviderEntry> registered;  // by tests, kept across reloads
};

ProviderTable& Table() {
  static ProviderTable table;
  return table;
}
std::recursive_mutex gTableMutex;

void LoadText(const std::string& text, const std::string& name, std::vector<ScriptProviderEntry>& into) {
  std::string error;
  if (!ParseScriptProviders(text, into, error, &Table().events)) std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
}

// The table for the running host: its own resources, then every loaded plug-in's, then
// what tests registered.
const std::vector<ScriptProviderEntry>& Entries() {
  ProviderTable& table = Table();
  Host* host = Host::Current();
  size_t count = host ? host->GetPlugIns().size() : 0;
  if (table.loaded && table.host == host && table.plugInCount == count) return table.entries;
  table.entries.clear();
  table.events.clear();
  for (const HostResourceFile& file : HostResourceFiles())
    if (std::string(file.name).ends_with(".scripts")) LoadText(file.text, file.name, table.entries);
  if (host) {
    for (const auto& plugIn : host->GetPlugIns()) {
      std::vector<std::filesystem::path> files;
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(plugIn->resources, ec))
        if (entry.path().extension() == ".scripts") files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        LoadText(text.str(), path.string(), table.entries);
      }
    }
  }
  table.entries.insert(table.entries.end(), table.registered.begin(), table.registered.end());
  table.host = host;
  table.plugInCount = count;
  table.loaded = true;
  return table.entries;
}

bool Has(const std::vector<ScriptID>& codes, ScriptID code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

const ScriptProviderEntry* FindProvider(ScriptID type, ScriptAccess access, ScriptID code) {
  for (const ScriptProviderEntry& entry : Entries()) {
    if (access == ScriptAccess::kElements) {
      if (Has(entry.elements, code)) return &entry;
      continue;
    }
    if (!Has(entry.types, type)) continue;
    if (access == ScriptAccess::kMethod ? Has(entry.methods, code)
                                        : (entry.allProperties || Has(entry.properties, code)))
      return &entry;
  }
  return nullptr;
}

InterfacePtr<IScriptProvider> MakeProvider(const ScriptProviderEntry& entry) {
  return InterfacePtr<IScriptProvider>(
      static_cast<IScriptProvider*>(CreateObject(entry.providerBoss, kScriptProviderIID)));
}

ErrorCode RunOnTarget(ScriptRequest& request, IScript* target) {
  // What a closed document's or window's script object stood for is not reached again.
  if (target->HasBeenDeleted(request.GetRequestContext())) return kScriptObjectDeletedError;
  ScriptID type = target->GetObjectType(request.GetRequestContext());
  const ScriptProviderEntry* entry = nullptr;
  // A method that makes an object ("crel") goes to the provider of the type it makes.
  if (request.GetAccess() == ScriptAccess::kMethod && request.GetRequestedObjectType().IsValid())
    entry = FindProvider(request.GetRequestedObjectType(), ScriptAccess::kMethod, request.GetCode());
  if (!entry) entry = FindProvider(type, request.GetAccess(), request.GetCode());
  if (!entry) return kScriptRequestNotSupportedError;
  InterfacePtr<IScriptProvider> provider = MakeProvider(*entry);
  if (!provider) return kScriptRequestNotSupportedError;
  if (request.GetAccess() == ScriptAccess::kMethod) return provider->HandleMethod(request.GetCode(), &request, target);
  ErrorCode error = provider->PreAccessProperty(request.GetCode(), &request, target);
  if (error == 0) error = provider->AccessProperty(request.GetCode(), &request, target);
  ErrorCode post = provider->PostAccessProperty(request.GetCode(), &request, target);
  return error ? error : post;
}

InterfacePtr<IScript> ApplicationScript() {
  InterfacePtr<IScriptUtils> utils(static_cast<IScriptUtils*>(UtilsBoss::QueryUtils(kScriptUtilsIID)));
  return InterfacePtr<IScript>(utils ? utils->QueryApplicationScript() : nullptr);
}

// The request's targets, the application's script when it names none (empty without one).
ScriptObjectList TargetsOf(const ScriptRequest& request) {
  ScriptObjectList targets = request.GetTargets();
  if (targets.empty())
    if (InterfacePtr<IScript> application = ApplicationScript()) targets.push_back(std::move(application));
  return targets;
}

ErrorCode RunElements(ScriptRequest& request) {
  InterfacePtr<IScript> parent = request.GetTargets().empty() ? ApplicationScript() : request.GetTargets().front();
  const ScriptProviderEntry* entry = FindProvider({}, ScriptAccess::kElements, request.GetCode());
  if (!entry || !parent) return kScriptRequestNotSupportedError;
  if (parent->HasBeenDeleted(request.GetRequestContext())) return kScriptObjectDeletedError;
  InterfacePtr<IScriptProvider> provider = MakeProvider(*entry);
  if (!provider) return kScriptRequestNotSupportedError;
  ScriptData specifier = request.GetSpecifierValue();
  switch (request.GetElementForm()) {
    case ScriptElementForm::kAll:
      return provider->GetObjectAll(&request, parent.get());
    case ScriptElementForm::kIndex: {
      int32 index = 0;
      if (specifier.GetInt32(&index) != 0) return kInvalidScriptValueError;
      return provider->GetObjectByIndex(&request, parent.get(), index);
    }
    case ScriptElementForm::kName:
      return provider->GetObjectByName(&request, parent.get());
    case ScriptElementForm::kID:
      return provider->GetObjectByID(&request, parent.get());
    case ScriptElementForm::kCount: {
      ScriptData count;
      count.SetInt32(provider->GetNumObjects(&request, parent.get()));
      request.AddReturnValue(parent.get(), request.GetCode(), count);
      return 0;
    }
  }
  return kScriptRequestNotSupportedError;
}

}  // namespace

bool ParseScriptProviders(const std::string& text, std::vector<ScriptProviderEntry>& out, std::string& error,
                          std::vector<ScriptEventTypeEntry>* events) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::vector<std::pair<std::string, bool>> words;
    std::string why;
    if (!SplitWords(line, words, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (words.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (words[0].first == "events" && !words[0].second) {
      ScriptEventTypeEntry entry;
      auto number = [](const std::string& word, uint32& value) {
        try {
          size_t used = 0;
          const unsigned long read = std::stoul(word, &used, 0);
          if (used != word.size() || read > 0xffffffffUL) return false;
          value = static_cast<uint32>(read);
          return true;
        } catch (...) {
          return false;
        }
      };
      if (words.size() != 5 || words[1].second || words[2].second || !number(words[1].first, entry.first) ||
          !number(words[2].first, entry.last) || entry.last < entry.first)
        return fail("expected events 0xFIRST 0xLAST type \"CODE\"");
      if (words[3].first != "type" || words[3].second || !words[4].second || !ParseScriptID(words[4].first, entry.type))
        return fail("expected events 0xFIRST 0xLAST type \"CODE\"");
      if (events) events->push_back(entry);
      continue;
    }
    if (words[0].first != "provider" || words[0].second || words.size() < 2) return fail("expected provider 0xCLASS");
    ScriptProviderEntry entry;
    try {
      size_t used = 0;
      unsigned long value = std::stoul(words[1].first, &used, 0);
      if (used != words[1].first.size() || value == 0 || value > 0xffffffffUL) return fail("bad class ID");
      entry.providerBoss = ClassID(static_cast<uint32>(value));
    } catch (...) {
      return fail("bad class ID");
    }
    std::vector<ScriptID>* list = nullptr;
    for (size_t i = 2; i < words.size(); ++i) {
      const auto& [word, quoted] = words[i];
      if (!quoted) {
        if (word == "types") list = &entry.types;
        else if (word == "methods") list = &entry.methods;
        else if (word == "properties") list = &entry.properties;
        else if (word == "elements") list = &entry.elements;
        else if (word == "*" && list == &entry.properties) entry.allProperties = true;
        else return fail("unknown word " + word);
        continue;
      }
      ScriptID code;
      if (!list || !ParseScriptID(word, code)) return fail("bad code \"" + word + "\"");
      list->push_back(code);
    }
    out.push_back(std::move(entry));
  }
  return true;
}

ScriptID ScriptEventObjectType(const ScriptID& eventID) {
  std::lock_guard lock(gTableMutex);
  Entries();
  for (const ScriptEventTypeEntry& entry : Table().events)
    if (eventID.Get() >= entry.first && eventID.Get() <= entry.last) return entry.type;
  return MakeScriptID("evnt");
}

void RegisterScriptProvider(const ScriptProviderEntry& entry) {
  std::lock_guard lock(gTableMutex);
  Table().registered.push_back(entry);
  Table().loaded = false;
}

void ResetScriptProviders() {
  std::lock_guard lock(gTableMutex);
  Table() = ProviderTable{};
}

namespace {
std::atomic<int> gRunningRequests{0};
// The versions of the requests running on this thread, the innermost last.
thread_local std::vector<ScriptInfo::ScriptVersion> tRunningVersions;
struct RunningRequest {
  explicit RunningRequest(const ScriptRequest& request) {
    ++gRunningRequests;
    tRunningVersions.push_back(request.GetRequestContext().GetVersion());
  }
  ~RunningRequest() {
    tRunningVersions.pop_back();
    --gRunningRequests;
  }
};
}  // namespace

bool IsScriptRequestRunning() { return gRunningRequests.load() > 0; }

std::optional<ScriptInfo::ScriptVersion> RunningRequestVersion() {
  if (tRunningVersions.empty()) return std::nullopt;
  return tRunningVersions.back();
}

ErrorCode RunScriptRequest(ScriptRequest& request) {
  std::lock_guard lock(gTableMutex);
  const RunningRequest running(request);
  if (request.GetAccess() == ScriptAccess::kElements) return RunElements(request);
  ErrorCode first = 0;
  ScriptObjectList targets = TargetsOf(request);
  if (targets.empty()) return kScriptNoTargetObjectError;
  for (const auto& target : targets) {
    ErrorCode error = RunOnTarget(request, target.get());
    if (error && !first) first = error;
  }
  return first;
}

namespace {

ErrorCode RunSetsOnTarget(ScriptRequest& request, const std::vector<ScriptID>& properties, IScript* target,
                          ScriptID& failed) {
  if (target->HasBeenDeleted(request.GetRequestContext())) return kScriptObjectDeletedError;
  const ScriptID type = target->GetObjectType(request.GetRequestContext());
  for (size_t i = 0; i < properties.size();) {
    const ScriptProviderEntry* entry = FindProvider(type, ScriptAccess::kSet, properties[i]);
    size_t end = i + 1;
    while (end < properties.size() && FindProvider(type, ScriptAccess::kSet, properties[end]) == entry) ++end;
    failed = properties[i];
    InterfacePtr<IScriptProvider> provider = entry ? MakeProvider(*entry) : InterfacePtr<IScriptProvider>();
    if (!provider) return kScriptRequestNotSupportedError;
    const bool batch = end - i > 1;
    ErrorCode error = batch ? provider->PreAccessProperties(&request, target)
                            : provider->PreAccessProperty(properties[i], &request, target);
    for (size_t k = i; k < end && error == 0; ++k) {
      error = provider->AccessProperty(properties[k], &request, target);
      if (error) failed = properties[k];
    }
    const ErrorCode post = batch ? provider->PostAccessProperties(&request, target)
                                 : provider->PostAccessProperty(properties[i], &request, target);
    if (error || post) return error ? error : post;
    i = end;
  }
  return 0;
}

}  // namespace

ErrorCode RunScriptPropertySets(ScriptRequest& request, const std::vector<ScriptID>& properties,
                                ScriptID* failed) {
  std::lock_guard lock(gTableMutex);
  const RunningRequest running(request);
  ErrorCode first = 0;
  ScriptObjectList targets = TargetsOf(request);
  if (targets.empty()) return kScriptNoTargetObjectError;
  for (const auto& target : targets) {
    ScriptID where;
    ErrorCode error = RunSetsOnTarget(request, properties, target.get(), where);
    if (error && !first) {
      first = error;
      if (failed) *failed = where;
    }
  }
  return first;
}

// Each host starts with the default answers.
ScriptHostSettings& GetScriptHostSettings() {
  static ScriptHostSettings settings;
  static const Host* owner = nullptr;
  if (owner != Host::Current()) {
    owner = Host::Current();
    settings = {};
  }
  return settings;
}

}  // namespace vlhost
