// "unsw": the swatches that nothing in a database uses, as swatch script objects, the
// named ones first.
#include "facade/ISwatchFacade.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kUnusedSwatchScriptProviderImpl{0x1f44};
constexpr ScriptID kUnusedSwatches = MakeScriptID("unsw");

class UnusedSwatchScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit UnusedSwatchScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (property == kUnusedSwatches) return AccessUnusedSwatches(request, target);
    return CScriptProvider::AccessProperty(property, request, target);
  }

 private:
  // Get and set alike answer the list: the property cannot be changed, only read.
  static ErrorCode AccessUnusedSwatches(IScriptRequestData* request, IScript* target) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    IDataBase* db = target ? target->GetDataBase(context) : nullptr;
    UIDList named(db), unnamed(db);
    Utils<ISwatchFacade> facade;
    if (!facade) return kFailure;
    if (ErrorCode error = facade->GetUnusedSwatches(db, &named, &unnamed)) return error;
    ScriptObjectList objects;
    const auto append = [&](const UIDList& list, bool skipContentBased) {
      IDataBase* owner = list.GetDataBase();
      for (int32 i = 0; i < list.Length(); ++i) {
        InterfacePtr<IScript> script(owner ? static_cast<IScript*>(owner->Instantiate(list[i], kScriptIID)) : nullptr);
        // An unnamed content-based swatch is the page's own, not one the user made.
        if (skipContentBased && script && script->GetObjectType(context) == ScriptCodes::kContentBasedSwatch) continue;
        objects.push_back(std::move(script));
      }
    };
    append(named, false);
    append(unnamed, true);
    ScriptData value;
    value.SetObjectList(objects);
    request->AddReturnValue(target, kUnusedSwatches, value);
    return 0;
  }
};
QUIRE_IMPLEMENTATION(UnusedSwatchScriptProvider, kUnusedSwatchScriptProviderImpl);

}  // namespace
