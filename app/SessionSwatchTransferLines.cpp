// The lines that bring swatches of one document into another: the copy of colors and
// gradients (resolved against the target's swatches unless told not to) and what the
// resolution alone decides.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchConversionQuery.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

// Carries out the copy and resolve lines, which work between a source and a target document. Each
// handler parses its words, fills one Place per document with PlaceOf, looks up swatches with
// FindIn, starts the conversion question and then calls the swatch utilities. Copy works inside
// one transfer and one command sequence and prints only after the sequence has ended well. Resolve
// opens no sequence and prints what the utility answers.
constexpr RvIID kWorkspaceIID{0x2201};

// A document's workspace: the owner of its swatch and ink lists.
struct Place {
  IDataBase* db = nullptr;
  InterfacePtr<IRvUnknown> workspace;
  InterfacePtr<ISwatchList> list;
};

// Each step runs only if the one before it gave something, so a missing database, workspace or
// list ends in the same failure. After kSuccess all three members are set, and FindIn and the
// handlers use them without a further test.
LineOutcome PlaceOf(Session& session, const std::string& word, Place& place) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return failure;
  const UIDRef ws = document->GetDocWorkSpace();
  place.db = ws.GetDataBase();
  if (place.db) place.workspace = InterfacePtr<IRvUnknown>(place.db->Instantiate(ws.GetUID(), kWorkspaceIID));
  if (place.workspace)
    place.list = InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(place.workspace->QueryInterface(kSwatchListIID)));
  if (!place.list) return LineOutcome::Failed(kFailure, "document " + word + " has no swatch list");
  return LineOutcome::Done();
}

// Gives printable text for any reference, gNull included: "none" without a rendering object, and
// the UID in hex where the name is empty, so that unnamed swatches can be told apart.
std::string NameOf(const UIDRef& ref) {
  IDataBase* db = ref.GetDataBase();
  InterfacePtr<IRenderingObject> object(
      db && ref.GetUID() != kInvalidUID
          ? static_cast<IRenderingObject*>(db->Instantiate(ref.GetUID(), kRenderingObjectIID))
          : nullptr);
  if (!object) return "none";
  const std::string name = RvString(object->GetSwatchUIName()).GetUTF8String();
  return name.empty() ? "(unnamed) " + Hex(ref.GetUID()) : name;
}

// A swatch of the place by name, or by UID (0xHEX), also one the list does not hold.
UIDRef FindIn(const Place& place, const LineWord& word) {
  if (const UID found = FindSwatchWord(*place.list, word); found != kInvalidUID) return UIDRef(place.db, found);
  UID uid = kInvalidUID;
  // A quoted word is a name even if it starts with 0x, so it is not read as a UID here. The UID
  // must exist in the database before it is instantiated, and the object must have a rendering
  // interface to count as a swatch.
  if (word.quoted || word.rfind("0x", 0) != 0 || !ParseUID(word, uid) || !place.db->IsValidUID(uid))
    return UIDRef::gNull;
  InterfacePtr<IRenderingObject> swatch(static_cast<IRenderingObject*>(place.db->Instantiate(uid, kRenderingObjectIID)));
  return swatch ? UIDRef(place.db, uid) : UIDRef::gNull;
}

InterfacePtr<ISwatchUtils> SwatchUtils() {
  return InterfacePtr<ISwatchUtils>(static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(kSwatchUtilsIID)));
}

// The conversion question is asked once a line: its answer holds for the line's swatches.
void StartQuestions() {
  InterfacePtr<ISwatchConversionQuery> question(
      static_cast<ISwatchConversionQuery*>(UtilsBoss::QueryUtils(kSwatchConversionQueryIID)));
  if (question) question->NotifyPasteStart();
}

// swatch N copy NAME... to M [noresolve]
LineOutcome Copy(Session& session, const LineWords& words) {
  const char* usage = "swatch N copy NAME... to M [noresolve]";
  std::vector<LineWord> names;
  std::string into;
  bool resolve = true;
  for (size_t i = 2; i < words.size(); ++i) {
    // Quoted words are tested first, so a swatch called "to" or "noresolve" can still be named.
    // For 1 copy "to" Red to 2, the names are to and Red and the target is 2. An unquoted "to" at
    // the very end counts as a name, which leaves the target empty and gives the usage.
    if (words[i].quoted)
      names.push_back(words[i]);
    else if (words[i] == "to" && i + 1 < words.size())
      into = words[++i];
    else if (words[i] == "noresolve")
      resolve = false;
    else
      names.push_back(words[i]);
  }
  if (names.empty() || into.empty()) return LineOutcome::Failed(kFailure, usage);
  Place source, target;
  if (LineOutcome found = PlaceOf(session, words[0], source); found.code != kSuccess) return found;
  if (LineOutcome found = PlaceOf(session, into, target); found.code != kSuccess) return found;
  // The databases are compared, not the words, because two different words may name one document.
  if (source.db == target.db) return LineOutcome::Failed(kFailure, "copy into another document");
  std::vector<UIDRef> items;
  // All names are looked up before the sequence begins, so an unknown one ends the line before
  // anything is copied.
  for (const LineWord& name : names) {
    const UIDRef found = FindIn(source, name);
    if (found.GetUID() == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + name);
    items.push_back(found);
  }
  InterfacePtr<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "no swatch utilities");

  // One transfer, so that a base or component brought along once serves every copy; one
  // undo step in the target.
  StartQuestions();
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  // From here to EndTransfer a failure leaves the loop by break and not by return, so that the
  // sequence and the transfer are both closed.
  if (map) map->BeginTransfer(source.db, target.db);
  ErrorUtils::RvClearGlobalError();
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString(items.size() == 1 ? "New Swatch" : "New Swatches"));
  std::vector<std::string> lines;
  for (size_t i = 0; i < items.size(); ++i) {
    // The class of the source object picks the utility call. Only the gradient call also reports
    // the stops it brought along, which are listed under the copy.
    const bool gradient = source.db->GetClass(items[i].GetUID()) == kGradientSwatchBoss;
    UIDList stops;
    const UIDRef copy =
        gradient
            ? utils->CopyGradientToDatabase(items[i], target.workspace.get(), &stops, resolve ? kTrue : kFalse, kFalse)
            : utils->CopySwatchToDatabase(items[i], target.workspace.get(), resolve ? kTrue : kFalse, kFalse, 0);
    if (copy.GetUID() == kInvalidUID) {
      // The break itself is not recorded, and the outcome below comes from EndCommandSequence
      // alone. A failed copy that set no error therefore gets one here.
      if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
      break;
    }
    // Kept back until the sequence has ended: if the second of three names fails, the line reports
    // that nothing was copied, and the text for the first must not have been printed.
    lines.push_back("copy: " + names[i] + " -> " + NameOf(copy));
    for (UID stop : stops) lines.push_back("  stop: " + NameOf(UIDRef(stops.GetDataBase(), stop)));
  }
  const ErrorCode code = CmdUtils::EndCommandSequence(sequence);
  if (map) map->EndTransfer();
  if (code == kCancel) return LineOutcome::Failed(kCancel, "cancelled: nothing was copied");
  if (code != kSuccess) return LineOutcome::FromGlobalError("nothing was copied");
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return LineOutcome::Done();
}

// swatch N resolve NAME to M [mode=K]
LineOutcome Resolve(Session& session, const LineWords& words) {
  const char* usage = "swatch N resolve NAME to M [mode=K]";
  // Five words without a mode, six with one: in 1 resolve Red to 2 mode=1 the target is words[4]
  // and the mode words[5]. Without the sixth word the mode stays 0.
  if (words.size() < 5 || words.size() > 6 || words[3] != "to") return LineOutcome::Failed(kFailure, usage);
  int32 mode = 0;
  if (words.size() == 6 && (words[5].rfind("mode=", 0) != 0 || !ParseInt32(words[5].substr(5), mode)))
    return LineOutcome::Failed(kFailure, usage);
  Place source, target;
  if (LineOutcome found = PlaceOf(session, words[0], source); found.code != kSuccess) return found;
  if (LineOutcome found = PlaceOf(session, words[4], target); found.code != kSuccess) return found;
  const UIDRef item = FindIn(source, words[2]);
  if (item.GetUID() == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  InterfacePtr<ISwatchUtils> utils = SwatchUtils();
  if (!utils) return LineOutcome::Failed(kFailure, "no swatch utilities");
  StartQuestions();
  // Null until the utility writes a counterpart; NameOf then prints "none" for it.
  UIDRef counterpart = UIDRef::gNull;
  int32 state = 0;
  const int32 answer = utils->ResolveSwatchInTarget(item, target.list.get(), kTrue, mode, &counterpart, &state);
  std::printf("state: %d\nanswer: %d\ncounterpart: %s\n", state, answer, NameOf(counterpart).c_str());
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunSwatchTransferLine(Session& session, const LineWords& words) {
  return words[1] == "copy" ? Copy(session, words) : Resolve(session, words);
}

}  // namespace vlapp
