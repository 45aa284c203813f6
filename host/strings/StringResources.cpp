// String tables and string resources: the reader of a plug-in's strings folder, the
// translation locale and the lookups behind RvString::Translate and ErrorUtils.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "vlhost/Host.h"
#include "vlhost/Strings.h"

namespace vlhost {
namespace {

constexpr std::uintmax_t kMaxFileSize = 16u << 20;
constexpr const char* kDefaultLocale = "en";

struct StringTable {
  PluginID plugin;
  std::string locale;
  std::unordered_map<std::u16string, std::u16string> entries;
};

using ResourceKey = std::tuple<uint32, int32, std::string>;  // plug-in, resource ID, locale

struct Store {
  std::shared_mutex mutex;
  std::vector<StringTable> tables;  // load order
  std::map<ResourceKey, std::map<int32, std::u16string>> resources;
  std::string locale = kDefaultLocale;
  std::vector<std::string> loadErrors;
};

Store& TheStore() {
  static Store* store = new Store;  // outlives every static that translates at exit
  return *store;
}

// ---- Line reader ----

struct LineParser {
  explicit LineParser(std::string_view text) : line(text) {}
  std::string_view line;
  std::size_t pos = 0;
  std::string error;

  bool AtEnd() const { return pos >= line.size(); }
  void SkipBlanks() {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  }

  // One escape after a backslash; answers false with error set when it is unknown.
  bool Escape(std::string& out) {
    if (AtEnd()) {
      error = "a backslash ends the line";
      return false;
    }
    char c = line[pos++];
    switch (c) {
      case 'n': out.push_back('\n'); return true;
      case 't': out.push_back('\t'); return true;
      case 'r': out.push_back('\r'); return true;
      case 's': out.push_back(' '); return true;
      case '\\': case '"': case '=': case '#': out.push_back(c); return true;
      case 'u': return Unicode(out);
      default:
        error = std::string("unknown escape \\") + c;
        return false;
    }
  }

  // \uXXXX, a surrogate pair written as two escapes.
  bool Unicode(std::string& out) {
    auto hex4 = [&](uint32& v) {
      if (pos + 4 > line.size()) return false;
      v = 0;
      for (int k = 0; k < 4; ++k) {
        char h = line[pos + k];
        int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32>(d);
      }
      pos += 4;
      return true;
    };
    uint32 unit = 0;
    if (!hex4(unit)) {
      error = "\\u needs four hex digits";
      return false;
    }
    std::u16string units(1, static_cast<char16_t>(unit));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32 low = 0;
      if (line.substr(pos, 2) != "\\u" || (pos += 2, !hex4(low)) || low < 0xDC00 || low > 0xDFFF) {
        error = "\\u high surrogate without its low half";
        return false;
      }
      units.push_back(static_cast<char16_t>(low));
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      error = "\\u low surrogate without its high half";
      return false;
    }
    out += ToUTF8(units);
    return true;
  }

  bool Quoted(std::string& out) {
    ++pos;  // opening quote
    while (!AtEnd()) {
      char c = line[pos++];
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else {
        out.push_back(c);
      }
    }
    error = "unterminated quoted text";
    return false;
  }

  // Bare text up to stop (or the end when stop is 0), trailing blanks dropped;
  // escaped blanks are kept.
  bool Bare(std::string& out, char stop) {
    std::size_t keep = 0;
    while (!AtEnd() && (stop == 0 || line[pos] != stop)) {
      char c = line[pos++];
      if (c == '\\') {
        if (!Escape(out)) return false;
        keep = out.size();
      } else {
        out.push_back(c);
        if (c != ' ' && c != '\t') keep = out.size();
      }
    }
    out.resize(keep);
    return true;
  }

  bool Text(std::string& out, char stop) {
    SkipBlanks();
    if (!AtEnd() && line[pos] == '"') {
      if (!Quoted(out)) return false;
      SkipBlanks();
      if (!AtEnd() && (stop == 0 || line[pos] != stop)) {
        error = "text after the closing quote";
        return false;
      }
      return true;
    }
    return Bare(out, stop);
  }

  // "left = right".
  bool Pair(std::string& left, std::string& right) {
    if (!Text(left, '=')) return false;
    if (AtEnd() || line[pos] != '=') {
      error = "expected \"=\"";
      return false;
    }
    ++pos;
    return Text(right, 0);
  }
};

bool ParseInt32(std::string_view s, int32& out) {
  std::string text(s);
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  out = static_cast<int32>(static_cast<int64>(v) > INT32_MAX ? static_cast<int64>(v) - (int64{1} << 32) : v);
  return true;
}

// Walks the lines of a strings file, calling take(line number, left, right) for each pair
// and directive(line number, text after '@') for directive lines.
template <class Take, class Directive>
bool ReadLines(std::string_view text, const std::string& source, std::vector<std::string>& errors, Take take,
               Directive directive) {
  bool ok = true;
  auto fail = [&](int line, const std::string& message) {
    errors.push_back(source + ":" + std::to_string(line) + ": " + message);
    ok = false;
  };
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::u16string check;
    if (!UTF8ToUTF16(line, check)) {
      fail(number, "the line is not UTF-8");
      continue;
    }
    LineParser p(line);
    p.SkipBlanks();
    if (p.AtEnd() || line[p.pos] == '#') continue;
    if (line[p.pos] == '@') {
      std::string message = directive(number, line.substr(p.pos + 1));
      if (!message.empty()) fail(number, message);
      continue;
    }
    std::string left, right;
    if (!p.Pair(left, right)) {
      fail(number, p.error);
      continue;
    }
    std::string message = take(number, left, right);
    if (!message.empty()) fail(number, message);
  }
  return ok;
}

std::string NoDirective(int, std::string_view) { return "directives are allowed in string resources only"; }

bool ValidLocale(const std::string& locale) {
  if (locale.empty() || locale.size() > 32) return false;
  for (char c : locale)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

std::optional<std::u16string> FindIn(const Store& store, const std::string& locale, std::u16string_view key) {
  std::u16string k(key);
  for (const StringTable& table : store.tables) {
    if (table.locale != locale) continue;
    auto it = table.entries.find(k);
    if (it != table.entries.end()) return it->second;
  }
  return std::nullopt;
}

const std::u16string* FindResource(const Store& store, uint32 plugin, int32 resID, const std::string& locale,
                                   int32 index) {
  auto r = store.resources.find({plugin, resID, locale});
  if (r == store.resources.end()) return nullptr;
  auto e = r->second.find(index);
  return e == r->second.end() ? nullptr : &e->second;
}

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path.string() + ": cannot read: " + ec.message();
    return false;
  }
  if (size > kMaxFileSize) {
    error = path.string() + ": larger than " + std::to_string(kMaxFileSize) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot open";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  if (text.size() > kMaxFileSize) {
    error = path.string() + ": larger than " + std::to_string(kMaxFileSize) + " bytes";
    return false;
  }
  return true;
}

// "rsrc-10800" or "rsrc-10800.fr" (the name without ".strings").
bool ParseResourceName(const std::string& stem, int32& resID, std::string& locale) {
  std::string rest = stem.substr(5);
  std::size_t dot = rest.find('.');
  locale = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
  rest = rest.substr(0, dot);
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return false;
  if (!ParseInt32(rest, resID) || resID < 0) return false;
  return locale.empty() || ValidLocale(locale);
}

void LoadFile(PluginID plugin, const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::string name = path.filename().string();
  std::string stem = name.substr(0, name.size() - std::string(".strings").size());
  std::string text, error;
  if (!ReadFile(path, text, error)) {
    errors.push_back(error);
    return;
  }
  std::string source = path.string();
  if (stem.starts_with("rsrc-")) {
    int32 resID = 0;
    std::string locale;
    if (!ParseResourceName(stem, resID, locale)) {
      errors.push_back(source + ": a string resource is named rsrc-<number>[.<locale>].strings");
      return;
    }
    LoadStringResource(plugin, resID, text, source, errors, locale);
    return;
  }
  if (!ValidLocale(stem)) {
    errors.push_back(source + ": a string table is named <locale>.strings (letters, digits, '_' and '-')");
    return;
  }
  LoadStringTable(plugin, stem, text, source, errors);
}

}  // namespace

bool LoadStringTable(PluginID plugin, const std::string& locale, std::string_view text, const std::string& source,
                     std::vector<std::string>& errors) {
  StringTable table{plugin, locale, {}};
  bool ok = ReadLines(
      text, source, errors,
      [&](int, const std::string& key, const std::string& value) -> std::string {
        if (key.empty()) return "empty key";
        if (!table.entries.emplace(ToUTF16(key), ToUTF16(value)).second) return "duplicate key \"" + key + "\"";
        return {};
      },
      NoDirective);
  if (!ValidLocale(locale)) {
    errors.push_back(source + ": bad locale \"" + locale + "\"");
    return false;
  }
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  store.tables.push_back(std::move(table));
  return ok;
}

bool LoadStringResource(PluginID plugin, int32 resID, std::string_view text, const std::string& source,
                        std::vector<std::string>& errors, const std::string& locale) {
  if (!locale.empty() && !ValidLocale(locale)) {
    errors.push_back(source + ": bad locale \"" + locale + "\"");
    return false;
  }
  PluginID filedUnder = plugin;
  bool sawEntry = false;
  std::map<int32, std::u16string> entries;
  bool ok = ReadLines(
      text, source, errors,
      [&](int, const std::string& index, const std::string& value) -> std::string {
        sawEntry = true;
        int32 n = 0;
        if (!ParseInt32(index, n)) return "bad index \"" + index + "\" (a decimal or 0x number)";
        if (!entries.emplace(n, ToUTF16(value)).second) return "duplicate index " + index;
        return {};
      },
      [&](int, std::string_view directive) -> std::string {
        if (!directive.starts_with("plugin")) return "unknown directive @" + std::string(directive);
        if (sawEntry) return "@plugin must come before the entries";
        LineParser p(directive.substr(6));
        p.SkipBlanks();
        std::string number(directive.substr(6 + p.pos));
        while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.pop_back();
        int32 id = 0;
        if (!ParseInt32(number, id) || id == 0) return "bad plug-in ID \"" + number + "\"";
        filedUnder = PluginID(static_cast<uint32>(id));
        return {};
      });
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  auto& target = store.resources[{filedUnder.Get(), resID, locale}];
  for (auto& [index, value] : entries) {
    if (target.count(index)) {
      errors.push_back(source + ": index " + std::to_string(index) + " of resource " + std::to_string(resID) +
                       " is loaded already");
      ok = false;
      continue;
    }
    target.emplace(index, std::move(value));
  }
  return ok;
}

void SetTranslationLocale(const std::string& locale) {
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  store.locale = locale.empty() ? kDefaultLocale : locale;
}

std::string GetTranslationLocale() {
  Store& store = TheStore();
  std::shared_lock lock(store.mutex);
  return store.locale;
}

bool LookUpTranslation(std::u16string_view key, std::u16string& text) {
  Store& store = TheStore();
  std::shared_lock lock(store.mutex);
  if (store.tables.empty()) return false;
  std::optional<std::u16string> found = FindIn(store, store.locale, key);
  if (!found && store.locale != kDefaultLocale) found = FindIn(store, kDefaultLocale, key);
  if (!found) return false;
  text = std::move(*found);
  return true;
}

bool LookUpStringResource(PluginID plugin, int32 resID, int32 index, std::u16string& text) {
  Store& store = TheStore();
  std::shared_lock lock(store.mutex);
  for (const std::string& locale : {store.locale, std::string(), std::string(kDefaultLocale)}) {
    if (const std::u16string* found = FindResource(store, plugin.Get(), resID, locale, index)) {
      text = *found;
      return true;
    }
  }
  return false;
}

bool HasStringResource(PluginID plugin, int32 resID) {
  Store& store = TheStore();
  std::shared_lock lock(store.mutex);
  for (const std::string& locale : {store.locale, std::string(), std::string(kDefaultLocale)})
    if (store.resources.count({plugin.Get(), resID, locale})) return true;
  return false;
}

std::vector<std::string> GetStringLoadErrors() {
  Store& store = TheStore();
  std::shared_lock lock(store.mutex);
  return store.loadErrors;
}

void LoadPlugInStrings(PluginID plugin, const std::filesystem::path& resources) {
  std::filesystem::path folder = resources / "strings";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".strings" && entry.is_regular_file(ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> errors;
  if (ec) errors.push_back(folder.string() + ": " + ec.message());
  for (const auto& file : files) LoadFile(plugin, file, errors);
  if (errors.empty()) return;
  for (const std::string& e : errors) std::fprintf(stderr, "strings: %s\n", e.c_str());
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  store.loadErrors.insert(store.loadErrors.end(), errors.begin(), errors.end());
}

void UnloadAllStrings() {
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  store.tables.clear();
  store.resources.clear();
  store.loadErrors.clear();
  store.locale = kDefaultLocale;
}

}  // namespace vlhost
