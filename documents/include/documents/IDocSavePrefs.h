// The save-preview preference of the session and of each document: three values whose
// readers are outside the plug-in.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kDocSavePrefsIID{0xe65};
// The change the set-save-preview command announces on the session workspace.
constexpr ClassID kDocSavePrefsChange{0xe64};

class IDocSavePrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocSavePrefsIID;

  // Each setter changes nothing when the value is the stored one.
  virtual void SetPreviewValue1(int32 value) = 0;
  virtual int32 GetPreviewValue1() const = 0;
  virtual void SetPreviewValue3(int16 value) = 0;
  virtual int16 GetPreviewValue3() const = 0;
  virtual void SetPreviewValue2(int32 value) = 0;
  virtual int32 GetPreviewValue2() const = 0;

  virtual ~IDocSavePrefs() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
