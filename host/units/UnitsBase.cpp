// CUnitOfMeasure: the defaults every unit shares, reading a leading number, rendering a
// fraction, and the single-value text form most units use.
#include <charconv>
#include <cmath>
#include <string>

#include "vellora/CUnitOfMeasure.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/ObjectModel.h"
#include "vellora/StringUtils.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"

namespace {

// Turns text into points and values into text for units written as one number and a word.
// ParseSingleValue copies the text, lets EvaluateRemoveLeadingNumber cut the number off the copy,
// compares what is left with the words from CollectWords and converts last. FormatSingleValue goes
// the other way, filling a translated template and rendering the fraction separately. Separator
// and translations are looked up on each call rather than kept in the object.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A decimal separator at text[i]: "." or the session's. Answers its length, 0 for none.
std::size_t SeparatorAt(const std::u16string& text, std::size_t i, const std::u16string& session) {
  if (i < text.size() && text[i] == u'.') return 1;
  // An i equal to text.size() is fine, as compare then sees an empty piece; a larger i would
  // throw.
  if (session != u"." && text.compare(i, session.size(), session) == 0) return session.size();
  return 0;
}

}  // namespace

PluginID GetPluginID(const IRvUnknown* object) {
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(object);
  vlhost::ObjectModel* model = vlhost::ObjectModel::Current();
  if (!boss || !model) return kInvalidPlugin;
  for (ImplementationID impl : boss->GetCreatedImplementations()) {
    // The object is recognised by address among the implementations its boss has already created.
    if (boss->FindImplementation(impl) != static_cast<const void*>(object)) continue;
    const vlhost::ImplementationRecord* record = model->FindImplementation(impl);
    return record ? record->plugin : kInvalidPlugin;
  }
  return kInvalidPlugin;
}

CUnitOfMeasure::CUnitOfMeasure(IRvUnknown* boss) : CRvUnknown(boss) {}
CUnitOfMeasure::~CUnitOfMeasure() = default;

RvReal CUnitOfMeasure::GetSmallIncrement() const { return 1.0; }
RvReal CUnitOfMeasure::GetLargeIncrement() const { return 10.0; }
uint32 CUnitOfMeasure::GetUnitFlags() const { return kUnitFlagX | kUnitFlagY; }

bool16 CUnitOfMeasure::EvaluateRemoveLeadingNumber(RvString* text, RvReal* value, int16* negative) {
  if (value) *value = 0.0;
  if (negative) *negative = kFalse;
  if (!text) return kFalse;
  const std::u16string& s = text->GetUTF16();
  const std::u16string separator = CurrentDecimalSeparator().GetUTF16();

  std::size_t i = 0;
  while (i < s.size() && RvString::IsWhiteSpace(s[i])) ++i;
  bool minus = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) minus = s[i++] == u'-';
  // A "+" is read but not copied, because std::from_chars rejects a leading plus sign.
  std::string ascii(minus ? "-" : "");
  std::size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) ascii.push_back(static_cast<char>(s[i]));
  // A separator counts when digits stand before or after it: "3." and ".5" are numbers.
  if (std::size_t length = SeparatorAt(s, i, separator); length > 0) {
    // k runs ahead while i stays put, so a separator with no digit on either side is not consumed.
    std::size_t k = i + length;
    std::string fraction;
    for (; k < s.size() && IsDigit(s[k]); ++k) fraction.push_back(static_cast<char>(s[k]));
    if (digits > 0 || !fraction.empty()) {
      // Whatever the session's separator, from_chars gets a ".": with "," as separator, "3,5 mm"
      // gives "3.5" and leaves " mm", while "3." gives "3.0".
      ascii += "." + fraction + (fraction.empty() ? "0" : "");
      digits += fraction.size();
      i = k;
    }
  }
  if (digits == 0) return kFalse;

  double number = 0.0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
  (void)end;
  // A number too large for a double ends here, before text is touched and with value still 0.
  if (ec != std::errc() || !std::isfinite(number)) return kFalse;

  // rest needs its own copy of the tail, since s refers to the buffer of text, which is
  // overwritten below.
  RvString rest(std::u16string_view(s).substr(i));
  rest.StripWhiteSpace(RvString::kBothWhiteSpace);
  if (rest.IsEmpty())
    text->Clear();
  else
    *text = rest;
  if (value) *value = number;
  if (negative) *negative = minus ? kTrue : kFalse;
  return kTrue;
}

void CUnitOfMeasure::FormatFractionalPortion(RvReal value, RvString* out, int32 decimals, int16 flag) const {
  if (!out) return;
  RvString rendered;
  // 2.75 at 3 decimals renders as "2.75" and yields "75"; 12.0 with flag set renders as "12", has
  // no point and yields an empty string.
  rendered.AsNumber(std::fabs(value), decimals, kTrue, flag ? kTrue : kFalse);
  const int32 point = rendered.IndexOfWChar(u'.');
  out->SetString(point < 0 ? std::u16string() : rendered.GetUTF16().substr(static_cast<std::size_t>(point) + 1));
}

RvString CUnitOfMeasure::CurrentDecimalSeparator() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<ISessionLocaleInfo> info(session, UseDefaultIID());
  RvString separator = info ? info->GetDecimalSeparator() : RvString();
  return separator.IsEmpty() ? RvString(".", RvString::kNoTranslate) : separator;
}

RulerResourceRef CUnitOfMeasure::MakeRulerResource(int32 number) const {
  RulerResourceRef ref;
  ref.fPlugin = GetPluginID(this);
  ref.fResourceNumber = number;
  return ref;
}

void CUnitOfMeasure::FormatSingleValue(const RvReal& value, RvString& out, RvString* fraction,
                                       const char* templateKey, int32 decimals) const {
  out.Clear();
  out.SetKey(templateKey, RvString::kDontTranslateDuringCall);
  // Translation must come before the number goes in, because the template with its "^1" is the
  // key. With "^1 pt" left untranslated, 12.5 becomes "12.5 pt".
  out.Translate();
  RvString number;
  number.AsNumber(value, decimals, kTrue, kTrue);
  StringUtils::ReplaceStringParameters(&out, number, kNullString, kNullString, kNullString, kNullString, kNullString,
                                       kNullString);
  if (fraction) FormatFractionalPortion(value, fraction, decimals, 1);
}

std::vector<RvString> CUnitOfMeasure::CollectWords(std::span<const UnitWord> words, int16 mode) {
  std::vector<RvString> out;
  out.reserve(words.size());
  for (const UnitWord& word : words) {
    if (mode == 1) {
      out.emplace_back(word.literal, RvString::kNoTranslate);
      continue;
    }
    RvString translated(word.key, RvString::kDontTranslateDuringCall);
    translated.Translate();
    // The text left after a number is stripped too, so a translation with stray blanks would
    // otherwise never match.
    translated.StripWhiteSpace(RvString::kBothWhiteSpace);
    out.push_back(std::move(translated));
  }
  return out;
}

bool16 CUnitOfMeasure::ParseSingleValue(const RvString& text, RvReal& points, int16 mode,
                                        std::span<const UnitWord> words, RestTest rest) {
  RvString working(text);
  RvReal number = 0.0;
  if (!EvaluateRemoveLeadingNumber(&working, &number, nullptr)) return kFalse;
  // The base reader clears text when nothing follows the number, so both tests then agree; they
  // differ for an override that leaves an empty string that is not null.
  bool accepted = rest == RestTest::kNull ? working.IsNull() != 0 : working.empty();
  if (!accepted)
    for (const RvString& word : CollectWords(words, mode))
      if (working.IsEqual(word, kFalse, kFalse)) {
        accepted = true;
        break;
      }
  if (!accepted) return kFalse;
  // points is written only once the whole text is accepted, so a failed parse leaves the caller's
  // value alone.
  points = UnitsToPoints(number);
  return kTrue;
}
