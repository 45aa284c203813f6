// Script values, script codes as text, and the request context.
#include "vellora/ScriptData.h"

#include <cstdio>

#include "vellora/IScript.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptUnits.h"
#include "vellora/ISession.h"

// Turns script codes into text and back, and implements ScriptData, a value that knows its type
// and can hold a number, text, an object, a list, a record, a file or a measurement. Each setter
// builds a new Value and puts it in place of the old one, never editing the one held. The getters
// that return an error code answer kWrongTypeError for a type they cannot read and leave the out
// arguments untouched; some convert between near types. Describe writes a value as text by
// visiting what it holds.
bool ParseScriptID(const std::string& text, ScriptID& out) {
  if (text.empty() || text.size() > 4) return false;
  std::string padded = text;
  // Short codes are filled with spaces on the right: "ab" becomes 0x61622020.
  padded.resize(4, ' ');
  uint32 value = 0;
  // Without the uchar cast a character above 0x7f could be negative, and its sign bits would
  // overwrite the bytes already shifted in.
  for (char c : padded) value = (value << 8) | static_cast<uchar>(c);
  out = ScriptID(value);
  return true;
}

std::string ScriptIDText(ScriptID code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((code.Get() >> shift) & 0xff);
    // One unprintable byte turns the whole code into hexadecimal, so code 0 reads "0x00000000".
    // Where char is signed, bytes from 0x80 up are negative and are caught by the first test,
    // elsewhere by the second.
    if (c < 0x20 || c > 0x7e) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", code.Get());
      return hex;
    }
    text.push_back(c);
  }
  return text;
}

IScriptEngine* ScriptInfo::RequestContext::QueryScriptEngine() const {
  if (fEngine) fEngine->AddRef();
  return fEngine;
}

// Booleans and integers share the int32 alternative, so fType, not the variant, tells them apart.
struct ScriptData::Value {
  std::variant<std::monostate, int32, double, std::pair<int16, int16>, RvString, WideString, ScriptID,
               InterfacePtr<IScript>, ScriptObjectList, ScriptList, ScriptRecord, VlFile, ScriptMeasurement>
      v;
};

void ScriptData::Clear() {
  fType = kNone;
  fValue.reset();
}


// The content is copied before the old value is let go, so a setter may be given something that
// lives inside the value it replaces. fType changes last.
#define SCRIPT_SET(newType, content)         \
  do {                                       \
    auto made = std::make_unique<Value>();   \
    made->v = content;                       \
    fValue = std::move(made);                \
    fType = newType;                         \
  } while (0)

// Tests only the alternative held, not fType. The pointer goes into the shared value and must not
// outlive it.
template <class T>
static const T* Held(const std::shared_ptr<const ScriptData::Value>& value) {
  return value ? std::get_if<T>(&value->v) : nullptr;
}

ErrorCode ScriptData::GetBoolean(int16* out) const {
  const int32* v = fType == kBoolean ? Held<int32>(fValue) : nullptr;
  if (!v) return kWrongTypeError;
  if (out) *out = *v ? 1 : 0;
  return 0;
}
void ScriptData::SetBoolean(bool16 value) { SCRIPT_SET(kBoolean, static_cast<int32>(value ? 1 : 0)); }

ErrorCode ScriptData::GetInt32(int32* out) const {
  const int32* v = fType == kInt32 ? Held<int32>(fValue) : nullptr;
  if (!v) {
    // A whole real is read as an integer too.
    const double* d = fType == kReal ? Held<double>(fValue) : nullptr;
    // 3.0 survives the trip through int32 and is read as 3; 3.5 comes back as 3.0 and is refused.
    if (!d || *d != static_cast<double>(static_cast<int32>(*d))) return kWrongTypeError;
    if (out) *out = static_cast<int32>(*d);
    return 0;
  }
  if (out) *out = *v;
  return 0;
}
void ScriptData::SetInt32(int32 value) { SCRIPT_SET(kInt32, value); }

ErrorCode ScriptData::GetInt16Pair(int16* first, int16* second) const {
  const auto* v = Held<std::pair<int16, int16>>(fValue);
  if (!v) return kWrongTypeError;
  if (first) *first = v->first;
  if (second) *second = v->second;
  return 0;
}
void ScriptData::SetInt16Pair(int16 first, int16 second) { SCRIPT_SET(kInt16Pair, std::pair(first, second)); }

// An integer is widened and a measurement gives its bare number, without its unit. A boolean is
// refused, because fType is checked beside the int32.
ErrorCode ScriptData::GetRvReal(double* out) const {
  if (const double* d = fType == kReal ? Held<double>(fValue) : nullptr) {
    if (out) *out = *d;
    return 0;
  }
  if (const int32* i = fType == kInt32 ? Held<int32>(fValue) : nullptr) {
    if (out) *out = *i;
    return 0;
  }
  if (const auto* m = Held<ScriptMeasurement>(fValue)) {
    if (out) *out = m->value;
    return 0;
  }
  return kWrongTypeError;
}
void ScriptData::SetRvReal(double value) { SCRIPT_SET(kReal, value); }

// Either kind of text answers, converted if need be; GetWideString does the reverse.
ErrorCode ScriptData::GetRvString(RvString& out) const {
  if (const RvString* s = Held<RvString>(fValue)) {
    out = *s;
    return 0;
  }
  if (const WideString* w = Held<WideString>(fValue)) {
    out = w->ToRvString();
    return 0;
  }
  return kWrongTypeError;
}
void ScriptData::SetRvString(const RvString& value) { SCRIPT_SET(kString, value); }

ErrorCode ScriptData::GetWideString(WideString& out) const {
  if (const WideString* w = Held<WideString>(fValue)) {
    out = *w;
    return 0;
  }
  if (const RvString* s = Held<RvString>(fValue)) {
    out = WideString(*s);
    return 0;
  }
  return kWrongTypeError;
}
void ScriptData::SetWideString(const WideString& value) { SCRIPT_SET(kWideString, value); }

ErrorCode ScriptData::GetEnumeration(ScriptID* out) const {
  const ScriptID* v = Held<ScriptID>(fValue);
  if (!v) return kWrongTypeError;
  if (out) *out = *v;
  return 0;
}
void ScriptData::SetEnumeration(const ScriptID& value) { SCRIPT_SET(kEnumeration, value); }

// The caller gets its own reference and must release it. Nil stands for another type as well as
// for an object value set with nil.
IScript* ScriptData::QueryObject() const {
  const auto* v = fType == kObject ? Held<InterfacePtr<IScript>>(fValue) : nullptr;
  if (!v || !*v) return nullptr;
  (*v)->AddRef();
  return v->get();
}
void ScriptData::SetObject(IScript* object) {
  // The InterfacePtr made from a plain pointer takes over one reference without adding any, so
  // this adds the one the value will own; otherwise the caller's would be released with the value.
  if (object) object->AddRef();
  SCRIPT_SET(kObject, InterfacePtr<IScript>(object));
}

ErrorCode ScriptData::GetObjectList(ScriptObjectList& out) const {
  if (const auto* v = Held<ScriptObjectList>(fValue)) {
    out = *v;
    return 0;
  }
  // One object is a list of one.
  if (IScript* one = QueryObject()) {
    out.clear();
    // Takes over the reference QueryObject added, so no Release follows.
    out.emplace_back(one);
    return 0;
  }
  return kWrongTypeError;
}
void ScriptData::SetObjectList(const ScriptObjectList& objects) { SCRIPT_SET(kObjectList, objects); }

ErrorCode ScriptData::GetList(ScriptList& out) const {
  const auto* v = Held<ScriptList>(fValue);
  if (!v) return kWrongTypeError;
  out = *v;
  return 0;
}
void ScriptData::SetList(const ScriptList& values) { SCRIPT_SET(kList, values); }

ErrorCode ScriptData::GetRecord(ScriptRecord& out) const {
  const auto* v = Held<ScriptRecord>(fValue);
  if (!v) return kWrongTypeError;
  out = *v;
  return 0;
}
void ScriptData::SetRecord(const ScriptRecord& fields) { SCRIPT_SET(kRecord, fields); }

ErrorCode ScriptData::GetFile(VlFile& out, const ScriptInfo::RequestContext&) const {
  if (const VlFile* f = Held<VlFile>(fValue)) {
    out = *f;
    return 0;
  }
  // A path given as text names a file too.
  RvString text;
  // Empty text is refused, not taken as an empty path.
  if (GetRvString(text) == 0 && !text.IsEmpty()) {
    out = VlFile(text);
    return 0;
  }
  return kWrongTypeError;
}
void ScriptData::SetFile(const VlFile& file) { SCRIPT_SET(kFile, file); }

// A plain number passes too and reports unit type 0.
ErrorCode ScriptData::GetUnit(double* points, int32* unitType) const {
  if (const auto* m = Held<ScriptMeasurement>(fValue)) {
    if (points) *points = m->value;
    if (unitType) *unitType = m->unitType;
    return 0;
  }
  double value = 0;
  if (GetRvReal(&value) != 0) return kWrongTypeError;
  if (points) *points = value;
  if (unitType) *unitType = 0;
  return 0;
}
ErrorCode ScriptData::GetUnit(double* points, int32 unitType, IScript* script, const ScriptInfo::RequestContext* context,
                              int32) const {
  // Unit types other than 0 and 1 are refused even for a measurement, which is otherwise given as
  // stored; only a bare number goes through ToPoints.
  if (unitType != 0 && unitType != 1) return kWrongTypeError;
  if (const auto* m = Held<ScriptMeasurement>(fValue)) {
    if (points) *points = m->value;
    return 0;
  }
  double value = 0;
  if (GetRvReal(&value) != 0) return kWrongTypeError;
  double converted = value;
  // Without the units (a host without the plug-in) a number is taken as points.
  Utils<IScriptUnits> units;
  if (units && !units->ToPoints(value, unitType, script, context, converted)) return kWrongTypeError;
  if (points) *points = converted;
  return 0;
}
void ScriptData::SetUnit(double value, int32 unitType, IScript*, const ScriptInfo::RequestContext*) {
  // The number is stored unconverted. The extra parentheses keep the comma between the braces from
  // splitting the macro's argument.
  SCRIPT_SET(kMeasurement, (ScriptMeasurement{value, unitType}));
}

std::string ScriptData::Describe() const {
  if (!fValue) return "nothing";
  struct Visitor {
    int32 type;
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(int32 v) const {
      return type == kBoolean ? (v ? "true" : "false") : std::to_string(v);
    }
    std::string operator()(double v) const {
      char text[64];
      // At most ten significant digits, without trailing zeros: 3.0 reads "3", like the integer.
      std::snprintf(text, sizeof text, "%.10g", v);
      return text;
    }
    std::string operator()(const std::pair<int16, int16>& v) const {
      return "(" + std::to_string(v.first) + ", " + std::to_string(v.second) + ")";
    }
    std::string operator()(const RvString& v) const { return "\"" + v.GetUTF8String() + "\""; }
    std::string operator()(const WideString& v) const { return "\"" + v.ToRvString().GetUTF8String() + "\""; }
    std::string operator()(ScriptID v) const { return "'" + ScriptIDText(v) + "'"; }
    std::string operator()(const InterfacePtr<IScript>& v) const {
      // Only the type is written, so two objects of one type read alike.
      return v ? "object '" + ScriptIDText(v->GetObjectType({})) + "'" : "nothing";
    }
    std::string operator()(const ScriptObjectList& v) const {
      std::string text = "[";
      for (size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + (*this)(v[i]);
      return text + "]";
    }
    std::string operator()(const ScriptList& v) const {
      std::string text = "[";
      // Each element describes itself, since its type may differ from the outer one held by this
      // visitor.
      for (size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + v[i].Describe();
      return text + "]";
    }
    std::string operator()(const ScriptRecord& v) const {
      std::string text = "{";
      for (size_t i = 0; i < v.size(); ++i)
        text += (i ? ", " : "") + ScriptIDText(v[i].first) + ": " + v[i].second.Describe();
      return text + "}";
    }
    std::string operator()(const VlFile& v) const { return "file \"" + v.GetPath().string() + "\""; }
    // 12.5 gives "12.5pt", whatever the unit type.
    std::string operator()(const ScriptMeasurement& v) const { return (*this)(v.value) + "pt"; }
  };
  return std::visit(Visitor{fType}, fValue->v);
}
