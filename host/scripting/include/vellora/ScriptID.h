// Four-character script codes: how scripts name object types, methods, properties,
// parameters and enumeration values.
#pragma once
#include <string>

#include "vellora/IDType.h"

// The first character in the most significant byte; shorter codes are padded with
// spaces, which are part of the value.
struct ScriptIDTag {
  static constexpr const char* kKind = "script code";
};
using ScriptID = IDType<ScriptIDTag>;

constexpr ScriptID MakeScriptID(const char (&code)[5]) {
  return ScriptID((static_cast<uint32>(static_cast<uchar>(code[0])) << 24) |
                  (static_cast<uint32>(static_cast<uchar>(code[1])) << 16) |
                  (static_cast<uint32>(static_cast<uchar>(code[2])) << 8) | static_cast<uint32>(static_cast<uchar>(code[3])));
}

// The code of up to four characters of text, space-padded; nothing for longer text.
VL_API bool ParseScriptID(const std::string& text, ScriptID& out);
// The four characters; a code with unprintable bytes as 0x%08x.
VL_API std::string ScriptIDText(ScriptID code);
