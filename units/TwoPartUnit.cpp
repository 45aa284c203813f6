// Formatting and parsing of the two-part units, with the session's decimal separator in
// the remainder.
#include "TwoPartUnit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vellora/StringUtils.h"

namespace {

// Turns a length counted in units of twelve parts into text and back. Format splits the value into
// a whole number and twelfths and fills the unit's template; Parse takes off a leading number and
// a unit word, reads the rest as twelfths and passes the sum to UnitsToPoints. Template and words
// come from the derived class through GetTextForm. The remainder's decimal separator is localized
// on the way out and turned back into a period before it is read.
constexpr RvReal kTwelfths = 12.0;
// A value between this and zero counts as zero, so that rounding noise such as -1e-9 gets no minus
// sign.
constexpr RvReal kNegativeBelow = -1e-8;
constexpr int32 kRemainderDecimals = 3;
// Whole parts stay where a step away from zero still fits an int32.
constexpr RvReal kLargestWhole = 2147483646.0;

bool ReadsAsNumber(const RvString& text) {
  int32 error = 0;
  text.GetAsDouble(&error, nullptr);
  return error == 0;
}

// "6.5" becomes "6,5" where the separator is ",", when what stands before the "." is a
// number.
void LocalizeDecimalSeparator(RvString& text, const RvString& separator) {
  const int32 at = text.IndexOfWChar(u'.', 0);
  if (at < 0) return;
  RvString before(text);
  before.Remove(at, RvString::kToEnd);
  if (!ReadsAsNumber(before)) return;
  text.Remove(at, 1);
  text.Insert(separator, at, RvString::kToEnd);
}

// The separator, else the translated fallback, becomes "." when what stands
// before it is a number or nothing.
void NormalizeDecimalSeparator(RvString& text, RvString separator) {
  int32 at = text.IndexOfString(separator, 0);
  if (at < 0) {
    separator = RvString("localizedDecimal", RvString::kDontTranslateDuringCall);
    separator.Translate();
    at = separator.IsEmpty() ? -1 : text.IndexOfString(separator, 0);
  }
  if (at < 0) return;
  RvString before(text);
  before.Remove(at, RvString::kToEnd);
  if (!ReadsAsNumber(before) && !before.IsEmpty()) return;
  // The separator may be longer than one character, so its full length goes before the single
  // period takes its place: "6,5" becomes "6.5".
  text.Remove(at, separator.CharCount());
  text.InsertW(u'.', at);
}

// The first word whose length of text starts the working string, removed from it.
bool RemoveLeadingWord(RvString& working, const std::array<const RvString*, 3>& words) {
  for (const RvString* word : words) {
    const RvString start = working.Substring(0, word->CharCount());
    if (!start.IsEqual(*word, kFalse, kFalse)) continue;
    working.Remove(0, word->CharCount());
    return true;
  }
  return false;
}

}  // namespace

void TwoPartUnit::Format(const RvReal& value, RvString& out, RvString* fraction) const {
  out.Clear();
  out.SetKey(GetTextForm().templateKey, RvString::kDontTranslateDuringCall);
  out.Translate();

  const bool negative = value < kNegativeBelow;
  // NaN and very large values are dealt with before the cast, because converting a floating-point
  // value that does not fit an int32 is undefined in C++.
  const RvReal bounded = std::isnan(value) ? 0.0 : std::clamp(value, -kLargestWhole, kLargestWhole);
  int32 whole = static_cast<int32>(std::trunc(bounded));
  RvString remainder;
  // 3.5 gives whole 3 and remainder 6. For -3.5 the whole part is -3 and fabs makes the remainder
  // 6 again, so the sign appears only once.
  remainder.AsNumber(std::fabs((bounded - whole) * kTwelfths), kRemainderDecimals, kTrue, kTrue);
  // Rounding to three decimals can fill up the twelfths: 2.99999 leaves 11.99988, which rounds to
  // 12. The remainder then becomes 0 and the whole part 3, or -3 for the negative value.
  if (remainder == "12") {
    remainder.AsNumber(0.0, kRemainderDecimals, kTrue, kTrue);
    whole += negative ? -1 : 1;
  }
  LocalizeDecimalSeparator(remainder, CurrentDecimalSeparator());

  RvString wholeText;
  wholeText.AsNumber(whole);
  StringUtils::ReplaceStringParameters(&out, wholeText, remainder, kNullString, kNullString, kNullString,
                                       kNullString, kNullString);
  // An integer 0 cannot show a sign, so without this -0.5 would read the same as 0.5.
  if (negative && whole == 0) out.InsertW(u'-', 0);
  if (fraction) *fraction = remainder;
}

bool16 TwoPartUnit::Parse(const RvString& text, RvReal& points, int16 mode) {
  const TextForm& form = GetTextForm();
  RvString working(text);
  RvReal whole = 0.0;
  int16 negative = kFalse;
  // The sign is also returned by itself, because in "-0p6" the whole part is 0 and cannot carry it
  // to the remainder.
  const bool16 read = EvaluateRemoveLeadingNumber(&working, &whole, &negative);

  const std::array<UnitWord, 3> table{form.abbreviation, form.singular, form.plural};
  const std::vector<RvString> words = CollectWords(table, mode);
  const RvString& abbreviation = words[0];
  const RvString& singular = words[1];
  const RvString& plural = words[2];

  if (read && (working.IsNull() || working.IsEqual(abbreviation, kFalse, kFalse) ||
               working.IsEqual(singular, kFalse, kFalse) || working.IsEqual(plural, kFalse, kFalse))) {
    points = UnitsToPoints(whole);
    return kTrue;
  }
  if (working.IsNull()) return kFalse;
  // No leading number is required here, so "p6" can be read as a remainder alone. The plural is
  // tried before the singular because "Picas" begins with "Pica", and an "s" would be left in
  // front of the remainder.
  if (!RemoveLeadingWord(working, {&plural, &singular, &abbreviation})) return kFalse;

  NormalizeDecimalSeparator(working, CurrentDecimalSeparator());
  int32 error = 0;
  RvReal remainder = working.GetAsDouble(&error, nullptr);
  if (error != 0) return kFalse;
  // The remainder takes the sign of the whole part: "-3p6" gives -6 / 12 + -3 = -3.5, not -2.5.
  // The caller's points are written only after all the text has been read.
  if (negative) remainder = -remainder;
  points = UnitsToPoints(remainder / kTwelfths + whole);
  return kTrue;
}
