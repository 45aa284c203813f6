// Print settings: those a document keeps in its workspace, those a print command prints
// with, a print preset's and a settings object made from a preset's.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kStoredPrintSettingsIID{0xa43};
// The same settings as a print preset holds them (instantiated on the preset's UID).
constexpr RvIID kPresetSettingsIID{0xa15};
// The same settings on a settings object of kPrintSettingsObjectBoss.
constexpr RvIID kPrintSettingsObjectIID{0xa44};

// Prints with the settings copied onto its kStoredPrintSettingsIID.
constexpr ClassID kStoredSettingsPrintCmdBoss{0xad8};
constexpr ClassID kPrintSettingsObjectBoss{0xad9};
// Hands the settings object of its IPrintCmdData to the print dialog.
constexpr ClassID kPresetToSettingsCmdBoss{0xa2c};
// The print dialog; created and processed without data.
constexpr ClassID kPrintDialogCmdBoss{0x1d2d9};
// The editorial product's part of a new document shown in a window.
constexpr ClassID kScribantNewDocExtraCmdBoss{0xab42};
// Processes the commands of its ICommandList in order; its item list is the first one's.
constexpr ClassID kCommandListCmdBoss{0x1018};

class VL_API IStoredPrintSettings : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStoredPrintSettingsIID;
  // From 1; a new object prints one copy of all pages.
  virtual int32 GetCopies() const = 0;
  virtual void SetCopies(int32 copies) = 0;
  // Empty: all pages.
  virtual RvString GetPages() const = 0;
  virtual void SetPages(const RvString& pages) = 0;
  // Takes every setting of from; the mode is reserved (1).
  virtual void CopySettings(const IStoredPrintSettings* from, int32 mode) = 0;
};
