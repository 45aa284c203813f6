// The private swatch commands as lines: swatches of another document or a file loaded
// into N through the facade, the inks of a color or a mixed-ink group replaced, spot
// colors turned process with their mixed inks following, and the swatch-library folder.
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
#include "facade/ISwatchFacade.h"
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

// swatch N load from M|FILE [silent]: the swatches of open document M, or of a file (a
// swatch exchange file or a document), loaded through the facade.
LineOutcome Load(Session& session, const LineWords& words) {
  const char* usage = "swatch N load from M|FILE [silent]";
  if (words.size() < 4 || words.size() > 5 || words[2] != "from" || (words.size() == 5 && words[4] != "silent"))
    return LineOutcome::Failed(kFailure, std::string("usage: ") + usage);
  Opened target;
  LineOutcome failure;
  if (!OpenDocument(session, words[0], target, failure)) return failure;
  // A number names an open document, which is loaded from its file.
  VlFile file(static_cast<std::filesystem::path>(words[3]));
  const bool isNumber = !words[3].quoted && !words[3].empty() &&
                        words[3].find_first_not_of("0123456789") == std::string::npos;
  if (isNumber) {
    IDocument* source = session.ResolveDocument(words[3], failure);
    if (!source) return failure;
    const VlFile* saved = ::GetDataBase(source)->GetSysFile();
    if (!saved) return LineOutcome::Failed(kFailure, "document " + words[3] + " has no file yet: save it first");
    file = *saved;
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  ErrorUtils::RvClearGlobalError();
  const int32 before = target.swatches->CountSwatches();
  UIDList loaded(target.db);
  const ErrorCode code = facade->LoadSwatches(target.swatches.get(), file, &loaded, words.size() == 5 ? kTrue : kFalse);
  switch (code) {
    case kSuccess:
      std::printf("loaded: %d\n", target.swatches->CountSwatches() - before);
      return LineOutcome::Done();
    case kCancel: return LineOutcome::Failed(code, "the load was cancelled: nothing was loaded");
    case kLoadSwatchesFromActiveDocError:
      return LineOutcome::Failed(code, "a document's swatches are loaded from another document");
    case kLoadSwatchesOpenDocError:
      return LineOutcome::Failed(code, "nothing was loaded: " + file.GetPathString() + " could not be opened");
    case kNoSwatchesToLoadError: return LineOutcome::Failed(code, "the document has no named swatches to load");
    default: break;
  }
  // A silent load keeps the reason it was refused; otherwise its alert told it.
  return LineOutcome::FromGlobalError("nothing was loaded from " + file.GetPathString());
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
