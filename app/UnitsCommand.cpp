// "vellora units format UNIT POINTS" and "vellora units parse UNIT TEXT": a value in
// points rendered in a unit, and text read in a unit back to points.
//
// A unit is named by its name ("Centimeters"), its script code ("zcms") or a word it
// reads after a number ("cm"), found among the providers of the unit service.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

#include "PlugInFolder.h"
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
               "       vellora units [--decimal SEP] parse UNIT TEXT\n",
               message);
  return kExitUsage;
}

int Error(const std::string& message) {
  std::fprintf(stderr, "vellora units: %s\n", message.c_str());
  return kExitError;
}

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

int Format(IUnitOfMeasure& unit, const std::string& value) {
  double points = 0.0;
  if (!ReadReal(value, points)) return Error("not a number of points: '" + value + "'");
  const double units = unit.PointsToUnits(points);
  if (!std::isfinite(points) || !std::isfinite(units))
    return Error("POINTS must be a finite number, not '" + value + "'");
  RvString out;
  unit.Format(units, out, nullptr);
  std::printf("%s\n", out.GrabCString());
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

}  // namespace

int RunUnits(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  std::vector<std::string> rest = arguments;
  std::string separator;
  if (!rest.empty() && rest.front() == "--decimal") {
    if (rest.size() < 2 || rest[1].empty()) return Usage("--decimal needs a separator");
    separator = rest[1];
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  if (rest.size() != 3) return Usage("expected an action, a unit and a value");
  const std::string& action = rest[0];
  if (action != "format" && action != "parse") return Usage(("unknown action '" + action + "'").c_str());

  vlhost::Host host;
  std::string error;
  if (!LoadPlugInFolder(host, ResolvePlugInFolder(options.pluginDir), error)) return Error(error);
  if (!separator.empty()) vlhost::SetDecimalSeparator(RvString(separator, RvString::kNoTranslate));
  InterfacePtr<IUnitOfMeasure> unit(QueryUnitNamed(rest[1]));
  if (!unit) return Error("no unit named '" + rest[1] + "'");
  return action == "format" ? Format(*unit, rest[2]) : Parse(*unit, rest[2]);
}

}  // namespace vlapp
