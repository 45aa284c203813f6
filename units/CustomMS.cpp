// The custom unit: points under another name, ruler and script code.
#include "plugin/ImplementationFactory.h"
#include "units/UnitsIDs.h"

namespace {

constexpr ImplementationID kCustomMSImpl{0x1211};
constexpr int32 kRulerNumber = 10;

class CustomMS : public Points {
 public:
  using Points::Points;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Custom_2", RvString::kNoTranslate);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  ScriptID GetScriptEnum(int32) override { return kCustomScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(CustomMS, kCustomMSImpl);
