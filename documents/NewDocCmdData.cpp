// The settings a new document is made with, taken from the session's new-document
// preferences when the command's data is made.
#include <cmath>

#include "documents/IDocument.h"
#include "documents/INewDocCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/ILayoutOptionPrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/IPageSetupPrefs.h"
#include "vellora/ISession.h"
#include "vellora/Preferences.h"

namespace {

constexpr ImplementationID kNewDocCmdDataImpl{0xe23};

bool SameOffsets(const RvRect& a, const RvRect& b) {
  return std::fabs(a.Left() - b.Left()) < kRealTolerance && std::fabs(a.Top() - b.Top()) < kRealTolerance &&
         std::fabs(a.Right() - b.Right()) < kRealTolerance && std::fabs(a.Bottom() - b.Bottom()) < kRealTolerance;
}

bool IsLandscape(const RvRect& bounds) {
  return bounds.Right() - bounds.Left() > (bounds.Bottom() - bounds.Top()) + kRealTolerance;
}

class CNewDocCmdData : public CRvUnknown<INewDocCmdData> {
 public:
  // A preference the session lacks leaves its fields at their built-in defaults.
  explicit CNewDocCmdData(IRvUnknown* boss) : CRvUnknown(boss) {
    TakeMargins();
    TakeColumns();
    TakePageSetup();
    TakeLayoutOption();
  }

  void SetOptionValue(int32 value) override { fOption = value; }
  int32 GetOptionValue() const override { return fOption; }
  void SetSwatchOption(bool16 option) override { fSwatchOption = option; }
  bool16 GetSwatchOption() const override { return fSwatchOption; }
  void SetMargins(const RvReal& left, const RvReal& top, const RvReal& right, const RvReal& bottom) override {
    fMargins = RvRect(left, top, right, bottom);
  }
  void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const override {
    if (left) *left = fMargins.Left();
    if (top) *top = fMargins.Top();
    if (right) *right = fMargins.Right();
    if (bottom) *bottom = fMargins.Bottom();
  }
  void SetMarginsOption(bool16 option) override { fMarginsOption = option; }
  bool16 GetMarginsOption() const override { return fMarginsOption; }
  void SetColumns(const int32& count, const RvReal& gutter, bool16 option) override {
    fColumnCount = count;
    fColumnGutter = gutter;
    fColumnsOption = option;
  }
  const int32& GetColumnCount() const override { return fColumnCount; }
  const RvReal& GetColumnGutter() const override { return fColumnGutter; }
  bool16 GetColumnsOption() const override { return fColumnsOption; }
  void SetLayoutOption(bool16 option) override { fLayoutOption = option; }
  bool16 GetLayoutOption() const override { return fLayoutOption; }
  void SetPageBounds(const RvRect& bounds) override { fPageBounds = bounds; }
  const RvRect& GetPageBounds() const override { return fPageBounds; }
  void SetLandscape(bool16 landscape) override { fLandscape = landscape; }
  bool16 GetLandscape() const override { return fLandscape; }
  void SetPageValue1(int32 value) override { fPageValue1 = value; }
  int32 GetPageValue1() const override { return fPageValue1; }
  void SetPageValue2(int32 value) override { fPageValue2 = value; }
  int32 GetPageValue2() const override { return fPageValue2; }
  void SetPageValue3(int32 value) override { fPageValue3 = value; }
  int32 GetPageValue3() const override { return fPageValue3; }
  void SetOptionFlag(bool16 flag) override { fOptionFlag = flag; }
  bool16 GetOptionFlag() const override { return fOptionFlag; }

  void SetEdgeOffsetsA(const RvRect& offsets) override { SetOffsets(fEdgeOffsetsA, offsets); }
  RvRect GetEdgeOffsetsA() const override { return fEdgeOffsetsA; }
  void SetUniformA(bool16 uniform) override { SetMarked(fUniformA, uniform); }
  bool16 GetUniformA() const override { return fUniformA; }
  void SetEdgeOffsetsB(const RvRect& offsets) override { SetOffsets(fEdgeOffsetsB, offsets); }
  RvRect GetEdgeOffsetsB() const override { return fEdgeOffsetsB; }
  void SetUniformB(bool16 uniform) override { SetMarked(fUniformB, uniform); }
  bool16 GetUniformB() const override { return fUniformB; }
  void SetPageValue4(int32 value) override { SetMarked(fPageValue4, value); }
  int32 GetPageValue4() const override { return fPageValue4; }
  int32 GetPageValue5() const override { return fPageValue5; }
  void SetPageValue5(int32 value) override { SetMarked(fPageValue5, value); }

  void SetDocumentClass(const ClassID& cls) override { fDocumentClass = cls; }
  ClassID GetDocumentClass() const override { return fDocumentClass; }
  void SetExtraValue(int32 value) override { fExtraValue = value; }
  int32 GetExtraValue() const override { return fExtraValue; }

  ScriptAuxValue GetExternalValue() const override {
    InterfacePtr<IScriptStateUtils> utils(static_cast<IScriptStateUtils*>(UtilsBoss::QueryUtils(kAuxUtilsIID)));
    if (!utils || !utils->IsAuxValueAvailable()) return {};
    return utils->GetAuxValue();
  }

 private:
  template <class V>
  void SetMarked(V& field, V value) {
    if (field == value) return;
    PreDirty(kNewDocCmdDataImpl);
    field = value;
  }
  void SetOffsets(RvRect& field, const RvRect& value) {
    if (SameOffsets(field, value)) return;
    PreDirty(kNewDocCmdDataImpl);
    field = value;
  }

  void TakeMargins() {
    InterfacePtr<IMarginPrefs> prefs(QuerySessionPreferences<IMarginPrefs>());
    if (!prefs) return;
    RvReal left = 0, top = 0, right = 0, bottom = 0;
    prefs->GetMargins(&left, &top, &right, &bottom);
    fMargins = RvRect(left, top, right, bottom);
  }

  void TakeColumns() {
    InterfacePtr<IColumnPrefs> prefs(QuerySessionPreferences<IColumnPrefs>());
    if (!prefs) return;
    fColumnCount = prefs->GetNumColumns();
    fColumnGutter = prefs->GetGutter();
    fColumnsOption = prefs->GetFlag();
  }

  // Uniform offsets A take the second value for all four sides. Uniform B is not a
  // preference, so offsets B are always taken as they stand.
  void TakePageSetup() {
    InterfacePtr<IPageSetupPrefs> prefs(QuerySessionPreferences<IPageSetupPrefs>());
    if (!prefs) return;
    fPageBounds = prefs->GetPageBounds();
    fLandscape = IsLandscape(fPageBounds) ? kTrue : kFalse;
    fPageValue1 = prefs->GetValue(1);
    fPageValue2 = prefs->GetValue(2);
    fPageValue4 = prefs->GetValue(4);
    fPageValue5 = prefs->GetValue(5);
    fPageValue3 = prefs->GetValue(3);
    fUniformA = prefs->GetUniformA();
    const RvRect offsetsA = prefs->GetEdgeOffsetsA();
    fEdgeOffsetsA =
        fUniformA ? RvRect(offsetsA.Top(), offsetsA.Top(), offsetsA.Top(), offsetsA.Top()) : offsetsA;
    fEdgeOffsetsB = prefs->GetEdgeOffsetsB();
  }

  void TakeLayoutOption() {
    InterfacePtr<ILayoutOptionPrefs> prefs(QuerySessionPreferences<ILayoutOptionPrefs>());
    if (prefs) fLayoutOption = prefs->GetFlag();
  }

  RvRect fMargins{36.0, 36.0, 36.0, 36.0};
  bool16 fMarginsOption = kFalse;
  int32 fColumnCount = 1;
  bool16 fColumnsOption = kFalse;
  RvReal fColumnGutter = 12.0;
  bool16 fLayoutOption = kFalse;
  RvRect fPageBounds{0.0, 0.0, 612.0, 792.0};
  bool16 fLandscape = kFalse;
  int32 fPageValue1 = 1;
  int32 fPageValue2 = 2;
  bool16 fSwatchOption = kFalse;
  int32 fOption = 2;
  int32 fPageValue3 = -1;
  bool16 fOptionFlag = kFalse;
  RvRect fEdgeOffsetsA;
  bool16 fUniformA = kTrue;
  RvRect fEdgeOffsetsB;
  bool16 fUniformB = kFalse;
  int32 fPageValue4 = 1;
  int32 fPageValue5 = 0;
  ClassID fDocumentClass = kDocBoss;
  int32 fExtraValue = 0;
};

}  // namespace

QUIRE_IMPLEMENTATION(CNewDocCmdData, kNewDocCmdDataImpl);
