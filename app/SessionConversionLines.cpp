// The lines about swatch values between documents' color settings: the session's color
// settings, whether a swatch copied into another document would be taken, made anew or
// converted, and the scheduled swatch conversion command.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/IConvertSwatchCmdData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vlhost/ColorManagement.h"

namespace vlapp {
namespace {

// Compares and converts swatch values between two documents, and reads or changes the session's
// color settings. ConvertCheck only asks the swatch utilities what would become of a swatch in
// another document, while ConvertValues runs the conversion command on an existing target swatch
// and prints the values it then holds. Both resolve their words through FindList and FindSwatch,
// source first and target second, and stop at the first failure. RunColorSettingsLine works on
// settings shared by the whole session, not on a document.
constexpr RvIID kWorkspaceIID{0x2201};

// Leaves out untouched when the word is neither "on" nor "off", so the caller's present value
// survives a bad word.
bool OnOff(const std::string& word, bool& out) {
  if (word != "on" && word != "off") return false;
  out = word == "on";
  return true;
}

struct ListOf {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list;
  InterfacePtr<IRvUnknown> owner;  // the workspace whose list it is
};

// Fills out step by step, database, then workspace, then list, since the list is an interface of
// the workspace. After a failure out may be half filled; use it only when the outcome is kSuccess.
LineOutcome FindList(Session& session, const std::string& word, ListOf& out) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return failure;
  out.db = ::GetDataBase(document);
  const UIDRef workspace = document->GetDocWorkSpace();
  out.owner = InterfacePtr<IRvUnknown>(
      workspace.GetDataBase() ? workspace.GetDataBase()->Instantiate(workspace.GetUID(), kWorkspaceIID) : nullptr);
  out.list = InterfacePtr<ISwatchList>(out.owner, kSwatchListIID);
  if (!out.list) return LineOutcome::Failed(kFailure, "document " + word + " has no swatch list");
  return LineOutcome::Done();
}

// Dereferences in.list without a test, so FindList must have succeeded on the same ListOf first.
LineOutcome FindSwatch(const ListOf& in, const LineWord& name, UID& out) {
  out = FindSwatchWord(*in.list, name);
  if (out == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + name);
  return LineOutcome::Done();
}

// Falls back to the UID in hex when the object can't be opened or its name is empty, so the
// printed line still identifies a swatch. The database must not be null.
std::string NameOf(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)));
  const std::string name = object ? RvString(object->GetSwatchName()).GetUTF8String() : std::string();
  return name.empty() ? Hex(uid) : name;
}

// swatch N convertcheck NAME to M [ask]
LineOutcome ConvertCheck(Session& session, const LineWords& words) {
  // The size tests come first, which makes words[3] and words[5] legal to read. In "1 convertcheck
  // Red to 2" the words used are 0 (source document), 2 (swatch) and 4 (target document); a sixth
  // word must be "ask".
  if (words.size() < 5 || words.size() > 6 || words[3] != "to" || (words.size() == 6 && words[5] != "ask"))
    return LineOutcome::Failed(kFailure, "swatch N convertcheck NAME to M [ask]");
  ListOf from, to;
  UID swatch = kInvalidUID;
  if (LineOutcome found = FindList(session, words[0], from); found.code != kSuccess) return found;
  if (LineOutcome found = FindSwatch(from, words[2], swatch); found.code != kSuccess) return found;
  if (LineOutcome found = FindList(session, words[4], to); found.code != kSuccess) return found;
  Utils<ISwatchUtils> utils;
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are missing");
  UIDRef match;
  // The optional sixth word becomes the second argument. The utilities fill match, which is read
  // below only for the answer 0, and its UID is looked up in the target's database because it
  // names a swatch there.
  const int32 answer =
      utils->ConvertSwatchForTarget(1, words.size() == 6, UIDRef(from.db, swatch), to.list.get(), &match, kFalse);
  switch (answer) {
    case 0:
      std::printf("take %s\n", NameOf(to.db, match.GetUID()).c_str());
      break;
    case 3:
      std::printf("cancelled\n");
      break;
    case 4:
      std::printf("convert\n");
      break;
    // Every answer other than 0, 3 and 4 is reported as a new swatch.
    default:
      std::printf("new\n");
      break;
  }
  return LineOutcome::Done();
}

// swatch N convertvalues NAME to M TARGET
LineOutcome ConvertValues(Session& session, const LineWords& words) {
  if (words.size() != 6 || words[3] != "to")
    return LineOutcome::Failed(kFailure, "swatch N convertvalues NAME to M TARGET");
  ListOf from, to;
  UID source = kInvalidUID, target = kInvalidUID;
  if (LineOutcome found = FindList(session, words[0], from); found.code != kSuccess) return found;
  if (LineOutcome found = FindSwatch(from, words[2], source); found.code != kSuccess) return found;
  if (LineOutcome found = FindList(session, words[4], to); found.code != kSuccess) return found;
  // The target swatch has to exist already: the command receives its UID and this line creates
  // none.
  if (LineOutcome found = FindSwatch(to, words[5], target); found.code != kSuccess) return found;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertSwatchCmdBoss));
  // The data is an interface of the command object itself, so what is set on it travels with the
  // command. It must be complete before scheduling, as the command may run within that call.
  InterfacePtr<IConvertSwatchCmdData> data(cmd, kConvertSwatchCmdDataIID);
  if (!cmd || !data) return LineOutcome::Failed(kFailure, "the swatch conversion command is missing");
  data->SetSourceSwatch(UIDRef(from.db, source));
  data->SetTargetSwatch(UIDRef(to.db, target));
  data->SetOwner(to.owner.get());
  // As the copy of a swatch schedules it: it runs once nothing else does, here at once,
  // and keeps its error to itself; a command that failed or was cancelled is not done.
  if (CmdUtils::ScheduleCommand(cmd.get(), ICommand::kHighPriority) != kSuccess || !cmd->IsDone())
    return LineOutcome::Failed(kFailure, "swatch " + words[5] + " was not converted (cancelled or failed)");
  // The target is opened after the command has finished, so the printed values are those it left
  // behind.
  InterfacePtr<IColorData> color(static_cast<IColorData*>(to.db->Instantiate(target, kColorDataIID)));
  // As the other swatch lines write values: RGB 0 to 255, CMYK in percent.
  const int32 space = color ? color->GetColorSpace() : kNoColorSpace;
  std::string values = space == kRGBColorSpace ? "rgb" : space == kCMYKColorSpace ? "cmyk" : "other";
  // Without color data the loop runs over an empty vector and the line ends after "other".
  for (RvReal v : color ? color->GetComponents() : Q7Vector<RvReal>()) {
    char buffer[32];
    // Components are scaled for print only: an RGB component of 0.2 shows as 51, a CMYK component
    // of 0.25 as 25, and those of other spaces stay as stored.
    std::snprintf(buffer, sizeof buffer, " %.6g",
                  v * (space == kRGBColorSpace    ? 255
                       : space == kCMYKColorSpace ? 100
                                                  : 1));
    values += buffer;
  }
  std::printf("swatch %s: %s\n", words[5].c_str(), values.c_str());
  return LineOutcome::Done();
}

}  // namespace

// color settings [intent=0-3] [kptc=on|off] [convert=on|off]
LineOutcome RunColorSettingsLine(Session&, const LineWords& words) {
  Utils<IColorSettingsUtils> settingsUtils;
  InterfacePtr<IColorSettings> settings(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
  if (!settings) return LineOutcome::Failed(kFailure, "the color settings are missing");
  // Starting from the present values lets omitted keys keep theirs. With no key at all, the line
  // sets the same values again and prints them.
  int32 intent = settings->GetIntent();
  bool kptc = settings->GetKptcFlag(), convert = !settingsUtils->IsConversionSuppressed();
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    // Without "=" find gives npos, so the key is the whole word and the value is empty. "intent=2"
    // splits into "intent" and "2".
    const std::string key = word.substr(0, equals), value = equals == std::string::npos ? "" : word.substr(equals + 1);
    // Reset for each word, so an unknown key matches none of the tests below and is refused.
    bool ok = false;
    // ParseInt32 may already have changed intent when the range test fails, as with "intent=5".
    // That does no harm, because the line returns before anything is applied.
    if (key == "intent") ok = ParseInt32(value, intent) && intent >= 0 && intent <= 3;
    if (key == "kptc") ok = OnOff(value, kptc);
    if (key == "convert") ok = OnOff(value, convert);
    if (!ok)
      return LineOutcome::Failed(kFailure, "color settings [intent=0-3] [kptc=on|off] [convert=on|off]: " + word);
  }
  // Applied only once all words have passed, so a bad word late in the line leaves the settings as
  // they were.
  vlhost::SetColorSettings(intent, kptc);
  // The host stores the opposite sense, suppression, hence the negation here and in both places
  // that read it.
  vlhost::SetConversionSuppressed(!convert);
  std::printf("intent: %d  kptc: %s  convert: %s\n", static_cast<int>(settings->GetIntent()),
              settings->GetKptcFlag() ? "on" : "off", settingsUtils->IsConversionSuppressed() ? "off" : "on");
  return LineOutcome::Done();
}

// Anything but "convertcheck" goes to ConvertValues, so a line too short to hold a verb is
// answered with the usage of convertvalues.
LineOutcome RunSwatchConversionLine(Session& session, const LineWords& words) {
  if (words.size() > 1 && words[1] == "convertcheck") return ConvertCheck(session, words);
  return ConvertValues(session, words);
}

}  // namespace vlapp
