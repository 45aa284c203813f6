// Plain stand-ins for the host's document commands: the document command with its value
// and item, and the commands behind the private document utilities with their shared
// data. They do nothing to documents; they record their runs and answer what was set.
#include <map>

#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocumentCmdData.h"
#include "vellora/IDocumentSharedData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DocumentCommands.h"
#include "vellora/ISession.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDocumentCmdImpl{0xf2a01};
constexpr ImplementationID kDocumentCmdDataImpl{0xf2a02};
constexpr ImplementationID kDocumentSharedDataImpl{0xf2a03};
constexpr ImplementationID kCreateDocFromSharedDataCmdImpl{0xf2a04};
constexpr ImplementationID kQuietDocumentCmdImpl{0xf2a05};
constexpr ImplementationID kGetDocSharedDataCmdImpl{0xf2a06};

constexpr ClassID kCreateDocFromSharedDataCmdBoss{0xe66};
constexpr ClassID kQuietDocumentCmdBoss{0xe67};
constexpr ClassID kGetDocSharedDataCmdBoss{0xe68};

// What the commands recorded and answer, on the utilities boss: one per running host.
struct State {
  std::vector<vlhost::DocumentCommandRun> runs;
  std::map<uint32, ErrorCode> results;
  IDataBase* fromSharedData = nullptr;
};

constexpr RvIID kDocumentCommandsStateIID{0xfda00};
constexpr ImplementationID kDocumentCommandsStateImpl{0xf2a07};

class IDocumentCommandsState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentCommandsStateIID;
  virtual State& Get() = 0;
};

class DocumentCommandsState : public CRvUnknown<IDocumentCommandsState> {
 public:
  using CRvUnknown::CRvUnknown;
  State& Get() override { return fState; }

 private:
  State fState;
};
VL_HOST_IMPLEMENTATION(DocumentCommandsState, kDocumentCommandsStateImpl);

State* Current() {
  // The utilities boss lives as long as its host, so the state outlives the reference.
  InterfacePtr<IDocumentCommandsState> holder(
      static_cast<IDocumentCommandsState*>(UtilsBoss::QueryUtils(kDocumentCommandsStateIID)));
  return holder ? &holder->Get() : nullptr;
}

class DocumentCmdData : public CRvUnknown<IDocumentCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(int16 value, int32 item) override {
    fValue = value;
    fItem = item;
  }
  int16 GetValue() const override { return fValue; }
  int32 GetItem() const override { return fItem; }

 private:
  int16 fValue = 0;
  int32 fItem = 0;
};
VL_HOST_IMPLEMENTATION(DocumentCmdData, kDocumentCmdDataImpl);

class DocumentSharedDataHolder : public CRvUnknown<IDocumentSharedData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetSharedData(const boost::shared_ptr<DocumentSharedData>& data) override { fData = data; }
  boost::shared_ptr<DocumentSharedData> GetSharedData() const override { return fData; }

 private:
  boost::shared_ptr<DocumentSharedData> fData;
};
VL_HOST_IMPLEMENTATION(DocumentSharedDataHolder, kDocumentSharedDataImpl);

// Records the run with the command's data, and answers the result set for its class.
class RecordingDocumentCmd : public Command {
 public:
  explicit RecordingDocumentCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void Do() override {
    vlhost::DocumentCommandRun run;
    run.command = GetClass(fBoss);
    run.priority = GetPriority();
    if (InterfacePtr<IDocumentCmdData> data(fBoss, UseDefaultIID()); data) {
      run.value = data->GetValue();
      run.item = data->GetItem();
    }
    InterfacePtr<IDocumentSharedData> shared(fBoss, UseDefaultIID());
    run.withSharedData = shared && shared->GetSharedData();
    const UIDList& items = GetItemListReference();
    for (int32 i = 0; i < items.Length(); ++i) run.items.push_back(items.At(i));
    State* state = Current();
    if (state) state->runs.push_back(run);
    const auto result = state ? state->results.find(run.command.Get()) : std::map<uint32, ErrorCode>::iterator();
    if (state && result != state->results.end() && result->second != kSuccess) {
      ErrorUtils::RvSetGlobalErrorCode(result->second);
      return;
    }
    Act(shared.get());
  }
  virtual void Act(IDocumentSharedData*) {}
};

class DocumentCmd : public RecordingDocumentCmd {
 public:
  using RecordingDocumentCmd::RecordingDocumentCmd;
};
VL_HOST_IMPLEMENTATION(DocumentCmd, kDocumentCmdImpl);

class QuietDocumentCmd : public RecordingDocumentCmd {
 public:
  using RecordingDocumentCmd::RecordingDocumentCmd;
};
VL_HOST_IMPLEMENTATION(QuietDocumentCmd, kQuietDocumentCmdImpl);

// The shared data of the document the item list names: an object carrying its file.
class GetDocSharedDataCmd : public RecordingDocumentCmd {
 public:
  using RecordingDocumentCmd::RecordingDocumentCmd;

 protected:
  void Act(IDocumentSharedData* shared) override {
    IDataBase* db = GetItemListReference().GetDataBase();
    if (!shared || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const VlFile* file = db->GetSysFile();
    shared->SetSharedData(boost::shared_ptr<DocumentSharedData>(new DocumentSharedData(file ? *file : VlFile())));
  }
};
VL_HOST_IMPLEMENTATION(GetDocSharedDataCmd, kGetDocSharedDataCmdImpl);

// Without shared data there is nothing to make a document of; with it, the document is
// the database a test named.
class CreateDocFromSharedDataCmd : public RecordingDocumentCmd {
 public:
  using RecordingDocumentCmd::RecordingDocumentCmd;

 protected:
  void Act(IDocumentSharedData* shared) override {
    IDataBase* db = Current() ? Current()->fromSharedData : nullptr;
    if (!shared || !shared->GetSharedData() || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SetItemList(UIDList(db));
  }
};
VL_HOST_IMPLEMENTATION(CreateDocFromSharedDataCmd, kCreateDocFromSharedDataCmdImpl);

}  // namespace

namespace vlhost {

std::vector<DocumentCommandRun> DocumentCommandRuns() { return Current() ? Current()->runs : std::vector<DocumentCommandRun>(); }
void ClearDocumentCommandRuns() {
  if (State* state = Current()) state->runs.clear();
}
void SetDocumentCommandResult(ClassID command, ErrorCode result) {
  if (State* state = Current()) state->results[command.Get()] = result;
}
void SetDocumentFromSharedData(IDataBase* db) {
  if (State* state = Current()) state->fromSharedData = db;
}

}  // namespace vlhost
