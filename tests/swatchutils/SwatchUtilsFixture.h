// The color fixture with the utility services fetched from the utilities boss and the
// swatch families of a document made through the plug-in's commands: spot colors, tints
// of tints, mixed inks, mixed-ink groups and their members, gradients.
#pragma once
#include "color/ColorTestSupport.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IGradientData.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/Render.h"

namespace swatchtest {

using colortest::ColorFixture;

class SwatchUtilsFixture : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    utils = Fetch<ISwatchUtils>();
    colors = Fetch<IColorSystemUtils>();
    privateUtils = Fetch<IPrivateSwatchUtils>();
    ASSERT_TRUE(utils && colors && privateUtils);
  }

  UIDRef Ref(UID uid) const { return UIDRef(db, uid); }

  // A page item on the first page's top layer, and its fill, for swatches in use.
  UID NewPageItem() {
    vlhost::PageLocation where;
    EXPECT_TRUE(vlhost::FindPage(db, 0, where));
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
    data->Set(db, kSplineItemBoss, {RvPoint(10, 10), RvPoint(50, 50)}, ::GetUID(layer.get()));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return cmd->GetItemList()->First();
  }
  void FillItem(UID item, UID swatch) {
    InterfacePtr<IRvUnknown> attr(::CreateObject(kItemColorAttr0Boss, kRvUnknownIID));
    InterfacePtr<IUIDAttrData>(attr, kUIDAttrDataIID)->SetUID(swatch);
    AttributeBossList list;
    list.ApplyAttribute(attr.get(), kInvalidClass);
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<ICommand> cmd(paint->CreateApplyAttributeListCmd(list, UIDList(db, item)));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  }
  UID FillOf(UID item) const {
    InterfacePtr<IItemAttributeList> list(Get<IItemAttributeList>(item));
    InterfacePtr<IUIDAttrData> fill(
        list ? static_cast<IUIDAttrData*>(list->QueryAttribute(kItemColorAttr0Boss, kUIDAttrDataIID)) : nullptr);
    return fill ? fill->GetUID() : kInvalidUID;
  }


  // Works in a document the new-document command makes, as a session's documents are, so
  // that the command line can open its file.
  void UseFullDocument() {
    Utils<IDocOpenUtils> opener;
    ASSERT_TRUE(opener);
    InterfacePtr<ICommand> command(opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0));
    ASSERT_TRUE(command);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    const UIDRef made = command->GetItemListReference().GetRef(0);
    IDocument* full = static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), IDocument::kDefaultIID));
    full->Release();  // the document list holds it
    Bind(full);
  }

  // A mixed ink of the inks (a group when group is set, a member when base is a group).
  UID NewMix(const std::string& name, const UIDList& inkUIDs, Q7Vector<RvReal> values, bool group = false) {
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
                    InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
                    inkData->SetColorModel(kMixedInkColorModel);
                    inkData->SetInkUIDs(inkUIDs);
                    if (group) InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetColorType(kMixedInkGroupColorType);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess)
        << name;
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  UID NewMember(const std::string& name, UID group, Q7Vector<RvReal> values) {
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(group);
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess)
        << name;
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  UID NewGradient(const std::string& name, const std::vector<UID>& stops) {
    const UID uid = db->NewUID(kGradientSwatchBoss);
    InterfacePtr<IGradientData> gradient(Get<IGradientData>(uid));
    gradient->Initialize(static_cast<int16>(stops.size()));
    for (size_t i = 0; i < stops.size(); ++i) gradient->SetStopColor(static_cast<int16>(i), stops[i]);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString(name, RvString::kNoTranslate));
    AddToList(UIDList(db, uid));
    return uid;
  }

  // The first ink of a spot color.
  UID InkOf(UID swatch) const {
    InterfacePtr<IInkData> data(Get<IInkData>(swatch));
    const UIDList list = data ? data->GetInkUIDs() : UIDList();
    return list.IsEmpty() ? kInvalidUID : list.First();
  }

  // From the utilities boss, as every caller fetches them.
  template <class T>
  static InterfacePtr<T> Fetch() {
    return InterfacePtr<T>(static_cast<T*>(UtilsBoss::QueryUtils(T::kDefaultIID)));
  }

  InterfacePtr<ISwatchUtils> utils;
  InterfacePtr<IColorSystemUtils> colors;
  InterfacePtr<IPrivateSwatchUtils> privateUtils;
};

// A second document beside the fixture's own, with its swatch and ink lists; InOther runs
// the fixture's helpers on it.
class TwoDocumentFixture : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    other = NewDocument();
    otherDb = GetDataBase(other);
    const UID ws = other->GetDocWorkSpace().GetUID();
    otherSwatches = InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(otherDb->Instantiate(ws, kSwatchListIID)));
    otherInks = InterfacePtr<IInkList>(static_cast<IInkList*>(otherDb->Instantiate(ws, kInkListIID)));
    ASSERT_TRUE(otherSwatches && otherInks);
  }
  void TearDown() override {
    otherSwatches = InterfacePtr<ISwatchList>();
    otherInks = InterfacePtr<IInkList>();
    SwatchUtilsFixture::TearDown();
  }

  template <class F>
  auto InOther(F&& f) {
    Swap();
    struct Back {
      TwoDocumentFixture* self;
      ~Back() { self->Swap(); }
    } back{this};
    return f();
  }
  void Swap() {
    std::swap(db, otherDb);
    std::swap(swatches, otherSwatches);
    std::swap(inks, otherInks);
  }

  IDocument* other = nullptr;
  IDataBase* otherDb = nullptr;
  InterfacePtr<ISwatchList> otherSwatches;
  InterfacePtr<IInkList> otherInks;
};

}  // namespace swatchtest
