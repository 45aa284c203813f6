// The color lines of a session: swatches, inks and UI colors of a document or of the
// application ("app"), changed through the plug-in's commands.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "SessionLines.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IOverprintBlackPreference.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IScrapController.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"

namespace vlapp {
namespace {

RvString Text(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The owner of a document's lists (its workspace) or of the application's (the session
// workspace), and the document itself when there is one.
struct ColorTarget {
  IDocument* document = nullptr;
  InterfacePtr<IRvUnknown> owner;
  IDataBase* db = nullptr;
  bool scrap = false;
};

// The scrap document's lists are shown, never changed from a line.
constexpr const char* kScrapWord = "scrap";

bool ResolveScrap(ColorTarget& target, LineOutcome& failure) {
  ISession* host = GetExecutionContextSession();
  InterfacePtr<IScrapController> scrap(host, kScrapControllerIID);
  IDataBase* db = scrap ? scrap->GetScrapDataBase() : nullptr;
  InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID))
                                      : nullptr);
  const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
  target.db = workspace.GetDataBase();
  target.owner = InterfacePtr<IRvUnknown>(target.db ? target.db->Instantiate(workspace.GetUID(), kRvUnknownIID)
                                                    : nullptr);
  target.scrap = true;
  if (target.owner) return true;
  failure = LineOutcome::Failed(kFailure, "the scrap has no document of its own");
  return false;
}

// A line that would change the scrap document's lists.
LineOutcome ScrapOnlyListed(const ColorTarget& target, const std::string& verb, const char* usage) {
  if (!target.scrap || verb == "list") return LineOutcome::Done();
  return LineOutcome::Failed(kFailure, std::string("the scrap's lists are only shown: ") + usage);
}

bool ResolveTarget(Session& session, const std::string& word, ColorTarget& target, LineOutcome& failure) {
  if (word == kScrapWord) return ResolveScrap(target, failure);
  if (word == "app") {
    ISession* host = GetExecutionContextSession();
    target.owner = InterfacePtr<IRvUnknown>(host ? host->QueryWorkspace() : nullptr);
    if (!target.owner) {
      failure = LineOutcome::Failed(kFailure, "the application has no workspace");
      return false;
    }
    target.db = ::GetDataBase(target.owner.get());
    return true;
  }
  target.document = session.ResolveDocument(word, failure);
  if (!target.document) return false;
  const UIDRef workspace = target.document->GetDocWorkSpace();
  target.db = workspace.GetDataBase();
  target.owner = InterfacePtr<IRvUnknown>(target.db ? target.db->Instantiate(workspace.GetUID(), kRvUnknownIID)
                                                    : nullptr);
  if (!target.owner) {
    failure = LineOutcome::Failed(kFailure, "document " + word + " has no workspace");
    return false;
  }
  return true;
}

// The application's lists live in the session's database: without one (a profile whose
// database could not be made) nothing can be made there.
LineOutcome NeedsDataBase(const ColorTarget& target) {
  if (target.db) return LineOutcome::Done();
  return LineOutcome::Failed(kFailure, "the application's lists keep no swatches: the session has no database");
}

template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

InterfacePtr<ICommand> MakeCommand(ClassID cls, IRvUnknown* targetObject) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
  if (data) data->Set(targetObject);
  return cmd;
}

const char* ModelName(int32 model) {
  switch (model) {
    case kProcessColorModel: return "process";
    case kSpotColorModel: return "spot";
    case kRegistrationColorModel: return "registration";
    case kMixedInkColorModel: return "mixed";
    default: return "none";
  }
}

std::string NameOf(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
  if (!object) return "";
  return RvString(object->GetSwatchName()).GetUTF8String();
}

// A swatch's own value; a tint's is its base's at its tint.
std::string ValueText(IDataBase* db, UID uid, IColorData* color, IColorOverrides* overrides, UID base) {
  InterfacePtr<IInkData> inks(At<IInkData>(db, uid));
  const UIDList inkUIDs = inks ? inks->GetInkUIDs() : UIDList(db);
  if (color && color->GetColorSpace() != kNoColorSpace)
    return ColorValueText(db, color->GetColorSpace(), color->GetComponents(), &inkUIDs);
  if (base != kInvalidUID && overrides && overrides->GetTint() >= 0)
    return "tint " + Number(overrides->GetTint()) + " of " + SwatchNameOf(db, base);
  return "none";
}

}  // namespace

std::string SwatchListText(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
  InterfacePtr<IColorData> color(At<IColorData>(db, uid));
  InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, uid));
  InterfacePtr<IInkData> inks(At<IInkData>(db, uid));
  InterfacePtr<IPersistUIDData> base(At<IPersistUIDData>(db, uid, kBaseUIDDataIID));
  const std::string name = NameOf(db, uid);
  std::string kind = object && object->GetRenderingClass() == kNoneSwatchBoss ? "none" : "color";
  if (overrides) kind = std::to_string(overrides->GetColorType());
  std::string flags;
  if (object) {
    flags += object->GetVisibility() ? "visible" : "hidden";
    if (object->GetCanEdit()) flags += " edit";
    if (object->GetCanDelete()) flags += " delete";
  }
  const UID baseUID = base ? base->GetUID() : kInvalidUID;
  return "swatch " + Hex(uid.Get()) + ": " + (name.empty() ? "(unnamed)" : name) + "  type: " + kind +
         "  model: " + (inks ? ModelName(inks->GetColorModel()) : "none") +
         "  value: " + ValueText(db, uid, color.get(), overrides.get(), baseUID) +
         "  tint: " + (overrides && overrides->GetTint() >= 0 ? Number(overrides->GetTint()) : "none") +
         "  base: " + (baseUID == kInvalidUID ? "none" : Hex(baseUID.Get())) + "  flags: " + flags;
}

std::string InkListText(IDataBase* db, UID uid) {
  InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, uid));
  InterfacePtr<IUIDRefCount> count(At<IUIDRefCount>(db, uid, kInkRefCountIID));
  if (!ink) return "ink " + Hex(uid.Get()) + ": none";
  InterfacePtr<IRvInkBossData> alias(At<IRvInkBossData>(db, ink->GetAliasInkUID()));
  return "ink " + Hex(uid.Get()) + ": " + RvString(ink->GetInkName()).GetUTF8String() +
         "  order: " + std::to_string(ink->GetInkOrder()) + "  refs: " + std::to_string(count ? count->GetCount() : 0) +
         "  process: " + (ink->IsProcessInk() ? "yes" : "no") +
         "  alias: " + (alias ? RvString(alias->GetInkName()).GetUTF8String() : "none");
}

std::string ColorValueText(IDataBase* db, int32 space, const Q7Vector<RvReal>& values, const UIDList* inks) {
  std::string text;
  double scale = 1;
  switch (space) {
    case kRGBColorSpace: text = "rgb"; scale = 255; break;
    case kCMYKColorSpace: text = "cmyk"; scale = 100; break;
    case kLABColorSpace: text = "lab"; break;
    case kMixedInkColorSpace: text = "mix"; scale = 100; break;
    default: return "none";
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int32 n = static_cast<int32>(i);
    if (space == kMixedInkColorSpace && inks && n < inks->Length()) {
      InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, (*inks)[n]));
      text += " " + (ink ? WordOf(RvString(ink->GetInkName()).GetUTF8String()) : Hex((*inks)[n]));
    }
    text += " " + Number(values[i] * scale);
  }
  return text;
}

namespace {

// The list's None swatch, made and added when it has none, printed as the list prints it.
LineOutcome None(ISwatchList& list, IDataBase* db) {
  UID none = list.GetNoneSwatchUID();
  if (none == kInvalidUID || list.IndexOf(none) < 0) {
    none = kInvalidUID;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ICommand> make(MakeCommand(kNewNoneSwatchCmdBoss, &list));
    if (make && CmdUtils::ProcessCommand(make.get()) == kSuccess) {
      InterfacePtr<ICommand> add(MakeCommand(kAddSwatchesCmdBoss, &list));
      add->SetItemList(*make->GetItemList());
      if (CmdUtils::ProcessCommand(add.get()) == kSuccess && make->GetItemList()->Length() > 0)
        none = make->GetItemList()->First();
    }
    if (CmdUtils::EndCommandSequence(sequence) != kSuccess || none == kInvalidUID)
      return LineOutcome::FromGlobalError("no None swatch");
  }
  std::printf("%s\n", SwatchListText(db, none).c_str());
  return LineOutcome::Done();
}

LineOutcome RunOverprint(const ColorTarget& target, const LineWords& words) {
  InterfacePtr<IOverprintBlackPreference> preference(
      target.document ? QueryPreferences<IOverprintBlackPreference>(target.document)
                      : QuerySessionPreferences<IOverprintBlackPreference>());
  if (!preference) return LineOutcome::Failed(kFailure, "there is no overprint-black preference");
  if (words.size() > 2) {
    if (words[2] != "on" && words[2] != "off") return LineOutcome::Failed(kFailure, "overprint on|off");
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetOverprintBlackCmdBoss));
    InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
    InterfacePtr<IOverprintBlackPreference> value(cmd, kOverprintBlackPreferenceIID);
    if (!cmd || !data || !value) return LineOutcome::Failed(kFailure, "the overprint command is not available");
    if (target.document) data->Set(target.document);
    value->SetOverprintBlack(words[2] == "on");
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("not changed");
  }
  std::printf("overprint black: %s\n", preference->GetOverprintBlack() ? "on" : "off");
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchLine(Session& session, const LineWords& words) {
  if (words[1] == "show" || words[1] == "convert" || words[1] == "chip") return RunSwatchUtilsLine(session, words);
  if (words[1] == "unused") return RunSwatchUnusedLine(session, words);
  if (words[1] == "save") return RunSwatchSaveLine(session, words);
  if (words[1] == "addunnamed") return RunSwatchAddUnnamedLine(session, words);
  if (words[1] == "lock") return RunSwatchLockLine(session, words);
  if (words[1] == "repair") return RunSwatchRepairLine(session, words);
  if (words[1] == "convertcheck" || words[1] == "convertvalues") return RunSwatchConversionLine(session, words);
  if (words[1] == "uniquename" || words[1] == "valuename") return RunSwatchNameLine(session, words);
  if (words[1] == "change" || words[1] == "replace") return RunSwatchChangeLine(session, words);
  if (words[1] == "equal" || words[1] == "localcopy") return RunSwatchRenderingLine(session, words);
  if (words[1] == "duplicate" || words[1] == "move") return RunSwatchCopyLine(session, words);
  if (words[1] == "copy" || words[1] == "resolve") return RunSwatchTransferLine(session, words);
  if (words[1] == "match") return RunSwatchMatchLine(session, words);
  if (words[1] == "refs") return RunSwatchRefsLine(session, words);
  if (words[1] == "referrers") return RunSwatchReferrersLine(session, words);
  if (words[1] == "delete") return RunSwatchDeleteLine(session, words);
  if (words[1] == "merge") return RunSwatchMergeLine(session, words);
  if (words[1] == "usage") return RunSwatchUsageLine(session, words);
  if (words[1] == "ref") return RunSwatchRefLine(session, words);
  if (words[1] == "load" || words[1] == "replaceinks" || words[1] == "toprocess" || words[1] == "libraries")
    return RunSwatchPrivateLine(session, words);
  ColorTarget target;
  LineOutcome failure;
  if (!ResolveTarget(session, words[0], target, failure)) return failure;
  const std::string& verb = words[1];
  if (LineOutcome listed = ScrapOnlyListed(target, verb, "swatch scrap list [all]"); listed.code != kSuccess) return listed;
  if (verb == "overprint") return RunOverprint(target, words);
  InterfacePtr<ISwatchList> list(target.owner, kSwatchListIID);
  if (!list) return LineOutcome::Failed(kFailure, "there is no swatch list");
  IDataBase* db = target.db;
  if (verb == "list") {
    const bool all = words.size() > 2 && words[2] == "all";
    const int32 n = all ? list->CountSwatches() : list->CountDisplayed();
    for (int32 i = 0; i < n; ++i)
      std::printf("%s\n", SwatchListText(db, (all ? list->GetNthSwatch(i) : list->GetNthDisplayedSwatch(i)).GetUID()).c_str());
    return LineOutcome::Done();
  }
  if (verb == "init") {
    list->InitializeList();
    if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess) return LineOutcome::FromGlobalError("the list was not filled");
    if (!db && list->CountSwatches() == 0) return NeedsDataBase(target);
    return LineOutcome::Done();
  }
  if (LineOutcome none = NeedsDataBase(target); none.code != kSuccess) return none;
  if (verb == "new" || verb == "tint" || verb == "forink" || verb == "book")
    return RunSwatchCreateLine(target.owner.get(), *list, db, words);
  if (verb == "none" && words.size() == 2) return None(*list, db);
  return LineOutcome::Failed(kFailure, "swatch N list [all] | new ... | tint BASE PCT | forink INK | book BOOK ENTRY | "
                                       "none | delete NAME... [replace=R|none] [ask] | delete unused | merge TARGET NAME... | usage | init | "
                                       "overprint [on|off] | show NAME | convert NAME to SPACE | chip NAME OUT.png");
}

// ink N delete NAME...: refused while a swatch prints with one of the inks, since the
// swatch would go on naming an ink that is gone; deleting the swatch deletes its ink.
LineOutcome DeleteInks(const ColorTarget& target, IInkList& inks, const LineWords& words) {
  IDataBase* db = target.db;
  UIDList named(db);
  for (size_t i = 2; i < words.size(); ++i) {
    const UID uid = FindInkWord(inks, words[i]);
    if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + words[i]);
    named.Append(uid);
  }
  InterfacePtr<ISwatchList> swatches(target.owner, kSwatchListIID);
  for (int32 n = 0; n < named.Length(); ++n) {
    const UID ink = named.At(n);
    std::string users;
    for (int32 i = 0; swatches && i < swatches->CountSwatches(); ++i) {
      const UID swatch = swatches->GetNthSwatch(i).GetUID();
      // A tint answers its base's inks: the base names it already.
      InterfacePtr<IPersistUIDData> base(At<IPersistUIDData>(db, swatch, kBaseUIDDataIID));
      InterfacePtr<IInkData> data(At<IInkData>(db, swatch));
      if (!data || (base && base->GetUID() != kInvalidUID) || !data->GetInkUIDs().Contains(ink)) continue;
      const std::string name = NameOf(db, swatch);
      users += (users.empty() ? "" : ", ") + (name.empty() ? Hex(swatch.Get()) : name);
    }
    if (!users.empty())
      return LineOutcome::Failed(kFailure, "ink " + words[static_cast<size_t>(n) + 2] + " is used by the swatches " +
                                               users + ": deleting those deletes their inks");
  }
  InterfacePtr<ICommand> cmd(MakeCommand(kDeleteInkCmdBoss, &inks));
  cmd->SetItemList(named);
  if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was deleted");
  return LineOutcome::Done();
}

LineOutcome RunInkLine(Session& session, const LineWords& words) {
  if (words[1] == "use") return RunInkUseLine(session, words);
  if (words[1] == "ref") return RunInkRefLine(session, words);
  ColorTarget target;
  LineOutcome failure;
  if (!ResolveTarget(session, words[0], target, failure)) return failure;
  InterfacePtr<IInkList> list(target.owner, kInkListIID);
  if (!list) return LineOutcome::Failed(kFailure, "there is no ink list");
  IDataBase* db = target.db;
  const std::string& verb = words[1];
  if (LineOutcome listed = ScrapOnlyListed(target, verb, "ink scrap list"); listed.code != kSuccess) return listed;
  if (verb == "list") {
    int32 flags = 0;
    const bool sorted = words.size() > 2 && words[2].rfind("sorted=", 0) == 0;
    if (sorted && !ParseInt32(words[2].substr(7), flags))
      return LineOutcome::Failed(kFailure, "sorted=FLAGS takes a number");
    UIDList inks(db);
    if (sorted) {
      inks = list->GetSortedFilteredInks(flags);
    } else {
      for (int32 i = 0; i < list->CountInks(); ++i) inks.Append(list->GetNthInk(i).GetUID());
    }
    for (UID uid : inks)
      if (InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, uid)); ink)
        std::printf("%s\n", InkListText(db, uid).c_str());
    return LineOutcome::Done();
  }
  if (LineOutcome none = NeedsDataBase(target); none.code != kSuccess) return none;
  if (verb == "add" && words.size() >= 3) {
    InterfacePtr<ICommand> cmd(MakeCommand(kAddInkCmdBoss, list.get()));
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    data->SetInkName(Text(words[2]));
    for (size_t i = 3; i < words.size(); ++i) {
      int32 order = 0;
      if (words[i] == "process") {
        data->SetProcessInk(kTrue);
      } else if (words[i].rfind("order=", 0) == 0 && ParseInt32(words[i].substr(6), order)) {
        data->SetInkOrder(order);
      } else {
        return LineOutcome::Failed(kFailure, "options are order=K and process: " + words[i]);
      }
    }
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess || cmd->GetItemList()->Length() == 0)
      return LineOutcome::FromGlobalError("no ink was added");
    // The ink made, or the one of that name the list had.
    std::printf("%s\n", InkListText(db, cmd->GetItemList()->First()).c_str());
    return LineOutcome::Done();
  }
  if (verb == "alias" && words.size() == 4) {
    // A quoted "none" is an ink of that name.
    const bool none = !words[3].quoted && words[3] == "none";
    const UID ink = FindInkWord(*list, words[2]);
    const UID alias = none ? kInvalidUID : FindInkWord(*list, words[3]);
    if (ink == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + words[2]);
    if (!none && alias == kInvalidUID) return LineOutcome::Failed(kFailure, "no ink named " + words[3]);
    InterfacePtr<IRvInkBossData> current(At<IRvInkBossData>(db, ink));
    InterfacePtr<ICommand> cmd(MakeCommand(kChangeInkCmdBoss, list.get()));
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    data->CopyInkData(current.get());
    data->SetAliasInkUID(alias);
    cmd->SetItemList(UIDList(db, ink));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("not changed");
    return LineOutcome::Done();
  }
  if (verb == "delete" && words.size() > 2) return DeleteInks(target, *list, words);
  return LineOutcome::Failed(kFailure, "ink N list [sorted=FLAGS] | add NAME [order=K] [process] | alias NAME "
                                       "TARGET|none | delete NAME...");
}

LineOutcome RunUIColorLine(Session& session, const LineWords& words) {
  if (words[1] == "ref") return RunUIColorRefLine(session, words);
  ColorTarget target;
  LineOutcome failure;
  if (!ResolveTarget(session, words[0], target, failure)) return failure;
  InterfacePtr<ISwatchList> list(target.owner, kUIColorListIID);
  if (!list) return LineOutcome::Failed(kFailure, "there is no UI color list");
  IDataBase* db = target.db;
  const std::string& verb = words[1];
  if (LineOutcome listed = ScrapOnlyListed(target, verb, "uicolor scrap list"); listed.code != kSuccess) return listed;
  auto parseRGB = [&](size_t from, Q7Vector<RvReal>& rgb) {
    for (size_t i = from; i < from + 3; ++i) {
      double v = 0;
      if (i >= words.size() || !ParseReal(words[i], v) || v < 0 || v > 255) return false;
      rgb.push_back(v / 255);
    }
    return words.size() == from + 3;
  };
  if (verb == "list" && words.size() == 2) {
    for (int32 i = 0; i < list->CountSwatches(); ++i) {
      InterfacePtr<IColorData> color(At<IColorData>(db, list->GetNthSwatch(i).GetUID()));
      std::printf("uicolor %d: %s\n", i + 1,
                  color ? ColorValueText(db, color->GetColorSpace(), color->GetComponents(), nullptr).c_str() : "none");
    }
    return LineOutcome::Done();
  }
  if (LineOutcome none = NeedsDataBase(target); none.code != kSuccess) return none;
  if (verb == "add") {
    Q7Vector<RvReal> rgb;
    if (!parseRGB(2, rgb)) return LineOutcome::Failed(kFailure, "uicolor N add R G B, each 0 to 255");
    InterfacePtr<ICommand> cmd(MakeCommand(kNewUIColorCmdBoss, target.owner.get()));
    InterfacePtr<IColorData> value(cmd, kColorDataIID);
    value->SetColorData(kRGBColorSpace, rgb);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("no UI color was added");
    return LineOutcome::Done();
  }
  if (verb == "set") {
    int32 position = 0;
    Q7Vector<RvReal> rgb;
    if (words.size() < 3 || !ParseInt32(words[2], position) || position < 1 || position > list->CountSwatches())
      return LineOutcome::Failed(kFailure, "POS counts the UI colors from 1");
    if (!parseRGB(3, rgb)) return LineOutcome::Failed(kFailure, "uicolor N set POS R G B, each 0 to 255");
    InterfacePtr<ICommand> cmd(MakeCommand(kSetUIColorCmdBoss, target.owner.get()));
    InterfacePtr<IColorData> value(cmd, kColorDataIID);
    value->SetColorData(kRGBColorSpace, rgb);
    cmd->SetItemList(UIDList(db, list->GetNthSwatch(position - 1).GetUID()));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("not changed");
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure, "uicolor N list | add R G B | set POS R G B");
}

}  // namespace vlapp
