// The host's range error, which the setters and the tint change answer.
#pragma once
#include "facade/ISwatchFacade.h"

// The host's code for a value out of its range (a tint of 100 or more, or below 0).
constexpr ErrorCode kValueOutOfRangeError = 0x7711;

