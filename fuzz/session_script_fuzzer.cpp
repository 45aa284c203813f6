// Arbitrary bytes as a session script given to "vellora session": read line by line as the
// session reads its file (a byte-order mark at the start is no part of the first line),
// each line split into words as the session splits it (bare words, quotes with \" and
// \\), and the words looked up as a line. Nothing may crash or hang; the lines are the
// input's bytes, and words that split quote back to the same words.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "app/SessionInput.h"
#include "app/SessionLines.h"
#include "fuzz/FuzzHost.h"

namespace {

std::string Quoted(const std::vector<vlapp::LineWord>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += line.empty() ? "\"" : " \"";
    for (char c : word) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("session-script", MFD_CLOEXEC);
  if (fd < 0) return 0;
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  std::string joined;
  vlapp::SessionInput input(fd, {});
  std::string line;
  while (input.Read(line) == vlapp::SessionInput::Next::kLine) {
    joined += line + '\n';
    if (line.find('\0') != std::string::npos) continue;  // the session refuses binary data
    std::vector<vlapp::LineWord> words;
    if (!vlapp::SplitWords(line, words)) continue;
    std::vector<vlapp::LineWord> again;
    if (!vlapp::SplitWords(Quoted(words), again) || again != words) __builtin_trap();
    if (!words.empty()) vlapp::FindSessionLine(words.front());
  }
  ::close(fd);
  // Every byte is in a line, in order; only a last line without its end gains one.
  if (joined != text && joined != std::string(text) + '\n') __builtin_trap();
  return 0;
}
