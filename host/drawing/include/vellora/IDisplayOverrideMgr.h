// Display overrides of a document: one 32-bit value per persistent object, one setting,
// and a clear stamp that makes every override set before it read as 0.
#pragma once
#include "vellora/IRvUnknown.h"

class UIDList;

constexpr RvIID kDisplayOverrideMgrIID{0xfd600};

class IDisplayOverrideMgr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDisplayOverrideMgrIID;

  // -1 for an object without an override; 0 for one set before the clear stamp.
  virtual int32 GetOverride(const UID* uid) = 0;
  virtual void SetOverride(const UID* uid, int32 value) = 0;
  virtual void SetCleared(bool16 cleared) = 0;
  virtual bool16 IsCleared() = 0;
  virtual void SetSetting(int32 setting) = 0;
  virtual int32 GetSetting() = 0;
  // Appends, in ascending UID order, every object whose stored value is the value,
  // cleared ones included.
  virtual void CollectUIDsWithValue(int32 value, UIDList* list) = 0;
};
