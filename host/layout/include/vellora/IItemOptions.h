// Item options: a mode and a value a page item keeps (0 and 0: no option), and whether
// the option is on. Paste Into carries a frame's option from its former content to the
// content pasted in its place.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

constexpr RvIID kItemOptionSettingsIID{0x3703};
constexpr RvIID kOptionObjectStateIID{0x3704};
constexpr RvIID kOptionCmdDataIID{0x3705};
constexpr RvIID kItemOptionUtilsIID{0x3734};
constexpr RvIID kItemOptionCmdDataIID{0xfda60};

// Switches the option of the items of its item list on or off (IOptionCmdData).
constexpr ClassID kOptionCmdBoss{0x3704};
// Gives the items of its item list the mode, value and on flag of its IItemOptionCmdData.
constexpr ClassID kSetItemOptionCmdBoss{0xf8f44};

class IOptionObjectState;

// On page items, stored with them.
class VL_API IItemOptionSettings : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemOptionSettingsIID;
  virtual int32 GetOptionMode() const = 0;
  virtual int32 GetOptionValue() const = 0;
  virtual bool16 GetOptionOn() const = 0;
  virtual void SetOption(int32 mode, int32 value, bool16 on) = 0;
  // The object whose state says whether the option is on (the item's own), with a
  // reference added; nil while the mode is 0.
  virtual IOptionObjectState* QueryOptionObject() const = 0;
};

class VL_API IOptionObjectState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOptionObjectStateIID;
  virtual bool16 IsOptionOn() const = 0;
};

class VL_API IOptionCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOptionCmdDataIID;
  // kTrue until set.
  virtual void SetOptionFlag(bool16 on) = 0;
  virtual bool16 GetOptionFlag() const = 0;
};

class VL_API IItemOptionCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemOptionCmdDataIID;
  virtual void Set(int32 mode, int32 value, bool16 on) = 0;
  virtual int32 GetMode() const = 0;
  virtual int32 GetValue() const = 0;
  virtual bool16 GetOn() const = 0;
};

// Utility (on the utilities boss). The setters run kSetItemOptionCmdBoss, so that they
// undo with what processes them.
class VL_API IItemOptionUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemOptionUtilsIID;
  // The item's option value; 0 for an item without an option.
  virtual int32 GetItemOption(const UIDRef& item) const = 0;
  // The items take the mode and the value; their on flag stays.
  virtual ErrorCode SetItemOption(const UIDList& items, int32 mode, int32 value) = 0;
  // The second item takes the first one's mode, value and on flag.
  virtual ErrorCode CopyItemOption(const UIDRef& from, const UIDRef& to) = 0;
};
