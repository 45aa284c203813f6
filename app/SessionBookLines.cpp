// Books: bringing the styles of an open style source into other open documents.
#include <cstdio>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vlhost/Books.h"

namespace vlapp {

// book N sync M...: the style source N is found by its file, as a book finds it.
LineOutcome RunBookLine(Session& session, const LineWords& words) {
  // The verb is already taken off: `book 1 sync 2 3` arrives as 1, sync, 2, 3, so three words are
  // the least that name a target.
  if (words.size() < 3 || words[1] != "sync") return LineOutcome::Failed(kFailure, "book N sync M...");
  LineOutcome failure;
  IDocument* source = session.ResolveDocument(words[0], failure);
  if (!source) return failure;
  const VlFile* file = ::GetDataBase(source)->GetSysFile();
  if (!file || file->IsEmpty())
    return LineOutcome::Failed(kFailure, "document " + words[0] +
                                             " has no file: a book finds its style source by the file, save it first");
  // Targets are all resolved before one is changed: if no document 9 is open, `book 1 sync 2 9`
  // fails with document 2 untouched. A number given twice is synchronised twice.
  std::vector<std::pair<std::string, IDocument*>> targets;
  for (size_t i = 2; i < words.size(); ++i) {
    IDocument* target = session.ResolveDocument(words[i], failure);
    if (!target) return failure;
    if (target == source) return LineOutcome::Failed(kFailure, "document " + words[i] + " is the style source");
    targets.emplace_back(words[i], target);
  }
  ErrorCode first = kSuccess;
  for (const auto& [word, target] : targets) {
    const ErrorCode code = vlhost::SynchronizeBookDocument(*file, target);
    // A failing target does not stop the loop; the earliest failure is the one answered, whatever
    // follows it.
    if (first == kSuccess) first = code;
    IDataBase* db = ::GetDataBase(target);
    InterfacePtr<ISwatchList> swatches(
        static_cast<ISwatchList*>(db->Instantiate(target->GetDocWorkSpace().GetUID(), kSwatchListIID)));
    InterfacePtr<IInkList> inks(swatches, kInkListIID);
    // Printed for a target that failed as well; a list that cannot be had counts as 0.
    std::printf("synced: %s  swatches: %d  inks: %d\n", word.c_str(), swatches ? swatches->CountNamedSwatches() : 0,
                inks ? inks->CountInks() : 0);
  }
  if (first != kSuccess) {
    // FromGlobalError reads the global state, not this variable: were that state clear, the line
    // would answer kFailure instead of the code kept here.
    ErrorUtils::RvSetGlobalErrorCode(first);
    return LineOutcome::FromGlobalError("a step of the synchronisation failed; what the others did is kept");
  }
  return LineOutcome::Done();
}

}  // namespace vlapp
