// The private swatch commands as lines: swatches of another document loaded into N, the
// inks of a color or a mixed-ink group replaced, spot colors turned process with their
// mixed inks following, and the swatch-library folder.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

struct Opened {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<IInkList> inks;
};

bool OpenDocument(Session& session, const std::string& word, Opened& out, LineOutcome& failure) {
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return false;
  out.db = ::GetDataBase(document);
  Utils<ISwatchUtils> utils;
  out.swatches = InterfacePtr<ISwatchList>(utils ? utils->QuerySwatchList(out.db) : nullptr);
  if (out.swatches) out.inks = InterfacePtr<IInkList>(out.swatches, kInkListIID);
  if (out.swatches && out.inks) return true;
  failure = LineOutcome::Failed(kFailure, "document " + word + " has no swatch and ink lists");
  return false;
}

bool Commands(Utils<IPrivateSwatchCommands>& commands, LineOutcome& failure) {
  if (commands) return true;
  failure = LineOutcome::Failed(kFailure, "the private swatch commands are not installed");
  return false;
}

// swatch N load from M [silent]: M's swatches as the facade loads them.
LineOutcome Load(Session& session, const LineWords& words) {
  const char* usage = "swatch N load from M [silent]";
  if (words.size() < 4 || words.size() > 5 || words[2] != "from" || (words.size() == 5 && words[4] != "silent"))
    return LineOutcome::Failed(kFailure, std::string("usage: ") + usage);
  Opened target, source;
  LineOutcome failure;
  if (!OpenDocument(session, words[0], target, failure) || !OpenDocument(session, words[3], source, failure))
    return failure;
  if (source.db == target.db) return LineOutcome::Failed(kFailure, "a document's swatches are loaded from another document");
  Utils<IPrivateSwatchCommands> commands;
  if (!Commands(commands, failure)) return failure;
  Utils<ISwatchUtils> utils;
  // Its own swatches but the reserved ones and the tints of Black, which stay the target's.
  const UID black = source.swatches->GetBlackSwatchUID();
  UIDList loaded(source.db);
  for (int32 i = 0; i < source.swatches->CountSwatches(); ++i) {
    const UID uid = source.swatches->GetNthSwatch(i).GetUID();
    InterfacePtr<IColorOverrides> overrides(static_cast<IColorOverrides*>(source.db->Instantiate(uid, kColorOverridesIID)));
    if (overrides && overrides->GetColorType() != 0) continue;
    if (utils->IsReservedSwatch(source.db, uid)) continue;
    if (black != kInvalidUID && utils->GetBaseSwatchUID(UIDRef(source.db, uid)) == black) continue;
    loaded.Append(uid);
  }
  // A transfer of the line's own keeps the pairs until every copy is printed.
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  if (map) map->BeginTransfer(source.db, target.db);
  UIDList made(target.db);
  const bool silent = words.size() == 5;
  const ErrorCode code = commands->CopySwatches(loaded, target.swatches.get(), RvString("", RvString::kNoTranslate),
                                                &made, 0, kLoadSwatchCopy, silent ? kFalse : kTrue,
                                                kResolveBaseColorsSilently);
  if (code == kSuccess) {
    for (UID uid : loaded) {
      UID to = map ? map->FindMapping(source.db, target.db, uid) : kInvalidUID;
      std::string tint;
      // A tint is made on its base's counterpart, not recorded itself.
      if (UID base = kInvalidUID; utils->IsTintSwatch(UIDRef(source.db, uid), &base)) {
        InterfacePtr<IColorOverrides> o(static_cast<IColorOverrides*>(source.db->Instantiate(uid, kColorOverridesIID)));
        const RvReal percent = o ? o->GetTint() : -1;
        tint = " " + std::to_string(static_cast<int>(percent)) + "%";
        UIDRef found;
        const UID baseTo = map ? map->FindMapping(source.db, target.db, base) : kInvalidUID;
        if (to == kInvalidUID && baseTo != kInvalidUID && utils->FindTintSwatch(baseTo, percent, target.swatches.get(), &found))
          to = found.GetUID();
      }
      std::printf("copy: %s%s -> %s%s\n", SwatchNameOf(source.db, uid).c_str(), tint.c_str(),
                  to == kInvalidUID ? "none" : SwatchNameOf(target.db, to).c_str(), to == kInvalidUID ? "" : tint.c_str());
    }
    std::printf("loaded: %d\n", made.Length());
  }
  if (map) map->EndTransfer();
  if (code == 2) return LineOutcome::Failed(code, "the load was cancelled: nothing was loaded");
  if (code != kSuccess) return LineOutcome::Failed(code, "nothing was loaded: a swatch could not be copied");
  return LineOutcome::Done();
}

// INK=SWATCH|INK=none… into two parallel lists.
bool ParseReplacements(const Opened& doc, const LineWords& words, size_t first, UIDList& olds, UIDList& news,
                       LineOutcome& failure) {
  for (size_t i = first; i < words.size(); ++i) {
    const size_t eq = words[i].rfind('=');
    if (eq == std::string::npos || eq == 0) {
      failure = LineOutcome::Failed(kFailure, "a replacement is INK=SWATCH or INK=none: " + words[i]);
      return false;
    }
    const LineWord ink(words[i].substr(0, eq)), swatch(words[i].substr(eq + 1));
    const UID inkUID = FindInkWord(*doc.inks, ink);
    if (inkUID == kInvalidUID) {
      failure = LineOutcome::Failed(kFailure, "no ink named " + ink);
      return false;
    }
    const UID swatchUID = swatch == "none" ? kInvalidUID : FindSwatchWord(*doc.swatches, swatch);
    if (swatch != "none" && swatchUID == kInvalidUID) {
      failure = LineOutcome::Failed(kFailure, "no swatch named " + swatch);
      return false;
    }
    olds.Append(inkUID);
    news.Append(swatchUID);
  }
  return true;
}

std::string InksOf(IDataBase* db, UID swatch) {
  InterfacePtr<IInkData> data(static_cast<IInkData*>(db->Instantiate(swatch, kInkDataIID)));
  std::string text;
  for (UID ink : data ? data->GetInkUIDs() : UIDList()) {
    InterfacePtr<IRvInkBossData> boss(static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID)));
    text += (text.empty() ? "" : ", ") + (boss ? RvString(boss->GetInkName()).GetUTF8String() : Hex(ink));
  }
  return text.empty() ? "none" : text;
}

// swatch N replaceinks COLOR … and mixedink N replaceinks GROUP …
LineOutcome ReplaceInks(Session& session, const LineWords& words, bool group) {
  const std::string usage = std::string(group ? "mixedink" : "swatch") + " N replaceinks " +
                            (group ? "GROUP" : "COLOR") + " INK=SWATCH|INK=none...";
  if (words.size() < 4) return LineOutcome::Failed(kFailure, "usage: " + usage);
  Opened doc;
  LineOutcome failure;
  if (!OpenDocument(session, words[0], doc, failure)) return failure;
  const UID color = FindSwatchWord(*doc.swatches, words[2]);
  if (color == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  InterfacePtr<IColorOverrides> overrides(static_cast<IColorOverrides*>(doc.db->Instantiate(color, kColorOverridesIID)));
  const bool isGroup = overrides && overrides->GetColorType() == kMixedInkGroupColorType;
  if (group != isGroup)
    return LineOutcome::Failed(kFailure, words[2] + (group ? " is not a mixed-ink group" : " is a mixed-ink group: use mixedink N replaceinks"));
  UIDList olds(doc.db), news(doc.db);
  if (!ParseReplacements(doc, words, 3, olds, news, failure)) return failure;
  Utils<IPrivateSwatchCommands> commands;
  if (!Commands(commands, failure)) return failure;
  ErrorUtils::RvClearGlobalError();
  const ErrorCode code = group ? commands->ReplaceInksInMixedInkGroup(UIDRef(doc.db, color), olds, news)
                               : commands->ReplaceInksInColor(UIDRef(doc.db, color), olds, news);
  if (code != kSuccess)
    return LineOutcome::Failed(code, group ? "nothing was changed: the group must keep two inks with a spot ink among "
                                             "them, and a replacing swatch must be a spot or a process color"
                                           : "nothing was changed: the color's inks, values and color space do not "
                                             "match, or its new inks cannot be told from its new color");
  if (doc.db->IsValidUID(color) && doc.swatches->IndexOf(color) >= 0) {
    std::printf("%s\n  inks: %s\n", SwatchListText(doc.db, color).c_str(), InksOf(doc.db, color).c_str());
  } else {
    std::printf("swatch %s: deleted\n", Hex(color).c_str());
  }
  return LineOutcome::Done();
}

// swatch N toprocess NAME…: the mixed inks first, then the change, as one step.
LineOutcome ToProcess(Session& session, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "usage: swatch N toprocess NAME...");
  Opened doc;
  LineOutcome failure;
  if (!OpenDocument(session, words[0], doc, failure)) return failure;
  UIDList colors(doc.db);
  for (size_t i = 2; i < words.size(); ++i) {
    const UID uid = FindSwatchWord(*doc.swatches, words[i]);
    if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
    colors.Append(uid);
  }
  Utils<IPrivateSwatchCommands> commands;
  if (!Commands(commands, failure)) return failure;
  ErrorUtils::RvClearGlobalError();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options"));
  const int32 process = kProcessColorModel;
  ErrorCode code = commands->UpdateMixedInksAfterColorChange(doc.swatches.get(), colors, &process);
  const bool inksFailed = code != kSuccess;
  if (code == kSuccess) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
    if (cmd) {
      InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(doc.swatches.get());
      InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(kProcessColorModel);
      cmd->SetItemList(colors);
      code = CmdUtils::ProcessCommand(cmd.get());
    } else {
      code = kFailure;
    }
  }
  if (code != kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
  CmdUtils::EndCommandSequence(sequence);
  if (code != kSuccess)
    return LineOutcome::Failed(code, inksFailed ? "nothing was changed: a mixed ink using the inks could not be rebuilt"
                                                : "nothing was changed: the colors could not become process colors");
  for (UID uid : colors) std::printf("%s\n", SwatchListText(doc.db, uid).c_str());
  return LineOutcome::Done();
}

// swatch app libraries [SUB]
LineOutcome Libraries(const LineWords& words) {
  if (words[0] != kSessionWord || words.size() > 3)
    return LineOutcome::Failed(kFailure, "usage: swatch app libraries [SUB]");
  Utils<IPrivateSwatchCommands> commands;
  LineOutcome failure;
  if (!Commands(commands, failure)) return failure;
  VlFile folder;
  const RvString sub = words.size() == 3 ? RvString(words[2], RvString::kNoTranslate) : RvString();
  const bool16 exists = commands->GetSwatchLibrariesFolder(&folder, sub);
  std::printf("libraries: %s %s\n", folder.GetPath().string().c_str(), exists ? "exists" : "missing");
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchPrivateLine(Session& session, const LineWords& words) {
  if (words[1] == "load") return Load(session, words);
  if (words[1] == "replaceinks") return ReplaceInks(session, words, false);
  if (words[1] == "toprocess") return ToProcess(session, words);
  return Libraries(words);
}

LineOutcome RunMixedInkReplaceLine(Session& session, const LineWords& words) { return ReplaceInks(session, words, true); }

}  // namespace vlapp
