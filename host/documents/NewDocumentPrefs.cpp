// The session's preferences that new documents start from: margins, columns, the page
// set-up and one layout flag. They hold what they are set to; nothing else reads them.
// The margins and columns carry a UI color as the document's do (DocumentUIColorPrefs.cpp).
#include "vellora/CRvUnknown.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/ILayoutOptionPrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/IPageSetupPrefs.h"
#include "vlhost/HostImplementation.h"
#include "UIColorPrefs.h"

namespace {

constexpr ImplementationID kMarginPrefsImpl{0xf1600};
constexpr ImplementationID kColumnPrefsImpl{0xf1601};
constexpr ImplementationID kPageSetupPrefsImpl{0xf1602};
constexpr ImplementationID kLayoutOptionPrefsImpl{0xf1603};

class MarginPrefs : public UIColorPrefOf<IMarginPrefs> {
 public:
  using UIColorPrefOf::UIColorPrefOf;
  void SetMargins(RvReal left, RvReal top, RvReal right, RvReal bottom) override {
    fMargins = RvRect(left, top, right, bottom);
  }
  void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const override {
    if (left) *left = fMargins.Left();
    if (top) *top = fMargins.Top();
    if (right) *right = fMargins.Right();
    if (bottom) *bottom = fMargins.Bottom();
  }

 private:
  RvRect fMargins{36.0, 36.0, 36.0, 36.0};
};
VL_HOST_IMPLEMENTATION(MarginPrefs, kMarginPrefsImpl);

class ColumnPrefs : public UIColorPrefOf<IColumnPrefs> {
 public:
  using UIColorPrefOf::UIColorPrefOf;
  void SetColumns(int32 count, RvReal gutter, bool16 flag) override {
    fCount = count;
    fGutter = gutter;
    fFlag = flag;
  }
  int32 GetNumColumns() const override { return fCount; }
  RvReal GetGutter() const override { return fGutter; }
  bool16 GetFlag() const override { return fFlag; }

 private:
  int32 fCount = 1;
  RvReal fGutter = 12.0;
  bool16 fFlag = kFalse;
};
VL_HOST_IMPLEMENTATION(ColumnPrefs, kColumnPrefsImpl);

class PageSetupPrefs : public CRvUnknown<IPageSetupPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetPageBounds(const RvRect& bounds) override { fBounds = bounds; }
  RvRect GetPageBounds() const override { return fBounds; }
  void SetValue(int32 n, int32 value) override {
    if (n >= 1 && n <= kValueCount) fValues[n - 1] = value;
  }
  int32 GetValue(int32 n) const override { return n >= 1 && n <= kValueCount ? fValues[n - 1] : 0; }
  void SetUniformA(bool16 uniform) override { fUniformA = uniform; }
  bool16 GetUniformA() const override { return fUniformA; }
  void SetEdgeOffsetsA(const RvRect& offsets) override { fOffsetsA = offsets; }
  RvRect GetEdgeOffsetsA() const override { return fOffsetsA; }
  void SetEdgeOffsetsB(const RvRect& offsets) override { fOffsetsB = offsets; }
  RvRect GetEdgeOffsetsB() const override { return fOffsetsB; }

 private:
  static constexpr int32 kValueCount = 5;
  RvRect fBounds{0.0, 0.0, 612.0, 792.0};
  int32 fValues[kValueCount] = {1, 2, -1, 1, 0};
  bool16 fUniformA = kTrue;
  RvRect fOffsetsA;
  RvRect fOffsetsB;
};
VL_HOST_IMPLEMENTATION(PageSetupPrefs, kPageSetupPrefsImpl);

class LayoutOptionPrefs : public CRvUnknown<ILayoutOptionPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetFlag(bool16 flag) override { fFlag = flag; }
  bool16 GetFlag() const override { return fFlag; }

 private:
  bool16 fFlag = kFalse;
};
VL_HOST_IMPLEMENTATION(LayoutOptionPrefs, kLayoutOptionPrefsImpl);

}  // namespace
