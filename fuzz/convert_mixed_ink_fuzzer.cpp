// Arbitrary bytes as mixed inks and mixed-ink groups on a small document (spot inks, the
// process inks, CMYK, RGB and Lab colors, a spot tint, a registration color), damaged
// behind the commands the way a broken file would leave them (inks, component swatches and
// values that disagree, dead UIDs, many channels), then converted into tints by the
// convert-mixed-inks command with any item list, ink replacements (vectors of unequal
// length, dead UIDs, swatches of any kind) and deletion list, inside a sequence as the
// deletion runs it. Nothing may crash or leak a graphics-library handle or channel
// builder; a failed conversion leaves the document as it was, a successful one undoes to
// it and redoes to its result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzHost.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/ConvertMixedInks.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/IListCmdData.h"
#include "vellora/IUIDPairListData.h"
#include "tests/support/DataBaseSnapshot.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/Rpx.h"
#include "vlhost/SessionStart.h"

namespace {

vlhost::Host* gHost = nullptr;
int32 gLiveHandles = 0;

using fuzzsupport::Bytes;
using fuzzsupport::RunCommand;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

constexpr int32 kSpotInks = 12;  // with the process inks, groups of up to 16 channels

struct Document {
  IDataBase* db;
  ISwatchList* swatches;
  IInkList* inks;
  std::vector<UID> swatchUIDs, inkUIDs;
};

UID NewColor(Document& d, const char* name, int32 space, Q7Vector<RvReal> values, int32 model,
             UID base = kInvalidUID, RvReal tint = -1) {
  const UID made = RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
    if (base != kInvalidUID) {
      InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
      InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
      return;
    }
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
    InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(model);
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString(name, RvString::kNoTranslate));
  });
  if (made == kInvalidUID) return made;
  RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* cmd) { cmd->SetItemList(UIDList(d.db, made)); });
  d.swatchUIDs.push_back(made);
  return made;
}

// The same document for every input: spot colors (their inks), process colors of three
// spaces, a spot tint and a registration color.
void Build(Document& d) {
  static const char* const kProcess[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
  for (const char* plate : kProcess)
    if (d.inks->FindInkByName(RvString(plate, RvString::kNoTranslate)).GetUID() == kInvalidUID)
      RunCommand(kAddInkCmdBoss, d.inks, [&](ICommand* cmd) {
        InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
        data->SetInkName(RvString(plate, RvString::kNoTranslate));
        data->SetProcessInk(kTrue);
      });
  UID firstSpot = kInvalidUID;
  for (int32 i = 0; i < kSpotInks; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Spot%d", i);
    const UID spot = NewColor(d, name, i % 2 ? kRGBColorSpace : kCMYKColorSpace,
                              i % 2 ? Q7Vector<RvReal>{0.1 * i, 0.5, 1 - 0.05 * i}
                                    : Q7Vector<RvReal>{0.05 * i, 0.2, 0.9, 0},
                              kSpotColorModel);
    if (firstSpot == kInvalidUID) firstSpot = spot;
  }
  NewColor(d, "Gold", kCMYKColorSpace, {0, 0.2, 0.8, 0}, kProcessColorModel);
  NewColor(d, "Pale", kRGBColorSpace, {0.8, 0.4, 0.2}, kProcessColorModel);
  NewColor(d, "Moss", kLABColorSpace, {50, -20, 30}, kProcessColorModel);
  NewColor(d, "Reg", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  if (firstSpot != kInvalidUID) NewColor(d, "", 0, {}, 0, firstSpot, 40);
  for (int32 i = 0; i < d.inks->CountInks(); ++i) d.inkUIDs.push_back(d.inks->GetNthInk(i).GetUID());
}

// An ink, a swatch, nothing, or a UID of no object or of the list itself.
UID Pick(const Document& d, Bytes& in, UID workspace) {
  const uint8_t b = in.Next();
  switch (b % 8) {
    case 0:
      return kInvalidUID;
    case 1:
      return b & 0x80 ? workspace : UID(0x7fff0 + (b & 7));
    case 2:
    case 3:
      return d.swatchUIDs.empty() ? kInvalidUID : d.swatchUIDs[(b / 8) % d.swatchUIDs.size()];
    default:
      return d.inkUIDs.empty() ? kInvalidUID : d.inkUIDs[(b / 8) % d.inkUIDs.size()];
  }
}

UIDList PickList(const Document& d, Bytes& in, UID workspace, int32 most) {
  UIDList list(d.db);
  for (int32 n = in.Next() % (most + 1); n > 0; --n) list.Append(Pick(d, in, workspace));
  return list;
}

// The group's new-group command from the bytes, with its swatches added in the same
// sequence; the group, or kInvalidUID when refused.
UID NewGroup(Document& d, Bytes& in, UID workspace) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewMixedInkGroupCmdBoss));
  if (!cmd) return kInvalidUID;
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(d.swatches);
  InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
  if (in.Next() % 8) data->SetName(RvString("G", RvString::kNoTranslate));
  for (int32 n = in.Next() % 17; n > 0; --n) {
    const UID ink = Pick(d, in, workspace);
    const double start = in.Real(100), increment = in.Real(50);
    const int32 repeat = static_cast<int32>(in.Next() % 8) - 1;
    data->SetInkInfo(UIDRef(d.db, ink), start, increment, repeat);
  }
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  UID group = kInvalidUID;
  if (CmdUtils::ProcessCommand(cmd.get()) == kSuccess && !cmd->GetItemListReference().IsEmpty()) {
    group = cmd->GetItemListReference().First();
    // The children with it, as the session line adds them.
    RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* add) { add->SetItemList(cmd->GetItemListReference()); });
  }
  CmdUtils::EndCommandSequence(sequence);
  ErrorUtils::RvClearGlobalError();
  return group;
}

// Damage behind the commands, as a broken file would bring it.
void Damage(Document& d, Bytes& in, UID group, UID workspace) {
  const uint8_t what = in.Next();
  if (what & 0x01) {
    InterfacePtr<IInkData> inks(static_cast<IInkData*>(d.db->Instantiate(group, kInkDataIID)));
    if (inks) inks->SetInkUIDs(PickList(d, in, workspace, 20));
  }
  if (what & 0x02) {
    InterfacePtr<IComponentSwatchListData> components(
        static_cast<IComponentSwatchListData*>(d.db->Instantiate(group, kComponentSwatchListDataIID)));
    if (components) components->SetComponentSwatches(in.Next() & 1 ? nullptr : new UIDList(PickList(d, in, workspace, 8)));
  }
  if (what & 0x04) {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(d.db->Instantiate(group, kColorDataIID)));
    Q7Vector<RvReal> values;
    for (int32 n = in.Next() % 20; n > 0; --n) values.push_back(in.Real(1));
    if (color) color->SetColorData(in.Next() & 1 ? kMixedInkColorSpace : kCMYKColorSpace, values);
  }
}

// A mixed ink of any of the inks with any values, made by the new-color command.
UID NewMixedInk(Document& d, Bytes& in, UID workspace) {
  Q7Vector<RvReal> values;
  const UIDList inks = PickList(d, in, workspace, 6);
  for (int32 n = 0; n < inks.Length(); ++n) values.push_back(in.Real(1));
  const UID made = RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
    InterfacePtr<IInkData> data(cmd, kInkDataIID);
    data->SetColorModel(kMixedInkColorModel);
    data->SetInkUIDs(inks);
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString("Mix", RvString::kNoTranslate));
  });
  if (made == kInvalidUID) return made;
  RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* cmd) { cmd->SetItemList(UIDList(d.db, made)); });
  d.swatchUIDs.push_back(made);
  return made;
}

void Fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The font library loses a few bytes of its configuration once, when the host first asks
// it for a face; that is none of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  setenv(kMixedInkGroupChildLimitVariable, "300", 1);
  gLiveHandles = vlhost::CountLiveRpxHandles();
  // The font and color libraries set themselves up once, on first use.
  static const uint8_t kWarmUp[] = {2, 0x24, 0x3f, 0xbc, 3, 0x2c, 1, 0x15, 1, 0, 1, 0x30, 1};
  LLVMFuzzerTestOneInput(kWarmUp, sizeof kWarmUp);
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
      const UID workspace = ws.GetUID();
      for (int32 n = in.Next() % 4; n > 0; --n) {
        const UID mixed = in.Next() & 1 ? NewGroup(d, in, workspace) : NewMixedInk(d, in, workspace);
        if (mixed == kInvalidUID) continue;
        d.swatchUIDs.push_back(mixed);
        if (in.Next() & 1) Damage(d, in, mixed, workspace);
      }
      auto& manager = vlhost::CommandManager::Get();
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrivateConvertMixedInkCmdBoss));
      if (!cmd) Fail("no convert-mixed-inks command");
      const uint8_t fields = in.Next();
      if (fields & 0x01) InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches);
      if (fields & 0x02) InterfacePtr<IListCmdData>(cmd, kListCmdDataIID)->SetList(new UIDList(PickList(d, in, workspace, 4)));
      if (fields & 0x04) {
        auto* pairs = new UIDPairList(db);
        for (int32 n = in.Next() % 6; n > 0; --n) pairs->fFirst.push_back(Pick(d, in, workspace));
        for (int32 n = in.Next() % 6; n > 0; --n) pairs->fSecond.push_back(Pick(d, in, workspace));
        InterfacePtr<IUIDPairListData>(cmd, kUIDPairListDataIID)->SetPairs(pairs);
      }
      cmd->SetItemList(PickList(d, in, workspace, 6));
      const Snapshot before = TakeSnapshot(db);
      const int32 steps = manager.CountUndoSteps(db);
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
      CmdUtils::EndCommandSequence(sequence);
      ErrorUtils::RvClearGlobalError();
      cmd = InterfacePtr<ICommand>();
      if (code != kSuccess) {
        if (!(TakeSnapshot(db) == before) || manager.CountUndoSteps(db) != steps)
          Fail("a failed conversion of mixed inks changed the document");
      } else if (manager.CountUndoSteps(db) == steps + 1) {
        const Snapshot after = TakeSnapshot(db);
        if (manager.Undo(db) != kSuccess || !(TakeSnapshot(db) == before))
          Fail("undoing a conversion of mixed inks left the document changed");
        if (manager.Redo(db) != kSuccess || !(TakeSnapshot(db) == after))
          Fail("redoing a conversion of mixed inks did not give its result again");
      }
      ErrorUtils::RvClearGlobalError();
    }
  }
  if (vlhost::CountLiveNChannelBuilders() != 0) Fail("a channel builder outlived its document");
  if (vlhost::CountLiveRpxHandles() != gLiveHandles) Fail("a graphics-library handle outlived its document");
  return 0;
}
