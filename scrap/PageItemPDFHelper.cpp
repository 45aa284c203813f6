// The PDF flavor helper: page items of the scrap go on the clipboard as PDF, written by the
// host's scrap PDF export command, when the clipboard preferences allow it; it also
// decides whether PDF or the private flavor leads the list of flavors.
#include <algorithm>
#include <memory>

#include "PageItemImporterHelper.h"
#include "documents/IDocument.h"
#include "documents/IUIFlagData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IApplicationMode.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IClipboardPrefs.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IContentPreparation.h"
#include "vellora/IDataBase.h"
#include "vellora/IFrameContentState.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILinkedContent.h"
#include "vellora/IPDFExportPrefs.h"
#include "vellora/IPDFOutputPrefs.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/IStreamCmdData.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/Preferences.h"
#include "vellora/ProgressBar.h"

namespace {

using Flavors = Q7Vector<uint32>;

// The mode in which PDF stays off the clipboard unless the preferences say every mode.
constexpr int32 kPDFRestrictedApplicationMode = 3;
// Profile choices of the clipboard PDF export preferences and the kinds they ask for.
struct ProfileKind {
  int32 choice;
  int32 kind;
  bool withDocument;
};
// A choice outside this table, such as 0 or 4, asks for no profile. Choice 2 becomes kind 1 and is
// the one row that also hands over the document.
constexpr ProfileKind kProfileKinds[] = {{1, 3, false}, {2, 1, true}, {3, 2, false}};

// Yields 0 when the session, the application or its mode interface is absent. As 0 differs from
// the restricted mode 3, an unknown mode counts as unrestricted.
int32 ApplicationMode() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplicationMode> mode(application, kApplicationModeIID);
  return mode ? mode->GetMode() : 0;
}

// The gate that the conversion answer, the promises and the externalizable flavors share, so the
// three agree on whether PDF is offered. Missing preferences count as permission.
bool16 IsPDFOnClipboardEnabled() {
  InterfacePtr<IClipboardPrefs> prefs(QuerySessionPreferences<IClipboardPrefs>());
  if (!prefs) return kTrue;
  if (!prefs->GetPDFOnClipboard()) return kFalse;
  // In mode 3 the answer is true only with the every-mode preference set. In mode 1, for example,
  // it is true either way.
  return prefs->GetPDFInEveryApplicationMode() || ApplicationMode() != kPDFRestrictedApplicationMode;
}

// A nil database or an invalid UID gives an empty pointer without an Instantiate call. The cast is
// unchecked, so T must be the interface that iid names.
template <class T>
InterfacePtr<T> InstantiateAs(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid.IsValid() ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// Keeps the order of the items and drops those that carry the exclusion marker. The output list is
// replaced, not extended, and takes on the database of the input, which the export later reads
// back from it.
void CollectPDFExportItems(const UIDList& items, UIDList& out) {
  IDataBase* db = items.GetDataBase();
  out = UIDList(db);
  for (UID uid : items) {
    // The presence of the marker interface decides; nothing is called on it.
    InterfacePtr<IRvUnknown> excluded = InstantiateAs<IRvUnknown>(db, uid, kExportExcludedMarkerIID);
    if (!excluded) out.Append(uid);
  }
}

// Items nest no deeper than this here: a damaged tree cannot recurse without end.
constexpr int32 kMaxDepth = 256;

// Walks the tree depth first. For a frame with content it follows two links, from the content to
// its linked object and from there to the next, and records the UID of the last. A break in that
// chain records nothing, but the children are still visited.
void CollectReferencedObjects(IHierarchy* node, UIDList& found, int32 depth = 0) {
  // The starting node has depth 0, so nodes at depth 256 are still handled and those at 257 are
  // not.
  if (!node || depth > kMaxDepth) return;
  IDataBase* db = ::GetDataBase(node);
  InterfacePtr<IFrameContentState> content(node, kFrameContentStateIID);
  if (content && db && content->GetContentUID().IsValid()) {
    InterfacePtr<ILinkedContent> first = InstantiateAs<ILinkedContent>(db, content->GetContentUID(), kLinkedContentIID);
    InterfacePtr<IRvUnknown> second(first ? first->QueryLinkedObject() : nullptr);
    InterfacePtr<ILinkedContent> secondLink(second, kLinkedContentIID);
    InterfacePtr<IRvUnknown> third(secondLink ? secondLink->QueryLinkedObject() : nullptr);
    const UID uid = third ? ::GetUID(third.get()) : kInvalidUID;
    // One list serves all the exported items, so an object that several frames lead to is
    // recorded, and later prepared, once.
    if (uid.IsValid() && found.Location(uid) < 0) found.Append(uid);
  }
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> child(node->QueryChild(i));
    CollectReferencedObjects(child.get(), found, depth + 1);
  }
}

// The profile the preferences choose, with a reference; nil for none.
IRvUnknown* QueryChosenProfile(int32 choice, IDataBase* db) {
  const ProfileKind* kind = std::find_if(std::begin(kProfileKinds), std::end(kProfileKinds),
                                         [&](const ProfileKind& k) { return k.choice == choice; });
  if (kind == std::end(kProfileKinds)) return nullptr;
  Utils<IColorSettingsUtils> utils;
  InterfacePtr<IDocumentProfileProvider> settings(utils ? utils->QueryProfileProvider(kInvalidClass, 0) : nullptr);
  if (!settings) return nullptr;
  // The document is the root object of the items' database. For the rows without it the provider
  // receives nil.
  InterfacePtr<IDocument> document(kind->withDocument ? InstantiateAs<IDocument>(db, db ? db->GetRootUID() : kInvalidUID,
                                                                                  kDocumentIID)
                                                      : InterfacePtr<IDocument>());
  return settings->QueryDocumentProfile(kind->kind, document.get(), kTrue);
}

// Filters the items, prepares what their frames lead to, then configures and runs the export
// command. The preparation comes before the command because it acts on the objects about to be
// exported.
ErrorCode ExportScrapItemsAsPDF(const UIDList& items, IRvStream* stream) {
  UIDList list;
  CollectPDFExportItems(items, list);
  // When every item carries the exclusion marker, the export fails here, before any undo sequence
  // or command exists.
  if (list.IsEmpty()) return kFailure;
  IDataBase* db = list.GetDataBase();
  UIDList found(db);
  for (UID uid : list) {
    InterfacePtr<IHierarchy> node = InstantiateAs<IHierarchy>(db, uid, kHierarchyIID);
    CollectReferencedObjects(node.get(), found);
  }
  if (!found.IsEmpty()) {
    // One sequence encloses all the preparation, and it is opened only when there is something to
    // prepare.
    IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
    for (UID uid : found) {
      InterfacePtr<IRvUnknown> content = InstantiateAs<IRvUnknown>(db, uid, kExportableContentIID);
      InterfacePtr<IContentPreparation> preparation(content, kContentPreparationIID);
      // Objects without the preparation interface are passed over and do not fail the export.
      if (preparation) preparation->PrepareForExport();
    }
    if (sequence) CmdUtils::EndAutoUndoSequence(sequence);
  }
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kScrapPDFExportCmdBoss));
  if (!cmd) return kFailure;
  // Without every setting the export would write something other than what was asked.
  InterfacePtr<IPDFExportPrefs> settings(cmd, kPDFExportSettingsIID);
  InterfacePtr<IPDFOutputPrefs> output(cmd, kPDFOutputPrefsIID);
  InterfacePtr<IBooleanCmdData> flag(cmd, kPDFExportFlagIID);
  InterfacePtr<IUIFlagData> uiFlags(cmd, kUIFlagDataIID);
  InterfacePtr<ITargetUIDData> profileData(cmd, kPDFExportProfileIID);
  InterfacePtr<IStreamCmdData> streamData(cmd, kStreamCmdDataIID);
  InterfacePtr<IPDFExportPrefs> exportPrefs(QuerySessionPreferences<IPDFExportPrefs>(kClipboardPDFExportPrefsIID));
  InterfacePtr<IPDFOutputPrefs> outputPrefs(QuerySessionPreferences<IPDFOutputPrefs>(kPDFOutputPrefsIID));
  // All the interfaces are checked before the first value is set, so a failure here leaves the
  // command unconfigured and unprocessed.
  if (!settings || !output || !flag || !uiFlags || !profileData || !streamData || !exportPrefs || !outputPrefs)
    return kFailure;
  cmd->SetItemList(list);
  settings->CopyFrom(exportPrefs.get());
  output->CopyFrom(outputPrefs.get());
  ErrorCode result = kFailure;
  {
    // The bar lives on the stack of this block while the command's settings hold its address, so
    // the address must be withdrawn before the block ends. Its range runs from 0 to the number of
    // items left after filtering.
    RangeProgressBar progress(RvString("Generating PDF"), 0, list.Length(), kFalse, kTrue, nullptr, 0);
    settings->SetProgressBar(&progress);
    flag->Set(kTrue);
    uiFlags->SetUIFlags(Q7::kSuppressUI);
    InterfacePtr<IRvUnknown> profile(QueryChosenProfile(exportPrefs->GetProfileChoice(), db));
    // Without a chosen profile the command keeps the profile reference it was created with.
    if (profile) profileData->SetRef(GetUIDRef(profile.get()));
    streamData->Set(stream);
    CmdUtils::ProcessCommand(cmd.get());
    // The outcome comes from the global error code, not from the return value of ProcessCommand,
    // and is read before the bar is torn down.
    result = ErrorUtils::RvGetGlobalErrorCode();
    settings->SetProgressBar(nullptr);
  }
  return result;
}

// Serves the outgoing direction only: both the question whether it can internalize and Internalize
// itself refuse whatever the flavor.
class PageItemDataExchHandlerPDFHelper : public IDataExchangeHandlerFlavorHelper {
 public:
  explicit PageItemDataExchHandlerPDFHelper(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  int32 GetPriority() const override { return 3; }
  DataExchangeResponse CanInternalize(IRvUnknown*, uint32) const override {
    return DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  DataExchangeResponse CanConvertExternalFlavor(IRvUnknown*, uint32 flavor) const override {
    return flavor == kPDFExternalFlavor && IsPDFOnClipboardEnabled() ? quirescrap::YesFor(flavor)
                                                                    : DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  void AddPromises(IRvUnknown*, IRvDataObject*, Q7Vector<DataExchangeResponse>& promises) const override {
    if (IsPDFOnClipboardEnabled()) AppendPromiseIfUnique(promises, quirescrap::YesFor(kPDFExternalFlavor));
  }
  void AddInternalizeableFlavors(IRvUnknown*, Flavors&) const override {}
  void AddExternalizeableFlavors(IRvUnknown*, Flavors& flavors) const override {
    if (IsPDFOnClipboardEnabled()) AppendFlavorIfUnique(flavors, kPDFExternalFlavor);
  }
  ErrorCode Externalize(IRvUnknown* handler, IRvDataObject*, uint32 flavor, IRvStream* stream) override {
    if (flavor != kPDFExternalFlavor) return kFailure;
    InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
    if (!scrap) return kFailure;
    // The copy belongs to this method and is freed on return, also when the export fails.
    std::unique_ptr<UIDList> items(scrap->CreateItemListCopy());
    return items ? ExportScrapItemsAsPDF(*items, stream) : kFailure;
  }
  ErrorCode Internalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kFailure; }

  // The flavor meant to lead is moved last, since each move puts its flavor ahead of the one
  // before. With PDF first, a list X, PDF, ZEVH becomes ZEVH, X, PDF and then PDF, ZEVH, X.
  // Missing preferences put PDF first.
  void ReorderFlavors(IRvUnknown*, Flavors& flavors) const override {
    InterfacePtr<IClipboardPrefs> prefs(QuerySessionPreferences<IClipboardPrefs>());
    const bool pdfFirst = !prefs || prefs->GetPDFFirst();
    const uint32 first = pdfFirst ? kPDFExternalFlavor : kZEVHExternalFlavor;
    const uint32 second = pdfFirst ? kZEVHExternalFlavor : kPDFExternalFlavor;
    MoveToFront(flavors, second);
    MoveToFront(flavors, first);
  }

 private:
  static void MoveToFront(Flavors& flavors, uint32 flavor) {
    auto it = std::find(flavors.begin(), flavors.end(), flavor);
    // A flavor that is not in the list is not added, so reordering never offers anything new.
    if (it == flavors.end()) return;
    flavors.erase(it);
    // Erasing may invalidate iterators, so the position is asked for anew.
    flavors.insert(flavors.begin(), flavor);
  }

  // The constructor takes no reference; the helper's own counting is forwarded to this boss.
  IRvUnknown* fBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(PageItemDataExchHandlerPDFHelper, kPageItemDataExchHandlerPDFHelperImpl);
