// The lines that convert one reference to a swatch, an ink or a UI color of one document
// into document M through the session's reference converter, and the session settings
// that the color converter reads.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/ISession.h"
#include "vellora/ISessionSetting.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

enum class RefKind { kSwatch, kInk, kUIColor };

RvString Text(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// A document's workspace, the owner of its lists.
InterfacePtr<IRvUnknown> WorkspaceOf(Session& session, const std::string& word, LineOutcome& failure) {
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return InterfacePtr<IRvUnknown>();
  const UIDRef ws = document->GetDocWorkSpace();
  IDataBase* db = ws.GetDataBase();
  InterfacePtr<IRvUnknown> workspace(db ? db->Instantiate(ws.GetUID(), kRvUnknownIID) : nullptr);
  if (!workspace) failure = LineOutcome::Failed(kFailure, "document " + word + " has no workspace");
  return workspace;
}

// The 1-based position of a UI color in its document's list, its UID when it is in none.
std::string UIColorText(IRvUnknown* workspace, UID uid) {
  if (uid == kInvalidUID) return "none";
  InterfacePtr<ISwatchList> list(workspace, kUIColorListIID);
  const int32 at = list ? list->IndexOf(uid) : -1;
  return at >= 0 ? std::to_string(at + 1) : Hex(uid);
}

std::string InkText(IDataBase* db, UID uid) {
  if (uid == kInvalidUID) return "none";
  InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(db->Instantiate(uid, kInkBossDataIID)));
  const std::string name = ink ? RvString(ink->GetInkName()).GetUTF8String() : "";
  return name.empty() ? Hex(uid) : name;
}

// What the line's NAME (or POS) names in the source document.
UID FindSource(RefKind kind, IRvUnknown* workspace, const LineWord& word, LineOutcome& failure) {
  UID uid = kInvalidUID;
  switch (kind) {
    case RefKind::kSwatch: {
      // A UID names a swatch of the list only: the converter would take any object.
      InterfacePtr<ISwatchList> list(workspace, kSwatchListIID);
      uid = list ? FindSwatchWord(*list, word) : kInvalidUID;
      if (uid == kInvalidUID) failure = LineOutcome::Failed(kFailure, "no swatch named " + word);
      return uid;
    }
    case RefKind::kInk: {
      InterfacePtr<IInkList> list(workspace, kInkListIID);
      uid = list ? FindInkWord(*list, word) : kInvalidUID;
      if (uid == kInvalidUID) failure = LineOutcome::Failed(kFailure, "no ink named " + word);
      return uid;
    }
    case RefKind::kUIColor: {
      InterfacePtr<ISwatchList> list(workspace, kUIColorListIID);
      int32 position = 0;
      if (!list || !ParseInt32(word, position) || position < 1 || position > list->CountSwatches()) {
        failure = LineOutcome::Failed(kFailure, "POS counts the UI colors from 1: " + word);
        return kInvalidUID;
      }
      return list->GetNthSwatch(position - 1).GetUID();
    }
  }
  return kInvalidUID;
}

// N ref NAME to M [lookup]
LineOutcome RunReference(RefKind kind, Session& session, const LineWords& words) {
  static const char* const kUsage[] = {"swatch N ref NAME to M [lookup]", "ink N ref NAME to M [lookup]",
                                       "uicolor N ref POS to M [lookup]"};
  const char* usage = kUsage[static_cast<int>(kind)];
  const bool lookup = words.size() == 6 && words[5] == "lookup";
  if ((words.size() != 5 && !lookup) || words[3] != "to") return LineOutcome::Failed(kFailure, usage);
  LineOutcome failure;
  InterfacePtr<IRvUnknown> from = WorkspaceOf(session, words[0], failure);
  if (!from) return failure;
  InterfacePtr<IRvUnknown> into = WorkspaceOf(session, words[4], failure);
  if (!into) return failure;
  IDataBase* sourceDB = ::GetDataBase(from.get());
  IDataBase* targetDB = ::GetDataBase(into.get());
  if (sourceDB == targetDB) return LineOutcome::Failed(kFailure, "a reference is converted into another document");
  const UID source = FindSource(kind, from.get(), words[2], failure);
  if (source == kInvalidUID) return failure;
  InterfacePtr<IReferenceConverter> converter(GetExecutionContextSession(), kReferenceConverterIID);
  if (!converter) return LineOutcome::Failed(kFailure, "the session has no reference converter");

  UID converted = kInvalidUID;
  if (lookup) {
    converted = converter->ConvertReference(sourceDB, source, targetDB);
  } else {
    // One transfer and one undo step in M, as a copy between the two documents has.
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    if (map) map->BeginTransfer(sourceDB, targetDB);
    ErrorUtils::RvClearGlobalError();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(Text("Convert Reference"));
    converted = converter->ConvertReferenceEx(sourceDB, source, targetDB, nullptr);
    const ErrorCode code = CmdUtils::EndCommandSequence(sequence);
    if (map) map->EndTransfer();
    if (code == kCancel) return LineOutcome::Failed(kCancel, "cancelled: nothing was converted");
    if (code != kSuccess) return LineOutcome::FromGlobalError("nothing was converted");
  }
  std::string made;
  switch (kind) {
    case RefKind::kSwatch: made = converted == kInvalidUID ? "none" : SwatchNameOf(targetDB, converted); break;
    case RefKind::kInk: made = InkText(targetDB, converted); break;
    case RefKind::kUIColor: made = UIColorText(into.get(), converted); break;
  }
  std::printf("ref: %s -> %s\n", words[2].c_str(), made.c_str());
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchRefLine(Session& session, const LineWords& words) {
  return RunReference(RefKind::kSwatch, session, words);
}
LineOutcome RunInkRefLine(Session& session, const LineWords& words) {
  return RunReference(RefKind::kInk, session, words);
}
LineOutcome RunUIColorRefLine(Session& session, const LineWords& words) {
  return RunReference(RefKind::kUIColor, session, words);
}

// setting deferred|changematch|noask on|off
LineOutcome RunSettingLine(Session&, const LineWords& words) {
  const char* usage = "setting deferred|changematch|noask on|off";
  if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return LineOutcome::Failed(kFailure, usage);
  const bool on = words[1] == "on";
  RvIID iid;
  int32 value = 0;
  if (words[0] == "deferred") {
    iid = kDeferredSwatchConversionIID;
    value = on ? 1 : 0;
  } else if (words[0] == "changematch") {
    // The converter changes a same-named swatch to match when the setting reads 0.
    iid = kSwatchChangeMatchIID;
    value = on ? 0 : 1;
  } else if (words[0] == "noask") {
    iid = kNoColorSettingsQuestionIID;
    value = on ? 1 : 0;
  } else {
    return LineOutcome::Failed(kFailure, usage);
  }
  InterfacePtr<ISessionSetting> setting(GetExecutionContextSession(), iid);
  if (!setting) return LineOutcome::Failed(kFailure, "the session has no setting " + words[0]);
  setting->SetValue(value);
  std::printf("setting %s: %s\n", words[0].c_str(), words[1].c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
