// Base of clipboard handlers whose external flavors come from flavor helpers: the
// providers of the handler's helper service, consulted by priority (highest first, then
// in registry order). The derived handler supplies its scrap operations and the service.
#pragma once
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IDataExchangeHandler.h"
#include "vellora/IDataExchangeHandlerFlavorHelper.h"

class VL_API CDataExchangeHandler_Extensible : public CRvUnknown<IDataExchangeHandler> {
 public:
  explicit CDataExchangeHandler_Extensible(IRvUnknown* boss);
  ~CDataExchangeHandler_Extensible() override;

  bool16 CanInternalizeData(IRvDataObject* data) const override;
  bool16 CanConvertExternalFlavor(uint32 flavor) const override;
  void AddInternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const override;
  void AddExternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const override;
  ErrorCode ExternalizePromises(IRvDataObject* data) override;
  ErrorCode Externalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) override;
  ErrorCode Internalize(IRvDataObject* data) override;
  ErrorCode Internalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) override;

  void PrepareScrapForPaste() override {}
  void SetCutInProgress(bool16 inProgress) override { fCutInProgress = inProgress ? kTrue : kFalse; }
  bool16 IsCutInProgress() const override { return fCutInProgress; }

 protected:
  // The helpers of GetHelperServiceID, ranked; each with a reference the caller releases.
  std::vector<IDataExchangeHandlerFlavorHelper*> QueryHelpers() const;

 private:
  bool16 fCutInProgress = kFalse;
};
