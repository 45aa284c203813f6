// Aliases of inks through the ink commands: an ink whose last reference its alias
// released is deleted with it and the orders count after the release; an alias that
// would lead back to its ink is refused; a loop a damaged file stores still ends.
#include "color/ColorTestSupport.h"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

class InkAliasTest : public ColorFixture {
 protected:
  // The inks by name, each optionally an alias of one made before it.
  void MakeInks(const std::vector<std::pair<std::string, std::string>>& made) {
    for (const auto& [name, alias] : made) byName[name] = AddInk(name, -1, false, alias.empty() ? kInvalidUID : byName[alias]);
  }
  UIDList Named(const Names& names) {
    UIDList list(db);
    for (const std::string& name : names) list.Append(byName.at(name));
    return list;
  }
  ErrorCode DeleteInks(const Names& names) {
    const UIDList list = Named(names);
    return Run(kDeleteInkCmdBoss, inks.get(), [&](ICommand* cmd) { cmd->SetItemList(list); });
  }
  // The change-ink command that gives ink the alias, its global error left for the caller.
  ErrorCode SetAlias(UID ink, UID alias) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(inks.get());
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    data->CopyInkData(Get<IRvInkBossData>(ink).get());
    data->SetAliasInkUID(alias);
    cmd->SetItemList(UIDList(db, ink));
    return CmdUtils::ProcessCommand(cmd.get());
  }
  std::vector<int32> Orders() const {
    std::vector<int32> orders;
    for (int32 i = 0; i < inks->CountInks(); ++i) orders.push_back(Order(inks->GetNthInk(i).GetUID()));
    return orders;
  }

  std::map<std::string, UID> byName;
};

TEST_F(InkAliasTest, AnInkItsAliasReleasesGoesWithItAndTheOrdersCountAfter) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> made;  // name, alias
    std::vector<Names> deletions;                          // one command each
    Names left;
  };
  const std::vector<Case> cases = {
      {"the alias first, then the ink that names it", {{"X", ""}, {"B", ""}, {"A", "B"}, {"C", ""}}, {{"B"}, {"A"}},
       {"X", "C"}},
      {"the alias first, in one command with the ink", {{"B", ""}, {"A", "B"}, {"C", ""}}, {{"B", "A"}}, {"C"}},
      {"a chain released link by link", {{"C", ""}, {"B", "C"}, {"A", "B"}, {"X", ""}}, {{"C"}, {"B"}, {"A"}}, {"X"}},
      {"an alias another ink still names stays", {{"B", ""}, {"A", "B"}, {"D", "B"}}, {{"B"}, {"A"}}, {"B", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bind(NewDocument());
    byName.clear();
    MakeInks(c.made);
    for (size_t i = 0; i < c.deletions.size(); ++i) {
      const Snapshot before = TakeSnapshot(db);
      ASSERT_EQ(DeleteInks(c.deletions[i]), kSuccess);
      ExpectUndoRedo(before);
    }
    EXPECT_EQ(InkListNames(), c.left);
    std::vector<int32> numbered(c.left.size());
    for (size_t i = 0; i < numbered.size(); ++i) numbered[i] = static_cast<int32>(i);
    EXPECT_EQ(Orders(), numbered);
    // Every ink that left the list left the file with it.
    for (const auto& [name, uid] : byName)
      EXPECT_EQ(bool(db->IsValidUID(uid)), std::find(c.left.begin(), c.left.end(), name) != c.left.end()) << name;
    SaveAndReopen("released.vldb");
    EXPECT_EQ(InkListNames(), c.left);
    EXPECT_EQ(Orders(), numbered);
  }
}

TEST_F(InkAliasTest, AnAliasThatLeadsBackToItsInkIsRefusedAndChangesNothing) {
  MakeInks({{"A", ""}, {"B", "A"}, {"C", "B"}, {"D", ""}});
  struct Case {
    const char* what;
    std::string ink, alias;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"itself", "D", "D", "ink D cannot be its own alias"},
      {"two inks", "A", "B", "ink A cannot take B as its alias: the aliases of B lead back to A"},
      {"three inks", "A", "C", "ink A cannot take C as its alias: the aliases of C lead back to A"},
  };
  for (const Case& c : cases) {
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    ErrorUtils::RvClearGlobalError();
    EXPECT_NE(SetAlias(byName[c.ink], byName[c.alias]), kSuccess) << c.what;
    const RvString* message = ErrorUtils::RvGetGlobalErrorString();
    EXPECT_EQ(message ? RvString(*message).GetUTF8String() : "", c.message) << c.what;
    ErrorUtils::RvClearGlobalError();
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
  }
  // An alias that leads elsewhere is taken.
  EXPECT_EQ(SetAlias(byName["D"], byName["C"]), kSuccess);
  EXPECT_EQ(AliasOf(byName["D"]), byName["C"]);
}

// A file may store a loop of aliases the commands never make: deleting one of its inks
// releases the other, and the release ends when it comes back round.
TEST_F(InkAliasTest, ALoopOfAliasesAFileStoresIsReleasedAndEnds) {
  MakeInks({{"A", ""}, {"B", "A"}, {"X", ""}});
  // Behind the commands: A names B, and A holds only the reference B's alias takes.
  InterfacePtr<IRvInkBossData>(Get<IRvInkBossData>(byName["A"]))->SetAliasInkUID(byName["B"]);
  inks->RemoveInk(byName["A"]);
  ASSERT_EQ(Refs(byName["A"]), 1);
  ASSERT_EQ(Refs(byName["B"]), 1);
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(DeleteInks({"A"}), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"X"}));
  EXPECT_EQ(Orders(), (std::vector<int32>{0}));
  EXPECT_FALSE(db->IsValidUID(byName["A"]));
  EXPECT_FALSE(db->IsValidUID(byName["B"]));
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace colortest
