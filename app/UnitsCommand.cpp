// "vellora units format UNIT POINTS" and "vellora units parse UNIT TEXT": a value in
// points rendered in a unit, and text read in a unit back to points.
//
// A unit is named by its name ("Centimeters"), its script code ("zcms") or a word it
// reads after a number ("cm"), found among the providers of the unit service.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "PlugInFolder.h"
#include "UnitNames.h"
#include "Subcommand.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IUnitOfMeasure.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/Host.h"

namespace vlapp {
namespace {

constexpr ServiceID kUnitOfMeasureService{0x1201};
constexpr int16 kUntranslatedWords = 1;

int Usage(const char* message) {
  std::fprintf(stderr,
               "vellora units: %s\n"
               "usage: vellora units [--decimal SEP] format UNIT POINTS\n"
               "       vellora units [--decimal SEP] parse UNIT TEXT\n"
               "       vellora units list\n"
               "SEP is the decimal separator, by default the one of LC_NUMERIC.\n",
               message);
  return kExitUsage;
}

int Error(const std::string& message) {
  std::fprintf(stderr, "vellora units: %s\n", message.c_str());
  return kExitError;
}

}  // namespace

// The unit whose name, script code or word the text gives, with a reference.
IUnitOfMeasure* QueryUnitNamed(const std::string& text) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return nullptr;
  const RvString wanted(text, RvString::kNoTranslate);
  const RvString probe("1" + text, RvString::kNoTranslate);
  const int32 count = registry->GetServiceProviderCount(kUnitOfMeasureService);
  // Three passes, strongest match first, so that a word never shadows a name.
  for (int pass = 0; pass < 3; ++pass)
    for (int32 i = 0; i < count; ++i) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kUnitOfMeasureService, i));
      InterfacePtr<IUnitOfMeasure> unit(provider.get(), UseDefaultIID());
      if (!unit) continue;
      RvString name;
      unit->GetName(name);
      name.Translate();
      RvReal points = 0.0;
      const bool match = pass == 0   ? name.IsEqual(wanted, kFalse) != 0
                         : pass == 1 ? text.size() == 4 && unit->GetScriptEnum(0) == MakeScriptID({text[0], text[1], text[2], text[3], 0})
                                     : unit->Parse(probe, points, kUntranslatedWords) != 0;
      if (match) return unit.forget();
    }
  return nullptr;
}

std::string UnitNameOf(const ClassID& unitClass) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  const int32 count = registry ? registry->GetServiceProviderCount(kUnitOfMeasureService) : 0;
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kUnitOfMeasureService, i));
    if (!provider || ::GetClass(provider.get()) != unitClass) continue;
    InterfacePtr<IUnitOfMeasure> unit(provider.get(), UseDefaultIID());
    if (!unit) break;
    RvString name;
    unit->GetName(name);
    name.Translate();
    return name.GetUTF8String();
  }
  char hex[32];
  std::snprintf(hex, sizeof hex, "class 0x%x", unitClass.Get());
  return hex;
}

namespace {

bool ReadReal(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end;
}

std::string Shortest(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The units of one number write it with "."; the person reads the session's separator
// in every unit's text (the two-part units put it there themselves).
std::string WithSeparator(std::string text) {
  InterfacePtr<ISessionLocaleInfo> info(GetExecutionContextSession(), UseDefaultIID());
  const std::string separator = info ? info->GetDecimalSeparator().GetUTF8String() : ".";
  if (separator.empty() || separator == ".") return text;
  for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + separator.size())) {
    const bool between = at > 0 && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
                         std::isdigit(static_cast<unsigned char>(text[at + 1]));
    if (between) text.replace(at, 1, separator);
  }
  return text;
}

int Format(IUnitOfMeasure& unit, const std::string& value) {
  double points = 0.0;
  if (!ReadReal(value, points)) return Error("not a number of points: '" + value + "'");
  const double units = unit.PointsToUnits(points);
  if (!std::isfinite(points) || !std::isfinite(units))
    return Error("POINTS must be a finite number, not '" + value + "'");
  RvString out;
  unit.Format(units, out, nullptr);
  std::printf("%s\n", WithSeparator(out.GetUTF8String()).c_str());
  // A unit that cannot show the value shows the nearest it can: say so.
  RvReal back = 0.0;
  if (unit.Parse(out, back, 0) && std::fabs(back - points) > std::max(1.0, std::fabs(points) * 1e-3)) {
    RvString name;
    unit.GetName(name);
    name.Translate();
    std::fprintf(stderr, "vellora units: %s pt is beyond what %s can show: clamped to %s\n", value.c_str(),
                 name.GetUTF8String().c_str(), out.GetUTF8String().c_str());
  }
  return kExitOK;
}

int Parse(IUnitOfMeasure& unit, const std::string& text) {
  RvReal points = 0.0;
  if (!unit.Parse(RvString(text, RvString::kNoTranslate), points, 0)) return Error("cannot read '" + text + "'");
  std::printf("%s\n", Shortest(points).c_str());
  return kExitOK;
}

// The text after the number in the unit's rendering of value, "" when there is none.
std::string WordOf(IUnitOfMeasure& unit, RvReal units) {
  RvString out;
  unit.Format(units, out, nullptr);
  std::string text = out.GetUTF8String();
  const size_t word = text.find_first_not_of("-0123456789., ");
  if (word == std::string::npos) return std::string();
  const size_t end = text.find_first_of("0123456789 ", word);
  return text.substr(word, end == std::string::npos ? std::string::npos : end - word);
}

// Every unit: its name, script code and the spellings it reads after a number, each
// tried on "1 SPELLING" (names, their singular, and the word it writes).
int List() {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return Error("no unit service");
  for (int32 i = 0; i < registry->GetServiceProviderCount(kUnitOfMeasureService); ++i) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kUnitOfMeasureService, i));
    InterfacePtr<IUnitOfMeasure> unit(provider.get(), UseDefaultIID());
    if (!unit) continue;
    RvString name;
    unit->GetName(name);
    name.Translate();
    const std::string text = name.GetUTF8String();
    const ScriptID code = unit->GetScriptEnum(0);
    std::string shown;
    for (int shift = 24; shift >= 0; shift -= 8) shown.push_back(static_cast<char>((code.Get() >> shift) & 0xff));
    std::vector<std::string> candidates{text, WordOf(*unit, 1.0), WordOf(*unit, 2.0)};
    for (const char* ending : {"s", "es"})
      if (text.ends_with(ending)) candidates.insert(candidates.begin() + 1, text.substr(0, text.size() - std::strlen(ending)));
    std::vector<std::string> spellings;
    for (const std::string& candidate : candidates) {
      RvReal points = 0.0;
      if (candidate.empty() || std::find(spellings.begin(), spellings.end(), candidate) != spellings.end()) continue;
      if (unit->Parse(RvString("1 " + candidate, RvString::kNoTranslate), points, 0) ||
          unit->Parse(RvString("1" + candidate, RvString::kNoTranslate), points, 0))
        spellings.push_back(candidate);
    }
    std::string words;
    for (const std::string& spelling : spellings) words += (words.empty() ? "" : ", ") + spelling;
    std::printf("%s  %s  %s\n", text.c_str(), shown.c_str(), words.c_str());
  }
  return kExitOK;
}

}  // namespace

int RunUnits(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  std::vector<std::string> rest = arguments;
  std::string separator;
  if (!rest.empty() && rest.front() == "--decimal") {
    if (rest.size() < 2 || rest[1].empty()) return Usage("--decimal needs a separator");
    separator = rest[1];
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  const bool list = rest.size() == 1 && rest[0] == "list";
  if (!list && rest.size() != 3) return Usage("expected an action, a unit and a value");
  const std::string& action = rest[0];
  if (!list && action != "format" && action != "parse") return Usage(("unknown action '" + action + "'").c_str());

  vlhost::Host host;
  std::string error;
  if (!LoadPlugInFolder(host, ResolvePlugInFolder(options.pluginDir), error)) return Error(error);
  // The user's own separator, unless the command line gives one.
  vlhost::SetDecimalSeparator(separator.empty() ? vlhost::LocaleDecimalSeparator()
                                                : RvString(separator, RvString::kNoTranslate));
  if (list) return List();
  InterfacePtr<IUnitOfMeasure> unit(QueryUnitNamed(rest[1]));
  if (!unit) return Error("no unit named '" + rest[1] + "'");
  return action == "format" ? Format(*unit, rest[2]) : Parse(*unit, rest[2]);
}

}  // namespace vlapp
