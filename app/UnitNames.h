// Units by the names a person types, for "vellora units" and the session's unit lines.
#pragma once
#include <string>

#include "vellora/IUnitOfMeasure.h"

namespace vlapp {

// The unit whose name, script code or word after a number the text gives, with a
// reference; nil when none is.
IUnitOfMeasure* QueryUnitNamed(const std::string& text);
// The name of the unit of that class, or "class 0x…" when no unit is of it.
std::string UnitNameOf(const ClassID& unitClass);

}  // namespace vlapp
