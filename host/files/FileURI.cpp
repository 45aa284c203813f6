// URIs and the host's utility between files and "file:" URIs.
#include <cctype>

#include "vellora/CRvUnknown.h"
#include "vellora/IFileUriUtils.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kFileUriUtilsImpl{0xf0801};

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Valid only for characters that IsHex accepts; 'f' and 'F' both give 15.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Characters written as they are in a file URI's path.
bool IsPlainPathChar(unsigned char c) {
  // In the C locale isalnum accepts ASCII only, so the bytes of other UTF-8 characters are
  // escaped. The '/' stays because it separates folders.
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::size_t SchemeEnd(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::string::npos;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::string::npos;
  }
  return std::string::npos;
}

// Refuses spaces, control characters and any '%' without two hex digits after it, such as the end
// of "a%2". Bytes above 0x7f pass.
bool EscapesValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7f) return false;
    if (c != '%') continue;
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
    i += 2;
  }
  return true;
}

}  // namespace

bool16 URI::VerifyURI(int32 component) const {
  const std::size_t colon = SchemeEnd(fText);
  switch (component) {
    case kScheme: return colon != std::string::npos;
    // Covers all that follows the colon, so an authority or a query is checked along with the
    // path.
    case kPath: return colon != std::string::npos && EscapesValid(std::string_view(fText).substr(colon + 1));
    default: return colon != std::string::npos && EscapesValid(fText);
  }
}

std::string URI::GetScheme() const {
  const std::size_t colon = SchemeEnd(fText);
  if (colon == std::string::npos) return {};
  std::string scheme = fText.substr(0, colon);
  // Schemes ignore case; lowering it lets callers compare "FILE" with "file".
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

class FileUriUtils : public CRvUnknown<IFileUriUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 FileToURI(const VlFile& file, URI& out) const override {
    out.Clear();
    if (file.IsEmpty()) return kFalse;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "file://";
    // The byte must be unsigned: a negative char would give a negative index into kDigits.
    for (unsigned char c : file.GetNormalized().GetPathString()) {
      if (IsPlainPathChar(c)) {
        text.push_back(static_cast<char>(c));
        continue;
      }
      text.push_back('%');
      text.push_back(kDigits[c >> 4]);
      text.push_back(kDigits[c & 15]);
    }
    out.SetURI(std::move(text));
    return kTrue;
  }

  bool16 URIToFile(const URI& uri, VlFile& out) const override {
    out = VlFile();
    // The decoding loop below relies on this check: it reads two digits after each '%' without
    // testing the length.
    if (!uri.VerifyURI(URI::kWholeURI) || uri.GetScheme() != "file") return kFalse;
    std::string_view rest = std::string_view(uri.GetURI()).substr(5);  // after "file:"
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      const std::size_t slash = rest.find('/');
      if (slash == std::string_view::npos) return kFalse;
      const std::string_view authority = rest.substr(0, slash);
      // Only files of this machine can be named, so any other host is refused.
      if (!authority.empty() && authority != "localhost") return kFalse;
      rest.remove_prefix(slash);
    }
    if (!rest.starts_with("/")) return kFalse;
    // Cut off before decoding, so that an escaped "%3F" stays a question mark in the name.
    const std::size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != '%') {
        path.push_back(rest[i]);
        continue;
      }
      const char c = static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      // An escaped zero byte would end the path early when it reaches the system.
      if (c == '\0') return kFalse;
      path.push_back(c);
      i += 2;
    }
    out = VlFile(std::filesystem::path(path));
    return kTrue;
  }
};
VL_HOST_IMPLEMENTATION(FileUriUtils, kFileUriUtilsImpl);
