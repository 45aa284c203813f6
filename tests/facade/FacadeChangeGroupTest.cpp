// Changing mixed-ink groups through the facade on the utilities boss: the real group
// command per group in one "Swatch Options" step with undo and redo, name checks, the
// recorded event in the session's journal, a failure on a later group undoing the earlier
// ones, and the change kept in a saved file.
#include <optional>
#include <string>
#include <vector>

#include "facade/FacadeFixture.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IScript.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Scripting.h"

namespace facadetest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;
using vlhost::CommandManager;
using Names = std::vector<std::string>;

// Makes mixed-ink groups with the real new-group command, changes them through
// facade->ChangeMixedInkGroup and checks the groups, their member swatches, the undo history and
// the journal. SetUp builds two groups, G and H, that share the ink Blue, then clears the history
// so that tests can count undo steps from zero. NewGroup() makes a group, MemberNames() and
// InkList() translate between names and UIDs, and Parameters() turns a recorded atom into
// comparable text. The table tests reuse the same two groups for every row, so each row must leave
// the document as it found it.
class FacadeChangeGroupTest : public FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    // Adds only the process inks the document lacks; a failed lookup gives kInvalidUID.
    for (const char* plate : {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"})
      if (inks->FindInkByName(RvString(plate, RvString::kNoTranslate)).GetUID() == kInvalidUID) AddInk(plate, -1, true);
    // These are spot colors, and the groups below find inks under the same names. They must exist
    // before NewGroup() looks the inks up.
    blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
    red = NewColor("Red", kRGBColorSpace, {1, 0, 0}, kSpotColorModel);
    green = NewColor("Green", kCMYKColorSpace, {0.8, 0, 1, 0}, kSpotColorModel);
    g = NewGroup("G", {"Blue", "Red"});
    h = NewGroup("H", {"Blue", "Green"});
    // Drops the steps left by building the swatches. The refusal test expects a count of exactly
    // zero, and the table test undoes only its own change.
    CommandManager::Get().ClearHistory(db);
  }
  void TearDown() override {
    vlhost::GetScriptHostSettings().scriptRunning = false;
    FacadeFixture::TearDown();
  }

  UID Ink(const std::string& name) const { return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID(); }
  // A group of the inks, 20 % and 60 % of the first with 50 % of the second: two members.
  UID NewGroup(const std::string& name, const std::vector<std::string>& inkNames) {
    UIDList items;
    // The new group and its entry in the swatch list are made within one sequence.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode code = Run(
        kNewMixedInkGroupCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
          data->SetName(RvString(name, RvString::kNoTranslate));
          // Start 20, step 40 and one repeat give 20 % and 60 %. The second ink starts at 50 with
          // no repeat, so the group has 2 x 1 members.
          data->SetInkInfo(UIDRef(db, Ink(inkNames[0])), 20, 40, 1);
          data->SetInkInfo(UIDRef(db, Ink(inkNames[1])), 50, 0, 0);
        },
        &items);
    // Not a fatal check, so the sequence begun above is still ended when the command fails. The
    // caller then gets kInvalidUID if no items were returned.
    EXPECT_EQ(code, kSuccess) << name;
    if (code == kSuccess) AddToList(items);
    CmdUtils::EndCommandSequence(sequence);
    return items.IsEmpty() ? kInvalidUID : items.First();
  }
  // Keeps the order in which the group reports its members, and the tests compare that order as
  // well.
  Names MemberNames(UID group) const {
    UIDList members(db);
    utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, group), &members);
    Names names;
    for (UID uid : members) names.push_back(Name(uid));
    return names;
  }
  // The order matters: the ink at each position replaces the group's ink at that position.
  UIDList InkList(const std::vector<std::string>& names) const {
    UIDList list(db);
    for (const auto& name : names) list.Append(name == "none" ? kInvalidUID : Ink(name));
    return list;
  }
  // One "key=value" text per parameter in recorded order, so comparing the vectors also checks the
  // order.
  std::vector<std::string> Parameters(const vlhost::RecordedAtom& atom) const {
    std::vector<std::string> out;
    for (const auto& [key, value] : atom.parameters) out.push_back(ScriptIDText(key) + "=" + value.Describe());
    return out;
  }

  UID blue = kInvalidUID, red = kInvalidUID, green = kInvalidUID;
  UID g = kInvalidUID, h = kInvalidUID;
};

TEST_F(FacadeChangeGroupTest, ChangesAreOneStepAndRecordWhatWasAsked) {
  struct Row {
    std::string what;
    std::vector<UID> groups;
    std::optional<std::string> name;
    // 0 asks for no conversion; the process test passes 1.
    int16 process;
    std::optional<std::vector<std::string>> inks;
    // The first group afterwards: its name, inks and members; the event's parameters
    // and marked properties (no event when empty).
    std::string groupName;
    Names groupInks;
    Names members;
    std::vector<std::string> parameters;
    // A name alone marks 0x77a1 and inks alone mark 0x1f96. Both together add 0x77ad as a third
    // entry.
    std::vector<uint32> properties;
  };
  const std::vector<Row> rows = {
      {"a new name", {g}, "Navy", 0, {}, "Navy", {"Blue", "Red"}, {"Navy Swatch 1", "Navy Swatch 2"},
       {"pnam=\"Navy\""}, {0x77a1}},
      {"new inks position by position", {g}, {}, 0, std::vector<std::string>{"Blue", "Green"}, "G",
       {"Blue", "Green"}, {"G Swatch 1", "G Swatch 2"}, {"mxim=[nothing, nothing]"}, {0x1f96}},
      {"a name and inks", {g}, "Navy", 0, std::vector<std::string>{"Green", "Red"}, "Navy", {"Green", "Red"},
       {"Navy Swatch 1", "Navy Swatch 2"}, {"pnam=\"Navy\"", "mxim=[nothing, nothing]"},
       {0x77a1, 0x1f96, 0x77ad}},
      {"only an empty name, on two groups", {g, h}, "", 0, {}, "G", {"Blue", "Red"}, {"G Swatch 1", "G Swatch 2"}, {},
       {}},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Snapshot before = TakeSnapshot(db);
    UIDList groups(db);
    for (UID uid : row.groups) groups.Append(uid);
    // An absent name and an empty one give the same string here. The difference is made in the
    // call, where only an absent name becomes a null pointer.
    const RvString name(row.name.value_or(""), RvString::kNoTranslate);
    const UIDList given = InkList(row.inks.value_or(std::vector<std::string>()));
    ASSERT_EQ(facade->ChangeMixedInkGroup(groups, row.name ? &name : nullptr, row.process, row.inks ? &given : nullptr),
              kSuccess);
    EXPECT_EQ(Name(g), row.groupName);
    EXPECT_EQ(InkNames(InksOf(g)), row.groupInks);
    EXPECT_EQ(MemberNames(g), row.members);
    const auto& events = vlhost::RecordedEvents();
    // The row with only an empty name must leave no event, and its expected name, inks and members
    // are those G began with.
    if (row.parameters.empty()) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].name, "Change MixedInk Group");
      ASSERT_EQ(events[0].atoms.size(), 1u);
      EXPECT_EQ(Parameters(events[0].atoms[0]), row.parameters);
      std::vector<uint32> properties;
      for (ScriptID p : events[0].atoms[0].properties) properties.push_back(p.Get());
      EXPECT_EQ(properties, row.properties);
      EXPECT_EQ(events[0].atoms[0].specifiers.size(), row.groups.size());
    }
    // A row that changes nothing may leave no step, so the name is checked only when there is one.
    // ExpectUndoRedo leaves the change redone, and the further undo brings the groups back for the
    // next row.
    if (CommandManager::Get().CountUndoSteps(db) > 0) {
      EXPECT_EQ(CommandManager::Get().GetUndoStep(db).name, RvString("Swatch Options"));
      ExpectUndoRedo(before);
      ASSERT_EQ(CommandManager::Get().Undo(db), kSuccess);
    }
    // Also covers a row without an undo step, where the call itself must have changed nothing.
    EXPECT_TRUE(TakeSnapshot(db) == before);
    // The undone change could still be redone, so the history is emptied along with the journal
    // before the next row.
    CommandManager::Get().ClearHistory(db);
    vlhost::ClearRecordedEvents();
  }
}

TEST_F(FacadeChangeGroupTest, TheProcessRequestWinsOverInks) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  // Read before the change and looked up by name afterwards, so the members must also have kept
  // their names.
  const Names members = MemberNames(g);
  const UIDList given = InkList({"Green", "Red"});
  ASSERT_EQ(facade->ChangeMixedInkGroup(UIDList(db, g), nullptr, 1, &given), kSuccess);
  EXPECT_EQ(InkNames(InksOf(g)), (Names{"Blue", "Red"})) << "the inks given are not used";
  for (const std::string& member : members) {
    const UID uid = swatches->FindSwatchByName(RvString(member, RvString::kNoTranslate)).GetUID();
    EXPECT_EQ(ModelOf(uid), kProcessColorModel) << member;
  }
  ASSERT_EQ(vlhost::RecordedEvents().size(), 1u);
  // The event has the color model as its one parameter and no mxim entry, so the unused inks are
  // not recorded either.
  EXPECT_EQ(Parameters(vlhost::RecordedEvents()[0].atoms[0]), (std::vector<std::string>{"clmd='prss'"}));
  ExpectUndoRedo(before);
}

TEST_F(FacadeChangeGroupTest, RefusalsLeaveTheDocumentAndTheJournalAsTheyWere) {
  struct Row {
    std::string what;
    std::vector<UID> groups;
    std::string name;  // empty: none given
    int16 process;
    ErrorCode expected;
    // False only for the empty list: its error is returned, but the global code stays at kSuccess.
    bool global;  // made the global error code
  };
  RvString all("All");
  // The reserved name is tested in its translated form. The row then passes that text with
  // kNoTranslate, so it is not translated again.
  all.Translate();
  const std::vector<Row> rows = {
      {"no group", {}, "X", 0, kNoGradientsError, false},
      {"another swatch's name", {g}, "Red", 0, kSwatchNameExistsError, true},
      {"another group's name", {g}, "H", 0, kSwatchNameExistsError, true},
      {"the name All", {g}, all.GetUTF8String(), 0, kReservedSwatchNameError, true},
      {"a color that is no group", {red}, "", 1, kFailure, true},
      {"a later entry that is no group", {g, red}, "", 1, kFailure, true},
      {"a later group whose name is then taken", {g, h}, "X", 0, kSwatchNameExistsError, true},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Snapshot before = TakeSnapshot(db);
    UIDList groups(db);
    for (UID uid : row.groups) groups.Append(uid);
    const RvString name(row.name, RvString::kNoTranslate);
    // The rows write "no name" as an empty string, which becomes a null pointer here. An empty
    // name as an argument is a case of the table test above.
    EXPECT_EQ(facade->ChangeMixedInkGroup(groups, row.name.empty() ? nullptr : &name, row.process, nullptr),
              row.expected);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), row.global ? row.expected : kSuccess);
    ErrorUtils::RvClearGlobalError();
    // In the last row G becomes "X" first, then H is refused because "X" is now taken, and G must
    // be called "G" again.
    EXPECT_TRUE(TakeSnapshot(db) == before) << "the groups changed before the failure are undone too";
    // Works as an absolute count because SetUp cleared the history and no row here succeeds.
    EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), 0);
    EXPECT_TRUE(vlhost::RecordedEvents().empty());
  }
}

TEST_F(FacadeChangeGroupTest, AScriptRenamesToAFreeNameInstead) {
  vlhost::GetScriptHostSettings().scriptRunning = true;
  const RvString taken("Red", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeMixedInkGroup(UIDList(db, g), &taken, 0, nullptr), kSuccess);
  EXPECT_NE(Name(g), "Red");
  // Accepts whatever follows "Red", so the way a free name is formed is left open.
  EXPECT_EQ(Name(g).rfind("Red", 0), 0u) << Name(g);
}

TEST_F(FacadeChangeGroupTest, NewInksStayInTheSavedFile) {
  // The colors and the group are made again after this call, and the UIDs from SetUp are not used
  // in this test.
  UseFullDocument();
  NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  NewColor("Red", kRGBColorSpace, {1, 0, 0}, kSpotColorModel);
  NewColor("Green", kCMYKColorSpace, {0.8, 0, 1, 0}, kSpotColorModel);
  const UID group = NewGroup("K", {"Blue", "Red"});
  const UIDList given = InkList({"Green", "Red"});
  const RvString name("Kelp", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeMixedInkGroup(UIDList(db, group), &name, 0, &given), kSuccess);
  SaveAndReopen("groups.vldoc");
  // The group is looked up by its new name, so finding it already shows that the rename was saved.
  const UID reopened = swatches->FindSwatchByName(RvString("Kelp", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(reopened, kInvalidUID);
  EXPECT_EQ(InkNames(InksOf(reopened)), (Names{"Green", "Red"}));
  // The members follow the group's new name, "Kelp" and not "K", in the saved file too.
  EXPECT_EQ(MemberNames(reopened), (Names{"Kelp Swatch 1", "Kelp Swatch 2"}));
}

}  // namespace
}  // namespace facadetest
