// The swatch conversion command: a swatch copied into another document has its values
// brought into the target's color settings when the swatch utilities say so (asking the
// user where they may).
#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IConvertSwatchCmdData.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/ProfileConversion.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kConvertSwatchCmdImpl{0x16301};
constexpr ImplementationID kConvertSwatchCmdDataImpl{0x16302};
constexpr ErrorCode kCancelledError = 2;

class ConvertSwatchCmdData : public CRvUnknown<IConvertSwatchCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ConvertSwatchCmdData() override {
    if (fOwner) fOwner->Release();
  }
  UIDRef GetSourceSwatch() const override { return fSource; }
  void SetSourceSwatch(const UIDRef& swatch) override { fSource = swatch; }
  UIDRef GetTargetSwatch() const override { return fTarget; }
  void SetTargetSwatch(const UIDRef& swatch) override { fTarget = swatch; }
  IRvUnknown* GetOwner() const override { return fOwner; }
  void SetOwner(IRvUnknown* owner) override {
    // The new reference before the old one goes: the two may be the same object.
    if (owner) owner->AddRef();
    if (fOwner) fOwner->Release();
    fOwner = owner;
  }
  bool16 GetFlag() const override { return fFlag; }
  void SetFlag(bool16 flag) override { fFlag = flag; }

 private:
  UIDRef fSource;
  UIDRef fTarget;
  IRvUnknown* fOwner = nullptr;
  bool16 fFlag = kFalse;
};

class ConvertSwatchCmd : public Command {
 public:
  using Command::Command;
  ~ConvertSwatchCmd() override = default;

 protected:
  void SetUpTarget() override {
    InterfacePtr<IConvertSwatchCmdData> data(this, kConvertSwatchCmdDataIID);
    if (data) SetTarget(data->GetTargetSwatch().GetDataBase());
  }

  void Do() override {
    InterfacePtr<IConvertSwatchCmdData> data(this, kConvertSwatchCmdDataIID);
    if (!data) return;
    const UIDRef source = data->GetSourceSwatch(), target = data->GetTargetSwatch();
    IRvUnknown* owner = data->GetOwner();
    InterfacePtr<ISwatchList> list(owner ? static_cast<ISwatchList*>(owner->QueryInterface(kSwatchListIID)) : nullptr);
    IDataBase* targetDb = target.GetDataBase();
    // A copy deleted before the command came due needs nothing.
    if (!targetDb || !targetDb->IsValidUID(target.GetUID())) return;
    Utils<ISwatchUtils> utils;
    if (!utils) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    UIDRef match;
    switch (utils->ConvertSwatchForTarget(swatchutils::kMakeNewSwatch, kTrue, source, list.get(), &match,
                                          data->GetFlag())) {
      case swatchutils::kConversionCancelled:
        ErrorUtils::RvSetGlobalErrorCode(kCancelledError);
        return;
      case swatchutils::kMakeConvertedSwatch: {
        // A conversion that fails fails the command, which puts the copy back.
        const ErrorCode code = utils->ConvertSwatchValuesToTarget(owner, UIDList(source.GetDataBase(), source.GetUID()),
                                                                  UIDList(targetDb, target.GetUID()), targetDb);
        if (code != kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
        return;
      }
      default:
        return;
    }
  }

  RvString* CreateName() override { return new RvString("ConvertSwatchCmd", RvString::kNoTranslate); }
};

}  // namespace

QUIRE_IMPLEMENTATION(ConvertSwatchCmdData, kConvertSwatchCmdDataImpl);
QUIRE_IMPLEMENTATION(ConvertSwatchCmd, kConvertSwatchCmdImpl);
