// What the units tests share: a host with the plug-in loaded, the unit bosses by class,
// the session's measurement system and workspace settings, and a translation table of a
// made-up language whose unit words differ from the English ones.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/QuireTestHost.h"
#include "units/IMeasurementSystem.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vellora/RvString.h"
#include "vlhost/Strings.h"

namespace unitstest {

// Every unit boss, in the order the measurement system lists them.
inline const ClassID kUnitsInListOrder[] = {
    kPicasUnitBoss,       kPointsUnitBoss,   kInchesUnitBoss,  kInchesDecimalUnitBoss, kMillimetersUnitBoss,
    kCentimetersUnitBoss, kCicerosUnitBoss,  kAgatesUnitBoss,  kPixelsUnitBoss,        kCustomUnitBoss,
};

// A language in which every unit word and template differs from the English one.
inline constexpr const char* kMadeUpLocale = "xx";
inline constexpr const char* kMadeUpTable =
    "centimeterAbbr = zm\n"
    "\"^1 centimeterAbbr\" = \"^1 zm\"\n"
    "picaAbbr = q\n"
    "\"^1picaAbbr^2\" = \"^1q^2\"\n"
    "localizedDecimal = ;\n";

class UnitsTest : public quiretest::QuireTest {
 protected:
  void TearDown() override { vlhost::SetTranslationLocale("en"); }

  // A new boss of the unit class, answered as its unit.
  static InterfacePtr<IUnitOfMeasure> MakeUnit(ClassID cls) {
    return InterfacePtr<IUnitOfMeasure>(CreateObject<IUnitOfMeasure>(cls));
  }
  static InterfacePtr<IMeasurementSystem> SessionSystem() {
    return InterfacePtr<IMeasurementSystem>(GetExecutionContextSession(), UseDefaultIID());
  }
  static InterfacePtr<IUnitOfMeasureSettings> SessionSettings() {
    return InterfacePtr<IUnitOfMeasureSettings>(QuerySessionPreferences<IUnitOfMeasureSettings>());
  }
  static int32 PositionOf(ClassID cls) { return SessionSystem()->IndexOfUnit(cls); }

  static void UseMadeUpLanguage() {
    std::vector<std::string> errors;
    ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f61), kMadeUpLocale, kMadeUpTable, "xx.strings", errors));
    vlhost::SetTranslationLocale(kMadeUpLocale);
  }
  static void LoadTable(const std::string& locale, const std::string& text) {
    std::vector<std::string> errors;
    ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f61), locale, text, locale + ".strings", errors));
    vlhost::SetTranslationLocale(locale);
  }

  static RvString Text(const char* utf8) { return RvString(utf8, RvString::kNoTranslate); }
};

// One row of a formatting table: the value in points, the text and the fraction part.
struct Formatted {
  const char* name;
  ClassID cls;
  RvReal value;
  const char* out;
  const char* fraction;
};

}  // namespace unitstest
