// The document script provider: save, save a copy, close, revert, create and print documents,
// the documents' properties, and the documents as the application's collection.
#include <algorithm>

#include "PrintParameters.h"
#include "documents/IDocFileType.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentPrivate.h"
#include "documents/IDocumentUtils.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/IDocScriptUtils.h"
#include "scripting/DocumentScriptIDs.h"
#include "scripting/ScriptFrame.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/IActiveContextUtils.h"
#include "vellora/IActiveLayer.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IFileVersionUtils.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayoutWindowUtils.h"
#include "vellora/INewDocScriptOptions.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/IPrintPresetList.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/IStoredPrintSettings.h"
#include "vellora/IStringData.h"
#include "vellora/ISubCommandList.h"
#include "vellora/IZeroPointPrefs.h"
#include "vellora/Preferences.h"
#include "vellora/IViewFrame.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/UIDList.h"
#include "vellora/VlThreading.h"

namespace {

using scriptprint::Invalid;
using scriptprint::IsEnumeration;

constexpr ImplementationID kDocumentScriptProviderImpl{0x1630a};

// Codes are matched by exact equality in HandleMethod and AccessProperty, and the same constants
// are the keys for reading parameters and adding return values. Changing one therefore changes
// both what a script can ask for and the key its answer comes back under.
constexpr ScriptID kSave = MakeScriptID("save");
constexpr ScriptID kSaveCopy = MakeScriptID("savc");
constexpr ScriptID kClose = MakeScriptID("clos");
constexpr ScriptID kRevert = MakeScriptID("bREV");
constexpr ScriptID kCreate = MakeScriptID("crel");
constexpr ScriptID kPrint = MakeScriptID("pdoc");
constexpr ScriptID kOpen = MakeScriptID("open");
constexpr ScriptID kDirect = MakeScriptID("----");
constexpr ScriptID kApplicationType = MakeScriptID("capp");
constexpr ScriptID kFile = MakeScriptID("kfil");
constexpr ScriptID kAsst = MakeScriptID("asst");
constexpr ScriptID kSaveFileType = MakeScriptID("saft");
constexpr ScriptID kVersionComment = MakeScriptID("vcmt");
constexpr ScriptID kVersionOption = MakeScriptID("vclb");
constexpr ScriptID kSaveOption = MakeScriptID("svop");
// These enumerators are padded with blanks to four characters, one after "yes" and "ask" and two
// after "no". The blanks are part of the code, so a comparison against an unpadded spelling would
// fail.
constexpr ScriptID kYes = MakeScriptID("yes ");
constexpr ScriptID kNo = MakeScriptID("no  ");
constexpr ScriptID kAsk = MakeScriptID("ask ");
constexpr ScriptID kPreset = MakeScriptID("cDsy");
constexpr ScriptID kShowWindow = MakeScriptID("psiw");
constexpr ScriptID kDocumentPreferences = MakeScriptID("dcpp");
constexpr ScriptID kPpsd = MakeScriptID("ppsd");
constexpr ScriptID kRCin = MakeScriptID("RCin");
constexpr ScriptID kIntw = MakeScriptID("intw");
constexpr ScriptID kPrintStored = MakeScriptID("ePrB");
constexpr ScriptID kShowPrintDialog = MakeScriptID("BPBD");
constexpr int32 kPresetToSettingsOptions = 0x20;

constexpr ScriptID kName = MakeScriptID("pnam");
constexpr ScriptID kFileName = MakeScriptID("fnam");
constexpr ScriptID kFolder = MakeScriptID("path");
constexpr ScriptID kModified = MakeScriptID("imod");
constexpr ScriptID kSaved = MakeScriptID("isvd");
constexpr ScriptID kConverted = MakeScriptID("pCnv");
constexpr ScriptID kRecovered = MakeScriptID("pRcv");
constexpr ScriptID kReadOnly = MakeScriptID("pROy");
constexpr ScriptID kPendingConversion = MakeScriptID("pMPl");
constexpr ScriptID kZeroPoint = MakeScriptID("zero");
constexpr ScriptID kActiveLayer = MakeScriptID("pacl");
constexpr ScriptID kVisible = MakeScriptID("pvis");
constexpr ErrorCode kScriptObjectOtherDocumentError = 0x779d;

constexpr uchar kCloseValue = 1;

// Lets the same call sites pass either a smart pointer or a plain pointer. The requires test picks
// the branch at compile time, and the discarded branch is not instantiated, so a raw IDocument*
// does not fail to compile for lack of a get() member.
template <class T>
const IRvUnknown* AsUnknown(const T& document) {
  if constexpr (requires { document.get(); }) return document.get();
  else return document;
}

// The high byte of the session locale's feature set.
uint16 FeatureSetHighByte() { return MLocaleSetting::GetLocale().GetFeatureSet() & 0xFF00; }

// The server edition, an undetermined feature set, and every call off the main thread
// run without a person to answer.
bool IsFaceless() {
  // The mask leaves the high byte in its place, so a feature set of 0x0412 becomes 0x0400 and must
  // be compared with 0x0400, not with 0x04. The thread test comes last, and makes a call off the
  // main thread faceless whatever the feature set is.
  const uint16 high = FeatureSetHighByte();
  return high == 0x0400 || high == 0xFF00 || !VlThreading::IsMainThreadDomain();
}

// Asks the script engine behind the request whether it is interactive, which is a different
// question from IsFaceless: that one looks at the feature set and the thread. A null request or a
// context without an engine suppresses the UI.
Q7::UIFlags RequestUIFlags(const IScriptRequestData* request) {
  InterfacePtr<IScriptEngine> engine(request ? request->GetRequestContext().QueryScriptEngine() : nullptr);
  return engine && engine->IsInteractive() ? Q7::kFullUI : Q7::kSuppressUI;
}

// QueryInterface hands back a counted reference, so the result must go straight into an
// InterfacePtr, as the callers here do. The answer is nil for a nil target and for a target that
// has no document interface, the application object for instance.
IDocument* QueryDocument(IScript* target) {
  return target ? static_cast<IDocument*>(target->QueryInterface(kDocumentIID)) : nullptr;
}

InterfacePtr<IDocFileHandler> FileHandlerOf(IDocument* document) {
  // The session's file-handler provider (what other parts call IDocFileHandlerProvider).
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  // The result is nil when the session has no document utilities, so callers test it and give up
  // with kFailure before they touch the document.
  return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(::GetUIDRef(AsUnknown(document))) : nullptr);
}

// Close and revert ask this before doing anything else to the document and refuse with
// kDocEventBusyError. A document without an event target counts as not busy.
bool IsBusy(IDocument* document) {
  InterfacePtr<IScriptEventTarget> events(document, UseDefaultIID());
  return events && events->IsBusy();
}

// True only when the value converts to a file and its path is not empty. SaveStep may pass a value
// that was never filled because the request had no "kfil", so a failed conversion here means that
// no file was given and is not reported as an error.
bool ReadFile(const IScriptRequestData* request, const ScriptData& value, VlFile& file) {
  return value.GetFile(file, request->GetRequestContext()) == 0 && !file.GetPath().empty();
}

// One row of the table that turns a script's file type code into the file type given to the file
// handler. A row with setsAsst also switches on the asst flag, even when the request did not ask
// for it.
struct FileTypeChoice {
  ScriptID code;
  uint32 fileType;
  bool setsAsst;
};
// "naft" takes the document's own type; the codes not listed take none.
constexpr FileTypeChoice kFileTypes[] = {
    {MakeScriptID("etcx"), 0x12d, false}, {MakeScriptID("scbx"), 0x12d, false}, {MakeScriptID("ctft"), 0x132, true},
    {MakeScriptID("tpft"), 0x132, true},  {MakeScriptID("scml"), 0x13f, false}, {MakeScriptID("rtft"), 0x122, false},
    {MakeScriptID("puft"), 0x101, false}, {MakeScriptID("teft"), 0x123, false},
};

// The asst argument is both input and output: it comes in with the request's own "asst" value and
// may be turned on here, but not off. For example, "tpft" with asst false gives type 0x132 and
// asst true, while "scml" with asst true gives 0x13f and leaves it true.
FileTypeInfoID FileTypeFor(ScriptID code, IDocument* document, bool& asst) {
  if (code == MakeScriptID("naft")) {
    InterfacePtr<IDocFileType> type(document, UseDefaultIID());
    return type ? type->GetFileTypeID() : kInvalidFileTypeInfoID;
  }
  for (const FileTypeChoice& choice : kFileTypes)
    if (choice.code == code) {
      asst = asst || choice.setsAsst;
      return FileTypeInfoID(choice.fileType);
    }
  // An unknown code is not an error. The invalid ID travels on to SaveStep, where
  // WithEditorialExtension then returns the file unchanged and the handler receives the invalid ID
  // as the type.
  return kInvalidFileTypeInfoID;
}

// In the editorial product the file takes the extension of its type; only the leaf
// name changes, so a dot in a folder's name is left alone.
VlFile WithEditorialExtension(const VlFile& file, FileTypeInfoID fileType, bool asst) {
  const uint16 high = FeatureSetHighByte();
  // Outside these two feature sets, or without a known file type, the name a script gave is used
  // exactly as it stands.
  if ((high != 0x0200 && high != 0xFF00) || fileType == kInvalidFileTypeInfoID) return file;
  // With asst on, the extension is that of the editorial document type, whatever fileType says.
  // The fileType itself still reaches the handler unchanged.
  const std::string ext =
      FileTypeRegistry::GetCurrentFileExtension(asst ? kEditorialDocumentFileTypeInfoID : fileType).GetUTF8String();
  std::string leaf = file.GetPath().filename().string();
  // Only the part after the last dot is replaced, and the dot itself is kept. With an extension
  // "abc", the leaf "a.b.txt" is cut to "a.b." and becomes "a.b.abc", while "report" first gains a
  // dot and becomes "report.abc".
  const size_t dot = leaf.rfind('.');
  if (dot == std::string::npos) leaf += '.';
  else leaf.resize(dot + 1);
  return VlFile(file.GetPath().parent_path() / (leaf + ext));
}

// The version settings a save or close request carries, read once by ReadVersionOptions and passed
// on to PrepareVersion. The option has three states: 0 and 1 come from the script's flag, and 2
// means that nothing usable was given.
struct VersionOptions {
  RvString comment;
  int32 option = 2;  // not given
};

VersionOptions ReadVersionOptions(const IScriptRequestData* request) {
  VersionOptions options;
  ScriptData value;
  if (request->GetRequestValue(kVersionComment, &value) == 0) value.GetRvString(options.comment);
  int16 flag = 0;
  // The flag is inverted on its way in: true becomes 0 and false becomes 1. A missing parameter,
  // or one that does not read as a boolean, leaves the 2 that stands for not given.
  if (request->GetRequestValue(kVersionOption, &value) == 0 && value.GetBoolean(&flag) == 0) options.option = flag ? 0 : 1;
  return options;
}

// Must run before the handler writes, and FinishVersion after it, both with the same file. The
// comment is set even when it is empty, but the option is set only when the script gave one, so
// that 2 does not reach the version utilities.
void PrepareVersion(const IScriptRequestData* request, const VersionOptions& options, const VlFile& file) {
  Utils<IFileVersionUtils> versions;
  if (!versions) return;
  versions->SetUIFlags(RequestUIFlags(request));
  versions->SetVersionComment(options.comment, file);
  if (options.option != 2) versions->SetVersionOption(file, options.option);
}

// The counterpart of PrepareVersion. Callers run it after a failed save as well as after a good
// one, so an early return added between the two would leave the version steps half done.
void FinishVersion(const VlFile& file) {
  Utils<IFileVersionUtils> versions;
  if (!versions) return;
  versions->AfterSaveFile(file);
  // AfterSaveFileText needs somewhere to put its text. Nothing here uses that text, so it is
  // dropped when the function returns.
  RvString discarded;
  versions->AfterSaveFileText(file, discarded);
  versions->AfterSaveDone();
}

// The save shared by "save", "savc" and "clos". A copy is only ever written as a copy;
// a step that writes nothing says so.
ErrorCode SaveStep(IDocument* document, const ScriptData& holder, Q7::UIFlags uiFlags, bool asst, bool copy,
                   const IScriptRequestData* request, FileTypeInfoID fileType) {
  VlFile file;
  // Whether a file was given is decided again from the raw value, so an empty path counts as no
  // file here even though the conversion itself succeeded. The extension is adjusted before any
  // handler call, so "save as" and "save a copy" both see the final name.
  const bool haveFile = ReadFile(request, holder, file);
  if (haveFile) file = WithEditorialExtension(file, fileType, asst);
  IDataBase* db = ::GetDataBase(AsUnknown(document));
  // A database with save blocks outstanding refuses the save before the handler is asked for
  // anything. A document without a database skips the test.
  if (db && db->GetSaveBlockCount() > 0) return kDocSaveBlockedError;
  InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document);
  if (!handler) return kFailure;
  const UIDRef ref = ::GetUIDRef(AsUnknown(document));
  // The outcome of the handler calls below is read from the global error code. Without this reset,
  // an error left over from earlier work would be reported as a failure of this save.
  ErrorUtils::RvClearGlobalError();
  if (copy) {
    // Both refusals return from inside the copy branch. If control could fall out of it, a copy
    // request without a usable file would reach the plain Save below and overwrite the document's
    // own file.
    if (!haveFile) return kDocNotSavedError;
    if (!handler->CanSaveACopy(ref)) return kDocCopyNotSavedError;
    handler->SaveACopy(ref, &file, uiFlags, asst ? 1 : 0, fileType);
    return ErrorUtils::RvGetGlobalErrorCode();
  }
  if (haveFile && handler->CanSaveAs(ref)) {
    handler->SaveAs(ref, &file, uiFlags, asst ? 1 : 0, fileType);
    return ErrorUtils::RvGetGlobalErrorCode();
  }
  if (!handler->CanSave(ref)) return kDocNotSavedError;
  handler->Save(ref, Q7::kFullUI);
  return ErrorUtils::RvGetGlobalErrorCode();
}

// Serves both "save" and "savc". It reads all parameters first, then runs PrepareVersion, SaveStep
// and FinishVersion in that order, so a bad file parameter is reported before any version state
// has been set.
ErrorCode SaveDocumentMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) {
  InterfacePtr<IDocument> document(QueryDocument(target));
  if (!document) return kScriptNoTargetObjectError;
  const Q7::UIFlags uiFlags = RequestUIFlags(request);
  Utils<IScriptErrorUtils> errors;
  ScriptData fileValue;
  VlFile file;
  const bool haveFile = request->GetRequestValue(kFile, &fileValue) == 0;
  if (haveFile) {
    if (ErrorCode error = fileValue.GetFile(file, request->GetRequestContext()))
      return errors ? errors->InvalidParameterError(request, kFile, error) : error;
  } else if (method == kSaveCopy) {
    return errors ? errors->MissingParameterError(request, kFile) : kScriptMissingParameterError;
  }
  bool asst = false;
  ScriptData value;
  if (request->GetRequestValue(kAsst, &value) == 0) {
    int16 flag = 0;
    if (value.GetBoolean(&flag) == 0) asst = flag != 0;
  }
  // Without a "saft" parameter the document keeps its own type, since "naft" makes FileTypeFor
  // read it from the document.
  ScriptID typeCode = MakeScriptID("naft");
  if (request->GetRequestValue(kSaveFileType, &value) == 0) value.GetEnumeration(&typeCode);
  const FileTypeInfoID fileType = FileTypeFor(typeCode, document.get(), asst);

  // The file the version steps refer to: the one the script gave, else the document's own. It is
  // settled before the save and held as a copy, so the calls before and after the save get the
  // same value. For a document with no file it stays empty.
  VlFile versionFile = file;
  if (!haveFile) {
    IDataBase* db = ::GetDataBase(AsUnknown(document));
    const VlFile* own = db ? db->GetSysFile() : nullptr;
    if (own) versionFile = *own;
  }
  const VersionOptions options = ReadVersionOptions(request);
  PrepareVersion(request, options, versionFile);
  const ErrorCode result =
      SaveStep(document.get(), fileValue, uiFlags, asst, method == kSaveCopy, request, fileType);
  // A successful "save" answers with the target object itself, so a script can go on working with
  // the result. A "savc" adds no return value, and success is its only answer.
  if (result == 0 && method == kSave) {
    ScriptData self;
    self.SetObject(target);
    request->AddReturnValue(target, kSave, self);
  }
  FinishVersion(versionFile);
  return result;
}

// Runs the handler's close and turns the global error code into a result. The code is cleared
// first, so that an error from an earlier step, such as a save, is not taken for a failure to
// close.
ErrorCode CloseDocument(IDocFileHandler* handler, IDocument* document, Q7::UIFlags uiFlags) {
  ErrorUtils::RvClearGlobalError();
  handler->Close(::GetUIDRef(AsUnknown(document)), uiFlags, kCloseValue, IDocFileHandler::kProcessClose);
  return ErrorUtils::RvGetGlobalErrorCode();
}

// Takes one of three routes: a "kfil" parameter saves to that file and then closes, "no" or "ask"
// goes straight to the close, and "yes" saves in place first. Whenever a save comes first, the
// close runs only if that save succeeded.
ErrorCode CloseDocumentMethod(IScriptRequestData* request, IScript* target) {
  InterfacePtr<IDocument> document(QueryDocument(target));
  if (!document) return kScriptNoTargetObjectError;
  if (IsBusy(document.get())) return kDocEventBusyError;
  const Q7::UIFlags uiFlags = RequestUIFlags(request);
  InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document.get());
  if (!handler) return kFailure;
  const UIDRef ref = ::GetUIDRef(AsUnknown(document));

  ScriptData fileValue;
  // A file parameter decides the matter alone: this branch returns without reading "svop", so a
  // script that passes both a file and "no" still gets its document saved.
  if (request->GetRequestValue(kFile, &fileValue) == 0) {
    VlFile file;
    if (ErrorCode error = fileValue.GetFile(file, request->GetRequestContext())) {
      Utils<IScriptErrorUtils> errors;
      return errors ? errors->InvalidParameterError(request, kFile, error) : error;
    }
    const VersionOptions options = ReadVersionOptions(request);
    PrepareVersion(request, options, file);
    const ErrorCode result =
        SaveStep(document.get(), fileValue, uiFlags, false, false, request, kInvalidFileTypeInfoID);
    // Starts as the save's result, so a failed save is what the caller hears and the document
    // stays open. After a good save the close is silent, and its own error, if there is one,
    // replaces the zero.
    ErrorCode closed = result;
    if (result == 0) closed = CloseDocument(handler.get(), document.get(), Q7::kSuppressUI);
    FinishVersion(file);
    return closed;
  }

  ScriptID option = kAsk;
  ScriptData value;
  if (request->GetRequestValue(kSaveOption, &value) == 0) value.GetEnumeration(&option);
  const bool faceless = IsFaceless();
  // A question needs somebody to answer it. Faceless, "ask" turns into "no", which is also what
  // happens when the script gives no option at all, because "ask" is the default.
  if (faceless && option == kAsk) option = kNo;
  if (option == kNo) return CloseDocument(handler.get(), document.get(), Q7::kSuppressUI);
  if (option == kAsk) return CloseDocument(handler.get(), document.get(), uiFlags);
  // By now "no" and "ask" have returned, so anything other than "yes" is an enumerator this method
  // does not know. Testing it before the save keeps a mistyped option from writing the document.
  if (option != kYes) return kInvalidScriptValueError;
  // A document that is to be saved first stays open when it cannot be.
  if (!handler->CanSave(ref)) return kDocNotSavedError;
  ErrorUtils::RvClearGlobalError();
  if (faceless) {
    IDataBase* db = ::GetDataBase(AsUnknown(document));
    const VlFile* own = db ? db->GetSysFile() : nullptr;
    // A document without a file of its own would need someone to choose a name, so a faceless
    // close refuses it and leaves it open.
    if (!own) return kDocNotSavedError;
    // Copied by value because FinishVersion needs the name after the save, and the pointer belongs
    // to the database, which the save may change.
    const VlFile file = *own;
    PrepareVersion(request, ReadVersionOptions(request), file);
    handler->Save(ref, Q7::kSuppressUI);
    FinishVersion(file);
  } else {
    handler->Save(ref, Q7::kFullUI);
  }
  if (ErrorCode error = ErrorUtils::RvGetGlobalErrorCode()) return error;
  // A save can end without a global error and still leave changes unsaved. Since the close below
  // suppresses the UI, going on would lose those changes without a question, so the document is
  // left open instead.
  if (document->IsModified()) return kDocNotSavedError;
  return CloseDocument(handler.get(), document.get(), Q7::kSuppressUI);
}

ErrorCode RevertDocumentMethod(IScriptRequestData* request, IScript* target) {
  InterfacePtr<IDocument> document(QueryDocument(target));
  if (!document) return kScriptNoTargetObjectError;
  if (IsBusy(document.get())) return kDocEventBusyError;
  const Q7::UIFlags uiFlags = RequestUIFlags(request);
  InterfacePtr<IDocFileHandler> handler = FileHandlerOf(document.get());
  if (!handler) return kFailure;
  bool reverted = false;
  ErrorCode error = 0;
  // Only a document that has been saved and has changes since is reverted. For others nothing
  // runs, and the answer is false without an error, so a script can tell "nothing to do" from a
  // failure.
  if (document->IsSaved() && document->IsModified()) {
    ErrorUtils::RvClearGlobalError();
    handler->Revert(::GetUIDRef(AsUnknown(document)), uiFlags);
    error = ErrorUtils::RvGetGlobalErrorCode();
    reverted = error == 0;
  }
  // Scripts older than LY5 get a plain false when the revert fails. From LY5 on they get the error
  // code and no return value, so this test must come before the return value is added.
  const bool older = IsRequestOlderThan(request, ScriptInfo::kLY5ScriptVersion);
  if (error && !older) return error;
  ScriptData result;
  result.SetBoolean(reverted ? kTrue : kFalse);
  request->AddReturnValue(target, kRevert, result);
  return 0;
}

// The "dcpp" record's "ppsd" and "RCin", on the new-document command.
void ApplyDocumentPreferences(const ScriptData& record, ICommand* newDoc) {
  ScriptRecord entries;
  // A value that is no record is passed over without an error, and the new-document command keeps
  // its defaults.
  if (record.GetRecord(entries) != 0) return;
  InterfacePtr<INewDocScriptOptions> options(newDoc, UseDefaultIID());
  // Searches from the front, so the first of two entries with the same code wins. The result
  // points into entries and is valid only while that record is in scope.
  auto find = [&](const ScriptID& key) -> const ScriptData* {
    for (const auto& [code, value] : entries)
      if (code == key) return &value;
    return nullptr;
  };
  int16 flag = 0;
  // True becomes 2 and false becomes 1. A missing entry, or one that is no boolean, leaves the
  // option untouched, which is different from passing false.
  if (const ScriptData* ppsd = find(kPpsd); ppsd && ppsd->GetBoolean(&flag) == 0 && options)
    options->SetPpsdOption(flag ? 2 : 1);
  ScriptID choice;
  // Only "intw" gives 1. Any other enumerator that can be read gives 0, so an unknown one is
  // accepted here and not rejected.
  if (const ScriptData* rcin = find(kRCin); rcin && rcin->GetEnumeration(&choice) == 0 && options)
    options->SetRCinOption(choice == kIntw ? 1 : 0);
}

// The window of a new document, brought to the front as a session's `front` line does:
// the host makes no window command.
void ShowNewDocument(IDataBase* db, UID root) {
  InterfacePtr<IDocumentWindowList> windows(static_cast<IDocumentWindowList*>(db->Instantiate(root, kDocumentWindowListIID)));
  // Uses the first window if the document already has one and opens one only when it has none, so
  // a command that made its own window does not end up with two.
  IRvUnknown* window = !windows ? nullptr : windows->GetWindowCount() > 0 ? windows->GetNthWindow(0) : windows->OpenWindow();
  InterfacePtr<IViewFrame> frame(window, UseDefaultIID());
  if (frame) frame->BringToFront(0, 1);
}

// A new document from the new-document command, with a document preset or the "dcpp"
// preferences; faceless calls open no window.
ErrorCode CreateDocumentMethod(IScriptRequestData* request, IScript* target) {
  RvString presetName;
  ScriptData value;
  // The preset may come as a name, as a preset object whose name is read, or as the script
  // language's "nothing" value, which means the same as leaving it out. Any other type is an
  // invalid parameter.
  if (request->GetRequestValue(kPreset, &value) == 0 && value.GetType() != ScriptData::kNone) {
    if (value.GetType() == ScriptData::kString || value.GetType() == ScriptData::kWideString) {
      if (ErrorCode error = value.GetRvString(presetName)) return error;
    } else if (value.GetType() == ScriptData::kObject) {
      InterfacePtr<IScript> preset(value.QueryObject());
      InterfacePtr<IStringData> name(preset, UseDefaultIID());
      if (name) presetName = name->GetString();
    } else {
      Utils<IScriptUtils> utils;
      if (!utils || !utils->IsNothingValue(value)) return Invalid(request, kPreset);
    }
  }
  bool show = false;
  Q7::UIFlags uiFlags = Q7::kSuppressUI;
  // The "psiw" parameter counts only when someone is there to see the window. A faceless call
  // ignores it and keeps the UI suppressed. Otherwise the window is shown unless the script passes
  // a boolean false.
  if (!IsFaceless()) {
    show = true;
    int16 flag = 0;
    if (request->GetRequestValue(kShowWindow, &value) == 0 && value.GetType() == ScriptData::kBoolean &&
        value.GetBoolean(&flag) == 0)
      show = flag != 0;
    uiFlags = Q7::kFullUI;
  }
  Utils<IDocOpenUtils> opener;
  // The new-document command and its possible companion run as one command list, so there is a
  // single call to process and a single error to check. The list is marked as not undoable before
  // it runs.
  InterfacePtr<ICommand> batch(CmdUtils::CreateCommand(kCommandListCmdBoss));
  InterfacePtr<ICommandList> list(batch, UseDefaultIID());
  // A command the host cannot make creates nothing.
  if (!opener || !batch || !list) return kFailure;
  batch->SetUndoability(ICommand::kNoUndo);
  ScriptData preferences;
  // The "dcpp" record is honoured from LY5 on. For an older script it is treated as absent, so a
  // preset given along with it takes effect.
  const bool withPreferences = request->GetRequestValue(kDocumentPreferences, &preferences) == 0 &&
                               !IsRequestOlderThan(request, ScriptInfo::kLY5ScriptVersion);
  InterfacePtr<ICommand> newDoc(opener->CreateNewDocCmd(uiFlags, nullptr, 0));
  if (!newDoc) return kFailure;
  // Preferences win over a preset: when a request carries both, the preset's name has been read
  // but is not applied.
  if (withPreferences) {
    ApplyDocumentPreferences(preferences, newDoc.get());
  } else if (!presetName.IsEmpty()) {
    InterfacePtr<INewDocScriptOptions> options(newDoc, UseDefaultIID());
    // A preset the host does not keep makes no document.
    if (!options || !options->SetPresetName(presetName)) return kFailure;
  }
  // The forget() gives the reference up to the list, so newDoc is empty from here on. Its options
  // must therefore be set before this line.
  list->AppendCommand(newDoc.forget());
  if (show && FeatureSetHighByte() == 0x0200)
    if (ICommand* extra = CmdUtils::CreateCommand(kScribantNewDocExtraCmdBoss)) list->AppendCommand(extra);
  if (ErrorCode error = CmdUtils::ProcessCommand(batch.get())) return error;
  // The new document is found through the item list of the processed batch. Its first item is used
  // twice, as the root that owns the window list and as the object whose script interface is
  // returned.
  const UIDList* items = batch->GetItemList();
  IDataBase* db = items ? items->GetDataBase() : nullptr;
  if (!db || items->Length() == 0) return kFailure;
  if (show) ShowNewDocument(db, items->First());
  InterfacePtr<IScript> script(static_cast<IScript*>(db->Instantiate(items->First(), kScriptIID)));
  ScriptData made;
  made.SetObject(script.get());
  request->AddReturnValue(target, kCreate, made);
  return 0;
}

// "ePrB": the document's stored print settings without the dialog, else the print dialog,
// given a preset's settings first when "usng" names one.
ErrorCode PrintWithStoredSettingsMethod(IScriptRequestData* request, IScript* target) {
  InterfacePtr<IScriptEngine> engine(request->GetRequestContext().QueryScriptEngine());
  const bool interactive = engine && engine->IsInteractive();
  InterfacePtr<IDocument> document(QueryDocument(target));
  if (!document) return kScriptNoTargetObjectError;
  RvString presetName;
  ScriptData value;
  if (ErrorCode error = scriptprint::ReadPresetName(request, presetName)) return error;
  UIDRef preset;
  bool found = false;
  if (!presetName.IsEmpty()) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IPrintPresetList> presets(workspace, UseDefaultIID());
    // A missing preset list counts as index -1, the same as a name that is not in it. Either way a
    // named preset that cannot be found ends the call before anything prints.
    const int32 index = presets ? presets->FindPresetByName(presetName) : -1;
    if (index < 0) return kFailure;
    preset = presets->GetNthPresetRef(index);
    if (!preset.GetDataBase() || preset.GetUID() == kInvalidUID) return kFailure;
    found = true;
  }
  // Starts from the engine's interactivity, and the parameter can only take the dialog away. The
  // enumerator "yes" leaves the value as it was, and a boolean true is combined with it, so
  // neither brings up a dialog for an engine that is not interactive. "ask " is rejected as
  // invalid.
  bool dialog = interactive;
  if (request->GetRequestValue(kShowPrintDialog, &value) == 0) {
    if (IsEnumeration(value)) {
      ScriptID choice;
      if (ErrorCode error = value.GetEnumeration(&choice)) return error;
      if (choice == kNo) dialog = false;
      else if (choice != kYes) return Invalid(request, kShowPrintDialog);
    } else if (value.GetType() == ScriptData::kBoolean) {
      int16 flag = 0;
      if (ErrorCode error = value.GetBoolean(&flag)) return error;
      dialog = interactive && flag != 0;
    } else {
      return Invalid(request, kShowPrintDialog);
    }
  }
  // Printing without the dialog takes the settings stored in the document's workspace and copies
  // them into the command. The preset reference goes along too, and is an empty one when the
  // script named no preset.
  if (!dialog) {
    InterfacePtr<ICommand> print(CmdUtils::CreateCommand(kStoredSettingsPrintCmdBoss));
    InterfacePtr<IStoredPrintSettings> settings(print, UseDefaultIID());
    InterfacePtr<IPrintCmdData> data(print, UseDefaultIID());
    if (!print || !settings || !data) return kFailure;
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* db = workspace.GetDataBase();
    InterfacePtr<IStoredPrintSettings> stored(
        db ? static_cast<IStoredPrintSettings*>(db->Instantiate(workspace.GetUID(), kStoredPrintSettingsIID)) : nullptr);
    if (!stored) return kFailure;
    settings->CopySettings(stored.get(), 1);
    data->SetDocument(document.get());
    data->SetDialogOption(kPrintWithoutDialog);
    data->SetPresetRef(preset);
    return CmdUtils::ProcessCommand(print.get());
  }
  if (found) {
    // A preset the host holds no settings for cannot be handed to the dialog.
    InterfacePtr<IStoredPrintSettings> presetSettings(
        static_cast<IStoredPrintSettings*>(preset.GetDataBase()->Instantiate(preset.GetUID(), kPresetSettingsIID)));
    InterfacePtr<IStoredPrintSettings> settingsObject(
        static_cast<IStoredPrintSettings*>(CreateObject(kPrintSettingsObjectBoss, kPrintSettingsObjectIID)));
    InterfacePtr<ICommand> toSettings(CmdUtils::CreateCommand(kPresetToSettingsCmdBoss));
    InterfacePtr<IPrintCmdData> data(toSettings, UseDefaultIID());
    // All four objects are tested together before the first is used. The settings object is a
    // separate copy, so the command below works on that and not on the stored preset itself.
    if (!presetSettings || !settingsObject || !toSettings || !data) return kFailure;
    settingsObject->CopySettings(presetSettings.get(), 1);
    data->SetDocument(document.get());
    data->SetSettings(settingsObject.get());
    data->SetOptions(kPresetToSettingsOptions);
    CmdUtils::ProcessCommand(toSettings.get());
  }
  InterfacePtr<ICommand> dialogCmd(CmdUtils::CreateCommand(kPrintDialogCmdBoss));
  if (!dialogCmd) return kFailure;
  return CmdUtils::ProcessCommand(dialogCmd.get());
}

// The file of an application's "open" or "pdoc": "kfil", else the direct parameter.
ErrorCode RequestFile(IScriptRequestData* request, VlFile& file) {
  ScriptData value;
  // The direct parameter is read only when "kfil" is missing, because the second test is skipped
  // once the first has succeeded. With both given, "kfil" wins. Errors name "kfil" in either case.
  if (request->GetRequestValue(kFile, &value) != 0 && request->GetRequestValue(kDirect, &value) != 0) {
    Utils<IScriptErrorUtils> errors;
    return errors ? errors->MissingParameterError(request, kFile) : kScriptMissingParameterError;
  }
  if (ErrorCode error = value.GetFile(file, request->GetRequestContext())) {
    Utils<IScriptErrorUtils> errors;
    return errors ? errors->InvalidParameterError(request, kFile, error) : error;
  }
  return 0;
}

ErrorCode PrintMethod(IScriptRequestData* request, IScript* target) {
  Utils<IDocScriptUtils> utils;
  if (!utils) return kFailure;
  // The same method code serves two kinds of target. On the application it prints a file named in
  // the request, and on a document it prints that document. A target that is neither ends with the
  // no-target error.
  if (target && target->GetObjectType(request->GetRequestContext()) == kApplicationType) {
    VlFile file;
    if (ErrorCode error = RequestFile(request, file)) return error;
    return utils->PrintFile(request, file);
  }
  InterfacePtr<IDocument> document(QueryDocument(target));
  if (!document) return kScriptNoTargetObjectError;
  return utils->PrintDocument(request, document.get(), kFalse);
}

ErrorCode OpenMethod(IScriptRequestData* request, IScript* target) {
  Utils<IDocScriptUtils> utils;
  if (!utils) return kFailure;
  VlFile file;
  if (ErrorCode error = RequestFile(request, file)) return error;
  InterfacePtr<IScript> opened;
  if (ErrorCode error = utils->OpenDocument(request, file, opened, kTrue, kTrue)) return error;
  // Guards against a call that reports success yet delivers no object, so a script does not
  // receive an empty result as its opened document.
  if (!opened) return kFailure;
  ScriptData value;
  value.SetObject(opened.get());
  request->AddReturnValue(target, kOpen, value);
  return 0;
}

ErrorCode ReturnBoolean(IScriptRequestData* request, IScript* target, const ScriptID& code, bool16 flag) {
  ScriptData value;
  value.SetBoolean(flag);
  request->AddReturnValue(target, code, value);
  return 0;
}

InterfacePtr<IDocumentList> DocumentList() { return InterfacePtr<IDocumentList>(QueryDocumentList()); }

InterfacePtr<IScript> ScriptOf(IDocument* document) {
  return InterfacePtr<IScript>(document ? static_cast<IScript*>(document->QueryInterface(kScriptIID)) : nullptr);
}

// The documents as scripts see them, the newest first.
std::vector<IDocument*> DocumentsNewestFirst() {
  // The vector holds plain pointers without references of their own, so it is meant for immediate
  // use, while the documents are still open.
  std::vector<IDocument*> documents;
  InterfacePtr<IDocumentList> list = DocumentList();
  if (!list) return documents;
  // Runs from the last index down to 0, because the list keeps its newest document at the end. An
  // empty list starts at -1 and skips the loop. Nil entries are left out, so the result can be
  // shorter than the count.
  for (int32 i = list->GetDocCount(kFalse) - 1; i >= 0; --i)
    if (IDocument* document = list->GetNthDoc(i)) documents.push_back(document);
  return documents;
}

// The document of the front window, nil without one.
InterfacePtr<IDocument> FrontDocument() {
  Utils<IActiveContextUtils> windows;
  if (!windows) return {};
  // When no window is found the reference has no database, and that is what makes the function
  // return nil.
  const UIDRef front = windows->FindDocumentWindows(0, nullptr, nullptr, nullptr, nullptr);
  IDataBase* db = front.GetDataBase();
  return InterfacePtr<IDocument>(db ? static_cast<IDocument*>(db->Instantiate(front.GetUID(), kDocumentIID)) : nullptr);
}

// The collection. Faceless: the documents from the newest to the oldest. Otherwise the
// front document first, then the walk back through the list from it, wrapping from the
// first to the last; the list order when no document is in front.
ScriptObjectList CollectDocumentScripts() {
  std::vector<IDocument*> documents = DocumentsNewestFirst();
  std::reverse(documents.begin(), documents.end());  // list order
  std::vector<IDocument*> ordered;
  InterfacePtr<IDocument> front = IsFaceless() ? InterfacePtr<IDocument>() : FrontDocument();
  const int32 count = static_cast<int32>(documents.size());
  if (IsFaceless()) {
    ordered.assign(documents.rbegin(), documents.rend());
  } else if (!front) {
    ordered = documents;
  } else {
    // The front pointer in this vector is kept alive by the InterfacePtr above, which lasts until
    // the function returns.
    ordered.push_back(front.get());
    const auto at = std::find(documents.begin(), documents.end(), front.get());
    // The front document may be missing from the list. It still comes first, and all the listed
    // ones follow, newest first.
    if (at == documents.end()) {
      ordered.insert(ordered.end(), documents.rbegin(), documents.rend());
    } else {
      int32 k = static_cast<int32>(at - documents.begin());
      // Takes count - 1 steps, since the front document is already in place. With the list A, B,
      // C, D and B in front, k starts at 1 and goes to 0, 3 and 2, which gives B, A, D, C. Each
      // document appears once.
      for (int32 step = 0; step + 1 < count; ++step) {
        k = (k == 0 ? count : k) - 1;
        ordered.push_back(documents[static_cast<size_t>(k)]);
      }
    }
  }
  ScriptObjectList scripts;
  for (IDocument* document : ordered) {
    InterfacePtr<IScript> script = ScriptOf(document);
    // Compares script objects and not documents, so two entries that lead to the same script
    // object count once. GetNumObjects and the index lookup both work on this reduced list.
    const bool known = std::any_of(scripts.begin(), scripts.end(),
                                   [&](const InterfacePtr<IScript>& held) { return held.get() == script.get(); });
    if (!known) scripts.push_back(std::move(script));
  }
  return scripts;
}

// Reports an error together with the property it concerns. If the error utilities are not
// available, the bare error code is returned, so a failure is not lost.
ErrorCode InvalidProperty(IScriptRequestData* request, const ScriptID& code, ErrorCode error) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->InvalidParameterError(request, code, error) : error;
}

// The zero point as two unit values, x then y. A set reads both entries before the
// command runs, so an entry that is no unit value changes nothing.
ErrorCode AccessZeroPoint(IScriptRequestData* request, IScript* target, IDocument* document) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  if (request->IsGetRequest()) {
    InterfacePtr<IZeroPointPrefs> prefs(static_cast<IZeroPointPrefs*>(QueryPreferences(kZeroPointPrefsIID, document)));
    if (!prefs) return kFailure;
    const RvPoint point = prefs->GetZeroPoint();
    ScriptData x, y, value;
    // The second argument is 0 for x and 1 for y, and the set branch below uses the same pair.
    // Both must stay in step, or a value a script has read would be converted differently when it
    // writes it back.
    x.SetUnit(point.X(), 0, target, &context);
    y.SetUnit(point.Y(), 1, target, &context);
    value.SetList({x, y});
    request->AddReturnValue(target, kZeroPoint, value);
    return 0;
  }
  if (!request->IsSetRequest()) return 0;
  ScriptData value;
  if (ErrorCode error = request->GetRequestValue(kZeroPoint, &value)) return error;
  ScriptList entries;
  // The list must have exactly two entries. Checking the size here is also what makes the indexing
  // of entries 0 and 1 below valid.
  if (value.GetList(entries) != 0 || entries.size() != 2)
    return InvalidProperty(request, kZeroPoint, kInvalidScriptValueError);
  double x = 0, y = 0;
  if (ErrorCode error = entries[0].GetUnit(&x, 0, target, &context, 0)) return InvalidProperty(request, kZeroPoint, error);
  if (ErrorCode error = entries[1].GetUnit(&y, 1, target, &context, 0)) return InvalidProperty(request, kZeroPoint, error);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetZeroPointCmdBoss));
  InterfacePtr<IZeroPointCmdData> data(command, UseDefaultIID());
  if (!command || !data) return kFailure;
  data->Set(::GetUIDRef(document), RvPoint(x, y), 0);
  return CmdUtils::ProcessCommand(command.get());
}

// The layer a "pacl" set names: by its name in the document's layers, or a layer's
// script object, which from LY3 on must be of the target's document.
ErrorCode RequestedLayer(IScriptRequestData* request, IScript* target, InterfacePtr<ILayerEntry>& layer) {
  ScriptData value;
  if (ErrorCode error = request->GetRequestValue(kActiveLayer, &value)) return error;
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  if (value.GetType() == ScriptData::kString || value.GetType() == ScriptData::kWideString) {
    RvString name;
    if (ErrorCode error = value.GetRvString(name)) return error;
    InterfacePtr<IDocumentLayers> layers(static_cast<IDocumentLayers*>(target->QueryInterface(kDocumentLayersIID)));
    IDataBase* db = layers ? ::GetDataBase(layers.get()) : nullptr;
    // A name that matches no layer is not reported here. The layer stays nil, and the common test
    // at the end turns that into an invalid value, as it does for an object that is no layer and
    // for other value types.
    const UID uid = layers ? layers->FindLayerByName(name) : kInvalidUID;
    if (db && uid != kInvalidUID) layer.reset(static_cast<ILayerEntry*>(db->Instantiate(uid, kLayerEntryIID)));
  } else if (value.GetType() == ScriptData::kObject) {
    InterfacePtr<IScript> object(value.QueryObject());
    layer.reset(object ? static_cast<ILayerEntry*>(object->QueryInterface(kLayerEntryIID)) : nullptr);
    // Compares the databases of the two script objects. From LY3 on a layer of another document is
    // refused with its own error, while older scripts pass this test unchecked.
    if (layer && !IsRequestOlderThan(request, ScriptInfo::kLY3ScriptVersion) &&
        target->GetDataBase(context) != object->GetDataBase(context))
      return InvalidProperty(request, kActiveLayer, kScriptObjectOtherDocumentError);
  }
  if (!layer) return InvalidProperty(request, kActiveLayer, kInvalidScriptValueError);
  return 0;
}

ErrorCode AccessActiveLayer(IScriptRequestData* request, IScript* target) {
  InterfacePtr<IActiveLayer> active(target ? static_cast<IActiveLayer*>(target->QueryInterface(kActiveLayerIID)) : nullptr);
  if (!active) return kFailure;
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  if (request->IsGetRequest()) {
    IDataBase* db = target->GetDataBase(context);
    // Without an active layer the answer is an object value holding nil, and the get still
    // succeeds.
    const UID uid = active->GetActiveLayerUID();
    InterfacePtr<IScript> script(db && uid != kInvalidUID ? static_cast<IScript*>(db->Instantiate(uid, kScriptIID)) : nullptr);
    ScriptData value;
    value.SetObject(script.get());
    request->AddReturnValue(target, kActiveLayer, value);
    return 0;
  }
  if (!request->IsSetRequest()) return kFailure;
  InterfacePtr<ILayerEntry> layer;
  if (ErrorCode error = RequestedLayer(request, target, layer)) return error;
  // A script run from a window changes the layer as that window's view does.
  InterfacePtr<IRvUnknown> viewData;
  Utils<IScriptUtils> scripts;
  // The view is looked up only when the context test says no, or when the utilities that make the
  // test are missing. Otherwise viewData stays nil, and the command receives no view.
  if (!(scripts && scripts->TestRequestContext(context))) {
    Utils<IActiveContextUtils> contexts;
    // The view is sought for the database of the requested layer. A missing view is no error: the
    // command then runs with nil view data.
    IRvUnknown* view = contexts ? contexts->GetActiveView(::GetDataBase(layer.get())) : nullptr;
    Utils<ILayoutWindowUtils> windows;
    if (view && windows) viewData.reset(windows->QueryViewLayoutData(view));
  }
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetActiveLayerCmdBoss));
  InterfacePtr<ISetActiveLayerCmdData> data(command, UseDefaultIID());
  if (!command || !data) return kFailure;
  // The command takes its two sides from different places: the data names the object that keeps
  // the active layer, and the item list names the layer that is to become active.
  data->Set(::GetUIDRef(active.get()), viewData.get());
  command->SetItemList(UIDList(::GetUIDRef(layer.get())));
  return CmdUtils::ProcessCommand(command.get());
}

// Routes script requests to the functions above: methods by code, properties by code, and the
// documents as a collection by name, ID or index. Codes it does not know go to the base provider,
// so a new code must be tested before those final calls.
class DocumentScriptProvider : public QuireScriptProvider<RepresentScriptProvider> {
 public:
  explicit DocumentScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    if (!request) return kScriptNoTargetObjectError;
    if (method == kSave || method == kSaveCopy) return SaveDocumentMethod(method, request, target);
    if (method == kClose) return CloseDocumentMethod(request, target);
    if (method == kRevert) return RevertDocumentMethod(request, target);
    if (method == kCreate) return CreateDocumentMethod(request, target);
    if (method == kPrintStored) return PrintWithStoredSettingsMethod(request, target);
    if (method == kPrint) return PrintMethod(request, target);
    if (method == kOpen) return OpenMethod(request, target);
    return RepresentScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (!request) return kScriptNoTargetObjectError;
    InterfacePtr<IDocument> document(QueryDocument(target));
    if (property == kName) {
      // Setting a read-only property is ignored and reported as success. The file, flag and
      // visibility properties below do the same.
      if (!request->IsGetRequest()) return 0;
      RvString name;
      if (document) document->GetName(name);
      ScriptData value;
      value.SetRvString(name);
      request->AddReturnValue(target, kName, value);
      return 0;
    }
    if (property == kFileName || property == kFolder) {
      if (!request->IsGetRequest()) return 0;
      if (!document) return kScriptNoTargetObjectError;
      IDataBase* db = ::GetDataBase(AsUnknown(document));
      const VlFile* file = db ? db->GetSysFile() : nullptr;
      // A document with no file cannot answer either property, and the error tells which of the
      // two was asked for.
      if (!file) return property == kFileName ? kDocHasNoFileError : kDocHasNoFolderError;
      ScriptData value;
      value.SetFile(property == kFileName ? *file : file->GetParent());
      request->AddReturnValue(target, property, value);
      return 0;
    }
    // Pairs a property code with the IDocument query that answers it, so a further yes-or-no
    // property needs only a row in the table. The query is called through the member pointer,
    // which is why a nil document must be ruled out first.
    struct Flag {
      ScriptID code;
      bool16 (IDocument::*query)() const;
    };
    static constexpr Flag kFlags[] = {
        {kModified, &IDocument::IsModified},   {kSaved, &IDocument::IsSaved},
        {kConverted, &IDocument::IsConverted}, {kRecovered, &IDocument::GetFileAccessFlag},
        {kReadOnly, &IDocument::IsReadOnly},   {kPendingConversion, &IDocument::IsConversionPending},
    };
    for (const Flag& flag : kFlags)
      if (flag.code == property) {
        if (!document) return kScriptNoTargetObjectError;
        if (!request->IsGetRequest()) return 0;
        return ReturnBoolean(request, target, property, (document.get()->*flag.query)());
      }
    if (property == kVisible) {
      if (!document) return kScriptNoTargetObjectError;
      if (!request->IsGetRequest()) return 0;
      // Visible while the document shows in a window of its own.
      InterfacePtr<IDocumentWindowList> windows(document, kDocumentWindowListIID);
      return ReturnBoolean(request, target, property, windows && windows->GetWindowCount() > 0 ? kTrue : kFalse);
    }
    if (property == kZeroPoint) return AccessZeroPoint(request, target, document.get());
    if (property == kActiveLayer) return AccessActiveLayer(request, target);
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }

  ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) override {
    RvString name;
    if (!request || request->GetSpecifierValue().GetRvString(name) != 0) return kInvalidScriptValueError;
    // From LY5 on a script may also name a document by its full path. Older scripts match by
    // document name alone.
    const bool byPath = !IsRequestOlderThan(request, ScriptInfo::kLY5ScriptVersion);
    for (IDocument* document : DocumentsNewestFirst()) {
      bool match = false;
      IDataBase* db = ::GetDataBase(AsUnknown(document));
      const VlFile* file = db ? db->GetSysFile() : nullptr;
      // A document without a file of its own can still be found by the path of the source file its
      // database records.
      if (byPath && db && !file) file = db->GetSourceFile();
      if (byPath && file) match = RvString(file->GetPathString(), RvString::kNoTranslate) == name;
      // Both tests are made on one document before the next is looked at. A newer document that
      // matches by name is therefore found before an older one that matches by path.
      if (!match) {
        RvString own;
        document->GetName(own);
        match = own == name;
      }
      if (!match) continue;
      InterfacePtr<IScript> script = ScriptOf(document);
      ScriptData value;
      value.SetObject(script.get());
      // The result is returned under the code of the element the request asked for, and not under
      // a fixed one.
      request->AddReturnValue(parent, request->GetRequestElementInfo().GetScriptID(), value);
      return 0;
    }
    return kScriptObjectNotFoundError;
  }

  ErrorCode GetObjectByID(IScriptRequestData* request, IScript* parent) override {
    if (!request) return kInvalidScriptValueError;
    int32 id = 0;
    if (ErrorCode error = request->GetSpecifierValue().GetInt32(&id)) return error;
    // An ID that matches no document gives an empty list and success, unlike the lookup by name,
    // which returns kScriptObjectNotFoundError. The search ends at the first match.
    ScriptObjectList found;
    for (IDocument* document : DocumentsNewestFirst()) {
      InterfacePtr<IDocumentPrivate> serial(document, UseDefaultIID());
      if (serial && serial->GetSerialNumber() == id) {
        found.push_back(ScriptOf(document));
        break;
      }
    }
    ScriptData value;
    value.SetObjectList(found);
    request->AddReturnValue(parent, request->GetRequestElementInfo().GetScriptID(), value);
    return 0;
  }

  // Builds the whole collection just to count it, so the count leaves out the same duplicates as
  // AppendNthObject. The collection is made anew on each call, so outside faceless use an index
  // can mean another document once a different window comes to the front.
  int32 GetNumObjects(const IScriptRequestData*, IScript*) override {
    return static_cast<int32>(CollectDocumentScripts().size());
  }

  // An n outside the collection appends nothing and says so.
  ErrorCode AppendNthObject(const IScriptRequestData*, IScript*, int32 n, ScriptObjectList& out) override {
    ScriptObjectList scripts = CollectDocumentScripts();
    if (n < 0 || n >= static_cast<int32>(scripts.size())) return kScriptNoTargetObjectError;
    // The entry is moved out of a local list, which hands its reference to the caller without
    // another count.
    out.push_back(std::move(scripts[static_cast<size_t>(n)]));
    return 0;
  }

  ErrorCode AppendAllObjects(const IScriptRequestData*, IScript*, ScriptObjectList& out) override {
    // The temporary list lives until the loop ends, so its entries can be moved out one by one.
    // They are added after whatever the caller's list already holds.
    for (auto& script : CollectDocumentScripts()) out.push_back(std::move(script));
    return 0;
  }
};

}  // namespace

// Stands outside the unnamed namespace, where the class and its ID can still be named because this
// is the same translation unit.
QUIRE_IMPLEMENTATION(DocumentScriptProvider, kDocumentScriptProviderImpl);
