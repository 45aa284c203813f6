// Item options: the settings a page item stores, the state object they answer, the
// commands that switch and set them and the utility over those commands.
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IItemOptions.h"
#include "vellora/IRvStream.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/LayoutSteps.h"

namespace {

constexpr ImplementationID kItemOptionSettingsImpl{0xf12d1};
constexpr ImplementationID kOptionObjectStateImpl{0xf12d2};
constexpr ImplementationID kOptionCmdImpl{0xf12d3};
constexpr ImplementationID kOptionCmdDataImpl{0xf12d4};
constexpr ImplementationID kSetItemOptionCmdImpl{0xf12d5};
constexpr ImplementationID kItemOptionCmdDataImpl{0xf12d6};
constexpr ImplementationID kItemOptionUtilsImpl{0xf12d7};

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

// Stored: the mode, the value (Int32 each) and the on flag (Bool). A stream cut short
// leaves no option.
class ItemOptionSettings : public CRvUnknown<IItemOptionSettings> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetOptionMode() const override { return fMode; }
  int32 GetOptionValue() const override { return fValue; }
  bool16 GetOptionOn() const override { return fOn; }
  void SetOption(int32 mode, int32 value, bool16 on) override {
    on = on ? kTrue : kFalse;
    if (mode == fMode && value == fValue && on == fOn) return;
    PreDirty();
    fMode = mode, fValue = value, fOn = on;
  }
  IOptionObjectState* QueryOptionObject() const override {
    if (fMode == 0) return nullptr;
    return static_cast<IOptionObjectState*>(QueryInterface(kOptionObjectStateIID));
  }

  void ReadWrite(IRvStream* stream, ImplementationID) {
    stream->XferInt32(fMode);
    stream->XferInt32(fValue);
    stream->XferBool(fOn);
    if (!stream->IsReading()) return;
    if (stream->GetError() != kStreamOK) fMode = 0, fValue = 0, fOn = kTrue;
    fOn = fOn ? kTrue : kFalse;
  }

 private:
  int32 fMode = 0;
  int32 fValue = 0;
  bool16 fOn = kTrue;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ItemOptionSettings, kItemOptionSettingsImpl);

class OptionObjectState : public CRvUnknown<IOptionObjectState> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsOptionOn() const override {
    InterfacePtr<IItemOptionSettings> settings(const_cast<OptionObjectState*>(this), kItemOptionSettingsIID);
    return settings && settings->GetOptionMode() != 0 && settings->GetOptionOn() ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(OptionObjectState, kOptionObjectStateImpl);

class OptionCmdData : public CRvUnknown<IOptionCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetOptionFlag(bool16 on) override { fOn = on ? kTrue : kFalse; }
  bool16 GetOptionFlag() const override { return fOn; }

 private:
  bool16 fOn = kTrue;
};
VL_HOST_IMPLEMENTATION(OptionCmdData, kOptionCmdDataImpl);

class ItemOptionCmdData : public CRvUnknown<IItemOptionCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(int32 mode, int32 value, bool16 on) override { fMode = mode, fValue = value, fOn = on ? kTrue : kFalse; }
  int32 GetMode() const override { return fMode; }
  int32 GetValue() const override { return fValue; }
  bool16 GetOn() const override { return fOn; }

 private:
  int32 fMode = 0, fValue = 0;
  bool16 fOn = kTrue;
};
VL_HOST_IMPLEMENTATION(ItemOptionCmdData, kItemOptionCmdDataImpl);

std::string Step(const char* name, const UIDList& items) {
  std::string step = name;
  for (UID uid : items) step += " " + vlhost::StepUID(uid.Get());
  return step;
}

// Every item must carry the settings, or nothing changes.
class OptionCommand : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  bool AllCarrySettings() const {
    const UIDList& items = GetItemListReference();
    for (UID uid : items)
      if (!Open<IItemOptionSettings>(items.GetDataBase(), uid)) return false;
    return !items.IsEmpty();
  }
};

// Switches the option of its items on or off.
class OptionCmd : public OptionCommand {
 public:
  using OptionCommand::OptionCommand;

 protected:
  RvString* CreateName() override { return new RvString("Item Option", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IOptionCmdData> data(fBoss, kOptionCmdDataIID);
    if (!data || !AllCarrySettings()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UIDList& items = GetItemListReference();
    vlhost::RecordLayoutStep(Step(data->GetOptionFlag() ? "option-on" : "option-off", items));
    for (UID uid : items) {
      InterfacePtr<IItemOptionSettings> settings = Open<IItemOptionSettings>(items.GetDataBase(), uid);
      settings->SetOption(settings->GetOptionMode(), settings->GetOptionValue(), data->GetOptionFlag());
    }
  }
};
VL_HOST_IMPLEMENTATION(OptionCmd, kOptionCmdImpl);

class SetItemOptionCmd : public OptionCommand {
 public:
  using OptionCommand::OptionCommand;

 protected:
  RvString* CreateName() override { return new RvString("Set Item Option", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IItemOptionCmdData> data(fBoss, kItemOptionCmdDataIID);
    if (!data || !AllCarrySettings()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UIDList& items = GetItemListReference();
    vlhost::RecordLayoutStep(Step("set-option", items) + " mode " + std::to_string(data->GetMode()) + " value " +
                             std::to_string(data->GetValue()));
    for (UID uid : items)
      Open<IItemOptionSettings>(items.GetDataBase(), uid)->SetOption(data->GetMode(), data->GetValue(), data->GetOn());
  }
};
VL_HOST_IMPLEMENTATION(SetItemOptionCmd, kSetItemOptionCmdImpl);

ErrorCode ProcessSetOption(const UIDList& items, int32 mode, int32 value, bool16 on) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetItemOptionCmdBoss));
  InterfacePtr<IItemOptionCmdData> data(cmd, kItemOptionCmdDataIID);
  if (!data) return kFailure;
  data->Set(mode, value, on);
  cmd->SetItemList(items);
  return CmdUtils::ProcessCommand(cmd.get());
}

class ItemOptionUtils : public CRvUnknown<IItemOptionUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetItemOption(const UIDRef& item) const override {
    InterfacePtr<IItemOptionSettings> settings = Open<IItemOptionSettings>(item.GetDataBase(), item.GetUID());
    return settings && settings->GetOptionMode() != 0 ? settings->GetOptionValue() : 0;
  }
  ErrorCode SetItemOption(const UIDList& items, int32 mode, int32 value) override {
    // Each item keeps its on flag: one command per flag.
    UIDList on(items.GetDataBase()), off(items.GetDataBase());
    for (UID uid : items) {
      InterfacePtr<IItemOptionSettings> settings = Open<IItemOptionSettings>(items.GetDataBase(), uid);
      if (!settings) return kFailure;
      (settings->GetOptionOn() ? on : off).Append(uid);
    }
    ErrorCode result = on.IsEmpty() ? kSuccess : ProcessSetOption(on, mode, value, kTrue);
    if (result == kSuccess && !off.IsEmpty()) result = ProcessSetOption(off, mode, value, kFalse);
    return result;
  }
  ErrorCode CopyItemOption(const UIDRef& from, const UIDRef& to) override {
    InterfacePtr<IItemOptionSettings> source = Open<IItemOptionSettings>(from.GetDataBase(), from.GetUID());
    if (!source || !to.GetDataBase()) return kFailure;
    return ProcessSetOption(UIDList(to.GetDataBase(), to.GetUID()), source->GetOptionMode(), source->GetOptionValue(),
                            source->GetOptionOn());
  }
};
VL_HOST_IMPLEMENTATION(ItemOptionUtils, kItemOptionUtilsImpl);

}  // namespace
