// The data of the set-save-preview command: a leading value the command does not use,
// and the three preview values it applies (-1 until set).
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocSavePrefsCmdDataIID{0xe64};

class IDocSavePrefsCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocSavePrefsCmdDataIID;

  virtual void SetLeadingValue(int32 value) = 0;
  virtual int32 GetLeadingValue() const = 0;
  virtual void SetValue1(int32 value) = 0;
  virtual int32 GetValue1() const = 0;
  virtual void SetValue2(int32 value) = 0;
  virtual int32 GetValue2() const = 0;
  virtual void SetValue3(int16 value) = 0;
  virtual int16 GetValue3() const = 0;
};
