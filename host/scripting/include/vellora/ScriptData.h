// One value that crosses the script boundary: a parameter, a property value or a result.
#pragma once
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"
#include "vellora/ScriptID.h"
#include "vellora/ScriptInfo.h"
#include "vellora/VlFile.h"
#include "vellora/WideString.h"

class IScript;
class ScriptData;

using ScriptList = std::vector<ScriptData>;
using ScriptRecord = std::vector<std::pair<ScriptID, ScriptData>>;
using ScriptObjectList = std::vector<InterfacePtr<IScript>>;

// A measurement: a value in points unless the unit type names another unit.
struct ScriptMeasurement {
  double value = 0;
  int32 unitType = 0;  // 0 points, 1 the unit of the request
};

class VL_API ScriptData {
 public:
  enum Type : int32 {
    kNone = 0,
    kBoolean = 1,
    kString = 2,
    kInt32 = 3,
    kEnumeration = 4,
    kReal = 5,
    kInt16Pair = 6,
    kObject = 7,
    kObjectList = 8,
    kObjectListOfOne = 9,
    kWideString = 10,
    kList = 11,
    kTypeCode = 12,  // an object type as a value; read as an enumeration
    kRecord = 13,
    kFile = 14,
    kMeasurement = 15,
  };
  // The error every getter answers for a value of another kind.
  static constexpr ErrorCode kWrongTypeError = 0x770d;

  // What a value holds; known only to the host. Values are never changed in place, so
  // copies share it.
  struct Value;

  Type GetType() const { return fType; }
  void Clear();

  ErrorCode GetBoolean(int16* out) const;
  void SetBoolean(bool16 value);
  ErrorCode GetInt32(int32* out) const;
  void SetInt32(int32 value);
  ErrorCode GetInt16Pair(int16* first, int16* second) const;
  void SetInt16Pair(int16 first, int16 second);
  // Integers are read as reals too.
  ErrorCode GetRvReal(double* out) const;
  void SetRvReal(double value);
  // Wide strings are read as strings and strings as wide strings.
  ErrorCode GetRvString(RvString& out) const;
  void SetRvString(const RvString& value);
  ErrorCode GetWideString(WideString& out) const;
  void SetWideString(const WideString& value);
  ErrorCode GetEnumeration(ScriptID* out) const;
  void SetEnumeration(const ScriptID& value);
  // With a reference added; nil for another kind.
  IScript* QueryObject() const;
  void SetObject(IScript* object);
  ErrorCode GetObjectList(ScriptObjectList& out) const;
  void SetObjectList(const ScriptObjectList& objects);
  ErrorCode GetList(ScriptList& out) const;
  void SetList(const ScriptList& values);
  ErrorCode GetRecord(ScriptRecord& out) const;
  void SetRecord(const ScriptRecord& fields);
  ErrorCode GetFile(VlFile& out, const ScriptInfo::RequestContext& context) const;
  void SetFile(const VlFile& file);
  // The measurement in points; unitType 1 values are taken as points too (the host's
  // requests name no other unit).
  ErrorCode GetUnit(double* points, int32* unitType = nullptr) const;
  // A measurement for the direction unitType (0 horizontal, 1 vertical) in points: a
  // measurement is in points already, a plain number is in the units that the script
  // object's document (else the application) sets for that direction. The value is
  // reserved (0). Another direction is refused.
  ErrorCode GetUnit(double* points, int32 unitType, IScript* script, const ScriptInfo::RequestContext* context,
                    int32 value) const;
  void SetUnit(double value, int32 unitType, IScript* object = nullptr, const ScriptInfo::RequestContext* context = nullptr);

  // Text for logs and the command line: true, 12, 1.5, "text", 'enum', [a, b], {code: v}.
  std::string Describe() const;

 private:
  Type fType = kNone;
  std::shared_ptr<const Value> fValue;
};
