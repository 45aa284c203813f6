// The responders that give a workspace, a new document and a new scrap document their
// color lists: a workspace initialises its own, a document receives copies of the
// application's process inks, swatches (in the application's display order), ink orders
// and UI colors, a scrap document the reserved swatches only.
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/NewDocSwatchesFlag.h"
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "documents/INewDocCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IScrapUtils.h"
#include "scrap/IUIDRefCount.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/IApplication.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/IWorkspaceSignalData.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kSwatchListNewDocResponderImpl{0x1f1a};
constexpr ImplementationID kSwatchListWorkspaceResponderImpl{0x1f20};
constexpr ImplementationID kSwatchListScrapDocResponderImpl{0x1f29};
// Announced to the signal manager between the new document's two copy steps.
constexpr ServiceID kNewDocSwatchesSubSignal{0xa4a};

// Returns nil for a missing database or an invalid UID without calling Instantiate, so callers can
// pass a failed lookup straight in and test only the result.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}
template <class T>
InterfacePtr<T> At(const UIDRef& ref, RvIID iid = T::kDefaultIID) {
  return At<T>(ref.GetDataBase(), ref.GetUID(), iid);
}

// Nil when there is no session, so the copy steps below find no application lists and stop.
InterfacePtr<IRvUnknown> ApplicationWorkspace() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IRvUnknown>(session ? session->QueryWorkspace() : nullptr);
}

// The three lists of a workspace; each is nil where the workspace has none.
struct WorkspaceLists {
  explicit WorkspaceLists(IRvUnknown* workspace)
      : swatches(workspace, kSwatchListIID), uiColors(workspace, kUIColorListIID), inks(workspace, kInkListIID) {}
  // The document responders need all three lists, while the workspace responder initialises
  // whichever are there and does not ask.
  bool Complete() const { return swatches && uiColors && inks; }
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<ISwatchList> uiColors;
  InterfacePtr<IInkList> inks;
};

// The document of a document signal; nil without one.
InterfacePtr<IDocument> SignalledDocument(IDocumentSignalData* data) {
  return data ? At<IDocument>(data->GetDocument(), kDocumentIID) : InterfacePtr<IDocument>();
}

// Fills the workspace's lists from their own defaults and copies nothing; the two document
// responders later use the application workspace's lists as their source.
class SwatchListWorkspaceResponder : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IWorkspaceSignalData> data(signalMgr, UseDefaultIID());
    if (!data) return;
    InterfacePtr<IRvUnknown> workspace(At<IRvUnknown>(data->GetWorkspace(), kWorkspaceIID));
    if (!workspace) return;
    WorkspaceLists lists(workspace.get());
    if (lists.swatches) lists.swatches->InitializeList();
    if (lists.uiColors) lists.uiColors->InitializeList();
    if (lists.inks) lists.inks->CreateProcessInks();
  }
};

// The copies both document responders make; they need the application's lists and the
// document's, and change nothing when one of them is missing.
class CSwatchListDocResponder : public CResponder {
 public:
  using CResponder::CResponder;

 protected:
  // Asked before anything is written, so a document is not left with inks but without swatches
  // because one of the six lists was missing.
  static bool HasLists(IDocument* document) {
    InterfacePtr<IRvUnknown> application(ApplicationWorkspace());
    InterfacePtr<IRvUnknown> workspace(DocumentWorkspace(document));
    return application && workspace && WorkspaceLists(application.get()).Complete() &&
           WorkspaceLists(workspace.get()).Complete();
  }

  // Copies only the process inks; spot inks come along with the swatches that use them. It must
  // run before CopyInkOrders, which numbers the inks the document has by then.
  static void CopyProcessInks(IDocument* document) {
    InterfacePtr<IRvUnknown> application(ApplicationWorkspace());
    InterfacePtr<IRvUnknown> workspace(DocumentWorkspace(document));
    InterfacePtr<IInkList> appInks(application, kInkListIID);
    InterfacePtr<IInkList> docInks(workspace, kInkListIID);
    Utils<IScrapUtils> scrap;
    IDataBase* db = ::GetDataBase(document);
    if (!appInks || !docInks || !scrap || !db) return;
    for (int32 i = 0; i < appInks->CountInks(); ++i) {
      const UIDRef ink = appInks->GetNthInk(i);
      InterfacePtr<IRvInkBossData> data(At<IRvInkBossData>(ink));
      if (!data || !data->IsProcessInk()) continue;
      const UID copy = scrap->CopyPersistentObject(ink, db, nullptr);
      // The copy carries the application's count; the document's list counts afresh.
      InterfacePtr<IUIDRefCount> count(At<IUIDRefCount>(db, copy, kInkRefCountIID));
      while (count && count->GetCount() > 0) count->Decrement();
      // The count has already been brought to zero here, before the list takes the ink in.
      if (copy != kInvalidUID) docInks->AddInk(copy);
    }
  }

  // Swatches that cannot be deleted are copied first and the others second, unless only the
  // reserved ones are wanted. Display order and ink orders are settled afterwards, when all
  // swatches and the inks they brought are present.
  static void CopySwatchesAndUIColors(IDocument* document, bool16 reservedOnly) {
    InterfacePtr<IRvUnknown> application(ApplicationWorkspace());
    InterfacePtr<IRvUnknown> workspace(DocumentWorkspace(document));
    WorkspaceLists app(application.get());
    WorkspaceLists doc(workspace.get());
    IDataBase* db = ::GetDataBase(document);
    if (!app.Complete() || !doc.Complete() || !db) return;
    IDataBase* appDB = ::GetDataBase(app.swatches.get());
    // One slot for each place in the application's display order, holding the document's copy. A
    // slot stays kInvalidUID if its swatch was not copied or the copy failed.
    std::vector<UID> placed(static_cast<size_t>(app.swatches->CountDisplayed()), kInvalidUID);
    auto place = [&](UID source, UID copy) {
      // A swatch the application does not display has no valid position and gets no slot, though
      // its copy is still in the document's list.
      const int32 position = app.swatches->GetDisplayPosition(source);
      if (position >= 0 && position < static_cast<int32>(placed.size())) placed[static_cast<size_t>(position)] = copy;
    };

    for (int32 i = 0; i < app.swatches->CountNamedSwatches(); ++i) {
      const UIDRef swatch = app.swatches->GetNthNamedSwatch(i);
      InterfacePtr<IRenderingObject> render(At<IRenderingObject>(swatch));
      if (!render || render->GetCanDelete()) continue;
      const UID copy = CopyWhole(swatch, db);
      if (copy != kInvalidUID) doc.swatches->AddSwatch(copy);
      place(swatch.GetUID(), copy);
    }
    if (!reservedOnly) {
      for (int32 i = 0; i < app.swatches->CountNamedSwatches(); ++i) {
        const UIDRef swatch = app.swatches->GetNthNamedSwatch(i);
        InterfacePtr<IRenderingObject> render(At<IRenderingObject>(swatch));
        // The counterpart of the test in the first loop: a swatch without a rendering object was
        // skipped there and is copied here, so each named swatch is handled in exactly one of the
        // two loops.
        if (render && !render->GetCanDelete()) continue;
        place(swatch.GetUID(), CopyNamed(swatch, appDB, doc.swatches.get()));
      }
    }
    doc.swatches->InitializeList();
    // Comes after the last addition and the initialisation, since it reads display positions that
    // either could shift.
    PlaceInDisplayOrder(doc.swatches.get(), placed);
    CopyInkOrders(app.inks.get(), doc.inks.get(), db, reservedOnly);
    CopyUIColors(app.uiColors.get(), doc.uiColors.get(), db);
  }

 private:
  // An empty pointer for no document lets callers go on to their own check of the lists.
  static InterfacePtr<IRvUnknown> DocumentWorkspace(IDocument* document) {
    if (!document) return {};
    return At<IRvUnknown>(document->GetDocWorkSpace(), kRvUnknownIID);
  }

  static UID CopyWhole(const UIDRef& swatch, IDataBase* db) {
    Utils<IScrapUtils> scrap;
    return scrap ? scrap->CopyPersistentObject(swatch, db, nullptr) : kInvalidUID;
  }

  // A spot color, a mixed ink or a group goes through the swatch utilities, which bring
  // its inks and base along; any other swatch is copied whole.
  static UID CopyNamed(const UIDRef& swatch, IDataBase* appDB, ISwatchList* docList) {
    IDataBase* db = ::GetDataBase(docList);
    InterfacePtr<IInkData> inks(At<IInkData>(swatch));
    InterfacePtr<IColorOverrides> overrides(inks, kColorOverridesIID);
    const int32 type = overrides ? overrides->GetColorType() : -1;
    // Without ink data or overrides, with the process model, or with any type but normal or mixed
    // ink group, there is nothing for the utilities to bring along.
    if (!inks || inks->GetColorModel() == kProcessColorModel || !overrides ||
        (type != kNormalColorType && type != kMixedInkGroupColorType)) {
      const UID copy = CopyWhole(swatch, db);
      // The copying may already have put the swatch into the list, and it must not stand there
      // twice.
      if (copy != kInvalidUID && docList->IndexOf(copy) < 0) docList->AddSwatch(copy);
      return copy;
    }
    Utils<ISwatchUtils> utils;
    if (!utils) return kInvalidUID;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IUIDTransferMap> transfers(session, kTransferUIDMapIID);
    // If the transfer map shows that this swatch has not yet gone to this database, it is
    // duplicated at once. If it has, or if there is no map, a matching swatch in the document is
    // looked for first, so that the same color does not arrive twice.
    if (transfers && transfers->LookupUID(appDB, db, swatch.GetUID()) == kInvalidUID)
      return Duplicate(utils.get(), swatch, docList);
    UIDRef match = UIDRef::gNull;
    int32 kind = 0;
    // A result of 0 means that match was filled and can stand for the copy; any other result leads
    // to a duplicate.
    if (utils->ResolveSwatchInTarget(swatch, docList, kFalse, 0, &match, &kind) == 0) return match.GetUID();
    return Duplicate(utils.get(), swatch, docList);
  }

  // Only one swatch is passed in, so the first of the results is taken as its copy; an empty
  // result becomes kInvalidUID and leaves the slot empty.
  static UID Duplicate(ISwatchUtils* utils, const UIDRef& swatch, ISwatchList* docList) {
    const UIDList copies = utils->DuplicateSwatches(UIDList(swatch), docList, kFalse, kFalse, kFalse, 0, RvString(""),
                                                    kFalse, kFalse, 0);
    return copies.IsEmpty() ? kInvalidUID : copies.First();
  }

  // The copies take the first places, in the application's order. One the document does
  // not display keeps out of the order, and the next takes the place it would have had.
  static void PlaceInDisplayOrder(ISwatchList* list, const std::vector<UID>& placed) {
    // With placed = {a, kInvalidUID, c}, a goes to place 0 and c to place 1, not 2, because next
    // advances only for a copy that is displayed.
    int32 next = 0;
    for (UID uid : placed) {
      if (uid == kInvalidUID) continue;
      const int32 from = list->GetDisplayPosition(uid);
      if (from < 0) continue;
      if (from != next) list->MoveSwatch(from, next);
      ++next;
    }
  }

  // With reserved swatches only, the inks are numbered 0, 1, 2 as they stand in the document's
  // list. Otherwise each takes the order of the application's ink of the same name, and one
  // without a namesake keeps its own.
  static void CopyInkOrders(IInkList* appInks, IInkList* docInks, IDataBase* db, bool16 byPosition) {
    for (int32 i = 0; i < docInks->CountInks(); ++i) {
      InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, docInks->GetNthInk(i).GetUID()));
      if (!ink) continue;
      if (byPosition) {
        ink->SetInkOrder(i);
        continue;
      }
      InterfacePtr<IRvInkBossData> namesake(At<IRvInkBossData>(appInks->FindInkByName(ink->GetInkName())));
      if (namesake) ink->SetInkOrder(namesake->GetInkOrder());
    }
  }

  // Only into a list without colors: a document signalled twice keeps the ones it has.
  static void CopyUIColors(ISwatchList* appColors, ISwatchList* docColors, IDataBase* db) {
    if (docColors->CountSwatches() > 0) return;
    for (int32 i = 0; i < appColors->CountSwatches(); ++i) {
      InterfacePtr<IColorData> source(At<IColorData>(appColors->GetNthSwatch(i)));
      if (!source) continue;
      // UI colors are made new and given the source's color space and components, instead of being
      // copied as whole objects like the swatches.
      const UID uid = db->NewUID(kUIColorBoss);
      InterfacePtr<IColorData> color(At<IColorData>(db, uid));
      if (!color) continue;
      color->SetColorData(source->GetColorSpace(), source->GetComponents());
      docColors->AddSwatch(uid);
    }
  }
};

// Clears the thread's flag however the copies end.
class NewDocSwatchesScope {
 public:
  // Marks this thread as filling a new document while the object lives. The destructor sets 0 and
  // does not restore an earlier value, so a scope nested in another on the same thread would end
  // the mark for both.
  NewDocSwatchesScope() { VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), 1); }
  ~NewDocSwatchesScope() { VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), 0); }
  // A copy would clear the flag when it is destroyed, while the first scope still needs it.
  NewDocSwatchesScope(const NewDocSwatchesScope&) = delete;
  NewDocSwatchesScope& operator=(const NewDocSwatchesScope&) = delete;
};

class SwatchListNewDocResponder : public CSwatchListDocResponder {
 public:
  using CSwatchListDocResponder::CSwatchListDocResponder;

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    InterfacePtr<IDocument> document(SignalledDocument(data.get()));
    // A document also proves that the signal data is there, because SignalledDocument gives nil
    // without it; the initiator can therefore be asked for next.
    if (!document || !HasLists(document.get())) return;
    IRvUnknown* initiator = data->GetInitiator();
    InterfacePtr<INewDocCmdData> settings(initiator, kNewDocCmdDataIID);
    // Without the command's settings the document gets everything.
    const bool16 reservedOnly = settings ? settings->GetReservedSwatchesOnly() : kFalse;
    // Must come before the first copy, so that the flag covers both copy steps and the signal
    // between them.
    NewDocSwatchesScope filling;
    CopyProcessInks(document.get());
    ServiceID subSignal = kNewDocSwatchesSubSignal;
    // Sent when the process inks are in place and before any swatch is copied, so this order must
    // be kept for those who respond to it.
    signalMgr->RecordSubSignal(subSignal);
    CopySwatchesAndUIColors(document.get(), reservedOnly);
  }
};

// Takes the same path as a new document but reads no command settings, sets no thread flag and
// announces no signal between the steps.
class SwatchListScrapDocResponder : public CSwatchListDocResponder {
 public:
  using CSwatchListDocResponder::CSwatchListDocResponder;

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    InterfacePtr<IDocument> document(SignalledDocument(data.get()));
    if (!document || !HasLists(document.get())) return;
    CopyProcessInks(document.get());
    // kTrue also makes CopyInkOrders number the inks by position instead of taking the
    // application's orders.
    CopySwatchesAndUIColors(document.get(), kTrue);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SwatchListWorkspaceResponder, kSwatchListWorkspaceResponderImpl);
QUIRE_IMPLEMENTATION(SwatchListNewDocResponder, kSwatchListNewDocResponderImpl);
QUIRE_IMPLEMENTATION(SwatchListScrapDocResponder, kSwatchListScrapDocResponderImpl);
