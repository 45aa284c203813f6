// A clipboard handler: the scrap of one kind of content (its internal flavor), with the
// operations that create the scrap's root, clear it and exchange its content with other
// applications. The scrap controller hands out the current one (as IScrapHandler).
#pragma once
#include "vellora/DataExchange.h"
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kDataExchangeHandlerIID{0xfde20};
constexpr RvIID kScrapHandlerIID{0xfde20};

class VL_API IDataExchangeHandler : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDataExchangeHandlerIID;
  virtual void CreateScrapRoot() = 0;
  virtual void ClearScrap() = 0;
  virtual bool16 IsScrapEmpty() = 0;
  virtual uint32 GetScrapFlavor() = 0;
  virtual bool16 CanInternalizeData(IRvDataObject* data) const = 0;
  virtual bool16 CanConvertExternalFlavor(uint32 flavor) const = 0;
  virtual void AddInternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const = 0;
  virtual void AddExternalizeableFlavorsToList(Q7Vector<uint32>& flavors) const = 0;
  virtual ErrorCode ExternalizePromises(IRvDataObject* data) = 0;
  virtual ErrorCode Externalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) = 0;
  virtual ErrorCode Internalize(IRvDataObject* data) = 0;
  virtual ErrorCode Internalize(IRvDataObject* data, uint32 flavor, IRvStream* stream) = 0;
  virtual ~IDataExchangeHandler() = default;
  virtual ServiceID GetHelperServiceID() = 0;

  // What the scrap controller's callers use: the flavor, the scrap made ready to paste
  // from, and a cut under way.
  uint32 GetFlavor() { return GetScrapFlavor(); }
  virtual void PrepareScrapForPaste() = 0;
  virtual void SetCutInProgress(bool16 inProgress) = 0;
  virtual bool16 IsCutInProgress() const = 0;
};

using IScrapHandler = IDataExchangeHandler;
