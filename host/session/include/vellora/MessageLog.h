// The message log: warnings and errors the host keeps in <profile>/MessageLog.txt, one
// line per message: "YYYY-MM-DD HH:MM:SS level category: text".
#pragma once
#include "vellora/RvString.h"

enum MessageLogFlags : int32 { gWarnLog = 1, gErrorLog = 2 };

class VL_API MessageLog {
 public:
  // With both flags the line is an error. Line breaks in the text become blanks so each
  // message stays one line. translate non-zero translates the text first. Nothing is
  // written while no host runs.
  static void Write(int32 flags, const RvString& text, const RvString& category, int32 translate = 0);
  static void Write(int32 flags, const RvString& text, const char* category, int32 translate = 0);
};
