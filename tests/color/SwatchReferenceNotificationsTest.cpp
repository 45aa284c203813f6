// The swatch usage utilities on real documents: the reverse-reference index kept through
// commands, undo, redo, save and open, rebuilt when damaged; the reference handlers'
// answers phase by phase; repairs of tints, mixed inks and aliased inks when swatches go
// or are replaced, each undone and redone.
#include <algorithm>

#include "color/ColorTestSupport.h"
#include "color/IInkResourceData.h"
#include "color/ISwatchesRIDXNotificationData.h"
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

  // The handlers' repairs for the swatches going (replacement kInvalidUID) or replaced,
  // as one undo step.
  void Notify(const UIDList& gone, UID replacement, int32 mode = 0) {
    InterfacePtr<ISwatchesRIDXNotificationData> data(
        CreateObject<ISwatchesRIDXNotificationData>(kSwatchesRIDXNotificationDataBoss));
    ASSERT_TRUE(data);
    data->SetTargetRef(replacement == kInvalidUID ? UIDRef::gNull : UIDRef(db, replacement));
    data->SetUIDList(gone);
    data->SetMode(mode);
    Utils<ISwatchUsageUtils> usage;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(usage->ReplaceSwatchListUses(db, gone, data.get()), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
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

}  // namespace
}  // namespace colortest
