// Arbitrary bytes as mixed-ink groups and changes of them on a small document (spot inks,
// the process inks, CMYK, RGB and Lab colors, a spot tint, a registration color): a group
// made from any inks and tint series, then damaged behind the commands the way a broken
// file would leave it (inks, component swatches and values that disagree, dead UIDs, many
// channels), then changed with any name, second ink list, replacement lists (unequal,
// dead), process flag and deletion. Nothing may crash or leak a graphics-library handle
// or channel builder; a failed command leaves the document as it was, a successful one
// undoes to it and redoes to its result.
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
#include "fuzz/MixedInkFuzzDocument.h"
#include "fuzz/FuzzHost.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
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

using namespace mixedinkfuzz;

void FillChange(ICommand* cmd, Document& d, Bytes& in, UID group, UID workspace) {
  const uint8_t fields = in.Next();
  UIDList items(d.db);
  items.Append(fields & 0x80 ? Pick(d, in, workspace) : group);
  if ((fields & 0x40) && (in.Next() & 1)) items.Append(group);
  cmd->SetItemList(items);
  InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
  if (fields & 0x01) options->SetName(RvString(in.Next() & 1 ? "Navy" : "G Swatch", RvString::kNoTranslate));
  if (fields & 0x02) {
    InterfacePtr<IInkData> inks(static_cast<IInkData*>(d.db->Instantiate(group, kInkDataIID)));
    options->SetInks(inks && (in.Next() & 1) ? inks->GetInkUIDs() : PickList(d, in, workspace, 6));
  }
  if (fields & 0x04) options->SetSecondList(PickList(d, in, workspace, 20));
  if (fields & 0x08) {
    // Old inks and the colors for them, of lengths that need not agree.
    const UIDList olds = PickList(d, in, workspace, 6);
    const UIDList news = in.Next() & 1 ? PickList(d, in, workspace, 6) : UIDList(d.db);
    UIDList equal(d.db);
    for (int32 i = 0; i < olds.Length(); ++i) equal.Append(i < news.Length() ? news[i] : kInvalidUID);
    options->SetInkReplacement(olds, in.Next() & 1 ? equal : news);
  }
  if (fields & 0x10) options->SetFlag(static_cast<int16>(in.Next() % 3));
  if (fields & 0x20) InterfacePtr<IBooleanCmdData>(cmd, kBooleanCmdDataIID)->Set(kTrue);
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
  // Groups stay small enough for many runs a second.
  setenv(kMixedInkGroupChildLimitVariable, "300", 1);
  gLiveHandles = vlhost::CountLiveRpxHandles();
  // One conversion to process colors first: the font and color libraries set themselves up
  // once, on first use, and keep that for the run.
  static const uint8_t kWarmUp[] = {1, 2, 0x24, 0x3f, 0xbc, 3, 0x2c, 0x7d, 0x15, 1, 0, 1, 0x30, 1};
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
      auto& manager = vlhost::CommandManager::Get();
      const UID group = NewGroup(d, in, ws.GetUID());
      if (group != kInvalidUID) {
        d.swatchUIDs.push_back(group);
        Damage(d, in, group, ws.GetUID());
      }
      for (int32 round = 0; round < 3 && !in.Done(); ++round) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeMixedInkGroupCmdBoss));
        if (!cmd) break;
        // Now and then no list to work in.
        if (in.Next() % 16 != 0) InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches);
        FillChange(cmd.get(), d, in, group, ws.GetUID());
        const Snapshot before = TakeSnapshot(db);
        const int32 steps = manager.CountUndoSteps(db);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
        ErrorUtils::RvClearGlobalError();
        if (code != kSuccess) {
          if (!(TakeSnapshot(db) == before) || manager.CountUndoSteps(db) != steps)
            Fail("a failed change of a mixed-ink group changed the document");
          continue;
        }
        if (manager.CountUndoSteps(db) == steps + 1) {
          const Snapshot after = TakeSnapshot(db);
          if (manager.Undo(db) != kSuccess || !(TakeSnapshot(db) == before))
            Fail("undoing a change of a mixed-ink group left the document changed");
          if (manager.Redo(db) != kSuccess || !(TakeSnapshot(db) == after))
            Fail("redoing a change of a mixed-ink group did not give its result again");
        }
        ErrorUtils::RvClearGlobalError();
      }
    }
  }
  if (vlhost::CountLiveNChannelBuilders() != 0) Fail("a channel builder outlived its document");
  if (vlhost::CountLiveRpxHandles() != gLiveHandles) Fail("a graphics-library handle outlived its document");
  return 0;
}
