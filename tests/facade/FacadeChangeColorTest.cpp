// ChangeColor through the facade on the utilities boss: what each argument puts on the
// real change-color command (its change mask, and so the way the command takes), the
// refusals that come before any change, undo and redo of every change, the file after a
// save, and the recorded "Change Color" event.
#include <filesystem>
#include <optional>

#include "color/IColorCmdDataFlags.h"
#include "facade/FacadeFixture.h"
#include "facade/FacadeNames.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "vellora/CObserver.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ISubject.h"
#include "vellora/IValueNameCmdData.h"
#include "vellora/SwatchCommand.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/Files.h"
#include "vlhost/Scripting.h"

namespace facadetest {
namespace {

using quiretest::Snapshot;
using quiretest::TakeSnapshot;
using vlhost::CommandManager;

// Builds a name with kNoTranslate. The row for the reserved name All passes a plain RvString
// instead, so the two kinds of string should not be merged into one helper.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// The fifteen optional arguments; an empty one is passed as null.
struct Args {
  // The tables fill this struct with designated initializers, which C++ accepts only in
  // declaration order, so moving a member means reordering the rows that name it. An empty
  // optional differs from a given zero, a given empty name or a given space of -1, which all reach
  // the facade as real arguments.
  std::optional<UID> alias = {};
  std::optional<RvString> name = {};
  std::optional<int32> model = {}, space = {};
  std::optional<Q7Vector<RvReal>> values = {};
  std::optional<int32> type = {};
  std::optional<bool16> visible = {}, canDelete = {}, canEdit = {};
  std::optional<int32> info = {};
  std::optional<UIDList> inks = {};
  std::optional<int32> creator = {}, option = {}, altSpace = {};
  std::optional<Q7Vector<RvReal>> altValues = {};
};

// Turns an optional into the pointer the facade takes. The pointer leads into the caller's Args,
// so it holds only while that object lives; a temporary Args in a call to Change lasts until the
// call has returned.
template <class T>
const T* P(const std::optional<T>& value) {
  return value ? &*value : nullptr;
}

// What the change-color command held when it told the workspace about its change.
struct SeenCommand {
  // The watcher stores -1 here when the command has no flags interface, which keeps that case
  // apart from an empty mask of 0.
  int32 flags = -1;
  int32 mode = kChangeColorUndecided;
  bool16 boolOption = kFalse;
  int32 valueNameOption = 0;
};

// Copies the command's state during the notification, because the command is the facade's own and
// the test holds no pointer to it after the call.
class CommandWatcher : public CObserver {
 public:
  CommandWatcher() : CObserver(nullptr) {}
  void Update(const ClassID& change, ISubject*, const RvIID&, void* changedBy) override {
    // Only the first notification of a change-color command counts. Later ones within the same
    // call leave the stored state alone, and notifications of other commands are passed over.
    if (change != kChangeColorCmdBoss || seen) return;
    // The pointer arrives as void*, so the cast relies on the notifier having passed an ICommand*.
    // The class check above must come first, and the dynamic_cast below then finds the concrete
    // class that holds the mode.
    auto* cmd = static_cast<ICommand*>(changedBy);
    auto* change_ = dynamic_cast<ChangeColorCmd*>(cmd);
    InterfacePtr<IColorCmdDataFlags> flags(cmd, kColorCmdDataFlagsIID);
    InterfacePtr<IBooleanCmdData> boolOption(cmd, kCmdBoolOptionIID);
    InterfacePtr<IValueNameCmdData> intOption(cmd, kCmdIntOptionIID);
    // A missing interface gives -1 for the flags, the mode and the value-name option. For the bool
    // option it gives kFalse, which looks the same as a held false.
    seen = SeenCommand{flags ? flags->GetFlags() : -1, change_ ? change_->mode : -1,
                       boolOption ? boolOption->Get() : kFalse, intOption ? intOption->GetValueNameOption() : -1};
  }
  // Stays empty when no change-color command notified, which lets a test tell a silent command
  // from one with an empty mask.
  std::optional<SeenCommand> seen;
};

// Adds the fifteen-argument call, a way to look at the processed command and shorthands for
// reading a swatch back. The tests here differ mostly in their row tables.
class FacadeChangeColorTest : public FacadeFixture {
 protected:
  void SetUp() override {
    // The test color book, for a name that conflicts with a book color's other form.
    vlhost::SetDataFolder(std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora");
    FacadeFixture::SetUp();
  }
  void TearDown() override {
    // The settings object is reached through a global function, so a script state left on would
    // carry over to the next test. TearDown also runs after a failed ASSERT has left the test body
    // early.
    vlhost::GetScriptHostSettings().scriptRunning = false;
    FacadeFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  ErrorCode Change(const UIDList& swatches, const Args& a) {
    // The order must match the parameters of ChangeColor. Many of them share the type const int32*
    // or const bool16*, so two swapped arguments would still compile and only the row tables would
    // show it.
    return facade->ChangeColor(swatches, P(a.alias), P(a.name), P(a.model), P(a.space), P(a.values), P(a.type),
                               P(a.visible), P(a.canDelete), P(a.canEdit), P(a.info), P(a.inks), P(a.creator),
                               P(a.option), P(a.altSpace), P(a.altValues));
  }
  ErrorCode Change(UID swatch, const Args& a) { return Change(UIDList(db, swatch), a); }

  // The command the facade processed for the change, as it was when it notified.
  std::optional<SeenCommand> Watch(const UIDList& swatches, const Args& a, ErrorCode* result = nullptr) {
    // The observer sits on the workspace's subject, not on a swatch, because that is where the
    // command announces a change to the swatch list.
    InterfacePtr<ISubject> subject(Get<ISubject>(workspace, kSubjectIID));
    CommandWatcher watcher;
    subject->AttachObserver(&watcher, kSwatchListChangeProtocolIID, kObserverIID);
    const ErrorCode code = Change(swatches, a);
    // The watcher is a local object, so it has to be detached before this function returns, or the
    // subject would keep a pointer to a dead observer. Detaching takes the same protocol and
    // observer IDs as attaching.
    subject->DetachObserver(&watcher, kSwatchListChangeProtocolIID, kObserverIID);
    if (result) *result = code;
    return watcher.seen;
  }

  // Sets what the commands set, the way a stored document holds it.
  void Lock(UID swatch, int32 info) {
    // Runs the command directly instead of through the facade, so that preparing a lock does not
    // depend on the code under test. A failing ASSERT here leaves only this helper, not the test
    // that called it.
    ASSERT_EQ(Run(kChangeColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    // The new value goes on the command's own rendering object; the swatch in the
                    // item list receives it when the command runs.
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSpecialEditInfo(info);
                    cmd->SetItemList(UIDList(db, swatch));
                  }),
              kSuccess);
  }
  InterfacePtr<IRenderingObject> Object(UID uid) const { return Get<IRenderingObject>(uid); }
  Q7Vector<RvReal> Values(UID uid) const { return Get<IColorData>(uid)->GetComponents(); }
  int32 Space(UID uid) const { return Get<IColorData>(uid)->GetColorSpace(); }
  UIDList Both(UID a, UID b) const { return UIDList(db, {a, b}); }

  CommandManager& manager = CommandManager::Get();
};

TEST_F(FacadeChangeColorTest, EachArgumentRaisesExactlyItsBitsAndTheCommandTakesItsWay) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID green = NewColor("Green", kRGBColorSpace, {0, 1, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
  const UID teal = InkOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.4, 0}, kSpotColorModel));
  const UID plum = InkOf(NewColor("Plum", kCMYKColorSpace, {0.5, 1, 0, 0}, kSpotColorModel));
  // The mix starts on Gold and Teal, so the later rows that ask for Plum and Teal are a real
  // change of its ink list.
  const UID mix = NewMix("Mix", UIDList(db, {gold, teal}), {0.5, 0.25});
  // One swatch: the three flags it keeps are given to the command as they are.
  constexpr int32 kKept = kColorCmdFlagVisibility | kColorCmdFlagCanEdit | kColorCmdFlagCanDelete;
  // The flags are the whole expected mask, compared for equality, so an extra bit fails a row just
  // as a missing one does.
  struct Row {
    const char* what;
    UIDList swatches;
    Args args;
    int32 flags;
    int32 mode;
  };
  // With two swatches the mask holds only what the arguments raise. With one, the kept flags are
  // there as well: a name alone gives kKept plus the name bit, while no arguments give kKept on
  // one swatch and 0 on two.
  const UIDList two = Both(red, green);
  // An alias shuts out the rest: given with a name, a visibility and an edit info, the mask is
  // still the alias bit alone. Values, spaces, color types and alternates raise no bit. An ink
  // list raises its bit only together with the mixed-ink model and at least two inks, so the row
  // with Plum alone keeps just the model bit.
  const std::vector<Row> rows{
      {"alias alone", two, {.alias = blue}, kColorCmdFlagAliasUID, kChangeColorAlias},
      {"alias with a name and flags", UIDList(db, red),
       {.alias = blue, .name = Plain("Other"), .visible = kTrue, .info = 4},
       kColorCmdFlagAliasUID,
       kChangeColorAlias},
      {"nothing on one swatch", UIDList(db, red), {}, kKept, kChangeColorFull},
      {"nothing on two", two, {}, 0, kChangeColorFull},
      {"an empty name on two hides them", two, {.name = Plain("")}, kColorCmdFlagVisibility, kChangeColorFull},
      {"name", UIDList(db, red), {.name = Plain("Scarlet")}, kKept | kColorCmdFlagName, kChangeColorFull},
      {"visible", two, {.visible = kTrue}, kColorCmdFlagVisibility, kChangeColorFull},
      {"can delete", two, {.canDelete = kFalse}, kColorCmdFlagCanDelete, kChangeColorFull},
      {"can edit", two, {.canEdit = kTrue}, kColorCmdFlagCanEdit, kChangeColorFull},
      {"special edit info", two, {.info = 2}, kColorCmdFlagSpecialEditInfo, kChangeColorFull},
      {"creator", two, {.creator = 0x1f77}, kColorCmdFlagCreatorID, kChangeColorFull},
      {"model", two, {.model = kSpotColorModel}, kColorCmdFlagColorModel, kChangeColorFull},
      {"values", two, {.values = Q7Vector<RvReal>{0.5, 0.5, 0.5}}, 0, kChangeColorFull},
      {"space", two, {.space = kLABColorSpace}, 0, kChangeColorFull},
      {"color type", two, {.type = kNormalColorType}, 0, kChangeColorFull},
      {"alternate", two, {.altSpace = kCMYKColorSpace, .altValues = Q7Vector<RvReal>{0, 0, 0, 1}}, 0,
       kChangeColorFull},
      {"inks without the mixed-ink model", two, {.inks = UIDList(db, {gold, plum})}, 0, kChangeColorFull},
      {"mixed-ink model with two inks", UIDList(db, mix), {.model = kMixedInkColorModel, .inks = UIDList(db, {plum, teal})},
       kKept | kColorCmdFlagColorModel | kColorCmdFlagInkList, kChangeColorFull},
      {"mixed-ink model with one ink", UIDList(db, mix), {.model = kMixedInkColorModel, .inks = UIDList(db, {plum})},
       kKept | kColorCmdFlagColorModel, kChangeColorFull},
  };
  for (const Row& row : rows) {
    // Counted before the call because some rows change nothing. An unconditional undo would then
    // take back the preparation of the swatches instead of the row's change.
    const int32 steps = manager.CountUndoSteps(db);
    ErrorCode result = kFailure;
    const std::optional<SeenCommand> seen = Watch(row.swatches, row.args, &result);
    ASSERT_EQ(result, kSuccess) << row.what;
    ASSERT_TRUE(seen) << row.what;
    EXPECT_EQ(seen->flags, row.flags) << row.what;
    EXPECT_EQ(seen->mode, row.mode) << row.what;
    // The bool option follows the way the command takes: false for an alias, true for a full
    // change, whatever the arguments were.
    EXPECT_EQ(seen->boolOption, row.mode == kChangeColorAlias ? kFalse : kTrue) << row.what;
    // Each row starts from the same swatches; a change of nothing leaves no step.
    if (manager.CountUndoSteps(db) > steps) {
      EXPECT_EQ(manager.GetUndoStep(db).name.GetUTF8String(), "Swatch Options") << row.what;
      // An ASSERT, since a row that cannot be undone would hand changed swatches to the rows after
      // it.
      ASSERT_EQ(manager.Undo(db), kSuccess) << row.what;
    }
  }
  // The option reaches the command's value-name option.
  ErrorCode result = kFailure;
  const std::optional<SeenCommand> seen = Watch(two, {.option = IValueNameCmdData::kUpdateValueNames}, &result);
  ASSERT_EQ(result, kSuccess);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->valueNameOption, IValueNameCmdData::kUpdateValueNames);
  // The option travels on an interface of its own and leaves the mask empty.
  EXPECT_EQ(seen->flags, 0);
}

TEST_F(FacadeChangeColorTest, RefusalsComeBeforeAnyChangeAndRecordNothing) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  NewColor("Green", kRGBColorSpace, {0, 1, 0});
  // Each of the next swatches gets one obstacle of its own, so a refusal can be traced to a single
  // cause.
  const UID fixed = NewColor("Fixed", kRGBColorSpace, {0, 0, 1});
  const UID named = NewColor("Named", kRGBColorSpace, {0.5, 0, 0});
  const UID model = NewColor("Model", kRGBColorSpace, {0, 0.5, 0});
  const UID values = NewColor("Values", kRGBColorSpace, {0, 0, 0.5});
  // Its name ends in the bare code 205 C, which makes renaming another swatch to 205 C a conflict
  // and not a plain duplicate.
  NewColor("QT Ember Red 205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  // The default swatch of a process ink, as documents keep it.
  const UID processCyan = NewColor("Process Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  // Written straight to the interface, without a command, as is the can-edit flag of Fixed below.
  Get<IColorOverrides>(processCyan)->SetColorType(kProcessInkColorType);
  const UID ink1 = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
  const UID ink2 = InkOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.4, 0}, kSpotColorModel));
  const UID group = NewMix("Group", UIDList(db, {ink1, ink2}), {0, 0}, true);
  Object(fixed)->SetCanEdit(kFalse);
  // In the rows below, the swatch locked with 0x1 refuses a name, the one with 0x2 a model, and
  // the one with 0x4 both values and a space.
  Lock(named, 0x1);
  Lock(model, 0x2);
  Lock(values, 0x4);
  // The preparation above ran commands. Clearing their steps lets the loop expect a count of
  // exactly 0 after each refusal.
  manager.ClearHistory(db);
  // Recording has to be on, or the empty event list checked after the loop would prove nothing
  // about refusals.
  vlhost::GetActionRecordingSettings().shouldRecord = true;

  struct Row {
    const char* what;
    UIDList swatches;
    Args args;
    ErrorCode code;
  };
  // Two values for the three-component swatch Values meet the lock first and give
  // kSwatchOperationNotAllowedError. The unlocked Red gets past the facade with two values, and
  // there the command itself refuses them with another code.
  const std::vector<Row> rows{
      {"no swatches", UIDList(db), {.visible = kTrue}, kSwatchNotEditableError},
      {"a group's name", UIDList(db, group), {.name = Plain("G")}, kSwatchNotEditableError},
      {"a group's alias", UIDList(db, group), {.alias = red}, kSwatchNotEditableError},
      {"a group's model", UIDList(db, group), {.model = kProcessColorModel}, kSwatchNotEditableError},
      {"a group's space", UIDList(db, group), {.space = kMixedInkColorSpace}, kSwatchNotEditableError},
      {"a group's values", UIDList(db, group), {.values = Q7Vector<RvReal>{0, 0}}, kSwatchNotEditableError},
      {"a swatch that cannot be edited", UIDList(db, fixed), {.visible = kFalse}, kSwatchNotEditableError},
      {"an empty name", UIDList(db, red), {.name = Plain("")}, kEmptySwatchNameError},
      {"a name in use", UIDList(db, red), {.name = Plain("Green")}, kSwatchNameExistsError},
      {"the reserved name All", UIDList(db, red), {.name = RvString("All")}, kReservedSwatchNameError},
      {"a process ink's name", UIDList(db, red), {.name = Plain("Process Cyan")}, kReservedSwatchNameError},
      {"a book color's other form", UIDList(db, red), {.name = Plain("205 C")}, kSwatchNameConflictError},
      {"a locked name, even its own", UIDList(db, named), {.name = Plain("Named")}, kSwatchOperationNotAllowedError},
      {"a locked model", UIDList(db, model), {.model = kSpotColorModel}, kSwatchOperationNotAllowedError},
      {"locked values", UIDList(db, values), {.values = Q7Vector<RvReal>{0, 0, 0.6}}, kSwatchOperationNotAllowedError},
      {"locked values, fewer", UIDList(db, values), {.values = Q7Vector<RvReal>{0, 0}}, kSwatchOperationNotAllowedError},
      {"a locked space", UIDList(db, values), {.space = kLABColorSpace}, kSwatchOperationNotAllowedError},
  };
  const Snapshot before = TakeSnapshot(db);
  for (const Row& row : rows) {
    // Cleared for each row, so a code left by the row before cannot be taken for this row's.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(Change(row.swatches, row.args), row.code) << row.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << row.what << ": refused before any sequence";
    EXPECT_EQ(manager.CountUndoSteps(db), 0) << row.what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << row.what;
  }
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  // What the command refuses comes back as the global error code, changing nothing.
  ErrorUtils::RvClearGlobalError();
  // Red is an RGB swatch and gets two values. No facade check stops this, so unlike the rows above
  // the refusal also shows up as the global error code.
  EXPECT_EQ(Change(red, {.values = Q7Vector<RvReal>{1, 0}}), kColorChangeNotAllowedError);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kColorChangeNotAllowedError);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(manager.CountUndoSteps(db), 0);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_TRUE(vlhost::RecordedEvents().empty());

  // What the locks still let through: the same values within 1e-8, the same model, no
  // space, and on several swatches no lock is looked at.
  const Q7Vector<RvReal> same{0, 1e-9, 0.5 - 1e-9};
  // Against the stored {0, 0, 0.5} the second and third values are each off by 1e-9, which is
  // below the 1e-8 limit, so the lock sees no change.
  EXPECT_EQ(Change(values, {.values = same}), kSuccess);
  EXPECT_EQ(Change(values, {.space = -1}), kSuccess);
  EXPECT_EQ(Change(model, {.model = kProcessColorModel}), kSuccess);
  EXPECT_EQ(Change(values, {.space = kRGBColorSpace}), kSuccess);
  // Values alone would refuse new values, as the row with 0.6 shows. Adding a second swatch to the
  // list is enough for the same lock to be passed over.
  EXPECT_EQ(Change(Both(values, named), {.values = Q7Vector<RvReal>{0.25, 0.25, 0.25}}), kSuccess);
  EXPECT_EQ(Values(values), (Q7Vector<RvReal>{0.25, 0.25, 0.25}));
  // A swatch that cannot be edited is unlocked in the same call.
  EXPECT_EQ(Change(fixed, {.canEdit = kTrue}), kSuccess);
  EXPECT_TRUE(Object(fixed)->GetCanEdit());
  // Lifting the lock comes first; until then Named refuses even its own name, as the row above
  // shows.
  EXPECT_EQ(Change(named, {.info = 0}), kSuccess);
  EXPECT_EQ(Change(named, {.name = Plain("Freed")}), kSuccess);
  EXPECT_EQ(Name(named), "Freed");
}

TEST_F(FacadeChangeColorTest, EveryChangeIsOneStepThatUndoesAndRedoes) {
  UseFullDocument();
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID green = NewColor("Green", kRGBColorSpace, {0, 1, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
  const UID teal = InkOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.4, 0}, kSpotColorModel));
  const UID plum = InkOf(NewColor("Plum", kCMYKColorSpace, {0.5, 1, 0, 0}, kSpotColorModel));
  const UID mix = NewMix("Mix", UIDList(db, {gold, teal}), {0.5, 0.25});
  struct Row {
    const char* what;
    UIDList swatches;
    Args args;
    // Runs once after the change and again after the redo, so it may only look at the result and
    // must not alter the document. The lambdas capture the UIDs by reference, which holds because
    // the rows do not outlive the test body.
    std::function<void()> check;
  };
  const std::vector<Row> rows{
      {"a new name", UIDList(db, red), {.name = Plain("Scarlet")}, [&] { EXPECT_EQ(Name(red), "Scarlet"); }},
      {"values in a new space", UIDList(db, green), {.space = kCMYKColorSpace, .values = Q7Vector<RvReal>{1, 0, 1, 0}},
       [&] {
         EXPECT_EQ(Space(green), kCMYKColorSpace);
         EXPECT_EQ(Values(green), (Q7Vector<RvReal>{1, 0, 1, 0}));
       }},
      {"spot with its own ink", UIDList(db, red), {.model = kSpotColorModel},
       [&] {
         EXPECT_EQ(ModelOf(red), kSpotColorModel);
         // The ink is called Red and not Scarlet because the renaming in the first row has been
         // undone by now.
         EXPECT_EQ(InkNames(InksOf(red)), std::vector<std::string>{"Red"});
       }},
      {"an alias", UIDList(db, green), {.alias = blue},
       [&] {
         EXPECT_EQ(Object(green)->GetSwatchAliasUID(), blue);
         // Aliasing also hides the swatch, although the row gives no visibility.
         EXPECT_FALSE(Object(green)->GetVisibility());
       }},
      {"an empty name on two hides them", Both(red, green), {.name = Plain("")},
       [&] {
         EXPECT_FALSE(Object(red)->GetVisibility());
         EXPECT_FALSE(Object(green)->GetVisibility());
       }},
      {"flags on two", Both(red, blue), {.canDelete = kFalse, .info = 6},
       [&] {
         // Two arguments on two swatches: one flag is read back from each.
         EXPECT_FALSE(Object(red)->GetCanDelete());
         EXPECT_EQ(Object(blue)->GetSpecialEditInfo(), 6);
       }},
      {"the alternate color", UIDList(db, red), {.altSpace = kCMYKColorSpace, .altValues = Q7Vector<RvReal>{0, 1, 1, 0}},
       [&] {
         // The alternate color is a second IColorData on the swatch, found under its own interface
         // ID; the default one would return the main color.
         EXPECT_EQ(Get<IColorData>(red, kAltColorDataIID)->GetColorSpace(), kCMYKColorSpace);
         EXPECT_EQ(Get<IColorData>(red, kAltColorDataIID)->GetComponents(), (Q7Vector<RvReal>{0, 1, 1, 0}));
       }},
      {"a mixed ink's inks", UIDList(db, mix), {.model = kMixedInkColorModel, .inks = UIDList(db, {plum, teal})},
       [&] { EXPECT_EQ(InkNames(InksOf(mix)), (std::vector<std::string>{"Plum", "Teal"})); }},
  };
  for (const Row& row : rows) {
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = manager.CountUndoSteps(db);
    ASSERT_EQ(Change(row.swatches, row.args), kSuccess) << row.what;
    row.check();
    // Exactly one step even when a row changes two swatches or several properties, so one undo
    // takes back the whole call.
    EXPECT_EQ(manager.CountUndoSteps(db), steps + 1) << row.what;
    EXPECT_EQ(manager.GetUndoStep(db).name.GetUTF8String(), "Swatch Options") << row.what;
    // Leaves the change redone, which is why the check runs once more afterwards and the final
    // undo is needed to give the next row the swatches it expects.
    ExpectUndoRedo(before);
    row.check();
    ASSERT_EQ(manager.Undo(db), kSuccess) << row.what;
  }
  // Kept in the file.
  ASSERT_EQ(Change(red, {.name = Plain("Scarlet"), .values = Q7Vector<RvReal>{0.5, 0, 0}}), kSuccess);
  ASSERT_EQ(Change(green, {.alias = blue}), kSuccess);
  SaveAndReopen("changed.vldoc");
  // The swatch is looked up again by name in the reopened document; the UIDs taken before saving
  // are not used on it. For the same reason the alias is checked through the name of its target.
  const UID scarlet = swatches->FindSwatchByName(Plain("Scarlet")).GetUID();
  ASSERT_NE(scarlet, kInvalidUID);
  EXPECT_EQ(Values(scarlet), (Q7Vector<RvReal>{0.5, 0, 0}));
  const UID aliased = swatches->FindSwatchByName(Plain("Green")).GetUID();
  ASSERT_NE(aliased, kInvalidUID);
  EXPECT_EQ(Name(Object(aliased)->GetSwatchAliasUID()), "Blue");
}

TEST_F(FacadeChangeColorTest, AScriptIsGivenAFreeNameInsteadOfARefusal) {
  // Red is to be renamed to Green 5 while both Green and Green 5 are taken. The number is dropped,
  // the base Green is in use, and the first free numbered name is Green 2.
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  NewColor("Green", kRGBColorSpace, {0, 1, 0});
  NewColor("Green 5", kRGBColorSpace, {0, 0.5, 0});
  vlhost::GetScriptHostSettings().scriptRunning = true;
  ASSERT_EQ(Change(red, {.name = Plain("Green 5")}), kSuccess);
  EXPECT_EQ(Name(red), "Green 2");
  // From a script an empty name is no refusal either: it hides the swatch.
  ASSERT_EQ(Change(red, {.name = Plain("")}), kSuccess);
  // Outside a script the same call on one swatch is refused with kEmptySwatchNameError.
  EXPECT_FALSE(Object(red)->GetVisibility());
}

TEST_F(FacadeChangeColorTest, TheEventCarriesTheGivenPropertiesAndOnlyASuccessIsRecorded) {
  UseFullDocument();
  RvString docName;
  document->GetName(docName);
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const std::string in = " in document \"" + docName.GetUTF8String() + "\" ";
  // Named as the swatch is before the change: by its place among the displayed swatches,
  // a hidden one by its place in the list.
  auto at = [&](UID uid) {
    // A hidden swatch has a negative display position, so its place in the whole list stands in.
    // After the first row this applies to Red, which that row hides.
    const int32 shown = swatches->GetDisplayPosition(uid);
    return "[name=" + Name(uid) + " indx=" + std::to_string(shown >= 0 ? shown : swatches->IndexOf(uid)) + "]";
  };
  struct Row {
    const char* what;
    UIDList swatches;
    Args args;
    std::string atom;  // without the targets
  };
  // The rows build on each other and are not undone, so their order matters: Red is hidden by the
  // first, shown by the second and renamed by the fifth. The key 0x000077ad closes the list only
  // where more than one property is given. The red values {1, 0.2, 0} become 255, 51 and 0, and
  // the CMYK values 0.5 and 0.25 become 50 and 25. The last row records the name Sky although an
  // alias takes no name on the command.
  const std::vector<Row> rows{
      {"visible alone", UIDList(db, red), {.visible = kFalse}, "method 0x00000000 properties 0x000163b9 pvis=false"},
      {"visible and can delete", UIDList(db, red), {.visible = kTrue, .canDelete = kFalse},
       "method 0x00000000 properties 0x000163b9 0x000163b7 0x000077ad pvis=true rmbl=false"},
      {"can edit and edit info share a key", UIDList(db, red), {.canEdit = kTrue, .info = 0},
       "method 0x00000000 properties 0x000163b6 0x000163b6 0x000077ad edbl=true edbl=0"},
      {"a color type", UIDList(db, red), {.type = kNormalColorType},
       "method 0x00000000 properties 0x000163b5 ovrd='norm'"},
      // RGB values are recorded times 255, CMYK ones times 100.
      {"name, model, space and values", UIDList(db, red),
       {.name = Plain("Scarlet"), .model = kSpotColorModel, .space = kRGBColorSpace,
        .values = Q7Vector<RvReal>{1, 0.2, 0}},
       "method 0x00000000 properties 0x000077a1 0x000163af 0x000163b0 0x000163b1 0x000077ad pnam=\"Scarlet\" "
       "clmd='spot' clsp='cRGB' clvl=[255, 51, 0]"},
      {"values in the swatch's own space", UIDList(db, cyan), {.values = Q7Vector<RvReal>{0.5, 0, 0, 0.25}},
       "method 0x00000000 properties 0x000163b1 clvl=[50, 0, 0, 25]"},
      {"an alias with a name", UIDList(db, cyan), {.alias = blue, .name = Plain("Sky")},
       "method 0x00000000 properties 0x000077a1 0x000163b4 0x000077ad pnam=\"Sky\" clbs={type: 'colr', name: \"Blue\", indx: \"1\"}"},
  };
  // Switched on only after the swatches exist, so the recorded events come from the changes
  // themselves.
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    // Events pile up in one list, so it is emptied before each row to make the count of one
    // meaningful.
    vlhost::ClearRecordedEvents();
    // Has to be taken before the change: the event names the swatch as it was, so the renaming row
    // still expects Red as its target.
    const std::string targets = at(row.swatches.First());
    ASSERT_EQ(Change(row.swatches, row.args), kSuccess) << row.what;
    const auto& events = vlhost::RecordedEvents();
    ASSERT_EQ(events.size(), 1u) << row.what;
    EXPECT_EQ(events[0].name, "Change Color") << row.what;
    EXPECT_EQ(events[0].category, kFacadeUserActionCategory.Get());
    ASSERT_EQ(events[0].atoms.size(), 1u) << row.what;
    EXPECT_EQ(vlhost::DescribeAtom(events[0].atoms[0]), row.atom + in.substr(0, in.size() - 1) + " " + targets)
        << row.what;
  }

  // Two swatches: two targets, in list order, in the first one's workspace.
  vlhost::ClearRecordedEvents();
  // Taken before the call for the same reason as in the loop. The call lists Blue first, and so
  // does the expected text, whatever their places in the document.
  const std::string redAt = at(red), blueAt = at(blue);
  ASSERT_EQ(Change(UIDList(db, {blue, red}), {.canDelete = kTrue}), kSuccess);
  ASSERT_EQ(vlhost::RecordedEvents().size(), 1u);
  EXPECT_EQ(vlhost::DescribeAtom(vlhost::RecordedEvents()[0].atoms[0]),
            "method 0x00000000 properties 0x000163b7 rmbl=true" + in + blueAt + " " + redAt);

  // A command that fails after the recorder ran: nothing recorded, nothing changed, and
  // the result is the global error code.
  vlhost::ClearRecordedEvents();
  const Snapshot before = TakeSnapshot(db);
  const std::string redName = Name(red);
  // Makes the change-color command fail with 0x7777 when it is done. The arguments are valid, so
  // the failure comes from the command and not from a check of the facade.
  manager.InjectFailure({vlhost::FailurePoint::kAnyDo, 0x7777, kChangeColorCmdBoss});
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(Change(red, {.name = Plain("Lost")}), 0x7777);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x7777);
  // The injected failure must go before the next change, which is expected to succeed.
  manager.ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(Name(red), redName);

  // Not recording: the same change, no event.
  vlhost::GetActionRecordingSettings().shouldRecord = false;
  ASSERT_EQ(Change(red, {.name = Plain("Quiet")}), kSuccess);
  EXPECT_EQ(Name(red), "Quiet");
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
}

// The check the change operations share: what it answers, and what a script gets instead
// of a refusal.
TEST_F(FacadeChangeColorTest, NameValidationAnswersAndAScriptsFreeName) {
  // Red is the swatch being renamed in every row, so the name Red is its own and is accepted
  // although it is in use.
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  NewColor("Green", kRGBColorSpace, {0, 1, 0});
  NewColor("Green 5", kRGBColorSpace, {0, 0.5, 0});
  NewColor("QT Ember Red 205 C", kCMYKColorSpace, {0, 0.9, 0.8, 0}, kSpotColorModel);
  struct Row {
    const char* name;
    ErrorCode code;
    // Compared only in the script pass; in the other pass the string has to come back empty.
    const char* unique;  // what a script gets
  };
  const Row rows[] = {
      {"Red", kSuccess, ""},                            // its own name
      {"Crimson", kSuccess, ""},                        // free
      {"", kEmptySwatchNameError, ""},
      {"Green 5", kSwatchNameExistsError, "Green 2"},  // numbered again from its base
      {"205 C", kSwatchNameConflictError, "205 C"},
  };
  for (const bool script : {false, true}) {
    vlhost::GetScriptHostSettings().scriptRunning = script;
    for (const Row& row : rows) {
      // Starts with a leftover text, so a validation that does not write the string at all fails
      // the comparison.
      RvString unique = Plain("stale");
      // From a script each row answers kSuccess, and the outcome moves into the string: Green 5
      // gives Green 2, 205 C comes back unchanged, and the empty name stays empty.
      EXPECT_EQ(facade::ValidateSwatchName(Object(red).get(), Plain(row.name), &unique), script ? kSuccess : row.code)
          << row.name;
      EXPECT_EQ(unique.GetUTF8String(), script ? row.unique : "") << row.name << (script ? " from a script" : "");
    }
  }
}

// Needs SetColorModel (the setters): swatches aliased to a recolored color follow it.
TEST_F(FacadeChangeColorTest, AliasesOfAColorMadeSpotFollowItsModelAndInk) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  // Navy starts as a spot color, so it has an ink of its own to be tied to Blue's later on.
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  ASSERT_EQ(Change(navy, {.alias = blue}), kSuccess);
  // Taken after Navy became an alias, so the undo below must bring back the aliased state and not
  // the two separate colors.
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = manager.CountUndoSteps(db);
  // Only Blue is passed in; what happens to Navy comes from its alias.
  ASSERT_EQ(Change(blue, {.model = kSpotColorModel}), kSuccess);
  EXPECT_EQ(ModelOf(blue), kSpotColorModel);
  EXPECT_EQ(ModelOf(navy), kSpotColorModel);
  // Navy keeps an ink of its own, which now points to Blue's ink as its alias.
  EXPECT_EQ(AliasOf(InkOf(navy)), InkOf(blue));
  // The changes to Navy and to the inks belong to the same step as Blue's, so a single undo
  // restores them together.
  EXPECT_EQ(manager.CountUndoSteps(db), steps + 1);
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace facadetest
