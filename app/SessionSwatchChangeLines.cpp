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

// The numbers of values= or altvalues= in the space, at most limit of them; false with a
// failure that says why.
bool Values(const std::string& key, const std::string& text, const Space& space, size_t limit, Q7Vector<RvReal>& out,
            LineOutcome& failure) {
  out.clear();
  const std::vector<std::string> parts = Split(text);
  if (parts.size() > limit) {
    failure = LineOutcome::Failed(kFailure, key + " has " + std::to_string(parts.size()) + " numbers; " + space.word +
                                                " has " + std::to_string(limit) + " components");
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    double v = 0;
    if (!ParseComponent(parts[i], space.code, i, v, failure)) return false;
    out.push_back(v / space.scale);
  }
  return true;
}

// How many components a value of the space has; a mixed ink one per ink.
size_t ComponentsOf(const Space& space, size_t inks) {
  switch (space.code) {
    case kRGBColorSpace: return 3;
    case kCMYKColorSpace: return 4;
    case kLABColorSpace: return 3;
    case kMixedInkColorSpace: return inks;
    default: return 0;
  }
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
  auto find = [&](const LineWord& word) { return FindSwatchWord(*list, word); };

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
  size_t inksGiven = 0;
  bool inksKeyed = false;
  for (size_t i = 2; i < words.size(); ++i) {
    const LineWord& word = words[i];
    // A quoted word is a swatch's name, whatever it holds.
    const size_t eq = word.quoted ? std::string::npos : word.find('=');
    if (word.quoted) {
      const UID uid = find(word);
      if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + word);
      items.Append(uid);
      continue;
    }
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
      LineOutcome refused;
      if (!ParseTint(value, true, number, refused)) return refused;
      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(number);
    } else if (key == "base" || key == "alias") {
      const UID uid = value == "none" ? kInvalidUID : find(LineWord(value));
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
        const UID ink = inkList ? FindInkWord(*inkList, LineWord(name)) : kInvalidUID;
        if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + name);
        given.Append(ink);
      }
      inks->SetInkUIDs(given);
      inksGiven = static_cast<size_t>(given.Length());
      inksKeyed = true;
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
  // A mixed ink has one component per ink: those of inks=, else the first swatch's.
  if (!inksKeyed && items.Length() > 0) {
    InterfacePtr<IInkData> current(static_cast<IInkData*>(db->Instantiate(items.First(), kInkDataIID)));
    inksGiven = current ? static_cast<size_t>(current->GetInkUIDs().Length()) : 0;
  }
  if (!values.empty()) {
    // Without space=, the values are written as the first swatch's space is.
    const Space* written = space;
    if (!written && items.Length() > 0) {
      InterfacePtr<IColorData> current(static_cast<IColorData*>(db->Instantiate(items.First(), kColorDataIID)));
      for (const Space& s : kSpaces)
        if (current && current->GetColorSpace() == s.code) written = &s;
    }
    if (!written) return LineOutcome::Failed(kFailure, "values= needs space= when the swatch has no color: " + values);
    Q7Vector<RvReal> parsed;
    LineOutcome refused;
    if (!Values("values", values, *written, ComponentsOf(*written, inksGiven), parsed, refused)) return refused;
    color->SetColorData(space ? space->code : -1, parsed);
  } else if (space) {
    color->SetColorSpace(space->code);
  }
  if (altSpace) {
    Q7Vector<RvReal> parsed;
    LineOutcome refused;
    if (!altValues.empty() && !Values("altvalues", altValues, *altSpace, ComponentsOf(*altSpace, 0), parsed, refused))
      return refused;
    alt->SetColorData(altSpace->code, altValues.empty() ? Q7Vector<RvReal>() : parsed);
  }
  if (items.Length() == 0) return LineOutcome::Failed(kFailure, usage);
  if (aliasGiven && keys == 1) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (UID item : items) utils->SetSwatchAlias(list.get(), item, aliasUID);
    // An alias that would lead back to its swatch is not set: the line changes nothing.
    std::string looping;
    for (UID item : items)
      if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess && utils->GetSwatchAliasUID(db, item) != aliasUID) {
        looping = RvString(utils->GetSwatchName(db, item)).GetUTF8String();
        ErrorUtils::RvSetGlobalErrorCode(kFailure);
      }
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    CmdUtils::EndCommandSequence(sequence);
    if (!looping.empty()) return LineOutcome::Failed(kFailure, looping + " would stand for itself; nothing was changed");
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
    // By its UID: a tint shares its base's name.
    const LineWord shownWord = list->IndexOf(items[i]) >= 0 ? LineWord(Hex(items[i])) : LineWord(name, true);
    if (LineOutcome shown = RunSwatchUtilsLine(session, {words[0], "show", shownWord}); shown.code != kSuccess)
      return shown;
  }
  return LineOutcome::Done();
}

}  // namespace vlapp
