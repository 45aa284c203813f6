// The host's unit-of-measure interface: conversion between points and a unit, text in
// and out, and what the unit tells the host about itself.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/ScriptID.h"

class RvString;

// Geometry is held in points, in double precision.
using RvReal = double;

constexpr RvIID kUnitOfMeasureIID{0x1201};

// The kinds of measurement a unit may serve, one bit each in GetUnitFlags.
enum UnitFlag : uint32 {
  kUnitFlagX = 0x01,
  kUnitFlagY = 0x02,
  kUnitFlagText = 0x04,
  kUnitFlagTextSize = 0x08,
  kUnitFlagPrint = 0x10,
  kUnitFlagLine = 0x20,
};

// Where a unit's ruler drawing data lives: a 'rulr' resource of the unit's plug-in.
struct RulerResourceRef {
  static constexpr uint32 kRulerResourceType = 0x72756C72;  // 'rulr'
  int16 fFirst = 0;
  int16 fSecond = 1;
  PluginID fPlugin;
  uint32 fResourceType = kRulerResourceType;
  int32 fResourceNumber = 0;
  int16 fLast = 1;
  friend bool operator==(const RulerResourceRef&, const RulerResourceRef&) = default;
};

class VL_API IUnitOfMeasure : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUnitOfMeasureIID;

  // The unit's name, not translated here.
  virtual void GetName(RvString& name) = 0;
  virtual RvReal UnitsToPoints(const RvReal& units) const = 0;
  virtual RvReal PointsToUnits(const RvReal& points) const = 0;
  // Renders a value given in the unit; fills fraction too when it is not nil.
  virtual void Format(const RvReal& value, RvString& out, RvString* fraction) const = 0;
  // Reads text; on success stores the value in points and answers true, on failure leaves
  // points as it was. Mode 1 takes the untranslated unit words, any other the translated.
  virtual bool16 Parse(const RvString& text, RvReal& points, int16 mode) = 0;
  virtual RvReal GetSmallIncrement() const = 0;
  virtual RvReal GetLargeIncrement() const = 0;
  virtual RulerResourceRef GetRulerResource() = 0;
  // UnitFlag bits.
  virtual uint32 GetUnitFlags() const = 0;
  // The same code whatever the context.
  virtual ScriptID GetScriptEnum(int32 context) = 0;

  virtual ~IUnitOfMeasure() = default;
};
