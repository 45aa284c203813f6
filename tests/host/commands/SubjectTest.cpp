// Subjects and observers: delivery by protocol, attaching and detaching during an
// update, lazy data held until the outermost command ends, and the list data's rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vellora/CObserver.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ListLazyNotificationData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"

namespace {

// Checks how a subject passes changes to its observers and how lazy data is collected before
// delivery. TestObserver writes each delivery to gHeard and can run a callback from inside Update,
// which lets a test alter the attachment list in the middle of a change. The subject is the
// workspace's, while the observers are locals attached by address, so tests that attach them also
// detach them before they go out of scope. The last tests use the list data alone, without a host.
constexpr RvIID kProtocolA{0xfd4e0};
constexpr RvIID kProtocolB{0xfd4e1};
constexpr ClassID kChange{0xf85e0};

std::vector<std::string> gHeard;

// An observer without a boss of its own; its reaction is the test's.
class TestObserver : public CObserver {
 public:
  explicit TestObserver(std::string name) : CObserver(nullptr), fName(std::move(name)) {}
  void Update(const ClassID& change, ISubject* subject, const RvIID& protocol, void*) override {
    // Any protocol other than A is written as " B", and an unexpected change class adds " ?". A
    // normal entry reads "one A".
    gHeard.push_back(fName + (protocol == kProtocolA ? " A" : " B") + (change == kChange ? "" : " ?"));
    // Runs after the entry is written, so an observer that detaches itself here has still been
    // heard once.
    if (onUpdate) onUpdate(subject);
  }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData* data) override {
    // Data of another kind, or none, gives a null list and the entry is just the name and " lazy".
    // Only added items are written: adding 2 and 3 gives "watcher lazy +2 +3".
    auto* list = dynamic_cast<const ListLazyNotificationData<int32>*>(data);
    std::string text = fName + " lazy";
    if (list)
      for (int32 item : list->GetAddedItems()) text += " +" + std::to_string(item);
    gHeard.push_back(text);
  }
  // Empty unless a test sets it; then it is called on each Update.
  std::function<void(ISubject*)> onUpdate;

 private:
  std::string fName;
};

// Members are public because the reactions in the case table are plain lambdas that call Attach
// and Detach through a SubjectTest reference.
class SubjectTest : public ::testing::Test {
 public:
  void SetUp() override {
    gHeard.clear();
    fSubject = InterfacePtr<ISubject>(fHost.GetWorkspaceBoss(), kSubjectIID);
    // A fatal failure in SetUp keeps the test body from running, so tests use fSubject without
    // checking it.
    ASSERT_TRUE(fSubject);
  }
  // Attach and Detach name the same kObserverIID; an attachment is known by observer, protocol and
  // this ID together.
  void Attach(TestObserver& o, RvIID protocol) { fSubject->AttachObserver(&o, protocol, kObserverIID); }
  void Detach(TestObserver& o, RvIID protocol) { fSubject->DetachObserver(&o, protocol, kObserverIID); }

  vlhost::Host fHost;
  // Declared after fHost so that it is released before the host goes away.
  InterfacePtr<ISubject> fSubject;
};

TEST_F(SubjectTest, SessionApplicationAndWorkspaceBroadcast) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session->QueryApplication());
  const IRvUnknown* bosses[] = {session, application.get(), fHost.GetWorkspaceBoss()};
  for (const IRvUnknown* boss : bosses) {
    InterfacePtr<ISubject> subject(boss, kSubjectIID);
    EXPECT_TRUE(subject);
  }
}

TEST_F(SubjectTest, ObserversHearTheirProtocolOnly) {
  TestObserver one("one"), two("two"), off("off");
  Attach(one, kProtocolA);
  Attach(one, kProtocolA);  // once only
  Attach(two, kProtocolB);
  Attach(off, kProtocolA);
  // Disabling silences the observer without detaching it: it hears no change below, yet IsAttached
  // still answers true.
  off.SetEnabled(kFalse);
  fSubject->Change(kChange, kProtocolA, nullptr);
  fSubject->Change(kChange, kProtocolB, nullptr);
  EXPECT_EQ(gHeard, (std::vector<std::string>{"one A", "two B"}));
  EXPECT_TRUE(fSubject->IsAttached(&off, kProtocolA, kObserverIID));
  // The same observer under another protocol, or under another observer ID, counts as not
  // attached.
  EXPECT_FALSE(fSubject->IsAttached(&off, kProtocolB, kObserverIID));
  EXPECT_FALSE(fSubject->IsAttached(&off, kProtocolA, kScriptObserverIID));
  for (TestObserver* o : {&one, &off}) Detach(*o, kProtocolA);
  Detach(two, kProtocolB);
}

TEST_F(SubjectTest, ChangesToTheListDuringAnUpdate) {
  struct Case {
    const char* name;
    // The reaction runs inside the first observer's Update. At that point first and second are
    // attached and late is not.
    std::function<void(SubjectTest&, TestObserver& first, TestObserver& second, TestObserver& late)> react;
    std::vector<std::string> firstChange;
    std::vector<std::string> secondChange;
  };
  // The rule behind the cases: an observer detached during a change is not called any more in it,
  // and one attached during a change waits for the next. Detaching and attaching again counts as
  // new, so the second misses the first change and hears the next.
  const Case cases[] = {
      {"the first detaches itself",
       [](SubjectTest& t, TestObserver& first, TestObserver&, TestObserver&) { t.Detach(first, kProtocolA); },
       {"first A", "second A"},
       {"second A"}},
      {"the first detaches the second",
       [](SubjectTest& t, TestObserver&, TestObserver& second, TestObserver&) { t.Detach(second, kProtocolA); },
       {"first A"},
       {"first A"}},
      {"the first detaches both",
       [](SubjectTest& t, TestObserver& first, TestObserver& second, TestObserver&) {
         t.Detach(first, kProtocolA);
         t.Detach(second, kProtocolA);
       },
       {"first A"},
       {}},
      {"the first attaches a third",
       [](SubjectTest& t, TestObserver&, TestObserver&, TestObserver& late) { t.Attach(late, kProtocolA); },
       {"first A", "second A"},
       {"first A", "second A", "late A"}},
      {"the first detaches the second and attaches it again",
       [](SubjectTest& t, TestObserver&, TestObserver& second, TestObserver&) {
         t.Detach(second, kProtocolA);
         t.Attach(second, kProtocolA);
       },
       {"first A"},
       {"first A", "second A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestObserver first("first"), second("second"), late("late");
    Attach(first, kProtocolA);
    Attach(second, kProtocolA);
    bool once = true;
    // The flag is cleared before the reaction starts, so it happens in the first change only. The
    // second change then shows the list the reaction left behind.
    first.onUpdate = [&](ISubject*) {
      if (std::exchange(once, false)) c.react(*this, first, second, late);
    };
    gHeard.clear();
    fSubject->Change(kChange, kProtocolA, nullptr);
    EXPECT_EQ(gHeard, c.firstChange);
    gHeard.clear();
    fSubject->Change(kChange, kProtocolA, nullptr);
    EXPECT_EQ(gHeard, c.secondChange);
    // Some of the three are no longer attached, or never were, depending on the case, so Detach
    // has to accept an observer that is not there.
    for (TestObserver* o : {&first, &second, &late}) Detach(*o, kProtocolA);
  }
}

// Lazy data waits for the outermost command or sequence, merged per protocol.
TEST_F(SubjectTest, LazyDataWaitsForTheOutermostCommand) {
  TestObserver watcher("watcher");
  Attach(watcher, kProtocolA);
  // Makes a new data object holding one added item. It is handed to Change and not touched or
  // deleted here afterwards.
  auto added = [](int32 item) {
    auto* data = new ListLazyNotificationData<int32>();
    data->ItemAdded(item);
    return static_cast<LazyNotificationData*>(data);
  };

  // With no command or sequence open the lazy data arrives at once, after the ordinary Update.
  fSubject->Change(kChange, kProtocolA, nullptr, added(1));
  EXPECT_EQ(gHeard, (std::vector<std::string>{"watcher A", "watcher lazy +1"}));

  gHeard.clear();
  ICommandSequence* outer = CmdUtils::BeginCommandSequence();
  ICommandSequence* inner = CmdUtils::BeginCommandSequence();
  fSubject->Change(kChange, kProtocolA, nullptr, added(2));
  // Ending the inner sequence delivers nothing, because the outer one is still open.
  CmdUtils::EndCommandSequence(inner);
  fSubject->Change(kChange, kProtocolA, nullptr, added(3));
  // Update is never held back: both changes are heard immediately, and only their lazy data waits.
  EXPECT_EQ(gHeard, (std::vector<std::string>{"watcher A", "watcher A"}));
  // The two waiting lists arrive as one call with items 2 and 3, not as two calls.
  CmdUtils::EndCommandSequence(outer);
  EXPECT_EQ(gHeard, (std::vector<std::string>{"watcher A", "watcher A", "watcher lazy +2 +3"}));

  // A scope (a signal, a request) holds it back as well.
  gHeard.clear();
  {
    vlhost::CommandDeferralScope scope;
    fSubject->Change(kChange, kProtocolA, nullptr, added(4));
    // The single entry is the ordinary Update; the lazy part comes when the scope is destroyed.
    EXPECT_EQ(gHeard.size(), 1u);
  }
  EXPECT_EQ(gHeard.back(), "watcher lazy +4");
  Detach(watcher, kProtocolA);
}

TEST_F(SubjectTest, StateFlag) {
  EXPECT_EQ(fSubject->GetStateFlag(), 0);
  fSubject->SetStateFlag(3);
  EXPECT_EQ(fSubject->GetStateFlag(), 3);
  // The subject is also a workspace flag, and both interfaces work on the same value: a state of 3
  // reads as kTrue, and setting kFalse puts the state back to 0.
  IWorkspaceFlag* flag = fSubject.get();
  EXPECT_EQ(flag->GetFlag(), kTrue);
  flag->SetFlag(kFalse);
  EXPECT_EQ(fSubject->GetStateFlag(), 0);
}

TEST(ListLazyNotificationDataTest, NetChanges) {
  // Inside this test kChange is the enumerator and hides the class ID of the same name above.
  enum Op { kAdd, kChange, kDelete };
  struct Case {
    const char* name;
    std::vector<std::pair<Op, int32>> ops;
    std::vector<int32> added, changed, deleted;
  };
  // What counts is whether an item existed before and exists after. Deleting 1 and adding it again
  // leaves an item that was there all along, so it is reported as changed; adding 1 and deleting
  // it leaves nothing to report.
  const Case cases[] = {
      {"each once", {{kAdd, 1}, {kChange, 2}, {kDelete, 3}}, {1}, {2}, {3}},
      {"added then deleted was never there", {{kAdd, 1}, {kDelete, 1}}, {}, {}, {}},
      {"deleted then added has changed", {{kDelete, 1}, {kAdd, 1}}, {}, {1}, {}},
      {"added then changed stays added", {{kAdd, 1}, {kChange, 1}}, {1}, {}, {}},
      {"changed then deleted is deleted", {{kChange, 1}, {kDelete, 1}}, {}, {}, {1}},
      {"repeats count once", {{kChange, 1}, {kChange, 1}, {kAdd, 2}, {kAdd, 2}}, {2}, {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListLazyNotificationData<int32> data;
    // Operations are applied in the listed order, which decides the result: the same add and
    // delete of item 1 give different lists when swapped.
    for (auto [op, item] : c.ops) {
      if (op == kAdd) data.ItemAdded(item);
      if (op == kChange) data.ItemChanged(item);
      if (op == kDelete) data.ItemDeleted(item);
    }
    EXPECT_EQ(data.GetAddedItems(), c.added);
    EXPECT_EQ(data.GetChangedItems(), c.changed);
    EXPECT_EQ(data.GetDeletedItems(), c.deleted);
    EXPECT_FALSE(data.IsWholeListChanged());
  }
}

TEST(ListLazyNotificationDataTest, MoreThanAHundredEntriesBecomeTheWholeList) {
  ListLazyNotificationData<int32> data;
  // The items are all different, so this fills the list exactly to its limit, which is still
  // allowed.
  for (int32 i = 0; i < ListLazyNotificationData<int32>::kMaxEntries; ++i) data.ItemChanged(i);
  EXPECT_FALSE(data.IsWholeListChanged());
  // A new item, so one entry too many. The list gives up its details and only says that everything
  // changed, leaving no entries.
  data.ItemDeleted(1000);
  EXPECT_TRUE(data.IsWholeListChanged());
  EXPECT_EQ(data.CountEntries(), 0);
  data.ItemAdded(5);  // nothing more to say
  EXPECT_EQ(data.CountEntries(), 0);

  ListLazyNotificationData<int32> other;
  other.ItemAdded(1);
  // Being a whole-list change spreads through a merge: the single added item in other does not
  // survive as a detail.
  EXPECT_TRUE(other.Merge(data));
  EXPECT_TRUE(other.IsWholeListChanged());
  ListLazyNotificationData<UID> uids;
  // Lists of different item types cannot be combined, and Merge reports that by answering false.
  EXPECT_FALSE(uids.Merge(other));  // another kind of list
}

}  // namespace
