// The color-management lines of a session: the profiles the session knows, and the RGB
// and CMYK working profiles of a document (each change an undoable step, saved with it).
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vlhost/ColorManagement.h"

namespace vlapp {
namespace {

const char* KindName(int32 kind) {
  switch (kind) {
    case 0:
      return "rgb";
    case 1:
      return "cmyk";
    case 2:
      return "lab";
    default:
      return "other";
  }
}

LineOutcome Usage() {
  return LineOutcome::Failed(kFailure,
                             "color profiles | settings [intent=0-3] [kptc=on|off] [convert=on|off] | "
                             "N profile [rgb|cmyk NAME]");
}

LineOutcome PrintProfiles() {
  for (const vlhost::ProfileInfo& p : vlhost::KnownProfiles()) {
    const bool isDefault = (p.kind == 0 || p.kind == 1) && vlhost::GetDefaultWorkingProfile(p.kind) == p.name;
    std::printf("profile: %s  kind: %s  source: %s%s\n", p.name.c_str(), KindName(p.kind),
                p.file.empty() ? "built-in" : p.file.c_str(), isDefault ? "  default" : "");
  }
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunColorLine(Session& session, const LineWords& words) {
  if (words.size() == 1 && words[0] == "profiles") return PrintProfiles();
  if (words[0] == "settings") return RunColorSettingsLine(session, words);
  if (words.size() > 1 && words[1] == "convert") return RunColorConvertLine(session, words);
  if (words.size() < 2 || words[1] != "profile") return Usage();
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = ::GetDataBase(document);
  if (words.size() == 2) {
    for (int32 kind : {0, 1})
      std::printf("%s profile: %s\n", KindName(kind), vlhost::GetWorkingProfile(db, kind).c_str());
    return LineOutcome::Done();
  }
  if (words.size() < 4 || (words[2] != "rgb" && words[2] != "cmyk")) return Usage();
  const int32 kind = words[2] == "rgb" ? 0 : 1;
  // The name is the rest of the line: profile names have spaces.
  std::string name = words[3];
  for (size_t i = 4; i < words.size(); ++i) name += " " + words[i];
  bool known = false;
  for (const vlhost::ProfileInfo& p : vlhost::KnownProfiles())
    if (p.name == name) known = p.kind == kind;
  if (!known) return LineOutcome::Failed(kFailure, "no " + words[2] + " profile named \"" + name + "\"");
  if (vlhost::SetWorkingProfile(db, kind, name) != kSuccess)
    return LineOutcome::FromGlobalError("the working profile was not changed");
  return LineOutcome::Done();
}

}  // namespace vlapp
