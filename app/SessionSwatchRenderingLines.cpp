// The lines that ask a color swatch's rendering object: its display name and tool tip,
// whether two swatches are equal, and its unnamed local copy at a tint.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"

namespace vlapp {
namespace {

// Handles the lines that compare two swatches and that make a local copy at a tint, and builds the
// two name lines of a swatch's report. Each handler checks its words first, then gets the
// document's swatch list through ListOf, turns names into UIDs with Find and asks the swatch's
// rendering object. RenderingOf gives an empty pointer for a null database or an invalid UID, so
// an unknown name and a swatch without a rendering object end in the same failure.
InterfacePtr<IRenderingObject> RenderingOf(IDataBase* db, UID swatch) {
  return InterfacePtr<IRenderingObject>(
      db && swatch != kInvalidUID ? static_cast<IRenderingObject*>(db->Instantiate(swatch, kRenderingObjectIID))
                                  : nullptr);
}

struct Named {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list;
};

// Fills the database and the list together. Find dereferences the list, so it may run only after
// this has returned kSuccess.
LineOutcome ListOf(Session& session, const LineWords& words, Named& named) {
  LineOutcome failure;
  named.list = ResolveSwatchList(session, words[0], named.db, failure);
  return named.list ? LineOutcome::Done() : failure;
}

UID Find(const Named& named, const LineWord& word) { return FindSwatchWord(*named.list, word); }

// swatch N equal A B
LineOutcome Equal(Session& session, const LineWords& words) {
  if (words.size() != 4) return LineOutcome::Failed(kFailure, "swatch N equal A B");
  Named named;
  if (LineOutcome found = ListOf(session, words, named); found.code != kSuccess) return found;
  InterfacePtr<IRenderingObject> a(RenderingOf(named.db, Find(named, words[2])));
  InterfacePtr<IRenderingObject> b(RenderingOf(named.db, Find(named, words[3])));
  if (!a) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  if (!b) return LineOutcome::Failed(kFailure, "no swatch named " + words[3]);
  std::printf("%s\n", a->IsEqual(b.get()) ? "equal" : "unequal");
  return LineOutcome::Done();
}

// swatch N localcopy NAME TINT
LineOutcome LocalCopy(Session& session, const LineWords& words) {
  double tint = 0;
  if (words.size() != 4) return LineOutcome::Failed(kFailure, "swatch N localcopy NAME TINT (TINT 0 to 100, -1 for none)");
  LineOutcome refused;
  // Compared as text before ParseTint sees the word, so only the exact word -1 takes this way;
  // -1.0 goes to ParseTint like other tints.
  if (words[3] == "-1")
    tint = -1;  // none, as the rendering object takes it
  else if (!ParseTint(words[3], true, tint, refused))
    return refused;
  Named named;
  if (LineOutcome found = ListOf(session, words, named); found.code != kSuccess) return found;
  InterfacePtr<IRenderingObject> object(RenderingOf(named.db, Find(named, words[2])));
  if (!object) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  // Cleared so that a code read after the call belongs to this copy and not to an earlier line.
  ErrorUtils::RvClearGlobalError();
  const UID copy = object->DuplicateAsLocal(tint);
  // The invalid UID alone decides the failure. If no error code was set, kFailure takes its place,
  // so that a failed copy is not reported with kSuccess.
  if (copy == kInvalidUID) {
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    ErrorUtils::RvClearGlobalError();
    return LineOutcome::Failed(code == kSuccess ? kFailure : code,
                               "no local copy of " + words[2] + " was made: the swatch utilities created no swatch");
  }
  std::printf("%s\n", SwatchListText(named.db, copy).c_str());
  return LineOutcome::Done();
}

}  // namespace

std::string RenderingNameLines(IDataBase* db, UID swatch) {
  InterfacePtr<IRenderingObject> object(RenderingOf(db, swatch));
  // Both lines are given even without an object, so a report keeps its number of lines.
  if (!object) return "ui name: none\ntip: none";
  return "ui name: " + RvString(object->GetSwatchUIName()).GetUTF8String() +
         "\ntip: " + object->GetTipText().GetUTF8String();
}

// Any second word but "equal" runs LocalCopy, so the caller has to send only lines meant for these
// two.
LineOutcome RunSwatchRenderingLine(Session& session, const LineWords& words) {
  if (words[1] == "equal") return Equal(session, words);
  return LocalCopy(session, words);
}

}  // namespace vlapp
