// The recovery list of thread domains other than the main one: it does nothing, so work
// in those domains never touches the recovery data.
#include "documents/IRecoveryList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

constexpr ImplementationID kVlThreadRecoveryListProxyImpl{0xe1a};

class VlThreadRecoveryListProxy : public CRvUnknown<IRecoveryList> {
 public:
  using CRvUnknown::CRvUnknown;

  bool16 HasRememberedFile() override { return kFalse; }
  const VlFile* GetRememberedFile() override { return nullptr; }
  void SetRememberedFile(const VlFile*) override {}
  void SetFlag() override {}
  void ClearFlag() override {}
  bool16 GetFlag() override { return kFalse; }
  void DoRecovery() override {}
  bool16 IsRunning() override { return kFalse; }
  void AddDocument(IDocument*, const ClassID&) override {}
  void UpdateDocument(IDocument*) override {}
  void RemoveDocument(IDocument*) override {}
};

}  // namespace

QUIRE_IMPLEMENTATION(VlThreadRecoveryListProxy, kVlThreadRecoveryListProxyImpl);
