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
#include "fuzz/MixedInkFuzzDocument.h"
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

using namespace mixedinkfuzz;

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
