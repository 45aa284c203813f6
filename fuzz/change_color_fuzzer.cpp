// Arbitrary bytes as change color commands on a small document (process, spot, tint,
// mixed-ink and reserved swatches, process and spot inks): the change mask, names, tints,
// bases, aliases, spaces and values of any count, alternate colors, models, ink lists,
// flags and items, including UIDs that are no swatch. Nothing may crash, and a command
// that fails must leave the document as it was, byte for byte; one that succeeds must be
// undone to that state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "tests/support/DataBaseSnapshot.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzHost.h"
#include "color/ColorIDs.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"
#include "vellora/MemXferBytes.h"
#include "vellora/PersistUtils.h"
#include "vellora/StreamUtil.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/SessionStart.h"

namespace {

// Turns the fuzzer's bytes into up to three change color commands on a freshly built document and
// checks each against snapshots of the database. The host and session start once and serve every
// input, while the document is made anew for each. Build fills it without reading any input, Fill
// then spends the bytes on one command's fields, and Pick chooses the UIDs from the pools Build
// left in Document. A failed command must leave both bytes and undo steps alone; one that added a
// step is undone and redone. A broken rule ends in abort, which the fuzzer reports.
vlhost::Host* gHost = nullptr;

using fuzzsupport::Bytes;
using fuzzsupport::RunCommand;

using quiretest::Snapshot;
using quiretest::TakeSnapshot;


// The pointers are borrowed from the FuzzDocument, which must outlive this. The two vectors are
// the pools Pick draws from; their order decides which swatch or ink a byte means, so reordering
// Build changes what a saved input does.
struct Document {
  IDataBase* db;
  ISwatchList* swatches;
  IInkList* inks;
  std::vector<UID> swatchUIDs, inkUIDs;
};

// Makes a swatch, adds it to the list with a second command and puts it in the pool. With a valid
// base it becomes a tint, and name, space, values, model and inks go unused. On failure it gives
// kInvalidUID and the pool stays as it was.
UID NewColor(Document& d, const char* name, int32 space, Q7Vector<RvReal> values, int32 model, UIDList inks,
             UID base = kInvalidUID, RvReal tint = -1) {
  const UID made = RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
    if (base != kInvalidUID) {
      InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
      return;
    }
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
    InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
    inkData->SetColorModel(model);
    if (!inks.IsEmpty()) inkData->SetInkUIDs(inks);
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString(name, RvString::kNoTranslate));
  });
  if (made == kInvalidUID) return made;
  RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* cmd) { cmd->SetItemList(UIDList(d.db, made)); });
  d.swatchUIDs.push_back(made);
  return made;
}

UID NewInk(Document& d, const char* name, bool process) {
  const UID ink = RunCommand(kAddInkCmdBoss, d.inks, [&](ICommand* cmd) {
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    data->SetInkName(RvString(name, RvString::kNoTranslate));
    data->SetProcessInk(process ? kTrue : kFalse);
  });
  if (ink != kInvalidUID) d.inkUIDs.push_back(ink);
  return ink;
}

// The same small document for every input.
void Build(Document& d) {
  const UID gold = NewInk(d, "Gold", false);
  const UID teal = NewInk(d, "Teal", false);
  // Takes in the inks the document has besides Gold and Teal. The test against the pool keeps each
  // ink in it once, so none is picked more often than its share.
  for (int32 i = 0; i < d.inks->CountInks(); ++i) {
    const UID ink = d.inks->GetNthInk(i).GetUID();
    bool known = false;
    for (UID u : d.inkUIDs) known = known || u == ink;
    if (!known) d.inkUIDs.push_back(ink);
  }
  NewColor(d, "Sky", kRGBColorSpace, {0, 0.5, 1}, kProcessColorModel, UIDList(d.db));
  NewColor(d, "Leaf", kCMYKColorSpace, {0.6, 0, 1, 0.1}, kProcessColorModel, UIDList(d.db));
  NewColor(d, "Clay", kLABColorSpace, {50, 20, 30}, kProcessColorModel, UIDList(d.db));
  // Kept because the tint below is built on it. Were it kInvalidUID, NewColor would take its other
  // branch and try an unnamed color instead of a tint.
  const UID spot = NewColor(d, "Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel, UIDList(d.db, gold));
  NewColor(d, "Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel, UIDList(d.db, teal));
  NewColor(d, "", 0, {}, 0, UIDList(d.db), spot, 0.5);
  UIDList mixInks(d.db, gold);
  mixInks.Append(teal);
  // Two inks and two values, matched by position: 0.4 goes with Gold and 0.7 with Teal.
  NewColor(d, "Mix", kMixedInkColorSpace, {0.4, 0.7}, kMixedInkColorModel, mixInks);
  // These belong to the list already, so they skip NewColor and only join the pool. With
  // everything made, it holds 11 swatches.
  for (UID reserved : {d.swatches->GetBlackSwatchUID(), d.swatches->GetPaperSwatchUID(),
                       d.swatches->GetRegistrationSwatchUID(), d.swatches->GetNoneSwatchUID()})
    if (reserved != kInvalidUID) d.swatchUIDs.push_back(reserved);
}

// A swatch, an ink, nothing, or a UID of no object or of the list itself.
UID Pick(const Document& d, Bytes& in, const UIDRef& workspace) {
  // One byte gives both kind and index. For 27, 27 % 8 is 3, a swatch, and 27 / 8 is 3, the fourth
  // in the pool, the spot color Gold. Past the end of the input the byte is 0 and the pick is
  // kInvalidUID.
  const uint8_t b = in.Next();
  switch (b % 8) {
    case 0:
      return kInvalidUID;
    case 1:
      return d.inkUIDs.empty() ? kInvalidUID : d.inkUIDs[(b / 8) % d.inkUIDs.size()];
    case 2:
      // In this case b & 7 is 2, so the UID of no object is 0x7fff2; 0x82 has the top bit set and
      // gives the workspace.
      return b & 0x80 ? workspace.GetUID() : UID(0x7fff0 + (b & 7));
    default:
      return d.swatchUIDs.empty() ? kInvalidUID : d.swatchUIDs[(b / 8) % d.swatchUIDs.size()];
  }
}

// Fill picks with % 7 in two places, so a new entry is reached only when both are raised; the same
// goes for kNames and its % 8.
constexpr int32 kSpaces[] = {-1, kNoColorSpace, kRGBColorSpace, kCMYKColorSpace, kLABColorSpace,
                             kMixedInkColorSpace, 8};
const char* const kNames[] = {"Sky", "Gold", "New", "", "Black", "Paper", "Teal", "R=0 G=128 B=255"};

Q7Vector<RvReal> Values(Bytes& in) {
  Q7Vector<RvReal> values;
  // From 0 to 5 values whatever the space, so the count often doesn't fit it.
  const size_t n = in.Next() % 6;
  // The first value has the wider scale, as lightness in LAB needs: byte 125 gives 50 there and
  // 0.5 in the later places.
  for (size_t i = 0; i < n; ++i) values.push_back(in.Real(i == 0 ? 100 : 1));
  return values;
}

// The order of the reads is the input format: moving one changes what every later byte of a saved
// input means.
void Fill(ICommand* cmd, Document& d, Bytes& in, const UIDRef& workspace) {
  const uint8_t fields = in.Next(), more = in.Next();
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  if (fields & 0x01) render->SetSwatchName(RvString(kNames[in.Next() % 8], RvString::kNoTranslate));
  if (fields & 0x02) InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(in.Real(1));
  if (fields & 0x04) InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(Pick(d, in, workspace));
  if (fields & 0x08) render->SetSwatchAliasUID(Pick(d, in, workspace));
  if (fields & 0x10) {
    // Read before the call, since C++ doesn't fix the order in which arguments are evaluated and
    // Values reads from the same bytes.
    const int32 space = kSpaces[in.Next() % 7];
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, Values(in));
  }
  if (fields & 0x20) {
    const int32 space = kSpaces[in.Next() % 7];
    InterfacePtr<IColorData>(cmd, kAltColorDataIID)->SetColorData(space, Values(in));
  }
  InterfacePtr<IInkData> inks(cmd, kInkDataIID);
  // Gives -1 to 4.
  if (fields & 0x40) inks->SetColorModel(static_cast<int32>(in.Next() % 6) - 1);
  if (fields & 0x80) {
    UIDList given(d.db);
    for (int32 n = in.Next() % 5; n > 0; --n) given.Append(Pick(d, in, workspace));
    inks->SetInkUIDs(given);
  }
  if (more & 0x01) render->SetVisibility(in.Next() & 1);
  if (more & 0x02) render->SetCanEdit(in.Next() & 1);
  if (more & 0x04) render->SetCanDelete(in.Next() & 1);
  // A first byte divisible by 4 gives 0x1d without reading another; otherwise the next byte is the
  // value.
  if (more & 0x08) render->SetSpecialEditInfo(static_cast<int32>(in.Next() % 4 == 0 ? 0x1d : in.Next()));
  if (more & 0x10) render->SetCreatorID(static_cast<int32>(in.Next()));
  if (more & 0x20) {
    InterfacePtr<IValueNameCmdData> names(cmd, kValueNameCmdDataIID);
    if (names) names->SetValueNameOption(in.Next() % 4);
  }
  if (more & 0x40) {
    InterfacePtr<IBooleanCmdData> keep(cmd, kBooleanCmdDataIID);
    if (keep) keep->Set(kTrue);
  }
  // Mask bits without their fields.
  if (more & 0x80) {
    // One byte fills the low eight bits and two bits of another lie above them, so the mask runs
    // from 0 to 0x3ff.
    const int32 mask = in.Next() | (in.Next() & 0x03) << 8;
    InterfacePtr<IColorCmdDataFlags>(cmd, kColorCmdDataFlagsIID)->AddFlags(mask);
  }
  UIDList items(d.db);
  // One to four items, possibly repeated or kInvalidUID, so the list is never empty.
  for (int32 n = 1 + in.Next() % 4; n > 0; --n) items.Append(Pick(d, in, workspace));
  cmd->SetItemList(items);
}

}  // namespace

// Called once before the first input. The host comes first because the session starts inside it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    FuzzDocument doc;
    IDataBase* db = doc.db;
    const UIDRef ws = doc.ws;
    ISwatchList* swatches = doc.swatches.get();
    if (doc) {
      Document d{db, swatches, doc.inks.get(), {}, {}};
      Build(d);
      Bytes in(data, size);
      auto& manager = vlhost::CommandManager::Get();
      // The rounds share one document, so a later command meets the result of the earlier ones
      // that succeeded.
      for (int32 round = 0; round < 3 && !in.Done(); ++round) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
        if (!cmd) break;
        // Now and then no list to work in.
        if (in.Next() % 16 != 0) InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches);
        Fill(cmd.get(), d, in, ws);
        // Taken after Fill and right before the command runs, so a difference can only come from
        // the command.
        const Snapshot before = TakeSnapshot(db);
        const int32 steps = manager.CountUndoSteps(db);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
        // Cleared on success and failure alike, so that an error left over can't reach the undo
        // below or the next round.
        ErrorUtils::RvClearGlobalError();
        if (code != kSuccess) {
          // The bytes alone wouldn't show a failed command that left an undo step behind, so the
          // steps are counted as well.
          if (!(TakeSnapshot(db) == before) || manager.CountUndoSteps(db) != steps) {
            fprintf(stderr, "a failed change color command (0x%x) changed the document\n", code);
            abort();
          }
          continue;
        }
        // A change that did something undoes to where it started and redoes to its result.
        if (manager.CountUndoSteps(db) == steps + 1) {
          // Has to be taken before Undo, as it is what Redo is measured against.
          const Snapshot after = TakeSnapshot(db);
          // The || runs Undo first and takes the snapshot only if it succeeded.
          if (manager.Undo(db) != kSuccess || !(TakeSnapshot(db) == before)) {
            fprintf(stderr, "undoing a change color command left the document changed\n");
            abort();
          }
          // Besides the check, this puts the change back for the next round.
          if (manager.Redo(db) != kSuccess || !(TakeSnapshot(db) == after)) {
            fprintf(stderr, "redoing a change color command did not give its result again\n");
            abort();
          }
        }
        ErrorUtils::RvClearGlobalError();
      }
    }
  }
  return 0;
}
