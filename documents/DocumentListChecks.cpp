// The document list's checks on content that cannot simply be opened: the conversion
// check with the newer-document rule, the cannot-convert and open-failure reports, and
// the damage check of a freshly opened database.
#include "documents/DocumentList.h"

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IUIDCheckStreamData.h"
#include "vellora/CAlert.h"
#include "vellora/IConversionReportUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IApplication.h"
#include "vellora/IApplicationProgress.h"
#include "vellora/IAutoUndoSequence.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/MessageLog.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"
#include "vellora/UIDList.h"

namespace {

// Present where a person can be told; the server edition has none.

// A newer document's minor version must lead by this much before the rule refuses it:
// smaller steps of the same major version are read by this one.
constexpr int32 kNewerMinorLead = 5;
// The major version of a document text is shown in the numbering the user knows.
constexpr int32 kShownMajorOffset = 2;

// Put into the check's findings before the walk: a walk that saw all of the ownership
// replaces it with its own list, so finding it afterwards means the walk was cut short.
constexpr UID kWalkIncompleteMark{0xffffffffu};

const char* const kServerLogCategory = "server";

template <class T>
T* QuerySessionInterface() {
  ISession* session = GetExecutionContextSession();
  return session ? static_cast<T*>(session->QueryInterface(T::kDefaultIID)) : nullptr;
}

IRvUnknown* QueryApplicationInterface(RvIID iid) {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IRvUnknown> application(session->QueryApplication());
  return application ? application->QueryInterface(iid) : nullptr;
}

bool IsNewer(int32 appMajor, int32 appMinor, int32 docMajor, int32 docMinor) {
  if (appMajor != docMajor) return appMajor < docMajor;
  // In 64 bits: versions read from a file may be anything.
  return static_cast<int64>(appMinor) + kNewerMinorLead <= static_cast<int64>(docMinor);
}

RvString NameOf(const VlFile* file) {
  RvString name = file ? FileUtils::GetFileName(*file) : RvString("", RvString::kNoTranslate);
  name.SetTranslatable(kFalse);
  return name;
}

RvString Number(int64 value) {
  RvString text;
  text.AsNumber(value);
  return text;
}

RvString Translated(const char* key) {
  RvString text(key);
  text.Translate();
  return text;
}

// Shown where the host can tell a person, else written to the error log: a newer
// document in an error alert, any other through the utility's report.
void TellCannotConvert(const RvString& message, bool newer) {
  InterfacePtr<IConversionReportUtils> reporter(
      static_cast<IConversionReportUtils*>(UtilsBoss::QueryUtils(kConversionReportUtilsIID)));
  if (!reporter) {
    MessageLog::Write(gErrorLog, message, kServerLogCategory);
    return;
  }
  GlobalErrorStatePreserver keep;
  if (newer)
    CAlert::ErrorAlert(message);
  else
    reporter->ReportCannotConvert(message);
}

IContentMgr* QueryContentMgrOf(IDataBase* db) {
  if (!db) return nullptr;
  InterfacePtr<IContentMgrAccess> access(static_cast<IContentMgrAccess*>(
      db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  return access ? access->QueryContentMgr() : nullptr;
}

void SetMissingPluginsFlag(IDataBase* db, IContentMgr* contentMgr, bool16 flag) {
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
  contentMgr->SetMissingPluginsFlag(flag);
  if (sequence) CmdUtils::EndAutoUndoSequence(sequence);
}

// Walks the database; false when the walk could not run or did not see everything.
bool WalkForDamage(IDataBase* db, IUIDCheckStreamData*& findings, InterfacePtr<IRvStream>& stream) {
  stream = InterfacePtr<IRvStream>(static_cast<IRvStream*>(CreateObject(kUIDCheckStreamBoss, kRvStreamIID)));
  if (!stream) return false;
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  if (!data) return false;
  data->SetDataBase(db);
  if (!stream->Open()) return false;
  UIDList mark;
  mark.Append(kWalkIncompleteMark);
  data->SetProblemUIDs(mark);

  // A cancel through the stream's progress bar ends the walk early and leaves the mark;
  // so does an interruption the application reports, asked before the rest of the walk
  // and after it.
  InterfacePtr<IApplicationProgress> interruption(
      static_cast<IApplicationProgress*>(QueryApplicationInterface(kApplicationProgressIID)));
  auto interrupted = [&] { return interruption && interruption->WasCancelled(1) != kFalse; };
  UID root = db->GetRootUID();
  stream->XferObject(root);
  if (interrupted()) return false;
  stream->Flush();
  if (interrupted()) return false;
  if (data->CountProblemUIDs() == 1 && data->GetNthProblemUID(0) == kWalkIncompleteMark) return false;
  findings = data.get();
  return true;
}

void DeleteUnowned(IDataBase* db, IUIDCheckStreamData* findings) {
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
  const int32 count = findings->CountProblemUIDs();
  for (int32 n = 0; n < count; ++n) {
    const UID uid = findings->GetNthProblemUID(n);
    if (uid.IsValid() && uid != db->GetRootUID()) db->DeleteUID(uid);
  }
  if (sequence) CmdUtils::EndAutoUndoSequence(sequence);
}

bool AskToOpenDamaged(IDataBase* db) {
  const VlFile* file = db->GetSysFile();
  RvString name = file ? NameOf(file) : Translated("Untitled");
  name.SetTranslatable(kFalse);
  RvString message = Translated("^1 may be damaged. Do you want to open it anyway?");
  StringUtils::ReplaceStringParameters(&message, name);
  constexpr int16 kCancelButton = 2;
  GlobalErrorStatePreserver keep;
  return CAlert::ModalAlert(message, Translated("OK"), Translated("Cancel"), RvString(), kCancelButton,
                            kCancelButton) != kCancelButton;
}

}  // namespace

bool16 DocumentList::IsNewerDocument(IDataBase* db) {
  if (!db) return kFalse;
  InterfacePtr<IApplication> application(static_cast<IApplication*>(QueryApplicationInterface(kApplicationIID)));
  if (!application) return kFalse;
  int32 docMajor = 0;
  int32 docMinor = 0;
  db->GetVersion(docMajor, docMinor);
  return IsNewer(application->GetMajorVersion(), application->GetMinorVersion(), docMajor, docMinor) ? kTrue
                                                                                                       : kFalse;
}

bool16 DocumentList::CheckDocConversion(IContentMgr* contentMgr, int32 mode, bool16& copyRequested,
                                        const VlFile* file, IDataBase* db) {
  copyRequested = kFalse;
  if (!contentMgr) return kTrue;
  InterfacePtr<IConversionMgr> conversion(QuerySessionInterface<IConversionMgr>());
  Q7Vector<PluginID> removed;
  if (mode == 4) {
    if (conversion) conversion->GetRemovedPlugins(removed);
    contentMgr->UpdateMissingPlugins(&removed, nullptr);
    return kTrue;
  }
  Q7Vector<PluginID> ignored;
  if (conversion) {
    SetLastConversionStatus(conversion->GetConversionStatus(contentMgr));
    conversion->GetRemovedPlugins(removed);
    conversion->GetIgnoredPlugins(ignored);
  }
  contentMgr->UpdateMissingPlugins(&removed, &ignored);
  Q7Vector<PluginID> toReport;
  contentMgr->GetMissingPluginsToReport(toReport);
  if (toReport.empty()) return kTrue;

  switch (mode) {
    case 0:
      if (db && IsNewerDocument(db)) {
        ReportConversionFailure(db, file);
        return kFalse;
      }
      if (!contentMgr->ShowMissingPluginsAlert(file, toReport)) return kFalse;
      copyRequested = kTrue;
      return kTrue;
    case 2:
      return kFalse;
    case 3:
      contentMgr->AcceptMissingPlugins();
      copyRequested = kTrue;
      return kTrue;
    default:
      copyRequested = kTrue;
      return kTrue;
  }
}

void DocumentList::ReportConversionFailure(IDataBase* db, const VlFile* file) {
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  const RvString name = NameOf(file);
  RvString message;
  const bool newer = IsNewerDocument(db);
  if (newer) {
    int32 docMajor = 0;
    int32 docMinor = 0;
    db->GetVersion(docMajor, docMinor);
    message = Translated("CannotConvertNewerDocument");
    StringUtils::ReplaceStringParameters(&message, name, Number(static_cast<int64>(docMajor) - kShownMajorOffset),
                                         Number(docMinor));
  } else {
    message = Translated("CannotConvertDocument");
    StringUtils::ReplaceStringParameters(&message, name);
  }
  TellCannotConvert(message, newer);
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
}

bool16 DocumentList::ReportOpenFailure(IDataBase* db, const VlFile* file, bool16 nested, int32 code) {
  if (code == kSuccess) return kFalse;
  if (code == kCannotConvertDocumentError) {
    ReportConversionFailure(db, file);
    return kTrue;
  }
  if (code == kOpenDocReportedError) {
    if (!nested) {
      InterfacePtr<IDBErrorInfo> info;
      if (file) {
        info = InterfacePtr<IDBErrorInfo>(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
        if (info) info->InitFromFile(file);
      }
      ErrorUtils::RvSetGlobalErrorCode(kOpenDocReportedError, nullptr, info.get());
      ShowGlobalErrorAlert(kFalse);
    }
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kTrue;
  }
  if (file) {
    InterfacePtr<IDBErrorInfo> info(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
    if (info) info->InitFromFile(file);
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    ErrorUtils::RvSetGlobalErrorCode(code, nullptr, info.get());
  } else if (db) {
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    const DBErrorRecord* record = db->GetErrorRecord();
    if (record && record->fState == DBErrorRecord::kCancelled) {
      ErrorUtils::RvSetGlobalErrorCode(kCancel);
    } else {
      InterfacePtr<IDBErrorInfo> info(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
      if (info) info->InitFromDataBase(db);
      ErrorUtils::RvSetGlobalErrorCode(code, nullptr, info.get());
    }
    db->ClearErrorRecord();
  }
  ShowGlobalErrorAlert(kFalse);
  return kTrue;
}

void DocumentList::ConfirmOpenDamagedDoc(IDataBase* db) {
  InterfacePtr<IContentMgr> contentMgr(QueryContentMgrOf(db));
  if (!contentMgr) return;
  bool16 passed = kFalse;
  if (!contentMgr->HasCriticalMissingPlugin() && !contentMgr->HasMissingPlugin()) {
    InterfacePtr<IRvStream> stream;
    IUIDCheckStreamData* findings = nullptr;
    if (WalkForDamage(db, findings, stream)) {
      DeleteUnowned(db, findings);
      if (findings->CountReferencedUIDs() <= 0) {
        passed = kTrue;
      } else if (AskToOpenDamaged(db)) {
        passed = kTrue;
      } else {
        ErrorUtils::RvSetGlobalErrorCode(kCancel);
      }
    }
  }
  // Under the caller's error state the flag would be rolled back with a refusal.
  GlobalErrorStatePreserver keep;
  SetMissingPluginsFlag(db, contentMgr.get(), passed ? kFalse : kTrue);
}
