// Session lines of page items, copies and the scrap: a new rectangle, copies of objects
// and page items into another document or the scrap, what the scrap holds, and the
// duplicate offsets.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "scrap/IDuplicatePrefs.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/IScrapUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Render.h"

namespace vlapp {
namespace {

// Fifteen significant digits with %g drop binary noise and trailing zeros: 0.1 prints as 0.1 and
// 12.0 as 12. The longest text, such as -1.23456789012345e-308, has 22 characters, so 32 bytes
// hold it with its terminator.
std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

const char* YesNo(bool16 value) { return value ? "yes" : "no"; }

// Hands on the pointer straight from QueryInterface, so the caller has to put it in an
// InterfacePtr, as the callers here do, to have the reference given back.
IScrapController* QueryScrapController() {
  return static_cast<IScrapController*>(GetExecutionContextSession()->QueryInterface(kScrapControllerIID));
}

// The database a "to M" or "scrap" word names.
IDataBase* ResolveTarget(Session& session, const std::string& word, LineOutcome& failure) {
  // The word is compared before it reaches ResolveDocument, so "scrap" always means the scrap. A
  // missing controller and a controller without a database end in the same message.
  if (word == "scrap") {
    InterfacePtr<IScrapController> scrap(QueryScrapController());
    IDataBase* db = scrap ? scrap->GetScrapDataBase() : nullptr;
    if (!db) failure = LineOutcome::Failed(kFailure, "there is no scrap");
    return db;
  }
  IDocument* document = session.ResolveDocument(word, failure);
  return document ? GetDataBase(document) : nullptr;
}

// One undo step in the target's history, with a transfer running between the two
// databases so that what is copied twice is made once.
class CopyStep {
 public:
  // The transfer opens before the command sequence and End closes them the other way round, so the
  // whole sequence lies inside the transfer. Both are optional: without a map or a sequence the
  // copy still runs.
  CopyStep(IDataBase* source, IDataBase* target) {
    fMap = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    if (fMap) fMap->BeginTransfer(source, target);
    fSequence = CmdUtils::BeginCommandSequence();
    if (fSequence) fSequence->SetName(RvString("Copy", RvString::kNoTranslate));
  }
  // Can be called twice. The first call closes what is open and empties both members, so the
  // destructor's call afterwards finds nothing to do. Callers call it themselves because a
  // destructor cannot hand them the result; with no sequence that result is kSuccess.
  ErrorCode End() {
    const ErrorCode result = fSequence ? CmdUtils::EndCommandSequence(fSequence) : kSuccess;
    fSequence = nullptr;
    if (fMap) fMap->EndTransfer();
    fMap.reset();
    return result;
  }
  ~CopyStep() { End(); }

 private:
  InterfacePtr<IUIDTransferMap> fMap;
  ICommandSequence* fSequence = nullptr;
};

// The last layer of the first page's spread: where page items go in a document.
IHierarchy* QueryItemLayer(IDataBase* db, int32 page) {
  // The page only serves to find its spread; the layer returned belongs to the spread. Null means
  // that the page was not found or its spread has no ISpread. The caller takes over the reference.
  vlhost::PageLocation where;
  if (!vlhost::FindPage(db, page, where)) return nullptr;
  InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
  return spread ? spread->QueryLayer(spread->GetNumLayers() - 1) : nullptr;
}

// The words from first up to "to" (or the end) as UIDs; target is the word after "to".
bool ParseCopyWords(const LineWords& words, size_t first, UIDList& uids, std::string& target) {
  for (size_t i = first; i < words.size(); ++i) {
    if (words[i] == "to") {
      // "to" must be the last word but one. In "4 copy UID to 5" it stands at index 3 of 5 words,
      // and 3 + 2 is 5; with the target left off, 5 is not 4 and the line is refused.
      if (i + 2 != words.size()) return false;
      target = words[i + 1];
      // A list without a UID is refused here as well as at the end of the loop, so a true result
      // promises at least one source.
      return !uids.IsEmpty();
    }
    UID uid;
    if (!ParseUID(words[i], uid)) return false;
    uids.Append(uid);
  }
  // Without a "to" the target is left as the caller set it, which is why CopyItems fills in
  // "scrap" beforehand.
  return !uids.IsEmpty();
}

// Pairs the lists by position, so the output is right only while the copies stand in the order of
// their sources. The loop stops at the shorter list, and an entry without a partner is not
// printed.
void PrintCopies(const UIDList& sources, const UIDList& copies) {
  for (int32 i = 0; i < sources.Length() && i < copies.Length(); ++i)
    std::printf("copy: %s -> %s\n", Hex(sources.At(i)).c_str(), Hex(copies.At(i)).c_str());
}

// Copies into the scrap wait under its root node and become its content.
void PlaceOnScrap(IDataBase* scrapDB, const UIDList& copies) {
  InterfacePtr<IScrapController> controller(QueryScrapController());
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryCurrentScrapHandler() : nullptr);
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  if (!scrap) return;
  // The root is created only when the scrap has none, and it is read again below because the value
  // tested here was taken before the creation.
  if (!scrap->GetRootNode().GetUID().IsValid()) handler->CreateScrapRoot();
  const UIDRef root = scrap->GetRootNode();
  // There may still be no valid root. The parent is then null, and the copies are listed as
  // content without being attached to a node.
  InterfacePtr<IHierarchy> parent(root.GetUID().IsValid() ? static_cast<IHierarchy*>(scrapDB->Instantiate(root.GetUID(), kHierarchyIID)) : nullptr);
  UIDList placed(scrapDB);
  for (UID copy : copies) {
    if (!copy.IsValid()) continue;
    if (parent) parent->AddChild(copy);
    placed.Append(copy);
  }
  // The list is set once, after the loop, with just the valid copies, so the scrap is never given
  // an entry that names no object.
  scrap->SetItemList(placed);
}

// Copies into a document go on its first page's layer, so that the document owns them.
void PlaceInDocument(IDataBase* db, const UIDList& copies) {
  InterfacePtr<IHierarchy> layer(QueryItemLayer(db, 0));
  if (!layer) return;
  for (UID copy : copies)
    if (copy.IsValid()) layer->AddChild(copy);
}

// A page item is a node of the page-item tree that is none of its frames: the spreads,
// their layers and the scrap's root hold items but are not copied as one.
bool IsPageItem(IDataBase* db, UID uid) {
  // The UID has to be known to the database before its class is asked for or an object is made
  // from it.
  if (!uid.IsValid() || !db->IsValidUID(uid)) return false;
  const ClassID cls = db->GetClass(uid);
  // These classes are told apart by name because the interface test below cannot do it: spreads,
  // layers and the scrap's root have a hierarchy node too.
  if (cls == kSpreadBoss || cls == kMasterSpreadBoss || cls == kSpreadLayerBoss || cls == kScrapRootNodeBoss)
    return false;
  InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID)));
  return node.get() != nullptr;
}

// Reads the UIDs from index 2 on, after the document and the verb. Words, sources, target and
// utilities are all checked before the CopyStep opens, so a refused line leaves no step in the
// history.
LineOutcome CopyItems(Session& session, IDataBase* db, const LineWords& words) {
  UIDList sources(db);
  std::string to = "scrap";
  if (!ParseCopyWords(words, 2, sources, to)) return LineOutcome::Failed(kFailure, "item N copy UID... [to M]");
  // Anything else would be copied without a place to go, owned by nothing in the target.
  for (UID uid : sources)
    if (!IsPageItem(db, uid))
      return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page item " + Hex(uid));
  LineOutcome failure;
  IDataBase* target = ResolveTarget(session, to, failure);
  if (!target) return failure;
  Utils<IScrapUtils> utils;
  if (!utils) return LineOutcome::Failed(kFailure, "the scrap utilities are not available");
  UIDList copies(target);
  {
    // Copying and placing share one step, so a single undo takes back both the new objects and
    // their place in the tree. The block also ends the step before anything is printed.
    CopyStep step(db, target);
    utils->CopyPageItems(sources, copies, nullptr);
    if (to == "scrap")
      PlaceOnScrap(target, copies);
    else
      PlaceInDocument(target, copies);
    // End is called by hand because its result says whether the step succeeded; the copies are
    // reported only after that.
    if (step.End() != kSuccess) return LineOutcome::FromGlobalError("nothing was copied");
  }
  PrintCopies(sources, copies);
  return LineOutcome::Done();
}

// Two words show the offsets, four set and then show them. Three words, an offset with one number,
// get the usage text.
LineOutcome DuplicateOffsets(IDocument* document, const LineWords& words) {
  if (words.size() != 2 && words.size() != 4) return LineOutcome::Failed(kFailure, "item N dupoffset [DX DY]");
  // The offsets are kept on the document's workspace object, so they are set for each document
  // separately.
  const UIDRef workspace = document->GetDocWorkSpace();
  InterfacePtr<IDuplicatePrefs> prefs(
      static_cast<IDuplicatePrefs*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kDuplicatePrefsIID)));
  if (!prefs) return LineOutcome::Failed(kFailure, "the document has no duplicate offsets");
  if (words.size() == 4) {
    // Both numbers are parsed before the first setter runs, so a bad DY cannot leave DX changed on
    // its own.
    double dx = 0, dy = 0;
    if (!ParseReal(words[2], dx) || !ParseReal(words[3], dy))
      return LineOutcome::Failed(kFailure, "DX DY are points");
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(RvString("Duplicate Offsets", RvString::kNoTranslate));
    prefs->SetHorizontalOffset(dx);
    prefs->SetVerticalOffset(dy);
    if (sequence && CmdUtils::EndCommandSequence(sequence) != kSuccess)
      return LineOutcome::FromGlobalError("the offsets were not changed");
  }
  // The values are read back from the preferences, so the line shows what they hold now and not
  // the words that were typed.
  std::printf("dupoffset: %s %s\n", Real(prefs->GetHorizontalOffset()).c_str(), Real(prefs->GetVerticalOffset()).c_str());
  return LineOutcome::Done();
}

}  // namespace

// Expects at least two words, the document and the verb, since both are read without a look at the
// count. The verb tests run from the special to the general, so their order matters.
LineOutcome RunItemLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = GetDataBase(document);
  const std::string& verb = words[1];
  // Has to come before the general "new" below, which would send text items to the clipboard line.
  if (verb == "new" && words.size() > 2 && words[2] == "text") return RunItemTextLine(document, words);
  if (verb == "select" || verb == "swappaint") return RunItemTextLine(document, words);
  // A "to" among the words makes this a copy into a named target. "1 copy UID to 3" goes to
  // CopyItems, while "1 copy UID append" falls through to the clipboard line.
  if (verb == "copy" && std::find(words.begin(), words.end(), "to") != words.end())
    return CopyItems(session, db, words);
  if (verb == "new" || verb == "list" || verb == "copy" || verb == "cut" || verb == "paste" || verb == "pasteinto" ||
      verb == "duplicate" || verb == "clear" || verb == "state" || verb == "option" || verb == "link")
    return RunItemClipboardLine(session, document, words);
  if (verb == "dupoffset") return DuplicateOffsets(document, words);
  if (verb == "apply" || verb == "attrs") return RunItemPaintLine(document, words);
  if (verb == "locked") return RunItemLockedLine(document, words);
  if (verb == "lockrefs" || verb == "unlockunused") return RunItemLockRefsLine(document, words);
  return LineOutcome::Failed(kFailure,
                             "item N new rect|oval|frame|group|multistate|text PAGE X Y W H [TEXT] [layer=NAME] [in=UID] [state=V] [states=K] | list | copy UID... [append] | "
                             "copy UID... to M | cut UID... | paste [in=UID] [by=DX,DY] | pasteinto FRAME | "
                             "duplicate UID... [by=DX,DY] | "
                             "clear UID... [mode=M] | state UID V | option UID [MODE VALUE] | link UID [LINKED...] | "
                             "dupoffset [DX DY] | "
                             "apply UID|selection TARGET SWATCH [tint=T] [text=FROM:LEN] | attrs UID [text=FROM:LEN] | "
                             "select UID... | swappaint UID | locked UID [SWATCH...|none] | lockrefs add|release UID | "
                             "unlockunused UID...");
}

LineOutcome RunObjectLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  UID uid;
  // The count is tested first, so the indexes after it exist. This form takes exactly one UID and
  // always needs its "to".
  if (words.size() != 5 || words[1] != "copy" || words[3] != "to" || !ParseUID(words[2], uid))
    return LineOutcome::Failed(kFailure, "object N copy UID to M|scrap");
  IDataBase* db = GetDataBase(document);
  // The class is the whole test for existence here. Unlike CopyItems, this line accepts objects
  // that are not page items.
  if (db->GetClass(uid) == kInvalidClass)
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no object " + words[2]);
  IDataBase* target = ResolveTarget(session, words[4], failure);
  if (!target) return failure;
  Utils<IScrapUtils> utils;
  if (!utils) return LineOutcome::Failed(kFailure, "the scrap utilities are not available");
  UID copy = kInvalidUID;
  {
    CopyStep step(db, target);
    // The copy is made in the target and left there: it is neither hung into a layer nor entered
    // in the scrap's item list, as PlaceInDocument and PlaceOnScrap do for page items.
    copy = utils->CopyPersistentObject(UIDRef(db, uid), target, nullptr);
    // End stands first in the condition so that it runs whether or not a copy came back.
    if (step.End() != kSuccess || !copy.IsValid()) return LineOutcome::FromGlobalError("nothing was copied");
  }
  std::printf("copy: %s -> %s\n", Hex(uid).c_str(), Hex(copy).c_str());
  return LineOutcome::Done();
}

// Takes no document; the scrap is reached through the session's controller. Clearing needs just
// the handler, so it is dealt with before the page-item interfaces that "show" depends on.
LineOutcome RunScrapLine(Session&, const LineWords& words) {
  InterfacePtr<IScrapController> controller(QueryScrapController());
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryCurrentScrapHandler() : nullptr);
  if (!handler) return LineOutcome::Failed(kFailure, "there is no scrap");
  if (words[0] == "clear") {
    handler->ClearScrap();
    return LineOutcome::Done();
  }
  if (words[0] != "show") return LineOutcome::Failed(kFailure, "scrap show | clear");
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  InterfacePtr<IPageItemLayerData> layers(handler, kPageItemLayerDataIID);
  if (!scrap || !layers) return LineOutcome::Failed(kFailure, "the scrap holds no page items");
  // The call returns a list that the caller owns, and the unique_ptr deletes it at the end.
  std::unique_ptr<UIDList> items(scrap->CreateItemListCopy());
  std::string itemText;
  for (UID uid : *items) itemText += (itemText.empty() ? "" : " ") + Hex(uid);
  std::string layerText;
  for (int32 i = 0; i < layers->GetLayerNameCount(); ++i) {
    RvString name;
    layers->GetNthLayerName(i, &name);
    // Each name is put in quotes so that names with spaces stay apart: layers A and B 2 read as
    // "A" "B 2".
    layerText += (layerText.empty() ? "\"" : " \"") + name.GetUTF8String() + "\"";
  }
  const UIDRef root = scrap->GetRootNode();
  const RvPoint offset = scrap->GetOffset();
  // The c_str() pointers into temporary strings are good until the printf has returned, since
  // temporaries live to the end of the full expression. They could not be stored in variables
  // first.
  std::printf("scrap %s: page items  items: %s  root: %s  empty: %s  reposition: %s  offset: %s %s  layers: %s  flag: %s\n",
              Hex(controller->GetScrapBoss().GetUID()).c_str(), itemText.empty() ? "none" : itemText.c_str(),
              root.GetUID().IsValid() ? Hex(root.GetUID()).c_str() : "none", YesNo(scrap->IsEmpty()),
              YesNo(scrap->GetRepositionOnPaste()), Real(offset.X()).c_str(), Real(offset.Y()).c_str(),
              layerText.empty() ? "none" : layerText.c_str(), YesNo(layers->GetFlag()));
  return LineOutcome::Done();
}

}  // namespace vlapp
