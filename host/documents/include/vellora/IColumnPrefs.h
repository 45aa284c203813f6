// Columns (count, gutter and a flag): the session's for new documents, and each
// document's; with the UI color of their guides.
#pragma once
#include "vellora/IUIColorPref.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kColumnPrefsIID{0x520};

class VL_API IColumnPrefs : public IUIColorPref {
 public:
  static constexpr RvIID kDefaultIID = kColumnPrefsIID;

  virtual void SetColumns(int32 count, RvReal gutter, bool16 flag) = 0;
  virtual int32 GetNumColumns() const = 0;
  virtual RvReal GetGutter() const = 0;
  virtual bool16 GetFlag() const = 0;
};
