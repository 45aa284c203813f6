// The importer flavor helper, which the PICT import helper derives from: every flavor the
// host has a provider for between page items and the clipboard, imported as a new scrap item.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IDataExchangeHandlerFlavorHelper.h"
#include "vellora/IDataExchangeProviderUtils.h"

namespace quirescrap {

class PageItemDataExchHandlerImporterHelper : public IDataExchangeHandlerFlavorHelper {
 public:
  explicit PageItemDataExchHandlerImporterHelper(IRvUnknown* boss) : fBoss(boss) {}
  ~PageItemDataExchHandlerImporterHelper() override = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  int32 GetPriority() const override { return 0; }
  DataExchangeResponse CanInternalize(IRvUnknown* handler, uint32 flavor) const override;
  DataExchangeResponse CanConvertExternalFlavor(IRvUnknown* handler, uint32 flavor) const override;
  void AddPromises(IRvUnknown* handler, IRvDataObject* data, Q7Vector<DataExchangeResponse>& promises) const override;
  void AddInternalizeableFlavors(IRvUnknown* handler, Q7Vector<uint32>& flavors) const override;
  void AddExternalizeableFlavors(IRvUnknown* handler, Q7Vector<uint32>& flavors) const override;
  ErrorCode Externalize(IRvUnknown* handler, IRvDataObject* data, uint32 flavor, IRvStream* stream) override;
  ErrorCode Internalize(IRvUnknown* handler, IRvDataObject* data, uint32 flavor, IRvStream* stream) override;
  void ReorderFlavors(IRvUnknown*, Q7Vector<uint32>&) const override {}

  // The provider that Internalize reads with, with a reference; nil for none.
  virtual IStreamImportProvider* QueryImportProvider(IRvUnknown* handler, uint32 flavor) const;

 private:
  IRvUnknown* fBoss;
};

// The yes answer of every helper for a flavor.
inline DataExchangeResponse YesFor(uint32 flavor) { return {kTrue, flavor, 0, kFalse}; }
// The handler's internal flavor; 0 without a handler.
uint32 InternalFlavorOf(IRvUnknown* handler);

}  // namespace quirescrap
