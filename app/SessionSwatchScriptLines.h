// What the script object of a swatch says of it, for the lines that show a swatch.
#pragma once
#include <string>

#include "vellora/IDataBase.h"

namespace vlapp {

// "script type: XXXX", the four characters of the swatch's script class; "none" for a
// swatch without a script object.
std::string ScriptTypeLine(IDataBase* db, UID swatch);

}  // namespace vlapp
