// String helpers: "^1" … "^7" parameters, entity escaping, embedded characters.
#pragma once
#include <span>

#include "vellora/RvString.h"
#include "vellora/WideString.h"

// One character and the text that stands for it in a user-interface string.
struct CharEntity {
  UTF16TextChar character;
  const char* entity;
};
using CharEntityTable = std::span<const CharEntity>;

class VL_API StringUtils {
 public:
  // Replaces each "^1" … "^7" in one pass (a parameter's own "^n" stays as it is). A null
  // parameter leaves its marker in place; an empty one removes it. Nil out is ignored.
  static void ReplaceStringParameters(RvString* out, const RvString& p1, const RvString& p2 = kNullString,
                                      const RvString& p3 = kNullString, const RvString& p4 = kNullString,
                                      const RvString& p5 = kNullString, const RvString& p6 = kNullString,
                                      const RvString& p7 = kNullString);
  static void ReplaceStringParameters(RvString& out, const RvString& p1, const RvString& p2 = kNullString,
                                      const RvString& p3 = kNullString, const RvString& p4 = kNullString,
                                      const RvString& p5 = kNullString, const RvString& p6 = kNullString,
                                      const RvString& p7 = kNullString) {
    ReplaceStringParameters(&out, p1, p2, p3, p4, p5, p6, p7);
  }

  // Replaces every character of the table by its entity.
  static void ConvertToUIString(WideString& text, CharEntityTable table);
  static void ConvertToUIString(RvString& text, CharEntityTable table);

  // The five predefined entities of XML 1.0: & < > " '.
  static const CharEntityTable kXMLPredefinedEntitiesCharsTable;
};

class VL_API StringUIEmbedding {
 public:
  // A user-interface string may embed a character as "<XXXX>", four hex digits of its
  // UTF-16 unit (for example "<00AE>"); each becomes that character. Anything else, an
  // embedded NUL or a malformed sequence included, stays as it is.
  static void ConvertEmbeddedCharacters(RvString& text);
};
