// PDF export settings: the clipboard's PDF export preferences on the session (0x251b) and
// the scrap PDF export command's settings (0x2507), which take a copy of them and the
// progress bar the export advances.
#pragma once
#include "vellora/InterfacePtr.h"

class BaseProgressBar;

constexpr RvIID kClipboardPDFExportPrefsIID{0x251b};
constexpr RvIID kPDFExportSettingsIID{0x2507};

class VL_API IPDFExportPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kClipboardPDFExportPrefsIID;
  // Takes every setting of another of its kind; nil leaves them.
  virtual void CopyFrom(const IRvUnknown* other) = 0;
  // Which color profile the PDF carries: 1, 2 (the scrap document's CMYK profile) or 3;
  // 0 until set.
  virtual int32 GetProfileChoice() const = 0;
  virtual void SetProfileChoice(int32 choice) = 0;
  // Not owned; nil until set.
  virtual void SetProgressBar(BaseProgressBar* bar) = 0;
  virtual BaseProgressBar* GetProgressBar() const = 0;
};
