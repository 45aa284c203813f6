// Just enough reading of a PDF for the clipboard tests: its page's size and what its
// content streams draw, inflated.
#pragma once
#include <zlib.h>

#include <regex>
#include <string>
#include <vector>

#include "vellora/Types.h"

namespace scraptest {

// The page's size and every content stream of a PDF, inflated.
struct PdfParts {
  std::string mediaBox;
  std::vector<std::string> contents;
  std::string Content() const {
    std::string all;
    for (const std::string& c : contents) all += c;
    return all;
  }
};
inline PdfParts ParsePdf(const std::vector<uint8>& pdf) {
  PdfParts parts;
  const std::string text(pdf.begin(), pdf.end());
  std::smatch box;
  if (std::regex_search(text, box, std::regex(R"(/MediaBox\s*\[\s*([^\]]*?)\s*\])"))) parts.mediaBox = box[1];
  for (size_t at = text.find("stream"); at != std::string::npos; at = text.find("stream", at + 1)) {
    if (at >= 3 && text.compare(at - 3, 3, "end") == 0) continue;
    size_t begin = at + 6;
    if (text.compare(begin, 2, "\r\n") == 0) begin += 2;
    else if (text[begin] == '\n') begin += 1;
    const size_t end = text.find("endstream", begin);
    if (end == std::string::npos) break;
    std::vector<uint8> out(1 << 20);
    uLongf size = out.size();
    if (uncompress(out.data(), &size, pdf.data() + begin, end - begin) == Z_OK)
      parts.contents.emplace_back(reinterpret_cast<char*>(out.data()), size);
  }
  return parts;
}

}  // namespace scraptest
