// swatch N change NAME… KEY=VALUE…: the named swatches of document N changed through the
// swatch facade (a rename, one setter over all of them, or the change operation of each
// kind), or with keepalias through one change-color command, which picks its own way of
// changing; the changed swatches are shown after. swatch N replace TARGET SOURCE.
#include <cstdio>
#include <cstdlib>
#include <optional>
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
#include "facade/ISwatchFacade.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"

namespace vlapp {
namespace {

// Marks text from the line as not for translation, so a name is used as the user typed it.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// Cuts at each comma without trimming. "a,,b" gives three parts, the middle one empty; "a," gives
// one, since getline finds nothing after the last comma; an empty text gives none. Empty parts are
// left for the callers to refuse.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

// A color space as the lines name it. The numbers on a line are divided by scale before they are
// stored, so rgb 255 becomes 1 and cmyk 50 becomes 0.5.
struct Space {
  const char* word;
  int32 code;
  double scale;  // as the swatch lines write the values
};
// Searched both by word, for a key's value, and by code, to find the scale that fits a swatch's
// present space. "none" and "mix" are not valid for both keys: space= refuses the first and
// altspace= the second, and the key handling tests for that, not the table.
constexpr Space kSpaces[] = {{"rgb", kRGBColorSpace, 255}, {"cmyk", kCMYKColorSpace, 100},
                             {"lab", kLABColorSpace, 1},   {"mix", kMixedInkColorSpace, 100},
                             {"none", kNoColorSpace, 1}};
// The words model= takes, with the codes that go to the command or the facade. Both parsers search
// this table, so a new model needs only a row here and its word in their two refusal messages.
constexpr std::pair<const char*, int32> kModels[] = {{"process", kProcessColorModel},
                                                      {"spot", kSpotColorModel},
                                                      {"registration", kRegistrationColorModel},
                                                      {"mixed", kMixedInkColorModel}};

// Matches the whole word, case included, and returns nil for an unknown one. The pointer leads
// into the constant table, so callers may keep it as long as they like and compare or read it
// without copying.
const Space* SpaceNamed(const std::string& word) {
  for (const Space& s : kSpaces)
    if (word == s.word) return &s;
  return nullptr;
}

// The numbers of values= or altvalues= in the space, at most limit of them; false with a
// failure that says why.
bool Values(const std::string& key, const std::string& text, const Space& space, size_t limit, Q7Vector<RvReal>& out,
            LineOutcome& failure) {
  // The result must be read only when true comes back: after a refusal part way through, out still
  // holds the components parsed before the bad one.
  out.clear();
  const std::vector<std::string> parts = Split(text);
  // Too many numbers are refused before any is parsed, so the message is about the count. Fewer
  // than limit pass: values=10,20 in cmyk yields two components, and what becomes of the others is
  // up to whoever receives the list.
  if (parts.size() > limit) {
    failure = LineOutcome::Failed(kFailure, key + " has " + std::to_string(parts.size()) + " numbers; " + space.word +
                                                " has " + std::to_string(limit) + " components");
    return false;
  }
  // The parser gets the position as well as the space, so a component can be judged by its place.
  // In rgb, values=255,0,51 comes out as 1, 0 and 0.2; lab has a scale of 1 and keeps its numbers.
  for (size_t i = 0; i < parts.size(); ++i) {
    double v = 0;
    if (!ParseComponent(parts[i], space.code, i, v, failure)) return false;
    out.push_back(v / space.scale);
  }
  return true;
}

// How many components a value of the space has; a mixed ink one per ink.
size_t ComponentsOf(const Space& space, size_t inks) {
  // Only a mixed ink reads inks, so callers that cannot have one pass 0. A space of "none" has no
  // components, which makes Values refuse any number written for it.
  switch (space.code) {
    case kRGBColorSpace: return 3;
    case kCMYKColorSpace: return 4;
    case kLABColorSpace: return 3;
    case kMixedInkColorSpace: return inks;
    default: return 0;
  }
}

// keepalias, which no facade operation takes: the change-color command itself.
LineOutcome RunChangeCommand(Session& session, const LineWords& words) {
  // Fills one command from the words and processes it at the end. It knows fewer keys than the
  // facade path: group=, type=, gradtype=, stops=, locations= and midpoints= are refused beside
  // keepalias, and a bare process is looked up as a swatch's name.
  const char* usage = "swatch N change NAME... KEY=VALUE...";
  // words[0] is the document and words[1] the verb, so four words are the least that can hold one
  // name and one key.
  if (words.size() < 4) return LineOutcome::Failed(kFailure, usage);
  LineOutcome failure;
  IDataBase* db = nullptr;
  // Also sets db, which the UIDList objects below are built on, so this has to come before them.
  InterfacePtr<ISwatchList> list = ResolveSwatchList(session, words[0], db, failure);
  if (!list) return failure;
  Utils<ISwatchUtils> utils;
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  auto find = [&](const LineWord& word) { return FindSwatchWord(*list, word); };

  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  if (!cmd) return LineOutcome::Failed(kFailure, "there is no change color command");
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list.get());
  // The command carries its arguments on its own interfaces, and the loop writes them there as it
  // meets the keys. The document is untouched until the command is processed, so a bad word late
  // in the line can simply return.
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  InterfacePtr<IColorData> color(cmd, kColorDataIID);
  InterfacePtr<IColorData> alt(cmd, kAltColorDataIID);
  InterfacePtr<IInkData> inks(cmd, kInkDataIID);
  InterfacePtr<IValueNameCmdData> valueNames(cmd, kValueNameCmdDataIID);
  UIDList items(db);
  // Spaces and value texts are only noted while the words are read, because the scale of the
  // numbers depends on the space and the keys come in any order: values=100,0,0,0 may stand before
  // space=cmyk.
  const Space* space = nullptr;
  const Space* altSpace = nullptr;
  std::string values, altValues;
  // alias= as the only key goes through the swatch utilities, one alias at a time.
  int32 keys = 0;
  bool aliasGiven = false;
  UID aliasUID = kInvalidUID;
  size_t inksGiven = 0;
  // Tells an inks= that was given from one that was not, which a count of zero could not do;
  // without the key the count is taken from the first swatch.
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
      // Reached only by an unquoted word, so a swatch that is itself called keepalias has to be
      // written in quotes.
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
    // Splits at the first equals sign, so a value may hold more of them: name=a=b gives the name
    // "a=b".
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    ++keys;
    double number = 0;
    int32 flag = 0;
    // Leaves the parsed number in flag, which the setters read afterwards, so it has to be called
    // before them.
    auto isFlag = [&] { return ParseInt32(value, flag) && (flag == 0 || flag == 1); };
    if (key == "name") {
      render->SetSwatchName(Plain(value));
    } else if (key == "tint") {
      LineOutcome refused;
      if (!ParseTint(value, true, number, refused)) return refused;
      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(number);
    } else if (key == "base" || key == "alias") {
      // "none" stands for no swatch and yields the same invalid UID as a failed search. That is
      // why the next test looks at the word again: only a name that was really looked up and not
      // found is an error.
      const UID uid = value == "none" ? kInvalidUID : find(LineWord(value));
      if (value != "none" && uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + value);
      if (key == "base") InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(uid);
      else render->SetSwatchAliasUID(uid);
      if (key == "alias") {
        aliasGiven = true;
        aliasUID = uid;
      }
    } else if (key == "space" || key == "altspace") {
      // An unknown word gives nil here and is refused together with the two words that are known
      // but do not fit the key.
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
      // The inks are collected whole, in the order written, before the command gets them. Without
      // an ink list in the document, the first name is refused as unknown.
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
    // A first swatch without ink data counts as having no inks, and values written in mix are then
    // refused as too many.
    inksGiven = current ? static_cast<size_t>(current->GetInkUIDs().Length()) : 0;
  }
  if (!values.empty()) {
    // Without space=, the values are written as the first swatch's space is.
    const Space* written = space;
    // Two pointers on purpose: written decides how the numbers are scaled and how many may be
    // given, while space stays nil when the line did not ask for another space.
    if (!written && items.Length() > 0) {
      InterfacePtr<IColorData> current(static_cast<IColorData*>(db->Instantiate(items.First(), kColorDataIID)));
      for (const Space& s : kSpaces)
        if (current && current->GetColorSpace() == s.code) written = &s;
    }
    if (!written) return LineOutcome::Failed(kFailure, "values= needs space= when the swatch has no color: " + values);
    Q7Vector<RvReal> parsed;
    LineOutcome refused;
    if (!Values("values", values, *written, ComponentsOf(*written, inksGiven), parsed, refused)) return refused;
    // Without space= the command gets -1 in place of a space code, though the numbers have been
    // scaled by the space found on the first swatch. For a cmyk swatch, values=0,50,100,0 alone
    // sends -1 with 0, 0.5, 1, 0.
    color->SetColorData(space ? space->code : -1, parsed);
  } else if (space) {
    // A space without values sets the code alone and hands over no components.
    color->SetColorSpace(space->code);
  }
  if (altSpace) {
    Q7Vector<RvReal> parsed;
    LineOutcome refused;
    if (!altValues.empty() && !Values("altvalues", altValues, *altSpace, ComponentsOf(*altSpace, 0), parsed, refused))
      return refused;
    // With altspace= alone, the alternate space goes to the command with an empty list of
    // components.
    alt->SetColorData(altSpace->code, altValues.empty() ? Q7Vector<RvReal>() : parsed);
  }
  // Can only be tested after the loop, since names and keys may be mixed in any order.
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
    // One command takes all the swatches, so what was set on it above applies to the whole list.
    // The list has to be on it before it is processed.
    cmd->SetItemList(items);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was changed");
  }
  // The names are read again from the database, because name= may just have changed them; the UIDs
  // in items still lead to the same swatches.
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IRenderingObject> changed(static_cast<IRenderingObject*>(db->Instantiate(items[i], kRenderingObjectIID)));
    const std::string name = changed ? RvString(changed->GetSwatchName()).GetUTF8String() : "";
    if (name.empty()) {
      std::printf("swatch 0x%x: unnamed\n", items[i].Get());
      continue;
    }
    // By its UID: a tint shares its base's name.
    const LineWord shownWord = list->IndexOf(items[i]) >= 0 ? LineWord(Hex(items[i])) : LineWord(name, true);
    // The first swatch that cannot be shown ends the line with its failure. The change has been
    // made by then and stays.
    if (LineOutcome shown = RunSwatchUtilsLine(session, {words[0], "show", shownWord}); shown.code != kSuccess)
      return shown;
  }
  return LineOutcome::Done();
}

// Shows each changed swatch as swatch N show does.
LineOutcome ShowChanged(Session& session, const std::string& doc, ISwatchList& list, IDataBase* db,
                        const UIDList& items) {
  // Reads each name anew, as the change may have altered it, and works by UID. A swatch missing
  // from the list is shown by name, marked as quoted so that the name is not read as a key or a
  // number. Call it after the change has gone through: a failure here reports only that showing
  // failed.
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IRenderingObject> changed(static_cast<IRenderingObject*>(db->Instantiate(items[i], kRenderingObjectIID)));
    const std::string name = changed ? RvString(changed->GetSwatchName()).GetUTF8String() : "";
    if (name.empty()) {
      std::printf("swatch 0x%x: unnamed\n", items[i].Get());
      continue;
    }
    // By its UID: a tint shares its base's name.
    const LineWord shownWord = list.IndexOf(items[i]) >= 0 ? LineWord(Hex(items[i])) : LineWord(name, true);
    if (LineOutcome shown = RunSwatchUtilsLine(session, {doc, "show", shownWord}); shown.code != kSuccess) return shown;
  }
  return LineOutcome::Done();
}

// What a change line asks for; an absent value is left as it is.
struct Request {
  // Every key in the order met, repeats and the bare process included. Only() counts these: name=A
  // name=B makes two entries, so the line takes the general path, with B as the name.
  std::vector<std::string> keys;
  std::optional<RvString> name;
  // Three states matter here: no value when the key is absent, an invalid UID for "none", and a
  // swatch's UID otherwise. Testing the UID alone would confuse the first two.
  std::optional<UID> alias, base, group;
  std::optional<int32> model, colorType, editInfo, creator, option, type;
  const Space* space = nullptr;
  const Space* altSpace = nullptr;
  // Kept as text until all words are read, since the space that gives their scale may come later
  // in the line.
  std::string values, altValues;
  std::optional<double> tint;
  std::optional<bool16> visible, editable, deletable;
  std::optional<UIDList> inks, stops;
  std::optional<Q7Vector<RvReal>> locations, midpoints;
  bool process = false;
  // True when key is the one thing asked for, which lets the line use a single setter and not the
  // change operation of each kind.
  bool Only(const char* key) const { return keys.size() == 1 && keys[0] == key; }
};

// Turns percentages into fractions, so 25,50 becomes 0.25 and 0.5. On false, out may hold the
// parts before the bad one.
bool Fractions(const std::string& key, const std::string& text, Q7Vector<RvReal>& out, LineOutcome& failure) {
  out.clear();
  for (const std::string& part : Split(text)) {
    char* end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    // The empty part needs its own test, because strtod would read it as 0 and stop at the end of
    // the text as if all were well. The range is written as a negation so that "nan", which strtod
    // accepts, fails it too.
    if (part.empty() || *end != '\0' || !(v >= 0 && v <= 100)) {
      failure = LineOutcome::Failed(kFailure, key + " are percentages from 0 to 100: " + part);
      return false;
    }
    out.push_back(v / 100);
  }
  return true;
}

// The swatch the values of values= are written for: the space given, else the first
// swatch's; nil with a failure that says why.
const Space* WrittenSpace(const Request& r, IDataBase* db, const UIDList& items, LineOutcome& failure) {
  // A space named on the line wins even if the swatch has another, since the numbers are then
  // meant for the new space.
  if (r.space) return r.space;
  InterfacePtr<IColorData> current(items.Length() > 0 ? static_cast<IColorData*>(db->Instantiate(items.First(), kColorDataIID))
                                                      : nullptr);
  // A swatch without color data leaves current nil, so no row matches and the failure asks for
  // space=.
  for (const Space& s : kSpaces)
    if (current && current->GetColorSpace() == s.code) return &s;
  failure = LineOutcome::Failed(kFailure, "values= needs space= when the swatch has no color: " + r.values);
  return nullptr;
}

// FromGlobalError is not handed a code, so the code is made the global one first. A given reason
// is put in front of "nothing was changed", which is why callers should come here only once the
// change has been rolled back or never made.
LineOutcome Refused(ErrorCode code, const std::string& why = "") {
  ErrorUtils::RvSetGlobalErrorCode(code);
  return LineOutcome::FromGlobalError(why.empty() ? "nothing was changed" : why + "; nothing was changed");
}

// An alias that leads, through other aliases, back to one of the swatches.
std::string AliasLoop(ISwatchUtils& utils, IDataBase* db, const UIDList& items, UID alias) {
  // Walks from the new alias along the existing ones. If A already stands for B, then change B
  // alias=A goes from A to B, meets the item and returns B's name; a swatch aliased to itself is
  // caught at the first step. The limit on steps ends the walk when the existing aliases form a
  // ring that the item is not part of.
  for (UID item : items) {
    UID at = alias;
    for (int32 steps = 0; at != kInvalidUID && steps <= 1000; ++steps, at = utils.GetSwatchAliasUID(db, at))
      if (at == item) return RvString(utils.GetSwatchName(db, item)).GetUTF8String();
  }
  return {};
}

// Works in stages: all words are read into a Request, the numbers are converted, and only then is
// a command sequence opened and the facade called. What is refused in the first two stages returns
// with no sequence open, so new checks on the input belong there.
LineOutcome RunFacadeChange(Session& session, const LineWords& words) {
  const char* usage = "swatch N change NAME... KEY=VALUE...";
  LineOutcome failure;
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list = ResolveSwatchList(session, words[0], db, failure);
  if (!list) return failure;
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch list");
  Utils<ISwatchUtils> utils;
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  auto find = [&](const LineWord& word) { return FindSwatchWord(*list, word); };
  UIDList items(db);
  Request r;
  for (size_t i = 2; i < words.size(); ++i) {
    const LineWord& word = words[i];
    const size_t eq = word.quoted ? std::string::npos : word.find('=');
    // A bare process is an option, not a name. A swatch called process, or one with an equals sign
    // in its name, has to be quoted.
    if (eq == std::string::npos && (word.quoted || word != "process")) {
      const UID uid = find(word);
      if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + word);
      items.Append(uid);
      continue;
    }
    if (eq == std::string::npos) {
      // Counts as a key, so process alone is enough of a request, and model=spot process no longer
      // qualifies as a change of the model alone.
      r.keys.push_back("process");
      r.process = true;
      continue;
    }
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    r.keys.push_back(key);
    int32 number = 0;
    // False means a name that was not found. "none" succeeds and stores an invalid UID, so the
    // request can tell it from a key that was not given.
    const auto swatchOf = [&](std::optional<UID>& out) {
      const UID uid = value == "none" ? kInvalidUID : find(LineWord(value));
      if (value != "none" && uid == kInvalidUID) return false;
      out = uid;
      return true;
    };
    // Stores the list only when all its names were found, and writes its own failure, naming the
    // first that was not; the caller returns that failure as it is.
    const auto swatchList = [&](std::optional<UIDList>& out, bool ofInks) {
      UIDList given(db);
      for (const std::string& n : Split(value)) {
        const UID uid = ofInks ? (inkList ? FindInkWord(*inkList, LineWord(n)) : kInvalidUID) : find(LineWord(n));
        if (uid == kInvalidUID) {
          failure = LineOutcome::Failed(kFailure, std::string(ofInks ? "no ink named " : "no swatch named ") + n);
          return false;
        }
        given.Append(uid);
      }
      out = given;
      return true;
    };
    // Accepts 0 and 1 only and leaves out untouched otherwise, so a refused value never looks like
    // a given one.
    const auto flag = [&](std::optional<bool16>& out) {
      if (!ParseInt32(value, number) || (number != 0 && number != 1)) return false;
      out = number ? kTrue : kFalse;
      return true;
    };
    if (key == "name") {
      r.name = Plain(value);
    } else if (key == "tint") {
      double tint = 0;
      LineOutcome refused;
      if (!ParseTint(value, true, tint, refused)) return refused;
      r.tint = tint;
    } else if (key == "base" || key == "alias" || key == "group") {
      if (!swatchOf(key == "base" ? r.base : key == "alias" ? r.alias : r.group))
        return LineOutcome::Failed(kFailure, "no swatch named " + value);
    } else if (key == "space" || key == "altspace") {
      const Space* sp = SpaceNamed(value);
      if (!sp || (key == "space" && sp->code == kNoColorSpace) || (key == "altspace" && sp->code == kMixedInkColorSpace))
        return LineOutcome::Failed(kFailure, key + " is rgb, cmyk, lab" + (key == "space" ? ", mix" : ", none") + ": " + value);
      (key == "space" ? r.space : r.altSpace) = sp;
    } else if (key == "values") {
      r.values = value;
    } else if (key == "altvalues") {
      r.altValues = value;
    } else if (key == "model") {
      for (const auto& [w, code] : kModels)
        if (value == w) r.model = code;
      if (!r.model) return LineOutcome::Failed(kFailure, "model is process, spot, registration or mixed: " + value);
    } else if (key == "inks" || key == "stops") {
      if (!(key == "inks" ? swatchList(r.inks, true) : swatchList(r.stops, false))) return failure;
    } else if (key == "locations" || key == "midpoints") {
      Q7Vector<RvReal> given;
      if (!Fractions(key, value, given, failure)) return failure;
      (key == "locations" ? r.locations : r.midpoints) = given;
    } else if (key == "visible" || key == "editable" || key == "deletable") {
      if (!flag(key == "visible" ? r.visible : key == "editable" ? r.editable : r.deletable))
        return LineOutcome::Failed(kFailure, key + " is 0 or 1: " + value);
    } else if (key == "type" || key == "gradtype") {
      // Both keys fill the same field, but they lead to different calls: gradtype= alone uses the
      // setter for the gradient type, while type= alone goes through the change operation for
      // gradients.
      if (value != "axial" && value != "radial") return LineOutcome::Failed(kFailure, key + " is axial or radial: " + value);
      r.type = value == "axial" ? IGradientData::kAxial : IGradientData::kRadial;
    } else if (key == "editinfo") {
      if (!ParseInt32(value, number)) return LineOutcome::Failed(kFailure, "editinfo is a number: " + value);
      r.editInfo = number;
    } else if (key == "creator") {
      UID creator = kInvalidUID;
      // The creator is written in hexadecimal, so the parser for UIDs reads it, although the
      // number is no swatch.
      if (!ParseUID(value, creator)) return LineOutcome::Failed(kFailure, "creator is a hexadecimal number: " + value);
      r.creator = static_cast<int32>(creator.Get());
    } else if (key == "valuename") {
      if (!ParseInt32(value, number) || (number != 1 && number != 2))
        return LineOutcome::Failed(kFailure, "valuename is 1 or 2: " + value);
      r.option = number;
    } else {
      return LineOutcome::Failed(kFailure, "change takes name=, tint=, base=, alias=, group=, space=, values=, "
                                           "altspace=, altvalues=, model=, inks=, type=, gradtype=, stops=, "
                                           "locations=, midpoints=, visible=, editable=, deletable=, editinfo=, "
                                           "creator=, valuename=, process and keepalias: " + word);
    }
  }
  // The count of words does not prove this: change Red Blue has enough words but no key. From here
  // on items.First() may be relied on.
  if (items.Length() == 0 || r.keys.empty()) return LineOutcome::Failed(kFailure, usage);

  // Values are written as the list writes them: in the space's scale, a mixed ink's in percent.
  std::optional<Q7Vector<RvReal>> values, altValues;
  if (!r.values.empty()) {
    const Space* written = WrittenSpace(r, db, items, failure);
    if (!written) return failure;
    Q7Vector<RvReal> parsed;
    // For mix the ink count is not worked out here; 1000 is just a ceiling, so values= goes to the
    // facade without being compared with the inks.
    if (!Values("values", r.values, *written, written->code == kMixedInkColorSpace ? 1000 : ComponentsOf(*written, 0),
                parsed, failure))
      return failure;
    values = parsed;
  }
  if (!r.altValues.empty()) {
    InterfacePtr<IColorData> alt(static_cast<IColorData*>(db->Instantiate(items.First(), kAltColorDataIID)));
    const Space* written = r.altSpace;
    // altspace= takes precedence: the loop looks for the first swatch's own alternate space only
    // while written is nil.
    for (const Space& sp : kSpaces)
      if (!written && alt && alt->GetColorSpace() == sp.code) written = &sp;
    if (!written) return LineOutcome::Failed(kFailure, "altvalues= needs altspace=: " + r.altValues);
    Q7Vector<RvReal> parsed;
    if (!Values("altvalues", r.altValues, *written, ComponentsOf(*written, 0), parsed, failure)) return failure;
    altValues = parsed;
  }
  // The -1 is a filler and does not reach the facade: the calls that use these numbers are made
  // only when the key was given.
  const int32 space = r.space ? r.space->code : -1, altSpace = r.altSpace ? r.altSpace->code : -1;

  // The whole line is one undo step, and a failure anywhere rolls all of it back.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options", RvString::kTranslateDuringCall));
  ErrorCode code = kSuccess;
  // Remembers that the gradient call was the last one made, so that its failure can be explained
  // by the stops and not by a general message.
  bool gradientsAsked = false;
  // Renaming takes one swatch object, not a list, so name= with several swatches goes to the
  // change operations below.
  if (r.Only("name") && items.Length() == 1) {
    InterfacePtr<IRvUnknown> swatch(db->Instantiate(items.First(), kRvUnknownIID));
    code = facade->RenameSwatch(swatch.get(), *r.name);
  } else if (r.Only("model")) {
    // This setter and those after it get the whole list, whatever kinds of swatch are in it; only
    // the last branch sorts them.
    code = facade->SetColorModel(items, *r.model);
  } else if (r.Only("space")) {
    code = facade->SetColorSpace(items, space);
  } else if (r.Only("values")) {
    code = facade->SetColorValues(items, *values);
  } else if (r.Only("altspace")) {
    code = facade->SetAlternateColorSpace(items, altSpace);
  } else if (r.Only("altvalues")) {
    code = facade->SetAlternateColorValues(items, *altValues);
  } else if (r.Only("tint")) {
    code = facade->SetTintValue(items, *r.tint);
  } else if (r.Only("gradtype")) {
    code = facade->SetGradientType(items, *r.type);
  } else {
    // Checked before anything is changed. alias=none cannot form a loop and skips the walk.
    const std::string loop =
        r.alias && *r.alias != kInvalidUID ? AliasLoop(*utils.get(), db, items, *r.alias) : std::string();
    if (!loop.empty()) {
      // The sequence is already open, so this early return has to close it first.
      CmdUtils::EndCommandSequence(sequence);
      return LineOutcome::Failed(kFailure, loop + " would stand for itself; nothing was changed");
    }
    // The change operation of each kind; a kind the keys do not fit refuses with its own code.
    UIDList colors(db), tints(db), mixedInks(db), groups(db), gradients(db);
    // Each facade operation handles one kind, so the list is split up. An unsupported kind does
    // not stop the loop, but it sets code, and as each call below requires success, one such
    // swatch keeps all the others from being changed.
    for (UID uid : items) {
      switch (utils->GetSwatchKind(UIDRef(db, uid))) {
        case kColorSwatchKind: colors.Append(uid); break;
        case kTintSwatchKind: tints.Append(uid); break;
        case kMixedInkSwatchKind:
        case kGroupedMixedInkSwatchKind: mixedInks.Append(uid); break;
        case kMixedInkGroupSwatchKind: groups.Append(uid); break;
        case kGradientSwatchKind: gradients.Append(uid); break;
        default: code = kSwatchOperationNotAllowedError;
      }
    }
    // Gives the address of a value that was given and nil for an absent one, which is how the
    // facade is told to leave a property as it is. The addresses lead into r and the locals here,
    // which outlive the calls.
    const auto ptr = [](auto& optional) { return optional ? &*optional : nullptr; };
    const int32* spaceGiven = r.space ? &space : nullptr;
    const int32* altSpaceGiven = r.altSpace ? &altSpace : nullptr;
    if (code == kSuccess && !colors.IsEmpty())
      code = facade->ChangeColor(colors, ptr(r.alias), ptr(r.name), ptr(r.model), spaceGiven, ptr(values),
                                 ptr(r.colorType), ptr(r.visible), ptr(r.deletable), ptr(r.editable), ptr(r.editInfo),
                                 ptr(r.inks), ptr(r.creator), ptr(r.option), altSpaceGiven, ptr(altValues));
    if (code == kSuccess && !tints.IsEmpty()) code = facade->ChangeTint(tints, ptr(r.tint), ptr(r.base));
    if (code == kSuccess && !mixedInks.IsEmpty()) {
      // Passed by address, so it needs a variable that lives through the call. Mixed inks get nil
      // when process is absent, whereas the group operation takes a plain 1 or 0.
      const int32 processOption = 1;
      code = facade->ChangeMixedInk(mixedInks, ptr(r.name), ptr(r.group), ptr(r.model), ptr(r.inks), spaceGiven,
                                    ptr(values), ptr(r.option), ptr(r.visible), ptr(r.deletable), ptr(r.editable),
                                    r.process ? &processOption : nullptr);
    }
    if (code == kSuccess && !groups.IsEmpty())
      code = facade->ChangeMixedInkGroup(groups, ptr(r.name), r.process ? 1 : 0, ptr(r.inks));
    // Set before the call, so it is true exactly when the earlier kinds succeeded and there are
    // gradients to change.
    gradientsAsked = code == kSuccess && !gradients.IsEmpty();
    if (gradientsAsked)
      code = facade->ChangeGradient(gradients, ptr(r.name), ptr(r.type), ptr(r.stops), ptr(r.locations),
                                    ptr(r.midpoints), ptr(r.visible), ptr(r.deletable), ptr(r.editable));
  }
  // The facade's code is made the global error before the sequence ends, because that is when the
  // sequence is either kept or rolled back. With the two lines swapped, the changes made before
  // the failure could stay.
  if (code != kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
  CmdUtils::EndCommandSequence(sequence);
  if (code != kSuccess)
    return Refused(code, gradientsAsked ? "stops=, locations= and midpoints= must fit the new or the current stops"
                                        : "");
  return ShowChanged(session, words[0], *list, db, items);
}

// Both names must resolve before the facade is called, and the target's is reported first if
// neither does. Only the target is shown afterwards, as it is the swatch that changes.
LineOutcome RunReplace(Session& session, const LineWords& words) {
  if (words.size() != 4) return LineOutcome::Failed(kFailure, "swatch N replace TARGET SOURCE");
  LineOutcome failure;
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list = ResolveSwatchList(session, words[0], db, failure);
  if (!list) return failure;
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch list");
  const UID target = FindSwatchWord(*list, words[2]), source = FindSwatchWord(*list, words[3]);
  if (target == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  if (source == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[3]);
  if (const ErrorCode code = facade->ReplaceSwatchColor(UIDRef(db, target), UIDRef(db, source), 0); code != kSuccess) {
    // The plain failure code says nothing by itself, so it gets a message about the kinds of
    // swatch allowed; more specific codes are reported through the global error.
    if (code == kFailure)
      return LineOutcome::Failed(kFailure, "both swatches must be colors (not tints, gradients or None); nothing was changed");
    return Refused(code);
  }
  return ShowChanged(session, words[0], *list, db, UIDList(db, target));
}

}  // namespace

LineOutcome RunSwatchChangeLine(Session& session, const LineWords& words) {
  if (words[1] == "replace") return RunReplace(session, words);
  if (words.size() < 4) return LineOutcome::Failed(kFailure, "swatch N change NAME... KEY=VALUE...");
  // Compares whole unquoted words, so name=keepalias or a quoted "keepalias" does not choose the
  // command path. The word may stand anywhere after the verb, hence the search before any parsing.
  for (size_t i = 2; i < words.size(); ++i)
    if (!words[i].quoted && words[i] == "keepalias") return RunChangeCommand(session, words);
  return RunFacadeChange(session, words);
}

}  // namespace vlapp
