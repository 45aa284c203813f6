// Plain stand-ins for placed images and their links, which the layout model does not
// hold yet: a document's links, link objects, image items with their object, resource,
// transform and bounds, image resources (whose keyed values are the locked-swatch data's
// unstored form), the workspace's record of resources, and the command that crops and
// downsamples images, which records its runs. Every value is set by whoever makes the
// objects (tests).
#include <vector>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IImageOptimizeCmdData.h"
#include "vellora/IImageResourceRef.h"
#include "vellora/IItemBounds.h"
#include "vellora/IItemTransform.h"
#include "vellora/ILink.h"
#include "vellora/ILinkCurrent.h"
#include "vellora/ILinkManager.h"
#include "vellora/ILinkedObject.h"
#include "vellora/IWorkspaceResources.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Images.h"

namespace {

// Gives back through the link, resource, transform and bounds interfaces what the setters put into
// plain fields; the setters do not call PreDirty and no class here has a ReadWrite.
// ImageOptimizeCmd changes no image: it adds its options and items to gRuns and raises gResult as
// the error if that is not kSuccess. Both globals outlast the commands and are reached without a
// lock, so commands and the vlhost functions at the end must not run at the same time on different
// threads.
constexpr ImplementationID kLinkManagerImpl{0xf2a40};
constexpr ImplementationID kLinkImpl{0xf2a41};
constexpr ImplementationID kLinkedObjectImpl{0xf2a42};
constexpr ImplementationID kImageResourceRefImpl{0xf2a43};
constexpr ImplementationID kLinkCurrentImpl{0xf2a44};
constexpr ImplementationID kWorkspaceResourcesImpl{0xf2a45};
constexpr ImplementationID kItemTransformImpl{0xf2a47};
constexpr ImplementationID kItemBoundsImpl{0xf2a48};
constexpr ImplementationID kImageOptimizeCmdImpl{0xf2a49};
constexpr ImplementationID kImageOptimizeCmdDataImpl{0xf2a4a};

class LinkManager : public CRvUnknown<ILinkManager> {
 public:
  using CRvUnknown::CRvUnknown;
  // The query and the integer do not narrow the result: each link is appended in the order it was
  // added. Entries already in the list stay, so the return value counts the links added here and
  // not the length of the list.
  int32 QueryLinks(const LinkQuery&, int32, UIDList& links) const override {
    for (UID link : fLinks) links.Append(link);
    return static_cast<int32>(fLinks.size());
  }
  // No test for repeats: a link added twice is listed and counted twice.
  void AddLink(UID link) override { fLinks.push_back(link); }

 private:
  std::vector<UID> fLinks;
};
VL_HOST_IMPLEMENTATION(LinkManager, kLinkManagerImpl);

class Link : public CRvUnknown<ILink> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetLinkedItem() const override { return fItem; }
  void SetLinkedItem(UID item) override { fItem = item; }

 private:
  UID fItem;
};
VL_HOST_IMPLEMENTATION(Link, kLinkImpl);

class LinkedObject : public CRvUnknown<ILinkedObject> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetItemObject() const override { return fObject; }
  void SetItemObject(UID object) override { fObject = object; }

 private:
  UID fObject;
};
VL_HOST_IMPLEMENTATION(LinkedObject, kLinkedObjectImpl);

class ImageResourceRef : public CRvUnknown<IImageResourceRef> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetResource() const override { return fResource; }
  void SetResource(UID resource) override { fResource = resource; }

 private:
  UID fResource;
};
VL_HOST_IMPLEMENTATION(ImageResourceRef, kImageResourceRefImpl);

class LinkCurrent : public CRvUnknown<ILinkCurrent> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 IsCurrent() const override { return fCurrent; }
  // Stores exactly kTrue or kFalse, so that a caller can compare the answer with kTrue whatever
  // nonzero value was passed in.
  void SetCurrent(bool16 current) override { fCurrent = current ? kTrue : kFalse; }

 private:
  // A link counts as current until it is told otherwise, so an out-of-date link has to be set up
  // on purpose.
  bool16 fCurrent = kTrue;
};
VL_HOST_IMPLEMENTATION(LinkCurrent, kLinkCurrentImpl);

class WorkspaceResources : public CRvUnknown<IWorkspaceResources> {
 public:
  using CRvUnknown::CRvUnknown;
  // Gives the first match, or -1 for a resource that was not added.
  int32 IndexOfResource(UID resource) const override {
    for (size_t i = 0; i < fResources.size(); ++i)
      if (fResources[i].first == resource) return static_cast<int32>(i);
    return -1;
  }
  // An index out of range gives 0, so the -1 of IndexOfResource can be passed straight in. A
  // resource recorded with state 0 gives the same answer as one that is absent; the index tells
  // the two apart.
  int32 GetStateOfIndex(int32 index) const override {
    return index >= 0 && index < static_cast<int32>(fResources.size()) ? fResources[static_cast<size_t>(index)].second : 0;
  }
  // Adds without looking for an earlier entry. After (r, 1) and then (r, 2) the lookup finds the
  // first, so the state read for r stays 1.
  void AddResource(UID resource, int32 state) override { fResources.emplace_back(resource, state); }

 private:
  std::vector<std::pair<UID, int32>> fResources;
};
VL_HOST_IMPLEMENTATION(WorkspaceResources, kWorkspaceResourcesImpl);

class ItemTransform : public CRvUnknown<IItemTransform> {
 public:
  using CRvUnknown::CRvUnknown;
  RvReal GetHorizontalScale() const override { return fHorizontal; }
  RvReal GetVerticalScale() const override { return fVertical; }
  // Sets the two factors outright, whatever they were, and takes zero and negative values too; the
  // position is untouched.
  void SetScale(RvReal horizontal, RvReal vertical) override {
    fHorizontal = horizontal;
    fVertical = vertical;
  }
  // Built from two scales and a position, with zeros in the B and C places. A matrix of that form
  // comes back from the setter below unchanged.
  RvMatrix GetInnerToParentMatrix() const override { return RvMatrix(fHorizontal, 0, 0, fVertical, fX, fY); }
  void SetInnerToParentMatrix(const RvMatrix& m) override {
    fHorizontal = m.A(), fVertical = m.D(), fX = m.Tx(), fY = m.Ty();
  }
  void MoveBy(const RvPoint& by) override { fX += by.X(), fY += by.Y(); }

 private:
  RvReal fHorizontal = 1.0;
  RvReal fVertical = 1.0;
  RvReal fX = 0.0;
  RvReal fY = 0.0;
};
VL_HOST_IMPLEMENTATION(ItemTransform, kItemTransformImpl);

class ItemBounds : public CRvUnknown<IItemBounds> {
 public:
  using CRvUnknown::CRvUnknown;
  RvRect GetBounds() const override { return fBounds; }
  void SetBounds(const RvRect& bounds) override { fBounds = bounds; }

 private:
  RvRect fBounds;
};
VL_HOST_IMPLEMENTATION(ItemBounds, kItemBoundsImpl);

class ImageOptimizeCmdData : public CRvUnknown<IImageOptimizeCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetOptions(uint32 options) override { fOptions = options; }
  uint32 GetOptions() const override { return fOptions; }

 private:
  uint32 fOptions = 0;
};
VL_HOST_IMPLEMENTATION(ImageOptimizeCmdData, kImageOptimizeCmdDataImpl);

// One entry for each run of the command, in the order they ran, until ClearImageOptimizeRuns.
std::vector<vlhost::ImageOptimizeRun> gRuns;
// Stays in force for later runs until it is set again; clearing the runs does not reset it.
ErrorCode gResult = kSuccess;

class ImageOptimizeCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Optimize Images", RvString::kNoTranslate); }
  void Do() override {
    vlhost::ImageOptimizeRun run;
    InterfacePtr<IImageOptimizeCmdData> data(fBoss, UseDefaultIID());
    // A command without its data is still recorded, with options 0.
    run.options = data ? data->GetOptions() : 0;
    const UIDList& items = GetItemListReference();
    // The UIDs are copied into the run, so the record does not depend on the command's list after
    // the command is gone.
    for (int32 i = 0; i < items.Length(); ++i) run.items.push_back(items.At(i));
    gRuns.push_back(std::move(run));
    // Raised after the run is recorded, so a run that is made to fail still shows in the record.
    if (gResult != kSuccess) ErrorUtils::RvSetGlobalErrorCode(gResult);
  }
};
VL_HOST_IMPLEMENTATION(ImageOptimizeCmd, kImageOptimizeCmdImpl);

}  // namespace

namespace vlhost {

// Returns a copy: runs made later do not appear in it, and clearing does not empty it.
std::vector<ImageOptimizeRun> ImageOptimizeRuns() { return gRuns; }
void ClearImageOptimizeRuns() { gRuns.clear(); }
void SetImageOptimizeResult(ErrorCode result) { gResult = result; }

}  // namespace vlhost
