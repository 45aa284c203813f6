// Arbitrary bytes as a document file opened as content of an older version, then the
// phase-2 signal raised on it through the host's signal manager, so that every phase-2
// responder (the swatch, ink and UI color lists' among them) repairs what the file holds.
// The first two bytes are the stored version (major, minor) of the plug-in's content, the
// rest the file. Nothing may crash, hang or allocate beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/IPhase2Conversion.h"
#include "fuzz/FuzzHost.h"
#include "plugin/PlugInIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/ObjectModel.h"
#include "vlhost/AlertService.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionStart.h"

namespace {

constexpr ImplementationID kFuzzPhase2Impl{0xf7e41};
constexpr ClassID kFuzzSignalMgrBoss{0xfbe41};
constexpr const char* kDefinitions = R"(
implementation 0xf7e41 FuzzPhase2Conversion
boss 0xfbe41 kFuzzSignalMgrBoss {
  0x16a -> 0xf0603
  0x18a -> 0xf7e41
}
)";

// The content records one version, of the plug-in, and is converted to 5.17.
class FuzzPhase2Conversion : public CRvUnknown<IPhase2Conversion> {
 public:
  using CRvUnknown::CRvUnknown;
  UIDRef GetConvertedRoot() override { return fRoot; }
  int32 GetConvertedKind() override { return fKind; }
  PluginID GetDocumentClassPlugin(const ClassID&) override { return kInvalidPlugin; }
  PluginID GetDocumentImplementationPlugin(const ImplementationID&) override { return kInvalidPlugin; }
  bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) override {
    if (plugin != kQuirePluginID) return kFalse;
    out = gVersion;
    return kTrue;
  }
  bool16 ConvertStoredImplementation(const UID&, const ImplementationID&, const VersionPair&, IRvStream*) override {
    return kFalse;
  }
  PluginID GetTargetClassPlugin(const ClassID&) override { return kInvalidPlugin; }
  PluginID GetTargetImplementationPlugin(const ImplementationID&) override { return kInvalidPlugin; }
  bool16 GetTargetPluginVersion(const PluginID&, VersionPair& out) override {
    out = {5, 17};
    return kTrue;
  }
  void ReservedOne(uint32&) override {}
  void ReservedTwo(uint32&) override {}
  void SetConvertedRoot(const UIDRef& root) override {
    fRoot = root;
    fKind = gKind;
  }

  static inline VersionPair gVersion;
  static inline int32 gKind = kConvertedDocument;

 private:
  UIDRef fRoot;
  int32 fKind = kConvertedUnknown;
};

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  using Callbacks = ImplementationCallbacks<FuzzPhase2Conversion>;
  if (registry)
    registry->InstallImplementation(kHostCorePluginID, kFuzzPhase2Impl, &Callbacks::Create, &Callbacks::Destroy,
                                    &Callbacks::SizeOf, nullptr, nullptr, nullptr);
  std::vector<std::string> errors;
  if (!gHost->GetObjectModel().LoadDefinitions(kDefinitions, kHostCorePluginID, "fuzz-phase2.bosses", errors))
    fprintf(stderr, "the fuzz signal is not defined: %s\n", errors.empty() ? "" : errors.front().c_str());
  gFile = new std::filesystem::path(gHost->GetProfileFolder() / "phase2.vldb");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Versions around every threshold of the repairs; the high bit picks a database of kind 4.
  FuzzPhase2Conversion::gVersion = {data[0] & 0x7, data[1] % 20};
  FuzzPhase2Conversion::gKind = (data[0] & 0x80) ? 4 : kConvertedDocument;
  if (FILE* out = std::fopen(gFile->c_str(), "wb")) {
    if (size > 2) std::fwrite(data + 2, 1, size - 2, out);
    std::fclose(out);
  }
  std::error_code ec;
  std::filesystem::remove(gFile->string() + "-journal", ec);
  vlhost::AlertService::ClearQueue();
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  if (db->Open(VlFile(*gFile), Q7::kSuppressUI, IDataBase::kOpenOriginal) == kSuccess) {
    InterfacePtr<ISignalMgr> signalMgr(CreateObject<ISignalMgr>(kFuzzSignalMgrBoss));
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (signalMgr && p) {
      p->SetConvertedRoot(UIDRef(db, db->GetRootUID()));
      signalMgr->Signal(kPhase2ConversionSignal, ISignalMgr::kStopOnError);
    }
  }
  DBUtils::DeleteDataBase(db);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
