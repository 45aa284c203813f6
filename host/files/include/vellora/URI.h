// A URI as text, with a check of its form.
#pragma once
#include <string>

#include "vellora/Types.h"

class VL_API URI {
 public:
  // Components VerifyURI can check.
  enum Component : int32 { kWholeURI = 0, kScheme = 1, kPath = 2 };

  URI() = default;
  explicit URI(std::string text) : fText(std::move(text)) {}

  const std::string& GetURI() const { return fText; }
  void SetURI(std::string text) { fText = std::move(text); }
  bool IsEmpty() const { return fText.empty(); }
  void Clear() { fText.clear(); }

  // Whether the component is well formed: a scheme of a letter followed by letters,
  // digits, "+", "-" or "."; then ":"; no control characters or spaces; every "%"
  // followed by two hex digits.
  bool16 VerifyURI(int32 component = kWholeURI) const;
  // The scheme, lower-cased ("file"); empty when there is none.
  std::string GetScheme() const;

  friend bool operator==(const URI&, const URI&) = default;

 private:
  std::string fText;
};
