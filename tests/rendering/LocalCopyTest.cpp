// Local copies of color swatches up to their creation: a stand-in of the swatch
// utilities' CreateSwatch takes the new rendering object, so the values, space and
// visibility a copy is made with are read as the creation would see them.
#include "support/SwatchStubs.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Render.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ObjectModel.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ImplementationCallbacks.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace swatchtest {
namespace {

struct Creation {
  int32 calls = 0;
  ClassID cls;
  IDataBase* db = nullptr;
  bool16 makeDefault = kTrue;
  int32 option = -1;
  int32 space = 0;
  Q7Vector<RvReal> values;
  bool16 visible = kTrue;
  bool16 nullName = kFalse;
  int32 model = -1;
};
Creation gCreation;
// Returned in place of a real swatch. Getting it back from DuplicateAsLocal shows that the copy's
// result is the one CreateSwatch gave; nothing with this UID is put into the database.
constexpr UID kMadeUID{0x7777};

class CreatingSwatchUtils final : public quiretest::SwatchUtilsStub {
 public:
  explicit CreatingSwatchUtils(IRvUnknown* boss) : SwatchUtilsStub(boss) {}
  // Reads the rendering object during the call and keeps only plain values, so the record doesn't
  // depend on how long the caller keeps the object. Each interface is optional: if one is missing,
  // the matching fields keep their defaults and the test's checks report it.
  UID CreateSwatch(const ClassID& cls, IRvUnknown* object, IDataBase* db, bool16 makeDefault, int32 option) override {
    ++gCreation.calls;
    gCreation.cls = cls;
    gCreation.db = db;
    gCreation.makeDefault = makeDefault;
    gCreation.option = option;
    InterfacePtr<IColorData> color(object, kColorDataIID);
    InterfacePtr<IRenderingObject> render(object, kRenderingObjectIID);
    if (color) {
      gCreation.space = color->GetColorSpace();
      gCreation.values = color->GetComponents();
    }
    if (render) {
      gCreation.visible = render->GetVisibility();
      gCreation.nullName = render->GetSwatchName().IsNull();
    }
    InterfacePtr<IInkData> inks(object, kInkDataIID);
    if (inks) gCreation.model = inks->GetColorModel();
    return kMadeUID;
  }
};

constexpr PluginID kLocalCopyTestPlugin{0xf7f49};
// Must equal the 0xf3200 in the definitions text of SetUp, which ties the class below to the
// utilities boss.
constexpr ImplementationID kCreatingSwatchUtilsImpl{0xf3200};

class LocalCopyTest : public SwatchUtilsFixture {
 protected:
  // The stand-in is in place before anything asks the utilities boss for the service;
  // then the document is made as the color fixture makes it.
  void SetUp() override {
    // Calls the document fixture's SetUp directly, so the set-up of the fixtures in between does
    // not run. The members they would have filled are therefore assigned by hand further down, and
    // a member added to them has to be added here too.
    doctest::DocumentFixture::SetUp();
    std::vector<std::string> errors;
    // The text only declares the implementation and maps the interface of the existing boss to it.
    // The code behind the ID arrives with InstallImplementation below, and both must be done
    // before the document is made.
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(
        "implementation 0xf3200 TestCreatingSwatchUtils\nextend 0xf8004 {\n  0x16108 -> 0xf3200\n}\n",
        kLocalCopyTestPlugin, "localcopy.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    registry->InstallImplementation(kLocalCopyTestPlugin, kCreatingSwatchUtilsImpl,
                                    &ImplementationCallbacks<CreatingSwatchUtils>::Create,
                                    &ImplementationCallbacks<CreatingSwatchUtils>::Destroy,
                                    &ImplementationCallbacks<CreatingSwatchUtils>::SizeOf, nullptr, nullptr, nullptr);
    document = NewDocument();
    db = GetDataBase(document);
    workspace = document->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
    inks = InterfacePtr<IInkList>(At<IInkList>(workspace, kInkListIID));
    colors = Fetch<IColorSystemUtils>();
    ASSERT_TRUE(swatches && inks && colors);
    gCreation = Creation();
  }
  InterfacePtr<IRenderingObject> Rendering(UID uid) const { return Get<IRenderingObject>(uid, kRenderingObjectIID); }
  // The order of the list matters: the first ink belongs to the first component of a mix, and so
  // on.
  UIDList Inks(std::initializer_list<UID> list) const {
    UIDList out(db);
    for (UID uid : list) out.Append(uid);
    return out;
  }
};

// Makes one swatch of each kind, copies it through DuplicateAsLocal and compares what reached
// CreateSwatch. The later parts repeat this with the tint taken from an attribute list and from a
// page item's style descriptor.
TEST_F(LocalCopyTest, TheCopyTakesTheColorAtTheTintAndIsCreatedAsALocalColor) {
  const UID sky = NewColor("Sky", kCMYKColorSpace, {0.2, 0.4, 0.6, 0.8});
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0.5});
  const UID tint = NewTint(sky, 30);
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID cyan = AddInk("Process Cyan", -1, true);
  const UID mix = NewMix("Mix", Inks({cyan, InkOf(gold)}), {0.2, 0.8});
  const UID group = NewMix("Group", Inks({cyan, InkOf(gold)}), {0.5, 0.5}, true);
  // The member takes its inks from the group, in the group's order, which is why its conversion
  // below uses the same ink list.
  const UID member = NewMember("Member", group, {0.3, 0.6});
  ASSERT_TRUE(sky != kInvalidUID && tint != kInvalidUID && mix != kInvalidUID && member != kInvalidUID);
  // The expected values of mixed inks come from the color utilities and not from fixed numbers.
  // The test thus checks that the copy makes this same conversion, not that the conversion itself
  // is right.
  auto cmykOf = [&](UID swatch, const UIDList& inkUIDs) {
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    return colors->ConvertColor(document, color->GetComponents(), kMixedInkColorSpace, kCMYKColorSpace, &inkUIDs,
                                nullptr);
  };
  const Q7Vector<RvReal> mixCMYK = cmykOf(mix, Inks({cyan, InkOf(gold)}));
  const Q7Vector<RvReal> memberCMYK = cmykOf(member, Inks({cyan, InkOf(gold)}));
  ASSERT_EQ(mixCMYK.size(), 4u);

  struct Case {
    const char* what;
    UID swatch;
    RvReal tint;
    int32 space;
    Q7Vector<RvReal> values;
  };
  // A tint of -1 means none. At 50, CMYK values are halved, while RGB values move half the way to
  // 1: 0 becomes 0.5 and 0.5 becomes 0.75. The tint swatch has its own 30, which wins over the 80
  // passed in: 0.2 * 0.3 = 0.06 in both rows. The member is converted to CMYK first and tinted
  // afterwards.
  const std::vector<Case> cases = {
      {"no tint keeps the values", sky, -1, kCMYKColorSpace, {0.2, 0.4, 0.6, 0.8}},
      {"50 halves CMYK", sky, 50, kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4}},
      {"RGB moves toward white", red, 50, kRGBColorSpace, {1, 0.5, 0.75}},
      {"a tint of 30 at any tint", tint, 80, kCMYKColorSpace, {0.06, 0.12, 0.18, 0.24}},
      {"a tint of 30 without one", tint, -1, kCMYKColorSpace, {0.06, 0.12, 0.18, 0.24}},
      {"a mixed ink becomes CMYK", mix, -1, kCMYKColorSpace, mixCMYK},
      {"a member becomes CMYK at the tint", member, 50, kCMYKColorSpace,
       colors->ApplyTint(kCMYKColorSpace, memberCMYK, 50)},
  };
  for (const Case& c : cases) {
    gCreation = Creation();
    EXPECT_EQ(Rendering(c.swatch)->DuplicateAsLocal(c.tint), kMadeUID) << c.what;
    // Exactly one creation per copy. The assertion stops the test here, as the recorded values
    // mean nothing without a call.
    ASSERT_EQ(gCreation.calls, 1) << c.what;
    EXPECT_EQ(gCreation.cls, kColorBoss) << c.what;
    EXPECT_EQ(gCreation.db, db) << c.what;
    EXPECT_FALSE(gCreation.makeDefault) << c.what;
    EXPECT_EQ(gCreation.option, 0) << c.what;
    EXPECT_EQ(gCreation.space, c.space) << c.what;
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(gCreation.values.size(), c.values.size()) << c.what;
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(gCreation.values[i], c.values[i], 1e-9) << c.what << " " << i;
    // A local copy is a hidden, unnamed process color, whatever it was made from.
    EXPECT_FALSE(gCreation.visible) << c.what;
    EXPECT_TRUE(gCreation.nullName) << c.what;
    EXPECT_EQ(gCreation.model, kProcessColorModel) << c.what;
  }

  // The text tints of an attribute list: target 0 reads 0x1b41, target 1 0x1b42.
  AttributeBossList texts;
  // The two classes carry different tints, so reading the wrong target's attribute gives wrong
  // numbers instead of passing.
  for (auto [cls, value] : {std::pair{ClassID(0x1b41), 40.0}, std::pair{ClassID(0x1b42), 50.0}}) {
    InterfacePtr<IRealAttrData> attr(::CreateObject<IRealAttrData>(cls, kRealAttrDataIID));
    ASSERT_TRUE(attr);
    attr->SetValue(value);
    texts.ApplyAttribute(attr.get(), kInvalidClass);
  }
  // Target 0 finds 40, so 0.2 becomes 0.08; target 1 finds 50, so it becomes 0.1. The list has
  // nothing for target 2, and the values stay as they are.
  const struct {
    IRenderingObject::InstallAction target;
    Q7Vector<RvReal> values;
  } targets[] = {{IRenderingObject::kInstallTarget0, {0.08, 0.16, 0.24, 0.32}},
                 {IRenderingObject::kInstallTarget1, {0.1, 0.2, 0.3, 0.4}},
                 {IRenderingObject::kInstallTarget2, {0.2, 0.4, 0.6, 0.8}}};
  for (const auto& t : targets) {
    gCreation = Creation();
    EXPECT_EQ(Rendering(sky)->DuplicateAsLocal(&texts, t.target), kMadeUID);
    ASSERT_EQ(gCreation.values.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(gCreation.values[i], t.values[i], 1e-9) << t.target;
  }

  // A page item's tints through its style descriptor: its own tint of target 0.
  ASSERT_NE(vlhost::AddFirstSpread(db, RvRect(0, 0, 100, 100)), kInvalidUID);
  vlhost::PageLocation where;
  ASSERT_TRUE(vlhost::FindPage(db, 0, where));
  InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
  // Takes the spread's last layer as the parent of the new item.
  InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
  InterfacePtr<ICommand> newItem(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
  InterfacePtr<INewPageItemCmdData> itemData(newItem, kNewPageItemCmdDataIID);
  itemData->Set(db, kSplineItemBoss, {RvPoint(10, 10), RvPoint(50, 30)}, ::GetUID(layer.get()));
  ASSERT_EQ(CmdUtils::ProcessCommand(newItem.get()), kSuccess);
  const UID item = newItem->GetItemList()->First();
  AttributeBossList itemTints;
  InterfacePtr<IRealAttrData> itemTint(::CreateObject<IRealAttrData>(kItemTintAttr0Boss, kRealAttrDataIID));
  itemTint->SetValue(25);
  itemTints.ApplyAttribute(itemTint.get(), kInvalidClass);
  Utils<IPaintAttributeUtils> paint;
  ASSERT_EQ(paint->ApplyAttributeList(&itemTints, nullptr, nullptr, UIDList(db, item), kTrue, kFalse), kSuccess);
  InterfacePtr<IGraphicStyleDescriptor> descriptor(Get<IGraphicStyleDescriptor>(item, kGraphicStyleDescriptorIID));
  ASSERT_TRUE(descriptor);
  // The item's own tint of 25 belongs to target 0, so 0.2 becomes 0.05. Target 1 has no tint on
  // the item and gives the full values.
  const struct {
    IRenderingObject::InstallAction target;
    Q7Vector<RvReal> values;
  } itemTargets[] = {{IRenderingObject::kInstallTarget0, {0.05, 0.1, 0.15, 0.2}},
                     {IRenderingObject::kInstallTarget1, {0.2, 0.4, 0.6, 0.8}}};
  for (const auto& t : itemTargets) {
    gCreation = Creation();
    EXPECT_EQ(Rendering(sky)->DuplicateAsLocal(descriptor.get(), t.target), kMadeUID);
    ASSERT_EQ(gCreation.values.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(gCreation.values[i], t.values[i], 1e-9) << t.target;
  }

  // The variants that read the tint from a paint target: none found is no tint.
  AttributeBossList noTints;
  gCreation = Creation();
  EXPECT_EQ(Rendering(sky)->DuplicateAsLocal(&noTints, IRenderingObject::kInstallTarget2), kMadeUID);
  // Compared exactly and not within a tolerance: without a tint no arithmetic may touch the
  // values.
  EXPECT_EQ(gCreation.values, (Q7Vector<RvReal>{0.2, 0.4, 0.6, 0.8}));
  gCreation = Creation();
  // The cast chooses the overload. A bare nullptr would fit the variant that takes an attribute
  // list just as well. A null descriptor counts as no tint.
  EXPECT_EQ(Rendering(sky)->DuplicateAsLocal(static_cast<const IGraphicStyleDescriptor*>(nullptr),
                                             IRenderingObject::kInstallTarget0),
            kMadeUID);
  EXPECT_EQ(gCreation.values, (Q7Vector<RvReal>{0.2, 0.4, 0.6, 0.8}));
}

}  // namespace
}  // namespace swatchtest
