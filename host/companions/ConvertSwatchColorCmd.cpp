// The convert-swatch-color command: each item's RGB or CMYK color is converted through the
// color engine from the source profile to the target profile; the color data records the
// change, so the command is one undoable step.
#include <cstring>
#include <vector>

#include "color/IColorData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IConvertSwatchColorCmdData.h"
#include "vellora/IDataBase.h"
#include "vellora/Kol.h"
#include "vellora/UIDList.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/HostImplementation.h"

namespace {

// Converts the colors of a command's items from one engine profile to another. The command data
// carries the profiles, intent and engine options; Do builds one Conversion from it and passes
// each RGB or CMYK color through, writing the result back to the same color data. Conversion holds
// the engine's references for the length of Do and makes its transform when the first color needs
// it. The first failure sets the global error and ends the loop.
constexpr ImplementationID kConvertSwatchColorCmdImpl{0xf2d01};
constexpr ImplementationID kConvertSwatchColorCmdDataImpl{0xf2d02};
// What a conversion fails with when the engine's table is not there.
constexpr ErrorCode kEngineMissingError = KolCode("gen ");
constexpr int32 kRGBSpace = 5, kCMYKSpace = 6;

// Holds a counted reference to the owner, released on replacement or destruction. The databases
// are plain pointers that the caller must keep alive, and GetOwner adds no reference.
class ConvertSwatchColorCmdData : public CRvUnknown<IConvertSwatchColorCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ConvertSwatchColorCmdData() {
    if (fOwner) fOwner->Release();
  }
  void SetConversion(IDataBase* sourceDataBase, int32 sourceProfileValue, IDataBase* targetDataBase,
                     int32 targetProfileValue, int32 intent, int32 kptc, int32 engine, int32 module,
                     IRvUnknown* owner) override {
    fSourceDataBase = sourceDataBase;
    fSourceValue = sourceProfileValue;
    fTargetDataBase = targetDataBase;
    fTargetValue = targetProfileValue;
    fIntent = intent;
    fKptc = kptc;
    fEngine = engine;
    fModule = module;
    // The new reference first: the owner given may be the one held.
    if (owner) owner->AddRef();
    if (fOwner) fOwner->Release();
    fOwner = owner;
  }
  IDataBase* GetSourceDataBase() const override { return fSourceDataBase; }
  int32 GetSourceProfileValue() const override { return fSourceValue; }
  IDataBase* GetTargetDataBase() const override { return fTargetDataBase; }
  int32 GetTargetProfileValue() const override { return fTargetValue; }
  int32 GetIntent() const override { return fIntent; }
  int32 GetKptc() const override { return fKptc; }
  int32 GetEngine() const override { return fEngine; }
  int32 GetModule() const override { return fModule; }
  IRvUnknown* GetOwner() const override { return fOwner; }

 private:
  IDataBase* fSourceDataBase = nullptr;
  IDataBase* fTargetDataBase = nullptr;
  int32 fSourceValue = 0, fTargetValue = 0, fIntent = 1, fKptc = 0, fEngine = 0, fModule = 0;
  IRvUnknown* fOwner = nullptr;
};
VL_HOST_IMPLEMENTATION(ConvertSwatchColorCmdData, kConvertSwatchColorCmdDataImpl);

// Engine profiles and a transform, given back on every way out.
class Conversion {
 public:
  Conversion(const KolInterface2& kol, const IConvertSwatchColorCmdData& data) : fKol(kol) {
    // The list is a pair count followed by keys and values: 3, then three pairs, seven integers in
    // all. The rest stays zero.
    int32 options[kKolOptionListBytes / 4] = {};
    options[0] = 3;
    options[1] = kKolBlackPointKey;
    options[2] = data.GetKptc() ? 1 : 0;
    options[3] = kKolEngineKey;
    options[4] = data.GetEngine();
    options[5] = kKolModuleKey;
    options[6] = data.GetModule();
    std::memcpy(fOptions, options, sizeof fOptions);
    fFrom = vlhost::QueryEngineProfileByValue(data.GetSourceProfileValue(), &fFromKind);
    fTo = vlhost::QueryEngineProfileByValue(data.GetTargetProfileValue(), &fToKind);
    fIntent = data.GetIntent();
  }
  // The transform was made from the two profiles, so it is given back before them.
  ~Conversion() {
    fKol.Kol_UnReferenceTransformProc2(fTransform);
    fKol.Kol_UnReferenceProfileProc2(fFrom);
    fKol.Kol_UnReferenceProfileProc2(fTo);
  }
  // A copy would give the same engine references back a second time.
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // The values of an RGB (kind 0) or CMYK (kind 1) color in the target profile.
  ErrorCode Convert(int32 kind, const Q7Vector<RvReal>& values, Q7Vector<RvReal>& out) {
    // Both profiles must be of the color's kind: a conversion between kinds would change
    // the color's space under its swatch.
    if (!fFrom || !fTo || fFromKind != kind || fToKind != kind) return kFailure;
    // Made once and reused for later colors. One transform is enough, because the check above lets
    // through only colors of the kind that both profiles share.
    if (!fTransform && fKol.Kol_MakeColorTransformProc2(&fTransform, fFrom, fTo, fIntent, fOptions) != kKolNoErr)
      return kFailure;
    const size_t channels = kind == 1 ? 4 : 3;
    if (values.size() != channels) return kFailure;
    // Four floats hold either kind; the engine reads from and writes to this same array, and RGB
    // leaves the last one unused.
    float color[4] = {};
    for (size_t i = 0; i < channels; ++i) color[i] = static_cast<float>(values[i]);
    const int32 format = kind == 1 ? kKolCMYKFloatFormat : kKolRGBFloatFormat;
    if (fKol.Kol_ApplyTransformProc2(fTransform, color, color, 1, format, format, fOptions) != kKolNoErr)
      return kFailure;
    // out is filled only after the engine succeeds, so a failure leaves it as it was.
    out.assign(color, color + channels);
    return kSuccess;
  }

 private:
  // Held by reference, so the table must outlive this object.
  const KolInterface2& fKol;
  uint8 fOptions[kKolOptionListBytes];
  KolProfileRef fFrom = nullptr, fTo = nullptr;
  // A kind of -1 equals neither 0 nor 1, so a kind that was not filled in fails the check in
  // Convert.
  int32 fFromKind = -1, fToKind = -1, fIntent = 1;
  KolTransformRef fTransform = nullptr;
};

class ConvertSwatchColorCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    InterfacePtr<IConvertSwatchColorCmdData> data(this, kConvertSwatchColorCmdDataIID);
    const UIDList& items = GetItemListReference();
    // The items' own database comes first, the data's target database is the fallback; SetUpTarget
    // chooses in the same order.
    IDataBase* db = items.GetDataBase() ? items.GetDataBase() : (data ? data->GetTargetDataBase() : nullptr);
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    if (!vlhost::GetKolInterfaceLoaded()) return ErrorUtils::RvSetGlobalErrorCode(kEngineMissingError);
    // One object for all items, so they share the profiles and the transform.
    Conversion conversion(vlhost::GetKolTable(), *data);
    for (UID uid : items) {
      InterfacePtr<IColorData> color(static_cast<IColorData*>(db->Instantiate(uid, kColorDataIID)));
      if (!color) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      const int32 space = color->GetColorSpace();
      // Only device values depend on a profile.
      if (space != kRGBSpace && space != kCMYKSpace) continue;
      Q7Vector<RvReal> converted;
      // A color of the other device kind fails the command and is not skipped: with two RGB
      // profiles, a CMYK item ends the loop with kFailure.
      if (const ErrorCode code = conversion.Convert(space == kCMYKSpace ? 1 : 0, color->GetComponents(), converted);
          code != kSuccess)
        return ErrorUtils::RvSetGlobalErrorCode(code);
      // Only the components are set. The color space stays as it is, which is right because
      // Convert insists on profiles of the same kind.
      color->SetComponents(converted);
    }
  }

  void SetUpTarget() override {
    InterfacePtr<IConvertSwatchColorCmdData> data(this, kConvertSwatchColorCmdDataIID);
    IDataBase* db = GetItemListReference().GetDataBase();
    if (!db && data) db = data->GetTargetDataBase();
    // With neither database no target is set, and Do then fails on its own check.
    if (db) SetTarget(db);
  }

  RvString* CreateName() override { return new RvString("ConvertSwatchColorCmd", RvString::kDontTranslateDuringCall); }
};
VL_HOST_IMPLEMENTATION(ConvertSwatchColorCmd, kConvertSwatchColorCmdImpl);

}  // namespace
