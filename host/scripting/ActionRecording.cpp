// Action recording: contexts that gather atoms, a journal of the events they record, and
// the settable answers of recording and of the root's swatch-removal veto.
#include "vlhost/ActionRecording.h"

#include <atomic>

#include "vellora/AutomationContext.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IScript.h"
#include "vellora/IScriptPathSource.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchRemovalVeto.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Scripting.h"

namespace vlhost {

namespace {

struct RecordingState {
  ActionRecordingSettings settings;
  std::vector<RecordedEvent> events;
  bool removalAllowed = true;
  ~RecordingState() { Abandon(); }

  // Script objects in the parameters hold references on their host's bosses: once that
  // host is gone (a new host starts, or the process ends) they must not be released.
  void Abandon() {
    static auto* gone = new std::vector<RecordedEvent>();
    for (RecordedEvent& event : events) gone->push_back(std::move(event));
    events.clear();
  }
};

// Each host starts afresh.
RecordingState& State() {
  static RecordingState state;
  static const Host* owner = nullptr;
  if (owner != Host::Current()) {
    owner = Host::Current();
    state.Abandon();
    state.settings = {};
    state.removalAllowed = true;
  }
  return state;
}

// A recorder's request: a script request that counts its references.
class RecordedRequest : public ScriptRequest {
 public:
  RecordedRequest() : ScriptRequest(ScriptAccess::kMethod, ScriptID(0)) {}
  void AddRef() const override { ++fCount; }
  void Release() const override {
    if (--fCount == 0) delete this;
  }

 private:
  mutable std::atomic<int32> fCount{1};
};

RecordedAtom Journaled(const AutomationEventAtom& atom) {
  RecordedAtom out;
  const AutomationTargetingData& targeting = atom.GetTargeting();
  out.bindPolicy = targeting.GetBindPolicy();
  out.byIndex = targeting.HasIndex();
  out.index = targeting.GetIndex();
  out.workspace = targeting.GetWorkspace().GetUTF8String();
  for (const AutomationSpecifierList& list : targeting.GetSpecifiers()) {
    auto& specifiers = out.specifiers.emplace_back();
    for (const auto& [form, value] : list) specifiers.emplace_back(form, value.GetUTF8String());
  }
  // Requests other than the host's own have nothing more to say.
  if (const auto* request = dynamic_cast<const ScriptRequest*>(atom.GetRequest())) {
    out.method = request->GetCode();
    out.objectType = request->GetRequestedObjectType();
    out.properties = request->GetPropertyElementIDs();
    out.parameters = request->GetParameters();
    out.creationFlag = request->GetCreationFlag();
  }
  return out;
}

// The root stand-in of a document: answers what the host was told.
class SwatchRemovalVeto : public CRvUnknown<ISwatchRemovalVeto> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 AllowsSwatchRemoval() const override { return State().removalAllowed ? kTrue : kFalse; }
};
constexpr ImplementationID kSwatchRemovalVetoImpl{0xf3c00};
VL_HOST_IMPLEMENTATION(SwatchRemovalVeto, kSwatchRemovalVetoImpl);

}  // namespace

ActionRecordingSettings& GetActionRecordingSettings() { return State().settings; }
const std::vector<RecordedEvent>& RecordedEvents() { return State().events; }
void ClearRecordedEvents() { State().events.clear(); }
bool& SwatchRemovalAllowed() { return State().removalAllowed; }

std::string DescribeAtom(const RecordedAtom& atom) {
  std::string text = "method " + ScriptIDText(atom.method);
  if (atom.objectType != ScriptID(0)) text += " type " + ScriptIDText(atom.objectType);
  if (atom.creationFlag != 0) text += " create " + std::to_string(atom.creationFlag);
  if (!atom.properties.empty()) {
    text += " properties";
    for (ScriptID p : atom.properties) text += " " + ScriptIDText(p);
  }
  for (const auto& [key, value] : atom.parameters) text += " " + ScriptIDText(key) + "=" + value.Describe();
  if (atom.byIndex) {
    text += " policy " + std::to_string(atom.bindPolicy) + " index " + std::to_string(atom.index);
    return text;
  }
  text += " in " + (atom.workspace.empty() ? std::string("?") : atom.workspace);
  for (const auto& list : atom.specifiers) {
    text += " [";
    for (size_t i = 0; i < list.size(); ++i)
      text += (i ? " " : "") + ScriptIDText(list[i].first) + "=" + list[i].second;
    text += "]";
  }
  return text;
}

}  // namespace vlhost

AutomationTargetingData::AutomationTargetingData(int32 bindPolicy, const AutomationSpecifierLists& specifiers,
                                                 const RvString& workspace)
    : fBindPolicy(bindPolicy), fWorkspace(workspace) {
  for (const auto& list : specifiers) fSpecifiers.push_back(list ? *list : AutomationSpecifierList());
}

AutomationTargetingData::AutomationTargetingData(int32 bindPolicy, int16 index)
    : fBindPolicy(bindPolicy), fHasIndex(true), fIndex(index) {}

AutomationEventAtom::AutomationEventAtom(const AutomationTargetingData& targeting,
                                         const InterfacePtr<IScriptRequestData>& request)
    : fTargeting(targeting), fRequest(request) {}

// Atoms not recorded by now go with the context.
AutomationContext::~AutomationContext() = default;

void AutomationContext::AddEventAtom(const AutomationEventAtom& atom) { fAtoms.push_back(atom); }

void AutomationContext::SetEventName(const RvString& name) { fName = name; }

void AutomationContext::RecordUserEvent() {
  if (fRecorded >= fAtoms.size()) return;
  vlhost::RecordedEvent event;
  event.name = fName.GetUTF8String();
  event.category = fCategory.Get();
  for (size_t i = fRecorded; i < fAtoms.size(); ++i) event.atoms.push_back(vlhost::Journaled(fAtoms[i]));
  fRecorded = fAtoms.size();
  vlhost::State().events.push_back(std::move(event));
}

void AutomationContext::GenerateWorkspaceSpecifier(IRvUnknown* object, RvString& workspace, RvString& specifier,
                                                   const SpecifierForm& form) {
  workspace = RvString();
  specifier = RvString();
  InterfacePtr<IScript> script(object, kScriptIID);
  Utils<IScriptSpecifierSource> source;
  if (!script || !source) return;
  if (!source->GetSpecifier(script.get(), form, workspace, specifier)) {
    workspace = RvString();
    specifier = RvString();
  }
}

FacadeAutomationContext::FacadeAutomationContext(const UserActionCategoryID& category) { fCategory = category; }

bool16 FacadeAutomationContext::ShouldRecord() const {
  return vlhost::State().settings.shouldRecord ? kTrue : kFalse;
}

IScriptRequestData* FacadeAutomationContext::CreateScriptRequestData() const { return new vlhost::RecordedRequest(); }
