// UTF-16 text with its character count.
#include "vellora/WideString.h"

#include <algorithm>

#include "vellora/IRvStream.h"
#include "vlhost/Strings.h"

WideString::WideString(const RvString& s) : fText(s.GetUTF16()) {}

WideString::WideString(const char* utf8) {
  if (utf8) vlhost::UTF8ToUTF16(utf8, fText);
}

WideString::WideString(std::u16string_view text) : fText(text) {}

int32 WideString::CharCount() const {
  int32 count = 0;
  for (std::size_t i = 0; i < fText.size(); ++i, ++count) {
    bool high = fText[i] >= 0xD800 && fText[i] <= 0xDBFF;
    if (high && i + 1 < fText.size() && fText[i + 1] >= 0xDC00 && fText[i + 1] <= 0xDFFF) ++i;
  }
  return count;
}

std::string WideString::GetUTF8String() const { return vlhost::ToUTF8(fText); }

void WideString::ReadWrite(IRvStream* stream) {
  if (!stream) return;
  if (stream->IsWriting()) {
    vlhost::XferUTF16(stream, fText);
    return;
  }
  std::u16string text;
  fText.clear();
  if (vlhost::XferUTF16(stream, text)) fText = std::move(text);
}
