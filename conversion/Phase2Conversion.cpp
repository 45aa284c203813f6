// The phase-2 conversion signal: its service provider, which responder bosses carry, and
// the data on the signal manager that tells each responder what was converted.
#include <algorithm>
#include <array>
#include <utility>

#include "conversion/IConversionMgr.h"
#include "conversion/IPhase2Conversion.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kPhase2ConversionImpl{0x10714};
constexpr ImplementationID kPhase2ConvSignalRespServiceImpl{0x10715};

class Phase2ConvSignalRespService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;

  void GetName(RvString& name) override { name.SetCString("Phase2ConvSignalRespService", RvString::kNoTranslate); }
  ServiceID GetServiceID() override { return kPhase2ConversionSignal; }
  int32 GetProviderKind() override { return 2; }
};
QUIRE_IMPLEMENTATION(Phase2ConvSignalRespService, kPhase2ConvSignalRespServiceImpl);

// Root classes and the kind of database each makes.
constexpr std::array<std::pair<uint32, int32>, 10> kKindOfRootClass{{
    {0xe01, kConvertedDocument},
    {0xfb13, kConvertedDocument},
    {0x2201, 2},
    {0x10001, 3},
    {0x9851, 4},
    {0xbd08, 5},
    {0x2516, 6},
    {0x10836, 7},
    {0x56e, 8},
    {0xab3c, 8},
}};

int32 KindOf(const UIDRef& root) {
  if (!root.IsValid()) return kConvertedUnknown;
  const uint32 cls = root.GetDataBase()->GetClass(root.GetUID()).Get();
  auto found = std::find_if(kKindOfRootClass.begin(), kKindOfRootClass.end(),
                            [cls](const auto& entry) { return entry.first == cls; });
  return found == kKindOfRootClass.end() ? kConvertedUnknown : found->second;
}

// The conversion in progress lives in the session's conversion manager.
InterfacePtr<IConversionMgr> ConversionManager() {
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return InterfacePtr<IConversionMgr>(session, UseDefaultIID());
}

template <class Result, class Call>
Result Forward(Result none, Call call) {
  InterfacePtr<IConversionMgr> mgr = ConversionManager();
  return mgr ? call(*mgr) : none;
}

class Phase2Conversion : public CRvUnknown<IPhase2Conversion> {
 public:
  using CRvUnknown::CRvUnknown;

  UIDRef GetConvertedRoot() override { return fRoot; }
  int32 GetConvertedKind() override { return fKind; }

  PluginID GetDocumentClassPlugin(const ClassID& cls) override {
    return Forward(kInvalidPlugin, [&](IConversionMgr& m) { return m.GetDocumentClassPlugin(cls); });
  }
  PluginID GetDocumentImplementationPlugin(const ImplementationID& impl) override {
    return Forward(kInvalidPlugin, [&](IConversionMgr& m) { return m.GetDocumentImplementationPlugin(impl); });
  }
  bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) override {
    return Forward(kFalse, [&](IConversionMgr& m) { return m.GetDocumentPluginVersion(plugin, out); });
  }
  bool16 ConvertStoredImplementation(const UID& object, const ImplementationID& tag, const VersionPair& target,
                                     IRvStream* out) override {
    return Forward(kFalse,
                   [&](IConversionMgr& m) { return m.ConvertStoredImplementation(object, tag, target, out); });
  }
  PluginID GetTargetClassPlugin(const ClassID& cls) override {
    return Forward(kInvalidPlugin, [&](IConversionMgr& m) { return m.GetTargetClassPlugin(cls); });
  }
  PluginID GetTargetImplementationPlugin(const ImplementationID& impl) override {
    return Forward(kInvalidPlugin, [&](IConversionMgr& m) { return m.GetTargetImplementationPlugin(impl); });
  }
  bool16 GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) override {
    return Forward(kFalse, [&](IConversionMgr& m) { return m.GetTargetPluginVersion(plugin, out); });
  }
  void ReservedOne(uint32& id) override {
    if (InterfacePtr<IConversionMgr> mgr = ConversionManager()) mgr->ReservedOne(id);
  }
  void ReservedTwo(uint32& id) override {
    if (InterfacePtr<IConversionMgr> mgr = ConversionManager()) mgr->ReservedTwo(id);
  }

  void SetConvertedRoot(const UIDRef& root) override {
    fRoot = root;
    fKind = KindOf(root);
  }

 private:
  UIDRef fRoot;
  int32 fKind = kConvertedUnknown;
};
QUIRE_IMPLEMENTATION(Phase2Conversion, kPhase2ConversionImpl);

}  // namespace
