// Action recording as the facade uses it: atoms gathered in a context become one event in
// the session's journal only when recorded, and swatches are named by 'name' and then by
// 'indx' in the workspace of the first.
#include "facade/FacadeFixture.h"
#include "facade/FacadeRecording.h"
#include "vellora/AutomationContext.h"
#include "vellora/IScript.h"
#include "vlhost/ActionRecording.h"

namespace facadetest {
namespace {

constexpr ScriptID kDelete = MakeScriptID("delt");
constexpr ScriptID kReplace = MakeScriptID("rplc");

// The helper below builds the atoms for the tests about swatches, so those tests differ only in
// targets, method and the moment of recording.
class FacadeRecordingTest : public FacadeFixture {
 protected:
  // One atom about the swatches, as a recorder builds it.
  void AddAtom(AutomationContext& context, const UIDList& targets, ScriptID method) {
    // The request comes from a temporary context that is gone after this statement, while the atom
    // is added to the caller's context. A request is therefore not tied to the context that made
    // it.
    InterfacePtr<IScriptRequestData> request(FacadeAutomationContext(kFacadeUserActionCategory).CreateScriptRequestData());
    request->SetRequestMethod(method);
    ScriptData value;
    value.SetRvReal(25);
    request->AppendParameter(kReplace, value);
    RvString workspace;
    // This call fills workspace as well as returning the lists, so it must come before the atom is
    // built from both. The unique_ptr owns the lists and frees them when the helper returns.
    std::unique_ptr<AutomationSpecifierLists> lists(facade::RecordSwatchEvent(targets, &context, workspace));
    context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(facade::kBindBySpecifiers, *lists, workspace), request));
  }
};

TEST_F(FacadeRecordingTest, AnEventNamesEachSwatchByNameThenIndexInTheFirstsWorkspace) {
  UseFullDocument();
  RvString docName;
  document->GetName(docName);
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID blue = NewColor("Blue", kCMYKColorSpace, {1, 1, 0, 0});
  // The positions are asked from the swatch list instead of being written as numbers, because a
  // full document may bring swatches of its own.
  const int32 redAt = swatches->GetDisplayPosition(red), blueAt = swatches->GetDisplayPosition(blue);
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  {
    // The inner block ends the context before the journal is read, which shows that a recorded
    // event outlives the context it came from.
    FacadeAutomationContext context(kFacadeUserActionCategory);
    ASSERT_TRUE(context.ShouldRecord());
    // Blue is passed first although Red was made first, so the expected order below proves that
    // the selection's order is kept.
    AddAtom(context, UIDList(db, {blue, red}), kDelete);
    // The name has to be set before recording, since the event takes it over at that moment.
    context.SetEventName(RvString("Delete Swatches", RvString::kNoTranslate));
    context.RecordUserEvent();
  }
  const auto& events = vlhost::RecordedEvents();
  // ASSERT and not EXPECT, because the lines below index into the vector and must not run on an
  // empty one.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "Delete Swatches");
  EXPECT_EQ(events[0].category, kFacadeUserActionCategory.Get());
  ASSERT_EQ(events[0].atoms.size(), 1u);
  const vlhost::RecordedAtom& atom = events[0].atoms[0];
  EXPECT_EQ(atom.method, kDelete);
  EXPECT_EQ(atom.bindPolicy, 0);
  EXPECT_EQ(atom.workspace, "document \"" + docName.GetUTF8String() + "\"");
  using Specifiers = std::vector<std::pair<ScriptID, std::string>>;
  // One inner list for each swatch, and within it the name before the index.
  const std::vector<Specifiers> expected{
      {{ScriptObjectSpecifier::kByName, "Blue"}, {ScriptObjectSpecifier::kByIndex, std::to_string(blueAt)}},
      {{ScriptObjectSpecifier::kByName, "Red"}, {ScriptObjectSpecifier::kByIndex, std::to_string(redAt)}},
  };
  EXPECT_EQ(atom.specifiers, expected);
  ASSERT_EQ(atom.parameters.size(), 1u);
  EXPECT_EQ(atom.parameters[0].first, kReplace);
  EXPECT_EQ(atom.parameters[0].second.Describe(), "25");
  // The whole atom as one line of text. If Blue stood at position 5, its part would read
  // [name=Blue indx=5].
  EXPECT_EQ(vlhost::DescribeAtom(atom), "method delt rplc=25 in document \"" + docName.GetUTF8String() +
                                            "\" [name=Blue indx=" + std::to_string(blueAt) + "] [name=Red indx=" +
                                            std::to_string(redAt) + "]");
}

TEST_F(FacadeRecordingTest, OnlyRecordedAtomsReachTheJournalAndEachOnce) {
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  {
    FacadeAutomationContext context(kFacadeUserActionCategory);
    EXPECT_FALSE(context.ShouldRecord()) << "each host starts with recording off";
  }
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  {
    // A failed operation never records: its atoms go with the context.
    FacadeAutomationContext context(kFacadeUserActionCategory);
    // No RecordUserEvent follows, so the atom is dropped when the block ends and the journal stays
    // empty.
    AddAtom(context, UIDList(db, {red}), kDelete);
  }
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  {
    FacadeAutomationContext context(kFacadeUserActionCategory);
    AddAtom(context, UIDList(db, {red}), kDelete);
    // Recording uses up the gathered atoms. Of the three calls in this block the second finds
    // nothing new and adds no event, so the journal ends with two events: delt, then mrge.
    context.RecordUserEvent();
    context.RecordUserEvent();  // nothing added since: no second event
    AddAtom(context, UIDList(db, {red}), MakeScriptID("mrge"));
    context.RecordUserEvent();
  }
  const auto& events = vlhost::RecordedEvents();
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[1].atoms.size(), 1u);
  // If the first event's atom had stayed in the context, this one would hold two atoms and start
  // with delt.
  EXPECT_EQ(events[1].atoms[0].method, MakeScriptID("mrge")) << "only what came after the first event";
  vlhost::ClearRecordedEvents();
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
}

TEST_F(FacadeRecordingTest, TargetsByIndexAndObjectsWithoutAScriptObject) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  FacadeAutomationContext context(kFacadeUserActionCategory);
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  // Each of these four settings shows up as its own piece of the description at the end: method,
  // type, properties and create.
  request->SetRequestMethod(MakeScriptID("make"));
  request->SetCreateObjectType(MakeScriptID("colr"));
  request->AddPropertyElementID(MakeScriptID("pnam"));
  request->SetCreationFlag(1);
  // This atom is targeted by a policy and an index, without specifier lists or a workspace. The
  // index is spelled as int16 because a bare 1 would be an int.
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(4, int16{1}), request));
  // A null object still gets its two specifiers, both empty.
  RvString workspace;
  std::unique_ptr<AutomationSpecifierLists> lists(facade::BuildSwatchSpecifierForObject(nullptr, &context, workspace));
  // One list for the one object, null or not, so code that walks the lists needs no special case.
  ASSERT_EQ(lists->size(), 1u);
  EXPECT_EQ((*lists)[0]->size(), 2u);
  EXPECT_TRUE(workspace.IsEmpty());
  context.RecordUserEvent();
  ASSERT_EQ(vlhost::RecordedEvents().size(), 1u);
  // No event name was set here, and the event is recorded all the same.
  EXPECT_EQ(vlhost::DescribeAtom(vlhost::RecordedEvents()[0].atoms[0]),
            "method make type colr create 1 properties pnam policy 4 index 1");
}

}  // namespace
}  // namespace facadetest
