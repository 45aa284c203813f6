// A workspace's paint defaults: the attributes a new page item takes when it has none
// of its own, and the paint target that applying a swatch aims at. Each workspace has
// one (documents' and the session's).
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kPaintStateIID{0x6e06};
// The command that makes attributes the defaults: its IItemAttributeList holds them, its
// target (IUIDRefData) names the workspace.
constexpr ClassID kMakeDefaultAttributesCmdBoss{0x6e3a};

class IPaintState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPaintStateIID;

  virtual const AttributeBossList& GetDefaultAttributes() const = 0;
  // The default of a class queried for iid; nil when there is none.
  virtual IRvUnknown* QueryDefaultAttribute(ClassID cls, RvIID iid) const = 0;
  virtual void ApplyDefaults(const AttributeBossList& attributes) = 0;
  virtual void RemoveDefault(ClassID cls) = 0;
  virtual int32 GetActivePaintTarget() const = 0;
  virtual void SetActivePaintTarget(int32 target) = 0;
  // Sets `is` when the default swatch of the active paint target is of the rendering class.
  virtual void TestRenderingClass(ClassID renderingClass, bool16& is) const = 0;
  virtual ~IPaintState() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
