// The providers of the document signals' service IDs: a responder stands on a boss with
// the provider of the signal it answers.
#include "plugin/ImplementationFactory.h"
#include "vellora/IServiceProvider.h"
#include "vellora/RvString.h"

namespace {

template <uint32 N>
class DocumentSignalRespService : public CServiceProvider {
 public:
  explicit DocumentSignalRespService(IRvUnknown* boss) : CServiceProvider(boss) {}

  void GetName(RvString& name) override { name.SetCString("DocumentSignalRespService"); }
  ServiceID GetServiceID() override { return ServiceID(N); }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};

}  // namespace

// Service ID (the signal) and implementation ID of each member.
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3594>, ImplementationID(0xe2f));  // before new
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3595>, ImplementationID(0xe30));  // during new
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3596>, ImplementationID(0xe31));  // after new
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3597>, ImplementationID(0xe32));  // before open
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3598>, ImplementationID(0xe33));  // during open
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3599>, ImplementationID(0xe34));  // after open
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3600>, ImplementationID(0xe35));  // before save
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3601>, ImplementationID(0xe36));  // after save
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3602>, ImplementationID(0xe37));  // before save as
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3603>, ImplementationID(0xe38));  // after save as
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3604>, ImplementationID(0xe39));  // before save a copy
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3605>, ImplementationID(0xe3a));  // during save a copy
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3606>, ImplementationID(0xe3b));  // after save a copy
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3607>, ImplementationID(0xe3c));  // before revert
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3608>, ImplementationID(0xe3d));  // after revert
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3609>, ImplementationID(0xe3e));  // before close
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3610>, ImplementationID(0xe3f));  // after close
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3614>, ImplementationID(0xe40));  // a further host signal
QUIRE_IMPLEMENTATION(DocumentSignalRespService<3619>, ImplementationID(0xe6e));  // a further host signal
