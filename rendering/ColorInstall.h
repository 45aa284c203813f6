// The installs of a color swatch's paint: what they need of the color rendering object,
// and the six ways in, each finding the tint its own way.
#pragma once
#include "vellora/IRenderingObject.h"
#include "vellora/UIDRef.h"

class AttributeBossList;
class IColorData;
class IColorManagementContext;
class IColorOverrides;
class IGraphicAttributeSuite;
class IGraphicStyleDescriptor;
class IGraphicsPort;
class IInkData;
class IPersistUIDData;
class ITintSource;
class RenderingObjectInstallData;

namespace colorinstall {

// The rendering object's siblings on its boss, and its two kept answers: the
// color-management context (fetched on first need, held with one reference by the
// object) and whether it is the Black swatch (-1 not asked yet).
struct Subject {
  IRenderingObject* object = nullptr;
  UIDRef self;
  IColorData* color = nullptr;
  IColorData* alternate = nullptr;
  IInkData* inks = nullptr;
  IColorOverrides* overrides = nullptr;
  IPersistUIDData* base = nullptr;
  IRvUnknown** management = nullptr;
  int8* isBlack = nullptr;
};

void FromStyleDescriptor(Subject& subject, IGraphicsPort* port, const IGraphicStyleDescriptor* descriptor,
                         IRenderingObject::InstallAction target);
void FromTintSource(Subject& subject, IGraphicsPort* port, ITintSource* source,
                    IRenderingObject::InstallAction target);
void FromSuite(Subject& subject, IGraphicsPort* port, IGraphicAttributeSuite* suite,
               IRenderingObject::InstallAction target);
void FromAttributes(Subject& subject, IGraphicsPort* port, const AttributeBossList* attributes);
void Preview(Subject& subject, IGraphicsPort* port);
void FromInstallData(Subject& subject, IGraphicsPort* port, RenderingObjectInstallData* data);

}  // namespace colorinstall
