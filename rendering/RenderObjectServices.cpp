// The render-object services of color swatches and of the None swatch. Deleting is
// theirs so far; making and duplicating answer that nothing was made.
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IRenderObjectService.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kColorRenderObjectServiceImpl{0x1f45};
constexpr ImplementationID kNoneRenderObjectServiceImpl{0x1f46};

class RenderObjectServiceBase : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  IRenderingObject* NewRenderingObject(const IRenderingObject*) override { return nullptr; }
  UID CreateDefaultSwatch(IRvUnknown* listOwner) override {
    InterfacePtr<ISwatchList> list(listOwner, kSwatchListIID);
    return list && GetRenderingClass() == kNoneSwatchBoss ? list->GetNoneSwatchUID() : kInvalidUID;
  }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UIDList* DuplicateSwatches(IDataBase*, const UIDList&, UIDList*, ICommand*, bool16, bool16, bool16) override {
    return nullptr;
  }
};

class ColorRenderObjectService : public RenderObjectServiceBase {
 public:
  using RenderObjectServiceBase::RenderObjectServiceBase;
  ClassID GetRenderingClass() override { return kColorBoss; }

  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override {
    IDataBase* db = swatches.GetDataBase();
    UIDList colors(db);
    for (UID uid : swatches) {
      if (db && db->GetClass(uid) == kColorBoss)
        colors.Append(uid);
      else if (passedOn)
        passedOn->Append(uid);
    }
    if (colors.IsEmpty()) return kSuccess;
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteColorCmdBoss));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!list || !cmd || !target) return kFailure;
    target->Set(list.get());
    cmd->SetItemList(colors);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};

class NoneRenderObjectService : public RenderObjectServiceBase {
 public:
  using RenderObjectServiceBase::RenderObjectServiceBase;
  ClassID GetRenderingClass() override { return kNoneSwatchBoss; }

  // The None swatch belongs to every list: it is neither deleted nor passed on.
  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override {
    Utils<ISwatchUtils> utils;
    const UID none = utils ? utils->GetNoneSwatchUID(swatches.GetDataBase()) : kInvalidUID;
    for (UID uid : swatches)
      if (uid != none && passedOn) passedOn->Append(uid);
    return kSuccess;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorRenderObjectService, kColorRenderObjectServiceImpl);
QUIRE_IMPLEMENTATION(NoneRenderObjectService, kNoneRenderObjectServiceImpl);
