// The swatch usage utilities on real documents: the reverse-reference index kept through
// commands, undo, redo, save and open, rebuilt when damaged, dropped with its database;
// the reference handlers' answers phase by phase; repairs of tints, mixed inks, mixed-ink
// groups and aliased inks when swatches go or are replaced, each undone and redone.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "color/ColorTestSupport.h"
#include "color/IInkResourceData.h"
#include "color/ISwatchesRIDXNotificationData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IRIDXNotifierHandler.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vlhost/SwatchReferenceIndex.h"

namespace colortest {
namespace {

struct Ref {
  UID referrer;
  uint32 through;
  friend bool operator==(const Ref&, const Ref&) = default;
};

class SwatchReferenceNotificationsTest : public ColorFixture {
 protected:
  // The referrers of the swatches, as the usage utilities give them, but the swatch list.
  std::vector<Ref> Referrers(const UIDList& objects) {
    Utils<ISwatchUsageUtils> usage;
    EXPECT_TRUE(usage);
    std::vector<SwatchReferrer> found;
    if (usage) usage->CollectReferrers(db, objects, &found);
    std::vector<Ref> refs;
    for (const SwatchReferrer& r : found)
      if (r.referrer != workspace) refs.push_back({r.referrer, r.through.Get()});
    return refs;
  }
  std::vector<Ref> Referrers(UID uid) { return Referrers(UIDList(db, uid)); }

  UID MixedInk(const std::string& name, const UIDList& inkUIDs, Q7Vector<RvReal> values,
               int32 type = kNormalColorType) {
    UIDList made;
    EXPECT_EQ(Run(
                  kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetColorType(type);
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
                    InterfacePtr<IInkData> data(cmd, kInkDataIID);
                    data->SetColorModel(kMixedInkColorModel);
                    data->SetInkUIDs(inkUIDs);
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess);
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }
  UID SpotInkOf(UID swatch) { return InksOf(swatch).First(); }

  // The four process inks a document's ink list holds.
  void AddProcessInks() {
    for (const char* plate : {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"})
      if (inks->FindInkByName(RvString(plate, RvString::kNoTranslate)).GetUID() == kInvalidUID)
        AddInk(plate, -1, true);
  }
  UID InkNamed(const std::string& name) const {
    return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
  // A mixed-ink group of the inks, each with its start, increment and repeat, and its
  // children, listed in one sequence; the group first.
  UIDList Group(const std::string& name, const std::vector<std::tuple<UID, RvReal, RvReal, int32>>& series) {
    UIDList made;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode code = Run(
        kNewMixedInkGroupCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
          data->SetName(RvString(name, RvString::kNoTranslate));
          for (const auto& [ink, start, increment, repeat] : series)
            data->SetInkInfo(UIDRef(db, ink), start, increment, repeat);
        },
        &made);
    EXPECT_EQ(code, kSuccess) << name;
    if (code == kSuccess) AddToList(made);
    CmdUtils::EndCommandSequence(sequence);
    return made;
  }
  // Components in hundredths.
  std::vector<double> Values(UID swatch) const {
    std::vector<double> out;
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    if (color)
      for (RvReal v : color->GetComponents()) out.push_back(std::round(v * 100) / 100);
    return out;
  }
  int32 SpaceOf(UID swatch) const {
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    return color ? color->GetColorSpace() : -99;
  }
  bool Refers(UID referrer, UID referred, uint32 through) {
    const std::vector<Ref> refs = Referrers(referred);
    return std::find(refs.begin(), refs.end(), Ref{referrer, through}) != refs.end();
  }

  // The handlers' repairs for the swatches going (replacement kInvalidUID) or replaced,
  // as one undo step.
  void Notify(const UIDList& gone, UID replacement, int32 mode = 0, ErrorCode expected = kSuccess) {
    InterfacePtr<ISwatchesRIDXNotificationData> data(
        CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
    ASSERT_TRUE(data);
    data->SetTargetRef(replacement == kInvalidUID ? UIDRef::gNull : UIDRef(db, replacement));
    data->SetUIDList(gone);
    data->SetMode(mode);
    Utils<ISwatchUsageUtils> usage;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(usage->ReplaceSwatchListUses(db, gone, data.get()), expected);
    CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::RvClearGlobalError();
  }

  std::vector<InterfacePtr<IRIDXNotifierHandler>> Handlers() {
    std::vector<InterfacePtr<IRIDXNotifierHandler>> handlers;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    for (int32 n = 0; n < registry->GetServiceProviderCount(kRIDXNotifierHandlerService); ++n) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kRIDXNotifierHandlerService, n));
      InterfacePtr<IRIDXNotifierHandler> handler(provider, UseDefaultIID());
      // The plug-in's handlers; the host's own for page items and stories is not theirs.
      if (handler && (handler->WantsNotification(0, kColorBoss) || handler->WantsNotification(0, kInkBoss)))
        handlers.push_back(std::move(handler));
    }
    return handlers;
  }
};

TEST_F(SwatchReferenceNotificationsTest, TheIndexFollowsCommandsUndoSaveAndDamage) {
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID other = NewColor("Other", kRGBColorSpace, {1, 0, 0}, kSpotColorModel);
  const UID tint = NewTint(spot, 40);
  const UID mix = MixedInk("Mix", UIDList(db, {SpotInkOf(spot), SpotInkOf(other)}), {0.5, 0.3});
  const UID aliased = AddInk("Aliased", -1, false, SpotInkOf(spot));
  ASSERT_TRUE(db->IsValidUID(tint) && db->IsValidUID(mix) && db->IsValidUID(aliased));

  const std::vector<Ref> spotRefs = {{tint, 0x117}, {mix, 0x102d}};
  EXPECT_EQ(Referrers(spot), spotRefs);
  const std::vector<Ref> inkRefs = Referrers(SpotInkOf(spot));
  EXPECT_NE(std::find(inkRefs.begin(), inkRefs.end(), Ref{aliased, 0x1f0d}), inkRefs.end());

  // A tint made and undone leaves the index as it was; redone, it is back.
  const UID second = NewTint(other, 20);
  EXPECT_EQ(Referrers(other), (std::vector<Ref>{{mix, 0x102d}, {second, 0x117}}));
  auto& manager = vlhost::CommandManager::Get();
  ASSERT_EQ(manager.Undo(db), kSuccess);  // the listing
  ASSERT_EQ(manager.Undo(db), kSuccess);  // the tint
  EXPECT_EQ(Referrers(other), (std::vector<Ref>{{mix, 0x102d}}));
  ASSERT_EQ(manager.Redo(db), kSuccess);
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(Referrers(other), (std::vector<Ref>{{mix, 0x102d}, {second, 0x117}}));

  // Saved and opened again: the same, built from the rows.
  SaveAndReopen("index.vldb");
  EXPECT_EQ(Referrers(spot), spotRefs);

  // An index that names a gone object is built again, not believed.
  vlhost::SwatchReferenceIndex& index = vlhost::SwatchReferenceIndex::Of(db);
  const int32 rebuilds = index.CountRebuilds();
  index.DamageForTest(UID(0x7ffffff0), spot, ImplementationID(0x117));
  EXPECT_EQ(Referrers(spot), spotRefs);
  EXPECT_EQ(index.CountRebuilds(), rebuilds + 1);
}

TEST_F(SwatchReferenceNotificationsTest, HandlersAnswerExactlyPerPhase) {
  const auto handlers = Handlers();
  ASSERT_EQ(handlers.size(), 2u);
  InterfacePtr<ISwatchesRIDXNotificationData> data(
      CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID tint = NewTint(spot, 40);
  // Phases as unsigned: -1 is past every phase.
  struct Want {
    int32 phase;
    bool colorWantsColor, inkWantsInk;
  };
  for (const Want& w : std::vector<Want>{{0, true, true}, {1, true, false}, {2, true, true}, {3, false, false},
                                         {-1, false, false}}) {
    SCOPED_TRACE(w.phase);
    EXPECT_EQ(handlers[0]->WantsNotification(w.phase, kColorBoss) != kFalse, w.colorWantsColor);
    EXPECT_FALSE(handlers[0]->WantsNotification(w.phase, kInkBoss));
    EXPECT_EQ(handlers[1]->WantsNotification(w.phase, kInkBoss) != kFalse, w.inkWantsInk);
    EXPECT_FALSE(handlers[1]->WantsNotification(w.phase, kColorBoss));
  }
  struct Answer {
    int32 handler, phase, mode;
    uint32 through;
    int32 answer;
  };
  const std::vector<Answer> answers = {
      {0, 2, 0, 0x117, 2},  {0, 2, 0, 0x102d, 2}, {0, 2, 0, 0x1f0d, 3}, {0, 2, 1, 0x117, 3},
      {0, 1, 0, 0x117, 1},  {0, 3, 0, 0x117, 1},  {1, 2, 0, 0x1f0d, 2}, {1, 2, 0, 0x117, 3},
      {1, 0, 0, 0x117, 1},  {1, 1, 0, 0x1f0d, 1}, {0, 0, 0, 0x1f09, 0},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(testing::Message() << a.handler << " phase " << a.phase << " mode " << a.mode << " " << a.through);
    data->SetMode(a.mode);
    EXPECT_EQ(handlers[static_cast<size_t>(a.handler)]->HandleNotification(a.phase, db, spot,
                                                                           {tint, ImplementationID(a.through)},
                                                                           data.get()),
              a.answer);
  }
  for (const auto& h : handlers) {
    EXPECT_FALSE(h->QueryOption1());
    EXPECT_TRUE(h->QueryOption2());
  }
  // No notification object, or one without the data, or a referrer without its data:
  // nothing repaired, nothing failing.
  const Snapshot before = TakeSnapshot(db);
  InterfacePtr<IRvUnknown> stranger(CreateObject<IRvUnknown>(kInkResourceDataBoss, kRvUnknownIID));
  for (IRvUnknown* notification : {static_cast<IRvUnknown*>(nullptr), stranger.get()}) {
    EXPECT_EQ(handlers[0]->HandleNotificationEx(0, db, UIDList(db, spot), {tint, ImplementationID(0x117)},
                                                notification),
              0);
    EXPECT_EQ(handlers[0]->HandleNotification(2, db, spot, {tint, ImplementationID(0x117)}, notification), 2);
  }
  data->SetTargetRef(UIDRef(db, spot));
  EXPECT_EQ(handlers[0]->HandleNotification(0, db, spot, {workspace, ImplementationID(0x117)}, data.get()), 0);
  EXPECT_EQ(handlers[1]->HandleNotification(0, db, spot, {workspace, ImplementationID(0x1f0d)}, nullptr), 0);
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

TEST_F(SwatchReferenceNotificationsTest, TintsFollowAReplacedBaseOnSavedDocumentsWithUndo) {
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID target = NewColor("Target", kRGBColorSpace, {0, 1, 0});
  const UID tint = NewTint(spot, 40);
  SaveAndReopen("repairs.vldb");
  struct Case {
    const char* title;
    UID replacement;
    int32 mode;
    UID base;
  };
  // A deleted base leaves the tint alone (it goes with its base); a replaced one moves it,
  // whatever the mode; a tint among the swatches going is never repaired.
  for (const Case& c : std::vector<Case>{{"deleted", kInvalidUID, 0, spot},
                                         {"replaced", target, 0, target},
                                         {"replaced in mode 1", target, 1, target}}) {
    SCOPED_TRACE(c.title);
    const Snapshot before = TakeSnapshot(db);
    Notify(UIDList(db, spot), c.replacement, c.mode);
    EXPECT_EQ(Get<IPersistUIDData>(tint, kBaseUIDDataIID)->GetUID(), c.base);
    // The index follows the changed row, and its undo.
    EXPECT_EQ(Referrers(c.base), (std::vector<Ref>{{tint, 0x117}}));
    if (c.base != spot) {
      EXPECT_TRUE(Referrers(spot).empty());
      ExpectUndoRedo(before);
      ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
      EXPECT_EQ(Referrers(spot), (std::vector<Ref>{{tint, 0x117}}));
    }
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
  const Snapshot before = TakeSnapshot(db);
  Notify(UIDList(db, {spot, tint}), target);
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

// A process ink aliased to a spot ink that goes with its swatch loses the alias.
TEST_F(SwatchReferenceNotificationsTest, DeletingASpotSwatchReleasesTheInksAliasedToIt) {
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID spotInk = SpotInkOf(spot);
  const UID aliased = AddInk("Process Magenta", -1, true, spotInk);
  SaveAndReopen("alias.vldb");
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, spot)); }),
            kSuccess);
  EXPECT_FALSE(db->IsValidUID(spotInk));
  EXPECT_EQ(AliasOf(aliased), kInvalidUID);
  ExpectUndoRedo(before);
}

TEST_F(SwatchReferenceNotificationsTest, UsesCountedThroughTheHandlersAndSwatchData) {
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID lone = NewColor("Lone", kRGBColorSpace, {0, 1, 0});
  const UID tint = NewTint(spot, 40);
  const UID aliasing = NewColor("Aliasing", kRGBColorSpace, {1, 0, 1}, kSpotColorModel);
  {
    // The spot ink of Aliasing is aliased to Spot's.
    const UID ink = SpotInkOf(aliasing);
    InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
    ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRvInkBossData> change(cmd, kInkBossDataIID);
                    change->CopyInkData(data.get());
                    change->SetAliasInkUID(SpotInkOf(spot));
                    cmd->SetItemList(UIDList(db, ink));
                  }),
              kSuccess);
  }
  SaveAndReopen("uses.vldb");
  Utils<ISwatchUsageUtils> usage;
  InterfacePtr<ISwatchesRIDXNotificationData> query(
      CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
  SwatchUsageDetail detail;
  EXPECT_FALSE(usage->IsSwatchInUse(db, lone, query.get(), &detail)) << "listed only";
  EXPECT_TRUE(usage->IsSwatchInUse(db, spot, query.get(), &detail));
  std::vector<std::pair<UID, uint32>> found;
  for (const SwatchReferrer& r : detail.referrers) found.emplace_back(r.referrer, r.through.Get());
  EXPECT_EQ(found, (std::vector<std::pair<UID, uint32>>{{tint, 0x117}, {aliasing, kReferToSwatchDataImpl.Get()}}));
  // With mode 1 the color handler says the tint no longer needs its base; the alias
  // still counts.
  query->SetMode(1);
  EXPECT_TRUE(usage->IsSwatchInUse(db, spot, query.get(), &detail));
  ASSERT_EQ(detail.referrers.size(), 1u);
  EXPECT_EQ(detail.referrers[0].referrer, aliasing);
}

// A spot swatch going or replaced under mixed inks, through the usage utilities on a saved
// document: a removed ink gives its share to its own color's process plates, a spot color
// or a tint of one takes the ink's place, and a swatch that cannot take it (here a
// registration color) leaves the mixed ink rebuilt from the inks that remain.
TEST_F(SwatchReferenceNotificationsTest, SpotSwatchesGoingOrReplacedUnderMixedInks) {
  AddProcessInks();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const UID silver = NewColor("Silver", kCMYKColorSpace, {0.5, 0, 0, 0.2}, kSpotColorModel);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel);
  const UID tealTint = NewTint(teal, 40);
  const UID reg = NewColor("Reg", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  const UID g = SpotInkOf(gold), s = SpotInkOf(silver);
  const UID cyan = InkNamed("Process Cyan"), magenta = InkNamed("Process Magenta");
  const UID trio = MixedInk("Trio", UIDList(db, {g, s, cyan}), {0.5, 0.3, 0.2});
  const UID pair = MixedInk("Pair", UIDList(db, {g, s}), {0.5, 0.3});
  const UID plates = MixedInk("Plates", UIDList(db, {g, cyan, magenta}), {0.5, 0.3, 0.2});
  SaveAndReopen("mixed.vldb");
  struct After {
    int32 model;
    std::vector<std::string> inks;
    std::vector<double> values;
  };
  struct Case {
    const char* what;
    UIDList gone;
    UID replacement;
    After trio, pair, plates;
  };
  const After pairAsWas{kMixedInkColorModel, {"Gold", "Silver"}, {0.5, 0.3}};
  const Case cases[] = {
      {"deleted",
       UIDList(db, gold),
       kInvalidUID,
       {kMixedInkColorModel, {"Process Magenta", "Process Yellow", "Silver", "Process Cyan"}, {0.1, 0.45, 0.3, 0.2}},
       {kMixedInkColorModel, {"Process Magenta", "Process Yellow", "Silver"}, {0.1, 0.45, 0.3}},
       {kProcessColorModel, {}, {0.3, 0.28, 0.45, 0}}},
      {"replaced by a spot color",
       UIDList(db, gold),
       teal,
       {kMixedInkColorModel, {"Teal", "Silver", "Process Cyan"}, {0.5, 0.3, 0.2}},
       {kMixedInkColorModel, {"Teal", "Silver"}, {0.5, 0.3}},
       {kMixedInkColorModel, {"Teal", "Process Cyan", "Process Magenta"}, {0.5, 0.3, 0.2}}},
      {"replaced by a tint",
       UIDList(db, gold),
       tealTint,
       {kMixedInkColorModel, {"Teal", "Silver", "Process Cyan"}, {0.2, 0.3, 0.2}},
       {kMixedInkColorModel, {"Teal", "Silver"}, {0.2, 0.3}},
       {kMixedInkColorModel, {"Teal", "Process Cyan", "Process Magenta"}, {0.2, 0.3, 0.2}}},
      // One spot ink left and no process ink: the rebuilt color carries nothing.
      {"replaced by what cannot take an ink's place",
       UIDList(db, gold),
       reg,
       {kMixedInkColorModel, {"Silver", "Process Cyan"}, {0.3, 0.2}},
       pairAsWas,
       {kProcessColorModel, {}, {0.3, 0.2, 0, 0}}},
      // A mixed ink among the swatches going goes with them.
      {"deleted with a mixed ink",
       UIDList(db, {gold, pair}),
       kInvalidUID,
       {kMixedInkColorModel, {"Process Magenta", "Process Yellow", "Silver", "Process Cyan"}, {0.1, 0.45, 0.3, 0.2}},
       pairAsWas,
       {kProcessColorModel, {}, {0.3, 0.28, 0.45, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Snapshot before = TakeSnapshot(db);
    Notify(c.gone, c.replacement);
    for (const auto& [uid, want] : {std::pair{trio, c.trio}, std::pair{pair, c.pair}, std::pair{plates, c.plates}}) {
      SCOPED_TRACE(Name(uid));
      EXPECT_EQ(ModelOf(uid), want.model);
      EXPECT_EQ(InkNames(InksOf(uid)), want.inks);
      EXPECT_EQ(Values(uid), want.values);
      EXPECT_EQ(SpaceOf(uid), want.model == kProcessColorModel ? kCMYKColorSpace : kMixedInkColorSpace);
      // The index follows the rows: a repaired mixed ink no longer refers to Gold.
      EXPECT_EQ(Refers(uid, gold, 0x102d), want.inks == pairAsWas.inks);
    }
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_TRUE(Refers(trio, gold, 0x102d));
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
}

// The same under mixed-ink groups: the group's inks change position by position and its
// children follow. A group that would be left with one spot ink and no process ink is
// refused, and its failure refuses the whole step.
TEST_F(SwatchReferenceNotificationsTest, SpotSwatchesGoingOrReplacedUnderMixedInkGroups) {
  AddProcessInks();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const UID silver = NewColor("Silver", kCMYKColorSpace, {0.5, 0, 0, 0.2}, kSpotColorModel);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel);
  const UID reg = NewColor("Reg", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  const UID g = SpotInkOf(gold), s = SpotInkOf(silver), cyan = InkNamed("Process Cyan");
  const UIDList trio = Group("Trio", {{g, 50, 50, 1}, {s, 20, 0, 0}, {cyan, 40, 0, 0}});
  const UIDList pair = Group("Pair", {{g, 50, 50, 1}, {s, 20, 0, 0}});
  ASSERT_EQ(trio.Length(), 3);
  ASSERT_EQ(pair.Length(), 3);
  SaveAndReopen("groups.vldb");
  using Tints = std::vector<std::vector<double>>;
  struct After {
    std::vector<std::string> inks;
    Tints children;
  };
  struct Case {
    const char* what;
    UIDList gone;
    UID replacement;
    After trio, pair;
  };
  const After pairAsWas{{"Gold", "Silver"}, {{0.5, 0.2}, {1, 0.2}}};
  const Case cases[] = {
      {"deleted",
       UIDList(db, gold),
       kInvalidUID,
       {{"Process Magenta", "Process Yellow", "Silver", "Process Cyan"}, {{0.1, 0.45, 0.2, 0.4}, {0.2, 0.9, 0.2, 0.4}}},
       {{"Process Magenta", "Process Yellow", "Silver"}, {{0.1, 0.45, 0.2}, {0.2, 0.9, 0.2}}}},
      {"replaced by a spot color",
       UIDList(db, gold),
       teal,
       {{"Teal", "Silver", "Process Cyan"}, {{0.5, 0.2, 0.4}, {1, 0.2, 0.4}}},
       {{"Teal", "Silver"}, {{0.5, 0.2}, {1, 0.2}}}},
      // The ink keeps its place in the group's list as no ink, and drops out.
      {"replaced by what cannot take an ink's place, the pair going too",
       UIDList(db, {gold, pair.First()}),
       reg,
       {{"Silver", "Process Cyan"}, {{0.2, 0.4}, {0.2, 0.4}}},
       pairAsWas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Snapshot before = TakeSnapshot(db);
    Notify(c.gone, c.replacement);
    for (const auto& [made, want] : {std::pair{trio, c.trio}, std::pair{pair, c.pair}}) {
      SCOPED_TRACE(Name(made.First()));
      EXPECT_EQ(InkNames(InksOf(made.First())), want.inks);
      Tints children;
      for (int32 i = 1; i < made.Length(); ++i) children.push_back(Values(made[i]));
      EXPECT_EQ(children, want.children);
      EXPECT_EQ(Refers(made.First(), gold, 0x102d), want.inks == pairAsWas.inks);
    }
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
  // Pair cannot do without Gold: nothing changes, Trio neither.
  const Snapshot before = TakeSnapshot(db);
  Notify(UIDList(db, gold), reg, 0, kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(InkNames(InksOf(trio.First())), (std::vector<std::string>{"Gold", "Silver", "Process Cyan"}));
}

// Inks aliased to an ink that goes or is replaced lose the alias, process inks too; an
// alias to another ink stays.
TEST_F(SwatchReferenceNotificationsTest, InksAliasedToAnInkGoingOrReplacedLoseTheAlias) {
  AddProcessInks();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.9, 0}, kSpotColorModel);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel);
  const UID g = SpotInkOf(gold), t = SpotInkOf(teal);
  const UID magenta = InkNamed("Process Magenta");
  ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                [&](ICommand* cmd) {
                  InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(magenta));
                  InterfacePtr<IRvInkBossData> change(cmd, kInkBossDataIID);
                  change->CopyInkData(data.get());
                  change->SetAliasInkUID(g);
                  cmd->SetItemList(UIDList(db, magenta));
                }),
            kSuccess);
  const UID spotAlias = AddInk("Ochre", -1, false, g);
  const UID other = AddInk("Sea", -1, false, t);
  SaveAndReopen("aliases.vldb");
  ASSERT_EQ(AliasOf(magenta), g);
  for (const UID replacement : {kInvalidUID, t}) {
    SCOPED_TRACE(replacement == kInvalidUID ? "deleted" : "replaced");
    const Snapshot before = TakeSnapshot(db);
    Notify(UIDList(db, g), replacement);
    EXPECT_EQ(AliasOf(magenta), kInvalidUID);
    EXPECT_EQ(AliasOf(spotAlias), kInvalidUID);
    EXPECT_EQ(AliasOf(other), t);
    EXPECT_FALSE(Refers(magenta, g, 0x1f0d));
    EXPECT_FALSE(Refers(spotAlias, g, 0x1f0d));
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(AliasOf(magenta), g);
  }
}

// The index of a database goes with it.
TEST_F(SwatchReferenceNotificationsTest, AClosedDocumentsIndexIsDropped) {
  const int32 live = vlhost::SwatchReferenceIndex::CountLive();
  IDocument* second = NewDocument();
  IDataBase* secondDb = GetDataBase(second);
  std::vector<SwatchReferrer> found;
  Utils<ISwatchUsageUtils>()->CollectReferrers(secondDb, UIDList(secondDb, kInvalidUID), &found);
  EXPECT_EQ(vlhost::SwatchReferenceIndex::CountLive(), live + 1);
  List()->CloseDoc(second);
  EXPECT_EQ(vlhost::SwatchReferenceIndex::CountLive(), live);
  // Closed and opened again, the document has one index, made anew.
  Referrers(workspace);
  const int32 withOwn = vlhost::SwatchReferenceIndex::CountLive();
  SaveAndReopen("dropped.vldb");
  Referrers(workspace);
  EXPECT_EQ(vlhost::SwatchReferenceIndex::CountLive(), withOwn);
  List()->CloseAllDocs();
  EXPECT_EQ(vlhost::SwatchReferenceIndex::CountLive(), withOwn - 1);
}

}  // namespace
}  // namespace colortest
