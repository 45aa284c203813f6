// The document-task object, the save preparation and what hears of a database's close in
// this host: none runs work of its own, so each records its calls in the document
// services' record, and the wait answers "done" once the "not yet" answers it was given
// are used up.
#include "DocumentServices.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBaseClosing.h"
#include "vellora/IDocumentTasks.h"
#include "vellora/ISavePreparation.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/DocumentTasks.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace {

// Turns each call on the task, save and closing interfaces into one entry of the document
// services' record, in the order the calls come. Record builds the entries about a document or
// object, RecordClosing those about a bare address. Only WaitForTasks has an answer to give, and
// it takes it from the process-wide gWaits counter, which is tied to the host it was set in.
constexpr ImplementationID kDocumentTaskNotifyImpl{0xf1400};
constexpr ImplementationID kDocumentTaskWaitImpl{0xf1401};
constexpr ImplementationID kTextCompositionPrepImpl{0xf1402};
constexpr ImplementationID kSavePreparationUtilsImpl{0xf1403};
constexpr ImplementationID kSaveCleanupUtilsImpl{0xf1404};
constexpr ImplementationID kDocPreviewsImpl{0xf1405};
constexpr ImplementationID kWorkspaceDataBaseClosingImpl{0xf1410};
constexpr ImplementationID kSessionCleanupImpl{0xf1411};

// The "not yet" answers left, for the host they were set in; a new host starts at 0.
struct WaitAnswers {
  // Compared with the current host only, never followed.
  const vlhost::Host* host = nullptr;
  int32 notDone = 0;
};
WaitAnswers gWaits;

int32& NotDoneLeft() {
  const vlhost::Host* current = vlhost::Host::Current();
  // A change of host is noticed here, on the next use, so both the setter and the wait must go
  // through this function. The reference it returns lets them change the counter in place.
  if (gWaits.host != current) gWaits = {current, 0};
  return gWaits.notDone;
}

void Record(const char* operation, const UIDRef& document, int32 value = 0, const VlFile* file = nullptr) {
  vlhost::DocumentServiceCall call;
  call.operation = operation;
  call.document = document;
  call.value = value;
  if (file) {
    call.file = *file;
    call.hasFile = true;
  }
  vlhost::RecordDocumentServiceCall(std::move(call));
}

// A null database is recorded as the null reference; any other is named by its root object.
UIDRef RootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull; }

class DocumentTaskNotify : public CRvUnknown<IDocumentTaskNotify> {
 public:
  using CRvUnknown::CRvUnknown;
  void NotifyDocument(const UIDRef& document) override { Record("NotifyDocumentTask", document); }
};
VL_HOST_IMPLEMENTATION(DocumentTaskNotify, kDocumentTaskNotifyImpl);

class DocumentTaskWait : public CRvUnknown<IDocumentTaskWait> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 WaitForTasks(int32 what, int32) override {
    // Each poll is recorded, whatever its answer. The second argument is not kept.
    Record("WaitForDocumentTasks", UIDRef::gNull, what);
    int32& left = NotDoneLeft();
    if (left == 0) return kTrue;
    // After SetDocumentTaskWaits(2) the answers are kFalse, kFalse, then kTrue from there on. A
    // negative count is not lowered, so it answers kFalse until it is set again or the host
    // changes.
    if (left > 0) --left;
    return kFalse;
  }
};
VL_HOST_IMPLEMENTATION(DocumentTaskWait, kDocumentTaskWaitImpl);

class TextCompositionPrep : public CRvUnknown<ITextCompositionPrep> {
 public:
  using CRvUnknown::CRvUnknown;
  void PrepareForSave() override { Record("ComposeTextForSave", ::GetUIDRef(this)); }
};
VL_HOST_IMPLEMENTATION(TextCompositionPrep, kTextCompositionPrepImpl);

class SavePreparationUtils : public CRvUnknown<ISavePreparationUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  void PrepareDataBase(IDataBase* db, int32 value) override { Record("PrepareDataBaseForSave", RootOf(db), value); }
  void FinishDataBase(IDataBase* db) override { Record("FinishDataBaseForSave", RootOf(db)); }
};
VL_HOST_IMPLEMENTATION(SavePreparationUtils, kSavePreparationUtilsImpl);

class SaveCleanupUtils : public CRvUnknown<ISaveCleanupUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  void CleanUpDataBase(IDataBase* db) override { Record("CleanUpDataBaseForSave", RootOf(db)); }
};
VL_HOST_IMPLEMENTATION(SaveCleanupUtils, kSaveCleanupUtilsImpl);

class DocPreviews : public CRvUnknown<IDocPreviews> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetFile(const VlFile& file) override { Record("SetPreviewFile", ::GetUIDRef(this), 0, &file); }
  void GeneratePreviews(UID page, int32 value) override {
    // The page is left out of the record; the entry names the previews' own object and the value.
    Record("GeneratePreviews", ::GetUIDRef(this), value);
    (void)page;
  }
};
VL_HOST_IMPLEMENTATION(DocPreviews, kDocPreviewsImpl);

// The key is only compared with the open databases' addresses, never followed, so it may point to
// something already gone.
bool IsOpen(const void* key) {
  for (IDataBase* db : vlhost::OpenDataBases())
    if (db == key) return true;
  return false;
}

void RecordClosing(const char* operation, const void* key, int32 value) {
  vlhost::DocumentServiceCall call;
  call.operation = operation;
  call.key = key;
  call.value = value;
  // Taken at the moment of the call, since it cannot be found out later: it shows whether the
  // notice came while the database was still open.
  call.dataBaseOpen = IsOpen(key);
  vlhost::RecordDocumentServiceCall(std::move(call));
}

class WorkspaceDataBaseClosing : public CRvUnknown<IWorkspaceDataBaseClosing> {
 public:
  using CRvUnknown::CRvUnknown;
  void DataBaseClosing(IDataBase* db, int32 value) override { RecordClosing("WorkspaceDataBaseClosing", db, value); }
};
VL_HOST_IMPLEMENTATION(WorkspaceDataBaseClosing, kWorkspaceDataBaseClosingImpl);

class SessionCleanup : public CRvUnknown<ISessionCleanup> {
 public:
  using CRvUnknown::CRvUnknown;
  void CleanUp(const void* key) override { RecordClosing("SessionCleanup", key, 0); }
};
VL_HOST_IMPLEMENTATION(SessionCleanup, kSessionCleanupImpl);

}  // namespace

namespace vlhost {

// Replaces the answers left rather than adding to them.
void SetDocumentTaskWaits(int32 notDoneAnswers) { NotDoneLeft() = notDoneAnswers; }

}  // namespace vlhost
