// The host's export stand-ins: a plain provider that writes a small text file saying
// what it exported, a guarded provider with export settings, the selection of items,
// the request policy, the guarded export preference and the command that sets it.
#include <fstream>
#include <map>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IExportPrefs.h"
#include "vellora/IExportProvider.h"
#include "vellora/IExportSettings.h"
#include "vellora/IItemSelection.h"
#include "vellora/IScriptRequestPolicy.h"
#include "vellora/IXMLSelection.h"
#include "vellora/CScript.h"
#include "vellora/ISession.h"
#include "vellora/ITaskUtils.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/ExportProviders.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr RvIID kExportProviderStateIID{0xfdde3};
constexpr ImplementationID kPlainExportProviderImpl{0xf1c06};
constexpr ImplementationID kGuardedExportProviderImpl{0xf1c07};
constexpr ImplementationID kExportSettingsImpl{0xf1c08};
constexpr ImplementationID kItemSelectionListImpl{0xf1c09};
constexpr ImplementationID kItemSelectionImpl{0xf1c0a};
constexpr ImplementationID kSelectableItemUtilsImpl{0xf1c0b};
constexpr ImplementationID kScriptRequestPolicyImpl{0xf1c0c};
constexpr ImplementationID kExportPrefsImpl{0xf1c0d};
constexpr ImplementationID kSetExportPrefsCmdImpl{0xf1c0e};
constexpr ImplementationID kExportPrefsCmdDataImpl{0xf1c0f};
constexpr ImplementationID kExportProviderStateImpl{0xf1c10};
constexpr ImplementationID kXMLElementScriptImpl{0xf1c11};
constexpr ImplementationID kXMLReferenceDataImpl{0xf1c12};
constexpr ImplementationID kXMLSelectionDataImpl{0xf1c13};
constexpr ImplementationID kXMLSelectionImpl{0xf1c14};

struct ExportProviderState {
  std::vector<vlhost::ExportCall> calls;
  std::map<ClassID, vlhost::ExportProviderAnswers> answers;
  ErrorCode policyAnswer = 0;
  bool selectable = true;
};

class IExportProviderState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kExportProviderStateIID;
  virtual ExportProviderState& State() = 0;
};

class ExportProviderStateImpl : public CRvUnknown<IExportProviderState> {
 public:
  using CRvUnknown::CRvUnknown;
  ExportProviderState& State() override { return fState; }

 private:
  ExportProviderState fState;
};
VL_HOST_IMPLEMENTATION(ExportProviderStateImpl, kExportProviderStateImpl);

ExportProviderState* CurrentState() {
  InterfacePtr<IExportProviderState> holder(
      static_cast<IExportProviderState*>(UtilsBoss::QueryUtils(kExportProviderStateIID)));
  return holder ? &holder->State() : nullptr;
}

vlhost::ExportProviderAnswers AnswersOf(ClassID provider) {
  ExportProviderState* state = CurrentState();
  if (!state) return {};
  auto it = state->answers.find(provider);
  return it == state->answers.end() ? vlhost::ExportProviderAnswers{} : it->second;
}

void Record(vlhost::ExportCall call) {
  if (ExportProviderState* state = CurrentState()) state->calls.push_back(std::move(call));
}

ExportPrefValues SessionExportPrefs() {
  InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
  return prefs ? prefs->GetValues() : ExportPrefValues{};
}

int32 CountSelected(IRvUnknown* selection) {
  InterfacePtr<ISelection> items(selection, UseDefaultIID());
  return items ? items->CountItems() : -1;
}

// The text the plain providers write: enough for a reader to see what was exported.
ErrorCode WriteExport(const vlhost::ExportCall& call) {
  std::ofstream out(call.file.GetPath(), std::ios::binary | std::ios::trunc);
  if (!out) return kFailure;
  out << "format: " << call.formatName << "\n"
      << "target: " << (call.hadTarget ? "yes" : "no") << "\n"
      << "selection items: " << call.selectionItems << "\n"
      << "ui flags: " << call.uiFlags << "\n";
  out.close();
  return out ? kSuccess : kFailure;
}

struct FormatRow {
  const char* name;
  ScriptID enumeration;
};

// What both stand-ins share; each names its formats and whether it works in the
// background.
class BasicExportProvider : public CRvUnknown<IExportProvider> {
 public:
  BasicExportProvider(IRvUnknown* boss, std::vector<FormatRow> formats, bool canRunInBackground)
      : CRvUnknown(boss), fFormats(std::move(formats)), fCanRunInBackground(canRunInBackground) {}

  void Export(const VlFile& file, IRvUnknown* target, IRvUnknown* selection, const RvString& formatName,
              Q7::UIFlags uiFlags) override {
    vlhost::ExportCall call = MakeCall("Export", file, target, selection, formatName, uiFlags);
    Record(call);
    ErrorCode error = AnswersOf(call.provider).exportError;
    if (error == 0) error = WriteExport(call);
    if (error) ErrorUtils::RvSetGlobalErrorCode(error);
  }
  bool16 Accepts(IRvUnknown* target, IRvUnknown* selection, const RvString& formatName) override {
    Record(MakeCall("Accepts", VlFile(), target, selection, formatName, Q7::kSuppressUI));
    return AnswersOf(::GetClass(this)).accepts ? kTrue : kFalse;
  }
  TaskInfo StartBackgroundExport(const VlFile& file, IRvUnknown* target, IRvUnknown* selection,
                                 const RvString& formatName, Q7::UIFlags uiFlags) override {
    vlhost::ExportCall call = MakeCall("StartBackgroundExport", file, target, selection, formatName, uiFlags);
    Record(call);
    Utils<ITaskUtils> tasks;
    if (!SupportsBackground() || !tasks) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return {};
    }
    // The task keeps copies only: the target may be gone by the next idle.
    call.operation = "RunBackgroundExport";
    return tasks->QueueTask(RvString("Export", RvString::kNoTranslate), [call]() {
      vlhost::ExportCall run = call;
      run.prefs = SessionExportPrefs();
      Record(run);
      ErrorCode error = AnswersOf(run.provider).exportError;
      return error ? error : WriteExport(run);
    });
  }
  bool16 SupportsBackground() const override {
    return fCanRunInBackground && AnswersOf(::GetClass(this)).supportsBackground ? kTrue : kFalse;
  }
  int32 CountFormats() const override { return static_cast<int32>(fFormats.size()); }
  RvString GetNthFormat(int32 index) const override {
    if (index < 0 || index >= CountFormats()) return RvString("", RvString::kNoTranslate);
    return RvString(fFormats[index].name);
  }
  ScriptID GetFormatEnum(const RvString& formatName, const ScriptInfo::RequestContext&) const override {
    for (const FormatRow& row : fFormats)
      if (formatName == row.name) return row.enumeration;
    return ScriptID();
  }

 private:
  vlhost::ExportCall MakeCall(const char* operation, const VlFile& file, IRvUnknown* target, IRvUnknown* selection,
                              const RvString& formatName, Q7::UIFlags uiFlags) const {
    vlhost::ExportCall call;
    call.provider = ::GetClass(this);
    call.operation = operation;
    call.file = file;
    call.formatName = formatName.GetUTF8String();
    call.uiFlags = uiFlags;
    call.hadTarget = target != nullptr;
    call.selectionItems = CountSelected(selection);
    call.prefs = SessionExportPrefs();
    InterfacePtr<IExportSettings> settings(this, UseDefaultIID());
    if (settings) call.settings = settings->GetSettings().GetUTF8String();
    return call;
  }

  std::vector<FormatRow> fFormats;
  bool fCanRunInBackground;
};

class PlainExportProvider : public BasicExportProvider {
 public:
  explicit PlainExportProvider(IRvUnknown* boss)
      : BasicExportProvider(boss,
                            {{"VelloraLY3Interchange", MakeScriptID("VLix")},
                             {Scribant::kScribantMarkupFormatName, MakeScriptID("SCml")},
                             {"Plain Text", MakeScriptID("TXTf")}},
                            true) {}
};
VL_HOST_IMPLEMENTATION(PlainExportProvider, kPlainExportProviderImpl);

class GuardedExportProvider : public BasicExportProvider {
 public:
  explicit GuardedExportProvider(IRvUnknown* boss)
      : BasicExportProvider(boss, {{"Tagged Text", MakeScriptID("TGtx")}}, false) {}
};
VL_HOST_IMPLEMENTATION(GuardedExportProvider, kGuardedExportProviderImpl);

class ExportSettings : public CRvUnknown<IExportSettings> {
 public:
  using CRvUnknown::CRvUnknown;
  void CopySettings(const IExportSettings* from) override {
    if (from) fSettings = from->GetSettings();
  }
  RvString GetSettings() const override { return fSettings; }
  void SetSettings(const RvString& settings) override { fSettings = settings; }

 private:
  RvString fSettings{"", RvString::kNoTranslate};
};
VL_HOST_IMPLEMENTATION(ExportSettings, kExportSettingsImpl);

class ItemSelectionList : public CRvUnknown<IItemSelectionList> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetItems(const UIDList& items) override { fItems = items; }
  const UIDList& GetItems() const override { return fItems; }

 private:
  UIDList fItems;
};
VL_HOST_IMPLEMENTATION(ItemSelectionList, kItemSelectionListImpl);

class ItemSelection : public CRvUnknown<ISelection> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 CountItems() const override {
    InterfacePtr<IItemSelectionList> list(this, UseDefaultIID());
    return list ? list->GetItems().Length() : 0;
  }
  UIDRef GetNthItem(int32 n) const override {
    InterfacePtr<IItemSelectionList> list(this, UseDefaultIID());
    if (!list || n < 0 || n >= list->GetItems().Length()) return UIDRef();
    return list->GetItems().GetRef(n);
  }
};
VL_HOST_IMPLEMENTATION(ItemSelection, kItemSelectionImpl);

class XMLElementScript : public CScript {
 public:
  explicit XMLElementScript(IRvUnknown* boss) : CScript(boss) { fType = kXMLElementObjectType; }
  // The element's database: the script object itself lives in memory.
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override {
    InterfacePtr<IXMLReferenceData> data(this, UseDefaultIID());
    return data ? data->GetReference().GetDataBase() : nullptr;
  }
};
VL_HOST_IMPLEMENTATION(XMLElementScript, kXMLElementScriptImpl);

class XMLReferenceData : public CRvUnknown<IXMLReferenceData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetReference(const XMLReference& element) override { fElement = element; }
  XMLReference GetReference() const override { return fElement; }

 private:
  XMLReference fElement;
};
VL_HOST_IMPLEMENTATION(XMLReferenceData, kXMLReferenceDataImpl);

class XMLSelectionData : public CRvUnknown<IXMLSelectionData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetElement(const XMLReference& element) override { fElement = element; }
  XMLReference GetElement() const override { return fElement; }

 private:
  XMLReference fElement;
};
VL_HOST_IMPLEMENTATION(XMLSelectionData, kXMLSelectionDataImpl);

// One item: the element, when it is stored.
class XMLSelection : public CRvUnknown<ISelection> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 CountItems() const override { return Element().GetUID() == kInvalidUID ? 0 : 1; }
  UIDRef GetNthItem(int32 n) const override {
    XMLReference element = Element();
    if (n != 0 || element.GetUID() == kInvalidUID) return UIDRef();
    return UIDRef(element.GetDataBase(), element.GetUID());
  }

 private:
  XMLReference Element() const {
    InterfacePtr<IXMLSelectionData> data(this, UseDefaultIID());
    return data ? data->GetElement() : XMLReference();
  }
};
VL_HOST_IMPLEMENTATION(XMLSelection, kXMLSelectionImpl);

class SelectableItemUtils : public CRvUnknown<ISelectableItemUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsSelectable(IHierarchy* item) override {
    const ExportProviderState* state = CurrentState();
    return item && (!state || state->selectable) ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(SelectableItemUtils, kSelectableItemUtilsImpl);

class ScriptRequestPolicy : public CRvUnknown<IScriptRequestPolicy> {
 public:
  using CRvUnknown::CRvUnknown;
  ErrorCode CheckRequest(IScriptRequestData*) override {
    const ExportProviderState* state = CurrentState();
    return state ? state->policyAnswer : 0;
  }
};
VL_HOST_IMPLEMENTATION(ScriptRequestPolicy, kScriptRequestPolicyImpl);

class ExportPrefs : public CRvUnknown<IExportPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  ExportPrefValues GetValues() const override { return fValues; }
  void SetValues(const ExportPrefValues& values) override { fValues = values; }

 private:
  ExportPrefValues fValues;
};
VL_HOST_IMPLEMENTATION(ExportPrefs, kExportPrefsImpl);

class ExportPrefsCmdData : public CRvUnknown<IExportPrefsCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  ExportPrefValues GetValues() const override { return fValues; }
  void SetValues(const ExportPrefValues& values) override { fValues = values; }

 private:
  ExportPrefValues fValues;
};
VL_HOST_IMPLEMENTATION(ExportPrefsCmdData, kExportPrefsCmdDataImpl);

// Session preferences keep no undo step: the session has no database.
class SetExportPrefsCmd : public Command {
 public:
  explicit SetExportPrefsCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void Do() override {
    InterfacePtr<IExportPrefsCmdData> data(this, UseDefaultIID());
    InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
    if (!data || !prefs) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    prefs->SetValues(data->GetValues());
  }
};
VL_HOST_IMPLEMENTATION(SetExportPrefsCmd, kSetExportPrefsCmdImpl);

}  // namespace

namespace vlhost {

std::vector<ExportCall> ExportCalls() {
  const ExportProviderState* state = CurrentState();
  return state ? state->calls : std::vector<ExportCall>();
}

void ClearExportCalls() {
  if (ExportProviderState* state = CurrentState()) state->calls.clear();
}

void SetExportProviderAnswers(ClassID provider, const ExportProviderAnswers& answers) {
  if (ExportProviderState* state = CurrentState()) state->answers[provider] = answers;
}

void SetScriptRequestPolicyAnswer(ErrorCode code) {
  if (ExportProviderState* state = CurrentState()) state->policyAnswer = code;
}

void SetItemsSelectable(bool selectable) {
  if (ExportProviderState* state = CurrentState()) state->selectable = selectable;
}

}  // namespace vlhost
