// swatch N delete NAME… [replace=R|none], swatch N delete unused and swatch N usage: the
// swatch utilities' deletion, with every use re-pointed first, and their usage split.
#include <cstdio>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

struct SwatchTarget {
  InterfacePtr<IRvUnknown> owner;
  InterfacePtr<ISwatchList> list;
  IDataBase* db = nullptr;
};

bool Resolve(Session& session, const std::string& word, SwatchTarget& target, LineOutcome& failure) {
  if (word == kSessionWord) {
    ISession* s = GetExecutionContextSession();
    target.owner = InterfacePtr<IRvUnknown>(s ? s->QueryWorkspace() : nullptr);
  } else {
    IDocument* document = session.ResolveDocument(word, failure);
    if (!document) return false;
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* wdb = workspace.GetDataBase();
    target.owner = InterfacePtr<IRvUnknown>(wdb ? wdb->Instantiate(workspace.GetUID(), kRvUnknownIID) : nullptr);
  }
  target.db = ::GetDataBase(target.owner.get());
  target.list = InterfacePtr<ISwatchList>(target.owner, kSwatchListIID);
  if (target.db && target.list) return true;
  failure = LineOutcome::Failed(kFailure, (word == kSessionWord ? std::string("the application") : "document " + word) +
                                              " keeps no swatches in a database");
  return false;
}

std::string Named(IDataBase* db, UID swatch) {
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(db->Instantiate(swatch, kRenderingObjectIID)));
  const std::string name = object ? object->GetSwatchName().GetUTF8String() : std::string();
  return Hex(swatch.Get()) + " " + (name.empty() ? "(unnamed)" : name);
}

std::vector<std::pair<UID, std::string>> Listed(IDataBase* db, ISwatchList& list) {
  std::vector<std::pair<UID, std::string>> listed;
  for (int32 i = 0; i < list.CountSwatches(); ++i) {
    const UID uid = list.GetNthSwatch(i).GetUID();
    listed.emplace_back(uid, Named(db, uid));
  }
  return listed;
}

Utils<ISwatchUtils> SwatchUtils() { return Utils<ISwatchUtils>(); }

// The split is empty only where no content iterator walks the database (the reserved
// swatches are always used): the application's list.
LineOutcome NotWalked(const std::string& word) {
  return LineOutcome::Failed(kFailure, "the content of " + word + " cannot be walked for uses");
}

// Runs the deletion and says what went and what was kept.
LineOutcome Delete(SwatchTarget& target, UIDList request, UID replacement, const char* nothingMessage) {
  Utils<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
  const UIDList asked = request;
  const auto before = Listed(target.db, *target.list);
  const std::vector<MixedInkName> mixedInks = CollectMixedInks(target.db);
  ErrorUtils::RvClearGlobalError();
  const ErrorCode result = replacement == kInvalidUID ? utils->DeleteSwatches(&request)
                                                      : utils->DeleteSwatchesWithReplacement(&request, replacement);
  std::string kept;
  for (UID uid : asked)
    if (!request.Contains(uid)) kept += (kept.empty() ? "" : ", ") + Named(target.db, uid);
  if (result == kNoDeletableSwatchesError)
    return LineOutcome::Failed(result, kept.empty() ? nothingMessage
                                                    : "nothing was deleted: " + kept + " may not be deleted (locked or reserved, or a swatch that stays needs it)");
  if (result != kSuccess) return LineOutcome::FromGlobalError("nothing was deleted");
  for (const auto& [uid, text] : before)
    if (target.list->IndexOf(uid) < 0) std::printf("deleted: %s\n", text.c_str());
  // Mixed inks left with one ink became tints of its swatch.
  PrintConvertedTints(target.db, mixedInks);
  if (!kept.empty()) std::printf("kept: %s: may not be deleted (locked or reserved, or a swatch that stays needs it)\n", kept.c_str());
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchDeleteLine(Session& session, const LineWords& words) {
  const char* usage = "swatch N delete NAME... [replace=R|none] | swatch N delete unused";
  if (words.size() < 3) return LineOutcome::Failed(kFailure, usage);
  SwatchTarget target;
  LineOutcome failure;
  if (!Resolve(session, words[0], target, failure)) return failure;
  if (words.size() == 3 && words[2] == "unused" && !words[2].quoted) {
    Utils<ISwatchUtils> utils = SwatchUtils();
    if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
    UIDList used(target.db), unused(target.db);
    utils->GetUsedAndUnusedSwatches(target.db, &used, &unused, kTrue, kTrue, 0);
    if (used.IsEmpty() && unused.IsEmpty()) return NotWalked(words[0]);
    if (unused.IsEmpty()) {
      std::printf("deleted: none\n");
      return LineOutcome::Done();
    }
    return Delete(target, unused, kInvalidUID, "nothing was deleted: every unused swatch is locked or reserved");
  }
  UIDList request(target.db);
  UID replacement = kInvalidUID;
  for (size_t i = 2; i < words.size(); ++i) {
    const LineWord& word = words[i];
    if (!word.quoted && word.rfind("replace=", 0) == 0) {
      const LineWord named{word.substr(8), false};
      if (named == "none") continue;
      replacement = FindSwatchWord(*target.list, named);
      if (replacement == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + named + " to replace with");
      continue;
    }
    const UID swatch = FindSwatchWord(*target.list, word);
    if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + word);
    if (!request.Contains(swatch)) request.Append(swatch);
  }
  if (request.IsEmpty()) return LineOutcome::Failed(kFailure, usage);
  if (replacement != kInvalidUID && request.Contains(replacement))
    return LineOutcome::Failed(kFailure, "nothing was deleted: the replacement " + Named(target.db, replacement) +
                                             " is among the swatches to delete");
  return Delete(target, request, replacement, "nothing was deleted: none of the swatches may be deleted");
}

LineOutcome RunSwatchUsageLine(Session& session, const LineWords& words) {
  if (words.size() != 2) return LineOutcome::Failed(kFailure, "swatch N usage");
  SwatchTarget target;
  LineOutcome failure;
  if (!Resolve(session, words[0], target, failure)) return failure;
  Utils<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are not installed");
  UIDList used(target.db), unused(target.db);
  utils->GetUsedAndUnusedSwatches(target.db, &used, &unused, kTrue, kTrue, 0);
  if (used.IsEmpty() && unused.IsEmpty()) return NotWalked(words[0]);
  for (UID uid : used) std::printf("used: %s\n", Named(target.db, uid).c_str());
  for (UID uid : unused) std::printf("unused: %s\n", Named(target.db, uid).c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
