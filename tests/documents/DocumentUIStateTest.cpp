// A document's window state through a running host: its defaults, its stored form in a
// real document file, damaged or foreign stored data, dirty marks, and capturing from
// windows that show no layout view.
#include <gtest/gtest.h>

#include <limits>

#include "DocumentFixture.h"
#include "documents/IDocumentUIState.h"
#include "vellora/IApplicationFrame.h"
#include "vellora/IDocumentWindowFlag.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/ILayoutView.h"
#include "vellora/ILayoutWindowUtils.h"
#include "vellora/IViewFrame.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vellora/ISession.h"
#include "vlhost/DataBaseHost.h"

namespace {

using namespace doctest;

// The id handed to ReadWrite below and expected in each recorded pre-dirty call, so it has to be
// the one under which the state is registered.
constexpr ImplementationID kDocumentUIStateImpl{0x1bb};

class DocumentUIStateTest : public DocumentFixture {
 protected:
  static InterfacePtr<IDocumentUIState> StateOf(IDocument* doc) {
    return InterfacePtr<IDocumentUIState>(doc, UseDefaultIID{});
  }
  // Application bounds are left out on purpose: a stored form of another version resets the values
  // checked here but still delivers its application bounds, so each test checks those by itself.
  static void ExpectDefaults(IDocumentUIState* state) {
    // Starting from 0, a GetZoom that wrote nothing would fail against 1.0 instead of passing by
    // chance.
    RvReal first = 0, second = 0;
    state->GetZoom(first, second);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 1.0);
    EXPECT_EQ(state->GetScrollPoint(), RvPoint(-1000000.0, -1000000.0));
    EXPECT_EQ(state->GetViewSetting(), 1);
    EXPECT_EQ(state->GetWindowSetting(), 6);
    EXPECT_EQ(state->GetWindowBounds(), kEmptyRect);
    EXPECT_FALSE(state->GetWindowFlag());
  }
  // The stored form written by hand: application bounds, version, then the rest.
  static std::vector<uchar> StoredForm(int32 version, RvReal zoom, int32 viewSetting) {
    // The stream writes into this local buffer, and the function returns a vector of its own, so
    // the result stays valid after buffer and stream are gone.
    MemXferBytes bytes;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    RvRect app(1, 2, 3, 4);
    app.ReadWrite(out.get());
    // The version follows the application bounds, so a reader has already taken the bounds when it
    // learns whether it knows the rest.
    out->XferInt32(version);
    RvRect window(10, 20, 30, 40);
    window.ReadWrite(out.get());
    out->XferReal(zoom);
    out->XferReal(zoom);
    RvPoint scroll(5, 6);
    scroll.ReadWrite(out.get());
    out->XferInt32(viewSetting);
    int32 windowSetting = 9;
    out->XferInt32(windowSetting);
    out->Close();
    return bytes.GetData();
  }
  // The length is separate from the vector so that a test can offer just the beginning of a
  // complete form. A failed assertion here leaves this helper only; the calling test goes on.
  static void Read(IDocumentUIState* state, const std::vector<uchar>& bytes, size_t length) {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(length)));
    ASSERT_TRUE(in);
    state->ReadWrite(in.get(), kDocumentUIStateImpl);
  }
};

TEST_F(DocumentUIStateTest, ANewStateSavedToAFileReadsBackItsDefaults) {
  IDocument* doc = NewDocument();
  InterfacePtr<IDocumentUIState> state = StateOf(doc);
  ASSERT_TRUE(state);
  ExpectDefaults(state.get());
  EXPECT_EQ(state->GetApplicationBounds(), kEmptyRect);
  state->SetViewSetting(1);  // marks it for the save, changes nothing

  const fs::path path = folder / "defaults.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  // The interface is released before its document closes, so that no reference outlives the object
  // it belongs to.
  state.reset();
  List()->CloseDoc(doc);

  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  InterfacePtr<IDocumentUIState> read = StateOf(reopened);
  ASSERT_TRUE(read);
  ExpectDefaults(read.get());
  EXPECT_EQ(read->GetApplicationBounds(), kEmptyRect);
}

TEST_F(DocumentUIStateTest, SetValuesAreStoredInTheDocumentFile) {
  IDocument* doc = NewDocument();
  InterfacePtr<IDocumentUIState> state = StateOf(doc);
  ASSERT_TRUE(state);
  // The two factors differ, so a store or load that swapped them would be noticed; ExpectDefaults
  // could not tell, as both defaults are 1.0.
  state->SetZoom(2.5, 0.75);
  state->SetScrollPoint(RvPoint(120.0, -40.5));
  state->SetViewSetting(4);

  const fs::path path = folder / "values.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  state.reset();
  List()->CloseDoc(doc);

  InterfacePtr<IDocumentUIState> read = StateOf(OpenDocument(path));
  ASSERT_TRUE(read);
  RvReal first = 0, second = 0;
  read->GetZoom(first, second);
  EXPECT_EQ(first, 2.5);
  EXPECT_EQ(second, 0.75);
  EXPECT_EQ(read->GetScrollPoint(), RvPoint(120.0, -40.5));
  EXPECT_EQ(read->GetViewSetting(), 4);
  // This test never sets the window setting, so the default 6 must come back beside the changed
  // values.
  EXPECT_EQ(read->GetWindowSetting(), 6);
}

TEST_F(DocumentUIStateTest, StoredFormReadsItsFieldsOnlyForVersionOne) {
  InterfacePtr<IDocumentUIState> state = StateOf(NewDocument());
  ASSERT_TRUE(state);
  // View setting 2 and window setting 9 both differ from the defaults 1 and 6, so a field that was
  // not read shows up.
  const std::vector<uchar> current = StoredForm(1, 3.0, 2);
  Read(state.get(), current, current.size());
  EXPECT_EQ(state->GetApplicationBounds(), RvRect(1, 2, 3, 4));
  EXPECT_EQ(state->GetWindowBounds(), RvRect(10, 20, 30, 40));
  EXPECT_EQ(state->GetScrollPoint(), RvPoint(5, 6));
  EXPECT_EQ(state->GetViewSetting(), 2);
  EXPECT_EQ(state->GetWindowSetting(), 9);

  // The same state is read again without a reset. It holds the values of version 1 by now, so the
  // defaults expected below must be put back by the read itself: view setting 1, neither the old
  // nor the newly stored 2.
  const std::vector<uchar> other = StoredForm(2, 3.0, 2);
  Read(state.get(), other, other.size());
  EXPECT_EQ(state->GetApplicationBounds(), RvRect(1, 2, 3, 4));
  ExpectDefaults(state.get());
}

TEST_F(DocumentUIStateTest, DamagedStoredFormsLeaveSaneValues) {
  InterfacePtr<IDocumentUIState> state = StateOf(NewDocument());
  ASSERT_TRUE(state);
  const std::vector<uchar> bytes = StoredForm(1, 3.0, 2);
  // The cuts leave nothing, a piece of the first rectangle, the beginning up to byte 36, and all
  // but the last byte. With eight-byte reals the rectangle takes 32 bytes and the version 4, so 36
  // ends right behind the version. Even the last cut, whose application bounds are complete, must
  // give them up: a short form is dropped as a whole, unlike one of another version.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{36}, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    // A value other than the default before each read, so that a read which merely left the state
    // alone would fail.
    state->SetViewSetting(5);
    Read(state.get(), bytes, cut);
    ExpectDefaults(state.get());
    EXPECT_EQ(state->GetApplicationBounds(), kEmptyRect);
  }

  const struct {
    RvReal zoom;
  } kBadZooms[] = {{0.0}, {-2.0}, {std::numeric_limits<RvReal>::quiet_NaN()}, {std::numeric_limits<RvReal>::infinity()}};
  // A zoom must be finite and above zero. NaN needs a case of its own, because each ordered
  // comparison with it is false and a plain test for zero or less lets it through. A bad zoom
  // costs only the zoom: view setting 3 of the same form is still taken.
  for (const auto& bad : kBadZooms) {
    SCOPED_TRACE(bad.zoom);
    const std::vector<uchar> form = StoredForm(1, bad.zoom, 3);
    Read(state.get(), form, form.size());
    RvReal first = 0, second = 0;
    state->GetZoom(first, second);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 1.0);
    EXPECT_EQ(state->GetViewSetting(), 3);
  }
}

TEST_F(DocumentUIStateTest, SettersMarkTheStateDirtyWithoutMarkingTheDocumentModified) {
  IDocument* doc = NewDocument();
  // Saved first, so that a modified mark found at the end could come only from the setters.
  ASSERT_EQ(doc->SaveAs(VlFile(folder / "dirty.vldoc")), kSuccess);
  InterfacePtr<IDocumentUIState> state = StateOf(doc);
  ASSERT_TRUE(state);
  // Recording starts after the save and the query, which leaves just the calls of the three
  // setters: one for each.
  vlhost::RecordPreDirtyCalls(true);
  state->SetZoom(2.0, 2.0);
  state->SetScrollPoint(RvPoint(1, 1));
  state->SetViewSetting(2);
  std::vector<vlhost::PreDirtyCall> calls = vlhost::TakePreDirtyCalls();
  vlhost::RecordPreDirtyCalls(false);
  ASSERT_EQ(calls.size(), 3u);
  for (const vlhost::PreDirtyCall& call : calls) {
    EXPECT_EQ(call.impl, kDocumentUIStateImpl);
    EXPECT_FALSE(call.modified);
  }
  EXPECT_FALSE(doc->IsModified());
}

// A list that can live on the stack: AddRef and Release count nothing, so it must outlive its
// users. QueryInterface answers null for each id, so the list can also play a window from which no
// view is to be had.
class Windows : public IDocumentWindowList {
 public:
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  int32 GetWindowCount() const override { return static_cast<int32>(fWindows.size()); }
  IRvUnknown* GetNthWindow(int32 index) const override {
    // The index is checked while still signed; a negative one cast to size_t would become a huge
    // position.
    return index >= 0 && index < GetWindowCount() ? fWindows[static_cast<size_t>(index)] : nullptr;
  }
  IRvUnknown* OpenWindow() override { return nullptr; }
  void CloseWindow(IRvUnknown*) override {}
  std::vector<IRvUnknown*> fWindows;
};

TEST_F(DocumentUIStateTest, CapturingFromWindowsWithoutALayoutViewChangesNothing) {
  InterfacePtr<IDocumentUIState> state = StateOf(NewDocument());
  ASSERT_TRUE(state);
  // Values unlike the defaults show both kinds of damage, a capture that overwrites the zoom and
  // one that resets it.
  state->SetZoom(3.0, 4.0);
  Windows none;
  Windows some;
  some.fWindows = {&some, nullptr};  // objects that show no view

  vlhost::RecordPreDirtyCalls(true);
  // Three ways to find no view: no list, an empty list, and a list whose entries are an object
  // without interfaces and a null pointer. None may mark the state dirty.
  state->CaptureFromWindow(nullptr);
  state->CaptureFromWindow(&none);
  state->CaptureFromWindow(&some);
  EXPECT_TRUE(vlhost::TakePreDirtyCalls().empty());
  vlhost::RecordPreDirtyCalls(false);

  RvReal first = 0, second = 0;
  state->GetZoom(first, second);
  EXPECT_EQ(first, 3.0);
  EXPECT_EQ(second, 4.0);
}

}  // namespace

namespace {

// The state is taken from the first window that shows a layout view, through the host's
// window, view, application frame and the document's flag holder; it is stored with the
// document, and the flag, never stored, comes back from the holder.
TEST_F(DocumentUIStateTest, CapturingFromTheDocumentsWindowTakesItsFrameViewAndTheApplication) {
  IDocument* doc = NewDocument();
  InterfacePtr<IDocumentWindowList> windows(doc, UseDefaultIID());
  ASSERT_TRUE(windows);
  InterfacePtr<IViewFrame> frame(windows->OpenWindow(), UseDefaultIID());
  ASSERT_TRUE(frame);
  frame->SetBounds(RvRect(10, 20, 610, 820));
  frame->SetWindowSetting(3);
  frame->SetWindowFlag(kTrue);
  Utils<ILayoutWindowUtils> utils;
  InterfacePtr<IRvUnknown> viewBoss(utils->QueryViewLayoutData(frame.get()));
  InterfacePtr<ILayoutView> view(viewBoss, UseDefaultIID());
  ASSERT_TRUE(view);
  view->SetScale(2.0, 1.5);
  view->SetScrollPoint(RvPoint(-30.0, 45.5));
  view->SetViewSetting(7);
  InterfacePtr<IRvUnknown> application(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplicationFrame> appFrame(application, UseDefaultIID());
  ASSERT_TRUE(appFrame);
  appFrame->SetFrame(SysRect{0, 22, 1440, 900});

  // The save comes before the capture, so that the document starts unmodified and has a file for
  // the later Save.
  ASSERT_EQ(doc->SaveAs(VlFile(folder / "window.vldoc")), kSuccess);
  InterfacePtr<IDocumentUIState> state = StateOf(doc);
  vlhost::RecordPreDirtyCalls(true);
  state->CaptureFromWindow(windows.get());
  // The capture takes over bounds, settings, zoom, scroll point and flag, yet marks the state once
  // for all of them.
  EXPECT_EQ(vlhost::TakePreDirtyCalls().size(), 1u);
  vlhost::RecordPreDirtyCalls(false);
  EXPECT_FALSE(doc->IsModified()) << "window state is no change of the document";
  EXPECT_EQ(state->GetWindowBounds(), RvRect(10, 20, 610, 820));
  EXPECT_EQ(state->GetWindowSetting(), 3);
  EXPECT_TRUE(state->GetWindowFlag());
  InterfacePtr<IDocumentWindowFlag> holder(doc, UseDefaultIID());
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->GetFlag());
  RvReal first = 0, second = 0;
  state->GetZoom(first, second);
  EXPECT_EQ(first, 2.0);
  EXPECT_EQ(second, 1.5);
  EXPECT_EQ(state->GetScrollPoint(), RvPoint(-30.0, 45.5));
  EXPECT_EQ(state->GetViewSetting(), 7);
  EXPECT_EQ(state->GetApplicationBounds(), RvRect(0, 22, 1440, 900));

  const fs::path path = folder / "window.vldoc";
  // The document does not count as modified here, so the dirty mark of the state alone has to be
  // enough for Save to write the captured values.
  ASSERT_EQ(doc->Save(), kSuccess);
  state.reset();
  frame.reset();
  windows.reset();
  holder.reset();
  List()->CloseDoc(doc);
  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  InterfacePtr<IDocumentUIState> read = StateOf(reopened);
  EXPECT_EQ(read->GetWindowBounds(), RvRect(10, 20, 610, 820));
  EXPECT_EQ(read->GetViewSetting(), 7);
  EXPECT_EQ(read->GetApplicationBounds(), RvRect(0, 22, 1440, 900));
  EXPECT_FALSE(read->GetWindowFlag()) << "a new holder's flag";
}

}  // namespace
