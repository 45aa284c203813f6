// Session lines of the unit settings of a document's workspace or of the session
// workspace ("app"): the set-measure-units command, undoable as every change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "UnitNames.h"
#include "documents/IDocument.h"
#include "units/IMeasureUnitsCmdData.h"
#include "units/IMeasurementSystem.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

using UnitGetter = ClassID (IUnitOfMeasureSettings::*)();

struct UnitKind {
  const char* name;
  UnitGetter get;
  uint32 flag;  // what a unit's flags say when the kind takes it
};

const UnitKind kKinds[] = {
    {"x", &IUnitOfMeasureSettings::GetXUnit, kUnitFlagX},
    {"y", &IUnitOfMeasureSettings::GetYUnit, kUnitFlagY},
    {"text", &IUnitOfMeasureSettings::GetTextUnit, kUnitFlagText},
    {"textsize", &IUnitOfMeasureSettings::GetTextSizeUnit, kUnitFlagTextSize},
    {"print", &IUnitOfMeasureSettings::GetPrintUnit, kUnitFlagPrint},
    {"line", &IUnitOfMeasureSettings::GetLineUnit, kUnitFlagLine},
};

// The units of the session's measurement system that the kind takes, in its order.
std::vector<ClassID> UnitsTaken(const UnitKind& kind) {
  std::vector<ClassID> taken;
  InterfacePtr<IMeasurementSystem> system(GetExecutionContextSession(), UseDefaultIID());
  for (int32 i = 0; system && i < system->GetUnitCount(); ++i) {
    InterfacePtr<IUnitOfMeasure> unit(system->QueryUnit(i));
    if (unit && (unit->GetUnitFlags() & kind.flag) &&
        std::find(taken.begin(), taken.end(), ::GetClass(unit.get())) == taken.end())
      taken.push_back(::GetClass(unit.get()));
  }
  return taken;
}

// The target's settings and the command's target: a document's root, or nothing for
// the session workspace.
bool ResolveTarget(Session& session, const std::string& word, UIDRef& target, InterfacePtr<IUnitOfMeasureSettings>& settings,
                   LineOutcome& failure) {
  InterfacePtr<IRvUnknown> workspace;
  if (word == "app") {
    target = UIDRef(nullptr, kInvalidUID);
    ISession* s = GetExecutionContextSession();
    workspace.reset(s ? s->QueryWorkspace() : nullptr);
  } else {
    IDocument* document = session.ResolveDocument(word, failure);
    if (!document) return false;
    target = GetUIDRef(document);
    const UIDRef ws = document->GetDocWorkSpace();
    workspace.reset(ws.GetDataBase() ? ws.GetDataBase()->Instantiate(ws.GetUID(), kRvUnknownIID) : nullptr);
  }
  settings.reset(workspace ? static_cast<IUnitOfMeasureSettings*>(workspace->QueryInterface(kUnitOfMeasureSettingsIID))
                           : nullptr);
  if (!settings) failure = LineOutcome::Failed(kFailure, "'" + word + "' has no unit settings");
  return settings.get() != nullptr;
}

}  // namespace

// "units parse UNIT TEXT", "units format UNIT POINTS": in the active context, so that
// picas follow the front document's points per inch.
LineOutcome Convert(const LineWords& words) {
  if (words.size() != 3) return LineOutcome::Failed(kFailure, "usage: units parse UNIT TEXT | format UNIT POINTS");
  InterfacePtr<IUnitOfMeasure> unit(QueryUnitNamed(words[1]));
  if (!unit) return LineOutcome::Failed(kFailure, "no unit named '" + words[1] + "' (\"vellora units list\" names them)");
  if (words[0] == "parse") {
    RvReal points = 0.0;
    if (!unit->Parse(RvString(words[2], RvString::kNoTranslate), points, 0))
      return LineOutcome::Failed(kFailure, "cannot read '" + words[2] + "'");
    RvString text;
    text.AsNumber(points, 6, kTrue, kTrue);
    std::printf("points: %s\n", text.GetUTF8String().c_str());
    return LineOutcome::Done();
  }
  char* end = nullptr;
  const double points = std::strtod(words[2].c_str(), &end);
  if (end == words[2].c_str() || *end != '\0' || !std::isfinite(points))
    return LineOutcome::Failed(kFailure, "POINTS must be a finite number, not '" + words[2] + "'");
  RvString out;
  unit->Format(unit->PointsToUnits(points), out, nullptr);
  std::printf("%s\n", out.GetUTF8String().c_str());
  return LineOutcome::Done();
}

LineOutcome RunUnitsLine(Session& session, const LineWords& words) {
  if (words[0] == "parse" || words[0] == "format") return Convert(words);
  UIDRef target;
  InterfacePtr<IUnitOfMeasureSettings> settings;
  LineOutcome failure;
  if (!ResolveTarget(session, words[0], target, settings, failure)) return failure;
  const std::string& verb = words[1];
  if (verb == "get" && words.size() == 2) {
    std::string line = "units " + words[0] + ":";
    for (const UnitKind& kind : kKinds) line += std::string("  ") + kind.name + " " + UnitNameOf((*settings.*kind.get)());
    std::printf("%s\n", line.c_str());
    return LineOutcome::Done();
  }
  if (verb != "set" || words.size() != 4) return LineOutcome::Failed(kFailure, "usage: units N|app set KIND UNIT|get");
  const UnitKind* kind = nullptr;
  for (const UnitKind& k : kKinds)
    if (words[2] == k.name) kind = &k;
  if (!kind) return LineOutcome::Failed(kFailure, "KIND is x, y, text, textsize, print or line, not '" + words[2] + "'");
  InterfacePtr<IUnitOfMeasure> unit(QueryUnitNamed(words[3]));
  if (!unit) return LineOutcome::Failed(kFailure, "no unit named '" + words[3] + "' (\"vellora units list\" names them)");
  const ClassID unitClass = ::GetClass(unit.get());
  // The settings would keep their unit without a word, and the command still be an undo
  // step: refused here, with what the kind does take.
  const std::vector<ClassID> taken = UnitsTaken(*kind);
  if (std::find(taken.begin(), taken.end(), unitClass) == taken.end()) {
    std::string names;
    for (const ClassID& each : taken) names += (names.empty() ? "" : ", ") + UnitNameOf(each);
    return LineOutcome::Failed(kFailure, std::string("the ") + kind->name + " unit cannot be " + UnitNameOf(unitClass) +
                                             "; it takes " + names);
  }
  auto pick = [&](const char* name) { return std::string(kind->name) == name ? unitClass : kInvalidClass; };

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetMeasureUnitsCmdBoss));
  InterfacePtr<IMeasureUnitsCmdData> data(command, UseDefaultIID());
  if (!command || !data) return LineOutcome::Failed(kFailure, "no command sets the units");
  constexpr RvReal kSame = IMeasureUnitsCmdData::kUnchangedValue;
  data->Set(target, pick("x"), pick("y"), pick("text"), pick("textsize"), pick("print"), pick("line"), kSame, kSame,
            kSame, kSame);
  if (CmdUtils::ProcessCommand(command.get()) != kSuccess || ErrorUtils::RvGetGlobalErrorCode() != kSuccess)
    return LineOutcome::FromGlobalError("the units were not set");
  return LineOutcome::Done();
}

}  // namespace vlapp
