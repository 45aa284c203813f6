// Drawing: the image port really draws (text in a real font, transforms, clipping,
// opacity), the font manager measures, and the draw-event dispatcher runs handlers.
#include <gtest/gtest.h>

#include <fstream>

#include "vellora/CRvUnknown.h"
#include "vellora/IDrwEvtHandler.h"
#include "vellora/IFontMgr.h"
#include "vellora/ISession.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Drawing.h"
#include "vltest/TestHost.h"

namespace {

// Draws text and rectangles into image ports and judges the result by ink bounds and single
// pixels, measures text through the session's font manager, and sends draw events to handlers
// registered by priority. The font helpers query the session, so they depend on the test host the
// fixture owns. Each port starts with a fresh drawing state, while the event dispatcher belongs to
// the session, so handlers have to be taken off it again. The last test checks how color UIDs are
// turned into indexes.
class DrawingTest : public ::testing::Test {
 protected:
  InterfacePtr<IFontMgr> Fonts() { return InterfacePtr<IFontMgr>(GetExecutionContextSession(), UseDefaultIID()); }
  InterfacePtr<IGraphicsPort> Port(int32 w = 200, int32 h = 100) {
    return InterfacePtr<IGraphicsPort>(vlhost::NewImagePort(w, h));
  }
  // A failed ASSERT in here leaves only this helper, and the test goes on without text; the
  // callers notice by checking that the ink bounds are not empty.
  void Text(IGraphicsPort* port, const char16_t* text, RvReal x, RvReal y, RvReal size = 20) {
    InterfacePtr<IFontMgr> fonts = Fonts();
    RvReal ratio = 0.7;
    InterfacePtr<IFontFace> face(fonts->QueryDefaultFont(fonts->GetDefaultFontName(), 2.0, ratio, 0));
    ASSERT_TRUE(face);
    // The matrix carries the font size: a plain scale by size in both directions.
    port->SelectFont(face.get(), RvMatrix(size, 0, 0, size, 0, 0));
    // The length is counted in UTF-16 units and leaves out the terminating zero.
    port->ShowText(x, y, static_cast<int32>(std::char_traits<char16_t>::length(text)), text, 1, 1, 0);
  }

  vltest::TestHost fHost;
};

TEST_F(DrawingTest, FontsAreFoundByFamilyAndMeasured) {
  InterfacePtr<IFontMgr> fonts = Fonts();
  ASSERT_TRUE(fonts);
  EXPECT_EQ(fonts->GetDefaultFontName().GetUTF8String(), "DejaVu Sans");
  InterfacePtr<IFontFace> face(
      fonts->QueryFont(RvString("DejaVu Sans", RvString::kNoTranslate), RvString("Bold", RvString::kNoTranslate)));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->GetStyleName().GetUTF8String(), "Bold");
  // An unknown family gives null and not some substitute font.
  EXPECT_EQ(fonts->QueryFont(RvString("No Such Family 42", RvString::kNoTranslate), RvString()), nullptr);

  InterfacePtr<IFontInstance> at10(fonts->QueryFontInstance(face.get(), RvMatrix(10, 0, 0, 10, 0, 0), 0));
  InterfacePtr<IFontInstance> at20(fonts->QueryFontInstance(face.get(), RvMatrix(20, 0, 0, 20, 0, 0), 0));
  ASSERT_TRUE(at10 && at20);
  EXPECT_GT(at10->GetAscent(), 5);
  EXPECT_GT(at10->GetDescent(), 1);
  RvString word("Draft", RvString::kNoTranslate);
  // Twice the size must give twice the width; the half unit of slack is for rounding.
  EXPECT_NEAR(at20->MeasureText(word, 0), 2 * at10->MeasureText(word, 0), 0.5);
  // The second argument acts as a starting position: from 2 the rest is shorter than the whole
  // word, and 99 lies past its five letters, so nothing is measured.
  EXPECT_LT(at10->MeasureText(word, 2), at10->MeasureText(word, 0));
  EXPECT_EQ(at10->MeasureText(word, 99), 0);
  EXPECT_EQ(fonts->QueryFontInstance(nullptr, RvMatrix(), 0), nullptr);
}

TEST_F(DrawingTest, TextLandsOnItsBaselineAndTurnsWithTheTransform) {
  InterfacePtr<IGraphicsPort> port = Port();
  Text(port.get(), u"WWWW", 20, 60);
  vlhost::PixelBox box = vlhost::InkBounds(port.get());
  ASSERT_FALSE(box.IsEmpty());
  EXPECT_NEAR(box.left, 20, 3);
  EXPECT_LE(box.bottom, 61);  // capitals sit on the baseline
  // At size 20 the capitals should rise about 15 above the baseline at 60, which puts the top near
  // 45.
  EXPECT_NEAR(box.top, 60 - 15, 4);
  int32 width = box.right - box.left;

  // A quarter turn about the baseline's left end: the text now runs upward.
  InterfacePtr<IGraphicsPort> turned = Port(200, 200);
  RvMatrix m;
  // The steps apply in order: the pivot 100, 150 moves to the origin, the turn happens there, and
  // the pivot moves back. Without the two moves the text would swing about the port's corner.
  m.Translate(-100, -150).Rotate(90).Translate(100, 150);
  turned->Concat(m);
  Text(turned.get(), u"WWWW", 100, 150);
  vlhost::PixelBox up = vlhost::InkBounds(turned.get());
  ASSERT_FALSE(up.IsEmpty());
  EXPECT_NEAR(up.bottom, 150, 3);
  // The turned text is as tall as the upright text was wide, since a quarter turn swaps the two
  // extents.
  EXPECT_NEAR(up.bottom - up.top, width, 4);
  EXPECT_LT(up.right - up.left, width / 2);
}

TEST_F(DrawingTest, ClipOpacityAndStateStack) {
  InterfacePtr<IGraphicsPort> port = Port();
  port->SaveState();
  // The clip is set after SaveState, so RestoreState removes it together with the color and the
  // opacity. It ends at x 50, which is why the pixel at x 100 stays white although the fill
  // reaches 200.
  port->RectOperation(RvRect(0, 0, 50, 100));
  port->SetRGBColor(1, 0, 0);
  port->SetOpacity(0.5, 0);
  port->RectFill(0, 0, 200, 100);
  port->RestoreState();
  vlhost::Pixel inside = vlhost::PixelAt(port.get(), 10, 10);
  EXPECT_EQ(inside.r, 255);
  EXPECT_NEAR(inside.g, 128, 2);  // red at half opacity over white
  EXPECT_EQ(vlhost::PixelAt(port.get(), 100, 10), (vlhost::Pixel{255, 255, 255, 255}));  // clipped away

  port->RestoreState();  // unbalanced: nothing happens
  // Starts at x 100, outside the old clip, so it shows that the clip is gone as well as the red
  // and the opacity.
  port->RectFill(100, 0, 10, 10);  // the restored state: opaque black
  EXPECT_EQ(vlhost::PixelAt(port.get(), 105, 5), (vlhost::Pixel{0, 0, 0, 255}));
  port->Concat(RvMatrix(0, 0, 0, 0, 0, 0));  // singular: refused, drawing goes on
  port->RectFill(150, 0, 10, 10);
  EXPECT_EQ(vlhost::PixelAt(port.get(), 155, 5), (vlhost::Pixel{0, 0, 0, 255}));

  InterfacePtr<IPortTextMode> mode(port, UseDefaultIID());
  ASSERT_TRUE(mode);
  int32 value = 1;
  // Exchanges the variable with the port's mode: the first call hands back the initial 0 and
  // stores 1, the second hands that 1 back.
  mode->SwapTextMode(value);
  EXPECT_EQ(value, 0);
  mode->SwapTextMode(value);
  EXPECT_EQ(value, 1);

  auto path = fHost.GetProfileFolder() / "port.png";
  ASSERT_TRUE(vlhost::WritePng(port.get(), path));
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison skips
  // byte 0.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  // A port without any width is not made at all.
  EXPECT_EQ(vlhost::NewImagePort(0, 10), nullptr);
}

// Logs each event it gets and answers with a fixed stop flag. AddRef and Release do nothing, so
// the object can live on the stack, and its owner must unregister it before it goes out of scope.
class CountingHandler : public IDrwEvtHandler {
 public:
  CountingHandler(std::vector<std::string>& log, std::string name, bool stop)
      : fLog(log), fName(std::move(name)), fStop(stop) {}
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void Register(IDrwEvtDispatcher* d) override { d->RegisterHandler(kEndSpreadMessage, this, 1); }
  void UnRegister(IDrwEvtDispatcher* d) override { d->UnRegisterHandler(kEndSpreadMessage, this); }
  bool16 HandleEvent(const ClassID& id, DrawEventData*) override {
    fLog.push_back(fName + (id == kEndSpreadMessage ? " spread" : " layer"));
    return fStop;
  }

 private:
  // A reference shared by several handlers, so one log shows the order in which they ran.
  std::vector<std::string>& fLog;
  std::string fName;
  bool fStop;
};

TEST_F(DrawingTest, DispatcherRunsHandlersByPriorityUntilOneStops) {
  InterfacePtr<IDrwEvtDispatcher> dispatcher(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(dispatcher);
  std::vector<std::string> log;
  CountingHandler a(log, "a", false), b(log, "b", true), c(log, "c", false);
  a.Register(dispatcher.get());
  // Lower numbers run first: c at 0, a at 1, b at 2. Since b is last, its stop only shows in the
  // result of DispatchEvent.
  dispatcher->RegisterHandler(kEndSpreadMessage, &b, 2);
  dispatcher->RegisterHandler(kEndSpreadMessage, &c, 0);
  dispatcher->RegisterHandler(kEndLayerMessage, &c, 0);
  a.Register(dispatcher.get());  // twice: still once
  DrawEventData data;
  EXPECT_TRUE(dispatcher->DispatchEvent(kEndSpreadMessage, &data));
  EXPECT_EQ(log, (std::vector<std::string>{"c spread", "a spread", "b spread"}));
  log.clear();
  dispatcher->UnRegisterHandler(kEndSpreadMessage, &b);
  // With b gone no handler stops the event, so the result turns false.
  EXPECT_FALSE(dispatcher->DispatchEvent(kEndSpreadMessage, &data));
  EXPECT_FALSE(dispatcher->DispatchEvent(kEndLayerMessage, &data));
  EXPECT_EQ(log, (std::vector<std::string>{"c spread", "a spread", "c layer"}));
  // The dispatcher holds plain pointers to these locals, so the remaining ones are removed before
  // the function ends.
  dispatcher->UnRegisterHandler(kEndSpreadMessage, &a);
  dispatcher->UnRegisterHandler(kEndSpreadMessage, &c);
  dispatcher->UnRegisterHandler(kEndLayerMessage, &c);
}

// Stored color UIDs are untrusted: one damaged byte gives no color, not an overflow.
TEST_F(DrawingTest, UIColorsRefuseDamagedUIDs) {
  Utils<IUIColorUtils> colors;
  ASSERT_TRUE(colors);
  // An index is the UID minus 1. The values include 0, which would give -1, and 0x80000000, where
  // subtracting as a signed number would overflow.
  const uint32 damaged[] = {0, 11, 0x80000000u, 0x80000009u, 0xffffffffu, 0x7fffffffu};
  for (uint32 value : damaged) {
    EXPECT_EQ(colors->GetUIColorIndex(UID(value), nullptr), -1) << value;
    const UIColorRGB rgb = colors->GetUIColorRGB(nullptr, UID(value));
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0.0) << value;
  }
  EXPECT_EQ(colors->GetUIColorIndex(UID(9), nullptr), 8);
  EXPECT_EQ(colors->GetUIColorIndex(UID(1), nullptr), 0);
}

}  // namespace
