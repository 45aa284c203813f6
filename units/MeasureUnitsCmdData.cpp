// The data of the set-measure-units command. A new object holds the built-in defaults,
// so a command whose data is never set applies them.
#include "plugin/ImplementationFactory.h"
#include "units/IMeasureUnitsCmdData.h"
#include "units/UnitsIDs.h"
#include "vellora/CRvUnknown.h"

namespace {

// Carries the arguments of one command from the code that fills them to the code that runs it. Set
// stores a target, six unit classes and four numbers, and the getters hand them back as given.
// Nothing is checked or converted here: SetMeasureUnitsCmd decides which fields mean "leave
// alone", and the settings decide which values they accept.
constexpr ImplementationID kMeasureUnitsCmdDataImpl{0x120b};

class MeasureUnitsCmdData : public CRvUnknown<IMeasureUnitsCmdData> {
 public:
  using CRvUnknown::CRvUnknown;

  void Set(const UIDRef& target, const ClassID& x, const ClassID& y, const ClassID& text, const ClassID& textSize,
           const ClassID& print, const ClassID& line, const RvReal& xValue, const RvReal& yValue,
           const RvReal& increment, const RvReal& pointsPerInch) override {
    fTarget = target;
    fX = x;
    fY = y;
    fText = text;
    fTextSize = textSize;
    fPrint = print;
    fLine = line;
    fXValue = xValue;
    fYValue = yValue;
    fIncrement = increment;
    fPointsPerInch = pointsPerInch;
  }
  // The reference is to the member itself, so it lasts only as long as this object and shows the
  // new target after another Set.
  const UIDRef& GetTarget() override { return fTarget; }
  ClassID GetXUnit() override { return fX; }
  ClassID GetYUnit() override { return fY; }
  ClassID GetTextUnit() override { return fText; }
  ClassID GetTextSizeUnit() override { return fTextSize; }
  ClassID GetPrintUnit() override { return fPrint; }
  ClassID GetLineUnit() override { return fLine; }
  RvReal GetXValue() override { return fXValue; }
  RvReal GetYValue() override { return fYValue; }
  RvReal GetIncrement() override { return fIncrement; }
  RvReal GetPointsPerInch() override { return fPointsPerInch; }

 private:
  UIDRef fTarget;
  // These units and the numbers below equal the built-in ones in UnitOfMeasureSettings.cpp (kKinds
  // and Values), so a change to one set belongs in the other too.
  ClassID fX = kPicasUnitBoss;
  ClassID fY = kPicasUnitBoss;
  ClassID fText = kPointsUnitBoss;
  ClassID fTextSize = kPointsUnitBoss;
  ClassID fPrint = kMillimetersUnitBoss;
  ClassID fLine = kPointsUnitBoss;
  RvReal fXValue = 12.0;
  RvReal fYValue = 12.0;
  RvReal fIncrement = 1.0;
  RvReal fPointsPerInch = 72.0;
};

}  // namespace

QUIRE_IMPLEMENTATION(MeasureUnitsCmdData, kMeasureUnitsCmdDataImpl);
