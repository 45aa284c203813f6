// UTF-16 text with its character count, for fonts, scripting and file names.
#pragma once
#include <string>
#include <string_view>

#include "vellora/RvString.h"

class VL_API WideString {
 public:
  WideString() = default;
  explicit WideString(const RvString& s);
  // UTF-8 text.
  explicit WideString(const char* utf8);
  explicit WideString(std::u16string_view text);

  // Characters: a surrogate pair counts once.
  int32 CharCount() const;
  // UTF-16 units.
  int32 Length() const { return static_cast<int32>(fText.size()); }
  int32 NumUTF16TextChars() const { return Length(); }
  bool IsEmpty() const { return fText.empty(); }
  bool empty() const { return fText.empty(); }

  const std::u16string& GetUTF16() const { return fText; }
  const UTF16TextChar* GrabUTF16Buffer() const { return fText.c_str(); }
  std::string GetUTF8String() const;
  RvString ToRvString() const { return RvString(std::u16string_view(fText)); }

  void SetString(std::u16string_view text) { fText.assign(text); }
  void Append(std::u16string_view text) { fText.append(text); }
  void Append(UTF16TextChar c) { fText.push_back(c); }
  void Clear() { fText.clear(); }
  void clear() { fText.clear(); }

  friend bool operator==(const WideString& a, const WideString& b) { return a.fText == b.fText; }
  friend bool operator<(const WideString& a, const WideString& b) { return a.fText < b.fText; }

  // The same stream form as RvString: a 32-bit count, then 16-bit units; bounded on read.
  void ReadWrite(IRvStream* stream);

 private:
  std::u16string fText;
};
