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

// A surrogate pair counts as one character and a lone surrogate as one too. The three units 0x0041
// 0xD83D 0xDE00 give 2: the loop steps over the low half.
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
    int32 count = static_cast<int32>(std::min<std::size_t>(fText.size(), INT32_MAX));
    stream->XferInt32(count);
    for (int32 k = 0; k < count; ++k) {
      uint16 unit = fText[static_cast<std::size_t>(k)];
      stream->XferInt16(unit);
    }
    return;
  }
  int32 count = 0;
  stream->XferInt32(count);
  fText.clear();
  if (stream->GetError() != kStreamOK) return;
  // A unit takes two bytes, so with 10 bytes left a count of 5 passes and 6 is refused. The check
  // comes before the allocation, so a damaged count cannot ask for a huge buffer.
  if (count < 0 || count > stream->GetRemaining() / 2) {
    stream->SetError(kStreamBadData);
    return;
  }
  // Units go into a local first: a read that fails midway leaves the text empty, not half filled.
  std::u16string text(static_cast<std::size_t>(count), u'\0');
  for (char16_t& c : text) {
    uint16 unit = 0;
    stream->XferInt16(unit);
    c = unit;
  }
  if (stream->GetError() == kStreamOK) fText = std::move(text);
}
