// Arbitrary bytes as mixed inks and mixed-ink groups of a small document (spot inks, the
// process inks, CMYK, RGB and Lab colors, a spot tint), damaged behind the commands the
// way a broken file would leave them (ink lists, component lists and values that disagree
// in length, dead UIDs, many channels), then copied with any selection, mode and scripted
// answers into a second document that holds swatches of the same names, and last their
// inks replaced (lists of unequal length, dead inks and swatches) and spot colors turned
// process, and with input left the selection duplicated again by the swatch utilities.
// Nothing may crash or leak a graphics-library handle or channel builder; a failed
// copy or replacement leaves its document as it was, a successful one is one undo step
// that undoes to it and redoes to its result; the source is never changed by a copy.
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
#include "fuzz/FuzzHost.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/ISwatchUtils.h"
#include "tests/support/DataBaseSnapshot.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vlhost/AlertService.h"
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

constexpr int32 kSpotInks = 8;  // with the process inks, mixed inks of up to 12 channels

struct Document {
  IDataBase* db = nullptr;
  IDocument* document = nullptr;
  ISwatchList* swatches = nullptr;
  IInkList* inks = nullptr;
  UID workspace = kInvalidUID;
  std::vector<UID> swatchUIDs, inkUIDs, mixed;
};

// A document database with its workspace, or nullptr.
IDataBase* NewDataBase() {
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  if (db && (db->CreateNew(0) != kSuccess || db->NewUID(kDocBoss) == kInvalidUID)) {
    DBUtils::DeleteDataBase(db);
    return nullptr;
  }
  return db;
}

bool Open(Document& d, IDataBase* db, InterfacePtr<IDocument>& document, InterfacePtr<ISwatchList>& swatches,
          InterfacePtr<IInkList>& inks) {
  d.db = db;
  document = InterfacePtr<IDocument>(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  const UIDRef ws = document ? document->GetDocWorkSpace() : UIDRef::gNull;
  if (!ws.GetDataBase()) return false;
  swatches = InterfacePtr<ISwatchList>(static_cast<ISwatchList*>(db->Instantiate(ws.GetUID(), kSwatchListIID)));
  inks = InterfacePtr<IInkList>(static_cast<IInkList*>(db->Instantiate(ws.GetUID(), kInkListIID)));
  d.document = document.get();
  d.swatches = swatches.get();
  d.inks = inks.get();
  d.workspace = ws.GetUID();
  return swatches && inks;
}

UID Add(Document& d, UID made) {
  if (made == kInvalidUID) return made;
  RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* cmd) { cmd->SetItemList(UIDList(d.db, made)); });
  d.swatchUIDs.push_back(made);
  return made;
}

UID NewColor(Document& d, const char* name, int32 space, Q7Vector<RvReal> values, int32 model) {
  return Add(d, RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
               InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
               InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(model);
               InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                   ->SetSwatchName(RvString(name, RvString::kNoTranslate));
             }));
}

UID NewTint(Document& d, UID base, RvReal tint) {
  return Add(d, RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
               InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
               InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
             }));
}

// Spot colors (their inks) and process colors of three spaces; the target's spot colors
// take the same names with other values, so the copy meets conflicts of every kind.
void Build(Document& d, bool target) {
  static const char* const kProcess[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
  for (const char* plate : kProcess)
    if (d.inks->FindInkByName(RvString(plate, RvString::kNoTranslate)).GetUID() == kInvalidUID)
      RunCommand(kAddInkCmdBoss, d.inks, [&](ICommand* cmd) {
        InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
        data->SetInkName(RvString(plate, RvString::kNoTranslate));
        data->SetProcessInk(kTrue);
      });
  const int32 spots = target ? kSpotInks / 2 : kSpotInks;
  for (int32 i = 0; i < spots; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Spot%d", i);
    const RvReal shift = target ? 0.3 : 0;
    const UID spot = NewColor(d, name, i % 2 ? kRGBColorSpace : kCMYKColorSpace,
                              i % 2 ? Q7Vector<RvReal>{0.1 * i, 0.5, 1 - 0.05 * i}
                                    : Q7Vector<RvReal>{0.05 * i + shift, 0.2, 0.9, 0},
                              kSpotColorModel);
    if (i == 0 && spot != kInvalidUID) NewTint(d, spot, target ? 40 : 60);
  }
  NewColor(d, "Gold", kCMYKColorSpace, {0, 0.2, 0.8, target ? 0.1 : 0}, kProcessColorModel);
  NewColor(d, "Pale", kRGBColorSpace, {0.8, 0.4, 0.2}, kProcessColorModel);
  NewColor(d, "Moss", kLABColorSpace, {50, -20, 30}, kProcessColorModel);
  for (int32 i = 0; i < d.inks->CountInks(); ++i) d.inkUIDs.push_back(d.inks->GetNthInk(i).GetUID());
}

// An ink, a swatch, a mixed ink, nothing, or a UID of no object or of the workspace.
UID Pick(const Document& d, Bytes& in) {
  const uint8_t b = in.Next();
  switch (b % 8) {
    case 0:
      return kInvalidUID;
    case 1:
      return b & 0x80 ? d.workspace : UID(0x7fff0 + (b & 7));
    case 2:
      return d.mixed.empty() ? kInvalidUID : d.mixed[(b / 8) % d.mixed.size()];
    case 3:
    case 4:
      return d.swatchUIDs.empty() ? kInvalidUID : d.swatchUIDs[(b / 8) % d.swatchUIDs.size()];
    default:
      return d.inkUIDs.empty() ? kInvalidUID : d.inkUIDs[(b / 8) % d.inkUIDs.size()];
  }
}

UIDList PickList(const Document& d, Bytes& in, int32 most) {
  UIDList list(d.db);
  for (int32 n = in.Next() % (most + 1); n > 0; --n) list.Append(Pick(d, in));
  return list;
}

// An ungrouped mixed ink of picked inks and values (their counts need not agree).
UID NewMixedInk(Document& d, Bytes& in) {
  const UIDList inks = PickList(d, in, 14);
  Q7Vector<RvReal> values;
  for (int32 n = in.Next() % 16; n > 0; --n) values.push_back(in.Real(1));
  char name[16];
  std::snprintf(name, sizeof name, "Mix%d", static_cast<int>(in.Next() % 4));
  return Add(d, RunCommand(kNewColorCmdBoss, d.swatches, [&](ICommand* cmd) {
               InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, values);
               InterfacePtr<IInkData> data(cmd, kInkDataIID);
               data->SetColorModel(kMixedInkColorModel);
               data->SetInkUIDs(inks);
               InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                   ->SetSwatchName(RvString(name, RvString::kNoTranslate));
             }));
}

// A group from the new-group command with its members added in the same sequence; the
// group and its members, or nothing when refused.
std::vector<UID> NewGroup(Document& d, Bytes& in) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewMixedInkGroupCmdBoss));
  if (!cmd) return {};
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(d.swatches);
  InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
  if (in.Next() % 8) data->SetName(RvString(in.Next() & 1 ? "G" : "Spot1", RvString::kNoTranslate));
  for (int32 n = in.Next() % 15; n > 0; --n) {
    const UID ink = Pick(d, in);
    const double start = in.Real(100), increment = in.Real(50);
    const int32 repeat = static_cast<int32>(in.Next() % 6) - 1;
    data->SetInkInfo(UIDRef(d.db, ink), start, increment, repeat);
  }
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  std::vector<UID> made;
  if (CmdUtils::ProcessCommand(cmd.get()) == kSuccess && !cmd->GetItemListReference().IsEmpty()) {
    RunCommand(kAddSwatchesCmdBoss, d.swatches, [&](ICommand* add) { add->SetItemList(cmd->GetItemListReference()); });
    made = cmd->GetItemListReference().GetUIDs();
  }
  CmdUtils::EndCommandSequence(sequence);
  ErrorUtils::RvClearGlobalError();
  for (UID uid : made) d.swatchUIDs.push_back(uid);
  return made;
}

// Damage behind the commands, as a broken file would bring it.
void Damage(Document& d, Bytes& in, UID swatch) {
  const uint8_t what = in.Next();
  if (what & 0x01) {
    InterfacePtr<IInkData> inks(static_cast<IInkData*>(d.db->Instantiate(swatch, kInkDataIID)));
    if (inks) inks->SetInkUIDs(PickList(d, in, 20));
  }
  if (what & 0x02) {
    InterfacePtr<IComponentSwatchListData> components(
        static_cast<IComponentSwatchListData*>(d.db->Instantiate(swatch, kComponentSwatchListDataIID)));
    if (components) components->SetComponentSwatches(in.Next() & 1 ? nullptr : new UIDList(PickList(d, in, 8)));
  }
  if (what & 0x04) {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(d.db->Instantiate(swatch, kColorDataIID)));
    Q7Vector<RvReal> values;
    for (int32 n = in.Next() % 20; n > 0; --n) values.push_back(in.Real(1));
    if (color) color->SetColorData(in.Next() & 1 ? kMixedInkColorSpace : kCMYKColorSpace, values);
  }
  if (what & 0x08) {
    // A member whose base is gone or is no group.
    InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(d.db->Instantiate(swatch, kBaseUIDDataIID)));
    if (base) base->SetUID(Pick(d, in));
  }
  if (what & 0x10) {
    InterfacePtr<IColorOverrides> overrides(
        static_cast<IColorOverrides*>(d.db->Instantiate(swatch, kColorOverridesIID)));
    if (overrides) overrides->SetColorType(in.Next() & 1 ? kMixedInkGroupColorType : 0);
  }
}

void Fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

// Runs one operation on db: a failure must leave db as it was, a success at most one undo
// step that undoes to it and redoes to its result.
template <class F>
ErrorCode Checked(IDataBase* db, const char* what, F&& run) {
  auto& manager = vlhost::CommandManager::Get();
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = manager.CountUndoSteps(db);
  const ErrorCode code = run();
  ErrorUtils::RvClearGlobalError();
  const int32 added = manager.CountUndoSteps(db) - steps;
  if (code != kSuccess) {
    if (added != 0 || !(TakeSnapshot(db) == before)) {
      fprintf(stderr, "%s: ", what);
      Fail("a failed operation changed the document");
    }
    return code;
  }
  if (added > 1) {
    fprintf(stderr, "%s: ", what);
    Fail("one operation made more than one undo step");
  }
  if (added == 1) {
    const Snapshot after = TakeSnapshot(db);
    if (manager.Undo(db) != kSuccess || !(TakeSnapshot(db) == before)) {
      fprintf(stderr, "%s: ", what);
      Fail("undoing left the document changed");
    }
    if (manager.Redo(db) != kSuccess || !(TakeSnapshot(db) == after)) {
      fprintf(stderr, "%s: ", what);
      Fail("redoing did not give the result again");
    }
  }
  ErrorUtils::RvClearGlobalError();
  return code;
}

void Run(IPrivateSwatchCommands* commands, Document& source, Document& target, Bytes& in) {
  // The mixed inks and groups, then their damage.
  for (int32 n = 1 + in.Next() % 3; n > 0 && !in.Done(); --n) {
    if (in.Next() & 1) {
      const UID mix = NewMixedInk(source, in);
      if (mix != kInvalidUID) source.mixed.push_back(mix);
    } else {
      for (UID uid : NewGroup(source, in)) source.mixed.push_back(uid);
    }
  }
  for (size_t i = 0; i < source.mixed.size(); ++i)
    if (in.Next() & 1) Damage(source, in, source.mixed[i]);

  // The copy: every swatch or a picked selection, any mode, scripted answers.
  UIDList selection(source.db);
  if (in.Next() & 1) {
    for (UID uid : source.swatchUIDs) selection.Append(uid);
  } else {
    selection = PickList(source, in, 12);
  }
  std::vector<int16> answers;
  for (int32 n = in.Next() % 6; n > 0; --n) answers.push_back(static_cast<int16>(in.Next() % 4));
  vlhost::AlertService::QueueAnswers(answers);
  const uint8_t mode = in.Next();
  const int32 copyKind = mode % 3, resolveMode = (mode / 4) % 3;
  const int32 flags = mode & 0x20 ? kResolveBaseColorsSilently : 0;
  const bool16 alert = mode & 0x40 ? kTrue : kFalse;
  const RvString suffix(mode & 0x80 ? " copy" : "", RvString::kNoTranslate);
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  const bool ownTransfer = map && (in.Next() & 1);
  if (ownTransfer) map->BeginTransfer(source.db, target.db);
  const Snapshot sourceBefore = TakeSnapshot(source.db);
  UIDList made(target.db);
  const ErrorCode copied = Checked(target.db, "copy", [&] {
    return commands->CopySwatches(selection, target.swatches, suffix, &made, resolveMode, copyKind, alert, flags);
  });
  if (ownTransfer) map->EndTransfer();
  vlhost::AlertService::ClearQueue();
  vlhost::AlertService::ClearRecord();
  if (!(TakeSnapshot(source.db) == sourceBefore)) Fail("a copy changed its source");
  if (copied != kSuccess && !made.IsEmpty()) Fail("a failed copy handed out swatches");
  for (UID uid : made)
    if (uid != kInvalidUID && !target.db->IsValidUID(uid)) Fail("a copy handed out a swatch the target does not hold");
  for (UID uid : made)
    if (uid != kInvalidUID) target.mixed.push_back(uid);

  // The inks replaced in the source's mixed inks and groups and in what the copy made.
  for (int32 round = 0; round < 3 && !in.Done(); ++round) {
    Document& d = in.Next() & 1 ? target : source;
    const UID color = d.mixed.empty() || (in.Next() % 8 == 0) ? Pick(d, in) : d.mixed[in.Next() % d.mixed.size()];
    const UIDList replaced = PickList(d, in, 6);
    UIDList replacements = in.Next() & 1 ? PickList(d, in, 6) : UIDList(d.db);
    if (in.Next() & 1)
      while (replacements.Length() < replaced.Length()) replacements.Append(in.Next() & 1 ? kInvalidUID : Pick(d, in));
    const uint8_t op = in.Next() % 3;
    if (op == 0) {
      Checked(d.db, "ink replacement in a color",
              [&] { return commands->ReplaceInksInColor(UIDRef(d.db, color), replaced, replacements); });
    } else if (op == 1) {
      Checked(d.db, "ink replacement in a group",
              [&] { return commands->ReplaceInksInMixedInkGroup(UIDRef(d.db, color), replaced, replacements); });
    } else {
      const int32 model = static_cast<int32>(in.Next() % 3);
      const UIDList turned = PickList(d, in, 4);
      // Several change commands, each its own step: only its refusal is checked.
      commands->UpdateMixedInksAfterColorChange(in.Next() % 8 ? d.swatches : nullptr, turned,
                                                in.Next() % 8 ? &model : nullptr);
      ErrorUtils::RvClearGlobalError();
    }
  }

  // While input is left, the selection duplicated by the swatch utilities, which copy what
  // each swatch rests on themselves: a loop there fails the duplication and changes nothing.
  if (!in.Done()) {
    Utils<ISwatchUtils> utils;
    const uint8_t how = in.Next();
    const Snapshot before = TakeSnapshot(source.db);
    if (utils)
      Checked(target.db, "duplication", [&] {
        ErrorUtils::RvClearGlobalError();
        utils->DuplicateSwatches(selection, target.swatches, how & 1 ? kTrue : kFalse, how & 2 ? kTrue : kFalse,
                                 kFalse, 0, suffix, kFalse, how & 4 ? kTrue : kFalse, 0);
        return ErrorUtils::RvGetGlobalErrorCode();
      });
    if (!(TakeSnapshot(source.db) == before)) Fail("a duplication changed its source");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The font library loses a few bytes of its configuration once, when the host first asks
// it for a face; that is none of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  setenv(kMixedInkGroupChildLimitVariable, "200", 1);
  gLiveHandles = vlhost::CountLiveRpxHandles();
  // One copy and one replacement first: the font and color libraries set themselves up
  // once, on first use, and keep that for the run.
  static const uint8_t kWarmUp[] = {1, 1, 0x25, 0x2d, 4, 0x10, 0x20, 0, 1, 0, 0x20, 0, 0, 1, 0x2d, 1, 0x35, 1, 1, 0};
  LLVMFuzzerTestOneInput(kWarmUp, sizeof kWarmUp);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Utils<IPrivateSwatchCommands> commands;
  if (!commands) Fail("the private swatch commands are not installed");
  IDataBase* sourceDb = NewDataBase();
  IDataBase* targetDb = sourceDb ? NewDataBase() : nullptr;
  if (targetDb) {
    Document source, target;
    InterfacePtr<IDocument> sd, td;
    InterfacePtr<ISwatchList> ss, ts;
    InterfacePtr<IInkList> si, ti;
    if (Open(source, sourceDb, sd, ss, si) && Open(target, targetDb, td, ts, ti)) {
      Build(source, false);
      Build(target, true);
      Bytes in(data, size);
      Run(commands.get(), source, target, in);
    }
  }
  vlhost::AlertService::ClearQueue();
  vlhost::AlertService::ClearRecord();
  ErrorUtils::RvClearGlobalError();
  if (targetDb) DBUtils::DeleteDataBase(targetDb);
  if (sourceDb) DBUtils::DeleteDataBase(sourceDb);
  if (vlhost::CountLiveNChannelBuilders() != 0) Fail("a channel builder outlived its document");
  if (vlhost::CountLiveRpxHandles() != gLiveHandles) Fail("a graphics-library handle outlived its document");
  return 0;
}
