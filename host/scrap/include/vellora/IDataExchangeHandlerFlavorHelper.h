// A flavor helper: what a data-exchange handler asks about the external flavors it can
// offer, promise, write, accept and read. Helpers are found through the providers of the
// handler's helper service, and consulted in order of priority, highest first.
#pragma once
#include "vellora/DataExchange.h"
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kDataExchangeHandlerFlavorHelperIID{0xfde21};

class VL_API IDataExchangeHandlerFlavorHelper : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDataExchangeHandlerFlavorHelperIID;
  virtual int32 GetPriority() const = 0;
  virtual DataExchangeResponse CanInternalize(IRvUnknown* handler, uint32 flavor) const = 0;
  virtual DataExchangeResponse CanConvertExternalFlavor(IRvUnknown* handler, uint32 flavor) const = 0;
  virtual void AddPromises(IRvUnknown* handler, IRvDataObject* data, Q7Vector<DataExchangeResponse>& promises) const = 0;
  virtual void AddInternalizeableFlavors(IRvUnknown* handler, Q7Vector<uint32>& flavors) const = 0;
  virtual void AddExternalizeableFlavors(IRvUnknown* handler, Q7Vector<uint32>& flavors) const = 0;
  virtual ErrorCode Externalize(IRvUnknown* handler, IRvDataObject* data, uint32 flavor, IRvStream* stream) = 0;
  virtual ErrorCode Internalize(IRvUnknown* handler, IRvDataObject* data, uint32 flavor, IRvStream* stream) = 0;
  virtual void ReorderFlavors(IRvUnknown* unused, Q7Vector<uint32>& flavors) const = 0;
  virtual ~IDataExchangeHandlerFlavorHelper() = default;
};
