// Document windows: a small list per document of layout windows that draw nothing, each
// with its layout view, and of story windows; the session's front-to-back order of them;
// the utilities that find a window's view, search the windows and make the command that
// opens one; the application's frame; the document's window flag. Bringing a window
// forward brings its document to the front of the active context. A window that closes
// says so on its own subject, and a document's windows close before its database does.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IActiveContext.h"
#include "vellora/IActiveContextUtils.h"
#include "vellora/IApplicationFrame.h"
#include "vellora/IContextObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentWindowFlag.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ILayoutView.h"
#include "vellora/ILayoutWindowUtils.h"
#include "vellora/ISubject.h"
#include "vellora/IViewFrame.h"
#include "vellora/UIDList.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDocumentWindowListImpl{0xf2a30};
constexpr ImplementationID kLayoutWindowImpl{0xf2a31};
constexpr ImplementationID kLayoutViewImpl{0xf2a32};
constexpr ImplementationID kLayoutWindowUtilsImpl{0xf2a33};
constexpr ImplementationID kActiveContextUtilsImpl{0xf2a34};
constexpr ImplementationID kApplicationFrameImpl{0xf2a35};
constexpr ImplementationID kDocumentWindowFlagImpl{0xf2a36};
constexpr ImplementationID kWindowContextImpl{0xf2a37};
constexpr ImplementationID kOpenWindowCmdImpl{0xf2a38};
constexpr ClassID kLayoutViewBoss{0xf8a21};
constexpr ClassID kOpenWindowCmdBoss{0xf8a23};
constexpr ClassID kDocBoss{0xe01};
constexpr RvIID kDocumentIID{0xe02};
constexpr int32 kDefaultWindowSetting = 6;

// Stamps of bringing forward: the highest is the front window. Windows of one session at
// a time, on the main thread.
uint64_t gNextStamp = 0;

class DocumentWindowList;

// A window that goes stops being the context's front window.
void LeaveContext(IRvUnknown* window) {
  InterfacePtr<IContextObjects> context = QueryCurrentContext();
  InterfacePtr<IViewFrame> frame(window, UseDefaultIID());
  if (context && frame && context->GetContextObject(kViewFrameIID) == frame.get())
    context->SetContextObject(kViewFrameIID, nullptr);
}
// Every document's window list while its document is open.
std::vector<DocumentWindowList*> gWindowLists;

class LayoutView : public CRvUnknown<ILayoutView> {
 public:
  using CRvUnknown::CRvUnknown;
  void GetScale(RvReal& first, RvReal& second) const override {
    first = fScaleFirst;
    second = fScaleSecond;
  }
  RvPoint GetScrollPoint() const override { return fScroll; }
  int32 GetViewSetting() const override { return fSetting; }
  void SetScale(RvReal first, RvReal second) override {
    fScaleFirst = first;
    fScaleSecond = second;
  }
  void SetScrollPoint(const RvPoint& point) override { fScroll = point; }
  void SetViewSetting(int32 setting) override { fSetting = setting; }

 private:
  RvReal fScaleFirst = 1.0;
  RvReal fScaleSecond = 1.0;
  RvPoint fScroll{0.0, 0.0};
  int32 fSetting = 1;
};
VL_HOST_IMPLEMENTATION(LayoutView, kLayoutViewImpl);

class LayoutWindow : public CRvUnknown<IViewFrame> {
 public:
  using CRvUnknown::CRvUnknown;

  RvRect GetBounds() const override { return fBounds; }
  int32 GetWindowSetting() const override { return fSetting; }
  bool16 GetWindowFlag() const override { return fFlag; }
  UIDRef GetDocument() const override { return fDocument; }
  void BringToFront(int32, int32) override {
    fStamp = ++gNextStamp;
    IDataBase* db = fDocument.GetDataBase();
    InterfacePtr<IRvUnknown> document(db ? db->Instantiate(fDocument.GetUID(), kDocumentIID) : nullptr);
    // The object answered for the document interface is that interface (single
    // inheritance from IRvUnknown); this layer knows it by name only.
    vlhost::SetFrontDocument(reinterpret_cast<IDocument*>(document.get()));
    // The front window is what the clipboard's operations work in.
    if (InterfacePtr<IContextObjects> context = QueryCurrentContext()) context->SetContextObject(kViewFrameIID, this);
  }
  void Update(int32) override { ++fUpdates; }
  void SetBounds(const RvRect& bounds) override { fBounds = bounds; }
  void SetWindowSetting(int32 setting) override { fSetting = setting; }
  void SetWindowFlag(bool16 flag) override { fFlag = flag ? kTrue : kFalse; }

  void Show(const UIDRef& document, bool withView) {
    fDocument = document;
    if (withView) fView = InterfacePtr<IRvUnknown>(CreateObject(kLayoutViewBoss, kRvUnknownIID));
    fStamp = ++gNextStamp;
  }
  // A closed window names no document: its database may be gone.
  void Forget() {
    fDocument = UIDRef::gNull;
    fView.reset();
  }
  IRvUnknown* QueryView() const {
    if (fView) fView->AddRef();
    return fView.get();
  }
  uint64_t Stamp() const { return fStamp; }

 private:
  UIDRef fDocument;
  InterfacePtr<IRvUnknown> fView;
  RvRect fBounds;
  int32 fSetting = kDefaultWindowSetting;
  bool16 fFlag = kFalse;
  uint64_t fStamp = 0;
  int32 fUpdates = 0;
};
VL_HOST_IMPLEMENTATION(LayoutWindow, kLayoutWindowImpl);

LayoutWindow* AsWindow(IRvUnknown* object) {
  InterfacePtr<IViewFrame> frame(object, UseDefaultIID());
  // Only the host's own windows carry its frame; the boss keeps it alive.
  return frame ? static_cast<LayoutWindow*>(frame.get()) : nullptr;
}

// A window's context: the document it shows, while it shows one.
class WindowContext : public CRvUnknown<IContextObjects> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* GetContextObject(const RvIID& iid) const override {
    if (iid != kDocumentIID) return nullptr;
    LayoutWindow* window = AsWindow(fBoss);
    const UIDRef document = window ? window->GetDocument() : UIDRef::gNull;
    IDataBase* db = document.GetDataBase();
    if (!db || !db->IsValidUID(document.GetUID())) return nullptr;
    // The open document's database holds it; the context adds no reference.
    InterfacePtr<IRvUnknown> object(db->Instantiate(document.GetUID(), kDocumentIID));
    return object.get();
  }
  // What a window shows is set when it opens.
  void SetContextObject(const RvIID&, IRvUnknown*) override {}
};
VL_HOST_IMPLEMENTATION(WindowContext, kWindowContextImpl);

// The window says it goes (while it still names its document), then names none.
void AnnounceClosing(IRvUnknown* window) {
  LeaveContext(window);
  InterfacePtr<IRvUnknown> boss(window, kRvUnknownIID);
  if (InterfacePtr<ISubject> subject(window, UseDefaultIID()); subject)
    subject->Change(kWindowClosingMsg, kWindowProtocol, boss.get());
  if (LayoutWindow* frame = AsWindow(window)) frame->Forget();
}

void ListenForDataBaseCloses();

class DocumentWindowList : public CRvUnknown<IDocumentWindowList> {
 public:
  explicit DocumentWindowList(IRvUnknown* boss) : CRvUnknown(boss) {
    ListenForDataBaseCloses();
    gWindowLists.push_back(this);
  }
  ~DocumentWindowList() {
    std::erase(gWindowLists, this);
    CloseAll();
  }

  int32 GetWindowCount() const override { return static_cast<int32>(fWindows.size()); }
  IRvUnknown* GetNthWindow(int32 index) const override {
    return index >= 0 && index < GetWindowCount() ? fWindows[static_cast<size_t>(index)].get() : nullptr;
  }
  IRvUnknown* OpenWindow() override { return Open(kLayoutWindowBoss, true); }
  IRvUnknown* OpenStoryWindow() override { return Open(kStoryWindowBoss, false); }
  void CloseWindow(IRvUnknown* window) override {
    const auto at = std::find_if(fWindows.begin(), fWindows.end(),
                                 [&](const InterfacePtr<IRvUnknown>& w) { return w.get() == window; });
    if (at == fWindows.end()) return;
    // Held until it has said that it goes.
    InterfacePtr<IRvUnknown> going = std::move(*at);
    fWindows.erase(at);
    AnnounceClosing(going.get());
  }
  // The last window first.
  void CloseAll() {
    while (!fWindows.empty()) CloseWindow(fWindows.back().get());
  }
  IDataBase* DataBase() const { return ::GetDataBase(this); }

 private:
  IRvUnknown* Open(ClassID cls, bool withView) {
    InterfacePtr<IRvUnknown> window(CreateObject(cls, kRvUnknownIID));
    LayoutWindow* frame = AsWindow(window.get());
    if (!frame) return nullptr;
    frame->Show(::GetUIDRef(this), withView);
    fWindows.push_back(std::move(window));
    return fWindows.back().get();
  }

 public:

 private:
  std::vector<InterfacePtr<IRvUnknown>> fWindows;
};
VL_HOST_IMPLEMENTATION(DocumentWindowList, kDocumentWindowListImpl);

// Process-wide, as the close listeners are; each list checks the database it belongs to.
void ListenForDataBaseCloses() {
  static std::once_flag once;
  std::call_once(once, [] {
    vlhost::AddDataBaseCloseListener([](IDataBase* db) {
      std::vector<DocumentWindowList*> closing;
      for (DocumentWindowList* list : gWindowLists)
        if (list->DataBase() == db) closing.push_back(list);
      for (DocumentWindowList* list : closing)
        if (std::find(gWindowLists.begin(), gWindowLists.end(), list) != gWindowLists.end()) list->CloseAll();
    });
  });
}

// The windows of every open document, front first.
std::vector<LayoutWindow*> WindowsFrontToBack(IDataBase* only) {
  std::vector<LayoutWindow*> windows;
  for (const DocumentWindowList* own : gWindowLists) {
    if (only && own->DataBase() != only) continue;
    for (int32 w = 0; w < own->GetWindowCount(); ++w)
      if (LayoutWindow* frame = AsWindow(own->GetNthWindow(w))) windows.push_back(frame);
  }
  std::stable_sort(windows.begin(), windows.end(),
                   [](const LayoutWindow* a, const LayoutWindow* b) { return a->Stamp() > b->Stamp(); });
  return windows;
}

// Opens a layout window; windows are not stored, so there is nothing to undo.
class OpenWindowCmd : public Command {
 public:
  explicit OpenWindowCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  RvString* CreateName() override { return new RvString("Open Window", RvString::kNoTranslate); }
  void Do() override {
    IDataBase* db = GetItemListReference().GetDataBase();
    if (!db) db = NewestDocumentWithoutWindow();
    InterfacePtr<IDocumentWindowList> windows(
        db && db->IsValidUID(db->GetRootUID()) ? static_cast<IDocumentWindowList*>(db->Instantiate(db->GetRootUID(), kDocumentWindowListIID))
                                               : nullptr);
    IRvUnknown* window = windows ? windows->OpenWindow() : nullptr;
    if (!window) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SetItemList(UIDList(db, db->GetRootUID()));
  }

 private:
  static IDataBase* NewestDocumentWithoutWindow() {
    const std::vector<IDataBase*> open = vlhost::OpenDataBases();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      IDataBase* db = *it;
      if (db->GetClass(db->GetRootUID()) != kDocBoss) continue;
      const bool shown = std::any_of(gWindowLists.begin(), gWindowLists.end(), [&](const DocumentWindowList* list) {
        return list->DataBase() == db && list->GetWindowCount() > 0;
      });
      if (!shown) return db;
    }
    return nullptr;
  }
};
VL_HOST_IMPLEMENTATION(OpenWindowCmd, kOpenWindowCmdImpl);

class LayoutWindowUtils : public CRvUnknown<ILayoutWindowUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* QueryViewLayoutData(IRvUnknown* window) override {
    LayoutWindow* frame = AsWindow(window);
    return frame ? frame->QueryView() : nullptr;
  }
  ICommand* CreateOpenWindowCmd(IRvUnknown*) override {
    return static_cast<ICommand*>(CreateObject(kOpenWindowCmdBoss, kCommandIID));
  }
};
VL_HOST_IMPLEMENTATION(LayoutWindowUtils, kLayoutWindowUtilsImpl);

class ActiveContextUtils : public CRvUnknown<IActiveContextUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  UIDRef FindDocumentWindows(int32, std::vector<IRvUnknown*>* found, int32* count, WindowTest first,
                             WindowTest second) override {
    std::vector<LayoutWindow*> windows;
    std::vector<IRvUnknown*> objects;
    for (const DocumentWindowList* own : gWindowLists) {
      for (int32 w = 0; w < own->GetWindowCount(); ++w) {
        IRvUnknown* window = own->GetNthWindow(w);
        if ((first && !first(window)) || (second && !second(window))) continue;
        if (LayoutWindow* frame = AsWindow(window)) {
          windows.push_back(frame);
          objects.push_back(window);
        }
      }
    }
    std::vector<size_t> order(windows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return windows[a]->Stamp() > windows[b]->Stamp(); });
    if (found) {
      found->clear();
      for (size_t i : order) found->push_back(objects[i]);
    }
    if (count) *count = static_cast<int32>(order.size());
    return order.empty() ? UIDRef::gNull : windows[order.front()]->GetDocument();
  }
  IActiveContext* GetActiveContext() override { return ::GetActiveContext(); }
  IRvUnknown* GetActiveView(IDataBase* db) override {
    const std::vector<LayoutWindow*> windows = WindowsFrontToBack(db);
    return windows.empty() ? nullptr : windows.front()->GetBoss();
  }
};
VL_HOST_IMPLEMENTATION(ActiveContextUtils, kActiveContextUtilsImpl);

class ApplicationFrame : public CRvUnknown<IApplicationFrame> {
 public:
  using CRvUnknown::CRvUnknown;
  SysRect GetFrame() const override { return fFrame; }
  void SetFrame(const SysRect& frame) override { fFrame = frame; }

 private:
  SysRect fFrame{0, 0, 1280, 800};
};
VL_HOST_IMPLEMENTATION(ApplicationFrame, kApplicationFrameImpl);

// Not stored: the window sets it when the document's window state is captured or read.
class DocumentWindowFlag : public CRvUnknown<IDocumentWindowFlag> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 GetFlag() const override { return fFlag; }
  void SetFlag(bool16 flag) override { fFlag = flag ? kTrue : kFalse; }

 private:
  bool16 fFlag = kFalse;
};
VL_HOST_IMPLEMENTATION(DocumentWindowFlag, kDocumentWindowFlagImpl);

}  // namespace
