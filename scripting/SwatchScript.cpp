// The script object of a swatch: its script class, found again each time the swatch is
// instantiated, and the object it stands for.
#include "plugin/ImplementationFactory.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/IRvStream.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kSwatchScriptImpl{0x1f42};

ScriptID SwatchScriptType(IRvUnknown* swatch) {
  Utils<ISwatchScriptUtils> utils;
  if (!utils || !swatch) return ScriptCodes::kSwatch;
  // The first test that holds decides: a mixed ink answering the tint test is a mixed ink.
  if (utils->IsMixedInkSwatch(swatch)) return ScriptCodes::kMixedInkSwatch;
  if (utils->IsTintSwatch(swatch)) return ScriptCodes::kTint;
  if (utils->IsMixedInkGroup(swatch)) return ScriptCodes::kMixedInkGroup;
  if (utils->IsColorSwatch(swatch)) return ScriptCodes::kColor;
  if (utils->IsGradientSwatch(swatch)) return ScriptCodes::kGradient;
  if (utils->IsCtbbSwatch(swatch)) return ScriptCodes::kContentBasedSwatch;
  return ScriptCodes::kSwatch;
}

class SwatchScript : public QuireScriptObject {
 public:
  explicit SwatchScript(IRvUnknown* boss) : QuireScriptObject(boss) {
    fType = ScriptID(0);
    fType = SwatchScriptType(this);
  }

  ScriptID GetObjectType(const ScriptInfo::RequestContext&) const override { return fType; }

  // Marks the object even when the type does not change.
  void SetObjectType(const ScriptID& type, const ScriptInfo::RequestContext&) override {
    PreDirty();
    fType = type;
  }

  IRvUnknown* QueryTargetInterface(const RvIID& iid, const ScriptInfo::RequestContext& context) const override {
    InterfacePtr<IRvUnknown> object;
    {
      Utils<IScriptUtils> utils;
      if (utils) object.reset(utils->QueryObjectOfScript(const_cast<SwatchScript*>(this), context));
    }
    if (object) return object->QueryInterface(iid);
    InterfacePtr<IScript> application;
    {
      Utils<IScriptUtils> utils;
      if (utils) application.reset(utils->QueryApplicationScript());
    }
    return application ? application->QueryInterface(iid) : nullptr;
  }

  // The complete state: the stored base data, then the type. A type that does not read
  // leaves the one the swatch was given.
  static void FullStream(void* object, IRvStream* stream, const ImplementationID& impl) {
    if (!object || !stream) return;
    auto* self = static_cast<SwatchScript*>(object);
    self->CScript::ReadWrite(stream, impl);
    uint32 type = self->fType.Get();
    stream->XferInt32(type);
    if (stream->IsReading() && stream->GetError() == kStreamOK) self->fType = ScriptID(type);
  }
};

}  // namespace

QUIRE_PERSISTENT_SECOND_STREAM_IMPLEMENTATION(SwatchScript, kSwatchScriptImpl, &SwatchScript::FullStream);
