// The data of the text attribute command: the story, the range and what to apply.
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/UIDRef.h"

constexpr RvIID kTextAttrCmdDataIID{0xfd61d};
// Applies its data's attributes to its range, with the hooks of their classes.
constexpr ClassID kApplyTextAttrCmdBoss{0xf8d88};

class ITextAttrCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextAttrCmdDataIID;

  virtual void Set(const UIDRef& story, int32 start, int32 length) = 0;
  virtual const UIDRef& GetStory() const = 0;
  virtual int32 GetStart() const = 0;
  virtual int32 GetLength() const = 0;
  // The attributes the command applies; more may be added before it is processed.
  virtual AttributeBossList* GetAttributeList() = 0;
};
