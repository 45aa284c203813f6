// The request words of a `script` line: the text is cut into words at white space
// outside quotes, brackets and braces, and each word is read by a small descent parser.
#include "ScriptRequestParser.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vlapp {

namespace {

// Nesting deeper than this is refused, so no input can exhaust the stack.
constexpr int kMaxDepth = 32;

// Only these four characters separate words; a form feed, for one, stays part of a word.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Characters that end a bare code or word inside a value.
bool IsDelimiter(char c) {
  // A bare code stops at any of these, so abcd=1 and abcd[2] both give abcd. A code that itself
  // holds one of them has to be quoted or written in hex.
  return IsSpace(c) || c == '[' || c == ']' || c == '{' || c == '}' || c == ':' || c == ',' || c == '=' ||
         c == '/' || c == '\'' || c == '"';
}

// Cuts the text into words; a word keeps its quotes, brackets and braces.
bool SplitRequestWords(std::string_view text, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    int depth = 0;
    // White space ends a word only at depth 0, so {abcd: 1} stays one word. Both bracket kinds
    // share the one count, so [1} passes here and is left for WordReader to refuse.
    while (i < text.size() && (depth > 0 || !IsSpace(text[i]))) {
      const char c = text[i];
      if (c == '"' || c == '\'') {
        // A quoted part is jumped over whole, so spaces and brackets in it count for nothing.
        // Between double quotes a backslash takes the next character with it, so \" does not close
        // the text; single quotes know no escape. Text and Code read quotes by the same rules.
        size_t j = i + 1;
        while (j < text.size() && text[j] != c) j += (c == '"' && text[j] == '\\' && j + 1 < text.size()) ? 2 : 1;
        if (j >= text.size()) {
          error = "a quote is left open in " + std::string(text.substr(start));
          return false;
        }
        i = j + 1;
        continue;
      }
      if (c == '[' || c == '{') {
        // Depth 32 still passes and the 33rd open bracket is refused.
        if (++depth > kMaxDepth) {
          error = "nested too deeply: " + std::string(text.substr(start, 40));
          return false;
        }
      } else if (c == ']' || c == '}') {
        if (--depth < 0) {
          error = "a closing " + std::string(1, c) + " opens nothing in " + std::string(text.substr(start, i + 1 - start));
          return false;
        }
      }
      ++i;
    }
    if (depth > 0) {
      error = "a bracket is left open in " + std::string(text.substr(start));
      return false;
    }
    words.emplace_back(text.substr(start, i - start));
  }
  return true;
}

// Reads one word from its start; each failure says what was expected where.
class WordReader {
 public:
  // The reader keeps a view and no copy, so the word must outlive it.
  explicit WordReader(std::string_view word) : fWord(word) {}

  bool AtEnd() const { return fPos >= fWord.size(); }
  // The end reads as a zero character, so callers can compare without testing the bounds first.
  char Peek() const { return AtEnd() ? '\0' : fWord[fPos]; }
  size_t Position() const { return fPos; }
  void SkipSpaces() {
    while (!AtEnd() && IsSpace(fWord[fPos])) ++fPos;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++fPos;
    return true;
  }
  bool TakeWord(std::string_view text) {
    if (fWord.substr(fPos, text.size()) != text) return false;
    // The match must end at a delimiter or at the end of the word: all is taken from all] but not
    // from allx, and a failed match moves nothing.
    const size_t after = fPos + text.size();
    if (after < fWord.size() && !IsDelimiter(fWord[after])) return false;
    fPos = after;
    return true;
  }
  const std::string& Error() const { return fError; }
  // The first failure is kept and later ones do not replace it, so the innermost reason reaches
  // the user. The false it returns lets callers write return Fail(...).
  bool Fail(const std::string& what) {
    if (fError.empty())
      fError = what + (AtEnd() ? std::string(" at the end") : " at \"" + std::string(fWord.substr(fPos, 24)) + "\"");
    return false;
  }

  // A code has three spellings, tried in this order: quoted with one to four characters, 0x with
  // exactly eight hex digits, or bare with exactly four characters. Shorter codes therefore need
  // quotes.
  bool Code(ScriptID& out) {
    if (Take('\'')) {
      const size_t end = fWord.find('\'', fPos);
      if (end == std::string_view::npos) return Fail("a code's quote is left open");
      const std::string text(fWord.substr(fPos, end - fPos));
      if (text.empty() || text.size() > 4 || !ParseScriptID(text, out)) return Fail("a code is one to four characters");
      fPos = end + 1;
      return true;
    }
    // All ten characters and a delimiter after them are required; anything else starting with 0x
    // falls through to the bare form, where 0x12 counts as four plain characters.
    if (fWord.substr(fPos, 2) == "0x" && fPos + 10 <= fWord.size()) {
      bool hex = true;
      for (size_t k = fPos + 2; k < fPos + 10; ++k) hex = hex && IsHex(fWord[k]);
      if (hex && (fPos + 10 == fWord.size() || IsDelimiter(fWord[fPos + 10]))) {
        out = ScriptID(static_cast<uint32>(std::strtoul(std::string(fWord.substr(fPos + 2, 8)).c_str(), nullptr, 16)));
        fPos += 10;
        return true;
      }
    }
    size_t end = fPos;
    while (end < fWord.size() && !IsDelimiter(fWord[end])) ++end;
    if (end - fPos != 4) return Fail("expected a code of four characters");
    if (!ParseScriptID(std::string(fWord.substr(fPos, 4)), out)) return Fail("expected a code");
    fPos = end;
    return true;
  }

  bool Text(std::string& out) {
    if (!Take('"')) return Fail("expected \"text\"");
    out.clear();
    while (!AtEnd()) {
      const char c = fWord[fPos++];
      if (c == '"') return true;
      if (c == '\\' && !AtEnd() && (Peek() == '"' || Peek() == '\\')) {
        out += fWord[fPos++];
        continue;
      }
      out += c;
    }
    return Fail("a quote is left open");
  }

  bool Integer(int32& out) {
    const size_t start = fPos;
    if (Peek() == '-') ++fPos;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++fPos;
    const std::string digits(fWord.substr(start, fPos - start));
    if (digits.empty() || digits == "-") {
      // Going back to the start makes the message quote the number from its first character.
      fPos = start;
      return Fail("expected a number");
    }
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
      fPos = start;
      return Fail("the number does not fit 32 bits");
    }
    out = static_cast<int32>(value);
    return true;
  }

  bool Selector(ScriptSelector& out) {
    if (!Take('[')) return Fail("expected [");
    // The keywords come before the number, since Integer would refuse them. A name is always
    // quoted, so ["all"] is an object named all and [all] is every object.
    if (TakeWord("all")) {
      out.kind = ScriptSelector::Kind::kAll;
    } else if (Peek() == '"') {
      out.kind = ScriptSelector::Kind::kName;
      if (!Text(out.name)) return false;
    } else if (TakeWord("id")) {
      out.kind = ScriptSelector::Kind::kID;
      if (!Take('=')) return Fail("expected id=N");
      if (!Integer(out.number)) return false;
    } else {
      if (!Integer(out.number)) return Fail("expected an index, -1, \"name\", id=N or all");
      // -1 is the one negative index taken: [3] is an index, [-1] the last, while [0] and [-2] are
      // refused. An id may be any 32-bit number.
      if (out.number == -1) {
        out.kind = ScriptSelector::Kind::kLast;
      } else if (out.number >= 1) {
        out.kind = ScriptSelector::Kind::kIndex;
      } else {
        return Fail("indexes count from 1 (-1 is the last)");
      }
    }
    if (!Take(']')) return Fail("expected ]");
    return true;
  }

  // STEP(/STEP)…, STEP := TYPE[SEL] | CODE (a property that answers an object); a
  // trailing / ends a path of one property.
  bool Path(ScriptPath& out) {
    do {
      // Reached after a slash with nothing behind it: abcd/ is a path of one step. A path with no
      // step at all still fails in Code.
      if (AtEnd() && !out.empty()) return true;
      ScriptPathStep step;
      if (!Code(step.type)) return false;
      if (Peek() == '[') {
        if (!Selector(step.selector)) return false;
      } else {
        step.property = true;
      }
      out.push_back(std::move(step));
    } while (Take('/'));
    return true;
  }

  bool Value(ScriptValueWord& out, int depth) {
    // List and Record call back here one level deeper, so this bounds the recursion.
    if (depth > kMaxDepth) return Fail("nested too deeply");
    SkipSpaces();
    using Kind = ScriptValueWord::Kind;
    const char c = Peek();
    if (c == '"') {
      out.kind = Kind::kText;
      return Text(out.text);
    }
    if (c == '\'') {
      // An enumeration is known by its quote alone; a bare abcd is no value and ends up refused in
      // Number.
      out.kind = Kind::kEnumeration;
      return Code(out.code);
    }
    if (c == '[') return List(out, depth);
    if (c == '{') return Record(out, depth);
    if (c == '@') return Object(out);
    if (TakeWord("true") || TakeWord("false")) {
      out.kind = Kind::kBoolean;
      // Tells the two words apart by their last letters, already consumed: true ends in ue, false
      // in se.
      out.boolean = fWord[fPos - 1] == 'e' && fWord[fPos - 2] == 'u';
      return true;
    }
    if (TakeWord("nothing")) {
      out.kind = Kind::kNothing;
      return true;
    }
    // The prefix must be followed directly by a quoted path, as in file:"a.txt".
    if (fWord.substr(fPos, 5) == "file:") {
      fPos += 5;
      out.kind = Kind::kFile;
      if (!Text(out.text)) return false;
      if (out.text.empty()) return Fail("a file needs a path");
      return true;
    }
    return Number(out);
  }

  bool Number(ScriptValueWord& out) {
    const size_t start = fPos;
    size_t end = fPos;
    while (end < fWord.size() && !IsDelimiter(fWord[end])) ++end;
    const std::string text(fWord.substr(start, end - start));
    if (text.empty()) return Fail("expected a value");
    // Digits with at most a leading minus make an integer. A leading plus does not, so 5 is an
    // integer but +5 a real.
    bool integral = true;
    for (size_t k = 0; k < text.size(); ++k)
      integral = integral && ((text[k] >= '0' && text[k] <= '9') || (k == 0 && text[k] == '-' && text.size() > 1));
    if (integral) {
      errno = 0;
      const long long value = std::strtoll(text.c_str(), nullptr, 10);
      // A whole number beyond 32 bits is not refused but goes on as a real: 3000000000 becomes
      // 3000000000.0.
      if (errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX) {
        out.kind = ScriptValueWord::Kind::kInteger;
        out.integer = static_cast<int32>(value);
        fPos = end;
        return true;
      }
    }
    const char first = text[0];
    // strtod would also take words such as inf and nan, so the first character is checked before
    // it runs.
    if (!((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.'))
      return Fail("expected a value (12, 1.5, \"text\", 'enum', true, [..], {..}, file:\"..\", @N/PATH, nothing)");
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &stop);
    // The whole text must be used up, which refuses 12abc and a lone minus; the finite test
    // catches -inf, which passes the check above.
    if (*stop != '\0' || errno == ERANGE || !std::isfinite(value)) return Fail("expected a number");
    out.kind = ScriptValueWord::Kind::kReal;
    out.real = value;
    fPos = end;
    return true;
  }

  bool List(ScriptValueWord& out, int depth) {
    Take('[');
    out.kind = ScriptValueWord::Kind::kList;
    SkipSpaces();
    if (Take(']')) return true;
    for (;;) {
      ScriptValueWord item;
      // A comma must be followed by another item: in [1,] the closing bracket is read as an empty
      // value and refused.
      if (!Value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
      SkipSpaces();
      if (Take(']')) return true;
      if (!Take(',')) return Fail("expected , or ] in a list");
    }
  }

  bool Record(ScriptValueWord& out, int depth) {
    Take('{');
    out.kind = ScriptValueWord::Kind::kRecord;
    SkipSpaces();
    if (Take('}')) return true;
    for (;;) {
      SkipSpaces();
      ScriptID key;
      if (!Code(key)) return false;
      SkipSpaces();
      if (!Take(':')) return Fail("expected : after a record's code");
      ScriptValueWord value;
      if (!Value(value, depth + 1)) return false;
      // Fields keep their written order, and a code given twice is stored twice.
      out.fields.push_back({key, std::move(value)});
      SkipSpaces();
      if (Take('}')) return true;
      if (!Take(',')) return Fail("expected , or } in a record");
    }
  }

  bool Object(ScriptValueWord& out) {
    Take('@');
    out.kind = ScriptValueWord::Kind::kObject;
    if (TakeWord("app")) {
      out.document = 0;
    } else {
      // Documents count from 1, as 0 stands for the application; @0 is refused and @app is the way
      // to write it.
      if (!Integer(out.document) || out.document < 1) return Fail("expected @N or @app");
    }
    // Without a slash the path stays empty, and the value names the document or the application
    // itself.
    if (Take('/')) return Path(out.path);
    return true;
  }

 private:
  std::string_view fWord;
  // Never passes the end of the word, which the substr calls rely on, as they throw on a start
  // beyond it.
  size_t fPos = 0;
  std::string fError;
};

bool Refuse(std::string& error, const std::string& word, const std::string& why) {
  error = "bad word " + word + ": " + why;
  return false;
}

// A whole word as one thing: the reader must end at the word's end.
template <class Read>
bool WholeWord(const std::string& word, std::string& error, Read read) {
  WordReader reader(word);
  if (!read(reader)) return Refuse(error, word, reader.Error());
  // Catches what a successful read left over: abcd=1/2 reads the value 1, then fails on /2.
  if (!reader.AtEnd()) {
    reader.Fail("unexpected text");
    return Refuse(error, word, reader.Error());
  }
  return true;
}

// A word that is a path by its look: a code followed by a selector or a /.
bool LooksLikePath(const std::string& word) {
  // A trial read with its own reader: its error is dropped, and the word is read again in earnest
  // later.
  WordReader reader(word);
  ScriptID code;
  return reader.Code(code) && (reader.Peek() == '[' || reader.Peek() == '/');
}

bool HasAssignment(const std::string& word) {
  // Looks only as far as the equals sign; a bad value is reported later by Assignment.
  WordReader reader(word);
  ScriptID code;
  return reader.Code(code) && reader.Peek() == '=';
}

// Whether the first word is the path: by its look, or because the verb's words leave it
// no other place (set takes only CODE=VALUE; do and make one CODE before theirs; count
// and list one TYPE).
bool FirstWordIsPath(ScriptRequestWords::Verb verb, const std::vector<std::string>& words) {
  using Verb = ScriptRequestWords::Verb;
  if (words.empty()) return false;
  if (LooksLikePath(words[0])) return true;
  // Such a word belongs to the verb's values, so the path was left out.
  if (HasAssignment(words[0])) return false;
  switch (verb) {
    case Verb::kGet:
      // Each word of get may be a code, so a bare first word is taken as one. A path of one
      // property needs its trailing slash here: get abcd/ efgh.
      return false;
    case Verb::kSet:
      // A lone word without an equals sign is not taken as a path, so the error asks for
      // CODE=VALUE.
      return words.size() > 1;
    case Verb::kDo:
    case Verb::kMake:
      // In do abcd efgh the first word is the path; in do abcd efgh=1 it is the code itself. The
      // word with has four letters and would pass as a code, so it is ruled out by name.
      return words.size() > 1 && !HasAssignment(words[1]) && words[1] != "with";
    case Verb::kCount:
    case Verb::kList:
      return words.size() > 1;
  }
  return false;
}

bool Assignment(const std::string& word, ScriptFieldWord& out, std::string& error) {
  return WholeWord(word, error, [&](WordReader& reader) {
    if (!reader.Code(out.first)) return false;
    if (!reader.Take('=')) return reader.Fail("expected CODE=VALUE");
    return reader.Value(out.second, 0);
  });
}

bool CodeWord(const std::string& word, ScriptID& out, std::string& error) {
  return WholeWord(word, error, [&](WordReader& reader) { return reader.Code(out); });
}

}  // namespace

bool ParseScriptCode(std::string_view word, ScriptID& out) {
  WordReader reader(word);
  // The output may already be written when this returns false, as with abcd=, where the code reads
  // but the word goes on.
  return reader.Code(out) && reader.AtEnd();
}

std::string ScriptCodeWord(ScriptID code) {
  const std::string text = ScriptIDText(code);
  if (text.size() != 4) return text;  // unprintable bytes: 0xHHHHHHHH already
  bool plain = true;
  for (char c : text) plain = plain && !IsDelimiter(c);
  // The plainest spelling that Code reads back is chosen: bare, then quoted when a delimiter is
  // inside, then hex when that delimiter is a single quote, which quoting cannot carry.
  if (plain) return text;
  if (text.find('\'') == std::string::npos) return "'" + text + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", code.Get());
  return hex;
}

std::string ScriptSelectorText(const ScriptSelector& selector) {
  switch (selector.kind) {
    case ScriptSelector::Kind::kIndex:
      return "[" + std::to_string(selector.number) + "]";
    case ScriptSelector::Kind::kLast:
      return "[-1]";
    case ScriptSelector::Kind::kID:
      return "[id=" + std::to_string(selector.number) + "]";
    case ScriptSelector::Kind::kAll:
      return "[all]";
    case ScriptSelector::Kind::kName: {
      std::string text = "[\"";
      for (char c : selector.name) {
        // Escapes just the two characters that Text unescapes, so a name reads back unchanged.
        if (c == '"' || c == '\\') text += '\\';
        text += c;
      }
      return text + "\"]";
    }
  }
  return "[]";
}

std::string ScriptPathText(const ScriptPath& path) {
  std::string text;
  for (const ScriptPathStep& step : path) {
    if (!text.empty()) text += '/';
    text += ScriptCodeWord(step.type) + (step.property ? std::string() : ScriptSelectorText(step.selector));
  }
  // A single property would look like a plain code; the slash lets LooksLikePath know it for a
  // path when it is read back.
  if (path.size() == 1 && path.front().property) text += '/';
  return text;
}

bool ParseScriptRequest(std::string_view verb, std::string_view text, ScriptRequestWords& out, std::string& error) {
  using Verb = ScriptRequestWords::Verb;
  // Results of an earlier request are cleared first. On failure the output may hold the part read
  // so far, so it counts only when true is returned.
  out = {};
  if (verb == "get") out.verb = Verb::kGet;
  else if (verb == "set") out.verb = Verb::kSet;
  else if (verb == "do") out.verb = Verb::kDo;
  else if (verb == "make") out.verb = Verb::kMake;
  else if (verb == "count") out.verb = Verb::kCount;
  else if (verb == "list") out.verb = Verb::kList;
  else return Refuse(error, std::string(verb), "expected get, set, do, make, count or list");

  std::vector<std::string> words;
  if (!SplitRequestWords(text, words, error)) return false;
  size_t next = 0;
  // After this, next is the first word behind the path, or 0 when there is none, and the cases
  // below start from it.
  if (FirstWordIsPath(out.verb, words)) {
    if (!WholeWord(words[next], error, [&](WordReader& reader) { return reader.Path(out.path); })) return false;
    ++next;
  }
  const std::string usage = [&] {
    switch (out.verb) {
      case Verb::kGet: return "get [PATH] CODE...";
      case Verb::kSet: return "set [PATH] CODE=VALUE...";
      case Verb::kDo: return "do [PATH] CODE [CODE=VALUE...]";
      case Verb::kMake: return "make [PATH] TYPE [CODE=VALUE...] [with CODE=VALUE...]";
      case Verb::kCount: return "count [PATH] TYPE";
      case Verb::kList: return "list [PATH] TYPE";
    }
    return "";
  }();
  auto missing = [&](const char* what) {
    error = "missing " + std::string(what) + ": " + usage;
    return false;
  };

  switch (out.verb) {
    case Verb::kGet:
      if (next == words.size()) return missing("CODE");
      // Codes and values are stored in the order written, and one bad word refuses the whole
      // request.
      for (; next < words.size(); ++next) {
        ScriptID code;
        if (!CodeWord(words[next], code, error)) return false;
        out.codes.push_back(code);
      }
      return true;
    case Verb::kSet:
      if (next == words.size()) return missing("CODE=VALUE");
      for (; next < words.size(); ++next) {
        ScriptFieldWord value;
        if (!Assignment(words[next], value, error)) return false;
        out.values.push_back(std::move(value));
      }
      return true;
    case Verb::kDo:
    case Verb::kMake: {
      if (next == words.size()) return missing(out.verb == Verb::kDo ? "CODE" : "TYPE");
      if (!CodeWord(words[next++], out.code, error)) return false;
      ScriptAssignments* into = &out.values;
      for (; next < words.size(); ++next) {
        // The first with of a make switches the target for all the assignments after it. A second
        // one is read as an assignment and refused for lack of an equals sign.
        if (out.verb == Verb::kMake && words[next] == "with" && into == &out.values) {
          into = &out.with;
          continue;
        }
        ScriptFieldWord value;
        if (!Assignment(words[next], value, error)) return false;
        into->push_back(std::move(value));
      }
      return true;
    }
    case Verb::kCount:
    case Verb::kList:
      if (next == words.size()) return missing("TYPE");
      // Reached with two or more words left; the one named in the message is the first after TYPE.
      if (words.size() - next > 1) return Refuse(error, words[next + 1], "nothing follows TYPE: " + usage);
      return CodeWord(words[next], out.code, error);
  }
  return false;
}

}  // namespace vlapp
