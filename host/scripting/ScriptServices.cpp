// The print commands and settings, the session's print and document presets, the
// new-document options of scripts, the command that finds a script object and the
// inter-application event service: recorded, not carried out; the command line prints
// what they record.
#include "vlhost/ScriptServices.h"

#include <algorithm>
#include <mutex>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IActiveContext.h"
#include "vellora/IDataBase.h"
#include "vellora/INewDocScriptOptions.h"
#include "vellora/IPrintCmdData.h"
#include "vellora/IRvStream.h"
#include "vellora/IScriptCommandUtils.h"
#include "vellora/IStoredPrintSettings.h"
#include "vellora/ISubCommandList.h"
#include "vellora/IScript.h"
#include "vellora/UIDList.h"
#include "vellora/CmdUtils.h"
#include "vellora/IPrintPresetList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

// Stands in for printing and related script services by noting each request in memory. Commands
// and option objects write to one Records instance, obtained through Current and guarded by
// gMutex, and pass a line of text to the listener if there is one. The setters at the end supply
// preset names and a forced print result, which must be in place before the commands that depend
// on them run; the getters return copies of what was recorded. Looking up script objects is
// separate from this: it tests a number as a UID in the front document's database and uses no
// records.
constexpr ImplementationID kPrintCmdImpl{0xf3a00};
constexpr ImplementationID kPrintCmdDataImpl{0xf3a01};
constexpr ImplementationID kPrintPresetListImpl{0xf3a02};
constexpr ImplementationID kStoredPrintSettingsImpl{0xf3a03};
constexpr ImplementationID kRecordedCmdImpl{0xf3a04};
constexpr ImplementationID kCommandListCmdImpl{0xf3a05};
constexpr ImplementationID kNewDocScriptOptionsImpl{0xf3a06};
constexpr ImplementationID kScriptCommandUtilsImpl{0xf3a07};
constexpr ImplementationID kScriptObjectLookupCmdImpl{0xf3a08};
constexpr ImplementationID kScriptCommandResultImpl{0xf3a09};
constexpr ImplementationID kScriptObjectUtilsImpl{0xf3a0a};
constexpr ClassID kScriptObjectLookupCmdBoss{0xf3a10};
// More copies than any printer takes: a stored count past it is damage.
constexpr int32 kMostCopies = 9999;

// A preset's UID: past any UID a workspace gives its own objects.
constexpr uint32 kFirstPresetUID = 0x7f000001;

struct Records {
  const Host* host = nullptr;
  std::vector<PrintRecord> prints;
  std::vector<std::string> presets;
  std::vector<std::string> documentPresets;
  std::vector<std::string> newDocLines;
  // Anything but kSuccess makes PrintCmd and the print dialog command fail with this code and
  // record nothing.
  ErrorCode printResult = kSuccess;
  std::function<void(const std::string&)> listener;
};
// Recursive because locked code calls other code that locks: SetPresetName holds it while calling
// Record, and a listener called under the lock may read the records on the same thread.
std::recursive_mutex gMutex;

// Each host starts with none.
Records& Current() {
  static Records records;
  if (records.host != Host::Current()) {
    // The listener is moved out before the reset and put back after it, so it outlives a change of
    // host while presets, records and the forced result are cleared.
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

// Gives the file name without its folders, or a bracketed note when there is no database or the
// database has no file yet.
std::string DocumentText(const UIDRef& document) {
  IDataBase* db = document.GetDataBase();
  const VlFile* file = db ? db->GetSysFile() : nullptr;
  if (!db) return "(no document)";
  return file ? file->GetPath().filename().string() : "(not saved)";
}

// Two copies of pages 1-3 read copies=2 pages="1-3"; an empty page range is written as pages=all.
std::string SettingsText(const IStoredPrintSettings* settings) {
  const std::string pages = settings->GetPages().GetUTF8String();
  return "copies=" + std::to_string(settings->GetCopies()) + " pages=" + (pages.empty() ? "all" : "\"" + pages + "\"");
}

class StoredPrintSettings : public CRvUnknown<IStoredPrintSettings> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetCopies() const override { return fCopies; }
  void SetCopies(int32 copies) override {
    // Out-of-range requests are adjusted, not refused: 0 becomes 1 and 12000 becomes 9999.
    copies = std::clamp(copies, 1, kMostCopies);
    if (copies == fCopies) return;
    // Called before the field changes, and not reached when the clamped value equals the current
    // one, so setting the same count again leaves the object untouched.
    PreDirty();
    fCopies = copies;
  }
  RvString GetPages() const override { return fPages; }
  void SetPages(const RvString& pages) override {
    if (pages == fPages) return;
    PreDirty();
    fPages = pages;
  }
  // Copies through the setters, so the clamp and the tests for a real change apply here too. A
  // null source or the object itself is ignored, and so is the second argument.
  void CopySettings(const IStoredPrintSettings* from, int32) override {
    if (!from || from == this) return;
    SetCopies(from->GetCopies());
    SetPages(from->GetPages());
  }
  // One routine serves both directions, so the order of the fields is the stored format: the
  // count, then the pages.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    stream->XferInt32(fCopies);
    // A count read from storage is not clamped as in SetCopies: one outside 1 to 9999 marks the
    // stream as bad and leaves 1 in the field. The pages are then not read.
    if (stream->IsReading() && (fCopies < 1 || fCopies > kMostCopies)) {
      fCopies = 1;
      stream->SetError(kStreamBadData);
      return;
    }
    fPages.ReadWrite(stream);
  }

 private:
  int32 fCopies = 1;
  RvString fPages;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(StoredPrintSettings, kStoredPrintSettingsImpl);

class PrintCmdData : public CRvUnknown<IPrintCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // Keeps a UIDRef and not the object, so no reference to the document is held. Null clears it,
  // and PrintCmd then fails for want of a database.
  void SetDocument(IRvUnknown* document) override { fDocument = document ? ::GetUIDRef(document) : UIDRef(); }
  UIDRef GetDocument() const override { return fDocument; }
  void SetDialogOption(int32 option) override { fDialog = option; }
  int32 GetDialogOption() const override { return fDialog; }
  void SetPresetRef(const UIDRef& preset) override { fPreset = preset; }
  UIDRef GetPresetRef() const override { return fPreset; }
  void SetOptions(int32 options) override { fOptions = options; }
  int32 GetOptions() const override { return fOptions; }
  void SetSettings(IStoredPrintSettings* settings) override {
    // The reference is added before reset releases the old settings, which keeps them alive when
    // the same object is set twice. GetSettings returns a borrowed pointer.
    if (settings) settings->AddRef();
    fSettings.reset(settings);
  }
  IStoredPrintSettings* GetSettings() const override { return fSettings.get(); }

 private:
  InterfacePtr<IStoredPrintSettings> fSettings;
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
  // Failure is reported through the global error code, as Do returns nothing. Both failure tests
  // come before the record is built, so a failed print leaves no trace in the records or with the
  // listener.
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
    // The name is looked up when the command runs, so it comes from the list as it is now. A
    // reference without a database, below the base or past the end of the list leaves the preset
    // empty, which is reported as none.
    if (data->GetPresetRef().GetDataBase() && preset >= kFirstPresetUID &&
        preset - kFirstPresetUID < Current().presets.size())
      record.preset = Current().presets[preset - kFirstPresetUID];
    // The stored-settings print prints with the settings copied onto it.
    InterfacePtr<IStoredPrintSettings> settings(this, UseDefaultIID());
    // A command boss without stored settings leaves this text empty, and the line for the listener
    // then omits it.
    if (settings) record.settings = SettingsText(settings.get());
    Current().prints.push_back(record);
    Tell("print: " + record.document + " dialog=" + (record.dialog ? "yes" : "no") +
         " preset=" + (record.preset.empty() ? "none" : "\"" + record.preset + "\"") +
         (record.settings.empty() ? "" : " " + record.settings));
  }
};
VL_HOST_IMPLEMENTATION(PrintCmd, kPrintCmdImpl);

// The print dialog, the preset-to-settings command and the editorial product's part of a
// new document: each records that it ran.
class RecordedCmd : public Command {
 public:
  explicit RecordedCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void Do() override {
    std::lock_guard lock(gMutex);
    // The forced result applies to the print dialog alone; the other commands that share this
    // class are recorded regardless.
    if (Current().printResult != kSuccess && ::GetClass(GetBoss()) == kPrintDialogCmdBoss) {
      ErrorUtils::RvSetGlobalErrorCode(Current().printResult);
      return;
    }
    PrintRecord record;
    record.command = ::GetClass(GetBoss());
    InterfacePtr<IPrintCmdData> data(this, UseDefaultIID());
    if (data) record.document = DocumentText(data->GetDocument());
    if (data && data->GetSettings()) record.settings = SettingsText(data->GetSettings());
    // The editorial command adds a line to the new-document records and returns here, so it never
    // appears among the prints.
    if (record.command == kScribantNewDocExtraCmdBoss) {
      Current().newDocLines.push_back("new-doc: editorial extras");
      Tell(Current().newDocLines.back());
      return;
    }
    Current().prints.push_back(record);
    if (record.command == kPrintDialogCmdBoss) Tell("print: the print dialog");
    else Tell("print: " + record.document + " dialog settings " + record.settings);
  }
};
VL_HOST_IMPLEMENTATION(RecordedCmd, kRecordedCmdImpl);

// The commands of its list in order, stopping at the first that fails; what the first
// one made is its item list.
class CommandListCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    InterfacePtr<ISubCommandList> list(fBoss, UseDefaultIID());
    // A missing list runs nothing and is no error; entries that do not yield a command are
    // skipped.
    for (int32 i = 0; list && i < list->Length(); ++i) {
      InterfacePtr<ICommand> command(list->GetNthCommand(i), UseDefaultIID());
      if (!command) continue;
      const ErrorCode result = CmdUtils::ProcessCommand(command.get());
      if (result != kSuccess) {
        // An error already set by the failing command is kept; the returned code is used when the
        // global one still says success.
        if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
        return;
      }
      if (i == 0) SetItemList(command->GetItemListReference());
    }
  }
};
VL_HOST_IMPLEMENTATION(CommandListCmd, kCommandListCmdImpl);

class NewDocScriptOptions : public CRvUnknown<INewDocScriptOptions> {
 public:
  using CRvUnknown::CRvUnknown;
  // Accepts a name that exactly matches one given to SetDocumentPresets. An unknown name returns
  // kFalse and is not recorded.
  bool16 SetPresetName(const RvString& name) override {
    std::lock_guard lock(gMutex);
    const std::vector<std::string>& presets = Current().documentPresets;
    if (std::find(presets.begin(), presets.end(), name.GetUTF8String()) == presets.end()) return kFalse;
    Record("preset=\"" + name.GetUTF8String() + "\"");
    return kTrue;
  }
  void SetPpsdOption(int32 option) override { Record("ppsd=" + std::to_string(option)); }
  void SetRCinOption(int32 option) override { Record("RCin=" + std::to_string(option)); }

 private:
  void Record(const std::string& text) {
    std::lock_guard lock(gMutex);
    Current().newDocLines.push_back("new-doc: " + text);
    Tell(Current().newDocLines.back());
  }
};
VL_HOST_IMPLEMENTATION(NewDocScriptOptions, kNewDocScriptOptionsImpl);

// Null when no document is in front, which the lookups below treat as finding nothing.
IDataBase* FrontDataBase() {
  IRvUnknown* front = reinterpret_cast<IRvUnknown*>(GetActiveContext()->GetContextDocument());
  return front ? ::GetDataBase(front) : nullptr;
}

// The interface can only read the value, so the code in this file that writes it casts to this
// class.
class ScriptCommandResult : public CRvUnknown<IScriptCommandResult> {
 public:
  using CRvUnknown::CRvUnknown;
  uint32 GetResultValue() const override { return fValue; }
  uint32 fValue = 0;
};
VL_HOST_IMPLEMENTATION(ScriptCommandResult, kScriptCommandResultImpl);

// Finds the value as a UID of the front document; the value sought is kept in the result
// until the command runs.
class ScriptObjectLookupCmd : public Command {
 public:
  explicit ScriptObjectLookupCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  // The same field carries the question in and the answer out: a valid UID stays as it is,
  // anything else becomes 0. With a valid 57 the result is 57; with no front document it is 0.
  void Do() override {
    InterfacePtr<IScriptCommandResult> result(this, UseDefaultIID());
    auto* held = dynamic_cast<ScriptCommandResult*>(result.get());
    if (!held) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    IDataBase* db = FrontDataBase();
    if (!db || held->fValue == 0 || !db->IsValidUID(UID(held->fValue))) held->fValue = 0;
  }
};
VL_HOST_IMPLEMENTATION(ScriptObjectLookupCmd, kScriptObjectLookupCmdImpl);

class ScriptCommandUtils : public CRvUnknown<IScriptCommandUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // The value is placed in the command's own result object, so it travels with the command until
  // that runs. The caller receives the reference and has to process the command itself; the lookup
  // has not happened yet on return.
  ICommand* CreateCommandFor(uint32 value) override {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kScriptObjectLookupCmdBoss));
    InterfacePtr<IScriptCommandResult> result(command, UseDefaultIID());
    auto* held = dynamic_cast<ScriptCommandResult*>(result.get());
    if (!held) return nullptr;
    held->fValue = value;
    return command.forget();
  }
};
VL_HOST_IMPLEMENTATION(ScriptCommandUtils, kScriptCommandUtilsImpl);

class ScriptObjectUtils : public CRvUnknown<IScriptObjectUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // Applies the same test as the lookup command but returns the object's script interface
  // directly. Null means there is no front document, the value is 0 or invalid, or the object
  // could not supply that interface.
  IScript* QueryScriptObject(uint32 value, const ScriptInfo::RequestContext&) override {
    IDataBase* db = FrontDataBase();
    if (!db || value == 0 || !db->IsValidUID(UID(value))) return nullptr;
    return static_cast<IScript*>(db->Instantiate(UID(value), kScriptIID));
  }
};
VL_HOST_IMPLEMENTATION(ScriptObjectUtils, kScriptObjectUtilsImpl);

class PrintPresetList : public CRvUnknown<IPrintPresetList> {
 public:
  using CRvUnknown::CRvUnknown;
  // The comparison is exact, case included, and the first of any duplicates wins. The -1 for an
  // unknown name can go straight to GetNthPresetRef, which answers it with an empty reference.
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
    // The reference pairs the list's own database with a made-up UID. PrintCmd needs both parts:
    // it ignores a preset whose database is missing.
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

// Replaces the whole list. Preset references hold positions, so one obtained earlier now stands
// for whatever name is at its index.
void SetPrintPresets(const std::vector<std::string>& names) {
  std::lock_guard lock(gMutex);
  Current().presets = names;
}

void SetDocumentPresets(const std::vector<std::string>& names) {
  std::lock_guard lock(gMutex);
  Current().documentPresets = names;
}

std::vector<std::string> NewDocRecords() {
  std::lock_guard lock(gMutex);
  return Current().newDocLines;
}

// The code stays in force for later prints until it is set again or the host changes.
void SetPrintResult(ErrorCode code) {
  std::lock_guard lock(gMutex);
  Current().printResult = code;
}

// Replaces the previous listener; an empty function turns reporting off. Commands call it while
// holding the lock, so a slow listener delays other threads that use these records.
void SetScriptServiceListener(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(gMutex);
  Current().listener = std::move(listener);
}

}  // namespace vlhost
