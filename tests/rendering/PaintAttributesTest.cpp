// Paint attributes of page items through the host's apply and remove commands with undo,
// their stored form, and a page drawn with them: a None fill shows the None mark, a None
// stroke leaves the outline out.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Drawing.h"
#include "vlhost/Render.h"

namespace colortest {
namespace {

constexpr ImplementationID kItemAttributeListImpl{0xf1e01};

class PaintAttributesTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    ASSERT_NE(vlhost::AddFirstSpread(db, RvRect(0, 0, 100, 100)), kInvalidUID);
    item = NewRect(RvRect(20, 20, 60, 40));
    none = db->NewUID(kNoneSwatchBoss);
  }
  UID NewRect(const RvRect& r) {
    vlhost::PageLocation where;
    EXPECT_TRUE(vlhost::FindPage(db, 0, where));
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
    data->Set(db, kSplineItemBoss, {RvPoint(r.Left(), r.Top()), RvPoint(r.Right(), r.Bottom())}, ::GetUID(layer.get()));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return cmd->GetItemList()->First();
  }
  ErrorCode Apply(ClassID cmdClass, UID target, const std::vector<std::pair<ClassID, IItemAttributeList::Value>>& values) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
    InterfacePtr<IItemAttributeList> data(cmd, kItemAttributeListIID);
    for (const auto& [cls, value] : values) data->ApplyAttribute(cls, value);
    cmd->SetItemList(UIDList(db, target));
    return CmdUtils::ProcessCommand(cmd.get());
  }
  static IItemAttributeList::Value SwatchValue(UID uid) {
    IItemAttributeList::Value v;
    v.kind = IItemAttributeList::kUIDValue;
    v.uid = uid;
    return v;
  }
  static IItemAttributeList::Value TintValue(RvReal t) {
    IItemAttributeList::Value v;
    v.kind = IItemAttributeList::kRealValue;
    v.real = t;
    return v;
  }
  InterfacePtr<IItemAttributeList> Attributes(UID uid) { return Get<IItemAttributeList>(uid, kItemAttributeListIID); }
  InterfacePtr<IGraphicsPort> Render() { return InterfacePtr<IGraphicsPort>(vlhost::RenderPage(db, 0, 1.0)); }

  UID item, none;
};

TEST_F(PaintAttributesTest, ApplyAndRemoveUndoAndTheListIsStoredInClassOrder) {
  ASSERT_EQ(Apply(kApplyItemAttributesCmdBoss, item,
                  {{kItemColorAttrBoss[1], SwatchValue(none)}, {kItemTintAttrBoss[1], TintValue(40)},
                   {kItemColorAttrBoss[0], SwatchValue(none)}}),
            kSuccess);
  InterfacePtr<IItemAttributeList> list(Attributes(item));
  ASSERT_EQ(list->CountAttributes(), 3);
  EXPECT_EQ(list->GetNthAttributeClass(0), kItemColorAttrBoss[0]);
  EXPECT_EQ(list->GetNthAttributeClass(2), kItemTintAttrBoss[1]);
  IItemAttributeList::Value tint;
  ASSERT_TRUE(list->GetAttribute(kItemTintAttrBoss[1], tint));
  EXPECT_EQ(tint.real, 40);

  const storedtest::Bytes bytes = storedtest::WriteStored(list.get(), kItemAttributeListImpl);
  EXPECT_EQ(bytes.size(), 4u + 3u * 16u);
  InterfacePtr<IItemAttributeList> copy(::CreateObject<IItemAttributeList>(kSplineItemBoss, kItemAttributeListIID));
  EXPECT_EQ(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, bytes), 0);
  EXPECT_EQ(copy->CountAttributes(), 3);
  // A count the bytes cannot hold, or an unknown kind, is damaged data.
  storedtest::Bytes cut(bytes.begin(), bytes.end() - 16);
  EXPECT_NE(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, cut), 0);
  storedtest::Bytes badKind = bytes;
  badKind[4 + 4] = 9;
  EXPECT_NE(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, badKind), 0);

  // The list dirties only on a change: the same value again, or removing what is not
  // there, marks nothing.
  struct Case {
    const char* what;
    std::function<void()> change;
    size_t calls;
  };
  const std::vector<Case> cases = {
      {"same tint", [&] { list->ApplyAttribute(kItemTintAttrBoss[1], TintValue(40)); }, 0},
      {"same tint as another kind", [&] {
         IItemAttributeList::Value v;
         v.kind = IItemAttributeList::kInt32Value;
         v.number = 40;
         list->ApplyAttribute(kItemTintAttrBoss[1], v);
         list->ApplyAttribute(kItemTintAttrBoss[1], TintValue(40));
       }, 2},
      {"other tint", [&] { list->ApplyAttribute(kItemTintAttrBoss[1], TintValue(41)); }, 1},
      {"remove a missing class", [&] { list->RemoveAttribute(kItemFlagAttrBoss[2]); }, 0},
  };
  for (const Case& c : cases) {
    vlhost::RecordPreDirtyCalls(true);
    vlhost::TakePreDirtyCalls();
    c.change();
    EXPECT_EQ(vlhost::TakePreDirtyCalls().size(), c.calls) << c.what;
    vlhost::RecordPreDirtyCalls(false);
  }
  list->ApplyAttribute(kItemTintAttrBoss[1], TintValue(40));

  ASSERT_EQ(Apply(kRemoveItemAttributesCmdBoss, item, {{kItemTintAttrBoss[1], TintValue(0)}}), kSuccess);
  EXPECT_EQ(list->CountAttributes(), 2);
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_TRUE(Attributes(item)->HasAttribute(kItemTintAttrBoss[1]));
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(Attributes(item)->CountAttributes(), 0);
  EXPECT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(Attributes(item)->CountAttributes(), 3);

  const std::filesystem::path path = folder / "paint.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  IDataBase* reopened = GetDataBase(OpenDocument(path, false));
  InterfacePtr<IItemAttributeList> back(static_cast<IItemAttributeList*>(reopened->Instantiate(item, kItemAttributeListIID)));
  IItemAttributeList::Value color;
  ASSERT_TRUE(back && back->GetAttribute(kItemColorAttrBoss[0], color));
  EXPECT_EQ(color.uid, none);
}

TEST_F(PaintAttributesTest, ANoneFillDrawsTheNoneMarkAndANoneStrokeNoOutline) {
  const vlhost::Pixel white{255, 255, 255, 255};
  auto red = [](vlhost::Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; };
  auto dark = [](vlhost::Pixel p) { return p.r < 200 && p.r == p.g && p.g == p.b; };
  {
    InterfacePtr<IGraphicsPort> port(Render());
    EXPECT_TRUE(dark(vlhost::PixelAt(port.get(), 40, 20)));  // the outline, stroked black
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 30), white);
  }
  ASSERT_EQ(Apply(kApplyItemAttributesCmdBoss, item, {{kItemColorAttrBoss[0], SwatchValue(none)}}), kSuccess);
  {
    InterfacePtr<IGraphicsPort> port(Render());
    // The box 20..60 x 20..40 is white with its diagonals from (21, 39) to (59, 21) and
    // from (20, 39) to (59, 20); then the outline.
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 40, 29)));
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 22, 37)));
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 57, 22)));
    EXPECT_EQ(vlhost::PixelAt(port.get(), 25, 25), white);
    EXPECT_EQ(vlhost::PixelAt(port.get(), 55, 35), white);
    EXPECT_TRUE(dark(vlhost::PixelAt(port.get(), 40, 20)));
    const std::vector<std::string>& log = vlhost::PortLog(port.get());
    const auto fill = std::find(log.begin(), log.end(), "RectFill 20 20 40 20");
    ASSERT_NE(fill, log.end());
    EXPECT_EQ(*(fill + 3), "MoveTo 21 39");
  }
  ASSERT_EQ(Apply(kApplyItemAttributesCmdBoss, item, {{kItemColorAttrBoss[1], SwatchValue(none)}}), kSuccess);
  {
    InterfacePtr<IGraphicsPort> port(Render());
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 19), white);
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 40, 29)));
  }
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  InterfacePtr<IGraphicsPort> port(Render());
  EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 29), white);
}

}  // namespace
}  // namespace colortest
