// What the color commands tell the observers of the workspace: the change, the protocol,
// the command, and for list changes the items added or changed.
#include "color/ColorTestSupport.h"
#include "color/IOverprintBlackPreference.h"
#include "vellora/CObserver.h"
#include "vellora/IClassIDData.h"
#include "vellora/ISubject.h"
#include "vellora/ListLazyNotificationData.h"
#include "vellora/SwatchCommand.h"

namespace colortest {
namespace {

class Recorder : public CObserver {
 public:
  Recorder() : CObserver(nullptr) {}
  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void*) override {
    seen.push_back({change, protocol});
  }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData* data) override {
    if (auto* list = dynamic_cast<const ListLazyNotificationData<UID>*>(data)) {
      for (UID uid : list->GetAddedItems()) added.push_back(uid);
      for (UID uid : list->GetChangedItems()) changed.push_back(uid);
    }
  }
  std::vector<std::pair<ClassID, RvIID>> seen;
  std::vector<UID> added, changed;
};

class ColorNotificationsTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    subject = InterfacePtr<ISubject>(Get<ISubject>(workspace, kSubjectIID));
    ASSERT_TRUE(subject);
    for (RvIID protocol : {kSwatchListChangeProtocolIID, kInkBossDataIID, kUIColorListIID, kOverprintBlackPreferenceIID})
      subject->AttachObserver(&recorder, protocol, kObserverIID);
  }
  void TearDown() override {
    for (RvIID protocol : {kSwatchListChangeProtocolIID, kInkBossDataIID, kUIColorListIID, kOverprintBlackPreferenceIID})
      subject->DetachObserver(&recorder, protocol, kObserverIID);
    ColorFixture::TearDown();
  }
  std::vector<std::pair<ClassID, RvIID>> Take() {
    auto seen = recorder.seen;
    recorder.seen.clear();
    return seen;
  }

  InterfacePtr<ISubject> subject;
  Recorder recorder;
};

using Seen = std::vector<std::pair<ClassID, RvIID>>;

TEST_F(ColorNotificationsTest, EachCommandAnnouncesItsChangeOnItsProtocol) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  EXPECT_EQ(Take(), (Seen{{kNewColorCmdBoss, kSwatchListChangeProtocolIID}, {kAddSwatchesCmdBoss, kSwatchListChangeProtocolIID}}));
  EXPECT_NE(std::find(recorder.added.begin(), recorder.added.end(), red), recorder.added.end());

  Run(kSwatchListChangedNotificationCmdBoss, swatches.get(), nullptr);
  Run(kSwatchListChangedNotificationCmdBoss, swatches.get(),
      [](ICommand* cmd) { InterfacePtr<IClassIDData>(cmd, kClassIDDataIID)->Set(ClassID(0x1f99)); });
  EXPECT_EQ(Take(), (Seen{{kSwatchListChangedNotificationCmdBoss, kSwatchListChangeProtocolIID},
                          {ClassID(0x1f99), kSwatchListChangeProtocolIID}}));

  const UID ink = AddInk("Spot");
  AddInk("Other", 0);
  Run(kDeleteInkCmdBoss, inks.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, ink)); });
  EXPECT_EQ(Take(), (Seen{{kInkAddedMsg, kInkBossDataIID},
                          {kInkChangedMsg, kInkBossDataIID},  // Spot moved to order 1
                          {kInkAddedMsg, kInkBossDataIID},
                          {kInkChangedMsg, kInkBossDataIID},  // Other renumbered
                          {kDeleteInkCmdBoss, kInkBossDataIID}}));

  InterfacePtr<IRvUnknown> owner(At<IRvUnknown>(workspace, kRvUnknownIID));
  recorder.added.clear();
  UIDList made;
  Run(kNewUIColorCmdBoss, owner.get(),
      [](ICommand* cmd) { InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {1, 0, 0}); },
      &made);
  Run(kSetUIColorCmdBoss, owner.get(), [&](ICommand* cmd) {
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {1, 0, 0});
    cmd->SetItemList(made);
  });
  EXPECT_EQ(Take(), (Seen{{kNewUIColorCmdBoss, kUIColorListIID}, {kSetUIColorCmdBoss, kUIColorListIID}}));
  EXPECT_EQ(recorder.added, std::vector<UID>{made.First()});
  EXPECT_EQ(recorder.changed, std::vector<UID>{made.First()}) << "told even when the value stays";

  Run(kSetOverprintBlackCmdBoss, document, [](ICommand* cmd) {
    InterfacePtr<IOverprintBlackPreference>(cmd, kOverprintBlackPreferenceIID)->SetOverprintBlack(false);
  });
  EXPECT_EQ(Take(), (Seen{{kSetOverprintBlackCmdBoss, kOverprintBlackPreferenceIID},
                          {kSetOverprintBlackCmdBoss, kOverprintBlackPreferenceIID}}))
      << "once from Do, before the change, and once after";
}

}  // namespace
}  // namespace colortest
