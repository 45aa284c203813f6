// The host's string: UTF-16 text that may stand for a translatable key.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "vellora/IDType.h"

class IRvStream;
class WideString;

// One UTF-16 code unit.
using UTF16TextChar = char16_t;

// A language and region of the user interface; {0, 0} is the session's own.
struct RvLocaleId {
  int16 fLanguage = 0;
  int16 fRegion = 0;
  friend constexpr bool operator==(const RvLocaleId&, const RvLocaleId&) = default;
};

// Every position and count is in UTF-16 code units. A string is null until something
// sets it (Clear makes it null again); an empty string that was set is not null.
class VL_API RvString {
 public:
  // How a text given at construction or to SetKey is taken: a key translated at once,
  // a key left for a later Translate, or plain text that never translates.
  enum TranslationFlag : int32 { kTranslateDuringCall = 0, kDontTranslateDuringCall = 1, kNoTranslate = 2 };
  // Modes of StripWhiteSpace.
  enum WhiteSpaceMode : int32 { kBothWhiteSpace = 0, kTrailingWhiteSpace = 1, kLeadingWhiteSpace = 2 };
  // Encodings of GetPlatformString/SetPlatformString: -1 UTF-8, 0 ISO 8859-1, 1 Shift-JIS.
  enum PlatformEncoding : int32 { kUTF8Encoding = -1, kISOLatin1Encoding = 0, kShiftJISEncoding = 1 };
  // A count meaning "to the end".
  static constexpr int32 kToEnd = 0x7FFFFFFF;
  static constexpr int32 kNotFound = -1;

  constexpr RvString() noexcept = default;
  // A literal: UTF-8 text; by default a key left for a later Translate. Nil gives null.
  RvString(const char* text, TranslationFlag flag = kDontTranslateDuringCall);
  RvString(std::string_view text, TranslationFlag flag);
  // UTF-16 text: never translatable.
  explicit RvString(std::u16string_view text);
  explicit RvString(const WideString& text);
  RvString(const RvString& other);
  RvString(RvString&& other) noexcept;
  RvString& operator=(const RvString& other);
  RvString& operator=(RvString&& other) noexcept;
  RvString& operator=(const char* text);
  ~RvString();

  // Setting text.
  void SetCString(const char* text, TranslationFlag flag = kNoTranslate);
  void SetCString(std::string_view text, TranslationFlag flag = kNoTranslate);
  void SetString(const RvString& other);
  void SetString(std::u16string_view text, TranslationFlag flag = kNoTranslate);
  void SetString(const WideString& text);
  void SetKey(const char* key, TranslationFlag flag = kDontTranslateDuringCall);
  void SetKey(const RvString& key, TranslationFlag flag = kDontTranslateDuringCall);
  // Bytes in a platform encoding (PlatformEncoding); invalid bytes become U+FFFD.
  void SetPlatformString(std::string_view bytes, int32 encoding = kUTF8Encoding);
  // Back to a null string.
  void Clear();
  void clear() { Clear(); }

  // Translation of the text as it stands against the string tables of the translation
  // locale; a key missing from every table translates to itself. Nothing happens when
  // the string is not translatable or already translated. Marking a plain string
  // translatable makes it translatable afresh.
  void Translate();
  bool16 HasTranslated() const { return fTranslated; }
  void SetTranslatable(bool16 translatable);
  bool16 IsTranslatable() const { return fTranslatable; }

  // State.
  bool16 IsNull() const { return fNull; }
  bool16 IsEmpty() const { return fText.empty(); }
  bool empty() const { return fText.empty(); }
  int32 CharCount() const { return static_cast<int32>(fText.size()); }
  int32 WCharLength() const { return CharCount(); }
  int32 size() const { return CharCount(); }
  // The unit at index; 0 outside the text.
  UTF16TextChar GetWChar(int32 index) const;
  UTF16TextChar operator[](int32 index) const { return GetWChar(index); }
  const std::u16string& GetUTF16() const { return fText; }
  const UTF16TextChar* GrabUTF16Buffer() const { return fText.c_str(); }

  // Comparison: one order, UTF-16 code units; ==, < and > always agree.
  friend VL_API bool operator==(const RvString& a, const RvString& b);
  friend VL_API bool operator==(const RvString& a, const char* b);
  friend VL_API bool operator<(const RvString& a, const RvString& b);
  friend VL_API bool operator>(const RvString& a, const RvString& b);
  friend bool operator!=(const RvString& a, const RvString& b) { return !(a == b); }
  friend bool operator!=(const RvString& a, const char* b) { return !(a == b); }
  friend bool operator<=(const RvString& a, const RvString& b) { return !(a > b); }
  friend bool operator>=(const RvString& a, const RvString& b) { return !(a < b); }
  // -1, 0 or 1 in the same order; caseSensitive false compares lower-cased text.
  int32 Compare(bool16 caseSensitive, const RvString& other) const;
  // The second flag is accepted for compatibility and has no effect.
  bool16 IsEqual(const RvString& other, bool16 caseSensitive = kTrue, bool16 unused = kFalse) const;

  // Case.
  void ToLower();
  void ToUpper();

  // Appending; a null string becomes set.
  void Append(const RvString& other);
  void Append(const char* utf8);
  void Append(std::u16string_view text);
  void AppendW(UTF16TextChar c);
  RvString& operator+=(const RvString& other) {
    Append(other);
    return *this;
  }
  RvString& operator+=(const char* utf8) {
    Append(utf8);
    return *this;
  }
  // An integer in decimal.
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  void AppendNumber(T value) {
    AppendInteger(static_cast<int64>(value));
  }
  // A real with the given decimals, rounded (else cut) and without trailing zeros when asked.
  void AppendNumber(double value, int32 decimals, bool16 round = kTrue, bool16 dropTrailingZeros = kTrue);

  // Replacing the whole text by a number (the text becomes plain, not translatable).
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  RvString& AsNumber(T value) {
    return AsInteger(static_cast<int64>(value));
  }
  // 12.0 at 3 gives "12"; 0.4999992 at 3 gives "0.5"; no "-" on a value that rounds to 0.
  RvString& AsNumber(double value, int32 decimals, bool16 round = kTrue, bool16 dropTrailingZeros = kTrue);

  // Reading a number at the start, after leading white space. error (when given) gets 0,
  // or 1 when no number is there (the answer is then 0), it overflows (clamped) or
  // anything but white space follows it (the number read is still answered); numChars
  // gets the units read, white space included (0 when no number is there).
  int32 GetAsNumber(int32* error = nullptr, int32* numChars = nullptr) const;
  // [sign] digits [. digits], '.' as the decimal separator; an error when anything but
  // white space follows (numChars still counts what was read), exponents included.
  double GetAsDouble(int32* error = nullptr, int32* numChars = nullptr) const;

  // Searching; kNotFound (-1) when absent. A negative start counts from 0.
  int32 IndexOfString(const RvString& s, int32 from = 0) const;
  int32 IndexOfWChar(UTF16TextChar c, int32 from = 0) const;
  int32 IndexOfCharacter(UTF16TextChar c, int32 from = 0) const { return IndexOfWChar(c, from); }
  int32 LastIndexOfCharacter(UTF16TextChar c) const;
  int32 LastIndexOfWChar(UTF16TextChar c) const { return LastIndexOfCharacter(c); }
  bool16 Contains(const RvString& s, int32 from = 0) const;
  bool16 BeginsWith(const RvString& s) const;
  bool16 EndsWith(const RvString& s) const;

  // Editing. Positions and counts are clamped to the text.
  // The n units from pos (n = kToEnd: to the end); keeps the translatable flag.
  RvString Substring(int32 pos, int32 n = kToEnd) const;
  // Inserts the first n units of s at pos.
  void Insert(const RvString& s, int32 pos = 0, int32 n = kToEnd);
  void InsertW(UTF16TextChar c, int32 pos = 0);
  // Removes n units from pos (kToEnd: to the end).
  void Remove(int32 pos = 0, int32 n = 1);
  // Drops the last n units.
  void Truncate(int32 n = 1);
  // Cuts the text at pos.
  void SetLength(int32 pos) { Remove(pos, kToEnd); }
  void StripWhiteSpace(int32 mode = kBothWhiteSpace);
  // Replaces every occurrence; answers how many.
  int32 ReplaceAll(const RvString& what, const RvString& with);

  // Bytes.
  // The UTF-8 form, zero terminated; valid until the string changes. It is made on first
  // use, so one string must not be grabbed from two threads at once.
  const char* GrabCString() const;
  // The text in a platform encoding (PlatformEncoding); unrepresentable characters
  // become '?'.
  std::string GetPlatformString(int32 encoding = kUTF8Encoding) const;
  std::string GetUTF8String() const;

  // A 32-bit count of UTF-16 units, then the units as 16-bit values. A read count larger
  // than the stream holds, or negative, sets kStreamBadData and gives a null string.
  // A read string is plain text; a read count of 0 gives a null string.
  void ReadWrite(IRvStream* stream);

  static bool IsWhiteSpace(UTF16TextChar c);

 private:
  void AppendInteger(int64 value);
  RvString& AsInteger(int64 value);
  void Changed();
  void SetFromUTF8(std::string_view text, TranslationFlag flag);

  std::u16string fText;
  mutable std::unique_ptr<std::string> fUTF8;  // GrabCString's bytes, made on demand
  bool16 fNull = kTrue;
  bool16 fTranslatable = kFalse;
  bool16 fTranslated = kFalse;
};

template <>
struct std::hash<RvString> {
  std::size_t operator()(const RvString& s) const noexcept { return std::hash<std::u16string>{}(s.GetUTF16()); }
};

// The null string, for parameters that are not given (constant-initialised, so safe to
// use from other static initialisers).
VL_API extern const RvString kNullString;
