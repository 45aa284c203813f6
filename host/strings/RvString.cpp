// The host's string: text, translation state, numbers, searching and editing, bytes.
#include "vellora/RvString.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "vellora/IRvStream.h"
#include "vellora/WideString.h"
#include "vlhost/Strings.h"

// Holds text as UTF-16 and converts it to and from UTF-8, platform encodings, numbers and streams.
// Beside the text a string keeps a null flag, a translatable flag and a translated flag, which the
// setters fix together and Translate reads. Indexes and counts are in UTF-16 units, so a character
// above U+FFFF takes two. Code that changes the text must call Changed() afterwards, because
// GrabCString hands out a cached UTF-8 copy. Conversions replace malformed input instead of
// stopping, and the editing calls clamp positions that lie outside the text.
const RvString kNullString;

namespace vlhost {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

void AppendUTF16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  // Splits the rest into two groups of ten bits. U+1F600 leaves 0xF600: the upper bits 0x3D give
  // 0xD83D and the lower bits 0x200 give 0xDE00.
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The lead byte's high bits tell the length and each later byte carries six bits: U+20AC becomes
// E2 82 AC. Surrogates are not checked for here; UTF16ToUTF8 joins or replaces them first.
void AppendUTF8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// One UTF-8 sequence at in[i]; advances i by at least one byte.
char32_t DecodeUTF8(std::string_view in, std::size_t& i, bool& valid) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  // Length 0 is a continuation byte with no lead before it. Lead bytes above 0xF4 could only
  // encode values past U+10FFFF. The size test keeps the loop below from reading past the end of a
  // cut-off sequence.
  if (length == 0 || b0 > 0xF4 || i + length > in.size()) {
    valid = false;
    ++i;
    return kReplacement;
  }
  // Masks the length marker off the lead byte. For C3 A9 the length is 2, the mask 0x1F leaves 3,
  // and (3 << 6) | 0x29 gives 0xE9.
  char32_t cp = b0 & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      valid = false;
      // Skips only the lead byte, so the byte that broke the sequence gets its own chance: E2 82
      // 41 yields two replacements and then 'A'.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point allowed for each length, indexed by the length. It refuses overlong forms
  // such as C0 80, which would otherwise decode to 0.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    valid = false;
    ++i;
    return kReplacement;
  }
  i += length;
  return cp;
}
}  // namespace

// False means that something was replaced; out is complete either way. The input must not be a
// view of out, which is cleared before it is read.
bool UTF8ToUTF16(std::string_view in, std::u16string& out) {
  out.clear();
  // Enough for the whole result, as no sequence yields more UTF-16 units than it has bytes.
  out.reserve(in.size());
  bool valid = true;
  for (std::size_t i = 0; i < in.size();) AppendUTF16(DecodeUTF8(in, i, valid), out);
  return valid;
}

bool UTF16ToUTF8(std::u16string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  bool valid = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    // A high half joins only with a low half right after it: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and the extra ++i steps over the second unit. A half without its
    // partner becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
      valid = false;
    }
    AppendUTF8(c, out);
  }
  return valid;
}

}  // namespace vlhost

namespace {

// A null result tells the callers that there is no conversion to run, and both then work with
// UTF-8 bytes.
const char* IconvName(int32 encoding) {
  switch (encoding) {
    case RvString::kISOLatin1Encoding:
      return "ISO-8859-1";
    case RvString::kShiftJISEncoding:
      return "SHIFT_JIS";
    default:
      return nullptr;
  }
}

// Converts with iconv; a sequence the target cannot take becomes `bad` and the
// conversion goes on after one unit of the input (unitSize bytes).
bool Iconv(const char* to, const char* from, std::string_view in, std::string_view bad, std::size_t unitSize,
           std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  // iconv wants a non-const pointer for its input, though it does not write through it.
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[256];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r != static_cast<std::size_t>(-1)) continue;
    // The output buffer was full, which is no error: its bytes are already appended and src has
    // moved on, so the next round continues with an empty buffer.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: skip one unit of input.
    out.append(bad);
    std::size_t skip = std::min(unitSize, srcLeft);
    src += skip;
    srcLeft -= skip;
    // Puts the converter back into its initial state, so that the broken sequence does not affect
    // what follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // A last call without input lets a stateful target encoding write its closing bytes, if it has
  // any.
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, dst - buffer);
  iconv_close(cd);
  return true;
}

// Maps one unit to one unit, so the length and all indexes stay as they were. Units outside the
// listed ranges, surrogates among them, come back unchanged.
char16_t LowerUnit(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
    return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);  // full-width Latin
  // Capitals and small letters alternate in these ranges, with the capital on the even value:
  // 0x100 goes to 0x101. In the ranges tested two lines further down the capital is on the odd
  // value: 0x139 goes to 0x13A.
  bool pairedLatin = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (pairedLatin && c % 2 == 0) return static_cast<char16_t>(c + 1);
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return static_cast<char16_t>(c + 1);
  if (c == 0x178) return 0xFF;
  return c;
}

char16_t UpperUnit(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  // 0xF7 is the division sign and not a letter. 0x3C2, the final sigma, has no capital 0x20 below
  // it, so it stays as it is. 0xDF lies below the range and is also kept.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
  bool pairedLatin = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (pairedLatin && c % 2 == 1) return static_cast<char16_t>(c - 1);
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 0) return static_cast<char16_t>(c - 1);
  if (c == 0xFF) return 0x178;
  return c;
}

std::u16string Lowered(const std::u16string& s) {
  std::u16string out(s);
  for (char16_t& c : out) c = LowerUnit(c);
  return out;
}

// A position past the end becomes the end, so an insertion there appends.
int32 ClampIndex(int32 pos, std::size_t size) {
  if (pos < 0) return 0;
  return static_cast<std::size_t>(pos) > size ? static_cast<int32>(size) : pos;
}

// The count of units from pos, clamped to what the text holds there.
std::size_t ClampCount(int32 n, int32 pos, std::size_t size) {
  if (n <= 0) return 0;
  // The subtraction is unsigned, so pos must lie within the text; callers pass it through
  // ClampIndex first or use 0.
  return std::min(static_cast<std::size_t>(n), size - static_cast<std::size_t>(pos));
}

bool AllZeros(const std::string& s) {
  return s.find_first_not_of("-0.") == std::string::npos;
}

// A real with the decimals: rounded half away from zero (else cut toward zero), trailing
// zeros dropped when asked, and no sign on a value that comes out as zero.
std::string FormatReal(double value, int32 decimals, bool round, bool dropTrailingZeros) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  decimals = std::clamp(decimals, 0, 15);
  double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  // Below 2^52 a double can still have a fraction. The limit stays under that, and a larger value
  // goes to snprintf as it is, having nothing left to round.
  if (std::fabs(scaled) < 4.0e15) {
    // A nudge of a few units in the last place keeps 2.675 from rounding as 2.67499...;
    // it is kept to units in the last place so that it never reaches the next decimal of
    // a large value (1e9 with three decimals stays 1000000000).
    const double ulp = std::nextafter(std::fabs(scaled), HUGE_VAL) - std::fabs(scaled);
    // The nudge matters for cutting too: 0.29 * 100 comes out as 28.999999999999996, which would
    // be cut to 28; with 1e-12 added it gives 29. It takes the sign of the value, so negative
    // numbers move away from zero in the same way.
    const double nudge = std::fabs(scaled) < 0x1p45 ? std::copysign(std::max(4 * ulp, 1e-12), scaled) : 0.0;
    scaled = round ? std::round(scaled + nudge) : std::trunc(scaled + nudge);
    value = scaled / scale;
  }
  // The largest double with 15 decimals takes 325 characters.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals), value);
  std::string text(buffer);
  // "12.50" becomes "12.5", and "12.00" becomes "12." and then "12". The test for a point protects
  // whole numbers: without it "100" would shrink to "1".
  if (dropTrailingZeros && text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // -0.004 with two decimals prints as "-0.00"; this takes the sign off.
  if (text.front() == '-' && AllZeros(text)) text.erase(0, 1);
  return text;
}

std::u16string ASCII16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// ---- Construction ----

RvString::RvString(const char* text, TranslationFlag flag) {
  // A null pointer leaves the members at their defaults instead of making an empty text.
  if (text) SetFromUTF8(text, flag);
}

RvString::RvString(std::string_view text, TranslationFlag flag) { SetFromUTF8(text, flag); }

RvString::RvString(std::u16string_view text) : fText(text), fNull(kFalse) {}

RvString::RvString(const WideString& text) : fText(text.GetUTF16()), fNull(kFalse) {}

RvString::RvString(const RvString& other)
    : fText(other.fText),
      fNull(other.fNull),
      fTranslatable(other.fTranslatable),
      fTranslated(other.fTranslated) {}

RvString::RvString(RvString&& other) noexcept
    : fText(std::move(other.fText)),
      fNull(other.fNull),
      fTranslatable(other.fTranslatable),
      fTranslated(other.fTranslated) {
  // Leaves the source as a proper null string; a moved-from std::u16string alone has no promised
  // content, and its flags would still describe the old text.
  other.Clear();
}

RvString& RvString::operator=(const RvString& other) {
  if (this == &other) return *this;
  fText = other.fText;
  fNull = other.fNull;
  fTranslatable = other.fTranslatable;
  fTranslated = other.fTranslated;
  Changed();
  return *this;
}

RvString& RvString::operator=(RvString&& other) noexcept {
  // Needed for correctness here: on self-assignment other.Clear() would wipe the string.
  if (this == &other) return *this;
  fText = std::move(other.fText);
  fNull = other.fNull;
  fTranslatable = other.fTranslatable;
  fTranslated = other.fTranslated;
  Changed();
  other.Clear();
  return *this;
}

RvString& RvString::operator=(const char* text) {
  if (!text) {
    Clear();
    return *this;
  }
  SetFromUTF8(text, kDontTranslateDuringCall);
  return *this;
}

RvString::~RvString() = default;

// Drops the cached UTF-8 copy, which also ends the life of any pointer GrabCString gave out.
void RvString::Changed() { fUTF8.reset(); }

void RvString::SetFromUTF8(std::string_view text, TranslationFlag flag) {
  // The conversion must come before Changed(): text may point into this string's own UTF-8 cache,
  // as when a GrabCString result is assigned back.
  vlhost::UTF8ToUTF16(text, fText);
  fNull = kFalse;
  // kDontTranslateDuringCall only puts the lookup off: the string is still a key, and a later
  // Translate() works. With kNoTranslate it does nothing.
  fTranslatable = flag == kNoTranslate ? kFalse : kTrue;
  fTranslated = kFalse;
  Changed();
  if (flag == kTranslateDuringCall) Translate();
}

// ---- Setting ----

void RvString::SetCString(const char* text, TranslationFlag flag) {
  if (!text) {
    Clear();
    return;
  }
  SetFromUTF8(text, flag);
}

void RvString::SetCString(std::string_view text, TranslationFlag flag) { SetFromUTF8(text, flag); }

void RvString::SetString(const RvString& other) { *this = other; }

void RvString::SetString(std::u16string_view text, TranslationFlag flag) {
  fText.assign(text);
  fNull = kFalse;
  fTranslatable = flag == kNoTranslate ? kFalse : kTrue;
  fTranslated = kFalse;
  Changed();
  if (flag == kTranslateDuringCall) Translate();
}

void RvString::SetString(const WideString& text) { SetString(std::u16string_view(text.GetUTF16()), kNoTranslate); }

void RvString::SetKey(const char* key, TranslationFlag flag) { SetCString(key, flag); }

void RvString::SetKey(const RvString& key, TranslationFlag flag) {
  if (key.IsNull()) {
    Clear();
    return;
  }
  SetString(std::u16string_view(key.fText), flag);
}

void RvString::SetPlatformString(std::string_view bytes, int32 encoding) {
  const char* name = IconvName(encoding);
  std::string utf8;
  // Bytes in an encoding without a converter are taken as UTF-8. Otherwise each byte that cannot
  // be converted becomes U+FFFD, written here as its three UTF-8 bytes.
  if (!name || !Iconv("UTF-8", name, bytes, "\xEF\xBF\xBD", 1, utf8)) utf8.assign(bytes);
  SetFromUTF8(utf8, kNoTranslate);
}

void RvString::Clear() {
  fText.clear();
  fNull = kTrue;
  fTranslatable = kFalse;
  fTranslated = kFalse;
  Changed();
}

// ---- Translation ----

void RvString::Translate() {
  if (!fTranslatable || fTranslated) return;
  // Set before the lookup, so a key without a translation keeps its own text and is not looked up
  // again. It also keeps a translated text from being used as a key.
  fTranslated = kTrue;
  std::u16string text;
  if (!vlhost::LookUpTranslation(fText, text)) return;
  fText = std::move(text);
  fNull = kFalse;
  Changed();
}

void RvString::SetTranslatable(bool16 translatable) {
  // Only the change from off to on makes a new lookup possible; setting the flag again on a
  // translated string does not.
  if (translatable && !fTranslatable) fTranslated = kFalse;
  fTranslatable = translatable ? kTrue : kFalse;
}

// ---- Access and comparison ----

UTF16TextChar RvString::GetWChar(int32 index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fText.size()) return 0;
  return fText[static_cast<std::size_t>(index)];
}

// Compares the text alone: a null string equals an empty one, and the translation flags do not
// count.
bool operator==(const RvString& a, const RvString& b) { return a.fText == b.fText; }

bool operator==(const RvString& a, const char* b) {
  if (!b) return a.fText.empty();
  return a.fText == vlhost::ToUTF16(b);
}

bool operator<(const RvString& a, const RvString& b) { return a.fText < b.fText; }

bool operator>(const RvString& a, const RvString& b) { return b.fText < a.fText; }

int32 RvString::Compare(bool16 caseSensitive, const RvString& other) const {
  // Case is folded unit by unit and the order is that of the UTF-16 values, not of any language.
  // The next line reduces the result to -1, 0 or 1.
  int r = caseSensitive ? fText.compare(other.fText) : Lowered(fText).compare(Lowered(other.fText));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool16 RvString::IsEqual(const RvString& other, bool16 caseSensitive, bool16) const {
  return Compare(caseSensitive, other) == 0 ? kTrue : kFalse;
}

void RvString::ToLower() {
  for (char16_t& c : fText) c = LowerUnit(c);
  Changed();
}

void RvString::ToUpper() {
  for (char16_t& c : fText) c = UpperUnit(c);
  Changed();
}

// ---- Appending and numbers ----

void RvString::Append(const RvString& other) { Append(std::u16string_view(other.fText)); }

void RvString::Append(const char* utf8) {
  if (utf8) Append(std::u16string_view(vlhost::ToUTF16(utf8)));
}

void RvString::Append(std::u16string_view text) {
  fText.append(text);
  // Even an empty text makes a null string non-null.
  fNull = kFalse;
  Changed();
}

void RvString::AppendW(UTF16TextChar c) {
  fText.push_back(c);
  fNull = kFalse;
  Changed();
}

void RvString::AppendInteger(int64 value) { Append(std::u16string_view(ASCII16(std::to_string(value)))); }

void RvString::AppendNumber(double value, int32 decimals, bool16 round, bool16 dropTrailingZeros) {
  Append(std::u16string_view(ASCII16(FormatReal(value, decimals, round != 0, dropTrailingZeros != 0))));
}

RvString& RvString::AsInteger(int64 value) {
  // kNoTranslate keeps the digits from being looked up as a key.
  SetString(std::u16string_view(ASCII16(std::to_string(value))), kNoTranslate);
  return *this;
}

RvString& RvString::AsNumber(double value, int32 decimals, bool16 round, bool16 dropTrailingZeros) {
  SetString(std::u16string_view(ASCII16(FormatReal(value, decimals, round != 0, dropTrailingZeros != 0))),
            kNoTranslate);
  return *this;
}

int32 RvString::GetAsNumber(int32* error, int32* numChars) const {
  std::size_t i = 0;
  while (i < fText.size() && IsWhiteSpace(fText[i])) ++i;
  bool negative = false;
  if (i < fText.size() && (fText[i] == u'-' || fText[i] == u'+')) negative = fText[i++] == u'-';
  std::size_t digitsStart = i;
  int64 value = 0;
  bool overflow = false;
  for (; i < fText.size() && IsDigit(fText[i]); ++i) {
    value = value * 10 + (fText[i] - u'0');
    // Holds the value at 2147483648, so a long run of digits cannot overflow the int64. That is
    // one more than INT32_MAX because "-2147483648" is still valid.
    if (value > static_cast<int64>(INT32_MAX) + 1) {
      overflow = true;
      value = static_cast<int64>(INT32_MAX) + 1;
    }
  }
  bool none = i == digitsStart;
  if (negative) value = -value;
  // Can only be tested once the sign is known: "2147483648" answers INT32_MAX with an error, while
  // the same digits after a minus fit.
  if (value > INT32_MAX) {
    overflow = true;
    value = INT32_MAX;
  }
  // Text after the number, other than white space, makes the whole text no number, as
  // for GetAsDouble: "Red 12" and "3 4" do not convert; the number read is still answered.
  std::size_t rest = i;
  while (rest < fText.size() && IsWhiteSpace(fText[rest])) ++rest;
  const bool trailing = !none && rest < fText.size();
  if (error) *error = none || overflow || trailing ? 1 : 0;
  // Counts leading white space and the sign as well as the digits, but not white space after them.
  if (numChars) *numChars = none ? 0 : static_cast<int32>(i);
  return none ? 0 : static_cast<int32>(value);
}

double RvString::GetAsDouble(int32* error, int32* numChars) const {
  std::size_t i = 0;
  while (i < fText.size() && IsWhiteSpace(fText[i])) ++i;
  bool negative = false;
  if (i < fText.size() && (fText[i] == u'-' || fText[i] == u'+')) negative = fText[i++] == u'-';
  std::string ascii;
  std::size_t mantissaDigits = 0;
  for (; i < fText.size() && IsDigit(fText[i]); ++i, ++mantissaDigits) ascii.push_back(static_cast<char>(fText[i]));
  if (i < fText.size() && fText[i] == u'.') {
    std::size_t k = i + 1;
    std::string fraction;
    for (; k < fText.size() && IsDigit(fText[k]); ++k) fraction.push_back(static_cast<char>(fText[k]));
    // A point counts only with a digit on at least one side: "5." and ".5" are numbers, "." is
    // not. With "5." the point is consumed but left out of ascii.
    if (mantissaDigits > 0 || !fraction.empty()) {
      if (ascii.empty()) ascii = "0";
      if (!fraction.empty()) ascii += "." + fraction;
      mantissaDigits += fraction.size();
      i = k;
    }
  }
  if (mantissaDigits == 0) {
    if (error) *error = 1;
    if (numChars) *numChars = 0;
    return 0.0;
  }
  double value = 0.0;
  // from_chars always takes '.' as the decimal point, whatever the locale. The sign was read
  // separately and is applied at the end.
  auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  (void)end;
  bool bad = false;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is an error.
    bool tiny = ascii.find("e-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::max();
    bad = !tiny;
  } else if (ec != std::errc()) {
    value = 0.0;
    bad = true;
  }
  // Anything but white space after the number makes the whole text no number: "3p6xyz"
  // is not 3 picas 6, and "1e3" is not 1000.
  std::size_t rest = i;
  while (rest < fText.size() && IsWhiteSpace(fText[rest])) ++rest;
  if (rest < fText.size()) bad = true;
  if (error) *error = bad ? 1 : 0;
  if (numChars) *numChars = static_cast<int32>(i);
  return negative ? -value : value;
}

// ---- Searching ----

int32 RvString::IndexOfString(const RvString& s, int32 from) const {
  std::size_t start = static_cast<std::size_t>(std::max(from, 0));
  // A start equal to the length is allowed, because an empty string is found there; IndexOfWChar
  // refuses it, as no unit can be.
  if (start > fText.size()) return kNotFound;
  std::size_t at = fText.find(s.fText, start);
  return at == std::u16string::npos ? kNotFound : static_cast<int32>(at);
}

int32 RvString::IndexOfWChar(UTF16TextChar c, int32 from) const {
  std::size_t start = static_cast<std::size_t>(std::max(from, 0));
  if (start >= fText.size()) return kNotFound;
  std::size_t at = fText.find(c, start);
  return at == std::u16string::npos ? kNotFound : static_cast<int32>(at);
}

int32 RvString::LastIndexOfCharacter(UTF16TextChar c) const {
  std::size_t at = fText.rfind(c);
  return at == std::u16string::npos ? kNotFound : static_cast<int32>(at);
}

bool16 RvString::Contains(const RvString& s, int32 from) const { return IndexOfString(s, from) >= 0 ? kTrue : kFalse; }

bool16 RvString::BeginsWith(const RvString& s) const { return fText.starts_with(s.fText) ? kTrue : kFalse; }

bool16 RvString::EndsWith(const RvString& s) const { return fText.ends_with(s.fText) ? kTrue : kFalse; }

// ---- Editing ----

RvString RvString::Substring(int32 pos, int32 n) const {
  RvString out;
  // Part of a null string is null again, whereas an empty part of a real text is empty but not
  // null.
  if (fNull) return out;
  int32 at = ClampIndex(pos, fText.size());
  out.fText = fText.substr(static_cast<std::size_t>(at), ClampCount(n, at, fText.size()));
  out.fNull = kFalse;
  // The part takes over the flags, so a piece of translated text is not looked up as a key.
  out.fTranslatable = fTranslatable;
  out.fTranslated = fTranslated;
  return out;
}

void RvString::Insert(const RvString& s, int32 pos, int32 n) {
  int32 at = ClampIndex(pos, fText.size());
  // n limits how much of s goes in, counted from its start; a count of zero or less inserts
  // nothing.
  fText.insert(static_cast<std::size_t>(at), s.fText, 0, ClampCount(n, 0, s.fText.size()));
  fNull = kFalse;
  Changed();
}

void RvString::InsertW(UTF16TextChar c, int32 pos) {
  fText.insert(static_cast<std::size_t>(ClampIndex(pos, fText.size())), 1, c);
  fNull = kFalse;
  Changed();
}

void RvString::Remove(int32 pos, int32 n) {
  int32 at = ClampIndex(pos, fText.size());
  fText.erase(static_cast<std::size_t>(at), ClampCount(n, at, fText.size()));
  // The null flag is left alone, so a text with everything removed is empty and not null.
  Changed();
}

void RvString::Truncate(int32 n) {
  if (n <= 0) return;
  // n is the number of units to take off the end, not the length to keep: Truncate(2) on "abcde"
  // leaves "abc". A count above the length empties the text.
  fText.resize(fText.size() - std::min(static_cast<std::size_t>(n), fText.size()));
  Changed();
}

void RvString::StripWhiteSpace(int32 mode) {
  // Any mode other than the two one-sided ones strips both ends.
  bool leading = mode != kTrailingWhiteSpace;
  bool trailing = mode != kLeadingWhiteSpace;
  std::size_t end = fText.size();
  if (trailing)
    while (end > 0 && IsWhiteSpace(fText[end - 1])) --end;
  std::size_t start = 0;
  if (leading)
    while (start < end && IsWhiteSpace(fText[start])) ++start;
  fText = fText.substr(start, end - start);
  Changed();
}

int32 RvString::ReplaceAll(const RvString& what, const RvString& with) {
  // An empty search text would match at the same place forever, since from would not advance.
  if (what.fText.empty()) return 0;
  int32 count = 0;
  std::u16string out;
  std::size_t from = 0;
  for (std::size_t at; (at = fText.find(what.fText, from)) != std::u16string::npos; from = at + what.fText.size()) {
    // The result is built apart from fText, so what and with may be this very string. Inserted
    // text is not searched again: "a" replaced by "aa" in "aXa" gives "aaXaa" and a count of 2.
    out.append(fText, from, at - from);
    out.append(with.fText);
    ++count;
  }
  if (count == 0) return 0;
  out.append(fText, from, std::u16string::npos);
  fText = std::move(out);
  Changed();
  return count;
}

bool RvString::IsWhiteSpace(UTF16TextChar c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// ---- Bytes ----

const char* RvString::GrabCString() const {
  // The pointer stays good until the text next changes or the string is destroyed. Copying a
  // string does not copy the cache.
  if (!fUTF8) fUTF8 = std::make_unique<std::string>(vlhost::ToUTF8(fText));
  return fUTF8->c_str();
}

std::string RvString::GetUTF8String() const { return vlhost::ToUTF8(fText); }

std::string RvString::GetPlatformString(int32 encoding) const {
  std::string utf8 = vlhost::ToUTF8(fText);
  const char* name = IconvName(encoding);
  if (!name) return utf8;
  // The input is walked as UTF-32 so that a character the target lacks is skipped whole.
  std::u32string wide;
  for (std::size_t i = 0; i < fText.size(); ++i) {
    char32_t c = fText[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < fText.size() && fText[i + 1] >= 0xDC00 && fText[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (fText[++i] - 0xDC00);
    wide.push_back(c);
  }
  std::string_view in(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char32_t));
  std::string out;
  // The byte order is named to match how char32_t lies in memory, so iconv neither expects nor
  // needs a byte order mark.
  const char* from = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
  if (!Iconv(name, from, in, "?", sizeof(char32_t), out)) return utf8;
  return out;
}

// ---- Streams ----

void RvString::ReadWrite(IRvStream* stream) {
  if (!stream) return;
  if (stream->IsWriting()) {
    // Only the text is stored; the null and translation flags are not.
    vlhost::XferUTF16(stream, fText);
    return;
  }
  std::u16string text;
  Clear();
  // A count of 0 reads back as a null string, so unnamed things stay unnamed.
  if (!vlhost::XferUTF16(stream, text) || text.empty()) return;
  // Text from a stream is content and not a key, so Translate() leaves it alone.
  SetString(std::u16string_view(text), kNoTranslate);
}

namespace vlhost {
// A 32-bit count of UTF-16 units, then the units; a stored count is never trusted
// beyond the bytes that remain.
bool XferUTF16(IRvStream* stream, std::u16string& text) {
  if (stream->IsWriting()) {
    int32 count = static_cast<int32>(std::min<std::size_t>(text.size(), INT32_MAX));
    stream->XferInt32(count);
    stream->XferInt16(reinterpret_cast<uint16*>(text.data()), count);
    return stream->GetError() == kStreamOK;
  }
  int32 count = 0;
  stream->XferInt32(count);
  // Cleared before the first check, so every failure below leaves the caller with an empty text.
  text.clear();
  if (stream->GetError() != kStreamOK) return false;
  // Dividing the remaining bytes avoids the overflow that count * 2 could cause. With 9 bytes
  // left, 4 units pass and 5 are refused, before memory for them is allocated.
  if (count < 0 || count > stream->GetRemaining() / 2) {
    stream->SetError(kStreamBadData);
    return false;
  }
  // Reads into a separate string, so that a transfer failing halfway does not hand out partial
  // text.
  std::u16string read(static_cast<std::size_t>(count), u'\0');
  stream->XferInt16(reinterpret_cast<uint16*>(read.data()), count);
  if (stream->GetError() != kStreamOK) return false;
  text = std::move(read);
  return true;
}
}  // namespace vlhost
