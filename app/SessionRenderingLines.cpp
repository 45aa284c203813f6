// Session lines of a document's display overrides (one value per object, a setting, and
// the clear stamp that hides the values set before it) and of page items' paint
// attributes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDisplayOverrideMgr.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/ITargetUIDData.h"
#include "vlhost/SessionData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ISession.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

namespace vlapp {

// A swatch of the database's list by its name, or by its UID.
UID FindSwatch(IDataBase* db, const LineWord& word) {
  Utils<IPaintAttributeUtils> utils;
  InterfacePtr<IRvUnknown> owner(utils && db ? utils->QuerySwatchListOwner(db) : nullptr);
  InterfacePtr<ISwatchList> list(owner, kSwatchListIID);
  return list ? FindSwatchWord(*list, word) : kInvalidUID;
}

// TARGET SWATCH [tint=T] of an apply line, from its third word on.
bool ParsePaint(IDataBase* db, const LineWords& words, size_t first, int32& target, UID& swatch, RvReal& tint,
                LineOutcome& failure) {
  const std::string usage = "TARGET SWATCH [tint=T], TARGET 0, 1 or 2";
  if (words.size() < first + 2 || words.size() > first + 3 || !ParseInt32(words[first], target) || target < 0 ||
      target > 2) {
    failure = LineOutcome::Failed(kFailure, usage);
    return false;
  }
  swatch = FindSwatch(db, words[first + 1]);
  if (!swatch.IsValid()) {
    failure = LineOutcome::Failed(kFailure, "no swatch " + words[first + 1] + " in " + words[0]);
    return false;
  }
  tint = -1;
  if (words.size() == first + 3) {
    const std::string& word = words[first + 2];
    if (word.rfind("tint=", 0) != 0) {
      failure = LineOutcome::Failed(kFailure, usage);
      return false;
    }
    if (!ParseTint(word.substr(5), true, tint, failure)) return false;
  }
  return true;
}

namespace {

// A swatch with its tint and its flag set, for one paint target; false when the host
// has no attribute classes for them.
bool AddPaint(AttributeBossList& paint, int32 target, UID swatch, RvReal tint) {
  InterfacePtr<IUIDAttrData> color(::CreateObject<IUIDAttrData>(kItemColorAttrBoss[target], kUIDAttrDataIID));
  InterfacePtr<IRealAttrData> tintValue(::CreateObject<IRealAttrData>(kItemTintAttrBoss[target]));
  InterfacePtr<IBoolAttrData> flag(::CreateObject<IBoolAttrData>(kItemFlagAttrBoss[target]));
  if (!color || !tintValue || !flag) return false;
  color->SetUID(swatch);
  tintValue->SetValue(tint);
  flag->SetValue(kTrue);
  paint.ApplyAttribute(color.get(), kInvalidClass);
  paint.ApplyAttribute(tintValue.get(), kInvalidClass);
  paint.ApplyAttribute(flag.get(), kInvalidClass);
  return true;
}

}  // namespace

// Per target its swatch, tint (two decimals) and flag, "none" for what the list lacks.
void PrintPaint(const AttributeBossList& list) {
  for (int32 target = 0; target < kPaintTargetCount; ++target) {
    InterfacePtr<IUIDAttrData> color(static_cast<IUIDAttrData*>(list.QueryByClassID(kItemColorAttrBoss[target], kUIDAttrDataIID)));
    InterfacePtr<IRealAttrData> tint(static_cast<IRealAttrData*>(list.QueryByClassID(kItemTintAttrBoss[target], kRealAttrDataIID)));
    InterfacePtr<IBoolAttrData> flag(static_cast<IBoolAttrData*>(list.QueryByClassID(kItemFlagAttrBoss[target], kBoolAttrDataIID)));
    std::string tintText = "none";
    if (tint && tint->GetValue() >= 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", tint->GetValue());
      tintText = text;
    }
    std::printf("target %d swatch: %s tint: %s flag: %s\n", target, color ? Hex(color->GetUID()).c_str() : "none",
                tintText.c_str(), flag ? (flag->GetValue() ? "1" : "0") : "none");
  }
}

LineOutcome RunItemPaintLine(IDocument* document, const LineWords& words) {
  if (words[1] == "apply") return RunItemApplyLine(document, words);
  return RunItemAttrsLine(document, words);
}

LineOutcome RunDefaultsLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDataBase* db = nullptr;
  if (words[0] == kSessionWord) {
    db = vlhost::GetSessionDataBase();
    if (!db) return LineOutcome::Failed(kFailure, "the session has no database");
  } else {
    IDocument* document = session.ResolveDocument(words[0], failure);
    if (!document) return failure;
    db = GetDataBase(document);
  }
  Utils<IPaintAttributeUtils> utils;
  InterfacePtr<IRvUnknown> defaults(utils ? utils->QueryDefaultAttributes(db, kDefaultAttributesObjectIID) : nullptr);
  InterfacePtr<IPaintState> state(defaults, kPaintStateIID);
  if (!state) return LineOutcome::Failed(kFailure, "no paint defaults for " + words[0]);
  if (words[1] == "show" && words.size() == 2) {
    PrintPaint(state->GetDefaultAttributes());
    return LineOutcome::Done();
  }
  if (words[1] != "apply") return LineOutcome::Failed(kFailure, "defaults N|app apply TARGET SWATCH [tint=T]|show");
  int32 target = 0;
  UID swatch;
  RvReal tint = -1;
  if (!ParsePaint(db, words, 2, target, swatch, tint, failure)) return failure;
  // One step: the three attributes become the defaults together.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMakeDefaultAttributesCmdBoss));
  InterfacePtr<ITargetUIDData> owner(cmd, kTargetUIDDataIID);
  InterfacePtr<IItemAttributeList> data(cmd, kItemAttributeListIID);
  ObjAttributeBossList paint(3, 0, nullptr);
  if (!owner || !data || !AddPaint(paint, target, swatch, tint))
    return LineOutcome::Failed(kFailure, "the make-default command is not available");
  owner->Set(defaults.get());
  data->ApplyAttributes(paint);
  if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return LineOutcome::FromGlobalError("not made the default");
  return LineOutcome::Done();
}

LineOutcome RunOverrideLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  InterfacePtr<IDisplayOverrideMgr> overrides(document, kDisplayOverrideMgrIID);
  if (!overrides) return LineOutcome::Failed(kFailure, "the document keeps no display overrides");
  const std::string& verb = words[1];
  UID uid;
  int32 value = 0;
  if (verb == "set" && words.size() == 4 && ParseUID(words[2], uid) && ParseInt32(words[3], value)) {
    // The value is stored with the document as a reference to the object.
    IDataBase* db = GetDataBase(document);
    if (!uid.IsValid() || !db || !db->IsValidUID(uid))
      return LineOutcome::Failed(kFailure, "document " + words[0] + " has no object " + Hex(uid));
    overrides->SetOverride(&uid, value);
    return LineOutcome::Done();
  }
  if (verb == "get" && words.size() == 3 && ParseUID(words[2], uid)) {
    std::printf("override %s: %d\n", Hex(uid).c_str(), overrides->GetOverride(&uid));
    return LineOutcome::Done();
  }
  if (verb == "clear" && words.size() == 3 && (words[2] == "on" || words[2] == "off")) {
    overrides->SetCleared(words[2] == "on" ? kTrue : kFalse);
    return LineOutcome::Done();
  }
  if (verb == "setting" && words.size() <= 3) {
    if (words.size() == 2) {
      std::printf("override setting: %d\n", overrides->GetSetting());
      return LineOutcome::Done();
    }
    if (ParseInt32(words[2], value)) {
      overrides->SetSetting(value);
      return LineOutcome::Done();
    }
  }
  if (verb == "collect" && words.size() == 3 && ParseInt32(words[2], value)) {
    UIDList found;
    overrides->CollectUIDsWithValue(value, &found);
    for (int32 i = 0; i < found.Length(); ++i) std::printf("%s\n", Hex(found[i]).c_str());
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure,
                             "override N set UID VALUE | get UID | clear on|off | setting [VALUE] | collect VALUE");
}

}  // namespace vlapp
