// The host's document services behind the file handlers: the per-host record of calls
// and answers, the file version utilities and the workflow utilities. Both utilities
// are stand-ins: they keep no version store and manage no workflow, they record what
// they are told and answer what a test or the CLI set.
#include "DocumentServices.h"

#include "vellora/CRvUnknown.h"
#include "vellora/IFileVersionUtils.h"
#include "vellora/IManagedFileUtils.h"
#include "vellora/ISession.h"
#include "vlhost/HostImplementation.h"

namespace {

// Keeps one record of calls and answers per running host, on an object of the utilities boss that
// CurrentDocumentServices looks up. The two utilities append to it through
// RecordDocumentServiceCall in the order they are called, and read their answers from it at the
// moment they are asked. The setters at the end change those answers. Without a host, recording
// and setting do nothing, and the questions fall back to fixed answers: closing is allowed and
// nothing is managed.
constexpr RvIID kDocumentServicesStateIID{0xfd700};
constexpr ImplementationID kDocumentServicesStateImpl{0xf0906};
constexpr ImplementationID kFileVersionUtilsImpl{0xf0904};
constexpr ImplementationID kManagedFileUtilsImpl{0xf0905};

class IDocumentServicesState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentServicesStateIID;
  // The reference points into the implementation object, so it is good only as long as that object
  // lives.
  virtual vlhost::DocumentServicesState& State() = 0;
};

class DocumentServicesStateImpl : public CRvUnknown<IDocumentServicesState> {
 public:
  using CRvUnknown::CRvUnknown;
  vlhost::DocumentServicesState& State() override { return fState; }

 private:
  vlhost::DocumentServicesState fState;
};
VL_HOST_IMPLEMENTATION(DocumentServicesStateImpl, kDocumentServicesStateImpl);

vlhost::DocumentServiceCall Call(const char* operation) {
  vlhost::DocumentServiceCall call;
  call.operation = operation;
  return call;
}

// hasFile tells a call that was given an empty file from a call that takes no file at all.
vlhost::DocumentServiceCall FileCall(const char* operation, const VlFile& file) {
  vlhost::DocumentServiceCall call = Call(operation);
  call.file = file;
  call.hasFile = true;
  return call;
}

class FileVersionUtils : public CRvUnknown<IFileVersionUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  void SetUIFlags(Q7::UIFlags uiFlags) override {
    vlhost::DocumentServiceCall call = Call("SetUIFlags");
    call.uiFlags = uiFlags;
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
  void SetVersionComment(const RvString& comment, const VlFile& file) override {
    vlhost::DocumentServiceCall call = FileCall("SetVersionComment", file);
    call.text = comment.GetUTF8String();
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
  void SetVersionOption(const VlFile& file, int32 option) override {
    vlhost::DocumentServiceCall call = FileCall("SetVersionOption", file);
    call.value = option;
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
  void AfterSaveFile(const VlFile& file) override { vlhost::RecordDocumentServiceCall(FileCall("AfterSaveFile", file)); }
  void AfterSaveFileText(const VlFile& file, RvString& text) override {
    // The caller's text is replaced, not read: what it held before goes into no record.
    text.SetCString("");
    vlhost::RecordDocumentServiceCall(FileCall("AfterSaveFileText", file));
  }
  void AfterSaveDone() override { vlhost::RecordDocumentServiceCall(Call("AfterSaveDone")); }
  void AfterSaveCopy(const VlFile& file, const RvString& comment, int32 option) override {
    vlhost::DocumentServiceCall call = FileCall("AfterSaveCopy", file);
    call.text = comment.GetUTF8String();
    call.value = option;
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
  bool16 CanCloseDocument(const UIDRef& doc) override {
    vlhost::DocumentServiceCall call = Call("CanCloseDocument");
    call.document = doc;
    // Recorded before the answer is worked out, so a refused close shows in the record too.
    vlhost::RecordDocumentServiceCall(std::move(call));
    const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
    // Only a running host whose versionStoreAllowsClose is false refuses the close.
    return !state || state->versionStoreAllowsClose ? kTrue : kFalse;
  }
  void BeforeRevert(const UIDRef& doc) override {
    vlhost::DocumentServiceCall call = Call("BeforeRevert");
    call.document = doc;
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
  void BeforeRevert(const UIDRef& doc, Q7::UIFlags uiFlags, int32 value, UID uid) override {
    // A name of its own lets the record tell this overload from the one that takes the document
    // alone.
    vlhost::DocumentServiceCall call = Call("BeforeRevertWithFlags");
    call.document = doc;
    call.uiFlags = uiFlags;
    call.value = value;
    // The UID travels in the mode field, because value already carries the caller's number.
    call.mode = static_cast<int32>(uid.Get());
    vlhost::RecordDocumentServiceCall(std::move(call));
  }
};
VL_HOST_IMPLEMENTATION(FileVersionUtils, kFileVersionUtilsImpl);

class ManagedFileUtils : public CRvUnknown<IManagedFileUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // The argument is ignored here and in IsManagedFile: one flag answers for every document and
  // file.
  bool16 IsManaged(const UIDRef&) override { return Managed(); }
  bool16 IsManagedFile(const VlFile&) override { return Managed(); }
  RvString GetActionMessage(const UIDRef&, const DocActionID&) override {
    const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
    RvString message;
    // The message does not depend on the managed flag. After SetDocumentsManaged(false, "x") this
    // still answers "x".
    message.SetCString(state ? state->managedMessage : std::string());
    return message;
  }

 private:
  static bool16 Managed() {
    const vlhost::DocumentServicesState* state = vlhost::CurrentDocumentServices();
    // Without a host this answers no, where CanCloseDocument answers yes.
    return state && state->managed ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(ManagedFileUtils, kManagedFileUtilsImpl);

}  // namespace

namespace vlhost {

// Looked up anew on each call, so the answer follows the current host. Use the pointer at once and
// do not keep it across a change of host.
DocumentServicesState* CurrentDocumentServices() {
  // The utilities boss lives as long as its host, so the state outlives the reference.
  InterfacePtr<IDocumentServicesState> holder(
      static_cast<IDocumentServicesState*>(UtilsBoss::QueryUtils(kDocumentServicesStateIID)));
  return holder ? &holder->State() : nullptr;
}

void RecordDocumentServiceCall(DocumentServiceCall call) {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->calls.push_back(std::move(call));
}

// Returns a copy, so later calls or a clear do not change what the caller holds.
std::vector<DocumentServiceCall> DocumentServiceCalls() {
  const DocumentServicesState* state = CurrentDocumentServices();
  return state ? state->calls : std::vector<DocumentServiceCall>();
}

// Drops only the recorded calls; the answers that were set stay in force.
void ClearDocumentServiceCalls() {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->calls.clear();
}

// This result and the close and recover results below are only stored here. The utilities above do
// not consult them; they are there for code that reads the state through CurrentDocumentServices.
void SetDocumentRevertResult(ErrorCode code) {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->revertResult = code;
}

void SetDocumentCloseResult(ErrorCode code) {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->closeResult = code;
}

void SetRecoverDocumentResult(ErrorCode code) {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->recoverResult = code;
}

void SetVersionStoreAllowsClose(bool allows) {
  if (DocumentServicesState* state = CurrentDocumentServices()) state->versionStoreAllowsClose = allows;
}

void SetDocumentsManaged(bool managed, const std::string& message) {
  DocumentServicesState* state = CurrentDocumentServices();
  if (!state) return;
  state->managed = managed;
  state->managedMessage = message;
}

}  // namespace vlhost
