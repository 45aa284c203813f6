// The running product's code: the desktop application or the faceless server edition.
#pragma once
#include "vellora/Types.h"

using ProductCode = uint32;
constexpr ProductCode kVelloraProductCode = 0x101;
// The faceless server edition: no recovery list, the server file handler, reports to
// the message log instead of alerts.
constexpr ProductCode kServerProductCode = 0x103;

class VL_API Product {
 public:
  static ProductCode Get();
};
