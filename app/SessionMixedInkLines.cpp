// mixedink N new|show|change …: mixed-ink groups of document N, made and changed through
// their commands (each one undo step), and shown with their inks and children.
#include <cmath>
#include <cstdio>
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
#include "facade/FacadeLimits.h"
#include "facade/ISwatchFacade.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"

namespace vlapp {
namespace {

// Printed when the word count or the verb is wrong. A bad option of "change" gets a text of its
// own, and "replaceinks" is absent because another function handles that verb.
constexpr const char* kUsage =
    "mixedink N new NAME INK START INC REPEAT [INK START INC REPEAT]...|show GROUP|"
    "change GROUP [name=TEXT] [inks=INK|none,...] [replace=INK:SWATCH|INK:none,...] [process] [delete]";

// Marks the text as not to be translated, so a name typed in a line is looked up and stored as it
// was written.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// Empty text gives no parts. An empty part in the middle is kept, one after a final separator is
// not: "a,,b" gives "a", "", "b", but "a," gives just "a".
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

// Instantiates an interface of an object and hands the reference to the InterfacePtr that is
// returned. A null database or kInvalidUID gives a null pointer, so callers test the result
// instead of the UID.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// An object without ink data still gets a printable text, the words "(no ink)" and its UID, so
// lists of inks show the entry instead of dropping it.
std::string InkNameOf(IDataBase* db, UID ink) {
  auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
  return data ? RvString(data->GetInkName()).GetUTF8String() : "(no ink) " + Hex(ink);
}

// The document's lists, for every mixedink line.
struct Lists {
  // Borrowed from the document, unlike the two interface pointers below, which hold references.
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<IInkList> inks;

  // Walks the list and returns the first ink whose name matches exactly, upper and lower case
  // included. A missing list or an unknown name both give kInvalidUID.
  UID Ink(const std::string& name) const {
    for (int32 k = 0; inks && k < inks->CountInks(); ++k)
      if (InkNameOf(db, inks->GetNthInk(k).GetUID()) == name) return inks->GetNthInk(k).GetUID();
    return kInvalidUID;
  }
  // Uses swatches without a test, so it may be called only after OpenLists has returned true.
  UID Swatch(const std::string& name) const { return swatches->FindSwatchByName(Plain(name)).GetUID(); }
  // An object without color overrides is no group, so this may be asked of whatever UID the
  // database can open.
  bool IsGroup(UID uid) const {
    auto overrides = Open<IColorOverrides>(db, uid, kColorOverridesIID);
    return overrides && overrides->GetColorType() == kMixedInkGroupColorType;
  }
};

// Fills lists for one document or explains in failure why it can't. Callers must stop on false,
// since lists may then be half filled.
bool OpenLists(Session& session, const std::string& word, Lists& lists, LineOutcome& failure) {
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return false;
  lists.db = ::GetDataBase(document);
  Utils<ISwatchUtils> utils;
  lists.swatches = InterfacePtr<ISwatchList>(utils ? utils->QuerySwatchList(lists.db) : nullptr);
  // The ink list is another interface of the object that carries the swatch list, so it can be
  // asked for only once that one was found.
  if (lists.swatches) lists.inks = InterfacePtr<IInkList>(lists.swatches, kInkListIID);
  if (lists.swatches && lists.inks) return true;
  failure = LineOutcome::Failed(kFailure, "document " + word + " has no swatch and ink lists");
  return false;
}

// A color's values as the swatch lines write them: percent for inks and CMYK, 0-255 RGB.
std::string ValuesText(int32 space, const Q7Vector<RvReal>& values) {
  const char* word = space == kMixedInkColorSpace ? "tints" : space == kCMYKColorSpace ? "cmyk"
                     : space == kRGBColorSpace    ? "rgb"   : space == kLABColorSpace  ? "lab" : "values";
  // Components are stored as fractions except in LAB, which is printed unscaled: an RGB 0.5
  // becomes 127.5 and a CMYK 0.4 becomes 40. A space without a word of its own is shown as
  // percentages too.
  const double scale = space == kRGBColorSpace ? 255 : space == kLABColorSpace ? 1 : 100;
  std::string text = word;
  text += ":";
  char number[48];
  for (RvReal v : values) {
    // Rounding to three decimals removes the noise of the stored fractions: a third of an ink
    // prints as 33.333.
    const double shown = std::round(v * scale * 1000) / 1000;
    // The comparison also holds for negative zero, which would otherwise print as "-0".
    std::snprintf(number, sizeof number, " %g", shown == 0 ? 0.0 : shown);
    text += number;
  }
  return text;
}

void PrintSwatchLine(const Lists& lists, UID uid, const char* lead = "  ") {
  auto color = Open<IColorData>(lists.db, uid, kColorDataIID);
  std::printf("%s%s  %s\n", lead, SwatchNameOf(lists.db, uid).c_str(),
              color ? ValuesText(color->GetColorSpace(), color->GetComponents()).c_str() : "no color");
}

// Reads the group afresh from the database, so "change" can call it after its command and show
// what was really stored.
void ShowGroup(const Lists& lists, UID group) {
  auto inkData = Open<IInkData>(lists.db, group, kInkDataIID);
  auto components = Open<IComponentSwatchListData>(lists.db, group, kComponentSwatchListDataIID);
  std::printf("mixedink %s: %s\n", Hex(group).c_str(), SwatchNameOf(lists.db, group).c_str());
  std::string inks, swatches;
  for (UID ink : inkData ? inkData->GetInkUIDs() : UIDList())
    inks += (inks.empty() ? "" : ", ") + InkNameOf(lists.db, ink);
  // Both a missing interface and a missing list end up as null here, and the line then says
  // "none".
  if (const UIDList* held = components ? components->GetComponentSwatches() : nullptr)
    for (UID swatch : *held) swatches += (swatches.empty() ? "" : ", ") + SwatchNameOf(lists.db, swatch);
  std::printf("  inks: %s\n  components: %s\n", inks.empty() ? "none" : inks.c_str(),
              swatches.empty() ? "none" : swatches.c_str());
  Utils<ISwatchUtils> utils;
  // Stays empty when the utilities are missing, so the count below prints as 0.
  UIDList children(lists.db);
  if (utils) utils->GetMixedInkGroupMembers(lists.swatches.get(), UIDRef(lists.db, group), &children);
  std::printf("  children: %d\n", children.Length());
  for (UID child : children) PrintSwatchLine(lists, child);
}

// Why the data of a new group would be refused, as far as the line can tell.
std::string NewGroupRefusal(const Lists& lists, const UIDList& inks, const std::vector<double>& starts,
                            const std::vector<double>& steps, const std::vector<int32>& repeats) {
  // Runs after the facade has refused the group, to find a reason in words. The checks go in order
  // and the first that applies is answered; the last return is the fallback when none does.
  if (inks.Length() < 2) return "a mixed-ink group takes two or more different inks";
  bool spot = false;
  // One ink that is not a process ink is enough; an ink whose data can't be opened doesn't count
  // as spot.
  for (UID ink : inks)
    if (auto data = Open<IRvInkBossData>(lists.db, ink, kInkBossDataIID); data && !data->IsProcessInk()) spot = true;
  if (!spot) return "a mixed-ink group takes at least one spot ink";
  // Counted in double because a product of int32 counts could overflow. A repeat count adds to the
  // start value, so repeats of 4 and 9 give 5 * 10 = 50 children.
  double children = 1;
  for (size_t i = 0; i < starts.size(); ++i) {
    // The ranges are written as negated conditions so that a value that compares false with
    // everything, such as NaN, is refused as well.
    if (!(starts[i] >= 0 && starts[i] <= 100) || !(steps[i] >= 0 && steps[i] <= 100))
      return "start and increment are percentages from 0 to 100";
    if (repeats[i] < 0) return "a repeat count is 0 or more";
    children *= std::min<double>(repeats[i] + 1.0, 1e12);
  }
  // Asked for at run time, separately from the constant that RunNew names when the facade reports
  // too many combinations.
  const int32 limit = GetMixedInkGroupChildLimit();
  if (children > limit)
    return "the group would have more than " + std::to_string(limit) + " children (the limit " +
           kMixedInkGroupChildLimitVariable + " sets)";
  return "the inks' spot colors are missing or aliases, or an ink could not be added";
}

LineOutcome RunNew(const Lists& lists, const LineWords& words) {
  // Three words (document, "new", name) come before groups of four: two inks make 3 + 8 = 11
  // words. The size is tested against 3 first because the unsigned subtraction would wrap. A
  // single ink passes here; the rule of two inks is not checked at this point.
  if (words.size() < 3 || (words.size() - 3) % 4 != 0 || words.size() < 7)
    return LineOutcome::Failed(kFailure, std::string("usage: ") + kUsage);
  const std::string& name = words[2];
  UIDList inks(lists.db);
  std::vector<double> starts, steps;
  std::vector<int32> repeats;
  // The whole line is read before anything is made, so a bad word leaves the document unchanged.
  // The four lists grow together, and index k in each belongs to the same ink.
  for (size_t i = 3; i + 3 < words.size(); i += 4) {
    const UID ink = lists.Ink(words[i]);
    if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + words[i]);
    double start = 0, step = 0;
    int32 repeat = 0;
    if (!ParseReal(words[i + 1], start) || !ParseReal(words[i + 2], step))
      return LineOutcome::Failed(kFailure, "start and increment are numbers: " + words[i + 1] + " " + words[i + 2]);
    if (!ParseInt32(words[i + 3], repeat)) return LineOutcome::Failed(kFailure, "a repeat count is a whole number: " + words[i + 3]);
    inks.Append(ink);
    starts.push_back(start);
    steps.push_back(step);
    repeats.push_back(repeat);
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  UID group = kInvalidUID;
  // Repeats go before steps in this call, although a line gives the increment before the repeat
  // count; swapping them would make a different group.
  const ErrorCode code =
      facade->NewMixedInkGroup(lists.swatches.get(), Plain(name), inks, starts, repeats, steps, &group);
  // Answered before the general refusal, because this error comes with the facade's own limit,
  // which NewGroupRefusal doesn't use.
  if (code == kTooManyMixedInkCombinationsError)
    return LineOutcome::Failed(code, "nothing was made: the group would have more than " +
                                         std::to_string(facade::kMaxMixedInkCombinations) + " children");
  // Success without a group UID counts as a failure too, and then kFailure replaces the code so
  // that the outcome isn't reported with kSuccess.
  if (code != kSuccess || group == kInvalidUID)
    return LineOutcome::Failed(code != kSuccess ? code : kFailure,
                               "nothing was made: " + NewGroupRefusal(lists, inks, starts, steps, repeats));
  // The number of children is read back from the document instead of being computed from the
  // repeats.
  Utils<ISwatchUtils> utils;
  UIDList children(lists.db);
  if (utils) utils->GetMixedInkGroupMembers(lists.swatches.get(), UIDRef(lists.db, group), &children);
  std::printf("mixedink %s: %s  children: %d\n", Hex(group).c_str(), SwatchNameOf(lists.db, group).c_str(),
              children.Length());
  return LineOutcome::Done();
}

// Reads all options first, then makes the change in one of two ways: through the facade, or
// through the command when "replace=" or "delete" is given. Afterwards it compares the document
// with the members noted before.
LineOutcome RunChange(const Lists& lists, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, std::string("usage: ") + kUsage);
  const UID group = lists.Swatch(words[2]);
  if (group == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  if (!lists.IsGroup(group)) return LineOutcome::Failed(kFailure, words[2] + " is not a mixed-ink group");
  // Optional, to tell an option that was not given from an empty one: "inks=" yields an empty list
  // that is still passed on.
  std::optional<RvString> name;
  std::optional<UIDList> second;
  // Parallel lists: the ink at index k of olds is replaced by the swatch at index k of news, where
  // kInvalidUID stands for "none".
  UIDList olds(lists.db), news(lists.db);
  bool process = false, remove = false, replace = false;
  // Options may come in any order. A repeated "name=" or "inks=" takes the place of the earlier
  // one, while pairs from several "replace=" words add up.
  for (size_t i = 3; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t eq = word.find('=');
    // Split at the first equals sign, so "name=Warm=Red" gives the value "Warm=Red". Without a
    // sign key is the whole word, which is why the branches below also test eq.
    const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    if (word == "process") {
      process = true;
    } else if (word == "delete") {
      remove = true;
    } else if (key == "name" && eq != std::string::npos) {
      if (value.empty()) return LineOutcome::Failed(kFailure, "name= takes the group's new name");
      name = Plain(value);
    } else if (key == "inks" && eq != std::string::npos) {
      second = UIDList(lists.db);
      for (const std::string& inkName : value.empty() ? std::vector<std::string>() : Split(value, ',')) {
        // "none" is kept as an entry with kInvalidUID, so "inks=Gold,none,Blue" gives three
        // entries and the later ones keep their positions. The next line tells it from a name that
        // wasn't found.
        const UID ink = inkName == "none" ? kInvalidUID : lists.Ink(inkName);
        if (inkName != "none" && ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + inkName);
        second->Append(ink);
      }
    } else if (key == "replace" && eq != std::string::npos) {
      // Set even if no pair follows, so an empty "replace=" still takes the way through the
      // command.
      replace = true;
      for (const std::string& pair : Split(value, ',')) {
        // The last colon separates the pair, so an ink's name may contain colons: "A:B:Red" means
        // ink "A:B" and swatch "Red". The swatch's name can't contain one.
        const size_t colon = pair.rfind(':');
        if (colon == std::string::npos) return LineOutcome::Failed(kFailure, "replace takes INK:SWATCH or INK:none: " + pair);
        const std::string inkName = pair.substr(0, colon), swatchName = pair.substr(colon + 1);
        const UID ink = lists.Ink(inkName);
        if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + inkName);
        const UID swatch = swatchName == "none" ? kInvalidUID : lists.Swatch(swatchName);
        if (swatchName != "none" && swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + swatchName);
        olds.Append(ink);
        news.Append(swatch);
      }
    } else {
      return LineOutcome::Failed(kFailure, "change takes name=, inks=, replace=, process and delete: " + word);
    }
  }
  Utils<ISwatchUtils> utils;
  UIDList before(lists.db);
  // Noted before the change, because a group that was deleted or dissolved can no longer be asked
  // for its members.
  if (utils) utils->GetMixedInkGroupMembers(lists.swatches.get(), UIDRef(lists.db, group), &before);
  ErrorCode result = kFailure;
  if (!replace && !remove) {
    // The facade's change: name checks, one "Swatch Options" step, recorded.
    Utils<ISwatchFacade> facade;
    if (!facade) return LineOutcome::Failed(kFailure, "there is no swatch facade");
    // Options that were not given go in as null pointers, apart from process, which is passed as 1
    // or 0.
    result = facade->ChangeMixedInkGroup(UIDList(lists.db, group), name ? &*name : nullptr, process ? 1 : 0,
                                         second ? &*second : nullptr);
  } else {
    // No facade operation replaces inks by colors or deletes the group: the command does.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeMixedInkGroupCmdBoss));
    if (!cmd) return LineOutcome::Failed(kFailure, "there is no change mixed-ink group command");
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(lists.swatches.get());
    InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
    auto groupInks = Open<IInkData>(lists.db, group, kInkDataIID);
    // The group's inks as they are before the command runs; both "inks=" and "replace=" hand them
    // over as the first list, beside the new inks or the pairs.
    const UIDList current = groupInks ? groupInks->GetInkUIDs() : UIDList(lists.db);
    if (process) options->SetFlag(1);
    if (remove) InterfacePtr<IBooleanCmdData>(cmd, kBooleanCmdDataIID)->Set(kTrue);
    if (name) options->SetName(*name);
    if (second) {
      options->SetInks(current);
      options->SetSecondList(*second);
    }
    if (replace) {
      options->SetInks(current);
      options->SetInkReplacement(olds, news);
    }
    cmd->SetItemList(UIDList(lists.db, group));
    result = CmdUtils::ProcessCommand(cmd.get());
  }
  // Nothing has been printed up to here, so a refused change answers with the failure alone.
  if (result != kSuccess)
    return LineOutcome::FromGlobalError(
        "nothing was changed: the group must keep two inks with a spot ink among them (or only process inks, "
        "which dissolve it), the inks and swatches given must be the document's, and a replacing color must be "
        "a spot or a process color");
  // The UID is checked first, since the other two tests use the object behind it. A group that
  // dissolved may leave a swatch that is no group any more, and that is reported as deleted as
  // well.
  if (lists.db->IsValidUID(group) && lists.swatches->IndexOf(group) >= 0 && lists.IsGroup(group)) {
    ShowGroup(lists, group);
  } else {
    std::printf("mixedink %s: deleted\n", Hex(group).c_str());
  }
  // Children that left the group are plain colors now.
  for (UID child : before) {
    // Children deleted with the change are passed over; just those that still exist can have left
    // the group.
    if (!lists.db->IsValidUID(child)) continue;
    auto base = Open<IPersistUIDData>(lists.db, child, kBaseUIDDataIID);
    // A child whose base is still the group has stayed in it. One with another base, or without
    // base data, is printed with its present color.
    if (base && base->GetUID() == group) continue;
    PrintSwatchLine(lists, child, "  left the group: ");
  }
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunMixedInkLine(Session& session, const LineWords& words) {
  if (words.size() < 2) return LineOutcome::Failed(kFailure, std::string("usage: ") + kUsage);
  // Handed over before the lists are opened, with the words unchanged, so that function gets the
  // document's word as well.
  if (words[1] == "replaceinks") return RunMixedInkReplaceLine(session, words);
  Lists lists;
  LineOutcome failure;
  // From here on both lists are present, which RunNew, RunChange and the lookups in Lists rely on.
  if (!OpenLists(session, words[0], lists, failure)) return failure;
  const std::string& verb = words[1];
  if (verb == "new") return RunNew(lists, words);
  if (verb == "change") return RunChange(lists, words);
  if (verb == "show") {
    // Exactly one name may follow "show"; a name with spaces has to arrive as a single word.
    if (words.size() != 3) return LineOutcome::Failed(kFailure, std::string("usage: ") + kUsage);
    const UID group = lists.Swatch(words[2]);
    if (group == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
    // An ordinary swatch can be found by name too, so its type is checked before ShowGroup treats
    // it as a group.
    if (!lists.IsGroup(group)) return LineOutcome::Failed(kFailure, words[2] + " is not a mixed-ink group");
    ShowGroup(lists, group);
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure, std::string("usage: ") + kUsage);
}

}  // namespace vlapp
