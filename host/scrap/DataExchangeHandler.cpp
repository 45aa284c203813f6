// The extensible data-exchange handler: flavors asked of the helpers that the providers
// of the handler's helper service carry, by priority.
#include <algorithm>

#include "vellora/CDataExchangeHandler_Extensible.h"
#include "vellora/ISession.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"

CDataExchangeHandler_Extensible::CDataExchangeHandler_Extensible(IRvUnknown* boss) : CRvUnknown(boss) {}
CDataExchangeHandler_Extensible::~CDataExchangeHandler_Extensible() = default;

std::vector<IDataExchangeHandlerFlavorHelper*> CDataExchangeHandler_Extensible::QueryHelpers() const {
  std::vector<IDataExchangeHandlerFlavorHelper*> helpers;
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
  if (!registry) return helpers;
  const ServiceID service = const_cast<CDataExchangeHandler_Extensible*>(this)->GetHelperServiceID();
  const int32 count = registry->GetServiceProviderCount(service);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(service, n));
    InterfacePtr<IDataExchangeHandlerFlavorHelper> helper(provider, kDataExchangeHandlerFlavorHelperIID);
    if (helper) helpers.push_back(helper.forget());
  }
  std::stable_sort(helpers.begin(), helpers.end(),
                   [](auto* a, auto* b) { return a->GetPriority() > b->GetPriority(); });
  return helpers;
}

namespace {

// Runs f on each helper in turn until it answers true; releases them all.
template <class F>
bool AskHelpers(const std::vector<IDataExchangeHandlerFlavorHelper*>& helpers, F f) {
  bool answered = false;
  for (IDataExchangeHandlerFlavorHelper* helper : helpers) {
    if (!answered) answered = f(helper);
    helper->Release();
  }
  return answered;
}

}  // namespace

bool16 CDataExchangeHandler_Extensible::CanInternalizeData(IRvDataObject* data) const {
  if (!data) return kFalse;
  IRvUnknown* self = fBoss;
  return AskHelpers(QueryHelpers(), [&](IDataExchangeHandlerFlavorHelper* h) {
           for (int32 n = 0; n < data->CountFlavors(); ++n)
             if (h->CanInternalize(self, data->GetNthFlavor(n)).fCanDo) return true;
           return false;
         })
             ? kTrue
             : kFalse;
}

bool16 CDataExchangeHandler_Extensible::CanConvertExternalFlavor(uint32 flavor) const {
  IRvUnknown* self = fBoss;
  return AskHelpers(QueryHelpers(),
                    [&](IDataExchangeHandlerFlavorHelper* h) { return h->CanConvertExternalFlavor(self, flavor).fCanDo != 0; })
             ? kTrue
             : kFalse;
}

void CDataExchangeHandler_Extensible::AddInternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const {
  IRvUnknown* self = fBoss;
  AskHelpers(QueryHelpers(), [&](IDataExchangeHandlerFlavorHelper* h) {
    h->AddInternalizeableFlavors(self, flavors);
    return false;
  });
}

void CDataExchangeHandler_Extensible::AddExternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const {
  IRvUnknown* self = fBoss;
  auto helpers = QueryHelpers();
  for (IDataExchangeHandlerFlavorHelper* h : helpers) h->AddExternalizeableFlavors(self, flavors);
  AskHelpers(helpers, [&](IDataExchangeHandlerFlavorHelper* h) {
    h->ReorderFlavors(nullptr, flavors);
    return false;
  });
}

ErrorCode CDataExchangeHandler_Extensible::ExternalizePromises(IRvDataObject* data) {
  if (!data) return kFailure;
  Q7Vector<DataExchangeResponse> promises;
  AskHelpers(QueryHelpers(), [&](IDataExchangeHandlerFlavorHelper* h) {
    h->AddPromises(fBoss, data, promises);
    return false;
  });
  for (const DataExchangeResponse& p : promises)
    if (p.fCanDo) data->AddPromise(p.fFlavor);
  return kSuccess;
}

ErrorCode CDataExchangeHandler_Extensible::Externalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) {
  ErrorCode result = kFailure;
  AskHelpers(QueryHelpers(), [&](IDataExchangeHandlerFlavorHelper* h) {
    Q7Vector<uint32> offered;
    h->AddExternalizeableFlavors(fBoss, offered);
    if (std::find(offered.begin(), offered.end(), flavor) == offered.end()) return false;
    result = h->Externalize(fBoss, data, flavor, stream);
    return true;
  });
  return result;
}

// The data object's flavors in the order the helpers give them; the first that a helper
// accepts is read, by the first helper (by priority) that accepts it, from its bytes.
ErrorCode CDataExchangeHandler_Extensible::Internalize(IRvDataObject* data) {
  if (!data) return kFailure;
  Q7Vector<uint32> flavors;
  for (int32 n = 0; n < data->CountFlavors(); ++n) flavors.push_back(data->GetNthFlavor(n));
  const auto helpers = QueryHelpers();
  for (IDataExchangeHandlerFlavorHelper* h : helpers) h->ReorderFlavors(nullptr, flavors);
  ErrorCode result = kFailure;
  bool done = false;
  for (uint32 flavor : flavors) {
    std::vector<uint8> bytes;
    if (done || !data->GetFlavorData(flavor, bytes)) continue;
    for (IDataExchangeHandlerFlavorHelper* h : helpers) {
      if (!h->CanInternalize(fBoss, flavor).fCanDo) continue;
      InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
      result = h->Internalize(fBoss, data, flavor, stream.get());
      done = true;
      break;
    }
  }
  for (IDataExchangeHandlerFlavorHelper* h : helpers) h->Release();
  return result;
}

ErrorCode CDataExchangeHandler_Extensible::Internalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) {
  ErrorCode result = kFailure;
  AskHelpers(QueryHelpers(), [&](IDataExchangeHandlerFlavorHelper* h) {
    if (!h->CanInternalize(fBoss, flavor).fCanDo) return false;
    result = h->Internalize(fBoss, data, flavor, stream);
    return true;
  });
  return result;
}
