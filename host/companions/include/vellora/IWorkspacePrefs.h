// Workspace preferences the ink commands read: the two default values a new spot ink of
// a document takes.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

class IRvStream;

constexpr RvIID kWorkspacePrefsIID{0xa15};

class IWorkspacePrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspacePrefsIID;

  virtual RvReal GetDefaultInkReal2() const = 0;
  virtual RvReal GetDefaultInkReal3() const = 0;
  virtual void SetDefaultInkReal2(const RvReal& value) = 0;
  virtual void SetDefaultInkReal3(const RvReal& value) = 0;
  virtual ~IWorkspacePrefs() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
