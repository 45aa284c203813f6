// The session's ordered registry of the units of measure: default units first, unit
// objects made on first use and cached until memory is purged.
#pragma once
#include "vellora/IUnitOfMeasure.h"

class IRvStream;

constexpr RvIID kMeasurementSystemIID{0x1203};
// The service every unit boss's provider announces.
constexpr ServiceID kUnitOfMeasureService{0x1201};

class IMeasurementSystem : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMeasurementSystemIID;

  // The position of the first unit of the class, -1 when there is none.
  virtual int32 IndexOfUnit(const ClassID& unitClass) = 0;
  virtual int32 GetUnitCount() = 0;
  // The unit at the position, with a reference; a position outside the list gives the
  // first unit. Nil when the unit object cannot be made.
  virtual IUnitOfMeasure* QueryUnit(int32 index) = 0;
  // The first unit whose script code for the context is code, with a reference; nil when
  // none has it.
  virtual IUnitOfMeasure* QueryUnitByScriptEnum(const ScriptID& code, int32 context) = 0;
  // Releases every cached unit object; the list stays.
  virtual void PurgeUnits() = 0;

  virtual ~IMeasurementSystem() = default;

  // For the measurement system itself: its stored form, its purge callback and its list
  // loading.
  virtual void ReadWrite(IRvStream* stream, ImplementationID implementation) = 0;
  virtual void PurgeCachedUnits(int32 level) = 0;
  virtual void AddUnit(const ClassID& unitClass, bool16 isDefault) = 0;
};
