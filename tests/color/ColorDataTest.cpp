// Color values, overrides, change masks and ink data on real swatches and commands: the
// setters' no-change rule by the host's dirty record, equality, the stored forms.
#include "color/ColorTestSupport.h"
#include "color/IColorCmdDataFlags.h"
#include "documents/StoredFormSupport.h"
#include "vlhost/DataBaseHost.h"

namespace colortest {
namespace {

// Puts color, ink and command data through setter calls and stored-form round trips, and checks
// what the interfaces answer afterwards. Dirties wraps a single change and reduces the host's
// PreDirty record to a yes or no, which the tests compare with the expected answer. Interfaces
// queried from one object share its state: overrides sit beside the color data, and a command's
// change mask beside the data it describes. Some tables run on one object and depend on their row
// order, because a row starts from what earlier rows left.
class ColorDataTest : public ColorFixture {
 protected:
  UID NewSwatch() {
    const UID uid = db->NewUID(kColorBoss);
    // This runs outside the recorded span, since the tests make their swatches before they call
    // Dirties.
    db->PreDirty(uid, kInvalidImpl, kFalse);
    return uid;
  }
  // Whether the change dirtied anything, by the host's record of PreDirty calls.
  template <class F>
  bool Dirties(F change) {
    vlhost::RecordPreDirtyCalls(true);
    // The result is dropped on purpose: it clears out calls recorded earlier, so that only those
    // made by the change count.
    vlhost::TakePreDirtyCalls();
    change();
    const bool dirtied = !vlhost::TakePreDirtyCalls().empty();
    vlhost::RecordPreDirtyCalls(false);
    return dirtied;
  }
};

TEST_F(ColorDataTest, SettersCompareWithinTheToleranceBeforeTheyDirty) {
  InterfacePtr<IColorData> color(Get<IColorData>(NewSwatch()));
  EXPECT_EQ(color->GetColorSpace(), kNoColorSpace);
  EXPECT_EQ(color->CountComponents(), 0);
  color->SetColorData(kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4});
  struct Case {
    const char* what;
    std::function<void()> change;
    bool dirties;
  };
  // Row order matters. The third row leaves three components, the fifth keeps them and changes
  // only the code, and the last is refused, so the checks after the loop find RGB with three
  // components. The 40000 components exceed 32767, the most a signed two-byte count can hold.
  const std::vector<Case> cases = {
      {"same components within 5e-9", [&] { color->SetComponents({0.1 + 5e-9, 0.2, 0.3 - 5e-9, 0.4}); }, false},
      {"one component 2e-8 away", [&] { color->SetComponents({0.1 + 2e-8, 0.2, 0.3, 0.4}); }, true},
      {"one component fewer", [&] { color->SetComponents({0.1, 0.2, 0.3}); }, true},
      {"same code", [&] { color->SetColorSpace(kCMYKColorSpace); }, false},
      {"same components, another code", [&] { color->SetColorData(kRGBColorSpace, color->GetComponents()); }, true},
      {"a count the stored form cannot carry", [&] { color->SetComponents(Q7Vector<RvReal>(40000, 0.5)); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Dirties(c.change), c.dirties) << c.what;
  EXPECT_EQ(color->GetColorSpace(), kRGBColorSpace);
  EXPECT_EQ(color->CountComponents(), 3);
  // Indexes -1 and 3 lie just outside the valid range 0 to 2 and answer 0.0 instead of failing.
  EXPECT_EQ(color->GetNthComponent(-1), 0.0);
  EXPECT_EQ(color->GetNthComponent(3), 0.0);

  InterfacePtr<IColorOverrides> overrides(color, kColorOverridesIID);
  EXPECT_EQ(overrides->GetTint(), -1.0);
  EXPECT_EQ(overrides->GetColorType(), kNormalColorType);
  // A new swatch already has the tint -1.0, so setting it again is no change. The last check
  // likewise compares with the 50.0 set just before it.
  EXPECT_FALSE(Dirties([&] { overrides->SetTint(-1.0); }));
  EXPECT_TRUE(Dirties([&] { overrides->SetTint(50.0); }));
  EXPECT_FALSE(Dirties([&] { overrides->SetTint(50.0 + 5e-9); }));
}

TEST_F(ColorDataTest, EqualityNeedsTheCodeTheCountAndEachComponentWithinTheTolerance) {
  InterfacePtr<IColorData> a(Get<IColorData>(NewSwatch()));
  InterfacePtr<IColorData> b(Get<IColorData>(NewSwatch()));
  // Two untouched swatches, each with no color space and no components, count as equal.
  EXPECT_TRUE(a->IsEqual(b.get()));
  struct Case {
    int32 codeA, codeB;
    Q7Vector<RvReal> va, vb;
    bool equal;
  };
  // The first row differs by 4e-9 and passes. Each later row breaks a single condition: the code,
  // one component by 2e-8, then the count.
  const std::vector<Case> cases = {
      {kRGBColorSpace, kRGBColorSpace, {0.5, 0.5, 0.5}, {0.5 + 4e-9, 0.5, 0.5 - 4e-9}, true},
      {kRGBColorSpace, kLABColorSpace, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, false},
      {kRGBColorSpace, kRGBColorSpace, {0.5, 0.5, 0.5}, {0.5, 0.5 + 2e-8, 0.5}, false},
      {kRGBColorSpace, kRGBColorSpace, {0.5, 0.5, 0.5}, {0.5, 0.5}, false},
  };
  for (const Case& c : cases) {
    a->SetColorData(c.codeA, c.va);
    b->SetColorData(c.codeB, c.vb);
    EXPECT_EQ(a->IsEqual(b.get()), c.equal);
  }
}

TEST_F(ColorDataTest, TheStoredValueIsCodeCountAndReals) {
  InterfacePtr<IColorData> color(Get<IColorData>(NewSwatch()));
  color->SetColorData(kCMYKColorSpace, {0.75, 0.05, 1.0, 0.0});
  const storedtest::Bytes bytes = storedtest::WriteStored(color.get(), kColorDataImpl);
  // Four bytes of code, two of count and four reals of eight bytes make 38.
  ASSERT_EQ(bytes.size(), 4u + 2u + 4u * 8u);
  InterfacePtr<IColorData> other(Get<IColorData>(NewSwatch()));
  // The target starts with another code and six components, so the read must replace the code and
  // also shrink the list to four.
  other->SetColorData(kRGBColorSpace, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
  EXPECT_EQ(storedtest::ReadStored(other.get(), kColorDataImpl, bytes), 0);
  EXPECT_TRUE(other->IsEqual(color.get()));
  // A count that the remaining bytes cannot hold reads no components.
  storedtest::Bytes shortened(bytes.begin(), bytes.begin() + 14);
  // Fourteen bytes hold the code, the count of 4 and one real, 8 of the 32 bytes the count
  // promises. Neither that real nor the four components of the earlier read may remain.
  EXPECT_NE(storedtest::ReadStored(other.get(), kColorDataImpl, shortened), 0);
  EXPECT_EQ(other->CountComponents(), 0);

  InterfacePtr<IColorOverrides> overrides(color, kColorOverridesIID);
  overrides->SetTint(30);
  overrides->SetColorType(kMixedInkGroupColorType);
  const storedtest::Bytes stored = storedtest::WriteStored(overrides.get(), kColorOverridesImpl);
  // The expected bytes are written field by field, tint before type, so a change of order or width
  // in the stored form fails here.
  EXPECT_EQ(stored, storedtest::StoredBytes().Raw([] {
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    double tint = 30;
    int32 type = kMixedInkGroupColorType;
    out->XferRealNumber(tint);
    out->XferInt32(type);
    // Flushed before the buffer is read, so that the data returned holds both values.
    out->Flush();
    return buffer.GetData();
  }()).Take());
}

TEST_F(ColorDataTest, CommandDataRecordsEveryFieldItsCallerSets) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
  InterfacePtr<IColorCmdDataFlags> flags(cmd, kColorCmdDataFlagsIID);
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
  InterfacePtr<IPersistUIDData> base(cmd, kBaseUIDDataIID);
  ASSERT_TRUE(flags && render && inkData && base);
  EXPECT_EQ(flags->GetFlags(), 0);
  EXPECT_TRUE(render->GetVisibility() && render->GetCanEdit() && render->GetCanDelete());
  EXPECT_TRUE(RvString(render->GetSwatchName()).IsEmpty());
  EXPECT_EQ(render->GetCreatorID(), 0x1f01);
  EXPECT_EQ(inkData->GetColorModel(), kNoColorModel);
  struct Case {
    std::function<void()> set;
    int32 bit;
  };
  // A bit records that the setter was called, not that the value changed: the creator ID, the
  // color model and the edit and delete rights are set to what the command already answered above.
  const std::vector<Case> cases = {
      {[&] { render->SetSwatchName(RvString("A", RvString::kNoTranslate)); }, kColorCmdFlagName},
      {[&] { render->SetVisibility(kFalse); }, kColorCmdFlagVisibility},
      {[&] { render->SetCanEdit(kTrue); }, kColorCmdFlagCanEdit},
      {[&] { render->SetCanDelete(kTrue); }, kColorCmdFlagCanDelete},
      {[&] { render->SetCreatorID(0x1f01); }, kColorCmdFlagCreatorID},
      {[&] { render->SetSwatchAliasUID(kInvalidUID); }, kColorCmdFlagAliasUID},
      {[&] { render->SetSpecialEditInfo(7); }, kColorCmdFlagSpecialEditInfo},
      {[&] { base->SetUID(kInvalidUID); }, kColorCmdFlagBaseUID},
      {[&] { inkData->SetColorModel(kNoColorModel); }, kColorCmdFlagColorModel},
      {[&] { inkData->SetInkUIDs(UIDList()); }, kColorCmdFlagInkList},
  };
  int32 expected = 0;
  for (const Case& c : cases) {
    // Checking the bit first and the whole mask afterwards shows that each setter adds its own bit
    // and leaves the others alone.
    EXPECT_FALSE(flags->TestFlags(c.bit));
    c.set();
    expected |= c.bit;
    EXPECT_EQ(flags->GetFlags(), expected);
  }
  EXPECT_TRUE(flags->TestFlags(0xa0));
}

TEST_F(ColorDataTest, InkAttributesStoreEveryFieldAndKeepThreeDisplayComponents) {
  const UID ink = AddInk("Spot");
  InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
  EXPECT_TRUE(data->GetOutputFlag());
  EXPECT_EQ(data->GetNeutralDensity(), -1.0);
  EXPECT_EQ(data->GetInkReal2(), 1.0);
  EXPECT_EQ(data->GetDisplayRGB().size(), 3u);
  // Two or four components are refused outright, neither padded nor cut to three.
  EXPECT_FALSE(Dirties([&] { data->SetDisplayRGB({0.1, 0.2}); }));
  EXPECT_FALSE(Dirties([&] { data->SetDisplayRGB({0.1, 0.2, 0.3, 0.4}); }));
  EXPECT_EQ(data->GetDisplayRGB().size(), 3u);
  EXPECT_TRUE(Dirties([&] { data->SetDisplayRGB({0.1, 0.2, 0.3}); }));
  EXPECT_FALSE(Dirties([&] { data->SetNeutralDensity(-1.0 + 5e-9); }));
  EXPECT_TRUE(Dirties([&] { data->SetNeutralDensity(-1.0 + 2e-8); }));
  data->SetInkFlag1(kTrue);
  data->SetInkReal4(4.5);
  data->SetInkInt1(-3);
  data->SetInkFlag3(kTrue);
  data->SetAliasInkUID(ink);
  const storedtest::Bytes bytes = storedtest::WriteStored(data.get(), kInkBossDataImpl);
  InterfacePtr<IRvInkBossData> other(Get<IRvInkBossData>(AddInk("Other")));
  EXPECT_EQ(storedtest::ReadStored(other.get(), kInkBossDataImpl, bytes), 0);
  // Writing the second ink out again compares all stored fields at once, including those without a
  // check of their own here.
  EXPECT_EQ(storedtest::WriteStored(other.get(), kInkBossDataImpl), bytes);
  // The name is part of the stored data: this ink was added as "Other".
  EXPECT_EQ(InkName(GetUID(other.get())), "Spot");
  // Copying dirties even though both inks already store the same bytes, unlike the setters that
  // compare first.
  EXPECT_TRUE(Dirties([&] { other->CopyInkData(data.get()); }));
}

TEST_F(ColorDataTest, ASwatchWithABaseAnswersItsRootsInksAndAChainThatLoopsStops) {
  const UID ink = AddInk("Spot");
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID tint = NewTint(spot, 30);
  InterfacePtr<IInkData> tintInks(Get<IInkData>(tint));
  EXPECT_EQ(tintInks->GetColorModel(), kSpotColorModel);
  // Asserted, because First below needs a list that is not empty.
  ASSERT_EQ(tintInks->CountInks(), 1);
  EXPECT_EQ(tintInks->GetInkUIDs().First(), ink);
  // A list of another database is refused without a change.
  EXPECT_FALSE(Dirties([&] { tintInks->SetInkUIDs(UIDList(nullptr, kInvalidUID)); }));
  // A damaged chain: the base names the tint. Lookups stop and answer the own values.
  Get<IPersistUIDData>(spot, kBaseUIDDataIID)->SetUID(tint);
  EXPECT_EQ(Get<IInkData>(spot)->GetColorModel(), kSpotColorModel);
  // From the tint the chain now runs to the spot color and back, so no root supplies a name and
  // the tint's own, empty one is answered.
  EXPECT_EQ(Name(tint), "");
  EXPECT_EQ(Name(spot), "Spot");
  Utils<ISwatchUtils> utils;
  // With no root to reach, the tint does not count as derived, although it was made from a base.
  EXPECT_FALSE(utils->IsDerivedSwatch(UIDRef(db, tint)));
}

}  // namespace
}  // namespace colortest
