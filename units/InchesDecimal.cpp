// Decimal inches: inches under another name, ruler and script code, without the print
// flag.
#include "Inches.h"
#include "plugin/ImplementationFactory.h"

namespace {

constexpr ImplementationID kInchesDecimalImpl{0x1206};
constexpr int32 kRulerNumber = 4;

class InchesDecimal : public Inches {
 public:
  using Inches::Inches;

  void GetName(RvString& name) override {
    name.Clear();
    name.SetCString("Inches Decimal", RvString::kNoTranslate);
  }
  RulerResourceRef GetRulerResource() override { return MakeRulerResource(kRulerNumber); }
  uint32 GetUnitFlags() const override { return CUnitOfMeasure::GetUnitFlags(); }
  ScriptID GetScriptEnum(int32) override { return kInchesDecimalScriptID; }
};

}  // namespace

QUIRE_IMPLEMENTATION(InchesDecimal, kInchesDecimalImpl);
