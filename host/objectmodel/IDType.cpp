// Printing of typed identifiers.
#include "vellora/IDType.h"

#include <cstdio>
#include <ostream>

// Formats an identifier as its kind and hexadecimal value, cut to 47 characters, for strings and
// streams alike.
std::string FormatID(const char* kind, std::uint32_t value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s 0x%x", kind, value);
  return buffer;
}

std::ostream& PrintID(std::ostream& os, const char* kind, std::uint32_t value) { return os << FormatID(kind, value); }
