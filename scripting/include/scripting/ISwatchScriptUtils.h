// The script enumerations, type tests, collections and value scaling that every color and
// swatch script provider shares, and the color record the color engine exchanges.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/ScriptID.h"
#include "vellora/UIDList.h"

class IColorData;
class IDataBase;
class IScriptRequestData;
class ScriptData;

constexpr RvIID kSwatchScriptUtilsIID{0x16109};

// The 12 bytes the color engine takes and gives, in native byte order.
struct ColorEngineRecord {
  uint32 type;     // a script code: "rgb ", "cmyw" or "lab "
  int32 kind;      // 1 RGB, 2 CMYK, 3 LAB
  uint8 bytes[4];  // RGB, CMYK or L a b; the fourth is left alone but for CMYK
};
static_assert(sizeof(ColorEngineRecord) == 12);

class ISwatchScriptUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchScriptUtilsIID;

  // Collections of a script: the swatches of one type in a database's swatch list.
  virtual int32 CountSwatchesOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type) = 0;
  virtual bool16 GetSwatchesByName(IScriptRequestData* request, IDataBase* db, const ScriptID& type,
                                   const RvString& name, UIDList& out) = 0;
  // n counts from 1 among the matches; a negative n counts back from the examined end.
  virtual void GetNthSwatchOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type, int32 n,
                                  UIDList& out) = 0;
  virtual int32 GetAllSwatchesOfType(IScriptRequestData* request, IDataBase* db, const ScriptID& type,
                                     UIDList& out) = 0;

  // Kinds of swatch, given any interface of the swatch's boss; nil answers false.
  virtual bool16 IsTintSwatch(IRvUnknown* swatch) = 0;
  virtual bool16 IsColorSwatch(IRvUnknown* swatch) = 0;
  virtual bool16 IsGradientSwatch(IRvUnknown* swatch) = 0;
  virtual bool16 IsCtbbSwatch(IRvUnknown* swatch) = 0;
  virtual bool16 IsMixedInkSwatch(IRvUnknown* swatch) = 0;
  virtual bool16 IsMixedInkGroup(IRvUnknown* swatch) = 0;

  // The color record: channels clamp to a byte.
  virtual void SetColorFromRecord(const ColorEngineRecord* record, IColorData* color) = 0;
  virtual void GetColorRecord(IColorData* color, ColorEngineRecord* out) = 0;
  // A color-settings model code as the color engine numbers it.
  virtual int32 ConvertColorModelIndex(int32 model) = 0;

  // Enumerations: script code to stored value and back.
  virtual int32 GetColorModelFromScriptID(const ScriptID& code) = 0;
  virtual int32 GetColorSpaceFromScriptID(const ScriptID& code) = 0;
  virtual ScriptID GetColorModelScriptID(int32 model) = 0;
  virtual ScriptID GetColorSpaceScriptID(int32 space) = 0;
  // A stored component to script units, clamped; true when it was outside its range.
  virtual bool16 ClampScriptColorValue(int32 space, RvReal* value, bool16 abChannel) = 0;
  virtual int32 GetGradientTypeFromScriptID(ScriptID code) = 0;
  virtual ScriptID GetGradientTypeScriptID(int32 type) = 0;
  virtual ScriptID GetOverrideScriptID(int32 colorType) = 0;
  virtual int32 GetOverrideFromScriptID(const ScriptID& code) = 0;

  // The swatch of db that a script value (an object or a name) names.
  virtual UID GetSwatchUID(IScriptRequestData* request, IDataBase* db, const ScriptData& value) = 0;
  // Script units to a stored component, in place; kScriptValueOutOfRangeError outside the
  // range, 1 for a space without one.
  virtual ErrorCode ValidateScriptColorValue(int32 space, RvReal* value, int16 channel) = 0;
};
