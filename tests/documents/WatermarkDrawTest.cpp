// The watermark drawn on rendered pages: in front of or behind the page items, on every
// page of a spread, placed, turned, colored and faded as its record says.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentFixture.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IWatermarkData.h"
#include "vellora/CmdUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Drawing.h"
#include "vlhost/Render.h"

namespace {

using doctest::DocumentFixture;
namespace fs = std::filesystem;

template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, T::kDefaultIID)));
}

bool IsReddish(vlhost::Pixel p) { return p.r > 200 && p.g < 70 && p.b < 70; }
bool IsDark(vlhost::Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }

// Where the pixels that pass the test lie; empty when none does.
template <class Test>
vlhost::PixelBox BoundsOf(IGraphicsPort* port, Test test, int32 top = 0, int32 bottom = 1 << 30) {
  vlhost::PixelBox box{1 << 30, 1 << 30, -1, -1};
  for (int32 y = std::max(top, 0); y < std::min(bottom, vlhost::ImageHeight(port)); ++y)
    for (int32 x = 0; x < vlhost::ImageWidth(port); ++x)
      if (test(vlhost::PixelAt(port, x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box.right < 0 ? vlhost::PixelBox{} : box;
}
vlhost::PixelBox RedBounds(IGraphicsPort* port, int32 top = 0, int32 bottom = 1 << 30) {
  return BoundsOf(port, IsReddish, top, bottom);
}

int32 CountLines(IGraphicsPort* port, const std::string& prefix) {
  const auto& log = vlhost::PortLog(port);
  return static_cast<int32>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0;
  }));
}

class WatermarkDrawTest : public DocumentFixture {
 protected:
  // A spread of `pages` pages of 300 x 200 points side by side, the pages' layer and two
  // more, and on the first of those a thick black line across the first page's middle.
  void SetUp() override {
    DocumentFixture::SetUp();
    fDoc = NewDocument();
    fDb = GetDataBase(fDoc);
  }
  UID MakeSpread(int32 pages) {
    UID spread = fDb->NewUID(kSpreadBoss);
    EXPECT_TRUE(Get<ISpreadUIDList>(fDb, fDb->GetRootUID())->Append(spread));
    InterfacePtr<ISpread> s = Get<ISpread>(fDb, spread);
    for (int32 i = 0; i < pages; ++i) s->AddPage(RvRect(300.0 * i, 0, 300.0 * (i + 1), 200));
    s->AddLayer();  // the pages' own layer
    UID layer = s->AddLayer();
    s->AddLayer();
    UID line = fDb->NewUID(kSplineItemBoss);
    Get<IItemGraphicAttributes>(fDb, line)->SetStrokeWeight(40);
    Q7Vector<RvPathPoint> points;
    points.push_back(RvPathPoint(RvPoint(0, 100)));
    points.push_back(RvPathPoint(RvPoint(300, 100)));
    Get<IPathGeometry>(fDb, line)->AddPath(points, kFalse);
    EXPECT_TRUE(Get<IHierarchy>(fDb, layer)->AddChild(line));
    return spread;
  }
  // The fixture's documents start without UI colors; this one gives the document a red
  // one of its own, through the command.
  UID NewUIColor(const Q7Vector<RvReal>& rgb) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewUIColorCmdBoss));
    InterfacePtr<IRvUnknown> workspace(fDb->Instantiate(fDoc->GetDocWorkSpace().GetUID(), kRvUnknownIID));
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(workspace.get());
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, rgb);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return cmd->GetItemListReference().First();
  }
  UID OwnRed() {
    if (fRed == kInvalidUID) fRed = NewUIColor({1, 0, 0});
    return fRed;
  }
  void SetWatermark(void (*change)(WatermarkSettings&), UID color) {
    Utils<IWatermarkDataFacade> facade;
    WatermarkSettings s;
    ASSERT_EQ(facade->GetWatermarkData(fDoc->GetDocWorkSpace(), s), 0);
    s.visible = kTrue;
    s.text = WideString(RvString("HHHH", RvString::kNoTranslate));
    s.color = color;
    s.opacity = 100;
    s.pointSize = 60;
    change(s);
    ASSERT_EQ(facade->SetWatermarkData(fDoc->GetDocWorkSpace(), s), kSuccess);
  }
  void SetWatermark(void (*change)(WatermarkSettings&)) { SetWatermark(change, OwnRed()); }
  InterfacePtr<IGraphicsPort> Render(int32 page = 0, uint32 flags = 0) {
    return InterfacePtr<IGraphicsPort>(vlhost::RenderPage(fDb, page, 1.0, flags));
  }

  IDocument* fDoc = nullptr;
  IDataBase* fDb = nullptr;
  UID fRed = kInvalidUID;
};

TEST_F(WatermarkDrawTest, InFrontItCoversThePageItemsAndBehindThemItIsCovered) {
  MakeSpread(1);
  SetWatermark([](WatermarkSettings& s) { s.drawInBack = kFalse; });
  InterfacePtr<IGraphicsPort> front = Render();
  ASSERT_TRUE(front);
  // The text is centred on the page, across the black line (rows 80 to 120): in front,
  // red shows on the line.
  vlhost::PixelBox onLine = RedBounds(front.get(), 85, 115);
  ASSERT_FALSE(onLine.IsEmpty());
  EXPECT_NEAR((onLine.left + onLine.right) / 2.0, 150, 6);
  EXPECT_EQ(CountLines(front.get(), "ShowText"), 1);

  SetWatermark([](WatermarkSettings& s) { s.drawInBack = kTrue; });
  InterfacePtr<IGraphicsPort> back = Render();
  // Behind: the line covers it, but above and below the line it shows.
  EXPECT_TRUE(RedBounds(back.get(), 85, 115).IsEmpty());
  EXPECT_FALSE(RedBounds(back.get(), 0, 80).IsEmpty());
  EXPECT_TRUE(IsDark(vlhost::PixelAt(back.get(), onLine.left + 2, 100)));
  // Only the end of the first of the two layers draws it.
  EXPECT_EQ(CountLines(back.get(), "ShowText"), 1);
}

TEST_F(WatermarkDrawTest, WhatIsNotToBeDrawnIsNot) {
  MakeSpread(1);
  struct Case {
    const char* what;
    void (*change)(WatermarkSettings&);
    uint32 flags;
    int32 texts;
  };
  const Case cases[] = {
      {"invisible", [](WatermarkSettings& s) { s.visible = kFalse; }, 0, 0},
      {"empty text", [](WatermarkSettings& s) { s.text = WideString(); }, 0, 0},
      {"output, not printed", [](WatermarkSettings& s) { s.print = kFalse; }, kDrawFlagOutput, 0},
      {"output, printed", [](WatermarkSettings& s) { s.print = kTrue; }, kDrawFlagOutput, 1},
      {"screen, not printed", [](WatermarkSettings& s) { s.print = kFalse; }, 0, 1},
  };
  for (const Case& c : cases) {
    SetWatermark(c.change);
    InterfacePtr<IGraphicsPort> port = Render(0, c.flags);
    ASSERT_TRUE(port);
    EXPECT_EQ(CountLines(port.get(), "ShowText"), c.texts) << c.what;
  }
}

TEST_F(WatermarkDrawTest, ColorAndOpacityComeFromTheRecord) {
  MakeSpread(1);
  SetWatermark([](WatermarkSettings& s) {
    s.drawInBack = kFalse;
    s.opacity = 50;
    s.verticalPosition = kWatermarkLeftOrTop;
  });
  InterfacePtr<IGraphicsPort> half = Render();
  EXPECT_NE(std::find(vlhost::PortLog(half.get()).begin(), vlhost::PortLog(half.get()).end(), "SetOpacity 0.5"),
            vlhost::PortLog(half.get()).end());
  // Half-faded red over white inside the strokes, and nothing fully red.
  auto halfRed = [](vlhost::Pixel p) { return p.r > 240 && p.g > 115 && p.g < 140 && p.b > 115 && p.b < 140; };
  EXPECT_FALSE(BoundsOf(half.get(), halfRed, 0, 70).IsEmpty());
  EXPECT_TRUE(RedBounds(half.get(), 0, 70).IsEmpty());

  SetWatermark(
      [](WatermarkSettings& s) {
        s.drawInBack = kFalse;
        s.verticalPosition = kWatermarkLeftOrTop;
      },
      NewUIColor({0, 0, 1}));
  InterfacePtr<IGraphicsPort> blue = Render();
  EXPECT_NE(std::find(vlhost::PortLog(blue.get()).begin(), vlhost::PortLog(blue.get()).end(), "SetRGBColor 0 0 1"),
            vlhost::PortLog(blue.get()).end());
}

// A document without UI colors of its own (saved before they existed, or converted) has
// no color its watermark could name: it is drawn in the application's UI color at the
// default index, and drawing it changes nothing in the document.
TEST_F(WatermarkDrawTest, WithoutAColorOfItsDocumentItIsDrawnInTheApplicationsDefault) {
  Utils<IUIColorUtils> colors;
  const UIColorRGB expected = colors->GetUIColorRGB(nullptr, colors->GetNthUIColor(kDefaultWatermarkColorIndex, nullptr));
  ASSERT_EQ(expected.red + expected.green + expected.blue, 0.0) << "the default is black";
  struct Case {
    const char* what;
    UID color;
  };
  const Case cases[] = {
      {"no color", kInvalidUID},
      {"an object that is no UI color", fDoc->GetDocWorkSpace().GetUID()},
      {"a UID of nothing", UID(50000)},
  };
  MakeSpread(1);
  for (const Case& c : cases) {
    SetWatermark(
        [](WatermarkSettings& s) {
          s.drawInBack = kFalse;
          s.verticalPosition = kWatermarkLeftOrTop;
        },
        c.color);
    const fs::path path = folder / (std::string(c.what) + ".vldb");
    ASSERT_EQ(fDb->SaveAs(VlFile(path), kTrue), kSuccess) << c.what;
    IDocument* opened = OpenDocument(path, false);
    ASSERT_TRUE(opened) << c.what;
    IDataBase* db = GetDataBase(opened);
    InterfacePtr<ISwatchList> uiColors(static_cast<ISwatchList*>(
        db->Instantiate(opened->GetDocWorkSpace().GetUID(), kUIColorListIID)));
    ASSERT_EQ(uiColors ? uiColors->CountSwatches() : -1, 0) << c.what;
    ASSERT_FALSE(db->IsModified()) << c.what;

    InterfacePtr<IGraphicsPort> port(vlhost::RenderPage(db, 0, 1.0, 0));
    ASSERT_TRUE(port) << c.what;
    const auto& log = vlhost::PortLog(port.get());
    EXPECT_NE(std::find(log.begin(), log.end(), "SetRGBColor 0 0 0"), log.end()) << c.what;
    EXPECT_FALSE(BoundsOf(port.get(), IsDark, 0, 70).IsEmpty()) << c.what;
    EXPECT_TRUE(RedBounds(port.get()).IsEmpty()) << c.what;

    EXPECT_FALSE(db->IsModified()) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), 0) << c.what;
    EXPECT_EQ(uiColors->CountSwatches(), 0) << c.what;
  }
}

TEST_F(WatermarkDrawTest, PlacementAndRotationFollowThePageBounds) {
  MakeSpread(1);
  SetWatermark([](WatermarkSettings& s) {
    s.drawInBack = kFalse;
    s.horizontalPosition = kWatermarkLeftOrTop;
    s.verticalPosition = kWatermarkLeftOrTop;
    s.horizontalOffset = 10;
    s.verticalOffset = 5;
  });
  InterfacePtr<IGraphicsPort> topLeft = Render();
  vlhost::PixelBox box = RedBounds(topLeft.get());
  EXPECT_NEAR(box.left, 10 + 5, 4);  // the H's side bearing
  EXPECT_LT(box.top, 5 + 60 * 0.3);

  SetWatermark([](WatermarkSettings& s) {
    s.drawInBack = kFalse;
    s.horizontalPosition = kWatermarkRightOrBottom;
    s.verticalPosition = kWatermarkRightOrBottom;
  });
  InterfacePtr<IGraphicsPort> bottomRight = Render();
  box = RedBounds(bottomRight.get());
  EXPECT_NEAR(box.right, 300, 8);
  EXPECT_LT(box.bottom, 200);
  EXPECT_GT(box.bottom, 170);

  // A quarter turn about the bottom-centre: the text stands upright across the line.
  SetWatermark([](WatermarkSettings& s) {
    s.drawInBack = kFalse;
    s.rotation = 90;
  });
  InterfacePtr<IGraphicsPort> turned = Render();
  vlhost::PixelBox red = RedBounds(turned.get());
  ASSERT_FALSE(red.IsEmpty());
  EXPECT_GT(red.bottom - red.top, red.right - red.left);
}

TEST_F(WatermarkDrawTest, EveryPageOfASpreadGetsItsOwn) {
  MakeSpread(3);
  SetWatermark([](WatermarkSettings& s) { s.drawInBack = kFalse; });
  for (int32 page = 0; page < 3; ++page) {
    InterfacePtr<IGraphicsPort> port = Render(page);
    ASSERT_TRUE(port) << page;
    // Three texts, each clipped to its own page: this page shows one, centred.
    EXPECT_EQ(CountLines(port.get(), "ShowText"), 3);
    vlhost::PixelBox box = RedBounds(port.get());
    ASSERT_FALSE(box.IsEmpty()) << page;
    EXPECT_NEAR((box.left + box.right) / 2.0, 150, 12) << page;
  }
  EXPECT_EQ(vlhost::RenderPage(fDb, 3), nullptr);
}

}  // namespace
