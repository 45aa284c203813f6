// The `script` lines: requests of the scripting frame on a document's or the
// application's script object, handlers of script events, and the request context.
#pragma once
#include <string>
#include <string_view>

#include "SessionLines.h"

namespace vlapp {

LineOutcome RunScriptLine(Session& session, const LineWords& words);

// One request as `script ROOT VERB TEXT` writes it, ROOT a document's number or "app";
// its results printed on stdout.
LineOutcome RunScriptRequestText(Session& session, const std::string& root, std::string_view verb,
                                 std::string_view text);

}  // namespace vlapp
