// swatch N match TARGET SOURCE [from M] [detach] [unlock] [keep]: document N's swatch
// TARGET made to match SOURCE of document M (N without from) through the swatch
// utilities, a gradient through its own matching; the target is shown after.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchMatchFlags.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"

namespace vlapp {
namespace {

// Makes one swatch match another, possibly from a different document, and prints the result.
// Options are parsed first, then both lists are resolved and both names looked up, so the change
// is the last step that can fail. The target's class decides between the gradient call and the
// general one. What is printed depends on the target afterwards: gradient stops, a tint with its
// base, a bare UID for an unnamed swatch, or else the output of the show line.
constexpr const char* kUsage = "swatch N match TARGET SOURCE [from M] [detach] [unlock] [keep]";

// The bits are combined with OR, so options may come in any order and repeating one changes
// nothing.
constexpr std::pair<const char*, uint16> kOptions[] = {
    {"detach", kMatchDetachMixedInks}, {"unlock", kMatchUnlockTarget}, {"keep", kMatchKeepTargetState}};

struct Listed {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> list;
};

// The list and its database are filled together; when the list is null, the returned failure says
// why.
LineOutcome ListOf(Session& session, const std::string& word, Listed& listed) {
  LineOutcome failure;
  listed.list = ResolveSwatchList(session, word, listed.db, failure);
  return listed.list ? LineOutcome::Done() : failure;
}

// Prints nothing if the object has no gradient data. Midpoints lie between neighbouring stops, so
// the last stop has none: three stops give midpoints 0 and 1.
void PrintGradient(IDataBase* db, UID uid) {
  InterfacePtr<IGradientData> gradient(static_cast<IGradientData*>(db->Instantiate(uid, kGradientDataIID)));
  if (!gradient) return;
  std::printf("gradient %s: %s  type: %d\n", Hex(uid).c_str(), SwatchNameOf(db, uid).c_str(),
              static_cast<int>(gradient->GetType()));
  for (int16 i = 0; i < gradient->GetStopCount(); ++i) {
    std::printf("stop %d: %s at %g", static_cast<int>(i), SwatchNameOf(db, gradient->GetStopColor(i)).c_str(),
                gradient->GetStopLocation(i));
    if (i + 1 < gradient->GetStopCount()) std::printf("  midpoint %g", gradient->GetMidpoint(i));
    std::printf("\n");
  }
}

}  // namespace

LineOutcome RunSwatchMatchLine(Session& session, const LineWords& words) {
  if (words.size() < 4) return LineOutcome::Failed(kFailure, kUsage);
  // Without "from", the source is looked up in the target's own document.
  std::string from = words[0];
  uint16 flags = 0;
  for (size_t i = 4; i < words.size(); ++i) {
    // The word after "from" is consumed here. A "from" at the very end has no document to name, so
    // it drops through and is refused as an unknown option.
    if (words[i] == "from" && i + 1 < words.size()) {
      from = words[++i];
      continue;
    }
    bool known = false;
    for (const auto& [word, bit] : kOptions)
      if (words[i] == word) {
        flags |= bit;
        known = true;
      }
    if (!known) return LineOutcome::Failed(kFailure, std::string(kUsage) + ": " + words[i]);
  }
  Utils<ISwatchUtils> utils;
  if (!utils) return LineOutcome::Failed(kFailure, "the swatch utilities are missing");
  Listed target, source;
  // Target and source are resolved separately because their UIDs belong to different databases
  // when "from" names another document.
  if (LineOutcome found = ListOf(session, words[0], target); found.code != kSuccess) return found;
  if (LineOutcome found = ListOf(session, from, source); found.code != kSuccess) return found;
  const UID targetUID = FindSwatchWord(*target.list, words[2]);
  if (targetUID == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  const UID sourceUID = FindSwatchWord(*source.list, words[3]);
  if (sourceUID == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[3] + " in " + from);

  // The class of the target alone chooses the path; the source's kind is left to the utilities to
  // accept or refuse.
  const bool gradient = target.db->GetClass(targetUID) == kGradientSwatchBoss;
  // ChangeGradientToMatch takes no flags, so options are refused rather than silently dropped.
  if (gradient && flags != 0) return LineOutcome::Failed(kFailure, "a gradient is matched without options");
  const UIDRef targetRef(target.db, targetUID), sourceRef(source.db, sourceUID);
  const ErrorCode code = gradient ? utils->ChangeGradientToMatch(targetRef, sourceRef)
                                  : utils->ChangeSwatchToMatch(targetRef, sourceRef, flags);
  if (code != kSuccess) {
    // The refusals set no global error code of their own.
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
    return LineOutcome::FromGlobalError("nothing was changed");
  }
  if (gradient) {
    PrintGradient(target.db, targetUID);
    return LineOutcome::Done();
  }
  // Filled in by GetSwatchKind and used below to name the swatch the tint is based on.
  UID base = kInvalidUID;
  if (utils->GetSwatchKind(targetRef, &base) == kTintSwatchKind) {
    // A tint goes by its base's name, which would show the base.
    InterfacePtr<IColorOverrides> overrides(
        static_cast<IColorOverrides*>(target.db->Instantiate(targetUID, kColorOverridesIID)));
    // A tint of -1 is printed when the swatch has no overrides to read it from.
    std::printf("swatch %s: tint %g of %s\n", Hex(targetUID).c_str(), overrides ? overrides->GetTint() : -1.0,
                SwatchNameOf(target.db, base).c_str());
    return LineOutcome::Done();
  }
  const std::string name = SwatchNameOf(target.db, targetUID);
  // SwatchNameOf marks an empty name with this prefix. Such text is no real name, so the show line
  // could not find the swatch by it.
  if (name.rfind("(unnamed)", 0) == 0) {
    std::printf("swatch %s: unnamed\n", Hex(targetUID).c_str());
    return LineOutcome::Done();
  }
  // The name is passed as a quoted word, marking it as a name even where it reads like a keyword.
  return RunSwatchUtilsLine(session, {words[0], "show", LineWord(name, true)});
}

}  // namespace vlapp
