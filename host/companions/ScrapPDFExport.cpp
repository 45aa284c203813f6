// The scrap PDF export command with its data, the session's clipboard and PDF export
// preferences and the application's mode: the export draws the items of its list into
// one PDF page their size and writes the document into its stream.
#include <vector>

#include "documents/IUIFlagData.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IApplicationMode.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IClipboardPrefs.h"
#include "vellora/IDataBase.h"
#include "vellora/IPDFExportPrefs.h"
#include "vellora/IPDFOutputPrefs.h"
#include "vellora/IRvStream.h"
#include "vellora/IStreamCmdData.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ProgressBar.h"
#include "vlhost/Drawing.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Render.h"
#include "vlhost/ScrapPDFExport.h"

namespace vlhost {
namespace {

// Runs the export in two passes over the item list: the first joins the items' draw bounds into a
// page, the second draws the items into a PDF port of that size. The command's settings and stream
// are read from data interfaces on its own boss, so they must be set before it is processed. The
// finished bytes are gathered in memory and written to the stream at the end. Each run also leaves
// a record of its inputs in gLast, which LastScrapPDFExport hands out.
constexpr ImplementationID kClipboardPrefsImpl{0xf0b30};
constexpr ImplementationID kPDFExportPrefsImpl{0xf0b31};
constexpr ImplementationID kPDFOutputPrefsImpl{0xf0b32};
constexpr ImplementationID kApplicationModeImpl{0xf0b33};
constexpr ImplementationID kStreamCmdDataImpl{0xf0b34};
constexpr ImplementationID kScrapPDFExportCmdImpl{0xf0b35};

// One record for the whole program, replaced at each run of the export, including runs that fail.
ScrapPDFExportRecord gLast;

// Plain stored flags that all start as true, so PDF is first, on the clipboard and in every
// application mode until a setter says otherwise.
class ClipboardPrefs : public CRvUnknown<IClipboardPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 GetPDFFirst() const override { return fFirst; }
  bool16 GetPDFOnClipboard() const override { return fOnClipboard; }
  bool16 GetPDFInEveryApplicationMode() const override { return fEveryMode; }
  void SetPDFFirst(bool16 value) override { fFirst = value; }
  void SetPDFOnClipboard(bool16 value) override { fOnClipboard = value; }
  void SetPDFInEveryApplicationMode(bool16 value) override { fEveryMode = value; }

 private:
  bool16 fFirst = kTrue, fOnClipboard = kTrue, fEveryMode = kTrue;
};
VL_HOST_IMPLEMENTATION(ClipboardPrefs, kClipboardPrefsImpl);

class PDFExportPrefs : public CRvUnknown<IPDFExportPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  // The source may carry these preferences under either of two interface ids; the clipboard's is
  // tried first, then the export settings'. With neither, the present choice stays. The progress
  // bar is not copied, as it belongs to one run.
  void CopyFrom(const IRvUnknown* other) override {
    InterfacePtr<const IPDFExportPrefs> prefs(other, kClipboardPDFExportPrefsIID);
    if (!prefs) prefs = InterfacePtr<const IPDFExportPrefs>(other, kPDFExportSettingsIID);
    if (prefs) fChoice = prefs->GetProfileChoice();
  }
  int32 GetProfileChoice() const override { return fChoice; }
  void SetProfileChoice(int32 choice) override { fChoice = choice; }
  void SetProgressBar(BaseProgressBar* bar) override { fBar = bar; }
  BaseProgressBar* GetProgressBar() const override { return fBar; }

 private:
  int32 fChoice = 0;
  // A plain pointer that is neither owned nor released here, so the bar must outlive its use by
  // the export or be set back to null.
  BaseProgressBar* fBar = nullptr;
};
VL_HOST_IMPLEMENTATION(PDFExportPrefs, kPDFExportPrefsImpl);

class PDFOutputPrefs : public CRvUnknown<IPDFOutputPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  // Copies the version alone, and keeps the present one if the other object has no output
  // preferences.
  void CopyFrom(const IRvUnknown* other) override {
    InterfacePtr<const IPDFOutputPrefs> prefs(other, kPDFOutputPrefsIID);
    if (prefs) fVersion = prefs->GetVersion();
  }
  int32 GetVersion() const override { return fVersion; }
  void SetVersion(int32 minor) override { fVersion = minor; }

 private:
  int32 fVersion = 4;
};
VL_HOST_IMPLEMENTATION(PDFOutputPrefs, kPDFOutputPrefsImpl);

class ApplicationMode : public CRvUnknown<IApplicationMode> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetMode() const override { return fMode; }
  void SetMode(int32 mode) override { fMode = mode; }

 private:
  int32 fMode = 1;
};
VL_HOST_IMPLEMENTATION(ApplicationMode, kApplicationModeImpl);

class StreamCmdData : public CRvUnknown<IStreamCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(IRvStream* stream) override { fStream = stream; }
  IRvStream* Get() const override { return fStream; }

 private:
  // Held without taking a reference: whoever sets the stream must keep it alive until the command
  // has run.
  IRvStream* fStream = nullptr;
};
VL_HOST_IMPLEMENTATION(StreamCmdData, kStreamCmdDataImpl);

class ScrapPDFExportCmd : public Command {
 public:
  // The target is the application and not the items' database, and the command can't be undone:
  // bytes once written to the stream stay there.
  explicit ScrapPDFExportCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  RvString* CreateName() override { return new RvString("Export PDF", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IStreamCmdData> streamData(fBoss, kStreamCmdDataIID);
    InterfacePtr<IPDFExportPrefs> settings(fBoss, kPDFExportSettingsIID);
    IRvStream* stream = streamData ? streamData->Get() : nullptr;
    const UIDList* items = GetItemList();
    // Comes before the checks, so that a run refused for a missing stream or an empty list still
    // leaves its record.
    Record(items, settings.get());
    if (!stream || !items || items->IsEmpty() || !items->GetDataBase()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    IDataBase* db = items->GetDataBase();
    // One page that holds every item.
    bool any = false;
    // Holds a meaningful area only once any is true.
    RvRect page;
    for (UID uid : *items) {
      InterfacePtr<IRvUnknown> item(uid.IsValid() ? db->Instantiate(uid, kRvUnknownIID) : nullptr);
      const RvRect box = item ? ItemDrawBounds(item.get()) : RvRect();
      // An item with no object or no area adds nothing to the page; its empty box could otherwise
      // stretch the page to a place where nothing is drawn.
      if (box.IsEmpty()) continue;
      // The first box is taken whole, so the default rectangle never enters the union. After it
      // the edges only grow: left, top, right, bottom of 0, 0, 10, 10 joined with 5, -5, 20, 8
      // give 0, -5, 20, 10.
      page = any ? RvRect(std::min(page.Left(), box.Left()), std::min(page.Top(), box.Top()),
                          std::max(page.Right(), box.Right()), std::max(page.Bottom(), box.Bottom()))
                 : box;
      any = true;
    }
    // If no item had an area there is no page to make, and the export fails through the null port.
    InterfacePtr<IGraphicsPort> port(any ? NewPdfPort(page) : nullptr);
    if (!port) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    BaseProgressBar* progress = settings ? settings->GetProgressBar() : nullptr;
    // List order is drawing order, so a later item paints over an earlier one where they overlap.
    // Items with an empty box are drawn too.
    for (int32 n = 0; n < items->Length(); ++n) {
      InterfacePtr<IRvUnknown> item(items->At(n).IsValid() ? db->Instantiate(items->At(n), kRvUnknownIID) : nullptr);
      if (item) DrawItem(item.get(), port.get());
      // Counts items without an object as well, so the bar ends at the list's length: three items
      // give 1, 2, 3.
      if (progress) progress->SetPosition(n + 1);
    }
    std::vector<uint8> bytes;
    // Nothing has reached the stream yet, so a PDF that can't be finished, or comes out empty,
    // leaves the stream untouched.
    if (!FinishPdf(port.get(), bytes) || bytes.empty()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    stream->XferByte(bytes.data(), static_cast<int32>(bytes.size()));
    // The write's result is read from the stream afterwards; on an error some of the bytes may
    // already have gone out.
    if (stream->GetError() != 0) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  }

 private:
  void Record(const UIDList* items, const IPDFExportPrefs* settings) {
    // Starts from a fresh record, so that no value of an earlier run survives into this one.
    gLast = ScrapPDFExportRecord{};
    gLast.items = items ? items->Length() : 0;
    gLast.profileChoice = settings ? settings->GetProfileChoice() : 0;
    InterfacePtr<IPDFOutputPrefs> output(fBoss, kPDFOutputPrefsIID);
    gLast.pdfVersion = output ? output->GetVersion() : 0;
    InterfacePtr<IBooleanCmdData> flag(fBoss, kPDFExportFlagIID);
    gLast.flag = flag ? flag->Get() : kFalse;
    InterfacePtr<IUIFlagData> ui(fBoss, kUIFlagDataIID);
    // -1 marks a command without the flag interface, which keeps it apart from flags that are
    // present but 0.
    gLast.uiFlags = ui ? static_cast<int32>(ui->GetUIFlags()) : -1;
    InterfacePtr<ITargetUIDData> profile(fBoss, kPDFExportProfileIID);
    gLast.hasProfile = profile && (profile->GetUID().IsValid() || profile->QueryObject() != nullptr) ? kTrue : kFalse;
    BaseProgressBar* bar = settings ? settings->GetProgressBar() : nullptr;
    // Only the presence of a bar is kept, not its pointer, since the record outlives the command.
    gLast.hasProgress = bar ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(ScrapPDFExportCmd, kScrapPDFExportCmdImpl);

}  // namespace

// Returns a copy, which later exports don't change. Before the first export it holds the record's
// default values.
ScrapPDFExportRecord LastScrapPDFExport() { return gLast; }

}  // namespace vlhost
