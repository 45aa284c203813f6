// The data of the host's document command: a value and an item, which the command hands
// to the host's document handling.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kDocumentCmdDataIID{0x1614c};
// The document command the document utilities process or schedule.
constexpr ClassID kDocumentCmdBoss{0x133};

class VL_API IDocumentCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentCmdDataIID;

  virtual void Set(int16 value, int32 item) = 0;
  virtual int16 GetValue() const = 0;
  virtual int32 GetItem() const = 0;
};
