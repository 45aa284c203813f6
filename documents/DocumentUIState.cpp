// The state of a document's window, stored with the document: bounds, zoom, scroll
// position, the view's and the window's settings, and the application's frame.
#include <cmath>

#include "documents/IDocumentUIState.h"
#include "vellora/IApplicationFrame.h"
#include "vellora/IDocumentWindowFlag.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ILayoutView.h"
#include "vellora/ILayoutWindowUtils.h"
#include "vellora/IViewFrame.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CPersistDontSnapshotInterface.h"
#include "vellora/DBChangesMonitorDisabler.h"
#include "vellora/DBUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kDocumentUIStateImpl{0x1bb};
constexpr int32 kStoredVersion = 1;

constexpr RvReal kDefaultZoom = 1.0;
constexpr RvPoint kDefaultScrollPoint{-1000000.0, -1000000.0};
constexpr int32 kDefaultViewSetting = 1;
constexpr int32 kDefaultWindowSetting = 6;

bool IsFinite(const RvRect& r) {
  return std::isfinite(r.Left()) && std::isfinite(r.Top()) && std::isfinite(r.Right()) && std::isfinite(r.Bottom());
}
bool IsFinite(const RvPoint& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }
bool IsUsableZoom(RvReal zoom) { return std::isfinite(zoom) && zoom > 0.0; }

class DocumentUIState : public CPersistDontSnapshotInterface<IDocumentUIState> {
 public:
  using CPersistDontSnapshotInterface::CPersistDontSnapshotInterface;

  RvRect GetWindowBounds() const override { return fWindowBounds; }
  void GetZoom(RvReal& first, RvReal& second) const override {
    first = fZoomFirst;
    second = fZoomSecond;
  }
  void SetZoom(const RvReal& first, const RvReal& second) override {
    MarkDirty();
    fZoomFirst = first;
    fZoomSecond = second;
  }
  RvPoint GetScrollPoint() const override { return fScrollPoint; }
  void SetScrollPoint(const RvPoint& point) override {
    MarkDirty();
    fScrollPoint = point;
  }
  int32 GetViewSetting() const override { return fViewSetting; }
  void SetViewSetting(int32 setting) override {
    MarkDirty();
    fViewSetting = setting;
  }
  int32 GetWindowSetting() const override { return fWindowSetting; }
  RvRect GetApplicationBounds() const override { return fApplicationBounds; }
  bool16 GetWindowFlag() const override { return fWindowFlag; }

  void CaptureFromWindow(const IDocumentWindowList* windows) override {
    IRvUnknown* window = nullptr;
    InterfacePtr<IRvUnknown> view(FindLayoutView(windows, window));
    if (!view) return;
    MarkDirty();
    ResetWindowFields();
    InterfacePtr<IDocumentWindowFlag> flagHolder(fBoss, UseDefaultIID{});
    if (InterfacePtr<IViewFrame> frame(window, UseDefaultIID{}); frame) {
      fWindowFlag = frame->GetWindowFlag() ? kTrue : kFalse;
      if (flagHolder) flagHolder->SetFlag(fWindowFlag);
      fWindowBounds = frame->GetBounds();
      fWindowSetting = frame->GetWindowSetting();
    }
    if (InterfacePtr<ILayoutView> layout(view, UseDefaultIID{}); layout) {
      layout->GetScale(fZoomFirst, fZoomSecond);
      fScrollPoint = layout->GetScrollPoint();
      fViewSetting = layout->GetViewSetting();
    }
    CaptureApplicationBounds();
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    if (stream->IsReading()) ResetWindowFields();
    fApplicationBounds.ReadWrite(stream);
    int32 version = kStoredVersion;
    stream->XferInt32(version);
    if (version == kStoredVersion) {
      fWindowBounds.ReadWrite(stream);
      stream->XferRealNumber(fZoomFirst);
      stream->XferRealNumber(fZoomSecond);
      fScrollPoint.ReadWrite(stream);
      stream->XferInt32(fViewSetting);
      stream->XferInt32(fWindowSetting);
    }
    if (!stream->IsReading()) return;
    if (stream->GetStreamState() >= kStreamStateBad) {
      fApplicationBounds = kEmptyRect;
      ResetWindowFields();
      return;
    }
    KeepValuesSane();
    InterfacePtr<IDocumentWindowFlag> flagHolder(fBoss, UseDefaultIID{});
    if (flagHolder) fWindowFlag = flagHolder->GetFlag() ? kTrue : kFalse;
  }

 private:
  // Window state is no part of the document's changes: it is saved, marks nothing
  // modified and is never undone.
  void MarkDirty() {
    DBChangesMonitorDisabler noModifiedMark(::GetDataBase(fBoss));
    PreDirty(kDocumentUIStateImpl, kFalse);
  }

  void ResetWindowFields() {
    fWindowBounds = kEmptyRect;
    fZoomFirst = kDefaultZoom;
    fZoomSecond = kDefaultZoom;
    fScrollPoint = kDefaultScrollPoint;
    fViewSetting = kDefaultViewSetting;
    fWindowSetting = kDefaultWindowSetting;
    fWindowFlag = kFalse;
  }

  // Stored values come from files: a value no window could have falls back to its default.
  void KeepValuesSane() {
    if (!IsFinite(fApplicationBounds)) fApplicationBounds = kEmptyRect;
    if (!IsFinite(fWindowBounds)) fWindowBounds = kEmptyRect;
    if (!IsUsableZoom(fZoomFirst)) fZoomFirst = kDefaultZoom;
    if (!IsUsableZoom(fZoomSecond)) fZoomSecond = kDefaultZoom;
    if (!IsFinite(fScrollPoint)) fScrollPoint = kDefaultScrollPoint;
  }

  // The first window that shows a layout view: the view with a reference, and the window.
  static IRvUnknown* FindLayoutView(const IDocumentWindowList* windows, IRvUnknown*& window) {
    if (!windows) return nullptr;
    InterfacePtr<ILayoutWindowUtils> utils(static_cast<ILayoutWindowUtils*>(UtilsBoss::QueryUtils(kLayoutWindowUtilsIID)));
    if (!utils) return nullptr;
    const int32 count = windows->GetWindowCount();
    for (int32 i = 0; i < count; ++i) {
      IRvUnknown* candidate = windows->GetNthWindow(i);
      if (!candidate) continue;
      if (IRvUnknown* view = utils->QueryViewLayoutData(candidate)) {
        window = candidate;
        return view;
      }
    }
    return nullptr;
  }

  void CaptureApplicationBounds() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IApplicationFrame> frame(application.get(), UseDefaultIID{});
    if (frame) fApplicationBounds = RvRect(frame->GetFrame());
  }

  RvRect fWindowBounds = kEmptyRect;
  RvReal fZoomFirst = kDefaultZoom;
  RvReal fZoomSecond = kDefaultZoom;
  RvPoint fScrollPoint = kDefaultScrollPoint;
  int32 fViewSetting = kDefaultViewSetting;
  int32 fWindowSetting = kDefaultWindowSetting;
  bool16 fWindowFlag = kFalse;
  RvRect fApplicationBounds = kEmptyRect;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(DocumentUIState, kDocumentUIStateImpl);
