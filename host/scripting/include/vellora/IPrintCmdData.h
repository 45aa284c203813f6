// What the print commands print: the document, whether the print dialog is shown, the
// preset, and settings made from a preset.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

constexpr RvIID kPrintCmdDataIID{0xa01};
constexpr ClassID kPrintCmdBoss{0xa3f};
constexpr ClassID kEditorialPrintCmdBoss{0xac9};
// The dialog option that prints without the dialog.
constexpr int32 kPrintWithoutDialog = 0xff;

class IStoredPrintSettings;

class VL_API IPrintCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrintCmdDataIID;
  // The document's boss (any of its interfaces).
  virtual void SetDocument(IRvUnknown* document) = 0;
  virtual UIDRef GetDocument() const = 0;
  virtual void SetDialogOption(int32 option) = 0;
  virtual int32 GetDialogOption() const = 0;
  virtual void SetPresetRef(const UIDRef& preset) = 0;
  virtual UIDRef GetPresetRef() const = 0;
  virtual void SetOptions(int32 options) = 0;
  virtual int32 GetOptions() const = 0;
  // A settings object (a reference is kept); nil for none.
  virtual void SetSettings(IStoredPrintSettings* settings) = 0;
  virtual IStoredPrintSettings* GetSettings() const = 0;
};
