// One change-ink command on a spot ink: its new name, the display color and neutral
// density of the color it stands for, and its alias ink. The alias change and the full
// change's ink stage both use it.
#include "swatchcommands/ChangeColorCmd.h"

#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "documents/IDocument.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/InterfacePtr.h"

void ChangeColorCmd::ChangeSpotInk(IDataBase* db, IDocument* document, IInkList* inkList, const UID& ink,
                                   RvString name, int32 colorSpace, Q7Vector<RvReal> values, bool16 keepAlias,
                                   const UID& aliasInk) {
  InterfacePtr<IRvInkBossData> own(db && ink != kInvalidUID
                                       ? static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID))
                                       : nullptr);
  // Nothing to change; the ink is left as it is.
  if (!own) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
  if (!cmd) return;
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(inkList);

  Q7Vector<RvReal> display = values;
  if (colorSpace != kRGBColorSpace) {
    Utils<IColorSystemUtils> colors;
    display = colors ? colors->ConvertColor(document, values, colorSpace, kRGBColorSpace, nullptr, nullptr)
                     : Q7Vector<RvReal>{};
  }
  if (InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID); data) {
    data->CopyInkData(own.get());
    data->SetInkName(name);
    data->SetDisplayRGB(display);
    Utils<IPrivateSwatchUtils> utils;
    if (utils) data->SetNeutralDensity(utils->GetNeutralDensity(document, inkList, colorSpace, values));
    data->SetAliasInkUID(keepAlias ? own->GetAliasInkUID() : aliasInk);
  }
  cmd->SetItemList(UIDList(db, ink));
  CmdUtils::ProcessCommand(cmd.get());
}
