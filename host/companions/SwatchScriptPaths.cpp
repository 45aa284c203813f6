// How action recording names a swatch's script object: by its name or by its place in
// the list, in its document or in the application.
#include <string>

#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/IScriptPathSource.h"
#include "vellora/ISession.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kSwatchSpecifierSourceImpl{0xf3c01};

// A swatch by its name or its place among the list's displayed swatches (else its place
// in the list); the workspace is its document, or the application for the session's list.
class SwatchSpecifierSource : public CRvUnknown<IScriptSpecifierSource> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 GetSpecifier(IScript* object, const ScriptID& form, RvString& workspace, RvString& specifier) override {
    if (!object) return kFalse;
    IDataBase* db = ::GetDataBase(object);
    const UID uid = ::GetUID(object);
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
    if (!list || list->IndexOf(uid) < 0) return kFalse;
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IDocument::kDefaultIID)));
    if (document) {
      RvString name;
      document->GetName(name);
      workspace = RvString("document \"" + name.GetUTF8String() + "\"", RvString::kNoTranslate);
    } else {
      workspace = RvString("application", RvString::kNoTranslate);
    }
    if (form == ScriptObjectSpecifier::kByName) {
      InterfacePtr<IRenderingObject> rendering(static_cast<IRenderingObject*>(db->Instantiate(uid, kRenderingObjectIID)));
      specifier = rendering ? RvString(rendering->GetSwatchName()) : RvString();
    } else {
      const int32 shown = list->GetDisplayPosition(uid);
      specifier = RvString(std::to_string(shown >= 0 ? shown : list->IndexOf(uid)), RvString::kNoTranslate);
    }
    return kTrue;
  }
};

VL_HOST_IMPLEMENTATION(SwatchSpecifierSource, kSwatchSpecifierSourceImpl);

}  // namespace
