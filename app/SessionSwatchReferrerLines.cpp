// swatch N referrers NAME…: what the usage utilities' index says refers to the swatches.
#include <cstdio>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ObjectModel.h"

namespace vlapp {

// Prints which objects refer to the named swatches, without changing anything. The first word is
// resolved to a workspace, whose database and swatch list are used to turn the names into UIDs.
// The usage utilities then collect the referrers in one call, and the answers are matched back to
// the words typed.
LineOutcome RunSwatchReferrersLine(Session& session, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "swatch N referrers NAME...");
  InterfacePtr<IRvUnknown> owner;
  if (words[0] == kSessionWord) {
    ISession* s = GetExecutionContextSession();
    owner = InterfacePtr<IRvUnknown>(s ? s->QueryWorkspace() : nullptr);
  } else {
    LineOutcome failure;
    IDocument* document = session.ResolveDocument(words[0], failure);
    if (!document) return failure;
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* wdb = workspace.GetDataBase();
    owner = InterfacePtr<IRvUnknown>(wdb ? wdb->Instantiate(workspace.GetUID(), kRvUnknownIID) : nullptr);
  }
  IDataBase* db = ::GetDataBase(owner.get());
  InterfacePtr<ISwatchList> list(owner, kSwatchListIID);
  if (!db || !list) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch list");
  // swatches and names grow in step, so a position in one is the same position in the other.
  // Adding to one alone, or skipping a repeat in just one, would put wrong names in the output.
  UIDList swatches(db);
  std::vector<std::string> names;
  for (size_t i = 2; i < words.size(); ++i) {
    const UID swatch = FindSwatchWord(*list, words[i]);
    if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
    swatches.Append(swatch);
    names.push_back(words[i]);
  }
  Utils<ISwatchUsageUtils> usage;
  if (!usage) return LineOutcome::Failed(kFailure, "the swatch usage utilities are not installed");
  std::vector<SwatchReferrer> referrers;
  usage->CollectReferrers(db, swatches, &referrers);
  if (referrers.empty()) std::printf("referrers: none\n");
  // For "referrers Red Blue", Blue is at position 1 in swatches, so a referrer of Blue prints
  // names[1]. The word shown is therefore the one typed, not the swatch's stored name.
  for (const SwatchReferrer& ref : referrers)
    std::printf("object %s: class %s implementation %s refers to %s\n", Hex(ref.referrer.Get()).c_str(),
                Hex(ref.referrerClass.Get()).c_str(), Hex(ref.through.Get()).c_str(),
                names[static_cast<size_t>(swatches.Location(ref.referred))].c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
