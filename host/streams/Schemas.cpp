// The session's schemas of stored implementation data: loading them from resource text and
// converting data between two of them by field name.
#include "vlhost/Schemas.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include "vellora/CRvUnknown.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

// Keeps the schemas in an object found through the session, fills it from resource text and
// rewrites stored data from one schema's layout to another's. LoadSchemas parses into a local list
// and appends to the store only when the checks have passed, so a failed load adds nothing. The
// lookup functions hand out pointers into the store. ConvertBySchema reads the old fields in their
// order into SchemaValue objects, then writes the new fields in theirs, matching them by name.
// ReadValue and WriteValue have to agree on the stream form of each type.
constexpr RvIID kSchemaStoreIID{0xfdc01};
constexpr ImplementationID kSchemaStoreImpl{0xf0e02};

class ISchemaStore : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSchemaStoreIID;
  // A deque: schemas handed out stay where they are when more are loaded.
  virtual std::deque<Schema>& GetSchemas() = 0;
};

class SchemaStore : public CRvUnknown<ISchemaStore> {
 public:
  using CRvUnknown::CRvUnknown;
  std::deque<Schema>& GetSchemas() override { return fSchemas; }

 private:
  std::deque<Schema> fSchemas;
};
VL_HOST_IMPLEMENTATION(SchemaStore, kSchemaStoreImpl);

// Null when there is no store to be had; the lookup functions treat that as having no schemas, and
// LoadSchemas reports it. The pointer outlasts the local interface pointer, so it relies on the
// session keeping the store.
std::deque<Schema>* SessionSchemas() {
  InterfacePtr<ISchemaStore> store(GetExecutionContextSession(), UseDefaultIID());
  return store ? &store->GetSchemas() : nullptr;
}

// --- the resource text ------------------------------------------------------------------

struct TypeName {
  const char* name;
  SchemaFieldType type;
};
// The type words of the resource text, matched exactly and with case. A new type also needs its
// cases in Clamp, ReadValue and WriteValue.
constexpr TypeName kTypes[] = {
    {"bool8", SchemaFieldType::kBool8}, {"bool16", SchemaFieldType::kBool16}, {"int16", SchemaFieldType::kInt16},
    {"int32", SchemaFieldType::kInt32}, {"int64", SchemaFieldType::kInt64},   {"real", SchemaFieldType::kReal},
    {"id", SchemaFieldType::kID},       {"uid", SchemaFieldType::kUID},       {"string", SchemaFieldType::kString},
};

// A recursive-descent parser for text such as: schema 0x10 1.2 { int32 width = 5; }. A # starts a
// comment that runs to the end of the line. It holds only a view of the text, so the caller's
// buffer must outlive it. The first error ends the parse.
class Parser {
 public:
  Parser(std::string_view text, std::string source) : fText(text), fSource(std::move(source)) {}

  // Schemas parsed before an error stay in out, so a caller has to discard the list on failure, as
  // LoadSchemas does.
  bool Parse(PluginID plugin, std::vector<Schema>& out, std::vector<std::string>& errors) {
    while (SkipSpace()) {
      Schema schema;
      if (!ParseSchema(plugin, schema)) {
        errors.push_back(fError);
        return false;
      }
      out.push_back(std::move(schema));
    }
    return true;
  }

 private:
  // True means fAt is on a character that is neither space nor part of a comment, so callers may
  // then read fText[fAt] without a bounds check.
  bool SkipSpace() {
    while (fAt < fText.size()) {
      const char c = fText[fAt];
      // The newline that ends a comment is left for the next round, which counts it in fLine.
      if (c == '#') {
        while (fAt < fText.size() && fText[fAt] != '\n') ++fAt;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (c == '\n') ++fLine;
        ++fAt;
      } else {
        return true;
      }
    }
    return false;
  }

  // Returns false so that a caller can report and leave in one statement. The line is the one the
  // parser has reached.
  bool Fail(const std::string& message) {
    fError = fSource + ":" + std::to_string(fLine) + ": " + message;
    return false;
  }

  // Empty at the end of the text and also in front of punctuation, which is not consumed; callers
  // turn an empty word into their own error.
  std::string_view Word() {
    if (!SkipSpace()) return {};
    const std::size_t start = fAt;
    while (fAt < fText.size()) {
      const char c = fText[fAt];
      // Dots and signs belong to words, so 1.2, -5 and 1e-3 each come back whole.
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-' && c != '+') break;
      ++fAt;
    }
    return fText.substr(start, fAt - start);
  }

  bool Expect(char c) {
    if (SkipSpace() && fText[fAt] == c) {
      ++fAt;
      return true;
    }
    return Fail(std::string("expected '") + c + "'");
  }

  bool Peek(char c) { return SkipSpace() && fText[fAt] == c; }

  // Reads a whole word as a decimal or 0x number; 0x1F gives 31. An empty word, trailing
  // characters as in 12ab, or a value too large for int64 gives nullopt.
  static std::optional<int64> Integer(std::string_view word) {
    int base = 10;
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
      negative = word[0] == '-';
      word.remove_prefix(1);
    }
    // The prefix counts only when something follows it. A bare 0x is read as decimal, stops at the
    // x and is refused.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
      base = 16;
      word.remove_prefix(2);
    }
    int64 value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return negative ? -value : value;
  }

  bool ParseSchema(PluginID plugin, Schema& schema) {
    if (Word() != "schema") return Fail("expected 'schema'");
    const std::optional<int64> impl = Integer(Word());
    // Zero is refused, and the upper bound keeps the cast to uint32 below from losing bits.
    if (!impl || *impl <= 0 || *impl > std::numeric_limits<uint32>::max()) return Fail("bad implementation ID");
    schema.impl = ImplementationID{static_cast<uint32>(*impl)};
    const std::string_view version = Word();
    const std::size_t dot = version.find('.');
    const std::optional<int64> major = Integer(version.substr(0, dot));
    // A version without a dot gets minor 0, so 2 means 2.0. In 1.2.3 the minor part would be 2.3,
    // which Integer refuses.
    const std::optional<int64> minor = dot == std::string_view::npos ? 0 : Integer(version.substr(dot + 1));
    if (!major || !minor || *major < 0 || *minor < 0 || *major > std::numeric_limits<int32>::max() ||
        *minor > std::numeric_limits<int32>::max())
      return Fail("bad version '" + std::string(version) + "'");
    schema.version = {static_cast<int32>(*major), static_cast<int32>(*minor), plugin};
    if (!Expect('{')) return false;
    // At the end of the text Peek is false as well; ParseField then gets an empty word and fails,
    // which ends the loop when the brace is missing.
    while (!Peek('}')) {
      SchemaField field;
      if (!ParseField(field)) return false;
      // ConvertBySchema finds fields by name, so a name has to be unique within its schema.
      for (const SchemaField& other : schema.fields)
        if (other.name == field.name) return Fail("field '" + field.name + "' given twice");
      schema.fields.push_back(std::move(field));
    }
    // Peek saw the closing brace without consuming it.
    ++fAt;
    return true;
  }

  bool ParseField(SchemaField& field) {
    const std::string_view type = Word();
    const auto known = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeName& t) { return type == t.name; });
    // An empty word means punctuation or the end of the text stood where a type belongs, hence the
    // separate message.
    if (known == std::end(kTypes)) return Fail(type.empty() ? "expected a field or '}'" : "unknown type '" + std::string(type) + "'");
    field.type = known->type;
    const std::string_view name = Word();
    if (name.empty()) return Fail("expected a field name");
    field.name = name;
    if (!Expect('=')) return false;
    if (!ParseDefault(field)) return false;
    return Expect(';');
  }

  // Reads the default in the form its field type calls for. String fields take quoted text or
  // null, real fields a floating-point number, and the others an integer, true or false.
  bool ParseDefault(SchemaField& field) {
    SchemaValue& value = field.defaultValue;
    if (field.type == SchemaFieldType::kString) {
      if (!Peek('"')) {
        if (Word() != "null") return Fail("expected a quoted default or null");
        // Null and "" are different defaults: null sets isNull, while "" leaves an empty text that
        // is not null.
        value.isNull = true;
        return true;
      }
      ++fAt;
      // Characters are taken raw up to the closing quote, so spaces and # are kept. There are no
      // escapes, and the string must end on its own line.
      std::string bytes;
      while (fAt < fText.size() && fText[fAt] != '"' && fText[fAt] != '\n') bytes += fText[fAt++];
      if (fAt >= fText.size() || fText[fAt] != '"') return Fail("unterminated string");
      ++fAt;
      // Defaults are plain ASCII or Latin-1 text here.
      for (unsigned char c : bytes) value.text += static_cast<char16_t>(c);
      return true;
    }
    const std::string_view word = Word();
    if (field.type == SchemaFieldType::kReal) {
      // strtod needs a terminated string, which a view into the text does not provide.
      std::string copy(word);
      char* end = nullptr;
      value.real = std::strtod(copy.c_str(), &end);
      // The end pointer must reach the end of the word, so 1.5x is refused rather than read as
      // 1.5.
      if (copy.empty() || end != copy.c_str() + copy.size()) return Fail("bad real default '" + copy + "'");
      return true;
    }
    // Accepted for each integer-like type, not just the two bool types.
    if (word == "true" || word == "false") {
      value.integer = word == "true" ? 1 : 0;
      return true;
    }
    const std::optional<int64> number = Integer(word);
    if (!number) return Fail("bad default '" + std::string(word) + "'");
    // Stored without a range check against the field type; WriteValue clamps it on output. A
    // default of 70000 for an int16 field is written as 32767.
    value.integer = *number;
    return true;
  }

  std::string_view fText;
  std::string fSource;
  std::size_t fAt = 0;
  int fLine = 1;
  std::string fError;
};

// --- values in their stream form -------------------------------------------------------

bool IsNumber(SchemaFieldType type) { return type != SchemaFieldType::kString; }

// Brings a value into the range of an integer-like type by saturating instead of wrapping: 40000
// as int16 becomes 32767, and -1 as an id becomes 0. Bools become 0 or 1, and int64 passes
// through.
int64 Clamp(int64 value, SchemaFieldType type) {
  switch (type) {
    case SchemaFieldType::kBool8:
    case SchemaFieldType::kBool16: return value != 0 ? 1 : 0;
    case SchemaFieldType::kInt16:
      return std::clamp<int64>(value, std::numeric_limits<int16>::min(), std::numeric_limits<int16>::max());
    case SchemaFieldType::kInt32:
      return std::clamp<int64>(value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
    case SchemaFieldType::kID:
    case SchemaFieldType::kUID: return std::clamp<int64>(value, 0, std::numeric_limits<uint32>::max());
    default: return value;
  }
}

// The value of a field of type from as a field of type to.
SchemaValue Converted(const SchemaValue& value, SchemaFieldType from, const SchemaField& to) {
  if (from == to.type) return value;
  // Text and numbers are not converted into each other; the new field falls back to its default.
  if (!IsNumber(from) || !IsNumber(to.type)) return to.defaultValue;
  SchemaValue out;
  if (to.type == SchemaFieldType::kReal) {
    // Integers beyond 2^53 may be rounded here, since a double has 53 bits of precision.
    out.real = static_cast<double>(value.integer);
    return out;
  }
  int64 integer = value.integer;
  if (from == SchemaFieldType::kReal) {
    const double r = value.real;
    // Just under 2^63, about 9.22e18, so the cast to int64 stays defined for huge and infinite
    // values. NaN would pass through the clamp and is therefore tested first.
    constexpr double kLimit = 9.2e18;
    integer = std::isnan(r) ? 0 : static_cast<int64>(std::clamp(r, -kLimit, kLimit));
  }
  // The fraction is already cut off towards zero, so 2.9 arrives as 2; a real of 1e6 going to
  // int16 ends as 32767.
  out.integer = Clamp(integer, to.type);
  return out;
}

// Reads one field in its stream form. False means a stream error or an impossible string length,
// and value may then be only partly filled.
bool ReadValue(IRvStream* in, SchemaFieldType type, SchemaValue& value) {
  switch (type) {
    case SchemaFieldType::kBool8: {
      uchar v = 0;
      in->XferByte(v);
      value.integer = v != 0;
      break;
    }
    case SchemaFieldType::kBool16: {
      bool16 v = 0;
      in->XferBool(v);
      value.integer = v != 0;
      break;
    }
    case SchemaFieldType::kInt16: {
      int16 v = 0;
      in->XferInt16(v);
      value.integer = v;
      break;
    }
    case SchemaFieldType::kInt32: {
      int32 v = 0;
      in->XferInt32(v);
      value.integer = v;
      break;
    }
    case SchemaFieldType::kInt64: in->XferInt64(value.integer); break;
    case SchemaFieldType::kReal: in->XferReal(value.real); break;
    case SchemaFieldType::kID:
    case SchemaFieldType::kUID: {
      uint32 v = 0;
      in->XferInt32(v);
      // Widened from unsigned, so IDs above the int32 maximum stay positive.
      value.integer = v;
      break;
    }
    case SchemaFieldType::kString: {
      int32 count = 0;
      in->XferInt32(count);
      // The count means something only if the transfer worked, so the error comes before any use
      // of it.
      if (in->GetError() != kStreamOK) return false;
      if (count == -1) {
        value.isNull = true;
        break;
      }
      // The count is in 16-bit units. With 10 bytes remaining, at most 5 units can follow, and a
      // larger count is refused before memory is allocated for it.
      if (count < 0 || count > in->GetRemaining() / 2) return false;
      std::u16string text(static_cast<std::size_t>(count), u'\0');
      in->XferInt16(reinterpret_cast<uint16*>(text.data()), count);
      value.text = std::move(text);
      break;
    }
  }
  return in->GetError() == kStreamOK;
}

// The counterpart of ReadValue. The transfer calls take modifiable arguments because the same
// calls also read, so values are copied into locals first.
void WriteValue(IRvStream* out, SchemaFieldType type, const SchemaValue& value) {
  switch (type) {
    case SchemaFieldType::kBool8: {
      uchar v = value.integer != 0;
      out->XferByte(v);
      break;
    }
    case SchemaFieldType::kBool16: {
      bool16 v = value.integer != 0 ? kTrue : kFalse;
      out->XferBool(v);
      break;
    }
    case SchemaFieldType::kInt16: {
      // Clamped here too, because schema defaults arrive without having gone through Clamp.
      int16 v = static_cast<int16>(Clamp(value.integer, type));
      out->XferInt16(v);
      break;
    }
    case SchemaFieldType::kInt32: {
      int32 v = static_cast<int32>(Clamp(value.integer, type));
      out->XferInt32(v);
      break;
    }
    case SchemaFieldType::kInt64: {
      int64 v = value.integer;
      out->XferInt64(v);
      break;
    }
    case SchemaFieldType::kReal: {
      double v = value.real;
      out->XferReal(v);
      break;
    }
    case SchemaFieldType::kID:
    case SchemaFieldType::kUID: {
      uint32 v = static_cast<uint32>(Clamp(value.integer, type));
      out->XferInt32(v);
      break;
    }
    case SchemaFieldType::kString: {
      // A null string is written as count -1 and an empty one as 0, neither followed by text, so
      // ReadValue can tell them apart.
      int32 count = value.isNull ? -1 : static_cast<int32>(value.text.size());
      out->XferInt32(count);
      if (count > 0) out->XferInt16(reinterpret_cast<uint16*>(const_cast<char16_t*>(value.text.data())), count);
      break;
    }
  }
}

// An invalid plug-in ID acts as a wildcard.
bool Matches(PluginID wanted, PluginID plugin) { return !wanted.IsValid() || wanted == plugin; }

}  // namespace

// Adds the schemas of one text, or none of them. On failure the reason is appended to errors and
// the store is left as it was.
bool LoadSchemas(std::string_view text, PluginID plugin, const std::string& sourceName,
                 std::vector<std::string>& errors) {
  std::deque<Schema>* schemas = SessionSchemas();
  if (!schemas) {
    errors.push_back(sourceName + ": no session to hold schemas");
    return false;
  }
  std::vector<Schema> parsed;
  if (!Parser(text, sourceName).Parse(plugin, parsed, errors)) return false;
  for (Schema& schema : parsed) {
    const Schema* same = nullptr;
    for (const Schema& other : *schemas)
      if (other.impl == schema.impl && other.version == schema.version) same = &other;
    if (same) {
      errors.push_back(sourceName + ": schema " + std::to_string(schema.impl.Get()) + " " +
                       std::to_string(schema.version.major) + "." + std::to_string(schema.version.minor) +
                       " is already loaded");
      return false;
    }
  }
  // Runs only after the whole list has been checked, so an already loaded schema late in the text
  // cannot leave the earlier ones behind.
  for (Schema& schema : parsed) schemas->push_back(std::move(schema));
  return true;
}

const Schema* FindClosestSchema(ImplementationID impl, const VersionID& version) {
  const std::deque<Schema>* schemas = SessionSchemas();
  if (!schemas) return nullptr;
  const Schema* best = nullptr;
  for (const Schema& schema : *schemas) {
    if (schema.impl != impl || !Matches(version.plugin, schema.version.plugin)) continue;
    if (version.IsBelow(schema.version)) continue;
    // Replaced only by a strictly higher version, so among equals the one loaded first wins.
    if (!best || best->version.IsBelow(schema.version)) best = &schema;
  }
  return best;
}

const Schema* FindNewestSchema(ImplementationID impl, PluginID plugin) {
  const std::deque<Schema>* schemas = SessionSchemas();
  if (!schemas) return nullptr;
  const Schema* best = nullptr;
  for (const Schema& schema : *schemas)
    if (schema.impl == impl && Matches(plugin, schema.version.plugin) &&
        (!best || best->version.IsBelow(schema.version)))
      best = &schema;
  return best;
}

// Pointers into the store in load order; loading more schemas does not move what they point to.
std::vector<const Schema*> GetSchemas() {
  std::vector<const Schema*> all;
  if (const std::deque<Schema>* schemas = SessionSchemas())
    for (const Schema& schema : *schemas) all.push_back(&schema);
  return all;
}

// Rewrites one implementation's data. From {int16 a; int32 b} to {int32 b; int32 c = 7}, b is
// carried over, c gets 7 and a is dropped. False means some old field could not be read; a
// complete set of new fields is written to out even then.
bool ConvertBySchema(const Schema& from, const Schema& to, IRvStream* in, int64 length, IRvStream* out,
                     std::string& error) {
  const int64 start = in->GetPosition();
  // A negative length means up to the end of the stream, and a longer one than the stream holds is
  // cut to it.
  const int64 end = length < 0 ? in->GetLength() : std::min(in->GetLength(), start + length);
  std::vector<SchemaValue> values(from.fields.size());
  std::size_t read = 0;
  for (; read < from.fields.size(); ++read) {
    const SchemaField& field = from.fields[read];
    // A field must start before end and also finish by it, so a value that runs into the bytes
    // after this data does not count as read.
    if (in->GetPosition() >= end || !ReadValue(in, field.type, values[read]) || in->GetPosition() > end) break;
  }
  if (read < from.fields.size()) {
    error = "schema data of " + std::to_string(from.impl.Get()) + ": field '" + from.fields[read].name +
            "' cannot be read at offset " + std::to_string(in->GetPosition());
    // An error the stream already carries is more specific and is kept.
    if (in->GetError() == kStreamOK) in->SetError(kStreamBadData);
  }
  // Leaves in behind this data whether fields were missing or extra bytes follow the last one.
  in->Seek(end, StreamSeek::kFromStart);
  for (const SchemaField& field : to.fields) {
    auto old = std::find_if(from.fields.begin(), from.fields.end(),
                            [&](const SchemaField& f) { return f.name == field.name; });
    const std::size_t index = static_cast<std::size_t>(old - from.fields.begin());
    // Fields from index read onwards hold nothing usable, so they get the new default just like
    // fields the old schema lacks.
    const bool known = old != from.fields.end() && index < read;
    WriteValue(out, field.type, known ? Converted(values[index], old->type, field) : field.defaultValue);
  }
  return read == from.fields.size();
}

}  // namespace vlhost
