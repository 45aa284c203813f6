// A page item's effective attributes: its own, else the paint defaults of its
// document's workspace.
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintState.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Preferences.h"

namespace {

constexpr ImplementationID kStyleDescriptorImpl{0xf1e0c};

class StyleDescriptor : public CRvUnknown<IGraphicStyleDescriptor> {
 public:
  using CRvUnknown::CRvUnknown;
  IRvUnknown* QueryAttribute(ClassID cls, RvIID iid) const override {
    InterfacePtr<IItemAttributeList> own(this, kItemAttributeListIID);
    if (own && own->HasAttribute(cls)) return own->QueryAttribute(cls, iid);
    InterfacePtr<IRvUnknown> workspace(vlhost::QueryDataBaseWorkspace(::GetDataBase(this)));
    InterfacePtr<IPaintState> defaults(workspace, kPaintStateIID);
    return defaults ? defaults->QueryDefaultAttribute(cls, iid) : nullptr;
  }
};
VL_HOST_IMPLEMENTATION(StyleDescriptor, kStyleDescriptorImpl);

}  // namespace
