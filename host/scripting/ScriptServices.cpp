// The print commands, the session's print presets and the inter-application event
// service: recorded, not carried out; the command line prints what they record.
#include "vlhost/ScriptServices.h"

#include <mutex>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/IPrintPresetList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

constexpr ImplementationID kPrintCmdImpl{0xf3a00};
constexpr ImplementationID kPrintCmdDataImpl{0xf3a01};
constexpr ImplementationID kPrintPresetListImpl{0xf3a02};

// A preset's UID: past any UID a workspace gives its own objects.
constexpr uint32 kFirstPresetUID = 0x7f000001;

struct Records {
  const Host* host = nullptr;
  std::vector<PrintRecord> prints;
  std::vector<std::string> presets;
  ErrorCode printResult = kSuccess;
  std::function<void(const std::string&)> listener;
};
std::recursive_mutex gMutex;

// Each host starts with none.
Records& Current() {
  static Records records;
  if (records.host != Host::Current()) {
    auto listener = std::move(records.listener);
    records = Records{};
    records.host = Host::Current();
    records.listener = std::move(listener);
  }
  return records;
}

void Tell(const std::string& line) {
  if (Current().listener) Current().listener(line);
}

std::string DocumentText(const UIDRef& document) {
  IDataBase* db = document.GetDataBase();
  const VlFile* file = db ? db->GetSysFile() : nullptr;
  if (!db) return "(no document)";
  return file ? file->GetPath().filename().string() : "(not saved)";
}

class PrintCmdData : public CRvUnknown<IPrintCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetDocument(IRvUnknown* document) override { fDocument = document ? ::GetUIDRef(document) : UIDRef(); }
  UIDRef GetDocument() const override { return fDocument; }
  void SetDialogOption(int32 option) override { fDialog = option; }
  int32 GetDialogOption() const override { return fDialog; }
  void SetPresetRef(const UIDRef& preset) override { fPreset = preset; }
  UIDRef GetPresetRef() const override { return fPreset; }
  void SetOptions(int32 options) override { fOptions = options; }
  int32 GetOptions() const override { return fOptions; }

 private:
  UIDRef fDocument;
  int32 fDialog = 0;
  UIDRef fPreset;
  int32 fOptions = 0;
};
VL_HOST_IMPLEMENTATION(PrintCmdData, kPrintCmdDataImpl);

class PrintCmd : public Command {
 public:
  explicit PrintCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void Do() override {
    std::lock_guard lock(gMutex);
    InterfacePtr<IPrintCmdData> data(this, UseDefaultIID());
    if (!data || !data->GetDocument().GetDataBase()) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    if (Current().printResult != kSuccess) {
      ErrorUtils::RvSetGlobalErrorCode(Current().printResult);
      return;
    }
    PrintRecord record;
    record.command = ::GetClass(GetBoss());
    record.document = DocumentText(data->GetDocument());
    record.dialog = data->GetDialogOption() != kPrintWithoutDialog;
    const uint32 preset = data->GetPresetRef().GetUID().Get();
    if (data->GetPresetRef().GetDataBase() && preset >= kFirstPresetUID &&
        preset - kFirstPresetUID < Current().presets.size())
      record.preset = Current().presets[preset - kFirstPresetUID];
    Current().prints.push_back(record);
    Tell("print: " + record.document + " dialog=" + (record.dialog ? "yes" : "no") +
         " preset=" + (record.preset.empty() ? "none" : "\"" + record.preset + "\""));
  }
};
VL_HOST_IMPLEMENTATION(PrintCmd, kPrintCmdImpl);

class PrintPresetList : public CRvUnknown<IPrintPresetList> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 FindPresetByName(const RvString& name) const override {
    std::lock_guard lock(gMutex);
    const std::vector<std::string>& presets = Current().presets;
    for (size_t i = 0; i < presets.size(); ++i)
      if (presets[i] == name.GetUTF8String()) return static_cast<int32>(i);
    return -1;
  }
  UIDRef GetNthPresetRef(int32 index) const override {
    std::lock_guard lock(gMutex);
    if (index < 0 || static_cast<size_t>(index) >= Current().presets.size()) return {};
    return UIDRef(::GetDataBase(this), UID(kFirstPresetUID + static_cast<uint32>(index)));
  }
};
VL_HOST_IMPLEMENTATION(PrintPresetList, kPrintPresetListImpl);

}  // namespace

std::vector<PrintRecord> PrintRecords() {
  std::lock_guard lock(gMutex);
  return Current().prints;
}

void TellInterAppEvent(const std::string& name, const std::string& body) { Tell("inter-app: " + name + " " + body); }

void SetPrintPresets(const std::vector<std::string>& names) {
  std::lock_guard lock(gMutex);
  Current().presets = names;
}

void SetPrintResult(ErrorCode code) {
  std::lock_guard lock(gMutex);
  Current().printResult = code;
}

void SetScriptServiceListener(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(gMutex);
  Current().listener = std::move(listener);
}

}  // namespace vlhost
