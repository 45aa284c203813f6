// Reports of missing plug-ins: the alert command where the host has one, the message
// log in the server edition, nothing otherwise.
#include "conversion/MissingPluginReport.h"

#include <algorithm>

#include "vellora/IAlertMessageData.h"
#include "vellora/IPluginIDList.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/MessageLog.h"
#include "vellora/ObjectModel.h"
#include "vellora/Product.h"
#include "vellora/StringUtils.h"

namespace quire {
namespace {

constexpr ClassID kMissingPluginsAlertCmdBoss{0x162};
constexpr UTF16TextChar kBlanks[] = u"    ";

RvString DocumentName(const VlFile* file) {
  if (file) return FileUtils::GetFileName(*file);
  RvString untitled("Untitled");
  untitled.Translate();
  return untitled;
}

RvString AlertMessage(const IContentMgr& content, const VlFile* file) {
  RvString message(content.HasCriticalMissingPlugin() ? "Critical missing plug-in" : "Missing plug-in");
  message.Translate();
  RvString name = DocumentName(file);
  name.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&message, name);
  return message;
}

bool Contains(const Q7Vector<PluginID>& plugins, PluginID plugin) {
  return std::find(plugins.begin(), plugins.end(), plugin) != plugins.end();
}

// The message up to its last ".", then one line per missing plug-in to show.
RvString ServerLogText(const IContentMgr& content, const RvString& message, const Q7Vector<PluginID>& plugins) {
  RvString text = message.Substring(0, message.LastIndexOfCharacter(u'.') + 1);
  const int32 count = content.CountMissingPlugins();
  for (int32 n = 0; n < count; ++n) {
    PluginContentInfo record;
    const PluginID plugin = content.GetNthMissingPlugin(n, &record);
    if (!Contains(plugins, plugin)) continue;
    text.Append("\n");
    text.Append(record.name);
    if (record.info2.IsEmpty()) continue;
    for (const RvString* info : {&record.info1, &record.info2, &record.info3}) {
      text.Append(kBlanks);
      text.Append(*info);
    }
  }
  return text;
}

bool16 RunAlertCommand(ICommand* command, IContentMgr* content, const RvString& message,
                       const Q7Vector<PluginID>& plugins) {
  if (InterfacePtr<ITargetUIDData> target(command, kTargetUIDDataIID); target) target->Set(content);
  if (InterfacePtr<IAlertMessageData> text(command, kAlertMessageDataIID); text)
    text->SetMessage(message, kTrue, kTrue, kTrue);
  if (InterfacePtr<IPluginIDList> list(command, kPluginIDListIID); list) list->Set(plugins);
  return CmdUtils::ProcessCommand(command) == kCancel ? kFalse : kTrue;
}

}  // namespace

void CollectMissingPluginsToReport(const IContentMgr& content, Q7Vector<PluginID>& out) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IPluginIDList> never(session, kPluginIDListIID);
  const int32 count = content.CountMissingPlugins();
  for (int32 n = 0; n < count; ++n) {
    PluginContentInfo record;
    const PluginID plugin = content.GetNthMissingPlugin(n, &record);
    if (record.level == kPluginLevelIgnored) continue;
    if (never && never->Contains(plugin)) continue;
    out.push_back(plugin);
  }
}

bool16 ShowMissingPluginsReport(IContentMgr* content, const VlFile* file, const Q7Vector<PluginID>& plugins) {
  GlobalErrorStatePreserver preserved;
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  const RvString message = AlertMessage(*content, file);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMissingPluginsAlertCmdBoss));
  if (command) return RunAlertCommand(command.get(), content, message, plugins);
  // Without the alert, the faceless server edition keeps the report in its log.
  if (Product::Get() == kServerProductCode)
    MessageLog::Write(gErrorLog, ServerLogText(*content, message, plugins), RvString("server", RvString::kNoTranslate),
                      0);
  return kTrue;
}

}  // namespace quire
