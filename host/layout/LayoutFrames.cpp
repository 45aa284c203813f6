// Graphic frames: a path item whose child is its content. The content state is read off
// the frame's children, so it keeps no data of its own.
#include "vellora/CRvUnknown.h"
#include "vellora/IFrameContentState.h"
#include "vellora/IHierarchy.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kFrameMarkerImpl{0xf120b};
constexpr ImplementationID kFrameContentStateImpl{0xf120c};

class FrameMarker : public CRvUnknown<IFrameMarker> {
 public:
  using CRvUnknown::CRvUnknown;
};
VL_HOST_IMPLEMENTATION(FrameMarker, kFrameMarkerImpl);

class FrameContentState : public CRvUnknown<IFrameContentState> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsContentFrame() const override { return GetContentUID().IsValid() ? kTrue : kFalse; }
  UID GetContentUID() const override {
    InterfacePtr<IHierarchy> frame(fBoss, kHierarchyIID);
    return frame && frame->GetChildCount() > 0 ? frame->GetChildUID(0) : kInvalidUID;
  }
  // A frame holds one content: what is pasted in takes its place.
  bool16 ReplacesContent() const override { return IsContentFrame(); }
};
VL_HOST_IMPLEMENTATION(FrameContentState, kFrameContentStateImpl);

}  // namespace
