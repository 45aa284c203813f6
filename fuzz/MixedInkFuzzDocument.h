// A small document of spot inks, process inks, colors of three spaces, a spot tint and a
// registration color, and mixed inks and mixed-ink groups built on it from fuzz bytes and
// damaged behind the commands as a broken file would leave them: what the mixed-ink fuzz
// targets share.
#pragma once
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "fuzz/FuzzBytes.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/CmdUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ITargetUIDData.h"

namespace mixedinkfuzz {

using fuzzsupport::Bytes;
using fuzzsupport::RunCommand;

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

}  // namespace mixedinkfuzz
