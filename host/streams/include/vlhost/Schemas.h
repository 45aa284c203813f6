// Schemas of stored implementation data: the fields an implementation writes at one
// version of its plug-in, in order, each with a default. Loaded from resource text
//   schema IMPL MAJOR.MINOR { type name = default; ... }
// with types bool8, bool16, int16, int32, int64, real, id, uid and string (a quoted
// default, or null). Data written at an older version is converted to a newer schema field
// by field by name: a field the old schema lacks takes its default, numbers convert
// between number types, and a field whose type changed otherwise takes its default.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vellora/IRvStream.h"
#include "vellora/VersionID.h"

namespace vlhost {

enum class SchemaFieldType { kBool8, kBool16, kInt16, kInt32, kInt64, kReal, kID, kUID, kString };

struct SchemaValue {
  int64 integer = 0;
  double real = 0;
  std::u16string text;
  bool isNull = false;  // a null string
};

struct SchemaField {
  SchemaFieldType type = SchemaFieldType::kInt32;
  std::string name;
  SchemaValue defaultValue;
};

struct Schema {
  ImplementationID impl = kInvalidImpl;
  VersionID version;  // its plugin is the plug-in that loaded the schema
  std::vector<SchemaField> fields;
};

// Adds the schemas of text to the running session's, as the plug-in's. False with one
// message per fault in errors; nothing of a faulty text is added.
VL_API bool LoadSchemas(std::string_view text, PluginID plugin, const std::string& sourceName,
                        std::vector<std::string>& errors);

// The schema of impl at version: the newest at or below it of version's plug-in (any
// plug-in's for kInvalidPlugin); nil when there is none. The answer stays valid while the
// session lives.
VL_API const Schema* FindClosestSchema(ImplementationID impl, const VersionID& version);
// The newest schema of impl of the plug-in (any for kInvalidPlugin).
VL_API const Schema* FindNewestSchema(ImplementationID impl, PluginID plugin);
// Every schema of the session, in the order loaded.
VL_API std::vector<const Schema*> GetSchemas();

// Reads data laid out by from (at most length bytes of in, -1: to its end) and writes it
// laid out by to. False with a message for data that ends early or holds an impossible
// string; the fields that could not be read are written with their defaults.
VL_API bool ConvertBySchema(const Schema& from, const Schema& to, IRvStream* in, int64 length, IRvStream* out,
                            std::string& error);

}  // namespace vlhost
