// swatch N change NAME… KEY=VALUE…: one change-color command on the named swatches of
// document N, which picks its own way of changing; the changed swatches are shown after.
#include <cstdio>
#include <sstream>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"

namespace vlapp {
namespace {

RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

struct Space {
  const char* word;
  int32 code;
  double scale;  // as the swatch lines write the values
};
constexpr Space kSpaces[] = {{"rgb", kRGBColorSpace, 255}, {"cmyk", kCMYKColorSpace, 100},
                             {"lab", kLABColorSpace, 1},   {"mix", kMixedInkColorSpace, 100},
                             {"none", kNoColorSpace, 1}};
constexpr std::pair<const char*, int32> kModels[] = {{"process", kProcessColorModel},
                                                      {"spot", kSpotColorModel},
                                                      {"registration", kRegistrationColorModel},
                                                      {"mixed", kMixedInkColorModel}};

const Space* SpaceNamed(const std::string& word) {
  for (const Space& s : kSpaces)
    if (word == s.word) return &s;
  return nullptr;
}

bool Values(const std::string& text, double scale, Q7Vector<RvReal>& out) {
  out.clear();
  for (const std::string& part : Split(text)) {
    double v = 0;
    if (!ParseReal(part, v)) return false;
    out.push_back(v / scale);
  }
  return true;
}

}  // namespace

LineOutcome RunSwatchChangeLine(Session& session, const LineWords& words) {
  const char* usage = "swatch N change NAME... KEY=VALUE...";
  if (words.size() < 4) return LineOutcome::Failed(kFailure, usage);
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = ::GetDataBase(document);
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
  if (!list) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch list");
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  auto find = [&](const std::string& name) { return list->FindSwatchByName(Plain(name)).GetUID(); };

  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  if (!cmd) return LineOutcome::Failed(kFailure, "there is no change color command");
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list.get());
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  InterfacePtr<IColorData> color(cmd, kColorDataIID);
  InterfacePtr<IColorData> alt(cmd, kAltColorDataIID);
  InterfacePtr<IInkData> inks(cmd, kInkDataIID);
  InterfacePtr<IValueNameCmdData> valueNames(cmd, kValueNameCmdDataIID);
  UIDList items(db);
  const Space* space = nullptr;
  const Space* altSpace = nullptr;
  std::string values, altValues;
  // alias= as the only key goes through the swatch utilities, one alias at a time.
  int32 keys = 0;
  bool aliasGiven = false;
  UID aliasUID = kInvalidUID;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
      if (word == "keepalias") {
        ++keys;
        InterfacePtr<IBooleanCmdData> keep(cmd, kBooleanCmdDataIID);
        if (!keep) return LineOutcome::Failed(kFailure, "the change color command takes no keepalias");
        keep->Set(kTrue);
        continue;
      }
      const UID uid = find(word);
      if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + word);
      items.Append(uid);
      continue;
    }
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    ++keys;
    double number = 0;
    int32 flag = 0;
    auto isFlag = [&] { return ParseInt32(value, flag) && (flag == 0 || flag == 1); };
    if (key == "name") {
      render->SetSwatchName(Plain(value));
    } else if (key == "tint") {
      if (!ParseReal(value, number)) return LineOutcome::Failed(kFailure, "tint is a number: " + value);
      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(number);
    } else if (key == "base" || key == "alias") {
      const UID uid = value == "none" ? kInvalidUID : find(value);
      if (value != "none" && uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + value);
      if (key == "base") InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(uid);
      else render->SetSwatchAliasUID(uid);
      if (key == "alias") {
        aliasGiven = true;
        aliasUID = uid;
      }
    } else if (key == "space" || key == "altspace") {
      const Space* s = SpaceNamed(value);
      if (!s || (key == "space" && s->code == kNoColorSpace) || (key == "altspace" && s->code == kMixedInkColorSpace))
        return LineOutcome::Failed(kFailure, key + " is rgb, cmyk, lab" + (key == "space" ? ", mix" : ", none") + ": " + value);
      (key == "space" ? space : altSpace) = s;
    } else if (key == "values") {
      values = value;
    } else if (key == "altvalues") {
      altValues = value;
    } else if (key == "model") {
      bool known = false;
      for (const auto& [w, code] : kModels)
        if (value == w) {
          inks->SetColorModel(code);
          known = true;
        }
      if (!known) return LineOutcome::Failed(kFailure, "model is process, spot, registration or mixed: " + value);
    } else if (key == "inks") {
      UIDList given(db);
      for (const std::string& name : Split(value)) {
        UID ink = kInvalidUID;
        for (int32 k = 0; inkList && k < inkList->CountInks() && ink == kInvalidUID; ++k) {
          InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(inkList->GetNthInk(k).GetUID(), kInkBossDataIID)));
          if (data && RvString(data->GetInkName()).GetUTF8String() == name) ink = inkList->GetNthInk(k).GetUID();
        }
        if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + name);
        given.Append(ink);
      }
      inks->SetInkUIDs(given);
    } else if (key == "visible" || key == "editable" || key == "deletable") {
      if (!isFlag()) return LineOutcome::Failed(kFailure, key + " is 0 or 1: " + value);
      if (key == "visible") render->SetVisibility(static_cast<int16>(flag));
      else if (key == "editable") render->SetCanEdit(static_cast<int16>(flag));
      else render->SetCanDelete(static_cast<int16>(flag));
    } else if (key == "editinfo") {
      if (!ParseInt32(value, flag)) return LineOutcome::Failed(kFailure, "editinfo is a number: " + value);
      render->SetSpecialEditInfo(flag);
    } else if (key == "creator") {
      UID creator = kInvalidUID;
      if (!ParseUID(value, creator)) return LineOutcome::Failed(kFailure, "creator is a hexadecimal number: " + value);
      render->SetCreatorID(static_cast<int32>(creator.Get()));
    } else if (key == "valuename") {
      if (!ParseInt32(value, flag) || (flag != 1 && flag != 2) || !valueNames)
        return LineOutcome::Failed(kFailure, "valuename is 1 or 2: " + value);
      valueNames->SetValueNameOption(flag);
    } else {
      return LineOutcome::Failed(kFailure, "change takes name=, tint=, base=, alias=, space=, values=, altspace=, "
                                           "altvalues=, model=, inks=, visible=, editable=, deletable=, editinfo=, "
                                           "creator=, valuename= and keepalias: " + word);
    }
  }
  if (!values.empty()) {
    // Without space=, the values are written as the first swatch's space is.
    const Space* written = space;
    if (!written && items.Length() > 0) {
      InterfacePtr<IColorData> current(static_cast<IColorData*>(db->Instantiate(items.First(), kColorDataIID)));
      for (const Space& s : kSpaces)
        if (current && current->GetColorSpace() == s.code) written = &s;
    }
    Q7Vector<RvReal> parsed;
    if (!Values(values, written ? written->scale : 1, parsed)) return LineOutcome::Failed(kFailure, "values are numbers: " + values);
    color->SetColorData(space ? space->code : -1, parsed);
  } else if (space) {
    color->SetColorSpace(space->code);
  }
  if (altSpace) {
    Q7Vector<RvReal> parsed;
    if (!Values(altValues, altSpace->scale, parsed) && !altValues.empty())
      return LineOutcome::Failed(kFailure, "altvalues are numbers: " + altValues);
    alt->SetColorData(altSpace->code, altValues.empty() ? Q7Vector<RvReal>() : parsed);
  }
  if (items.Length() == 0) return LineOutcome::Failed(kFailure, usage);
  if (aliasGiven && keys == 1) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (UID item : items) utils->SetSwatchAlias(list.get(), item, aliasUID);
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    CmdUtils::EndCommandSequence(sequence);
    if (code != kSuccess) return LineOutcome::FromGlobalError("nothing was changed");
  } else {
    cmd->SetItemList(items);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was changed");
  }
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IRenderingObject> changed(static_cast<IRenderingObject*>(db->Instantiate(items[i], kRenderingObjectIID)));
    const std::string name = changed ? RvString(changed->GetSwatchName()).GetUTF8String() : "";
    if (name.empty()) {
      std::printf("swatch 0x%x: unnamed\n", items[i].Get());
      continue;
    }
    if (LineOutcome shown = RunSwatchUtilsLine(session, {words[0], "show", name}); shown.code != kSuccess) return shown;
  }
  return LineOutcome::Done();
}

}  // namespace vlapp
