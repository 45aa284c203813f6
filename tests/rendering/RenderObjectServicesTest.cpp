// The render-object services of color swatches and of None, found through the session's
// registry as every caller finds them, on real documents: making and creating swatches,
// the delete and duplicate chains with a second color provider, duplication with its
// options, names, inks and the transfer map, undo and redo; and the unique names of the
// copies of one duplication.
#include <cmath>

#include "color/NewDocSwatchesFlag.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/IBoolListData.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IStringData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vellora/VlThreading.h"
#include "vlhost/ObjectModel.h"

namespace swatchtest {
namespace {

constexpr PluginID kTestPlugin{0xf9bf3};
constexpr ClassID kOrphanSwatchBoss{0xfac02};

// Every call a second provider of color swatches is offered.
struct Offers {
  std::vector<std::vector<UID>> deletes, duplicates;
  int32 made = 0;
};
Offers gOffers;

// A second provider of kColorBoss: makes nothing of its own and passes everything on.
class SecondColorService final : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  ClassID GetRenderingClass() override { return kColorBoss; }
  IRenderingObject* NewRenderingObject(const IRenderingObject*) override {
    ++gOffers.made;
    return nullptr;
  }
  UID CreateDefaultSwatch(IRvUnknown*) override { return kInvalidUID; }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override {
    gOffers.deletes.emplace_back(swatches.begin(), swatches.end());
    for (UID uid : swatches) passedOn->Append(uid);
    return kSuccess;
  }
  UIDList* DuplicateSwatches(IDataBase*, const UIDList& swatches, UIDList* passedOn, ICommand*, bool16, bool16,
                             bool16) override {
    gOffers.duplicates.emplace_back(swatches.begin(), swatches.end());
    for (UID uid : swatches) passedOn->Append(uid);
    return nullptr;
  }
};

QUIRE_IMPLEMENTATION(SecondColorService, ImplementationID{0xf3300});

const char* kSecondProvider = R"(
boss 0xfac01 kSecondColorServiceBoss {
  0xfd003 -> 0xf0b03
  0x6e43  -> 0xf3300
}
)";

const char* kDefinitions = R"(
boss 0xfac02 kOrphanSwatchBoss {
  0x14c -> 0x1f30
}
)";

struct Options {
  std::vector<bool16> keepNamed, unlock, toProcess;
  std::string suffix;
};

class RenderObjectServicesTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    gOffers = {};
    std::vector<std::string> errors;
    ASSERT_TRUE(
        fHost.GetHost().GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "duplicate.bosses", errors));
    // The reserved swatches as a new document has them.
    UIDList none;
    Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &none);
    AddToList(none);
    const std::pair<const char*, int32> reserved[] = {
        {"Black", kBlackColorType}, {"Paper", kPaperColorType}, {"Registration", kRegistrationColorType}};
    for (const auto& [name, type] : reserved)
      Get<IColorOverrides>(NewColor(name, kCMYKColorSpace, {0, 0, 0, 1}))->SetColorType(type);
    swatches->InitializeList();
  }
  void LoadSecondProvider() {
    std::vector<std::string> errors;
    ASSERT_TRUE(
        fHost.GetHost().GetObjectModel().LoadDefinitions(kSecondProvider, kTestPlugin, "second.bosses", errors));
  }

  // The service of the class as callers find it: the last provider announcing it.
  static InterfacePtr<IRenderObjectService> ServiceOf(ClassID cls) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    InterfacePtr<IRenderObjectService> found;
    for (int32 i = 0; i < registry->GetServiceProviderCount(kRenderObjectService); ++i) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRenderObjectService, i));
      InterfacePtr<IRenderObjectService> service(provider, kRenderObjectServiceIID);
      if (service && service->GetRenderingClass() == cls) found = std::move(service);
    }
    return found;
  }

  InterfacePtr<IRenderingObject> Object(UID uid) const { return Get<IRenderingObject>(uid); }

  // The duplicate command on the items into the list (the document's own by default).
  UIDList Duplicate(const UIDList& items, const Options& o = {}, ISwatchList* into = nullptr) {
    UIDList made;
    EXPECT_EQ(Run(
                  kDuplicateSwatchCmdBoss, into ? into : swatches.get(),
                  [&](ICommand* cmd) {
                    cmd->SetItemList(items);
                    auto set = [&](RvIID iid, const std::vector<bool16>& v) {
                      if (!v.empty()) InterfacePtr<IBoolListData>(cmd, iid)->Set(Q7Vector<bool16>(v.begin(), v.end()));
                    };
                    set(RvIID{0x1021}, o.keepNamed);
                    set(RvIID{0x1f1c}, o.unlock);
                    set(RvIID{0x1f16}, o.toProcess);
                    if (!o.suffix.empty())
                      InterfacePtr<IStringData>(cmd, kStringDataIID)->Set(RvString(o.suffix, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess);
    return made;
  }

  int32 Space(UID uid) const { return Get<IColorData>(uid)->GetColorSpace(); }
  Q7Vector<RvReal> Values(UID uid) const { return Get<IColorData>(uid)->GetComponents(); }
  int32 Model(UID uid) const { return Get<IInkData>(uid)->GetColorModel(); }
  UID Base(UID uid) const { return Get<IPersistUIDData>(uid, kBaseUIDDataIID)->GetUID(); }
  RvReal Tint(UID uid) const { return Get<IColorOverrides>(uid)->GetTint(); }
};

// -- The shared naming of copies ----------------------------------------------------------

TEST_F(RenderObjectServicesTest, CopyNamesAreUniqueAgainstTheNamesGivenAndTheWholeList) {
  NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  NewColor("Sky 3", kRGBColorSpace, {0, 0.4, 1});
  NewColor("Sea 2", kRGBColorSpace, {0, 0.3, 1});
  struct Case {
    const char* what;
    bool withList;
    std::vector<const char*> given;
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"free", false, {}, "N", "N"},
      {"given once", false, {"N"}, "N", "N 2"},
      {"a chain of suffixes", false, {"N", "N 2", "N 3"}, "N", "N 4"},
      {"given out of order", false, {"N 2", "N"}, "N", "N 3"},
      {"trailing number", false, {"A 7"}, "A 7", "A 8"},
      {"trailing zero", false, {"A 0"}, "A 0", "A 0 2"},
      {"negative", false, {"A -3"}, "A -3", "A -3 2"},
      {"not a plain number", false, {"A 7b"}, "A 7b", "A 7b 2"},
      {"trailing blanks", false, {"N  "}, "N  ", "N 2"},
      {"listed", true, {}, "Sky", "Sky 2"},
      {"given, then the list", true, {"Sky 2"}, "Sky 2", "Sky 4"},
      {"the list, then given", true, {"Sea 3"}, "Sea 2", "Sea 4"},
      {"a name the list lacks", true, {}, "Moss", "Moss"},
  };
  for (const Case& c : cases) {
    swatchutils::CopyNames names(c.withList ? swatches.get() : nullptr);
    for (const char* given : c.given) names.Record(RvString(given, RvString::kNoTranslate));
    RvString name(c.name, RvString::kNoTranslate);
    names.MakeUnique(name);
    EXPECT_EQ(name.GetUTF8String(), c.expected) << c.what;
    EXPECT_TRUE(names.IsTaken(name)) << c.what;
    EXPECT_EQ(names.GetNames().back(), name) << c.what;
  }

  // A run of copies of one name counts on from where the last one stopped.
  swatchutils::CopyNames run(swatches.get());
  std::vector<std::string> given;
  for (int i = 0; i < 5; ++i) {
    RvString name("Sky", RvString::kNoTranslate);
    run.MakeUnique(name);
    given.push_back(name.GetUTF8String());
  }
  EXPECT_EQ(given, (std::vector<std::string>{"Sky 2", "Sky 4", "Sky 5", "Sky 6", "Sky 7"}));
}

// -- The None service ---------------------------------------------------------------------

TEST_F(RenderObjectServicesTest, TheNoneServiceKeepsItsSwatchAndPassesEverythingElseOn) {
  InterfacePtr<IRenderObjectService> none(ServiceOf(kNoneSwatchBoss));
  ASSERT_TRUE(none);
  const UID noneSwatch = swatches->GetNoneSwatchUID();
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});

  // A visible object that cannot be deleted or edited, whatever the source says.
  InterfacePtr<IRenderingObject> source(Object(sky));
  InterfacePtr<IRenderingObject> made(none->NewRenderingObject(source.get()));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRenderingClass(), kNoneSwatchBoss);
  EXPECT_EQ(RvString(made->GetSwatchName()).GetUTF8String(), "Sky");
  EXPECT_TRUE(made->GetVisibility());
  EXPECT_FALSE(made->GetCanDelete());
  EXPECT_FALSE(made->GetCanEdit());

  const int32 count = swatches->CountSwatches();
  EXPECT_EQ(none->CreateDefaultSwatch(swatches.get()), noneSwatch);
  EXPECT_EQ(none->CreateDefaultSwatch(swatches.get()), noneSwatch);
  EXPECT_EQ(swatches->CountSwatches(), count);
  EXPECT_EQ(none->CreateSwatch(db, source.get()), kInvalidUID);
  EXPECT_EQ(none->CreateUnnamedSwatch(db, source.get()), kInvalidUID);

  UIDList passedOn(db);
  EXPECT_EQ(none->DeleteSwatches(UIDList(db, noneSwatch), &passedOn), kSuccess);
  EXPECT_TRUE(passedOn.IsEmpty());
  UIDList both(db);
  both.Append(sky);
  both.Append(noneSwatch);
  both.Append(swatches->GetPaperSwatchUID());
  EXPECT_EQ(none->DeleteSwatches(both, &passedOn), kSuccess);
  EXPECT_EQ(std::vector<UID>(passedOn.begin(), passedOn.end()), (std::vector<UID>{sky, swatches->GetPaperSwatchUID()}));
  UIDList dupPassed(db);
  EXPECT_EQ(none->DuplicateSwatches(db, both, &dupPassed, nullptr, kFalse, kFalse, kFalse), nullptr);
}

TEST_F(RenderObjectServicesTest, GradientsAndNoneAreAllPassedOnByTheColorService) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  const UID stop = NewColor("Stop", kRGBColorSpace, {1, 0, 0});
  UIDList list(db);
  list.Append(NewGradient("Ramp", {stop, swatches->GetPaperSwatchUID()}));
  list.Append(swatches->GetNoneSwatchUID());
  UIDList passedOn(db);
  EXPECT_EQ(color->DuplicateSwatches(db, list, &passedOn, nullptr, kFalse, kFalse, kFalse), nullptr);
  EXPECT_EQ(passedOn.Length(), 2);
  passedOn = UIDList(db);
  EXPECT_EQ(color->DeleteSwatches(list, &passedOn), kSuccess);
  EXPECT_EQ(passedOn.Length(), 2);
}

// -- Making and creating color swatches ---------------------------------------------------

TEST_F(RenderObjectServicesTest, NewColorObjectsCopyWhatASwatchIsButNotItsIdentity) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  ASSERT_TRUE(color);
  EXPECT_EQ(color->GetRenderingClass(), kColorBoss);

  InterfacePtr<IRenderingObject> empty(color->NewRenderingObject(nullptr));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->GetVisibility());
  EXPECT_EQ(InterfacePtr<IColorData>(empty, kColorDataIID)->GetComponents(), (Q7Vector<RvReal>{0, 0, 0, 0}));
  EXPECT_EQ(InterfacePtr<IColorData>(empty, kColorDataIID)->GetColorSpace(), kCMYKColorSpace);

  // Black: an ordinary color under the name as it reads.
  InterfacePtr<IRenderingObject> black(color->NewRenderingObject(Object(swatches->GetBlackSwatchUID()).get()));
  ASSERT_TRUE(black);
  EXPECT_EQ(InterfacePtr<IColorOverrides>(black, kColorOverridesIID)->GetColorType(), kNormalColorType);
  EXPECT_EQ(RvString(black->GetSwatchName()).GetUTF8String(), "Black");
  EXPECT_TRUE(black->GetCanDelete() && black->GetCanEdit());

  // A tint keeps its base and tint and prints with its base's inks.
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  Object(sky)->SetCreatorID(0x5500);
  const UID tint = NewTint(sky, 40);
  InterfacePtr<IRenderingObject> tintCopy(color->NewRenderingObject(Object(tint).get()));
  EXPECT_EQ(InterfacePtr<IPersistUIDData>(tintCopy, kBaseUIDDataIID)->GetUID(), sky);
  EXPECT_NEAR(InterfacePtr<IColorOverrides>(tintCopy, kColorOverridesIID)->GetTint(), 40, 1e-9);
  EXPECT_EQ(InterfacePtr<IInkData>(tintCopy, kInkDataIID)->GetColorModel(), kNoColorModel);
  InterfacePtr<IRenderingObject> skyCopy(color->NewRenderingObject(Object(sky).get()));
  EXPECT_EQ(skyCopy->GetCreatorID(), kDefaultSwatchCreatorID);
}

TEST_F(RenderObjectServicesTest, CreatedSwatchesAreShapedLikeTheirSourceWithAUniqueName) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID tint = NewTint(sky, 50);

  auto create = [&](UID from, const std::function<void(IRenderingObject*)>& adjust, bool named = true) {
    InterfacePtr<IRenderingObject> source(color->NewRenderingObject(Object(from).get()));
    if (adjust) adjust(source.get());
    return named ? color->CreateSwatch(db, source.get()) : color->CreateUnnamedSwatch(db, source.get());
  };
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  // A taken name goes on with " copy" and the copy keeps its source's creator.
  const UID copy = create(sky, [](IRenderingObject* o) { o->SetCreatorID(0x5500); });
  EXPECT_EQ(Name(copy), "Sky copy");
  EXPECT_EQ(Object(copy)->GetCreatorID(), 0x5500);
  EXPECT_EQ(Values(copy), Values(sky));
  // A name that is free stays, and the swatch is a new one of its own.
  const UID fresh = create(sky, [](IRenderingObject* o) {
    o->SetCreatorID(0x5500);
    o->SetSwatchName(RvString("Dawn", RvString::kNoTranslate));
  });
  EXPECT_EQ(Name(fresh), "Dawn");
  EXPECT_EQ(Object(fresh)->GetCreatorID(), kDefaultSwatchCreatorID);

  // Tints: at 50 % base and tint stay and the swatch is visible; at 100 % or none it is
  // a plain color of the source's own values.
  const UID half = create(tint, [](IRenderingObject* o) { o->SetVisibility(kFalse); });
  EXPECT_EQ(Base(half), sky);
  EXPECT_NEAR(Tint(half), 50, 1e-9);
  EXPECT_TRUE(Object(half)->GetVisibility());
  for (RvReal full : {100.0, 100.0 + 1e-9, -1.0}) {
    const UID plain = create(tint, [&](IRenderingObject* o) {
      InterfacePtr<IColorOverrides>(o, kColorOverridesIID)->SetTint(full);
      InterfacePtr<IColorData>(o, kColorDataIID)->SetColorData(kRGBColorSpace, {0.25, 0.5, 0.75});
    });
    EXPECT_EQ(Base(plain), kInvalidUID) << full;
    EXPECT_EQ(Values(plain), (Q7Vector<RvReal>{0.25, 0.5, 0.75})) << full;
  }

  // Without a name: named after the values, or as a new spot color.
  const UID valued = create(sky, [](IRenderingObject* o) {
    o->SetSwatchName(RvString("", RvString::kNoTranslate));
    InterfacePtr<IColorData>(o, kColorDataIID)->SetColorData(kRGBColorSpace, {1, 0, 0});
  });
  EXPECT_EQ(RvString(Object(valued)->GetSwatchName()), colors->MakeValueColorName(kRGBColorSpace, {255, 0, 0}, kFalse));
  EXPECT_EQ(Object(valued)->GetCreatorID(), kDefaultSwatchCreatorID);
  const UID spot = create(sky, [](IRenderingObject* o) {
    o->SetSwatchName(RvString("", RvString::kNoTranslate));
    InterfacePtr<IInkData>(o, kInkDataIID)->SetColorModel(kSpotColorModel);
  });
  EXPECT_EQ(Name(spot), "New Color Swatch");
  EXPECT_EQ(Model(spot), kSpotColorModel);

  // Unnamed: an invisible process color of the source's values.
  const UID local = create(sky, nullptr, false);
  EXPECT_FALSE(Object(local)->GetVisibility());
  EXPECT_TRUE(RvString(Object(local)->GetSwatchName()).IsEmpty());
  EXPECT_EQ(Model(local), kProcessColorModel);
  EXPECT_EQ(Values(local), Values(sky));

  ExpectUndoRedo(before, 9);
}

TEST_F(RenderObjectServicesTest, ACreationTheCommandRefusesAnswersNoSwatch) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  InterfacePtr<IRenderingObject> source(color->NewRenderingObject(Object(sky).get()));
  // A mixed ink of one ink and two values is refused once its swatch is made: the command
  // fails and rolls the swatch back.
  const UID red = NewColor("Red Spot", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel);
  InterfacePtr<IInkData>(source, kInkDataIID)->SetColorModel(kMixedInkColorModel);
  InterfacePtr<IInkData>(source, kInkDataIID)->SetInkUIDs(UIDList(db, InkOf(red)));
  InterfacePtr<IColorData>(source, kColorDataIID)->SetColorData(kMixedInkColorSpace, {0.5, 0.5});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  EXPECT_EQ(color->CreateSwatch(db, source.get()), kInvalidUID);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

TEST_F(RenderObjectServicesTest, AMixedInkMemberWithoutANameIsNamedAfterItsGroup) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  const UID red = NewColor("Red Spot", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel);
  const UID blue = NewColor("Blue Spot", kCMYKColorSpace, {1, 1, 0, 0}, kSpotColorModel);
  UIDList inkList(db);
  inkList.Append(InkOf(red));
  inkList.Append(InkOf(blue));
  const UID group = NewMix("Group", inkList, {}, true);
  const UID member = NewMember("", group, {0.2, 0.8});
  InterfacePtr<IRenderingObject> source(color->NewRenderingObject(Object(member).get()));
  const UID made = color->CreateSwatch(db, source.get());
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(Base(made), group);
  EXPECT_EQ(Name(made), "Group Swatch");
  EXPECT_EQ(Values(made), (Q7Vector<RvReal>{0.2, 0.8}));
}

// -- The chains with a second provider ------------------------------------------------------

TEST_F(RenderObjectServicesTest, TheLastProviderOfAClassMakesWhileEveryProviderJoinsTheChains) {
  LoadSecondProvider();
  InterfacePtr<IRenderObjectService> last(ServiceOf(kColorBoss));
  ASSERT_TRUE(last);
  InterfacePtr<IPaintAttributeUtils> paint(
      static_cast<IPaintAttributeUtils*>(UtilsBoss::QueryUtils(kPaintAttributeUtilsIID)));
  ASSERT_TRUE(paint);
  InterfacePtr<IRenderObjectService> chosen(paint->QueryRenderObjectService(kColorBoss));
  EXPECT_EQ(chosen.get(), last.get());
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  InterfacePtr<IRenderingObject> made(paint->NewRenderingObjectFrom(kColorBoss, Object(sky).get()));
  EXPECT_EQ(gOffers.made, 1);

  // Deleting: the plug-in's service deletes the colors and the second provider is offered
  // what is left.
  const UID orphan = db->NewUID(kOrphanSwatchBoss);
  const UID sea = NewColor("Sea", kRGBColorSpace, {0, 0.3, 1});
  UIDList doomed(db);
  doomed.Append(sea);
  doomed.Append(orphan);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(doomed); }), kSuccess);
  EXPECT_FALSE(db->IsValidUID(sea));
  ASSERT_EQ(gOffers.deletes.size(), 1u);
  EXPECT_EQ(gOffers.deletes[0], std::vector<UID>{orphan});
  ExpectUndoRedo(before);

  // Duplicating: the colors are copied by the plug-in's service, the rest offered on.
  UIDList items(db);
  items.Append(sky);
  items.Append(swatches->GetNoneSwatchUID());
  const UIDList copies = Duplicate(items);
  ASSERT_EQ(copies.Length(), 2);
  EXPECT_EQ(Name(copies[0]), "Sky 2");
  // What no service copied, the command copies as the object it is.
  ASSERT_NE(copies[1], kInvalidUID);
  EXPECT_EQ(db->GetClass(copies[1]), kNoneSwatchBoss);
  ASSERT_EQ(gOffers.duplicates.size(), 1u);
  EXPECT_EQ(gOffers.duplicates[0], std::vector<UID>{swatches->GetNoneSwatchUID()});
}

// -- Duplicating ----------------------------------------------------------------------------

TEST_F(RenderObjectServicesTest, DuplicatesFollowTheirOptionsAndReservedSwatchesAreNotCopied) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  Object(sky)->SetCanDelete(kFalse);
  Object(sky)->SetSpecialEditInfo(0x1d);
  const UID tint = NewTint(sky, 30);
  const UID sea = NewColor("Sea", kRGBColorSpace, {0, 0.3, 1});
  Object(sea)->SetCanDelete(kFalse);
  const UIDList reserved = [&] {
    UIDList l(db);
    l.Append(swatches->GetPaperSwatchUID());
    l.Append(swatches->GetRegistrationSwatchUID());
    l.Append(swatches->GetBlackSwatchUID());
    return l;
  }();
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  const UIDList kept = Duplicate(reserved);
  EXPECT_EQ(kept[0], kInvalidUID);
  EXPECT_EQ(kept[1], kInvalidUID);
  ASSERT_NE(kept[2], kInvalidUID);
  EXPECT_EQ(Get<IColorOverrides>(kept[2])->GetColorType(), kNormalColorType);
  EXPECT_EQ(Name(kept[2]), "Black 2");

  UIDList items(db);
  items.Append(sky);
  items.Append(tint);
  items.Append(sea);
  // Neither option: locks kept, the tint a tint of the same base.
  UIDList plain = Duplicate(items);
  EXPECT_FALSE(Object(plain[0])->GetCanDelete());
  EXPECT_EQ(Object(plain[0])->GetSpecialEditInfo(), 0x1d);
  EXPECT_EQ(Base(plain[1]), sky);
  EXPECT_NEAR(Tint(plain[1]), 30, 1e-9);

  // Per item: unlocked, to process, unnamed.
  const UIDList changed =
      Duplicate(items, {{kTrue, kTrue, kFalse}, {kTrue, kFalse, kTrue}, {kFalse, kTrue, kFalse}, ""});
  EXPECT_TRUE(Object(changed[0])->GetCanDelete());
  EXPECT_EQ(Object(changed[0])->GetSpecialEditInfo(), 0);
  EXPECT_EQ(Base(changed[1]), kInvalidUID);
  EXPECT_TRUE(Object(changed[1])->GetVisibility());
  EXPECT_EQ(Values(changed[1]), colors->ApplyTint(kRGBColorSpace, Values(sky), 30));
  EXPECT_FALSE(Object(changed[2])->GetVisibility());
  EXPECT_TRUE(RvString(Object(changed[2])->GetSwatchName()).IsEmpty());

  // Lists that are not one per item are not read: named and locked as the source.
  const UIDList ignored = Duplicate(items, {{kFalse}, {kTrue}, {}, ""});
  for (UID copy : {ignored[0], ignored[2]}) {
    EXPECT_TRUE(Object(copy)->GetVisibility());
    EXPECT_FALSE(Object(copy)->GetCanDelete());
  }
  ExpectUndoRedo(before, 4);
}

TEST_F(RenderObjectServicesTest, ATintAtFullStrengthIsCopiedAsAPlainColorOfItsBasesValues) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  UIDList tints(db);
  tints.Append(NewTint(sky, -1));
  tints.Append(NewTint(sky, 100));
  const UIDList copies = Duplicate(tints);
  for (UID copy : copies) {
    ASSERT_NE(copy, kInvalidUID);
    EXPECT_EQ(Base(copy), kInvalidUID);
    EXPECT_EQ(Space(copy), kRGBColorSpace);
    EXPECT_EQ(Values(copy), Values(sky));
  }
}

TEST_F(RenderObjectServicesTest, OptionsStayInStepWithTheColorItemsTheCommandLacksOrHasNoEntryFor) {
  InterfacePtr<IRenderObjectService> color(ServiceOf(kColorBoss));
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID sea = NewColor("Sea", kRGBColorSpace, {0, 0.3, 1});
  const UID moss = NewColor("Moss", kRGBColorSpace, {0, 0.6, 0.2});
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateSwatchCmdBoss));
  ASSERT_TRUE(cmd);
  UIDList own(db);
  own.Append(sea);
  own.Append(sky);
  cmd->SetItemList(own);
  // One entry only, although the lists are said to be read: sky's entry is past the end.
  InterfacePtr<IBoolListData>(cmd, RvIID{0x1021})->Set(Q7Vector<bool16>{kFalse});
  InterfacePtr<IBoolListData>(cmd, RvIID{0x1f16})->Set(Q7Vector<bool16>{kTrue});
  UIDList offered(db);
  offered.Append(moss);  // not among the command's items
  offered.Append(sky);
  offered.Append(sea);
  UIDList passedOn(db);
  std::unique_ptr<UIDList> copies(color->DuplicateSwatches(db, offered, &passedOn, cmd.get(), kTrue, kTrue, kTrue));
  ASSERT_TRUE(copies);
  ASSERT_EQ(copies->Length(), 3);
  EXPECT_EQ(Name((*copies)[0]), "Moss 2");
  EXPECT_TRUE(Object((*copies)[1])->GetVisibility());
  EXPECT_EQ(Name((*copies)[1]), "Sky 2");
  EXPECT_FALSE(Object((*copies)[2])->GetVisibility());
}

TEST_F(RenderObjectServicesTest, CopiesOfOneDuplicationNeverShareAName) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID sky3 = NewColor("Sky 3", kRGBColorSpace, {0, 0.4, 1});
  UIDList items(db);
  items.Append(sky);
  items.Append(sky3);
  // Each alone would be "Sky 2": the second counts on past the listed "Sky 3".
  const UIDList copies = Duplicate(items);
  EXPECT_EQ(Name(copies[0]), "Sky 2");
  EXPECT_EQ(Name(copies[1]), "Sky 4");

  // The suffix is used; while a new document's list is filled, creation alone names.
  Options o;
  o.suffix = " dup";
  EXPECT_EQ(Name(Duplicate(UIDList(db, sky), o)[0]), "Sky dup");
  ASSERT_TRUE(VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), 1));
  const UID named = Duplicate(UIDList(db, sky), o)[0];
  VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), 0);
  EXPECT_EQ(Name(named), "Sky copy");
}

TEST_F(RenderObjectServicesTest, SpotColorsAndMixedInksAreCopiedWithTheirInks) {
  const UID red = NewColor("Red Spot", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel);
  const UID blue = NewColor("Blue Spot", kCMYKColorSpace, {1, 1, 0, 0}, kSpotColorModel);
  const UID redInk = InkOf(red);
  {
    InterfacePtr<IRvInkBossData> ink(Get<IRvInkBossData>(redInk));
    ink->SetNeutralDensity(0.75);
  }
  UIDList mixInks(db);
  mixInks.Append(redInk);
  mixInks.Append(InkOf(blue));
  const UID mix = NewMix("Purple", mixInks, {0.5, 0.5});
  const UID group = NewMix("Group", mixInks, {}, true);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  // A spot copy has a new ink of the source ink's properties but its own name and order.
  const UID spotCopy = Duplicate(UIDList(db, red))[0];
  ASSERT_NE(spotCopy, kInvalidUID);
  EXPECT_EQ(Model(spotCopy), kSpotColorModel);
  const UID newInk = InkOf(spotCopy);
  EXPECT_NE(newInk, redInk);
  EXPECT_NEAR(Get<IRvInkBossData>(newInk)->GetNeutralDensity(), 0.75, 1e-9);
  EXPECT_EQ(InkName(newInk), Name(spotCopy));

  // To process: no inks, no alternate, visible and named; unnamed as well when asked.
  UIDList twice(db);
  twice.Append(red);
  twice.Append(blue);
  const UIDList process = Duplicate(twice, {{kTrue, kFalse}, {}, {kTrue, kTrue}, ""});
  EXPECT_EQ(Model(process[0]), kProcessColorModel);
  EXPECT_TRUE(Get<IInkData>(process[0])->GetInkUIDs().IsEmpty());
  EXPECT_EQ(Get<IColorData>(process[0], kAltColorDataIID)->CountComponents(), 0);
  EXPECT_TRUE(Object(process[0])->GetVisibility());
  EXPECT_FALSE(Object(process[1])->GetVisibility());

  // Mixed inks in their own database keep their inks; a group keeps them in its order.
  UIDList mixes(db);
  mixes.Append(mix);
  mixes.Append(group);
  const UIDList mixCopies = Duplicate(mixes);
  ASSERT_NE(mixCopies[0], kInvalidUID);
  EXPECT_EQ(Model(mixCopies[0]), kMixedInkColorModel);
  EXPECT_EQ(InkNames(Get<IInkData>(mixCopies[0])->GetInkUIDs()), InkNames(mixInks));
  ASSERT_NE(mixCopies[1], kInvalidUID);
  EXPECT_EQ(Get<IColorOverrides>(mixCopies[1])->GetColorType(), kMixedInkGroupColorType);
  EXPECT_EQ(InkNames(Get<IInkData>(mixCopies[1])->GetInkUIDs()), InkNames(mixInks));

  // Made unnamed only: a visible, named process color.
  const UID flat = Duplicate(UIDList(db, mix), {{kFalse}, {}, {}, ""})[0];
  EXPECT_EQ(Model(flat), kProcessColorModel);
  EXPECT_EQ(Space(flat), kCMYKColorSpace);
  EXPECT_TRUE(Object(flat)->GetVisibility());
  ExpectUndoRedo(before, 4);

  // A spot ink that is the first ink of none of the components fails the copy.
  Get<IComponentSwatchListData>(mix)->SetComponentSwatches(new UIDList(db, red));
  EXPECT_EQ(Duplicate(UIDList(db, mix))[0], kInvalidUID);
  // So does a component that cannot be brought across.
  UIDList lost(db);
  lost.Append(red);
  lost.Append(kInvalidUID);
  Get<IComponentSwatchListData>(mix)->SetComponentSwatches(new UIDList(lost));
  EXPECT_EQ(Duplicate(UIDList(db, mix))[0], kInvalidUID);
}

TEST_F(RenderObjectServicesTest, TheTransferMapCopiesASwatchOnceAndForgetsACopyThatWasUndone) {
  IDocument* other = NewDocument();
  IDataBase* otherDb = GetDataBase(other);
  const UIDRef ows = other->GetDocWorkSpace();
  InterfacePtr<ISwatchList> otherList(static_cast<ISwatchList*>(otherDb->Instantiate(ows.GetUID(), kSwatchListIID)));
  ASSERT_TRUE(otherList);
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  ASSERT_TRUE(map);
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID tint = NewTint(sky, 30);
  map->BeginTransfer(db, otherDb);

  // The base comes first, so the tint finds its copy through the map.
  UIDList items(db);
  items.Append(sky);
  items.Append(tint);
  const UIDList copies = Duplicate(items, {}, otherList.get());
  ASSERT_NE(copies[0], kInvalidUID);
  ASSERT_NE(copies[1], kInvalidUID);
  EXPECT_EQ(
      InterfacePtr<IPersistUIDData>(static_cast<IPersistUIDData*>(otherDb->Instantiate(copies[1], kBaseUIDDataIID)))
          ->GetUID(),
      copies[0]);
  EXPECT_EQ(map->FindMapping(db, otherDb, sky), copies[0]);
  // Asked again, the same copy.
  EXPECT_EQ(Duplicate(UIDList(db, sky), {}, otherList.get())[0], copies[0]);

  // Undone, the copy is gone and a new one is made.
  for (int i = 0; i < 3 && otherDb->IsValidUID(copies[0]); ++i)
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(otherDb), kSuccess);
  EXPECT_EQ(map->FindMapping(db, otherDb, sky), kInvalidUID);
  const UID again = Duplicate(UIDList(db, sky), {}, otherList.get())[0];
  EXPECT_NE(again, kInvalidUID);
  EXPECT_NE(again, copies[0]);
  // A spot color comes across with a new ink of the target, of the source ink's properties.
  const UID red = NewColor("Red Spot", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel);
  Get<IRvInkBossData>(InkOf(red))->SetNeutralDensity(0.75);
  const UID redCopy = Duplicate(UIDList(db, red), {}, otherList.get())[0];
  ASSERT_NE(redCopy, kInvalidUID);
  InterfacePtr<IInkData> copyInks(static_cast<IInkData*>(otherDb->Instantiate(redCopy, kInkDataIID)));
  ASSERT_TRUE(copyInks);
  EXPECT_EQ(copyInks->GetColorModel(), kSpotColorModel);
  const UID otherInk = copyInks->GetInkUIDs().First();
  InterfacePtr<IRvInkBossData> inkData(static_cast<IRvInkBossData*>(otherDb->Instantiate(otherInk, kInkBossDataIID)));
  ASSERT_TRUE(inkData);
  EXPECT_NEAR(inkData->GetNeutralDensity(), 0.75, 1e-9);
  EXPECT_EQ(RvString(inkData->GetInkName()).GetUTF8String(), "Red Spot");
  // Alone, a tint whose base the map does not know has the base brought across by the
  // session's reference converter, which lists it (the copies above are in no list).
  map->EndTransfer();
  const UID lone = Duplicate(UIDList(db, tint), {}, otherList.get())[0];
  ASSERT_NE(lone, kInvalidUID);
  const UID loneBase =
      InterfacePtr<IPersistUIDData>(static_cast<IPersistUIDData*>(otherDb->Instantiate(lone, kBaseUIDDataIID)))->GetUID();
  EXPECT_EQ(otherList->FindSwatchByName(RvString("Sky", RvString::kNoTranslate)).GetUID(), loneBase);
  EXPECT_NE(loneBase, again);
}

TEST_F(RenderObjectServicesTest, ASpotCopyTakesTheRepresentationTheTargetsBookColorModeNames) {
  IDocument* other = NewDocument();
  IDataBase* otherDb = GetDataBase(other);
  const UIDRef ows = other->GetDocWorkSpace();
  InterfacePtr<ISwatchList> otherList(static_cast<ISwatchList*>(otherDb->Instantiate(ows.GetUID(), kSwatchListIID)));
  InterfacePtr<IBookColorModePref> mode(
      static_cast<IBookColorModePref*>(otherDb->Instantiate(ows.GetUID(), kSpotRepresentationIID)));
  ASSERT_TRUE(otherList);
  ASSERT_TRUE(mode);
  const UID spot = NewColor("Book Red", kCMYKColorSpace, {0, 1, 1, 0}, kSpotColorModel);
  Get<IColorData>(spot, kAltColorDataIID)->SetColorData(kLABColorSpace, {50, 70, 50});
  auto copyAs = [&](int32 m) {
    mode->SetBookColorMode(m);
    const UID copy = Duplicate(UIDList(db, spot), {}, otherList.get())[0];
    EXPECT_NE(copy, kInvalidUID);
    InterfacePtr<IColorData> color(static_cast<IColorData*>(otherDb->Instantiate(copy, kColorDataIID)));
    InterfacePtr<IColorData> alt(static_cast<IColorData*>(otherDb->Instantiate(copy, kAltColorDataIID)));
    return std::pair<int32, int32>(color->GetColorSpace(), alt->GetColorSpace());
  };
  // Mode 0 takes the L*a*b* representation of a CMYK book color; any other keeps CMYK.
  EXPECT_EQ(copyAs(0), (std::pair<int32, int32>(kLABColorSpace, kCMYKColorSpace)));
  EXPECT_EQ(copyAs(1), (std::pair<int32, int32>(kCMYKColorSpace, kLABColorSpace)));
}

}  // namespace
}  // namespace swatchtest
