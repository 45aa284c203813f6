// What colors depend on: the swatches a color swatch refers to, and the collector of the
// inks colors use, mapped onto a document's ink list.
#include "color/ColorTestSupport.h"
#include "color/IInkResourceData.h"
#include "rendering/IInkResources.h"
#include "vellora/ISwatchReferenceData.h"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

class SwatchReferencesTest : public ColorFixture {
 protected:
  UIDList Referred(UID swatch, UIDList into) {
    InterfacePtr<ISwatchReferenceData> data(Get<ISwatchReferenceData>(swatch));
    EXPECT_TRUE(data);
    if (data) data->CollectReferencedSwatches(&into);
    return into;
  }
  static InterfacePtr<IInkResourceData> Collector() {
    InterfacePtr<IInkResourceData> collector(CreateObject<IInkResourceData>(kInkResourceDataBoss));
    EXPECT_TRUE(collector);
    return collector;
  }
  Names Collected(IInkResourceData* collector) const {
    Names names;
    for (int32 i = 0; i < collector->CountInks(); ++i) names.push_back(InkName(collector->GetNthInk(i)));
    return names;
  }
  UID InkNamed(const char* name) const { return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID(); }
};

TEST_F(SwatchReferencesTest, AColorRefersToItsBaseItsComponentsAndItsAliasInksSwatch) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID tint = NewTint(blue, 40);
  // Blue's ink stands for Navy's.
  InterfacePtr<IRvInkBossData>(Get<IRvInkBossData>(InksOf(blue).First()))->SetAliasInkUID(InksOf(navy).First());
  UIDList mix(db);
  ASSERT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                [&](ICommand* cmd) {
                  InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, {0.5, 0.3});
                  InterfacePtr<IInkData> data(cmd, kInkDataIID);
                  data->SetColorModel(kMixedInkColorModel);
                  UIDList mixed(db);
                  mixed.Append(InksOf(gold).First());
                  mixed.Append(InksOf(navy).First());
                  data->SetInkUIDs(mixed);
                  InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString("Mix", RvString::kNoTranslate));
                },
                &mix),
            kSuccess);
  AddToList(mix);
  struct Case {
    const char* what;
    UID swatch;
    std::vector<UID> referred;
  };
  const Case cases[] = {
      {"a plain spot color", gold, {}},
      {"a spot color whose ink is aliased", blue, {navy}},
      {"a tint: its base, and its base's alias ink", tint, {blue, navy}},
      {"a mixed ink: its spot colors", mix.First(), {gold, navy}},
  };
  for (const Case& c : cases) {
    const UIDList once = Referred(c.swatch, UIDList(db));
    EXPECT_EQ(std::vector<UID>(once.begin(), once.end()), c.referred) << c.what;
    EXPECT_EQ(Referred(c.swatch, once), once) << c.what << ": asked again, each swatch once";
  }
  // Aliased to the swatch that is the color's own alias, it refers to none.
  InterfacePtr<IRenderingObject>(Get<IRenderingObject>(blue))->SetSwatchAliasUID(navy);
  EXPECT_TRUE(Referred(blue, UIDList(db)).IsEmpty());
}

TEST_F(SwatchReferencesTest, TheCollectorMapsInksOntoItsListByName) {
  IDocument* first = document;
  NewColor("Gold", kCMYKColorSpace, {0.5, 0, 0, 1e-9}, kSpotColorModel);
  InterfacePtr<IInkResourceData> collector = Collector();
  ASSERT_TRUE(collector);
  collector->SetLists(inks.get(), swatches.get());
  collector->SetFlagE(kTrue);
  // No process inks in the list yet: the flag is set, no ink is added.
  collector->MarkProcessCyanUsed();
  EXPECT_EQ(collector->CountInks(), 0);
  inks->CreateProcessInks();
  collector->MarkProcessCyanUsed();
  EXPECT_EQ(collector->CountInks(), 0) << "marked already";
  collector->Clear();
  collector->MarkProcessCyanUsed();
  collector->MarkProcessCyanUsed();
  EXPECT_EQ(Collected(collector.get()), (Names{"Process Cyan"}));

  // An ink of another document, by name; one the list does not know adds nothing.
  IDocument* other = NewDocument();
  IDataBase* otherDB = GetDataBase(other);
  Bind(other);
  const UID otherGold = NewColor("Gold", kRGBColorSpace, {1, 0.8, 0}, kSpotColorModel);
  const UID stranger = NewColor("Stranger", kRGBColorSpace, {1, 0, 0}, kSpotColorModel);
  const UIDRef otherGoldInk = UIDRef(otherDB, InksOf(otherGold).First());
  const UIDRef strangerInk = UIDRef(otherDB, InksOf(stranger).First());
  collector->CollectInk(otherGoldInk);
  collector->CollectInk(strangerInk);
  collector->CollectInk(otherGoldInk);
  Bind(first);
  EXPECT_EQ(Collected(collector.get()), (Names{"Process Cyan", "Gold"}));
  EXPECT_EQ(collector->GetNthInk(2), kInvalidUID) << "outside the collected inks";
  EXPECT_EQ(collector->GetNthInk(-1), kInvalidUID);

  // Setting the lists again empties the inks and the process flags, and keeps flag E.
  InterfacePtr<IInkList> target(collector->GetInkList());
  InterfacePtr<ISwatchList> targetSwatches(collector->GetSwatchList());
  EXPECT_EQ(target.get(), inks.get());
  collector->SetLists(target.get(), targetSwatches.get());
  EXPECT_EQ(collector->CountInks(), 0);
  EXPECT_TRUE(collector->GetFlagE());
  EXPECT_FALSE(collector->AllProcessInksUsed());

  // A spot ink output as process colors uses the process inks its CMYK values use.
  const UID goldInk = InkNamed("Gold");
  Get<IRvInkBossData>(goldInk)->SetInkFlag3(kTrue);
  collector->CollectInk(UIDRef(db, goldInk));
  EXPECT_EQ(Collected(collector.get()), (Names{"Process Cyan", "Gold"})) << "cyan marked, then the ink itself";

  // Merging adds the other's inks in order, skipping what is there; flags stay.
  InterfacePtr<IInkResourceData> second = Collector();
  second->SetLists(target.get(), targetSwatches.get());
  second->AddInk(goldInk);
  second->MarkProcessBlackUsed();
  collector->MergeFrom(second.get());
  EXPECT_EQ(Collected(collector.get()), (Names{"Process Cyan", "Gold", "Process Black"}));
  EXPECT_FALSE(collector->AllProcessInksUsed());
}

TEST_F(SwatchReferencesTest, AnAliasedInkIsCollectedAsTheInkThatStandsForIt) {
  inks->CreateProcessInks();
  const UID gold = InksOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel)).First();
  const UID navy = InksOf(NewColor("Navy", kCMYKColorSpace, {1, 0.8, 0, 0.2}, kSpotColorModel)).First();
  const UID teal = InksOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel)).First();
  Get<IRvInkBossData>(gold)->SetAliasInkUID(navy);
  Get<IRvInkBossData>(teal)->SetAliasInkUID(InkNamed("Process Magenta"));
  InterfacePtr<IInkResourceData> collector = Collector();
  ASSERT_TRUE(collector);
  collector->SetLists(inks.get(), swatches.get());
  // Gold prints on Navy's plate; Teal on the magenta plate, which is marked as used.
  collector->CollectInk(UIDRef(db, gold));
  collector->CollectInk(UIDRef(db, teal));
  EXPECT_EQ(Collected(collector.get()), (Names{"Navy", "Process Magenta"}));
}

}  // namespace
}  // namespace colortest
