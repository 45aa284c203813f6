// String helpers: parameters, entity escaping and embedded characters.
#include "vellora/StringUtils.h"

#include <array>

#include "vlhost/Strings.h"

namespace {
constexpr CharEntity kXMLEntities[] = {
    {u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'"', "&quot;"}, {u'\'', "&apos;"},
};

std::u16string Escaped(const std::u16string& text, CharEntityTable table) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    const CharEntity* hit = nullptr;
    for (const CharEntity& e : table)
      if (e.character == c && e.entity) hit = &e;
    if (hit)
      out += vlhost::ToUTF16(hit->entity);
    else
      out.push_back(c);
  }
  return out;
}

// New text, the translation state kept (editing operations leave it alone).
void ReplaceText(RvString& s, const std::u16string& text) {
  s.Remove(0, RvString::kToEnd);
  s.Insert(RvString(std::u16string_view(text)));
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
}  // namespace

const CharEntityTable StringUtils::kXMLPredefinedEntitiesCharsTable{kXMLEntities};

void StringUtils::ReplaceStringParameters(RvString* out, const RvString& p1, const RvString& p2, const RvString& p3,
                                          const RvString& p4, const RvString& p5, const RvString& p6,
                                          const RvString& p7) {
  if (!out) return;
  const std::array<const RvString*, 7> params{&p1, &p2, &p3, &p4, &p5, &p6, &p7};
  const std::u16string& text = out->GetUTF16();
  std::u16string result;
  result.reserve(text.size());
  bool changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
    if (text[i] != u'^' || next < u'1' || next > u'7' || params[next - u'1']->IsNull()) {
      result.push_back(text[i]);
      continue;
    }
    result += params[next - u'1']->GetUTF16();
    ++i;
    changed = true;
  }
  if (changed) ReplaceText(*out, result);
}

void StringUtils::ConvertToUIString(WideString& text, CharEntityTable table) {
  text.SetString(Escaped(text.GetUTF16(), table));
}

void StringUtils::ConvertToUIString(RvString& text, CharEntityTable table) {
  if (!text.IsNull()) ReplaceText(text, Escaped(text.GetUTF16(), table));
}

void StringUIEmbedding::ConvertEmbeddedCharacters(RvString& text) {
  const std::u16string& in = text.GetUTF16();
  if (in.find(u'<') == std::u16string::npos) return;
  std::u16string out;
  out.reserve(in.size());
  bool changed = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'<' && i + 5 < in.size() && in[i + 5] == u'>') {
      int value = 0;
      bool hex = true;
      for (std::size_t k = 1; k <= 4 && hex; ++k) {
        int d = HexDigit(in[i + k]);
        hex = d >= 0;
        value = value * 16 + d;
      }
      if (hex && value != 0) {
        out.push_back(static_cast<char16_t>(value));
        i += 5;
        changed = true;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  if (changed) ReplaceText(text, out);
}
