// The script class of a swatch as a line of `swatch N show`.
#include "SessionSwatchScriptLines.h"

#include "vellora/IScript.h"
#include "vellora/InterfacePtr.h"

namespace vlapp {

std::string ScriptTypeLine(IDataBase* db, UID swatch) {
  InterfacePtr<IScript> script(db ? static_cast<IScript*>(db->Instantiate(swatch, kScriptIID)) : nullptr);
  return "script type: " + (script ? ScriptIDText(script->GetObjectType(ScriptInfo::RequestContext())) : "none");
}

}  // namespace vlapp
