// The missing-plug-ins alert command: shows the message it is given, with the plug-ins
// to show, and fails with a cancel when the user cancels. Its list implementation also
// serves the session's list of plug-ins never reported missing.
#include <algorithm>
#include <cstdio>

#include "vellora/CAlert.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IAlertMessageData.h"
#include "vellora/IPluginIDList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kAlertMessageDataImpl{0xf0f00};
constexpr ImplementationID kPluginIDListImpl{0xf0f01};
constexpr ImplementationID kMissingPlugInsAlertCmdImpl{0xf0f02};

class AlertMessageData : public CRvUnknown<IAlertMessageData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetMessage(const RvString& message, bool16, bool16, bool16) override { fMessage = message; }
  const RvString& GetMessage() const override { return fMessage; }

 private:
  RvString fMessage;
};
VL_HOST_IMPLEMENTATION(AlertMessageData, kAlertMessageDataImpl);

class PluginIDList : public CRvUnknown<IPluginIDList> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const Q7Vector<PluginID>& plugins) override { fPlugins = plugins; }
  bool16 Contains(const PluginID& plugin) const override {
    return std::find(fPlugins.begin(), fPlugins.end(), plugin) != fPlugins.end() ? kTrue : kFalse;
  }
  const Q7Vector<PluginID>& Get() const { return fPlugins; }

 private:
  Q7Vector<PluginID> fPlugins;
};
VL_HOST_IMPLEMENTATION(PluginIDList, kPluginIDListImpl);

class MissingPlugInsAlertCmd : public Command {
 public:
  explicit MissingPlugInsAlertCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  void Do() override {
    InterfacePtr<IAlertMessageData> message(fBoss, kAlertMessageDataIID);
    RvString text = message ? message->GetMessage() : RvString();
    AppendPlugIns(text);
    const int16 answer = CAlert::ModalAlert(text, RvString("OK"), RvString("Cancel"), RvString(), 1, 2);
    if (answer == 2) ErrorUtils::RvSetGlobalErrorCode(kCancel);
  }

 private:
  // The names the session's plug-in list has are not those of plug-ins that are absent:
  // the IDs are what the host can tell.
  void AppendPlugIns(RvString& text) const {
    InterfacePtr<IPluginIDList> list(fBoss, kPluginIDListIID);
    if (!list) return;
    for (const PluginID& plugin : static_cast<const PluginIDList*>(list.get())->Get()) {
      char line[32];
      std::snprintf(line, sizeof line, "\nplug-in 0x%x", plugin.Get());
      text.Append(line);
    }
  }
};
VL_HOST_IMPLEMENTATION(MissingPlugInsAlertCmd, kMissingPlugInsAlertCmdImpl);

}  // namespace
