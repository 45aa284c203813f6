// The mini-save interval of a document or of the application defaults.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kDocMiniSavePrefsIID{0xe09};
// The change a set-mini-save command announces on the workspace it changed.
constexpr ClassID kDocMiniSavePrefsChange{0xe0d};

class IDocMiniSavePrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocMiniSavePrefsIID;

  // In a database, the database is told the interval and the preference keeps what the
  // database then answers.
  virtual void SetInterval(int32 interval) = 0;
  virtual int32 GetInterval() const = 0;

  virtual ~IDocMiniSavePrefs() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
