// References to swatches, inks and UI colors converted from one document into another
// through the session's reference converter, as copies between databases reach it: what
// each class converter finds or makes, undone as one step, the transfer map where it is
// read and written, the provider that converts a class, and its cache kept with the
// session.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "color/ReferenceConverterIDs.h"
#include "support/RunVellora.h"
#include "support/SwatchStubs.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/IConvertSwatchCmdData.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommandIntData.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IInkUtils.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/IRvPersist.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISessionSetting.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionData.h"

namespace {

using Names = std::vector<std::string>;
constexpr PluginID kConverterTestPlugin{0xf7f70};
constexpr ImplementationID kTestConverterImpl{0xf3270};
constexpr UID kMarkerUID{0x7777};

InterfacePtr<IReferenceConverter> SessionConverter() {
  return InterfacePtr<IReferenceConverter>(GetExecutionContextSession(), kReferenceConverterIID);
}

// A converter of color swatches that records what it is asked and answers a marker.
struct TestConverterRecord {
  bool accepts = true;
  bool always = false;
  int conversions = 0;
  int alwaysAsked = 0;
};
TestConverterRecord gTestConverter;

class TestColorConverter final : public CRvUnknown<IReferenceConverter> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 CanConvert(const ClassID& cls) override { return gTestConverter.accepts && cls == kColorBoss; }
  UID ConvertReferenceEx(IDataBase*, const UID&, IDataBase*, IRvUnknown*) override {
    ++gTestConverter.conversions;
    return kMarkerUID;
  }
  bool16 AlwaysConvert() override {
    ++gTestConverter.alwaysAsked;
    return gTestConverter.always;
  }
  UID ConvertReference(IDataBase*, const UID&, IDataBase*) override {
    ++gTestConverter.conversions;
    return kMarkerUID;
  }
};

// A second provider of color swatches, after the plug-in's own, and classes of inks.
void AddTestProvider(vlhost::Host& host) {
  gTestConverter = TestConverterRecord();
  std::vector<std::string> errors;
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(
      "implementation 0xf3270 TestColorConverter\n"
      "boss 0xfbe70 kTestColorConverterBoss { 0xfd003 -> 0x115  0x12e -> 0xf3270 }\n",
      kConverterTestPlugin, "converters.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(registry);
  registry->InstallImplementation(kConverterTestPlugin, kTestConverterImpl,
                                  &ImplementationCallbacks<TestColorConverter>::Create,
                                  &ImplementationCallbacks<TestColorConverter>::Destroy,
                                  &ImplementationCallbacks<TestColorConverter>::SizeOf, nullptr, nullptr, nullptr);
}

int32 ProviderCount() {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  return registry->GetServiceProviderCount(kReferenceConverterService);
}

ImplementationID ConverterImplAt(int32 position) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kReferenceConverterService, position));
  return provider ? GetImplementationID(provider.get(), kReferenceConverterIID) : kInvalidImpl;
}

// The session converter's class cache as it is stored: its implementation written alone.
std::vector<std::pair<uint32, int32>> StoredCache() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvPersist> persist(session, kRvPersistIID);
  InterfacePtr<IImplementationRegistry> registry(session, UseDefaultIID());
  InterfacePtr<IRvUnknown> converter(session->QueryInterface(kReferenceConverterIID));
  const ImplementationStreamingEntry* entry = registry->QueryStreamingEntry(kReferenceConverterImpl);
  EXPECT_TRUE(persist && converter && entry);
  MemXferBytes bytes;
  {
    InterfacePtr<IRvStream> write(StreamUtil::CreateMemoryStreamWrite(&bytes));
    if (entry) persist->WriteImplementation(entry, converter.get(), write.get(), kReferenceConverterImpl, nullptr);
  }
  registry->ReleaseStreamingEntry(entry);
  const std::vector<uint8> data = bytes.TakeData();
  // An implementation item: kind, ID and length, then the body.
  auto word = [&](size_t at) {
    uint32 value = 0;
    if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
    return value;
  };
  std::vector<std::pair<uint32, int32>> entries;
  const uint32 count = word(9);
  for (uint32 i = 0; i < count; ++i)
    entries.emplace_back(word(13 + 8 * i), static_cast<int32>(word(17 + 8 * i)));
  return entries;
}

int32 CachedPosition(ClassID cls) {
  for (const auto& [key, value] : StoredCache())
    if (key == cls.Get()) return value;
  return -99;
}

class ReferenceConverterTest : public swatchtest::SwatchTransferFixture {
 protected:
  void SetUp() override {
    SwatchTransferFixture::SetUp();
    map = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
  }
  void TearDown() override {
    map.reset();
    SwatchTransferFixture::TearDown();
  }

  // A reference of here converted into there as one undo step, inside a transfer of the
  // two documents when the session keeps a map and one is wanted.
  UID Convert(UID source, IRvUnknown* context = nullptr, bool transfer = true) {
    transfer = transfer && map;
    if (transfer) map->BeginTransfer(here.db, there.db);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(RvString("Convert Reference", RvString::kNoTranslate));
    const UID result = SessionConverter()->ConvertReferenceEx(here.db, source, there.db, context);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    if (transfer) map->EndTransfer();
    return result;
  }
  UID LookUp(UID source) { return SessionConverter()->ConvertReference(here.db, source, there.db); }

  template <class T>
  InterfacePtr<T> There(UID uid, RvIID iid = T::kDefaultIID) const {
    return InterfacePtr<T>(uid == kInvalidUID ? nullptr : static_cast<T*>(there.db->Instantiate(uid, iid)));
  }
  std::string ThereName(UID uid) const {
    InterfacePtr<IRenderingObject> object = There<IRenderingObject>(uid);
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
  }
  std::string ThereInkName(UID uid) const {
    InterfacePtr<IRvInkBossData> ink = There<IRvInkBossData>(uid);
    return ink ? RvString(ink->GetInkName()).GetUTF8String() : "";
  }
  Names ThereInkNames(UID swatch) const {
    Names names;
    InterfacePtr<IInkData> data = There<IInkData>(swatch);
    for (UID ink : data ? data->GetInkUIDs() : UIDList()) names.push_back(ThereInkName(ink));
    return names;
  }
  int32 ThereRefs(UID ink) const {
    InterfacePtr<IUIDRefCount> count = There<IUIDRefCount>(ink, kInkRefCountIID);
    return count ? count->GetCount() : -99;
  }
  void Lock(IDataBase* in, UID swatch, bool locked) {
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(in->Instantiate(swatch, kRenderingObjectIID)));
    object->SetCanDelete(!locked);
    object->SetCanEdit(!locked);
  }
  bool Locked(UID swatch) const { return !There<IRenderingObject>(swatch)->GetCanDelete(); }
  InterfacePtr<ISwatchList> ThereUIColors() const {
    return InterfacePtr<ISwatchList>(there.owner, kUIColorListIID);
  }
  UID AddUIColor(const Doc& doc, Q7Vector<RvReal> rgb) {
    UIDList made;
    EXPECT_EQ(Run(kNewUIColorCmdBoss, doc.owner.get(),
                  [&](ICommand* cmd) { InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, rgb); },
                  &made),
              kSuccess);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  InterfacePtr<IUIDTransferMap> map;
};

// What each class converter finds or makes in the target, and that the step it took
// undoes to the target as it was and redoes to what it made.
TEST_F(ReferenceConverterTest, SwatchesInksAndUIColorsFindOrMakeTheirCounterpartInOneUndoStep) {
  struct Case {
    const char* name;
    std::function<UID()> source;  // made in here, with what there holds before
    std::function<void(UID)> check;
  };
  const Case cases[] = {
      {"a named color there lacks is copied under its name",
       [&] { return NewColor("Sky", kRGBColorSpace, {0, 0.5, 1}); },
       [&](UID made) {
         EXPECT_EQ(ThereName(made), "Sky");
         EXPECT_GE(there.swatches->IndexOf(made), 0);
       }},
      {"an equal swatch of the name is the counterpart, and nothing is made",
       [&] {
         In(there, [&] { return NewColor("Leaf", kRGBColorSpace, {0, 1, 0}); });
         return NewColor("Leaf", kRGBColorSpace, {0, 1, 0});
       },
       [&](UID made) {
         EXPECT_EQ(made, FindIn(there, "Leaf"));
         EXPECT_EQ(there.swatches->CountSwatches(), 1);
       }},
      {"a tint arrives with its base",
       [&] { return NewTint(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel), 40); },
       [&](UID made) {
         EXPECT_EQ(InterfacePtr<IPersistUIDData>(There<IPersistUIDData>(made, kBaseUIDDataIID))->GetUID(),
                   FindIn(there, "Teal"));
         EXPECT_NEAR(InterfacePtr<IColorOverrides>(There<IColorOverrides>(made))->GetTint(), 40, 1e-8);
       }},
      {"a spot color aliased to another arrives aliased to that one's copy",
       [&] {
         const UID navy = NewColor("Navy", kCMYKColorSpace, {1, 0.8, 0, 0.3}, kSpotColorModel);
         const UID blue = NewColor("Blue", kCMYKColorSpace, {1, 0.5, 0, 0}, kSpotColorModel);
         utils->SetSwatchAlias(swatches.get(), blue, navy);
         return blue;
       },
       [&](UID made) {
         ASSERT_NE(FindIn(there, "Navy"), kInvalidUID);
         EXPECT_EQ(There<IRenderingObject>(made)->GetSwatchAliasUID(), FindIn(there, "Navy"));
       }},
      {"a mixed ink takes the target's process ink by name and the copies' spot inks",
       [&] {
         In(there, [&] { return AddInk("Cyan", -1, true); });
         const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
         const UID mix = NewMix("Mix", UIDList(db, {AddInk("Cyan", -1, true), InkOf(gold)}), {0.5, 0.7});
         Get<IComponentSwatchListData>(mix)->SetComponentSwatches(new UIDList(db, {gold}));
         return mix;
       },
       [&](UID made) {
         EXPECT_EQ(ThereInkNames(made), (Names{"Cyan", "Gold"}));
         EXPECT_EQ(There<IInkData>(made)->GetInkUIDs()[0], there.inks->FindInkByName(RvString("Cyan")).GetUID());
       }},
      {"a locked source locks the unlocked counterpart it takes",
       [&] {
         In(there, [&] { return NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel); });
         const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
         Lock(db, rust, true);
         Lock(there.db, FindIn(there, "Rust"), false);
         return rust;
       },
       [&](UID made) {
         EXPECT_EQ(made, FindIn(there, "Rust"));
         EXPECT_TRUE(Locked(made));
       }},
      {"an unlocked source leaves a locked counterpart locked",
       [&] {
         In(there, [&] { return NewColor("Moss", kRGBColorSpace, {0.3, 0.4, 0.1}, kSpotColorModel); });
         Lock(there.db, FindIn(there, "Moss"), true);
         return NewColor("Moss", kRGBColorSpace, {0.3, 0.4, 0.1}, kSpotColorModel);
       },
       [&](UID made) {
         EXPECT_EQ(made, FindIn(there, "Moss"));
         EXPECT_TRUE(Locked(made));
       }},
      {"a reserved counterpart keeps its own lock state",
       [&] {
         const UID black = In(there, [&] { return NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1}); });
         InterfacePtr<IColorOverrides>(There<IColorOverrides>(black))->SetColorType(kBlackColorType);
         Lock(there.db, black, false);
         const UID source = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
         Lock(db, source, true);
         return source;
       },
       [&](UID made) {
         EXPECT_EQ(made, FindIn(there, "Black"));
         EXPECT_FALSE(Locked(made));
       }},
      {"a process ink there has takes one more reference",
       [&] {
         In(there, [&] { return AddInk("Process Cyan", -1, true); });
         return AddInk("Process Cyan", -1, true);
       },
       [&](UID made) {
         EXPECT_EQ(made, there.inks->FindInkByName(RvString("Process Cyan")).GetUID());
         EXPECT_EQ(there.inks->CountInks(), 1);
         EXPECT_EQ(ThereRefs(made), 2);
       }},
      {"a UI color of equal values within the tolerance is the counterpart",
       [&] {
         AddUIColor(there, {0, 0.4, 0.6});
         return AddUIColor(here, {5e-9, 0.4, 0.6});
       },
       [&](UID made) {
         EXPECT_EQ(made, ThereUIColors()->GetNthSwatch(ThereUIColors()->CountSwatches() - 1).GetUID());
       }},
      {"a UI color differing by the tolerance is made",
       [&] {
         AddUIColor(there, {0, 0.4, 0.6});
         return AddUIColor(here, {1e-8, 0.4, 0.6});
       },
       [&](UID made) {
         InterfacePtr<IColorData> color = There<IColorData>(made);
         ASSERT_TRUE(color);
         EXPECT_EQ(color->GetComponents()[0], 1e-8);
         EXPECT_EQ(ThereUIColors()->IndexOf(made), ThereUIColors()->CountSwatches() - 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keep(here, NewDocument());
    Keep(there, NewDocument());
    ASSERT_EQ(vlhost::SetWorkingProfile(there.db, 0, kWideRGB), kSuccess);
    Use(here);
    const UID source = c.source();
    const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
    const UID made = Convert(source);
    ASSERT_NE(made, kInvalidUID);
    ASSERT_TRUE(there.db->IsValidUID(made));
    c.check(made);
    if (colortest::TakeSnapshot(there.db) == before) continue;  // found, nothing changed
    Use(there);
    ExpectUndoRedo(before);
    Use(here);
  }
}

// The lookup finds what the target holds and makes nothing.
TEST_F(ReferenceConverterTest, TheLookupMakesNothing) {
  In(there, [&] { return NewColor("Leaf", kRGBColorSpace, {0, 1, 0}); });
  const UID leaf = NewColor("Leaf", kRGBColorSpace, {0, 1, 0});
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID gold = AddInk("Gold");
  const UID ui = AddUIColor(here, {0.9, 0.1, 0.1});
  const colortest::Snapshot before = colortest::TakeSnapshot(there.db);
  EXPECT_EQ(LookUp(leaf), FindIn(there, "Leaf"));
  EXPECT_EQ(LookUp(sky), kInvalidUID);
  EXPECT_EQ(LookUp(gold), kInvalidUID);
  EXPECT_EQ(LookUp(ui), kInvalidUID);
  EXPECT_TRUE(colortest::TakeSnapshot(there.db) == before);
}

// The transfer map is read and written for named swatches and inks, never for a local
// color nor on behalf of a duplication; without a map each conversion resolves anew.
class ReferenceMapTest : public ReferenceConverterTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Without a map the session never offers one: it is taken out before anything asks.
  ReferenceMapTest() {
    if (!GetParam()) {
      EXPECT_TRUE(fHost->GetObjectModel().RemoveImplementation(kUIDTransferMapImpl));
    }
  }
};

TEST_P(ReferenceMapTest, TheMapIsReadAndWrittenForNamedSourcesOnly) {
  const bool withMap = GetParam();
  ASSERT_EQ(static_cast<bool>(map), withMap);
  // No transfer runs, so that only the converters read and write the map. A named color
  // is recorded, and the record answers even after the copy was changed.
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2});
  const UID first = Convert(rust, nullptr, false);
  ASSERT_NE(first, kInvalidUID);
  InterfacePtr<IColorData>(There<IColorData>(first))->SetColorData(kCMYKColorSpace, {0, 0.1, 0.1, 0});
  const UID second = Convert(rust, nullptr, false);
  if (withMap) {
    EXPECT_EQ(map->FindMapping(here.db, there.db, rust), first);
    EXPECT_EQ(second, first);
  } else {
    EXPECT_NE(second, first);
    EXPECT_EQ(ThereName(second), "Rust 2");
  }
  // A local color is neither looked up nor recorded: each conversion copies it.
  const UID local = NewColor("", kRGBColorSpace, {0.1, 0.2, 0.3}, kProcessColorModel, false);
  const UID localCopy = Convert(local, nullptr, false);
  EXPECT_NE(localCopy, kInvalidUID);
  if (map) {
    EXPECT_FALSE(map->HasMapping(here.db, there.db, local));
  }
  EXPECT_NE(Convert(local, nullptr, false), localCopy);
  // On behalf of a duplication: its mode, and nothing of the map.
  InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateSwatchCmdBoss));
  InterfacePtr<ICommandIntData>(duplicate, kCommandIntDataIID)->Set(1);
  const UID leaf = NewColor("Leaf", kRGBColorSpace, {0, 1, 0});
  EXPECT_NE(Convert(leaf, duplicate.get(), false), kInvalidUID);
  if (map) {
    EXPECT_FALSE(map->HasMapping(here.db, there.db, leaf));
  }
  // An ink: recorded; the recorded ink takes the next reference even once renamed.
  const UID gold = AddInk("Gold");
  const UID ink = Convert(gold, nullptr, false);
  ASSERT_NE(ink, kInvalidUID);
  There<IRvInkBossData>(ink)->SetInkName(RvString("Gilt", RvString::kNoTranslate));
  const UID inkAgain = Convert(gold, nullptr, false);
  if (withMap) {
    EXPECT_EQ(inkAgain, ink);
    EXPECT_EQ(ThereRefs(ink), 2);
  } else {
    EXPECT_NE(inkAgain, ink);
    EXPECT_EQ(ThereInkName(inkAgain), "Gold");
    EXPECT_EQ(ThereRefs(ink), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAMap, ReferenceMapTest, ::testing::Bool());

// An ink copied for a duplication takes a name that no swatch and no ink of the target
// has, so that it is not merged into one of them.
TEST_F(ReferenceConverterTest, AnInkCopiedForADuplicationGetsANameFreeAmongTheTargetsInks) {
  const UID gold = AddInk("Gold");
  In(there, [&] { return AddInk("Gold"); });
  In(there, [&] { return AddInk("Gold 2"); });
  In(there, [&] { return NewColor("Gold 3", kRGBColorSpace, {1, 0.8, 0}); });
  InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateSwatchCmdBoss));
  const UID made = Convert(gold, duplicate.get());
  EXPECT_EQ(ThereInkName(made), "Gold 4");
  EXPECT_EQ(ThereRefs(there.inks->FindInkByName(RvString("Gold")).GetUID()), 1);
  EXPECT_EQ(ThereRefs(there.inks->FindInkByName(RvString("Gold 2")).GetUID()), 1);
  // Without a duplication the ink of the name takes the reference.
  EXPECT_EQ(Convert(gold), there.inks->FindInkByName(RvString("Gold")).GetUID());
}

// A copy whose values want converting is made as it is when conversions are deferred;
// the conversion command runs on the copy once the conversion has returned.
TEST_F(ReferenceConverterTest, ADeferredConversionRunsAfterTheConversionOnTheCopy) {
  InterfacePtr<ISessionSetting> deferred(GetExecutionContextSession(), kDeferredSwatchConversionIID);
  ASSERT_TRUE(deferred);
  deferred->SetFlag(kTrue);
  const UID sky = NewColor("Sky", kRGBColorSpace, {0.2, 0.6, 0.9});
  map->BeginTransfer(here.db, there.db);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  const UID made = SessionConverter()->ConvertReferenceEx(here.db, sky, there.db, nullptr);
  ASSERT_NE(made, kInvalidUID);
  // Returned: the copy has the source's values, and one conversion waits.
  EXPECT_EQ(There<IColorData>(made)->GetComponents(), (Q7Vector<RvReal>{0.2, 0.6, 0.9}));
  EXPECT_EQ(vlhost::CommandManager::Get().CountScheduled(), 1);
  ICommand* waiting = vlhost::CommandManager::Get().GetNthScheduled(0);
  InterfacePtr<IConvertSwatchCmdData> data(waiting, kConvertSwatchCmdDataIID);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetTargetSwatch().GetUID(), made);
  EXPECT_EQ(data->GetSourceSwatch().GetUID(), sky);
  vlhost::AlertService::QueueAnswers({1});  // Convert, should the question come
  EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
  map->EndTransfer();
  EXPECT_EQ(vlhost::CommandManager::Get().CountScheduled(), 0);
  EXPECT_NE(There<IColorData>(made)->GetComponents(), (Q7Vector<RvReal>{0.2, 0.6, 0.9}));
  deferred->SetFlag(kFalse);
}

// A rolled-back conversion leaves records in the map that name nothing: the next
// conversion in the same transfer makes its counterparts again.
TEST_F(ReferenceConverterTest, AfterARolledBackConversionTheCounterpartsAreMadeAgain) {
  const UID rust = NewColor("Rust", kCMYKColorSpace, {0, 0.6, 0.9, 0.2}, kSpotColorModel);
  const UID gold = AddInk("Gold");
  map->BeginTransfer(here.db, there.db);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  const UID firstSwatch = SessionConverter()->ConvertReferenceEx(here.db, rust, there.db, nullptr);
  const UID firstInk = SessionConverter()->ConvertReferenceEx(here.db, gold, there.db, nullptr);
  ASSERT_NE(firstSwatch, kInvalidUID);
  ASSERT_NE(firstInk, kInvalidUID);
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  EXPECT_NE(CmdUtils::EndCommandSequence(sequence), kSuccess);
  ErrorUtils::RvClearGlobalError();
  EXPECT_FALSE(there.db->IsValidUID(firstSwatch));
  EXPECT_FALSE(there.db->IsValidUID(firstInk));

  const UID swatchAgain = Convert(rust);
  const UID inkAgain = Convert(gold);
  map->EndTransfer();
  EXPECT_TRUE(there.db->IsValidUID(swatchAgain));
  EXPECT_TRUE(there.db->IsValidUID(inkAgain));
  EXPECT_EQ(ThereName(swatchAgain), "Rust");
  EXPECT_EQ(ThereInkName(inkAgain), "Gold");
  EXPECT_GE(there.swatches->IndexOf(swatchAgain), 0);
}

// Two providers of one class: the later one in the registry converts it; one whose
// AlwaysConvert is false is passed over when the map names a target.
TEST_F(ReferenceConverterTest, TheLastOfTwoProvidersOfAClassConvertsIt) {
  AddTestProvider(fHost.GetHost());
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  EXPECT_EQ(Convert(sky), kMarkerUID);
  EXPECT_EQ(gTestConverter.conversions, 1);
  EXPECT_EQ(there.swatches->CountSwatches(), 0);
  EXPECT_EQ(ConverterImplAt(CachedPosition(kColorBoss)), kTestConverterImpl);

  const UID recorded = In(there, [&] { return NewColor("Recorded", kRGBColorSpace, {1, 1, 0}); });
  map->BeginTransfer(here.db, there.db);
  map->AddMapping(here.db, there.db, sky, recorded);
  EXPECT_EQ(SessionConverter()->ConvertReferenceEx(here.db, sky, there.db, nullptr), recorded);
  EXPECT_EQ(gTestConverter.conversions, 1);
  gTestConverter.always = true;
  EXPECT_EQ(SessionConverter()->ConvertReferenceEx(here.db, sky, there.db, nullptr), kMarkerUID);
  EXPECT_EQ(gTestConverter.conversions, 2);
  map->EndTransfer();
}

// Classes without a converter answer the map's record; an ink class is any whose boss
// carries ink data, its parents' included.
TEST_F(ReferenceConverterTest, ClassesWithoutAConverterAnswerTheMapAndInkClassesInherit) {
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(
      "boss 0xfbe71 kDerivedInkBoss parent 0x1f07 { }\nboss 0xfbe72 kPlainTestBoss { 0x1f01 -> 0x1f01 }\n",
      kConverterTestPlugin, "classes.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  InterfacePtr<IReferenceConverter> converter = SessionConverter();
  EXPECT_TRUE(converter->CanConvert(ClassID(0xfbe71)));
  EXPECT_FALSE(converter->CanConvert(ClassID(0xfbe72)));
  EXPECT_EQ(CachedPosition(ClassID(0xfbe72)), -1);

  const UID plain = db->NewUID(ClassID(0xfbe72));
  const UID target = there.db->NewUID(ClassID(0xfbe72));
  EXPECT_EQ(converter->ConvertReferenceEx(here.db, plain, there.db, nullptr), kInvalidUID);
  map->BeginTransfer(here.db, there.db);
  map->AddMapping(here.db, there.db, plain, target);
  EXPECT_EQ(converter->ConvertReferenceEx(here.db, plain, there.db, nullptr), target);
  map->EndTransfer();
  // A UID the source does not hold has no class: nothing is asked.
  EXPECT_EQ(converter->ConvertReferenceEx(here.db, UID(0xfffff), there.db, nullptr), kInvalidUID);
}

// The host's ink utilities answer the ink that stands for an ink: the end of its alias
// chain, with that ink's name, its process flag and the values of its swatch.
TEST_F(ReferenceConverterTest, ResolveInkFollowsTheAliasChainToItsEnd) {
  const UID navy = NewColor("Navy", kCMYKColorSpace, {1, 0.8, 0, 0.3}, kSpotColorModel);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel);
  const UID cyan = AddInk("Process Cyan", -1, true);
  Get<IRvInkBossData>(InkOf(teal))->SetAliasInkUID(InkOf(navy));
  Get<IRvInkBossData>(InkOf(navy))->SetAliasInkUID(cyan);
  Utils<IInkUtils> inkUtils;
  struct Case {
    const char* name;
    UID ink;
    UID answer;
    const char* answeredName;
    bool16 process;
    int32 space;
  } cases[] = {
      {"an alias of an alias ends at the process ink", InkOf(teal), cyan, "Process Cyan", kTrue, kNoColorSpace},
      {"an ink that is no alias answers none, with its own name and values", InkOf(navy),
       kInvalidUID, "Navy", kFalse, kCMYKColorSpace},
  };
  // The second case is asked with Navy's alias taken away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer == kInvalidUID) Get<IRvInkBossData>(InkOf(navy))->SetAliasInkUID(kInvalidUID);
    RvString name;
    bool16 process = kFalse;
    int32 space = 0;
    Q7Vector<RvReal> values;
    EXPECT_EQ(inkUtils->ResolveInk(inks.get(), c.ink, &name, &process, &space, &values), c.answer);
    EXPECT_EQ(name.GetUTF8String(), c.answeredName);
    EXPECT_EQ(process, c.process);
    EXPECT_EQ(space, c.space);
    if (c.space == kCMYKColorSpace) {
      EXPECT_EQ(values, (Q7Vector<RvReal>{1, 0.8, 0, 0.3}));
    }
  }
  // Inks aliased in a circle end; an ink the list does not hold is none.
  Get<IRvInkBossData>(InkOf(navy))->SetAliasInkUID(InkOf(teal));
  RvString name;
  const UID circle = inkUtils->ResolveInk(inks.get(), InkOf(teal), &name, nullptr, nullptr, nullptr);
  EXPECT_TRUE(circle == kInvalidUID || circle == InkOf(navy));
  EXPECT_EQ(inkUtils->ResolveInk(inks.get(), UID(0xfffff), &name, nullptr, nullptr, nullptr), kInvalidUID);
}

// The class cache is kept with the session; a stored position that names no provider
// accepting the class in a later session is found again by a scan.
TEST(ReferenceConverterCacheTest, TheCacheComesBackInTheNextSessionAndAStalePositionIsFoundAgain) {
  for (const bool refusingProviderStays : {false, true}) {
    SCOPED_TRACE(refusingProviderStays ? "its provider refuses the class" : "its provider is gone");
    const quiretest::ScratchFolder folder;
    vlhost::HostOptions options;
    options.profileFolder = folder.Path() / "profile";
    std::filesystem::create_directories(options.profileFolder);
    int32 stored = -1;
    {
      quiretest::QuireTestHost host(options);
      AddTestProvider(host.GetHost());
      ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
      EXPECT_TRUE(SessionConverter()->CanConvert(kColorBoss));
      stored = CachedPosition(kColorBoss);
      EXPECT_EQ(stored, ProviderCount() - 1);
      vlhost::CloseSessionDataBase();
    }
    quiretest::QuireTestHost host(options);
    if (refusingProviderStays) {
      AddTestProvider(host.GetHost());
      gTestConverter.accepts = false;
    }
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    EXPECT_EQ(CachedPosition(kColorBoss), stored) << "read back with the session";
    EXPECT_TRUE(SessionConverter()->CanConvert(kColorBoss));
    const int32 found = CachedPosition(kColorBoss);
    EXPECT_NE(found, stored);
    EXPECT_EQ(ConverterImplAt(found), kColorRefConverterImpl);
    vlhost::CloseSessionDataBase();
  }
}

}  // namespace

namespace {

// Swatch utilities that resolve every source to the answer a test sets, so that the
// converter's handling of each answer shows; they record the duplications and
// replacements asked of them.
struct ResolutionRecord {
  int32 state = 0;
  int32 kind = 0;
  UID counterpart = kInvalidUID;
  int duplications = 0;
  int32 duplicateMode = -1;
  bool16 duplicateOption = kFalse;
  int replacements = 0;
};
ResolutionRecord gResolution;
constexpr ImplementationID kResolvingSwatchUtilsImpl{0xf3271};
constexpr UID kCopyUID{0x6666};
constexpr UID kReplacedUID{0x5555};

class ResolvingSwatchUtils final : public quiretest::SwatchUtilsStub {
 public:
  using SwatchUtilsStub::SwatchUtilsStub;
  RvString GetSwatchName(IDataBase*, const UID&) override { return RvString("Rust", RvString::kNoTranslate); }
  int32 ResolveSwatchInTarget(const UIDRef&, ISwatchList* list, bool16, int32, UIDRef* match, int32* kind) override {
    *match = UIDRef(::GetDataBase(list), gResolution.counterpart);
    *kind = gResolution.kind;
    return gResolution.state;
  }
  int32 ConvertSwatchForTarget(int32 state, bool16, const UIDRef&, ISwatchList*, UIDRef*, bool16) override {
    return state;
  }
  UIDList DuplicateSwatches(const UIDList&, IRvUnknown* owner, bool16, bool16, bool16, int32 mode, const RvString&,
                            bool16, bool16 option, int32) override {
    ++gResolution.duplications;
    gResolution.duplicateMode = mode;
    gResolution.duplicateOption = option;
    return UIDList(::GetDataBase(owner), kCopyUID);
  }
  UID ReplaceSwatch(const UIDRef&, ISwatchList*, const UIDRef&, int32, int32) override {
    ++gResolution.replacements;
    return kReplacedUID;
  }
};

class ResolutionAnswerTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(
        "implementation 0xf3271 TestResolvingSwatchUtils\nextend 0xf8004 {\n  0x16108 -> 0xf3271\n}\n",
        kConverterTestPlugin, "resolving.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    registry->InstallImplementation(kConverterTestPlugin, kResolvingSwatchUtilsImpl,
                                    &ImplementationCallbacks<ResolvingSwatchUtils>::Create,
                                    &ImplementationCallbacks<ResolvingSwatchUtils>::Destroy,
                                    &ImplementationCallbacks<ResolvingSwatchUtils>::SizeOf, nullptr, nullptr, nullptr);
    source = GetDataBase(NewDocument());
    target = GetDataBase(NewDocument());
  }
  IDataBase* source = nullptr;
  IDataBase* target = nullptr;
};

// A replacement is only of a counterpart found under the alternate color-book name; with
// any other kind the source arrives as a swatch of its own, as when it is to be added.
TEST_F(ResolutionAnswerTest, AReplacementOfAnotherKindDuplicatesTheSource) {
  struct Case {
    int32 state;
    int32 kind;
    UID answer;
    int duplications;
    int replacements;
  } cases[] = {
      {5, 3, kCopyUID, 1, 0},      // replace, found under its own name
      {5, 7, kReplacedUID, 0, 1},  // replace, found under the alternate book name
      {1, 1, kCopyUID, 1, 0},      // to be added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " kind " << c.kind);
    gResolution = ResolutionRecord();
    gResolution.state = c.state;
    gResolution.kind = c.kind;
    gResolution.counterpart = target->NewUID(kColorBoss);
    const UID rust = source->NewUID(kColorBoss);
    const UID answer = SessionConverter()->ConvertReferenceEx(source, rust, target, nullptr);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(gResolution.duplications, c.duplications);
    EXPECT_EQ(gResolution.replacements, c.replacements);
    if (c.duplications) {
      EXPECT_EQ(gResolution.duplicateMode, 1);
      EXPECT_TRUE(gResolution.duplicateOption);
    }
  }
}

}  // namespace
