// The attribute model with the plug-in loaded: attribute objects of every class, page
// items' lists applied and removed through the host's commands with undo, stored and
// reopened; the workspaces' paint defaults; the attribute factory's values; the paint
// utility; and pages drawn through the swatches' rendering objects.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"
#include "rendering/IRenderObjectService.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/CRenderingObject.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IHierarchy.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IPointAttrData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ISpread.h"
#include "vellora/ISwatchCollector.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Drawing.h"
#include "vlhost/Render.h"

namespace colortest {
namespace {

// The storage helpers find the read and write code by implementation ID, so these two name the
// item's attribute list and the workspace's paint state for the stored form checks.
constexpr ImplementationID kItemAttributeListImpl{0xf1e01};
constexpr ImplementationID kPaintStateImpl{0xf1e08};
constexpr ClassID kGradientSwatchBoss{0x5503};

// Queries an interface on an object that may be null and gives an empty pointer for a null object
// or a missing interface. The reference from QueryInterface is handed to the returned pointer.
template <class I>
InterfacePtr<I> As(const IRvUnknown* object, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(object ? static_cast<I*>(object->QueryInterface(iid)) : nullptr);
}

// Makes a loose attribute object, sets its value and returns it as plain IRvUnknown, so that
// attributes of different value types fit into one list. If the class can't be created the
// expectation fails with the class ID, and the value is not touched. The three makers below work
// the same way for the other value types.
InterfacePtr<IRvUnknown> SwatchAttr(ClassID cls, UID swatch) {
  InterfacePtr<IUIDAttrData> a(::CreateObject<IUIDAttrData>(cls, kUIDAttrDataIID));
  EXPECT_TRUE(a) << ToString(cls);
  if (a) a->SetUID(swatch);
  return InterfacePtr<IRvUnknown>(a, kRvUnknownIID);
}
InterfacePtr<IRvUnknown> RealAttr(ClassID cls, RvReal v) {
  InterfacePtr<IRealAttrData> a(::CreateObject<IRealAttrData>(cls));
  EXPECT_TRUE(a) << ToString(cls);
  if (a) a->SetValue(v);
  return InterfacePtr<IRvUnknown>(a, kRvUnknownIID);
}
InterfacePtr<IRvUnknown> BoolAttr(ClassID cls, bool16 v) {
  InterfacePtr<IBoolAttrData> a(::CreateObject<IBoolAttrData>(cls));
  EXPECT_TRUE(a) << ToString(cls);
  if (a) a->SetValue(v);
  return InterfacePtr<IRvUnknown>(a, kRvUnknownIID);
}
InterfacePtr<IRvUnknown> Int32Attr(ClassID cls, int32 v) {
  InterfacePtr<IInt32AttrData> a(::CreateObject<IInt32AttrData>(cls));
  EXPECT_TRUE(a) << ToString(cls);
  if (a) a->SetValue(v);
  return InterfacePtr<IRvUnknown>(a, kRvUnknownIID);
}

// The order of the arguments doesn't decide the order in the list, which is by class. For two
// attributes of one class the later one stays.
AttributeBossList ListOf(std::initializer_list<InterfacePtr<IRvUnknown>> attrs) {
  AttributeBossList list;
  for (const auto& a : attrs) list.ApplyAttribute(a.get(), kInvalidClass);
  return list;
}

// A swatch kind for drawing tests whose rendering object installs pure red.
constexpr ClassID kRedSwatchBoss{0xf9e90};
// The class ID and the implementation ID share one number, and it appears a third time in the boss
// definition text of the drawing test. The three have to change together.
constexpr ImplementationID kRedRenderingObjectImpl{0xf9e90};
// Only the style descriptor route sets a color; the other members do nothing or return fixed
// answers. Red in a rendered page therefore proves that drawing went through
// InstallFromStyleDescriptor.
class RedRenderingObject : public CRenderingObject {
 public:
  using CRenderingObject::CRenderingObject;
  // The action is ignored, so the same red is installed for a fill and for a stroke.
  void InstallFromStyleDescriptor(IGraphicsPort* port, const IGraphicStyleDescriptor*, InstallAction) override {
    port->SetRGBColor(1, 0, 0);
  }
  void InstallFromTintSource(IGraphicsPort*, ITintSource*, InstallAction) override {}
  void InstallPreview(IGraphicsPort*, const RvRect&) override {}
  bool16 NeedUpdate(const UID&) override { return kFalse; }
  UID DuplicateAsLocal(const IGraphicStyleDescriptor*, InstallAction) override { return kInvalidUID; }
  UID DuplicateAsLocal(RvReal) override { return kInvalidUID; }
  ClassID GetRenderingClass() const override { return kRedSwatchBoss; }
  bool16 IsEqual(const IRenderingObject*) override { return kFalse; }
};

class PaintAttributesTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    // The color fixture's document gets its first spread here. It has to exist before NewRect
    // looks for page 0.
    ASSERT_NE(vlhost::AddFirstSpread(db, RvRect(0, 0, 100, 100)), kInvalidUID);
    item = NewRect(RvRect(20, 20, 60, 40));
    // One None swatch is shared by the tests. It is a real object in the database, so its UID can
    // be stored, saved and found again.
    none = db->NewUID(kNoneSwatchBoss);
    ASSERT_TRUE(none.IsValid());
    ASSERT_TRUE(utils && factory);
  }
  // Creates a spline item from two opposite corners on the last layer of the first page's spread.
  // It runs as one command and so makes one undo step. The checks are EXPECT and not ASSERT,
  // because ASSERT can't be used in a function that returns a value.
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
  // Applies the whole list to one item in a single command, so one Undo takes all of its
  // attributes back.
  ErrorCode Apply(UID target, const AttributeBossList& list) {
    return utils->ApplyAttributeList(&list, nullptr, nullptr, UIDList(db, target), kTrue, kFalse);
  }
  // The utility gives no command for a class that is not an attribute; this is reported as
  // kFailure and nothing is processed.
  ErrorCode Remove(UID target, ClassID cls) {
    InterfacePtr<ICommand> cmd(utils->CreateRemoveAttributeCmd(cls, UIDList(db, target), kFalse));
    return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
  }
  InterfacePtr<IItemAttributeList> Attributes(UID uid) { return Get<IItemAttributeList>(uid, kItemAttributeListIID); }
  InterfacePtr<IGraphicsPort> Render() { return InterfacePtr<IGraphicsPort>(vlhost::RenderPage(db, 0, 1.0)); }
  // Counts the pre-dirty calls made while change runs. Calls recorded earlier are dropped first,
  // and recording is switched off again so that it doesn't reach into later code.
  template <class F>
  size_t DirtyCount(F change) {
    vlhost::RecordPreDirtyCalls(true);
    vlhost::TakePreDirtyCalls();
    change();
    const size_t n = vlhost::TakePreDirtyCalls().size();
    vlhost::RecordPreDirtyCalls(false);
    return n;
  }
  // Returns the database of the reopened copy while the original stays open. UIDs are the same in
  // both, so a UID from the first can be used to look into the second.
  IDataBase* SaveAndReopen(const std::string& name) {
    const std::filesystem::path path = folder / name;
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    return GetDataBase(OpenDocument(path, false));
  }

  Utils<IPaintAttributeUtils> utils;
  Utils<IPaintAttributeFactory> factory;
  UID item, none;
};

TEST_F(PaintAttributesTest, EveryAttributeClassIsAnObjectWithItsValueInterface) {
  using namespace AttributeBossUtilities;
  struct Case {
    ClassID cls;
    ValueKind kind;
  };
  std::vector<Case> cases;
  // Each paint target adds three classes, one each for the color, tint and flag, with a UID, a
  // real and a bool as their values.
  for (int32 t = 0; t < kPaintTargetCount; ++t) {
    cases.push_back({kItemColorAttrBoss[t], kUIDValue});
    cases.push_back({kItemTintAttrBoss[t], kRealValue});
    cases.push_back({kItemFlagAttrBoss[t], kBoolValue});
  }
  cases.push_back({kItemRealAttr0Boss, kRealValue});
  cases.push_back({kItemInt32Attr0Boss, kInt32Value});
  cases.push_back({kFrameInt32AttrBoss, kInt32Value});
  for (ClassID cls : kSwatchReferringAttrClasses) cases.push_back({cls, kUIDValue});
  cases.push_back({kGradientOriginAttrBoss[0], kPointValue});
  cases.push_back({kRadialOffsetAngleAttrBoss[1], kRealValue});
  for (const Case& c : cases) {
    InterfacePtr<IRvUnknown> attr(::CreateObject(c.cls, kRvUnknownIID));
    ASSERT_TRUE(attr) << ToString(c.cls);
    // The kind is worked out from the object itself, so this checks that the class carries the
    // right value interface and not merely that it can be created.
    EXPECT_EQ(GetValueKind(attr.get()), c.kind) << ToString(c.cls);
  }
  EXPECT_EQ(utils->GetSwatchAttributeClasses().size(), 20u);

  // The paint color classes answer the swatch as the base UID data too, one object.
  InterfacePtr<IRvUnknown> fill(SwatchAttr(kItemColorAttr0Boss, UID(42)));
  InterfacePtr<IPersistUIDData> base(fill, kBaseUIDDataIID);
  ASSERT_TRUE(base);
  EXPECT_EQ(base->GetUID(), UID(42));
  // Writing through the base interface and reading through the attribute interface proves that
  // both share one value and not two copies of it.
  base->SetUID(UID(43));
  EXPECT_EQ(As<IUIDAttrData>(fill.get(), kUIDAttrDataIID)->GetUID(), UID(43));
  InterfacePtr<IRvUnknown> repaired(SwatchAttr(kSwatchReferringAttrClasses[0], UID(5)));
  // The classes in kSwatchReferringAttrClasses hold a swatch UID as well, but the first of them
  // doesn't offer the base interface. Code that finds swatches only through that interface would
  // miss it.
  EXPECT_FALSE(As<IPersistUIDData>(repaired.get(), kBaseUIDDataIID));
  EXPECT_EQ(As<IUIDAttrData>(repaired.get(), kUIDAttrDataIID)->GetUID(), UID(5));

  // Copies carry class and value; the list holds one per class, by class.
  InterfacePtr<IRvUnknown> copy(AttrDuplicate(fill.get(), kRvUnknownIID));
  EXPECT_TRUE(AttrIsEqual(copy.get(), fill.get()));
  // Changing the copy must leave the source alone. The source keeps 43 and the copy holds 7, so
  // the two are no longer equal.
  As<IUIDAttrData>(copy.get(), kUIDAttrDataIID)->SetUID(UID(7));
  EXPECT_FALSE(AttrIsEqual(copy.get(), fill.get()));
  // Copying a value needs matching attributes: a tint can't be copied into a color.
  EXPECT_FALSE(AttrCopyInto(copy.get(), RealAttr(kItemTintAttr0Boss, 5).get()));
  // Three attributes of two classes go in, so two entries remain. The color added last replaces
  // the earlier one, which is why 7 and not 43 is read back below, and the color comes before the
  // tint although the tint was added first.
  AttributeBossList list = ListOf({RealAttr(kItemTintAttr1Boss, 30), fill, copy});
  ASSERT_EQ(list.CountBossIDs(), 2);
  EXPECT_EQ(list.GetClassN(0), kItemColorAttr0Boss);
  InterfacePtr<IUIDAttrData> kept(static_cast<IUIDAttrData*>(list.QueryByClassID(kItemColorAttr0Boss, kUIDAttrDataIID)));
  EXPECT_EQ(kept->GetUID(), UID(7));
  // The class is in the list but has no UID interface, and the query answers null instead of a
  // pointer of the wrong type.
  EXPECT_FALSE(list.QueryByClassID(kItemTintAttr1Boss, kUIDAttrDataIID));
  InterfacePtr<IRvUnknown> notAnAttribute(::CreateObject(kSplineItemBoss, kRvUnknownIID));
  // A page item object has no attribute value. The list ignores it and stays at two entries.
  list.ApplyAttribute(notAnAttribute.get(), kInvalidClass);
  EXPECT_EQ(list.CountBossIDs(), 2);
  AttributeBossList same(list);
  EXPECT_TRUE(same.IsEqual(list));
  same.ClearOverride(kItemTintAttr1Boss);
  EXPECT_FALSE(same.IsEqual(list));
}

TEST_F(PaintAttributesTest, ApplyAndRemoveUndoAndTheListIsStoredInClassOrder) {
  // The attributes are passed in neither class nor target order, so the indexes checked below show
  // the list's own ordering.
  ASSERT_EQ(Apply(item, ListOf({SwatchAttr(kItemColorAttr1Boss, none), RealAttr(kItemTintAttr1Boss, 40),
                                SwatchAttr(kItemColorAttr0Boss, none)})),
            kSuccess);
  InterfacePtr<IItemAttributeList> list(Attributes(item));
  ASSERT_EQ(list->CountAttributes(), 3);
  EXPECT_EQ(list->GetNthAttributeClass(0), kItemColorAttr0Boss);
  EXPECT_EQ(list->GetNthAttributeClass(2), kItemTintAttr1Boss);
  InterfacePtr<IRealAttrData> tint(static_cast<IRealAttrData*>(list->QueryAttribute(kItemTintAttr1Boss, kRealAttrDataIID)));
  ASSERT_TRUE(tint);
  EXPECT_EQ(tint->GetValue(), 40);
  EXPECT_FALSE(list->QueryAttribute(kItemTintAttr1Boss, kBoolAttrDataIID));

  const storedtest::Bytes bytes = storedtest::WriteStored(list.get(), kItemAttributeListImpl);
  // The stored form is a 4-byte count followed by 16 bytes for each entry.
  EXPECT_EQ(bytes.size(), 4u + 3u * 16u);
  // A loose item object, outside the database, serves as the target of the reads, so damaged data
  // never touches the real item.
  InterfacePtr<IItemAttributeList> copy(::CreateObject<IItemAttributeList>(kSplineItemBoss, kItemAttributeListIID));
  EXPECT_EQ(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, bytes), 0);
  EXPECT_TRUE(copy->GetAttributes().IsEqual(list->GetAttributes()));
  // A count the bytes cannot hold, an unknown kind, a kind its class does not carry or a
  // class that is no attribute is damaged data.
  struct Damage {
    const char* what;
    size_t at;
    uint8 byte;
  };
  // The offsets follow from the layout: after the 4-byte count each entry begins with its class,
  // and the kind stands 4 bytes further on. So 4 + 4 is the first entry's kind, 4 + 16 + 16 + 4 is
  // the third's, which is the tint, and 4 + 1 lies inside the first entry's class ID.
  for (const Damage& d : std::vector<Damage>{{"unknown kind", 4 + 4, 9}, {"real as a swatch", 4 + 16 + 16 + 4, 1},
                                             {"no attribute class", 4 + 1, 0x7f}}) {
    // Each case starts from the good bytes again, so exactly one byte is wrong.
    storedtest::Bytes bad = bytes;
    bad[d.at] = d.byte;
    EXPECT_NE(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, bad), 0) << d.what;
  }
  // A flag stored as an int32 value, as lists once stored them, reads as the flag.
  storedtest::Bytes flag = {1, 0, 0, 0, 0x67, 0x6e, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, flag), 0);
  InterfacePtr<IBoolAttrData> on(static_cast<IBoolAttrData*>(copy->QueryAttribute(kItemFlagAttr0Boss, kBoolAttrDataIID)));
  ASSERT_TRUE(on);
  EXPECT_TRUE(on->GetValue());
  // Cutting 16 bytes removes one whole entry while the count still says three. Each entry that is
  // left is intact, so only the check of the count can refuse the data.
  storedtest::Bytes cut(bytes.begin(), bytes.end() - 16);
  EXPECT_NE(storedtest::ReadStored(copy.get(), kItemAttributeListImpl, cut), 0);

  // The list dirties only on a change.
  struct Case {
    const char* what;
    std::function<void()> change;
    size_t calls;
  };
  // The rows share the list and run in order: the tint goes from 40 to 41 in the second, and the
  // last row applies the list to itself. Only a real change of value may count.
  const std::vector<Case> cases = {
      {"same tint", [&] { list->ApplyAttribute(RealAttr(kItemTintAttr1Boss, 40).get()); }, 0},
      {"other tint", [&] { list->ApplyAttribute(RealAttr(kItemTintAttr1Boss, 41).get()); }, 1},
      {"remove a missing class", [&] { list->RemoveAttribute(kItemFlagAttr2Boss); }, 0},
      {"the same list again", [&] { list->ApplyAttributes(list->GetAttributes()); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DirtyCount(c.change), c.calls) << c.what;
  // Brings back the value the command had applied. These direct calls are not commands: the two
  // Undo calls below must still find the removal and then the application.
  list->ApplyAttribute(RealAttr(kItemTintAttr1Boss, 40).get());

  ASSERT_EQ(Remove(item, kItemTintAttr1Boss), kSuccess);
  EXPECT_EQ(list->CountAttributes(), 2);
  // The first Undo takes back the removal, the second the whole application with its three
  // attributes. One Redo then restores all three at once, which is also the state that is saved
  // below.
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  // The interface is fetched anew after each undo instead of reusing the earlier pointer, so the
  // check sees the item as the database now has it.
  EXPECT_TRUE(Attributes(item)->HasAttribute(kItemTintAttr1Boss));
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(Attributes(item)->CountAttributes(), 0);
  EXPECT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(Attributes(item)->CountAttributes(), 3);
  // There is nothing to remove for a class that is no attribute, so no command is made at all.
  EXPECT_FALSE(utils->CreateRemoveAttributeCmd(kSplineItemBoss, UIDList(db, item), kFalse));

  IDataBase* reopened = SaveAndReopen("paint.vldoc");
  InterfacePtr<IItemAttributeList> back(static_cast<IItemAttributeList*>(reopened->Instantiate(item, kItemAttributeListIID)));
  ASSERT_TRUE(back);
  InterfacePtr<IUIDAttrData> color(static_cast<IUIDAttrData*>(back->QueryAttribute(kItemColorAttr0Boss, kUIDAttrDataIID)));
  ASSERT_TRUE(color);
  // The color still refers to the None swatch by the same UID, since saving keeps the UIDs.
  EXPECT_EQ(color->GetUID(), none);
  EXPECT_EQ(back->CountAttributes(), 3);
}

TEST_F(PaintAttributesTest, TheFactorysNewAttributesAndEffectiveValues) {
  // The table holds plain pointers to newly made objects. Each becomes the property of the
  // InterfacePtr at the top of the loop, which releases it, so a row must be visited exactly once.
  struct NewCase {
    const char* what;
    IRvUnknown* made;
    ClassID cls;
    RvReal value;
  };
  // The flag chooses the paint target: kTrue gives the class of target 0 and kFalse that of target
  // 1. The rows mix both so that a fixed choice would be noticed.
  const std::vector<NewCase> made = {
      {"tint A", factory->NewTintPercent(40, kTrue), kItemTintAttr0Boss, 40},
      {"tint B", factory->NewTintPercent(25, kFalse), kItemTintAttr1Boss, 25},
      {"angle A", factory->NewGradientAngle(-0.0, kTrue), kGradientAngleAttrBoss[0], 0},
      {"length B", factory->NewGradientLength(12.5, kFalse), kGradientLengthAttrBoss[1], 12.5},
      {"ratio A", factory->NewRadialOffsetRatio(0.25, kTrue), kRadialOffsetRatioAttrBoss[0], 0.25},
      {"offset angle B", factory->NewRadialOffsetAngle(90, kFalse), kRadialOffsetAngleAttrBoss[1], 90},
  };
  for (const NewCase& c : made) {
    InterfacePtr<IRvUnknown> attr(c.made);
    ASSERT_TRUE(attr) << c.what;
    EXPECT_EQ(::GetClass(attr.get()), c.cls) << c.what;
    EXPECT_EQ(As<IRealAttrData>(attr.get())->GetValue(), c.value) << c.what;
  }
  InterfacePtr<IRvUnknown> origin(factory->NewGradientOrigin(RvPoint(3, 4), kFalse));
  EXPECT_EQ(::GetClass(origin.get()), kGradientOriginAttrBoss[1]);
  EXPECT_EQ(As<IPointAttrData>(origin.get())->GetValue(), RvPoint(3, 4));

  // Effective values: the item's own attribute, else the document's default, else none
  // (the variable keeps its value).
  ASSERT_EQ(Apply(item, ListOf({RealAttr(kItemTintAttr0Boss, 30), BoolAttr(kItemFlagAttr1Boss, kTrue),
                                RealAttr(kItemRealAttr0Boss, 2.5), Int32Attr(kItemInt32Attr0Boss, 7),
                                Int32Attr(kFrameInt32AttrBoss, 3)})),
            kSuccess);
  const UIDList nothing(db);
  // An empty selection makes the attribute a default of the document, so tint 1 has a value of 60
  // that the item itself does not carry.
  ASSERT_EQ(utils->ApplyToSelection(RealAttr(kItemTintAttr1Boss, 60).get(), &nothing), kSuccess);
  InterfacePtr<IGraphicStyleDescriptor> descriptor(Get<IGraphicStyleDescriptor>(item, kGraphicStyleDescriptorIID));
  ASSERT_TRUE(descriptor);
  struct ReadCase {
    const char* what;
    std::function<ErrorCode(RvReal&)> read;
    ErrorCode code;
    RvReal value;
  };
  // Each read starts from -5, and a failure must leave that value in place. Tint 0 gives the
  // item's 30, tint 1 the default 60, and tint 2 is set nowhere and fails. Target 3 lies past the
  // last target, and a missing descriptor fails as well.
  const std::vector<ReadCase> reads = {
      {"own tint 0", [&](RvReal& v) { return factory->GetTint(descriptor.get(), 0, v); }, kSuccess, 30},
      {"default tint 1", [&](RvReal& v) { return factory->GetTint(descriptor.get(), 1, v); }, kSuccess, 60},
      {"no tint 2", [&](RvReal& v) { return factory->GetTint(descriptor.get(), 2, v); }, kFailure, -5},
      {"target 3", [&](RvReal& v) { return factory->GetTint(descriptor.get(), 3, v); }, kFailure, -5},
      {"no descriptor", [&](RvReal& v) { return factory->GetTint(nullptr, 0, v); }, kFailure, -5},
      {"flag 1", [&](RvReal& v) {
         bool16 f = kFalse;
         const ErrorCode e = factory->GetFlag(descriptor.get(), 1, f);
         // Turns the bool into 1 or 0 so that all rows can share one real result.
         v = f ? 1 : 0;
         return e;
       }, kSuccess, 1},
      {"flag 0", [&](RvReal& v) {
         bool16 f = kTrue;
         const ErrorCode e = factory->GetFlag(descriptor.get(), 0, f);
         // The flag is copied only on success. The row thus keeps -5 on failure, as the others do,
         // whatever the local variable holds.
         if (e == kSuccess) v = f;
         return e;
       }, kFailure, -5},
      {"target 0 real", [&](RvReal& v) { return factory->GetTarget0RealValue(v, descriptor.get()); }, kSuccess, 2.5},
      {"real of a class", [&](RvReal& v) { return factory->GetRealAttrValue(descriptor.get(), kItemTintAttr0Boss, v); },
       kSuccess, 30},
      {"int32 of a class", [&](RvReal& v) {
         int32 n = -5;
         const ErrorCode e = factory->GetInt32AttrValue(descriptor.get(), kItemInt32Attr0Boss, n);
         v = n;
         return e;
       }, kSuccess, 7},
      {"int32 of a real class", [&](RvReal& v) {
         int32 n = -5;
         // The class exists on the item but carries a real. The read must fail without converting
         // 30 to an integer.
         const ErrorCode e = factory->GetInt32AttrValue(descriptor.get(), kItemTintAttr0Boss, n);
         v = n;
         return e;
       }, kFailure, -5},
      {"item's own int32", [&](RvReal& v) {
         // This read goes through the item's own attributes and not through the style descriptor.
         InterfacePtr<IItemGraphicAttributes> graphic(Get<IItemGraphicAttributes>(item, kItemGraphicAttributesIID));
         int32 n = -5;
         const ErrorCode e = factory->GetInt32Attribute(graphic.get(), kFrameInt32AttrBoss, n);
         v = n;
         return e;
       }, kSuccess, 3},
      {"item without the int32", [&](RvReal& v) {
         // A second item without the attribute shows the failing side. It is created inside the
         // row because the shared item already carries the value.
         const UID other = NewRect(RvRect(0, 0, 5, 5));
         InterfacePtr<IItemGraphicAttributes> graphic(Get<IItemGraphicAttributes>(other, kItemGraphicAttributesIID));
         int32 n = -5;
         const ErrorCode e = factory->GetInt32Attribute(graphic.get(), kFrameInt32AttrBoss, n);
         v = n;
         return e;
       }, kFailure, -5},
  };
  for (const ReadCase& c : reads) {
    RvReal v = -5;
    EXPECT_EQ(c.read(v), c.code) << c.what;
    EXPECT_EQ(v, c.value) << c.what;
  }
}

TEST_F(PaintAttributesTest, WorkspaceDefaultsAreMadeUndoneStoredAndCollectTheirSwatches) {
  InterfacePtr<IRvUnknown> object(utils->QueryDefaultAttributes(db, kDefaultAttributesObjectIID));
  ASSERT_TRUE(object);
  // The document's default attributes live on its workspace object and not on an object of their
  // own.
  EXPECT_EQ(::GetUID(object.get()), workspace);
  InterfacePtr<IPaintState> state(utils->QueryPaintState(db, kPaintStateIID));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->GetDefaultAttributes().CountBossIDs(), 0);

  // Nothing selected: the attribute becomes the default, one undoable step.
  const UIDList nothing(db);
  // Two separate calls make two undo steps, which the Undo further down relies on when it expects
  // only the stroke color to disappear.
  ASSERT_EQ(utils->ApplyToSelection(SwatchAttr(kItemColorAttr0Boss, none).get(), &nothing), kSuccess);
  ASSERT_EQ(utils->ApplyToSelection(SwatchAttr(kItemColorAttr1Boss, none).get(), &nothing), kSuccess);
  bool16 isNone = kFalse;
  // The answer comes back through the second argument. It is asked once with the right class and
  // once with a wrong one, so that both a change to true and a change back to false are seen.
  state->TestRenderingClass(kNoneSwatchBoss, isNone);
  EXPECT_TRUE(isNone);
  state->TestRenderingClass(kColorBoss, isNone);
  EXPECT_FALSE(isNone);
  InterfacePtr<ISwatchCollector> collector(object, kSwatchCollectorIID);
  ASSERT_TRUE(collector);
  UIDList referred(db);
  collector->CollectSwatches(&referred);
  // Both defaults refer to the same swatch, and it is collected once, not twice.
  EXPECT_EQ(referred, UIDList(db, none));

  // An item of no attributes of its own draws with the defaults: the None mark, no outline.
  {
    InterfacePtr<IGraphicsPort> port(Render());
    // Row 19 lies just above the item's top edge at 20, where half of the outline would fall.
    // White there means that the default None stroke suppressed it.
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 19), (vlhost::Pixel{255, 255, 255, 255}));
    const vlhost::Pixel mark = vlhost::PixelAt(port.get(), 40, 29);
    EXPECT_TRUE(mark.r > 200 && mark.g < 80) << int(mark.g);
  }
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_FALSE(state->GetDefaultAttributes().ContainsClass(kItemColorAttr1Boss));
  EXPECT_TRUE(state->GetDefaultAttributes().ContainsClass(kItemColorAttr0Boss));
  EXPECT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(state->GetDefaultAttributes().CountBossIDs(), 2);
  // Set directly on the state and read back through the utility, which must look at the same
  // document's workspace.
  state->SetActivePaintTarget(1);
  EXPECT_EQ(utils->GetActivePaintTarget(db), 1);

  // Stored with the workspace, and read back whole or refused when damaged.
  const storedtest::Bytes bytes = storedtest::WriteStored(state.get(), kPaintStateImpl);
  storedtest::Bytes badTarget = bytes;
  // The stored form begins with the active paint target, and 7 is no valid one, so the read has to
  // refuse the data.
  badTarget[0] = 7;
  InterfacePtr<IPaintState> loose(::CreateObject<IPaintState>(ClassID(0x2202), kPaintStateIID));
  EXPECT_NE(storedtest::ReadStored(loose.get(), kPaintStateImpl, badTarget), 0);
  // The same object reads the good bytes after the refused ones, so a failed read must not leave
  // it unusable.
  EXPECT_EQ(storedtest::ReadStored(loose.get(), kPaintStateImpl, bytes), 0);
  EXPECT_TRUE(loose->GetDefaultAttributes().IsEqual(state->GetDefaultAttributes()));
  IDataBase* reopened = SaveAndReopen("defaults.vldoc");
  // The reopened database has its own workspace and state, so both the defaults and the active
  // target here come from the file.
  InterfacePtr<IPaintState> back(utils->QueryPaintState(reopened, kPaintStateIID));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->GetDefaultAttributes().IsEqual(state->GetDefaultAttributes()));
  EXPECT_EQ(back->GetActivePaintTarget(), 1);

  // The session's workspace has defaults of its own.
  InterfacePtr<IRvUnknown> session(utils->QueryDefaultAttributes(nullptr, kDefaultAttributesObjectIID));
  ASSERT_TRUE(session);
  EXPECT_NE(session.get(), object.get());
  // With no selection list at all the attribute goes to the session's defaults, whereas the empty
  // list of the document above went to that document's. The last check makes sure that the
  // document's defaults did not pick it up.
  ASSERT_EQ(utils->ApplyToSelection(RealAttr(kItemTintAttr0Boss, 70).get(), nullptr), kSuccess);
  InterfacePtr<IPaintState> sessionState(utils->QueryPaintState(nullptr, kPaintStateIID));
  InterfacePtr<IRealAttrData> tint(static_cast<IRealAttrData*>(sessionState->QueryDefaultAttribute(kItemTintAttr0Boss, kRealAttrDataIID)));
  ASSERT_TRUE(tint);
  EXPECT_EQ(tint->GetValue(), 70);
  EXPECT_FALSE(state->GetDefaultAttributes().ContainsClass(kItemTintAttr0Boss));
}

TEST_F(PaintAttributesTest, TheUtilityMakesRenderingObjectsFindsServicesAndRecordsChanges) {
  InterfacePtr<IRenderingObject> made(utils->CreateRenderingObject(kColorBoss, 0));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRenderingClass(), kColorBoss);
  // The object is free-standing: it has no database until a swatch is created from it.
  EXPECT_FALSE(::GetDataBase(made.get()));
  // A new color as its callers expect it: hidden, a null name, a process color.
  EXPECT_FALSE(made->GetVisibility());
  EXPECT_TRUE(made->GetSwatchName().IsNull());
  EXPECT_EQ(InterfacePtr<IInkData>(made, kInkDataIID)->GetColorModel(), kProcessColorModel);
  made->SetSwatchName(RvString("Sky", RvString::kNoTranslate));
  made->SetCanEdit(kFalse);
  // The new object is of the requested class, but its name and its edit permission come from the
  // given object. The edit flag was switched off above, so a default value could not pass for a
  // copied one.
  InterfacePtr<IRenderingObject> from(utils->NewRenderingObjectFrom(kGradientSwatchBoss, made.get()));
  ASSERT_TRUE(from);
  EXPECT_EQ(::GetClass(from.get()), kGradientSwatchBoss);
  EXPECT_EQ(RvString(from->GetSwatchName()).GetUTF8String(), "Sky");
  EXPECT_FALSE(from->GetCanEdit());
  // An invalid class yields no object, so callers have to check the result.
  EXPECT_FALSE(utils->CreateRenderingObject(kInvalidClass, 0));
  for (ClassID cls : {kColorBoss, kNoneSwatchBoss, kGradientSwatchBoss}) {
    // The service is found by the class it renders, and its own answer must agree with the class
    // that was asked for.
    InterfacePtr<IRenderObjectService> service(utils->QueryRenderObjectService(cls));
    ASSERT_TRUE(service) << ToString(cls);
    EXPECT_EQ(service->GetRenderingClass(), cls);
  }
  // A page item class renders no swatch, so no service is found for it.
  EXPECT_FALSE(utils->QueryRenderObjectService(kSplineItemBoss));
  InterfacePtr<IRvUnknown> owner(utils->QuerySwatchListOwner(db));
  InterfacePtr<ISwatchList> list(owner, kSwatchListIID);
  // The owner leads to the very list the fixture holds, so the addresses are compared and not the
  // contents.
  EXPECT_EQ(list.get(), swatches.get());

  // Changes are entered once per class, the whole object changed.
  InterfacePtr<IAttrChangeList> changes(::CreateObject<IAttrChangeList>(kAttrChangeListBoss));
  ASSERT_TRUE(changes);
  InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(SwatchAttr(kItemColorAttr0Boss, none).get(),
                                                            UIDList(db, item), kTrue, kFalse));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(RvString(cmd->GetName()).GetUTF8String(), "Apply Attributes");
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  // The classes are taken from the command itself, which carries the attribute that it applied.
  utils->RecordCommandChanges(cmd.get(), changes.get());
  // This class was already entered from the command, so it adds no second entry. The tint class
  // after it is new and becomes index 1, which makes two in all. A class that was never entered is
  // reported as -1.
  utils->RecordRemovedClass(kItemColorAttr0Boss, changes.get());
  utils->RecordRemovedClass(kItemTintAttr0Boss, changes.get());
  ASSERT_EQ(changes->Count(), 2);
  EXPECT_EQ(changes->GetNthClass(0), kItemColorAttr0Boss);
  EXPECT_EQ(changes->Find(kItemTintAttr0Boss), 1);
  EXPECT_EQ(changes->Find(kItemFlagAttr0Boss), -1);
  // A rendering object is not an attribute, so there is nothing that a command could apply.
  EXPECT_FALSE(utils->CreateApplyAttributeCmd(made.get(), UIDList(db, item), kTrue, kFalse));
}

TEST_F(PaintAttributesTest, ANoneFillDrawsTheNoneMarkAndANoneStrokeNoOutline) {
  const vlhost::Pixel white{255, 255, 255, 255};
  // The colors are matched with some room, because the drawn lines do not cover each pixel
  // completely.
  auto red = [](vlhost::Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; };
  auto dark = [](vlhost::Pixel p) { return p.r < 200 && p.r == p.g && p.g == p.b; };
  {
    InterfacePtr<IGraphicsPort> port(Render());
    // Before any attribute is set the item has a dark outline and no fill. These two pixels are
    // the baseline for the changes below.
    EXPECT_TRUE(dark(vlhost::PixelAt(port.get(), 40, 20)));  // the outline, stroked black
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 30), white);
  }
  ASSERT_EQ(Apply(item, ListOf({SwatchAttr(kItemColorAttr0Boss, none)})), kSuccess);
  {
    InterfacePtr<IGraphicsPort> port(Render());
    // The box 20..60 x 20..40 is white with its diagonals from (21, 39) to (59, 21) and
    // from (20, 39) to (59, 20); then the outline.
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 40, 29)));
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 22, 37)));
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 57, 22)));
    // This point and the next lie inside the box but away from the diagonals, so they show the
    // white ground of the mark and would catch a fill of solid red.
    EXPECT_EQ(vlhost::PixelAt(port.get(), 25, 25), white);
    EXPECT_EQ(vlhost::PixelAt(port.get(), 55, 35), white);
    EXPECT_TRUE(dark(vlhost::PixelAt(port.get(), 40, 20)));
    // Pixels alone can't show that the white ground is laid down before the lines, so the port's
    // log is searched too. The rectangle is logged as left, top, width and height: 20 to 60 gives
    // 40 and 20 to 40 gives 20. The first line must begin three entries after it.
    const std::vector<std::string>& log = vlhost::PortLog(port.get());
    const auto fill = std::find(log.begin(), log.end(), "RectFill 20 20 40 20");
    ASSERT_NE(fill, log.end());
    EXPECT_EQ(*(fill + 3), "MoveTo 21 39");
  }
  // The stroke color is added to the fill color applied before and does not replace it, so the
  // mark must still be there once the outline has gone.
  ASSERT_EQ(Apply(item, ListOf({SwatchAttr(kItemColorAttr1Boss, none)})), kSuccess);
  {
    InterfacePtr<IGraphicsPort> port(Render());
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 19), white);
    EXPECT_TRUE(red(vlhost::PixelAt(port.get(), 40, 29)));
  }
  // Two applications need two Undo calls. After them the pixel on the mark is white again, as it
  // was at the start.
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  InterfacePtr<IGraphicsPort> port(Render());
  EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 29), white);
}

TEST_F(PaintAttributesTest, ItemsAreFilledAndStrokedWithWhatTheirSwatchesInstall) {
  vlhost::ObjectModel& model = fHost.GetHost().GetObjectModel();
  // The implementation is installed before the boss is defined and before a swatch of that class
  // is made, since creating the swatch needs both.
  model.Install({kQuirePluginID, kRedRenderingObjectImpl, &ImplementationCallbacks<RedRenderingObject>::Create,
                 &ImplementationCallbacks<RedRenderingObject>::Destroy, &ImplementationCallbacks<RedRenderingObject>::SizeOf,
                 &ImplementationCallbacks<RedRenderingObject>::ReadWrite});
  storedtest::DefineClasses(fHost.GetHost(), "boss 0xf9e90 kRedSwatchBoss {\n  0x14c -> 0xf9e90\n}\n", "test");
  const UID redSwatch = db->NewUID(kRedSwatchBoss);
  const UID blue = NewColor("Blue", 5, {0, 0, 1});
  const vlhost::Pixel white{255, 255, 255, 255}, red{255, 0, 0, 255}, pureBlue{0, 0, 255, 255};
  // The outline's row above the item: half covered by a one-point line, over white.
  auto dark = [](vlhost::Pixel p) { return p.r < 200 && p.r == p.g && p.g == p.b; };
  // Full red with green and blue equally reduced is red partly covering white. The same coverage
  // in black gives a grey, which the dark test above accepts and this one does not.
  auto reddish = [](vlhost::Pixel p) { return p.r == 255 && p.g < 200 && p.g == p.b; };
  // An invalid UID means that the attribute is left out, so the item then draws with what it has
  // by default. The flag named inside says whether the middle of the item is pure red.
  struct Case {
    const char* what;
    UID fill, stroke;
    bool inside, outlineRed, outlineBlack;
  };
  // A color swatch installs its own paint: a blue fill and a blue outline.
  const std::vector<Case> cases = {
      {"red fill", redSwatch, kInvalidUID, true, false, true},
      {"red stroke", kInvalidUID, redSwatch, false, true, false},
      {"both red", redSwatch, redSwatch, true, true, false},
      {"color swatches", blue, blue, false, false, false},
  };
  for (const Case& c : cases) {
    // The rectangle lies below the fixture's own item, which ends at 40, so the two don't share
    // any of the pixels that are read.
    const UID target = NewRect(RvRect(20, 50, 60, 70));
    AttributeBossList paint;
    if (c.fill.IsValid()) paint.ApplyAttribute(SwatchAttr(kItemColorAttr0Boss, c.fill).get(), kInvalidClass);
    if (c.stroke.IsValid()) paint.ApplyAttribute(SwatchAttr(kItemColorAttr1Boss, c.stroke).get(), kInvalidClass);
    ASSERT_EQ(Apply(target, paint), kSuccess) << c.what;
    InterfacePtr<IGraphicsPort> port(Render());
    EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 60) == red, c.inside) << c.what;
    // Not red can mean two things: the blue of the color swatch, or white where the item has no
    // fill.
    if (!c.inside) {
      EXPECT_EQ(vlhost::PixelAt(port.get(), 40, 60), c.fill == blue ? pureBlue : white) << c.what;
    }
    // Row 49 is the row just above the top edge at 50. In the blue case both outline checks must
    // be false: blue over white keeps blue above red and green, so it is neither a grey nor a red.
    EXPECT_EQ(reddish(vlhost::PixelAt(port.get(), 40, 49)), c.outlineRed) << c.what;
    EXPECT_EQ(dark(vlhost::PixelAt(port.get(), 40, 49)), c.outlineBlack) << c.what;
    // The first Undo takes back the attributes and the second the rectangle, so the next case
    // draws its item on an empty place.
    EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

}  // namespace
}  // namespace colortest
