// The base of every unit of measure, and the host's own points unit built on it.
//
// The base keeps the boss and supplies the defaults a unit does not override (increments
// of 1 and 10, the X and Y flags), reading a leading number, rendering the fraction of a
// value, and the text form of units written as one number and a word.
#pragma once
#include <span>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IUnitOfMeasure.h"
#include "vellora/RvString.h"

// The plug-in whose implementation the object is; kInvalidPlugin for nil or an object
// the host cannot place.
VL_API PluginID GetPluginID(const IRvUnknown* object);

class VL_API CUnitOfMeasure : public CRvUnknown<IUnitOfMeasure> {
 public:
  // One word a unit accepts after a number: the literal taken with parse mode 1, and the
  // key whose translation is taken with any other mode.
  struct UnitWord {
    const char* literal;
    const char* key;
  };
  // How a unit tells that nothing follows the number.
  enum class RestTest : int32 { kNull, kEmpty };

  explicit CUnitOfMeasure(IRvUnknown* boss);
  ~CUnitOfMeasure() override;

  RvReal GetSmallIncrement() const override;
  RvReal GetLargeIncrement() const override;
  // X and Y: every unit may measure positions.
  uint32 GetUnitFlags() const override;

  // Reads a number at the start of text: white space, an optional sign, digits with an
  // optional fraction after "." or the session's decimal separator. On success the
  // number is removed with the white space around what follows; text is then what
  // followed, or null when nothing did. Without a number text stays as it is, value
  // gets 0 and negative 0. negative (when given) says whether the number had a "-".
  virtual bool16 EvaluateRemoveLeadingNumber(RvString* text, RvReal* value, int16* negative);
  // The digits after the decimal point of value rendered with the decimals (rounded),
  // without trailing zeros when flag is non-zero; empty when there are none.
  virtual void FormatFractionalPortion(RvReal value, RvString* out, int32 decimals, int16 flag) const;

 protected:
  // The ruler record with this unit's plug-in and the given resource number.
  RulerResourceRef MakeRulerResource(int32 number) const;
  // A unit whose text is one number and an optional word: the translated template with
  // "^1" replaced by the value at the decimals, and the fraction when asked for.
  void FormatSingleValue(const RvReal& value, RvString& out, RvString* fraction, const char* templateKey,
                         int32 decimals) const;
  // A leading number alone, or followed by one of the words (compared without regard to
  // case), converted with this unit's UnitsToPoints.
  bool16 ParseSingleValue(const RvString& text, RvReal& points, int16 mode, std::span<const UnitWord> words,
                          RestTest rest = RestTest::kNull);
  // The words as parse mode chooses them: literals for 1, else stripped translations.
  static std::vector<RvString> CollectWords(std::span<const UnitWord> words, int16 mode);
  // The session's decimal separator, asked for afresh; "." when the session gives none.
  static RvString CurrentDecimalSeparator();
};

// The host's points unit: a point is the unit of all geometry, so its conversions are
// identities, and it may serve every kind of measurement.
class VL_API Points : public CUnitOfMeasure {
 public:
  explicit Points(IRvUnknown* boss);
  ~Points() override;

  void GetName(RvString& name) override;
  RvReal UnitsToPoints(const RvReal& units) const override;
  RvReal PointsToUnits(const RvReal& points) const override;
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override;
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override;
  RulerResourceRef GetRulerResource() override;
  uint32 GetUnitFlags() const override;
  ScriptID GetScriptEnum(int32 context) override;
};

constexpr ImplementationID kPointsImpl{0xf0c00};
// The host's boss of the points unit.
constexpr ClassID kPointsUnitBoss{0x1201};
constexpr ScriptID kPointsScriptID = MakeScriptID("zpoi");
