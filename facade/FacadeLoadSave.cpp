// Loading and saving swatches, and naming the unnamed colors.
#include <algorithm>
#include <cmath>
#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentUtils.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CAlert.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/ISwatchExchange.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/MFileUtility.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProgressBar.h"
#include "vellora/StringUtils.h"

namespace facade {
namespace {

// Loads swatches from a file into a swatch list, writes swatches to a file, and adds a database's
// unnamed colors to its named swatches. A load first asks ISwatchExchange whether it accepts the
// file; any other file is opened as a document, its named swatches are sorted into two lists, and
// both are brought over in one command sequence. The progress bar and the opened document are held
// by local objects, so each way out of a load cleans them up. Outcomes are returned as error
// codes.
RvString Key(const char* key) { return RvString(key, RvString::kTranslateDuringCall); }

// The alert's "^1" is the file's name as it is, never read as a key or a parameter.
void WarnAboutFile(const char* key, const VlFile& file) {
  // The text is translated here and not during the alert call, because the placeholder has to be
  // looked for in the final wording.
  RvString message(key, RvString::kDontTranslateDuringCall);
  message.Translate();
  RvString name(MFileUtility(file).GetFileName());
  name.SetTranslatable(kFalse);
  if (message.Contains(RvString("^1", RvString::kNoTranslate))) StringUtils::ReplaceStringParameters(&message, name);
  // Clears the global error before the alert; the caller still learns of the failure, since
  // LoadSwatches returns its own copy of the code.
  ErrorUtils::RvClearGlobalError();
  CAlert::WarningAlert(message);
}

// The bar of a load from a document; none when no alert may show.
class LoadProgress {
 public:
  explicit LoadProgress(bool shown) {
    // The range is 0 to 3 and the load stops at positions 1 and 2. Without a bar, Step returns
    // false at once, so a load without alerts cannot be cancelled here.
    if (shown) fBar = std::make_unique<RangeProgressBar>(Key("Load Swatches"), 0, 3, kFalse, kTrue, nullptr, 0);
  }
  // Moves on to the step; true when the user cancelled.
  bool Step(const char* task, int32 position) {
    if (!fBar) return false;
    fBar->SetTask(Key(task));
    fBar->SetPosition(position);
    if (!fBar->WasCancelled()) return false;
    // A cancel leaves no global error behind; the true returned here is what the caller turns into
    // kCancel.
    ErrorUtils::RvClearGlobalError();
    return true;
  }

 private:
  std::unique_ptr<RangeProgressBar> fBar;
};

// A document the load opened; closed again however the load ends.
class SourceDocument {
 public:
  SourceDocument() = default;
  // Two objects holding the same fOpened would both close the document, so copying is ruled out.
  SourceDocument(const SourceDocument&) = delete;
  SourceDocument& operator=(const SourceDocument&) = delete;
  ~SourceDocument() { Close(); }

  // The open document of the file, else the file opened; nil when it does not open.
  IDocument* Find(const VlFile& file, bool alerts) {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    // A document that was already open is returned without setting fOpened, so Close leaves it
    // open for whoever is using it.
    if (IDocument* open = list ? list->FindDocByFile(file) : nullptr) return open;
    Utils<IDocOpenUtils> opener;
    UIDRef ref = UIDRef::gNull;
    // A missing utility counts as kFailure and takes the same cleanup path below as an opening
    // that failed.
    const ErrorCode code = opener ? opener->OpenDocFile(ref, file, alerts ? Q7::kFullUI : Q7::kSuppressUI, kTrue, 1,
                                                        kFalse, 0)
                                  : kFailure;
    IDocument* document = ref.GetDataBase() ? static_cast<IDocument*>(
                                                  ref.GetDataBase()->Instantiate(ref.GetUID(), IDocument::kDefaultIID))
                                            : nullptr;
    // Gives back the reference that Instantiate added. The pointer returned is therefore borrowed:
    // callers must not release it, nor use it once this object has closed the document.
    if (document) document->Release();  // the document list holds it
    // Set before the outcome is tested, so a document that came back together with an error is
    // still closed by the Close below.
    fOpened = ref;
    if (code == kSuccess && document) return document;
    ErrorUtils::RvClearGlobalError();
    Close();
    // A cancel by the user shows no alert. If the opening reported success but gave no document,
    // kFailure stands in, so that the alert never carries a success code.
    if (alerts && code != kCancel)
      CAlert::WarningAlert(Key("kLoadSwatchesOpenDocError"), UIDRef::gNull, code == kSuccess ? kFailure : code);
    return nullptr;
  }

  // May run more than once: Find calls it after a failure and the destructor calls it again, and
  // the second call returns at the first test because fOpened has been emptied.
  void Close() {
    if (!fOpened.GetDataBase()) return;
    const UIDRef ref = fOpened;
    fOpened = UIDRef::gNull;
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(ref) : nullptr);
    // The load's own outcome stands, whatever the close leaves.
    GlobalErrorStatePreserver keep;
    if (handler) handler->Close(ref, Q7::kSuppressUI, 0, IDocFileHandler::kProcessClose);
  }

 private:
  UIDRef fOpened = UIDRef::gNull;
};

// The named swatches worth loading: no reserved or special swatch; tints of Black apart.
void SortSources(IDataBase* db, ISwatchList& list, UIDList& blackTints, UIDList& copies) {
  // These are the source list's own UIDs, so the comparison below holds only for swatches of that
  // same list.
  const UID reserved[] = {list.GetBlackSwatchUID(), list.GetPaperSwatchUID(), list.GetRegistrationSwatchUID(),
                          list.GetNoneSwatchUID()};
  Utils<IColorSystemUtils> colors;
  for (int32 i = 0; i < list.CountNamedSwatches(); ++i) {
    const UID uid = list.GetNthNamedSwatch(i).GetUID();
    if (std::find(std::begin(reserved), std::end(reserved), uid) != std::end(reserved)) continue;
    InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, uid);
    if (overrides && overrides->GetColorType() != kNormalColorType) continue;
    // A tint of -1 marks a color that is no tint: -1 + 1 is 0, below the tolerance, and the swatch
    // goes to the copies. A tint of 50 gives 51 and its root color is looked up.
    if (overrides && std::fabs(overrides->GetTint() + 1) >= 1e-8 && colors) {
      InterfacePtr<IColorOverrides> root(
          static_cast<IColorOverrides*>(colors->QueryRootColorInterface(db, uid, kColorOverridesIID)));
      // Only tints whose root is Black are set apart; a tint of another color is copied like any
      // other swatch.
      if (root && root->GetColorType() == kBlackColorType) {
        blackTints.Append(uid);
        continue;
      }
    }
    copies.Append(uid);
  }
}

// Brings the black tints over first, tied to the target's own Black, and then copies the rest.
// Both happen between BeginTransfer and EndTransfer and inside one sequence, so a failure of
// either is handed to FailSequence for the whole load.
ErrorCode CopyInto(ISwatchList& source, ISwatchList* target, UIDList* outLoaded, bool alerts) {
  IDataBase* from = ::GetDataBase(&source);
  IDataBase* to = ::GetDataBase(target);
  UIDList blackTints(from), copies(from);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(Key("Load Swatches"));
  SortSources(from, source, blackTints, copies);
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  if (map) map->BeginTransfer(from, to);
  UIDList scratch(to);
  UIDList& out = outLoaded ? *outLoaded : scratch;
  // Whatever the caller's list held is dropped; it starts empty and bound to the target's
  // database.
  out = UIDList(to);
  ErrorCode code = kSuccess;
  Utils<ISwatchUtils> utils;
  const UID black = target->GetBlackSwatchUID();
  // Drops the tints the target already has. The walk runs backwards because Remove shifts the
  // later entries: taking out index 2 of 4 moves only index 3, which has been seen already.
  for (int32 i = blackTints.Length() - 1; i >= 0; --i) {
    InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(from, blackTints[i]);
    UIDRef found;
    if (utils && overrides && utils->FindTintSwatch(black, overrides->GetTint(), target, &found)) blackTints.Remove(i);
  }
  if (!blackTints.IsEmpty() && utils) {
    out = utils->DuplicateSwatches(blackTints, target, kFalse, kFalse, kFalse, 2, RvString("", RvString::kNoTranslate),
                                   kFalse, kFalse, 0);
    // DuplicateSwatches returns the new swatches and no code, so its outcome has to be read from
    // the global error.
    code = ErrorUtils::RvGetGlobalErrorCode();
  }
  // Skipped when duplicating the tints failed, so that first error is the one reported.
  if (code == kSuccess) {
    Utils<IPrivateSwatchCommands> commands;
    code = commands ? commands->CopySwatches(copies, target, RvString("", RvString::kNoTranslate), &out, 0,
                                             kLoadSwatchCopy, alerts ? kTrue : kFalse, kResolveBaseColorsSilently)
                    : kFailure;
  }
  // Runs after success and failure alike, so the transfer begun above does not stay open.
  if (map) map->EndTransfer();
  if (code != kSuccess) return FailSequence(sequence, code);
  CmdUtils::EndCommandSequence(sequence);
  // Read after the sequence has ended, so an error raised by ending it also reaches the caller.
  return ErrorUtils::RvGetGlobalErrorCode();
}

// The named swatches of the document in the file copied into the target list.
ErrorCode LoadSwatchesFromDocument(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts) {
  const bool alerts = !noAlerts;
  // Declared before the source document and therefore destroyed after it, so the bar outlives the
  // closing of the document.
  LoadProgress progress(alerts);
  if (progress.Step("Opening document...", 1)) return kCancel;
  SourceDocument opened;
  IDocument* document = opened.Find(file, alerts);
  if (!document) return kLoadSwatchesOpenDocError;
  IDataBase* db = ::GetDataBase(document);
  // Find can return the target's own document when the file is already open, and its list must not
  // be copied into itself. A null target also ends here, before CopyInto would dereference it.
  if (!target || db == ::GetDataBase(target)) {
    if (alerts) CAlert::WarningAlert(Key("kLoadSwatchesActiveDocError"));
    return kLoadSwatchesFromActiveDocError;
  }
  InterfacePtr<ISwatchList> source = At<ISwatchList>(db, document->GetDocWorkSpace().GetUID(), kSwatchListIID);
  const int32 named = source ? source->CountNamedSwatches() : 0;
  // By now the document may have been opened for this load; returning here closes it through the
  // destructor.
  if (progress.Step("Loading swatches...", 2)) return kCancel;
  // A document without a swatch list counts as 0. Reserved swatches are still included in the
  // count, so CopyInto may be given a list from which nothing is left to copy.
  if (named == 0) return kNoSwatchesToLoadError;
  return CopyInto(*source, target, outLoaded, alerts);
}

}  // namespace

ErrorCode LoadSwatches(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts) {
  Utils<ISwatchExchange> exchange;
  // Without the exchange utility, each file is treated as a document.
  if (!exchange || !exchange->AcceptsFile(file)) return LoadSwatchesFromDocument(target, file, outLoaded, noAlerts);
  const ErrorCode code = exchange->LoadSwatches(file, target);
  if (code != kSuccess && !noAlerts) WarnAboutFile("kLoadSwatchesNotSwatchbookError", file);
  return code;
}

ErrorCode SaveSwatchesToFile(const VlFile& file, const UIDList& swatches, bool16) {
  Utils<ISwatchExchange> exchange;
  if (!exchange || !exchange->AcceptsFile(file)) return kSuccess;
  if (exchange->WriteSwatches(file, swatches)) return kSuccess;
  // WriteSwatches answers only true or false, so the code is chosen here and is both set globally
  // and returned.
  ErrorUtils::RvSetGlobalErrorCode(kSaveSwatchesFailedError);
  return kSaveSwatchesFailedError;
}

ErrorCode AddAllUnnamedColors(IDataBase* db, UIDList* outNew) {
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
  if (!list) return kFailure;
  // Made before the command so that it can collect the changes while the command runs.
  InterfacePtr<ISwatchesRIDXNotificationData> notification(
      CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss, kSwatchesRIDXNotificationDataIID));
  if (notification) notification->SetMode(1);
  UIDList unnamed(db);
  // The list holds its named swatches first, so the unnamed ones fill the rest: with 10 named of
  // 14 in all, the loop visits indexes 10 to 13.
  for (int32 i = list->CountNamedSwatches(); i < list->CountSwatches(); ++i) {
    const UID uid = list->GetNthSwatch(i).GetUID();
    // Unnamed swatches of other classes, such as gradients, are passed over.
    if (db->GetClass(uid) == kColorBoss) unnamed.Append(uid);
  }
  // Tested before the sequence begins, so a database with nothing to add gets no empty step. The
  // caller's list is left as it was.
  if (unnamed.IsEmpty()) return kSuccess;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  Utils<ISwatchUsageUtils> usage;
  ErrorCode code = usage ? usage->AddUnnamedColorsToSwatchList(db, unnamed, notification.get()) : kFailure;
  // Both the returned code and the global error must be clear before the result is read.
  if (code == kSuccess) code = ErrorUtils::RvGetGlobalErrorCode();
  if (code != kSuccess) return FailSequence(sequence, code);
  // This is another interface of the notification object handed to the command, so it is of use
  // only after the command has run.
  InterfacePtr<ISwatchesRIDXNotificationUpdateHelper> helper(notification, kSwatchesRIDXNotificationUpdateHelperIID);
  UIDList replaced(db), made(db);
  if (helper) {
    // The replay comes before the changes are read. Without a helper, both lists stay empty and
    // the caller receives an empty list with success.
    helper->Replay(3);
    helper->GetRecordedChanges(replaced, made);
  }
  if (outNew) *outNew = made;
  if (sequence) sequence->SetName(Key("Add All Unnamed Color Swatches"));
  CmdUtils::EndCommandSequence(sequence);
  return kSuccess;
}

}  // namespace facade
