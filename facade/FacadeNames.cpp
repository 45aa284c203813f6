// Name validation shared by the change operations.
#include "facade/FacadeNames.h"

#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "facade/FacadeSupport.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptStateUtils.h"

namespace facade {

// Tests a name for a swatch and either returns the reason it is refused or, while a script is
// running, returns success and offers a free name through outUnique. A name is refused when it is
// empty, reserved, already taken or in conflict. Outside a script, outUnique comes back empty.
ErrorCode ValidateSwatchName(IRenderingObject* swatch, const RvString& name, RvString* outUnique) {
  Utils<IScriptStateUtils> state;
  const bool fromScript = state && state->IsScriptRunning();
  Utils<ISwatchUtils> utils;
  InterfacePtr<ISwatchList> list(utils && swatch ? utils->QuerySwatchList(::GetDataBase(swatch)) : nullptr);
  ErrorCode err = kSuccess;
  if (name.IsEmpty()) {
    if (!fromScript) err = kEmptySwatchNameError;
  } else {
    RvString all("All");
    all.Translate();
    // Compared in translated form, so the reserved word follows the language of the user
    // interface.
    if (name == all) {
      err = kReservedSwatchNameError;
    } else if (!swatch || RvString(swatch->GetSwatchName()) != name) {
      UIDRef found = UIDRef::gNull;
      // Gives 1 when the name belongs to the swatch in found and 2 for a conflict; without a list
      // it stays 0 and the name passes.
      const int32 lookup = utils && list ? utils->FindSwatchForInkName(list.get(), name, &found, nullptr) : 0;
      if (lookup == 1) {
        InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(found.GetDataBase(), found.GetUID()));
        err = overrides && overrides->GetColorType() == kProcessInkColorType ? kReservedSwatchNameError
                                                                              : kSwatchNameExistsError;
      } else if (lookup == 2) {
        err = kSwatchNameConflictError;
      }
    }
  }
  // Cleared first, so an empty answer tells a script's caller that the name needs no replacement.
  if (outUnique) *outUnique = RvString();
  if (!fromScript) return err;
  // A script is never refused a name: it gets one that is free.
  if (err != kSuccess && outUnique && utils && list)
    *outUnique = utils->GetUniqueSwatchName(list.get(), name, RvString("", RvString::kNoTranslate), kTrue, kTrue,
                                           nullptr);
  return kSuccess;
}

}  // namespace facade
