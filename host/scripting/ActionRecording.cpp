// Action recording: contexts that gather atoms, a journal of the events they record, and
// the settable answers of recording, of the root's swatch-removal veto and of the swatch
// replacement hook.
#include "vlhost/ActionRecording.h"

#include <atomic>

#include "vellora/AutomationContext.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IScript.h"
#include "vellora/IScriptPathSource.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchRemovalVeto.h"
#include "vellora/ISwatchReplacementHook.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Scripting.h"

namespace vlhost {

namespace {

struct RecordingState {
  ActionRecordingSettings settings;
  std::vector<RecordedEvent> events;
  bool removalAllowed = true;
  SwatchReplacementHandler replacementHandler;
};

// Each host starts afresh.
RecordingState& State() {
  static RecordingState state;
  static const Host* owner = nullptr;
  // Compared on each call, so the first access under another host drops the settings, events and
  // handler of the one before. References handed out earlier stay valid, as the state is static,
  // but then show the fresh values.
  if (owner != Host::Current()) {
    owner = Host::Current();
    state = {};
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
  // Starts at one, the creator's own reference, so a Release without an earlier AddRef deletes the
  // request.
  mutable std::atomic<int32> fCount{1};
};

// A script object as the journal keeps it: its type and its specifiers, never the object,
// which may go with its database while the journal lasts.
ScriptData Described(IScript* object) {
  // The answer is a record of three fields: the type, then the specifier by name and the one by
  // index. No object gives an empty value, not an empty record.
  ScriptData out;
  if (!object) return out;
  ScriptRecord fields;
  ScriptData type;
  type.SetEnumeration(object->GetObjectType(ScriptInfo::RequestContext()));
  fields.emplace_back(MakeScriptID("type"), type);
  Utils<IScriptSpecifierSource> source;
  for (const ScriptID form : {ScriptObjectSpecifier::kByName, ScriptObjectSpecifier::kByIndex}) {
    RvString workspace, specifier;
    // A failed lookup may leave part of a text behind, so the specifier is emptied again. The
    // field is added either way, which keeps the record's shape the same for every object.
    if (source && !source->GetSpecifier(object, form, workspace, specifier)) specifier = RvString();
    ScriptData text;
    text.SetRvString(specifier);
    fields.emplace_back(form, text);
  }
  out.SetRecord(fields);
  return out;
}

// Copies a value with each script object in it replaced by its description, at any depth: an
// object in a record in a list is found too. Both kinds of object list come out as a plain list of
// records.
ScriptData Kept(const ScriptData& value) {
  switch (value.GetType()) {
    case ScriptData::kObject: {
      InterfacePtr<IScript> object(value.QueryObject());
      return Described(object.get());
    }
    case ScriptData::kObjectList:
    case ScriptData::kObjectListOfOne: {
      ScriptObjectList objects;
      value.GetObjectList(objects);
      ScriptList described;
      for (const InterfacePtr<IScript>& object : objects) described.push_back(Described(object.get()));
      ScriptData out;
      out.SetList(described);
      return out;
    }
    case ScriptData::kList: {
      ScriptList items;
      value.GetList(items);
      for (ScriptData& item : items) item = Kept(item);
      ScriptData out;
      out.SetList(items);
      return out;
    }
    case ScriptData::kRecord: {
      ScriptRecord fields;
      value.GetRecord(fields);
      for (auto& field : fields) field.second = Kept(field.second);
      ScriptData out;
      out.SetRecord(fields);
      return out;
    }
    default:
      return value;
  }
}

// Text is converted to UTF-8 and parameters pass through Kept, so the result owns all it holds and
// does not change when the request is altered later.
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
    for (const auto& [key, value] : request->GetParameters()) out.parameters.emplace_back(key, Kept(value));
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

// Another plug-in's hook on the utilities boss: does what the host was told, else leaves
// the deletion to the caller.
class ReplacementHookStandIn : public CRvUnknown<ISwatchReplacementHook> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 HandleSwatchDeletion(UIDList* swatches, int16* dialogOption, ISwatchList* list,
                              const UID* defaultReplacement, ErrorCode* outError) override {
    // A copy: the handler may be replaced while it runs.
    const SwatchReplacementHandler handler = State().replacementHandler;
    // With no handler set the empty function tests false, and the answer is kFalse with the
    // arguments untouched. With one, its result decides, and outError holds whatever the handler
    // wrote there.
    return handler && handler(swatches, dialogOption, list, defaultReplacement, outError) ? kTrue : kFalse;
  }
};
constexpr ImplementationID kSwatchReplacementHookImpl{0xf3c02};
VL_HOST_IMPLEMENTATION(ReplacementHookStandIn, kSwatchReplacementHookImpl);

}  // namespace

ActionRecordingSettings& GetActionRecordingSettings() { return State().settings; }
const std::vector<RecordedEvent>& RecordedEvents() { return State().events; }
void ClearRecordedEvents() { State().events.clear(); }
bool& SwatchRemovalAllowed() { return State().removalAllowed; }
SwatchReplacementHandler& SwatchReplacementHook() { return State().replacementHandler; }

// Writes one atom as a single line, leaving out parts that are not set. Method 'move' with no
// type, bind policy 1 and index 3 gives "method move policy 1 index 3".
std::string DescribeAtom(const RecordedAtom& atom) {
  std::string text = "method " + ScriptIDText(atom.method);
  if (atom.objectType != ScriptID(0)) text += " type " + ScriptIDText(atom.objectType);
  if (atom.creationFlag != 0) text += " create " + std::to_string(atom.creationFlag);
  if (!atom.properties.empty()) {
    text += " properties";
    for (ScriptID p : atom.properties) text += " " + ScriptIDText(p);
  }
  for (const auto& [key, value] : atom.parameters) text += " " + ScriptIDText(key) + "=" + value.Describe();
  // An atom targeted by index ends here, since its targeting was made without a workspace or
  // specifiers.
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
  // A null list becomes an empty one instead of being dropped, so the lists keep their positions.
  for (const auto& list : specifiers) fSpecifiers.push_back(list ? *list : AutomationSpecifierList());
}

AutomationTargetingData::AutomationTargetingData(int32 bindPolicy, int16 index)
    : fBindPolicy(bindPolicy), fHasIndex(true), fIndex(index) {}

AutomationEventAtom::AutomationEventAtom(const AutomationTargetingData& targeting,
                                         const InterfacePtr<IScriptRequestData>& request)
    : fTargeting(targeting), fRequest(request) {}

// Atoms not recorded by now go with the context.
AutomationContext::~AutomationContext() = default;

// fAtoms and fJournaled grow together, and RecordUserEvent relies on their equal length. The
// journal shows the request as it was when added: parameters set afterwards do not appear.
void AutomationContext::AddEventAtom(const AutomationEventAtom& atom) {
  fAtoms.push_back(atom);
  fJournaled.push_back(std::make_shared<const vlhost::RecordedAtom>(vlhost::Journaled(atom)));
}

void AutomationContext::SetEventName(const RvString& name) { fName = name; }

void AutomationContext::RecordUserEvent() {
  // fRecorded counts the atoms already journaled, so each goes into one event only. Two atoms, a
  // recording, a third atom and another recording give events of two atoms and one; a further call
  // adds no event.
  if (fRecorded >= fAtoms.size()) return;
  vlhost::RecordedEvent event;
  event.name = fName.GetUTF8String();
  event.category = fCategory.Get();
  for (size_t i = fRecorded; i < fJournaled.size(); ++i) event.atoms.push_back(*fJournaled[i]);
  fRecorded = fAtoms.size();
  vlhost::State().events.push_back(std::move(event));
}

// Answers through the two strings alone. Both are cleared first and again after a failed lookup,
// so empty strings mean that the object has no script interface, the source is absent or the
// lookup failed.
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
