// The script methods that export an object, or a part of it, to a file through the
// export provider that offers the requested format: now ("expt") or as a background
// task ("exAs").
#include <optional>

#include "documents/ExportIDs.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/FileUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IExportPrefs.h"
#include "vellora/IExportProvider.h"
#include "vellora/IExportSettings.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IFileVersionUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemSelection.h"
#include "vellora/IManagedFileUtils.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptRequestPolicy.h"
#include "vellora/IScriptUtils.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ITaskUtils.h"
#include "vellora/IXMLSelection.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ImplementationID kExportScriptProviderImpl{0x16328};
constexpr ScriptID kExportMethod = MakeScriptID("expt");
constexpr ScriptID kExportAsMethod = MakeScriptID("exAs");
constexpr ScriptID kFormatParameter = MakeScriptID("exft");
constexpr ScriptID kShowOptionsParameter = MakeScriptID("imot");
// A target that stands for a range of text offers its selection under this interface.
constexpr RvIID kTextSelectionIID{0x27e};

// The interchange formats whose files take the host's extension of their file type. The
// rename of the requested "VelloraInterchange" to its current form must not lose the
// extension, so both names are listed.
struct FormatFileType {
  const char* name;
  FileTypeInfoID fileType;
};
constexpr FormatFileType kFormatFileTypes[] = {
    {Scribant::kScribantInterchangeFormatName, kScribantInterchangeFileTypeInfoID},
    {Scribant::kScribantMarkupFormatName, kScribantMarkupFileTypeInfoID},
    {"ScribantInterchangeTemplate", kScribantInterchangeTemplateFileTypeInfoID},
    {"VelloraInterchange", kVelloraInterchangeFileTypeInfoID},
    {"VelloraLY3Interchange", kVelloraInterchangeFileTypeInfoID},
};

RvString Translated(const char* key) {
  RvString text(key);
  text.Translate();
  return text;
}

RvString LoweredTranslation(RvString text) {
  text.Translate();
  text.ToLower();
  return text;
}

ErrorCode MissingParameter(IScriptRequestData* request, ScriptID code) {
  Utils<IParamErrorUtils> errors;
  return errors ? errors->MissingParameter(request, code) : kScriptMissingParameterError;
}

ErrorCode BadParameter(IScriptRequestData* request, ScriptID code, ErrorCode error = kInvalidScriptValueError) {
  Utils<IParamErrorUtils> errors;
  return errors ? errors->BadParameter(request, code, error) : error;
}

bool IsInteractive(const ScriptInfo::RequestContext& context) {
  InterfacePtr<IScriptEngine> engine(context.QueryScriptEngine());
  return engine && engine->IsInteractive();
}

// A boolean parameter; nothing when absent or unreadable.
std::optional<bool> BooleanParameter(IScriptRequestData* request, ScriptID code) {
  ScriptData value;
  int16 flag = 0;
  if (request->GetRequestValue(code, &value) != 0 || value.GetBoolean(&flag) != 0) return std::nullopt;
  return flag != 0;
}

// ---- The selection handed to the provider beside the target object.

InterfacePtr<IRvUnknown> ItemSelection(IScript* target, const ScriptInfo::RequestContext& context) {
  UIDList items(target->GetDataBase(context));
  InterfacePtr<IHierarchy> hierarchy(target, UseDefaultIID());
  Utils<ISelectableItemUtils> selectable;
  if (hierarchy && selectable && selectable->IsSelectable(hierarchy.get())) items = UIDList(GetUIDRef(target));
  InterfacePtr<IItemSelectionList> list(CreateObject<IItemSelectionList>(kItemSelectionBoss));
  if (!list) return {};
  list->SetItems(items);
  return InterfacePtr<IRvUnknown>(list, kSelectionIID);
}

// XML elements are exported as selections from the third scripting model on.
InterfacePtr<IRvUnknown> XMLSelection(IScript* target, const ScriptInfo::RequestContext& context) {
  if (context.IsOlderThan(ScriptInfo::kLY3ScriptVersion) || GetClass(target) != kXMLElementScriptBoss) return {};
  InterfacePtr<IXMLReferenceData> element(target, UseDefaultIID());
  if (!element) return {};
  InterfacePtr<IXMLSelectionData> selection(CreateObject<IXMLSelectionData>(kXMLSelectionBoss));
  if (!selection) return {};
  selection->SetElement(element->GetReference());
  return InterfacePtr<IRvUnknown>(selection, kSelectionIID);
}

InterfacePtr<IRvUnknown> ChooseSelection(IScript* target, const ScriptInfo::RequestContext& context) {
  if (!target) return {};
  InterfacePtr<IRvUnknown> textSelection(target, kTextSelectionIID);
  if (textSelection) return InterfacePtr<IRvUnknown>(textSelection, kSelectionIID);
  if (InterfacePtr<IRvUnknown> xml = XMLSelection(target, context)) return xml;
  return ItemSelection(target, context);
}

// ---- Finding the provider of the format.

struct ProviderSearch {
  IRvUnknown* target = nullptr;
  IRvUnknown* selection = nullptr;
  const ScriptInfo::RequestContext* context = nullptr;
};

bool Takes(IExportProvider* provider, const ProviderSearch& search, const RvString& format) {
  if (!search.target && !search.selection) return true;
  return provider->Accepts(search.target, search.selection, format) != kFalse;
}

// Calls match(provider, index) for every format of every provider in registry order;
// answers the first provider for which it answers true.
template <class Match>
InterfacePtr<IExportProvider> EachFormat(Match match) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return {};
  const int32 count = registry->GetServiceProviderCount(kExportService);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IServiceProvider> service(registry->QueryNthServiceProvider(kExportService, n));
    InterfacePtr<IExportProvider> provider(service, UseDefaultIID());
    if (!provider) continue;
    for (int32 index = 0; index < provider->CountFormats(); ++index)
      if (match(provider.get(), index)) return provider;
  }
  return {};
}

InterfacePtr<IExportProvider> FindByName(const ScriptData& value, const ProviderSearch& search, RvString& formatName) {
  RvString requested;
  if (value.GetRvString(requested) != 0) return {};
  formatName = requested;
  RvString key = requested;
  key.ToLower();
  if (key == LoweredTranslation(RvString("VelloraInterchange"))) {
    formatName = Translated("VelloraLY3Interchange");
    key = formatName;
    key.ToLower();
  }
  return EachFormat([&](IExportProvider* provider, int32 index) {
    RvString own = provider->GetNthFormat(index);
    if (LoweredTranslation(own) != key || !Takes(provider, search, own)) return false;
    if (own != formatName) formatName = own;
    return true;
  });
}

InterfacePtr<IExportProvider> FindByEnumeration(const ScriptData& value, const ProviderSearch& search,
                                                RvString& formatName) {
  ScriptID wanted;
  if (value.GetEnumeration(&wanted) != 0) return {};
  return EachFormat([&](IExportProvider* provider, int32 index) {
    RvString own = provider->GetNthFormat(index);
    own.SetTranslatable(kFalse);
    if (provider->GetFormatEnum(own, *search.context) != wanted) return false;
    formatName = own;
    return Takes(provider, search, own);
  });
}

InterfacePtr<IExportProvider> FindExportProvider(const ScriptData& value, const ProviderSearch& search,
                                                 RvString& formatName) {
  const bool isText = value.GetType() == ScriptData::kString || value.GetType() == ScriptData::kWideString;
  return isText ? FindByName(value, search, formatName) : FindByEnumeration(value, search, formatName);
}

// ---- The target file.

VlFile WithFormatExtension(const VlFile& file, const RvString& formatName) {
  for (const FormatFileType& row : kFormatFileTypes) {
    RvString name(row.name);
    if (formatName.HasTranslated()) name.Translate();
    if (!(name == formatName)) continue;
    std::filesystem::path path = file.GetPath();
    path.replace_extension(FileTypeRegistry::GetCurrentFileExtension(row.fileType).GetUTF8String());
    return VlFile(path);
  }
  return file;
}

bool IsOpenAsDocument(const VlFile& file) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return false;
  return list->FindDocByFile(file) != nullptr;  // no reference added
}

ErrorCode TargetFileError(const VlFile& file) {
  Utils<IManagedFileUtils> managed;
  if (managed && managed->IsManagedFile(file)) return kExportTargetOpenError;
  if (file.Exists() && (IsOpenAsDocument(file) || !FileUtils::CanOpen(file, kFileAccessWrite)))
    return kExportFileInUseError;
  return 0;
}

ErrorCode CheckTargetFile(const VlFile& file) {
  const ErrorCode code = TargetFileError(file);
  if (code == 0) return 0;
  RvString message = ErrorUtils::RvGetErrorString(code);
  message.Translate();
  RvString name = FileUtils::GetFileName(file);
  name.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, RvString(""), name);
  ErrorUtils::RvSetGlobalErrorCode(code, &message);
  return code;
}

// ---- The file-version steps around the export: once begun, always closed.

class VersionSteps {
 public:
  explicit VersionSteps(const VlFile& file) : fFile(file) {}
  ~VersionSteps() {
    if (!fBegun || !fUtils) return;
    fUtils->AfterSaveFile(fFile);
    RvString text("", RvString::kNoTranslate);
    fUtils->AfterSaveFileText(fFile, text);
    fUtils->AfterSaveDone();
  }
  VersionSteps(const VersionSteps&) = delete;
  VersionSteps& operator=(const VersionSteps&) = delete;

  void Begin(Q7::UIFlags uiFlags, const RvString& comment, std::optional<int32> option) {
    fBegun = true;
    if (!fUtils) return;
    fUtils->SetUIFlags(uiFlags);
    fUtils->SetVersionComment(comment, fFile);
    if (option) fUtils->SetVersionOption(fFile, *option);
  }

 private:
  Utils<IFileVersionUtils> fUtils;
  VlFile fFile;
  bool fBegun = false;
};

// ---- The export settings a script asks the provider to take from the session.

ErrorCode TakeSessionExportSettings(IScriptRequestData* request, IExportProvider* provider) {
  if (BooleanParameter(request, ScriptCodes::kExportOption) != true) return 0;
  InterfacePtr<IExportSettings> own(provider, UseDefaultIID());
  if (!own) return BadParameter(request, ScriptCodes::kExportOption);
  InterfacePtr<IBooleanCmdData> useSettings(provider, UseDefaultIID());
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IExportSettings> sessionSettings(workspace.get(), UseDefaultIID());
  if (!useSettings || !sessionSettings) return 0;
  useSettings->Set(kTrue);
  own->CopySettings(sessionSettings.get());
  return 0;
}

// ---- The guarded export preference of one provider class.

bool SetGuardedPref(bool16 value) {
  InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetExportPrefsCmdBoss));
  InterfacePtr<IExportPrefsCmdData> data(command, UseDefaultIID());
  if (!prefs || !data) return false;
  ExportPrefValues values = prefs->GetValues();
  values.guarded = value;
  data->SetValues(values);
  return CmdUtils::ProcessCommand(command.get()) == 0;
}

class ExportPrefGuard {
 public:
  ExportPrefGuard(IExportProvider* provider, IRvUnknown* selection, IScript* target,
                  const ScriptInfo::RequestContext& context) {
    if (GetClass(provider) != kGuardedExportProviderBoss) return;
    InterfacePtr<IExportPrefs> prefs(QuerySessionPreferences<IExportPrefs>());
    if (!prefs) return;
    fSaved = prefs->GetValues().guarded;
    InterfacePtr<IRvUnknown> guarded(selection, kGuardedSelectionIID);
    if (guarded && target->GetObjectType(context) != ScriptCodes::kDocument)
      fSet = SetGuardedPref(kTrue);
    else if (IsOlder(ScriptInfo::kLY3ScriptVersion, context.GetVersion()))
      fSet = SetGuardedPref(kFalse);
  }
  ~ExportPrefGuard() {
    if (fSet) SetGuardedPref(fSaved);
  }
  ExportPrefGuard(const ExportPrefGuard&) = delete;
  ExportPrefGuard& operator=(const ExportPrefGuard&) = delete;

 private:
  bool16 fSaved = kFalse;
  bool fSet = false;
};

// What one export hands its provider.
struct ExportJob {
  IScriptRequestData* request = nullptr;
  IScript* target = nullptr;
  InterfacePtr<IRvUnknown> targetObject;
  InterfacePtr<IRvUnknown> selection;
  InterfacePtr<IExportProvider> provider;
  RvString formatName;
  VlFile file;
  Q7::UIFlags uiFlags = Q7::kSuppressUI;
};

ErrorCode ExportNow(const ExportJob& job) {
  job.provider->Export(job.file, job.targetObject.get(), job.selection.get(), job.formatName, job.uiFlags);
  return ErrorUtils::RvGetGlobalErrorCode();
}

// The task's script object is the method's value.
ErrorCode ExportInBackground(const ExportJob& job) {
  TaskInfo task = job.provider->StartBackgroundExport(job.file, job.targetObject.get(), job.selection.get(),
                                                      job.formatName, job.uiFlags);
  Utils<ITaskUtils> tasks;
  InterfacePtr<IScript> taskScript(tasks ? tasks->QueryTaskScript(job.request, TaskInfo(task)) : nullptr);
  if (taskScript) {
    ScriptData value;
    value.SetObject(taskScript.get());
    job.request->AddReturnValue(job.target, kExportAsMethod, value);
  }
  return ErrorUtils::RvGetGlobalErrorCode();
}

// The file, its version comment and option; answers a parameter error.
ErrorCode ReadFileParameters(IScriptRequestData* request, VlFile& file, RvString& comment,
                             std::optional<int32>& versionOption) {
  ScriptData fileValue;
  if (request->GetRequestValue(ScriptCodes::kFile, &fileValue) != 0) return MissingParameter(request, ScriptCodes::kFile);
  if (ErrorCode error = fileValue.GetFile(file, request->GetRequestContext()))
    return BadParameter(request, ScriptCodes::kFile, error);
  ScriptData commentValue;
  if (request->GetRequestValue(ScriptCodes::kVersionComments, &commentValue) == 0) commentValue.GetRvString(comment);
  if (std::optional<bool> flag = BooleanParameter(request, ScriptCodes::kVersionCommentsFlag))
    versionOption = *flag ? 0 : 1;
  return 0;
}

class ExportScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit ExportScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    if (method == kExportAsMethod) return Export(request, target, true);
    if (method == kExportMethod) return Export(request, target, false);
    return CScriptProvider::HandleMethod(method, request, target);
  }

 private:
  static ErrorCode Export(IScriptRequestData* request, IScript* target, bool background) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    ExportJob job;
    job.request = request;
    job.target = target;
    Utils<IScriptUtils> scriptUtils;
    if (scriptUtils && target) job.targetObject.reset(scriptUtils->QueryTargetObject(target, context));
    job.selection = ChooseSelection(target, context);

    ScriptData format;
    if (ErrorCode error = request->GetRequestValue(kFormatParameter, &format)) return error;
    job.provider = FindExportProvider(format, {job.targetObject.get(), job.selection.get(), &context}, job.formatName);
    if (!job.provider)
      return job.formatName.IsEmpty() ? kExportFormatNotFoundError : BadParameter(request, kFormatParameter);
    if (background && !job.provider->SupportsBackground()) return kExportAsyncNotSupportedError;

    RvString comment("", RvString::kNoTranslate);
    std::optional<int32> versionOption;
    if (ErrorCode error = ReadFileParameters(request, job.file, comment, versionOption)) return error;

    const bool interactive = IsInteractive(context);
    VersionSteps steps(job.file);
    steps.Begin(interactive ? Q7::kFullUI : Q7::kSuppressUI, comment, versionOption);
    if (interactive && BooleanParameter(request, kShowOptionsParameter) == true) job.uiFlags = Q7::kFullUI;
    Utils<IScriptRequestPolicy> policy;
    if (ErrorCode refused = policy ? policy->CheckRequest(request) : 0) return refused;

    job.file = WithFormatExtension(job.file, job.formatName);
    if (ErrorCode error = TakeSessionExportSettings(request, job.provider.get())) return error;
    if (ErrorCode error = CheckTargetFile(job.file)) return error;

    ExportPrefGuard guard(job.provider.get(), job.selection.get(), target, context);
    // The answer is what the provider leaves, not what an earlier call did.
    ErrorUtils::RvClearGlobalError();
    return background ? ExportInBackground(job) : ExportNow(job);
  }
};
QUIRE_IMPLEMENTATION(ExportScriptProvider, kExportScriptProviderImpl);

}  // namespace
