// Session lines of the page-item clipboard: new items on layers and in groups, the item
// tree, the document's layers, and copy, cut, paste, duplicate and clear through the
// plug-in's commands, each printing the UIDs it made or removed.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IDuplicatePrefs.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataExchangeHandler.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/IItemOptions.h"
#include "vellora/ILinkedItemsData.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IOwningLayer.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ITransformUtils.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/IStringData.h"
#include "vellora/ICommandSequence.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Render.h"

namespace vlapp {
namespace {

// Runs the words of one item or layer line against a document. RunItemClipboardLine picks a
// handler by the verb; a handler that changes something checks its words, fills a command's data
// interfaces and processes the command, then prints what the command or the database reports. Copy
// and paste meet in the scrap: CopyToScrap puts copies there and a later paste line takes its list
// from it. Objects are reached through Open, which gives null for a UID the database does not
// hold, so its callers test the pointer before use.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

// %g keeps six significant digits and drops trailing zeros: 12.50 prints as 12.5, and 1234567 as
// 1.23457e+06.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// An empty list prints as "none", so a result line has a value after its colon even when nothing
// was made or removed.
std::string UIDs(const UIDList& list) {
  std::string text;
  for (UID uid : list) text += (text.empty() ? "" : " ") + Hex(uid);
  return text.empty() ? "none" : text;
}

// Words of the form NAME=VALUE after the fixed ones.
bool Option(const std::string& word, const char* name, std::string& value) {
  // The "=" is part of the prefix, which keeps state and states apart: "states=3" does not start
  // with "state=". Without a match value stays as it was, so callers can try one name after
  // another on the same word. When a name is given twice the later word wins.
  const std::string prefix = std::string(name) + "=";
  if (word.compare(0, prefix.size(), prefix) != 0) return false;
  value = word.substr(prefix.size());
  return true;
}

// Splits at the first comma, so "10,-5" gives the point (10, -5). On failure out keeps its old
// value.
bool ParsePair(const std::string& text, RvPoint& out) {
  const size_t comma = text.find(',');
  double x = 0, y = 0;
  if (comma == std::string::npos || !ParseReal(text.substr(0, comma), x) || !ParseReal(text.substr(comma + 1), y))
    return false;
  out = RvPoint(x, y);
  return true;
}

// The handler is returned as a raw pointer from a Query call; callers put it straight into an
// InterfacePtr, which releases it. It is null when the session has no scrap controller.
IDataExchangeHandler* QueryScrapHandler() {
  InterfacePtr<IScrapController> controller(GetExecutionContextSession(), kScrapControllerIID);
  return controller ? controller->QueryCurrentScrapHandler() : nullptr;
}

// Goes from the item to its owning spread layer and from there to the document layer's entry. A
// step that finds nothing ends in "-", and DuplicateLine tests for exactly that text to tell an
// item without a layer.
std::string LayerName(IDataBase* db, UID item) {
  InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, item);
  Utils<ILayerLookupUtils> lookup;
  InterfacePtr<IOwningLayer> owner =
      Open<IOwningLayer>(db, lookup && node ? lookup->GetOwningLayerUID(node.get()) : kInvalidUID);
  InterfacePtr<ILayerEntry> entry(owner ? owner->QueryLayerEntry() : nullptr);
  return entry ? entry->GetName().GetUTF8String() : "-";
}

// The spread layer of the page's spread that belongs to the named document layer; the
// last one when no name is given.
UID FindItemLayer(IDataBase* db, int32 page, const std::string& name) {
  // The page counts from 0 here, while the PAGE word of a line counts from 1; NewItem takes 1 off
  // before the call.
  vlhost::PageLocation where;
  if (!vlhost::FindPage(db, page, where)) return kInvalidUID;
  InterfacePtr<ISpread> spread = Open<ISpread>(db, where.spread.GetUID());
  if (!spread) return kInvalidUID;
  if (name.empty()) {
    InterfacePtr<IHierarchy> last(spread->QueryLayer(spread->GetNumLayers() - 1));
    return last ? ::GetUID(last.get()) : kInvalidUID;
  }
  InterfacePtr<IDocument> document = Open<IDocument>(db, db->GetRootUID(), kDocumentIID);
  InterfacePtr<IDocumentLayers> layers(document, kDocumentLayersIID);
  InterfacePtr<ILayerEntry> entry = Open<ILayerEntry>(
      db, layers ? layers->FindLayerByName(RvString(name.c_str(), RvString::kNoTranslate)) : kInvalidUID);
  InterfacePtr<IHierarchy> spreadNode(spread, kHierarchyIID);
  // A document layer lists its spread layers across the document, so the one wanted is the one
  // that is a child of this page's spread. An unknown name leaves entry null, the loop then runs
  // over an empty vector and the result is kInvalidUID.
  for (UID spreadLayer : entry ? entry->GetSpreadLayers() : std::vector<UID>())
    if (spreadNode && spreadNode->GetChildIndex(spreadLayer) >= 0) return spreadLayer;
  return kInvalidUID;
}

// Upper limit for states=. Each state after the first costs NewItem one more command.
constexpr int32 kMostStates = 64;

// An unknown word gives kInvalidClass, which NewItem answers with its usage text. A new kind needs
// an entry here and one in ClassName, or the item list shows it as plain "item".
ClassID ClassOfKind(const std::string& kind) {
  if (kind == "rect") return kSplineItemBoss;
  if (kind == "oval") return kOvalItemBoss;
  if (kind == "frame") return kGraphicFrameBoss;
  if (kind == "group") return kContainerItemBoss;
  if (kind == "multistate") return kMultiStateItemBoss;
  return kInvalidClass;
}

// Shared by the commands that add a state, move items into one and make one active. What the list
// holds depends on the command: the owner alone for adding and activating, the owner followed by
// the item for a move. The order matters to the caller, so keep it when building the vector.
ErrorCode ProcessStateCmd(ClassID cls, IDataBase* db, const std::vector<UID>& items, int32 state) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
  InterfacePtr<IStateCmdData> data(command, kStateCmdDataIID);
  if (!data) return kFailure;
  data->SetState(state);
  UIDList list(db);
  for (UID uid : items) list.Append(uid);
  command->SetItemList(list);
  return CmdUtils::ProcessCommand(command.get());
}

// item N new rect|oval|frame|group|multistate PAGE X Y W H [layer=NAME] [in=UID] [state=V] [states=K]
LineOutcome NewItem(IDataBase* db, const LineWords& words) {
  const char* usage =
      "item N new rect|oval|frame|group|multistate PAGE X Y W H [layer=NAME] [in=UID] [state=V] [states=K]";
  // The fixed words run from index 0, the document, to index 7, the height; options start at 8.
  // The reads of words[2] to words[7] below rest on this test.
  if (words.size() < 8) return LineOutcome::Failed(kFailure, usage);
  const std::string& kind = words[2];
  const ClassID cls = ClassOfKind(kind);
  if (cls == kInvalidClass) return LineOutcome::Failed(kFailure, usage);
  double page = 0, x = 0, y = 0, w = 0, h = 0;
  // The cast cuts the fraction off, so 2.5 is compared with 2 and refused, while 2 passes.
  if (!ParseReal(words[3], page) || page < 1 || page != static_cast<int32>(page))
    return LineOutcome::Failed(kFailure, "PAGE counts from 1: " + words[3]);
  // Written as !(w > 0) rather than w <= 0, so that a NaN is refused as well.
  if (!ParseReal(words[4], x) || !ParseReal(words[5], y) || !ParseReal(words[6], w) || !ParseReal(words[7], h) ||
      !(w > 0) || !(h > 0))
    return LineOutcome::Failed(kFailure, "X Y W H are points, W and H above 0");
  std::string layerName, in, stateText, statesText;
  for (size_t i = 8; i < words.size(); ++i)
    if (!Option(words[i], "layer", layerName) && !Option(words[i], "in", in) && !Option(words[i], "state", stateText) &&
        !Option(words[i], "states", statesText))
      return LineOutcome::Failed(kFailure, usage);
  double states = 1;
  // states stays 1 when the option is absent, which makes the loop that adds states do nothing for
  // the other kinds.
  if (!statesText.empty()) {
    if (cls != kMultiStateItemBoss) return LineOutcome::Failed(kFailure, "states= is for a new multistate only");
    if (!ParseReal(statesText, states) || states < 1 || states > kMostStates || states != static_cast<int32>(states))
      return LineOutcome::Failed(kFailure, "states= counts from 1 to " + std::to_string(kMostStates) + ": " + statesText);
  }
  // The page is looked up even when in= names the parent, because X and Y are measured from this
  // page's corner in both cases.
  vlhost::PageLocation where;
  if (!vlhost::FindPage(db, static_cast<int32>(page) - 1, where))
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page " + words[3]);
  UID parent = kInvalidUID;
  int32 state = IMultiStateObject::kNoState;
  // Three ways to a parent: in= names a group or multistate, with state= choosing one of its
  // states; state= without in= is refused; otherwise the item goes on a spread layer, and only
  // there does layer= have a say.
  if (!in.empty()) {
    // ParseUID fills parent before the later tests read it. A word that is no UID, or a UID the
    // database does not hold, becomes kInvalidClass and fails the class test below.
    const ClassID parentClass = ParseUID(in, parent) && db->IsValidUID(parent) ? db->GetClass(parent) : kInvalidClass;
    if (parentClass != kContainerItemBoss && parentClass != kMultiStateItemBoss)
      return LineOutcome::Failed(kFailure, "in= names no group or multistate of document " + words[0] + ": " + in);
    // owner is null for a plain group, and the tests below use that to tell the two kinds of
    // parent apart.
    InterfacePtr<IMultiStateObject> owner = Open<IMultiStateObject>(db, parent);
    if (!stateText.empty()) {
      double value = -1;
      if (!owner) return LineOutcome::Failed(kFailure, "state= needs in= naming a multistate: " + in + " is a group");
      // A text that is no whole number leaves known false, so the search is skipped, state stays
      // kNoState and the line fails as for an unknown state. The search compares state values, not
      // positions.
      bool known = ParseReal(stateText, value) && value == static_cast<int32>(value);
      for (int32 n = 0; known && n < owner->GetStateCount(); ++n)
        if (owner->GetNthState(n) == static_cast<int32>(value)) state = static_cast<int32>(value);
      if (state == IMultiStateObject::kNoState)
        return LineOutcome::Failed(kFailure, "multistate " + in + " has no state " + stateText);
    } else if (owner && owner->GetStateCount() == 0) {
      // Without state= the item is simply made under the multistate, and that needs at least one
      // state to be there.
      return LineOutcome::Failed(kFailure, "multistate " + in + " has no state to take the item");
    }
  } else if (!stateText.empty()) {
    return LineOutcome::Failed(kFailure, "state= needs in= naming a multistate");
  } else {
    parent = FindItemLayer(db, static_cast<int32>(page) - 1, layerName);
    if (!parent.IsValid())
      return LineOutcome::Failed(kFailure, layerName.empty() ? "the page's spread has no layer for items"
                                                             : "document " + words[0] + " has no layer " + layerName);
  }
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
  InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
  if (!data) return LineOutcome::Failed(kFailure, "page items cannot be made");
  // Moves the point from page to spread coordinates: with the page's left edge at 612, an X of 36
  // becomes 648. The two points given to Set are opposite corners of the item.
  const RvPoint origin(where.bounds.Left() + x, where.bounds.Top() + y);
  data->Set(db, cls, {origin, origin + RvPoint(w, h)}, parent);
  // One step: the item, its further states, its move into the state asked for.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  // From here to the end of the sequence there must be no early return, or the sequence would be
  // left open. Failures are carried in result instead.
  if (sequence) sequence->SetName(RvString("New Page Item", RvString::kNoTranslate));
  ErrorCode result = CmdUtils::ProcessCommand(command.get());
  const UID made = result == kSuccess ? command->GetItemList()->First() : kInvalidUID;
  // Counts from 1 because the first state is not added here: states=3 runs the command twice,
  // states=1 not at all. The first failure stops the loop and also skips the move below.
  for (int32 n = 1; result == kSuccess && n < static_cast<int32>(states); ++n)
    result = ProcessStateCmd(kAddStateCmdBoss, db, {made}, IMultiStateObject::kNoState);
  // The list is the multistate first and the new item second. This can only run when in= named a
  // multistate, since state keeps kNoState otherwise.
  if (result == kSuccess && state != IMultiStateObject::kNoState)
    result = ProcessStateCmd(kMoveToStateCmdBoss, db, {parent, made}, state);
  if (sequence) {
    // The sequence is ended after a failure too. Its own code is used only when the steps before
    // it succeeded, so the first error is the one that decides.
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    if (result == kSuccess) result = ended;
  }
  if (result != kSuccess) return LineOutcome::FromGlobalError("no item was made");
  std::printf("item %s: %s\n", Hex(made).c_str(), kind.c_str());
  return LineOutcome::Done();
}

// The item's box on the pasteboard, through its transform and its ancestors'; false for
// an item without paths in its branch.
bool BoxOf(IDataBase* db, UID uid, double box[4]) {
  // box receives left, top, right and bottom, and is not written when the result is false.
  InterfacePtr<IPageItemGeometry> geometry = Open<IPageItemGeometry>(db, uid);
  if (!geometry) return false;
  const RvRect bounds = geometry->GetBounds(InnerToPasteboardMatrix(geometry.get()));
  if (bounds == kEmptyRect) return false;
  box[0] = bounds.Left(), box[1] = bounds.Top(), box[2] = bounds.Right(), box[3] = bounds.Bottom();
  return true;
}

// The way back from ClassOfKind, except that two classes print as "group": the one this file's new
// line makes and kGroupItemBoss. A class without a word here still gets a line, as "item".
const char* ClassName(ClassID cls) {
  if (cls == kSplineItemBoss) return "rect";
  if (cls == kOvalItemBoss) return "oval";
  if (cls == kMultiStateItemBoss) return "multistate";
  if (cls == kContainerItemBoss) return "group";
  if (cls == kGroupItemBoss) return "group";
  if (cls == kGraphicFrameBoss) return "frame";
  return "item";
}

// Prints one item and then what it holds, going down by calling itself. The depth limit ends the
// descent on a very deep or circular tree: an item at depth 64 still gets its own line, but
// nothing below it is visited.
void ListBranch(IDataBase* db, UID uid, const std::string& indent, int depth) {
  double box[4] = {0, 0, 0, 0};
  const bool hasBox = BoxOf(db, uid, box);
  // Prints the box as corner and size: edges 10, 20, 110, 70 come out as "10,20 100x50". The
  // pointers from c_str() belong to temporaries that last until this call ends, so they must not
  // be stored ahead of it.
  std::printf(
      "%s%s %s %s %s\n", indent.c_str(), Hex(uid).c_str(), ClassName(db->GetClass(uid)), LayerName(db, uid).c_str(),
      hasBox ? (Num(box[0]) + "," + Num(box[1]) + " " + Num(box[2] - box[0]) + "x" + Num(box[3] - box[1])).c_str()
             : "-");
  // A multi-state object's items state by state, each state's line under it.
  if (InterfacePtr<IMultiStateObject> owner = Open<IMultiStateObject>(db, uid); owner) {
    for (int32 s = 0; depth < 64 && s < owner->GetStateCount(); ++s) {
      const int32 value = owner->GetNthState(s);
      std::printf("%s  state %d%s\n", indent.c_str(), value, value == owner->GetActiveState() ? " active" : "");
      // The items sit two steps further in than the state's line, which is itself one step in from
      // the object, so the owner, its state and the items can be told apart by indent.
      for (int32 i = 0; i < owner->GetItemCount(value); ++i)
        ListBranch(db, owner->GetNthItem(value, i), indent + "    ", depth + 1);
    }
    // The items have been printed under their states; going on to the hierarchy walk could list
    // them a second time.
    return;
  }
  InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
  for (int32 i = 0; node && depth < 64 && i < node->GetChildCount(); ++i)
    ListBranch(db, node->GetChildUID(i), indent + "  ", depth + 1);
}

// Every spread's items, layer by layer, children indented under their parents.
LineOutcome ListItems(IDataBase* db) {
  int32 count = 0;
  // There is no page count to run to; the loop ends at the first page number that FindPage does
  // not know.
  for (int32 page = 0;; ++page) {
    vlhost::PageLocation where;
    if (!vlhost::FindPage(db, page, where)) break;
    // Items hang on spreads, not pages, so a spread with several pages must be walked once. A page
    // is skipped when the page before it lies on the same spread: with pages 0 and 1 on one spread
    // and 2 on the next, pages 0 and 2 start a walk.
    if (page > 0) {
      vlhost::PageLocation before;
      if (vlhost::FindPage(db, page - 1, before) && before.spread == where.spread) continue;
    }
    InterfacePtr<ISpread> spread = Open<ISpread>(db, where.spread.GetUID());
    // Spread layer 0 is left out of the list. count rises once for each top-level item, not for
    // those nested below it, which is enough to tell whether anything was printed.
    for (int32 l = 1; spread && l < spread->GetNumLayers(); ++l) {
      InterfacePtr<IHierarchy> layer(spread->QueryLayer(l));
      for (int32 i = 0; layer && i < layer->GetChildCount(); ++i, ++count) ListBranch(db, layer->GetChildUID(i), "", 0);
    }
  }
  if (count == 0) std::printf("no page items\n");
  return LineOutcome::Done();
}

// Sorts words into UIDs and options without judging the options; each caller decides which it
// takes. Words keep their order and repeated UIDs are kept. On false the lists may be partly
// filled, so callers give up at once.
bool ParseItems(const LineWords& words, size_t first, UIDList& items, std::vector<std::string>& options) {
  for (size_t i = first; i < words.size(); ++i) {
    UID uid;
    // The option test comes before ParseUID, so a word with "=" anywhere in it is never tried as a
    // UID.
    if (words[i].find('=') != std::string::npos || words[i] == "append")
      options.push_back(words[i]);
    else if (ParseUID(words[i], uid))
      items.Append(uid);
    else
      return false;
  }
  return true;
}

// Only page items: the spreads, their layers and the scrap's root hold items but are none.
bool IsPageItem(IDataBase* db, UID uid) {
  // The class can only be asked of a UID the database holds, so this test has to stay ahead of
  // GetClass.
  if (!uid.IsValid() || !db->IsValidUID(uid)) return false;
  const ClassID cls = db->GetClass(uid);
  if (cls == kSpreadBoss || cls == kMasterSpreadBoss || cls == kSpreadLayerBoss || cls == kScrapRootNodeBoss)
    return false;
  return Open<IHierarchy>(db, uid).get() != nullptr;
}

// Stops at the first bad UID and names it. An empty list passes, which is why callers test IsEmpty
// themselves.
LineOutcome CheckItems(IDataBase* db, const UIDList& items, const std::string& doc) {
  for (UID uid : items)
    if (!IsPageItem(db, uid)) return LineOutcome::Failed(kFailure, "document " + doc + " has no page item " + Hex(uid));
  return LineOutcome::Done();
}

ErrorCode CopyToScrap(const UIDList& items, bool append, UIDList& copies) {
  InterfacePtr<IDataExchangeHandler> handler(QueryScrapHandler());
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  if (!scrap) return kFailure;
  // The root is made only when the scrap has none yet. GetRootNode is asked again for the copy
  // command below, so a root made here is the one that gets used.
  if (!scrap->GetRootNode().GetUID().IsValid()) handler->CreateScrapRoot();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyCmdBoss));
  InterfacePtr<ICopyCmdData> data(command, kCopyCmdDataIID);
  InterfacePtr<IPrivateCopyCmdData> options(command, kPrivateCopyCmdDataIID);
  if (!data || !options) return kFailure;
  // The command data takes a list of its own, made with new and not deleted here; items stays the
  // caller's and is still needed for printing and, in a cut, for clearing.
  data->Set(nullptr, new UIDList(items), scrap->GetRootNode(), nullptr);
  options->SetAppendToScrap(append ? kTrue : kFalse);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Copy", RvString::kNoTranslate));
  ErrorCode result = CmdUtils::ProcessCommand(command.get());
  // As in NewItem, the sequence is ended whatever the copy returned, and a failed copy keeps its
  // own code.
  if (sequence) {
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    if (result == kSuccess) result = ended;
  }
  // Filled even when the copy failed, so callers look at the result before they use the list.
  copies = command->GetItemListReference();
  return result;
}

// The mode reaches the command through its integer data. A cut passes 0, and a clear line passes
// the number from mode=, with 0 as the default.
ErrorCode Clear(const UIDList& items, int32 mode) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
  InterfacePtr<ICommandIntData> data(command, kCommandIntDataIID);
  if (!command) return kFailure;
  if (data) data->Set(mode);
  command->SetItemList(items);
  return CmdUtils::ProcessCommand(command.get());
}

LineOutcome CopyLine(IDataBase* db, const LineWords& words, bool cut) {
  UIDList items(db);
  std::vector<std::string> options;
  if (!ParseItems(words, 2, items, options) || items.IsEmpty())
    return LineOutcome::Failed(kFailure, cut ? "item N cut UID..." : "item N copy UID... [append] [to M]");
  // Copy allows exactly one option, the word append, and cut none. The count is compared with what
  // was found, so "append append" is refused: two options against an expected one.
  const bool append = std::find(options.begin(), options.end(), "append") != options.end();
  if (options.size() != (append ? 1u : 0u) || (cut && append))
    return LineOutcome::Failed(kFailure, cut ? "item N cut UID..." : "item N copy UID... [append] [to M]");
  if (LineOutcome bad = CheckItems(db, items, words[0]); bad.code != kSuccess) return bad;
  UIDList copies;
  if (CopyToScrap(items, append, copies) != kSuccess) return LineOutcome::FromGlobalError("nothing was copied");
  // Sources and copies are paired by position. Both lengths bound the loop, since the command may
  // return a list of another length.
  for (int32 i = 0; i < items.Length() && i < copies.Length(); ++i)
    std::printf("copy: %s -> %s\n", Hex(items.At(i)).c_str(), Hex(copies.At(i)).c_str());
  if (!cut) return LineOutcome::Done();
  // The originals go only after the copy has succeeded, so a failed copy leaves them in place.
  // When the removal fails, the copies stay in the scrap and the message says so.
  if (Clear(items, 0) != kSuccess) return LineOutcome::FromGlobalError("the items were copied but not removed");
  std::printf("removed: %s\n", UIDs(items).c_str());
  return LineOutcome::Done();
}

// The parent a paste or duplicate goes under: in=UID, else the first page's item layer.
bool ResolveParent(IDataBase* db, const std::string& in, UID& parent, LineOutcome& failure) {
  // failure is written only when the result is false. An empty in= word ends up here too, as if
  // the option had not been given.
  if (in.empty()) {
    parent = FindItemLayer(db, 0, "");
    if (!parent.IsValid()) failure = LineOutcome::Failed(kFailure, "the first page's spread has no layer for items");
    return parent.IsValid();
  }
  // The tests run from cheap to specific, and the later ones need the earlier: a parsed UID, one
  // the database holds, one with a hierarchy. A spread has a hierarchy but is refused, because
  // items belong on its layers.
  if (!ParseUID(in, parent) || !db->IsValidUID(parent) || !Open<IHierarchy>(db, parent) ||
      db->GetClass(parent) == kSpreadBoss) {
    failure = LineOutcome::Failed(kFailure, "in= names nothing that holds page items: " + in);
    return false;
  }
  return true;
}

LineOutcome PasteLine(IDataBase* db, const LineWords& words) {
  const char* usage = "item N paste [in=UID] [by=DX,DY]";
  std::string in, by;
  for (size_t i = 2; i < words.size(); ++i)
    if (!Option(words[i], "in", in) && !Option(words[i], "by", by)) return LineOutcome::Failed(kFailure, usage);
  // Without by= the offset is zero.
  RvPoint offset(0, 0);
  if (!by.empty() && !ParsePair(by, offset)) return LineOutcome::Failed(kFailure, "by=DX,DY are points");
  UID parent;
  LineOutcome failure;
  if (!ResolveParent(db, in, parent, failure)) return failure;
  InterfacePtr<IDataExchangeHandler> handler(QueryScrapHandler());
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  if (!scrap) return LineOutcome::Failed(kFailure, "there is no scrap");
  // The copy of the scrap's list belongs to this function until release() passes it to the command
  // data. Each return before that point frees it through the unique_ptr.
  std::unique_ptr<UIDList> items(scrap->CreateItemListCopy());
  if (items->IsEmpty()) return LineOutcome::Failed(kFailure, "the scrap holds no page items");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<ICopyCmdData> data(command, kCopyCmdDataIID);
  if (!data) return LineOutcome::Failed(kFailure, "page items cannot be pasted");
  // release() must come last, after the data interface has been tested; released earlier, the list
  // would leak on the failure return above.
  data->Set(nullptr, items.release(), UIDRef(db, parent), nullptr);
  data->SetOffset(offset);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was pasted");
  std::printf("pasted: %s\n", UIDs(command->GetItemListReference()).c_str());
  return LineOutcome::Done();
}

LineOutcome PasteIntoLine(IDataBase* db, const LineWords& words) {
  UID frame;
  if (words.size() != 3 || !ParseUID(words[2], frame)) return LineOutcome::Failed(kFailure, "item N pasteinto FRAME");
  // Only the graphic frame class is taken, the one that "new frame" makes. A rect or an oval is
  // refused with the same message as a UID the document does not hold.
  if (!db->IsValidUID(frame) || db->GetClass(frame) != kGraphicFrameBoss)
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no frame " + words[2]);
  InterfacePtr<IDataExchangeHandler> handler(QueryScrapHandler());
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  if (!scrap) return LineOutcome::Failed(kFailure, "there is no scrap");
  // Owned here until release(), as in PasteLine. The frame then stands where the parent stands in
  // a plain paste, and no offset is set.
  std::unique_ptr<UIDList> items(scrap->CreateItemListCopy());
  if (items->IsEmpty()) return LineOutcome::Failed(kFailure, "the scrap holds no page items");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteInsideCmdBoss));
  InterfacePtr<ICopyCmdData> data(command, kCopyCmdDataIID);
  if (!data) return LineOutcome::Failed(kFailure, "page items cannot be pasted into frames");
  data->Set(nullptr, items.release(), UIDRef(db, frame), nullptr);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was pasted");
  std::printf("pasted: %s\n", UIDs(command->GetItemListReference()).c_str());
  return LineOutcome::Done();
}

LineOutcome DuplicateLine(IDocument* document, IDataBase* db, const LineWords& words) {
  const char* usage = "item N duplicate UID... [by=DX,DY]";
  UIDList items(db);
  std::vector<std::string> options;
  if (!ParseItems(words, 2, items, options) || items.IsEmpty()) return LineOutcome::Failed(kFailure, usage);
  if (LineOutcome bad = CheckItems(db, items, words[0]); bad.code != kSuccess) return bad;
  RvPoint offset(0, 0);
  // Records that by= was on the line, because the offset alone cannot tell: by=0,0 asks for no
  // shift, while a line without by= takes the preference.
  bool given = false;
  for (const std::string& option : options) {
    std::string by;
    if (!Option(option, "by", by)) return LineOutcome::Failed(kFailure, usage);
    if (!ParsePair(by, offset)) return LineOutcome::Failed(kFailure, "by=DX,DY are points");
    given = true;
  }
  // The default offset comes from the duplicate preferences in the document's workspace. When they
  // cannot be opened the offset stays (0, 0).
  if (!given) {
    const UIDRef workspace = document->GetDocWorkSpace();
    InterfacePtr<IDuplicatePrefs> prefs =
        Open<IDuplicatePrefs>(workspace.GetDataBase(), workspace.GetUID(), kDuplicatePrefsIID);
    if (prefs) offset = RvPoint(prefs->GetHorizontalOffset(), prefs->GetVerticalOffset());
  }
  // The duplicates go beside the first item, on the layers their sources are on.
  InterfacePtr<IHierarchy> first = Open<IHierarchy>(db, items.First());
  // One parent serves for the whole command, even when the items have different parents; it is the
  // first item's. The layer data filled below carries where each item came from.
  const UID parent = first ? first->GetParentUID() : kInvalidUID;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateCmdBoss));
  InterfacePtr<ICopyCmdData> data(command, kCopyCmdDataIID);
  InterfacePtr<IPageItemLayerData> layers(command, kPageItemLayerDataIID);
  if (!data || !layers) return LineOutcome::Failed(kFailure, "page items cannot be duplicated");
  // Layer names are stored once, and each item gets an index into them: items on layers A, B, A
  // give the names A, B and the indices 0, 1, 0. There has to be one index per item in item order,
  // so an item without a layer gets -1 rather than being left out.
  Q7Vector<RvString> names;
  Q7Vector<int32> indices;
  for (UID uid : items) {
    const std::string name = LayerName(db, uid);
    if (name == "-") {
      indices.push_back(-1);
      continue;
    }
    const RvString layerName(name.c_str(), RvString::kNoTranslate);
    auto at = std::find(names.begin(), names.end(), layerName);
    // Adding a name may move the array's storage. Taking the iterator that insert returns keeps it
    // valid for the index worked out next.
    if (at == names.end()) at = names.insert(names.end(), layerName);
    indices.push_back(static_cast<int32>(at - names.begin()));
  }
  layers->SetItemList(items);
  layers->SetLayerNames(names);
  layers->SetItemLayerIndices(indices);
  data->Set(nullptr, new UIDList(items), UIDRef(db, parent), nullptr);
  data->SetOffset(offset);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
    return LineOutcome::FromGlobalError("nothing was duplicated");
  std::printf("duplicated: %s\n", UIDs(command->GetItemListReference()).c_str());
  return LineOutcome::Done();
}

// item N state UID V: the multi-state object shows state V.
LineOutcome StateLine(IDataBase* db, const LineWords& words) {
  UID owner;
  int32 value = 0;
  // V is the state's own value, as the item list prints it, and not its position among the states.
  // A multistate with the values 0 and 5 takes 5, and refuses 1.
  if (words.size() != 4 || !ParseUID(words[2], owner) || !ParseInt32(words[3], value))
    return LineOutcome::Failed(kFailure, "item N state UID V");
  InterfacePtr<IMultiStateObject> states = Open<IMultiStateObject>(db, owner);
  if (!states) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no multistate " + words[2]);
  bool known = false;
  for (int32 n = 0; n < states->GetStateCount() && !known; ++n) known = states->GetNthState(n) == value;
  if (!known) return LineOutcome::Failed(kFailure, "multistate " + words[2] + " has no state " + words[3]);
  if (ProcessStateCmd(kSetActiveStateCmdBoss, db, {owner}, value) != kSuccess)
    return LineOutcome::FromGlobalError("the state was not changed");
  // Reads the active state back from the object instead of repeating the word given, so the line
  // shows what the command really set.
  std::printf("item %s: state %d active\n", Hex(owner).c_str(), states->GetActiveState());
  return LineOutcome::Done();
}

// item N option UID [MODE VALUE]: the item's option, set first when given.
LineOutcome OptionLine(IDataBase* db, const LineWords& words) {
  const char* usage = "item N option UID [MODE VALUE]";
  UID uid;
  int32 mode = 0, value = 0;
  // Three words only show the option, five set it first. Four are refused, since a mode without a
  // value would mean nothing.
  if ((words.size() != 3 && words.size() != 5) || !ParseUID(words[2], uid)) return LineOutcome::Failed(kFailure, usage);
  if (words.size() == 5 && (!ParseInt32(words[3], mode) || !ParseInt32(words[4], value)))
    return LineOutcome::Failed(kFailure, usage);
  InterfacePtr<IItemOptionSettings> settings = Open<IItemOptionSettings>(db, uid);
  if (!settings) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no item with options " + words[2]);
  if (words.size() == 5) {
    Utils<IItemOptionUtils> options;
    // The change runs before the printing below, which reads the settings again and so shows the
    // stored values in both forms of the line.
    if (!options || options->SetItemOption(UIDList(db, uid), mode, value) != kSuccess)
      return LineOutcome::FromGlobalError("the option was not set");
  }
  std::printf("item %s: option mode %d value %d %s\n", Hex(uid).c_str(), settings->GetOptionMode(),
              settings->GetOptionValue(), settings->GetOptionOn() ? "on" : "off");
  return LineOutcome::Done();
}

// item N link UID [LINKED...]: the items that go with UID when it is cleared.
LineOutcome LinkLine(IDataBase* db, const LineWords& words) {
  UIDList items(db);
  std::vector<std::string> options;
  if (!ParseItems(words, 2, items, options) || items.IsEmpty() || !options.empty())
    return LineOutcome::Failed(kFailure, "item N link UID [LINKED...]");
  if (LineOutcome bad = CheckItems(db, items, words[0]); bad.code != kSuccess) return bad;
  // The first UID is the item that gets the links and the rest are what it is linked to, so the
  // comparison starts at 1. With a single UID the loop does not run and the command gets a list of
  // that one item.
  for (int32 n = 1; n < items.Length(); ++n)
    if (items.At(n) == items.First()) return LineOutcome::Failed(kFailure, "an item is not linked to itself");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLinkItemsCmdBoss));
  if (!command) return LineOutcome::Failed(kFailure, "items cannot be linked");
  command->SetItemList(items);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return LineOutcome::FromGlobalError("nothing was linked");
  // Printed from the stored links, not from the words. When the data cannot be opened an empty
  // list stands in for it and the line ends in "none".
  InterfacePtr<ILinkedItemsData> links = Open<ILinkedItemsData>(db, items.First());
  std::printf("item %s: linked %s\n", Hex(items.First()).c_str(), UIDs(links ? links->GetLinkedItems() : UIDList()).c_str());
  return LineOutcome::Done();
}

LineOutcome ClearLine(IDataBase* db, const LineWords& words) {
  const char* usage = "item N clear UID... [mode=M]";
  UIDList items(db);
  std::vector<std::string> options;
  if (!ParseItems(words, 2, items, options) || items.IsEmpty()) return LineOutcome::Failed(kFailure, usage);
  int32 mode = 0;
  // When mode= is given more than once, the last one counts.
  for (const std::string& option : options) {
    std::string value;
    if (!Option(option, "mode", value) || !ParseInt32(value, mode)) return LineOutcome::Failed(kFailure, usage);
  }
  if (LineOutcome bad = CheckItems(db, items, words[0]); bad.code != kSuccess) return bad;
  // What may go: the items, and the groups and multi-state objects above them that the
  // clear empties or dissolves.
  UIDList watched = items;
  // Linked items are added one level deep: the links of a linked item are not followed. The loop
  // runs over items while watched grows, so the two must stay separate lists.
  for (UID uid : items)
    if (InterfacePtr<ILinkedItemsData> links = Open<ILinkedItemsData>(db, uid); links)
      for (UID linked : links->GetLinkedItems())
        if (!watched.Contains(linked)) watched.Append(linked);
  // The validity test also guards GetClass and ends the climb at the top of the tree, where the
  // parent is invalid.
  auto mayGo = [db](UID up) {
    const ClassID cls = up.IsValid() ? db->GetClass(up) : kInvalidClass;
    return cls == kContainerItemBoss || cls == kMultiStateItemBoss || cls == kStatefulItemBoss;
  };
  // Runs over a copy, because the body appends to watched and would otherwise change the list
  // being walked. The climb ends at the first parent mayGo refuses: for an item in a group inside
  // a multistate on a layer, the group and the multistate are added and the layer is not.
  for (UID uid : UIDList(watched)) {
    InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
    for (UID up = node ? node->GetParentUID() : kInvalidUID; mayGo(up);) {
      if (!watched.Contains(up)) watched.Append(up);
      InterfacePtr<IHierarchy> parent = Open<IHierarchy>(db, up);
      up = parent ? parent->GetParentUID() : kInvalidUID;
    }
  }
  // The list of candidates has to be complete before this call, since parents and links of a
  // removed item can no longer be read after it.
  if (Clear(items, mode) != kSuccess) return LineOutcome::FromGlobalError("nothing was removed");
  UIDList removed(db);
  // What was removed is found by asking which watched UIDs the database no longer holds. The line
  // therefore names groups and linked items that went along, and leaves out a named item that
  // stayed.
  for (UID uid : watched)
    if (!db->IsValidUID(uid)) removed.Append(uid);
  std::printf("removed: %s\n", UIDs(removed).c_str());
  return LineOutcome::Done();
}

}  // namespace

// Needs at least two words, the document and the verb, and a resolved document; neither is tested
// here. Handlers use words[0] only to name the document in messages. A new verb needs a branch
// here and a place in the closing usage text.
LineOutcome RunItemClipboardLine(Session&, IDocument* document, const LineWords& words) {
  IDataBase* db = GetDataBase(document);
  const std::string& verb = words[1];
  if (verb == "new") return NewItem(db, words);
  if (verb == "list") return words.size() == 2 ? ListItems(db) : LineOutcome::Failed(kFailure, "item N list");
  if (verb == "copy") return CopyLine(db, words, false);
  if (verb == "cut") return CopyLine(db, words, true);
  if (verb == "paste") return PasteLine(db, words);
  if (verb == "pasteinto") return PasteIntoLine(db, words);
  if (verb == "duplicate") return DuplicateLine(document, db, words);
  if (verb == "clear") return ClearLine(db, words);
  if (verb == "state") return StateLine(db, words);
  if (verb == "option") return OptionLine(db, words);
  if (verb == "link") return LinkLine(db, words);
  return LineOutcome::Failed(kFailure, "item N new|list|copy|cut|paste|pasteinto|duplicate|clear|state|option|link");
}

// Unlike the item lines, this one resolves the document itself, and returns the failure
// ResolveDocument filled in when there is none. It reads words[0] and words[1] untested, so the
// caller must supply both.
LineOutcome RunLayerLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = GetDataBase(document);
  InterfacePtr<IDocumentLayers> layers(document, kDocumentLayersIID);
  if (!layers) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no layers");
  if (words[1] == "list" && words.size() == 2) {
    for (int32 n = 0; n < layers->Count(); ++n) {
      InterfacePtr<ILayerEntry> entry(layers->QueryNthLayer(n));
      // A layer whose entry cannot be had is still listed, with an empty name, so the UID stays
      // visible.
      std::printf("layer %s: \"%s\"\n", Hex(layers->GetNthLayerUID(n)).c_str(),
                  entry ? entry->GetName().GetUTF8String().c_str() : "");
    }
    return LineOutcome::Done();
  }
  if (words[1] != "add" || words.size() != 3) return LineOutcome::Failed(kFailure, "layer N add NAME|list");
  const RvString name(words[2].c_str(), RvString::kNoTranslate);
  // Layers are found by name when an item is made with layer=, so a second layer of the same name
  // is refused before the command is built.
  if (layers->FindLayerByName(name).IsValid())
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has a layer " + words[2] + " already");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
  InterfacePtr<IStringData> data(command, kStringDataIID);
  if (!data) return LineOutcome::Failed(kFailure, "layers cannot be made");
  data->Set(name);
  // No item list is set on this command; the database reaches it as the target. The new layer's
  // UID is then read from the command's own item list.
  command->SetTarget(db);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return LineOutcome::FromGlobalError("no layer was made");
  std::printf("layer %s: \"%s\"\n", Hex(command->GetItemListReference().First()).c_str(), words[2].c_str());
  return LineOutcome::Done();
}

}  // namespace vlapp
