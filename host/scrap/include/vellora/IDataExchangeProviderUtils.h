// The host's providers of clipboard data: for a pair of an internal flavor (what a scrap
// holds) and an external one (a clipboard type), the object that reads the clipboard
// data into a database or writes the scrap as that type.
#pragma once
#include "vellora/DataExchange.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

class IDataBase;
class IRvStream;

constexpr RvIID kDataExchangeProviderUtilsIID{0x1610c};
constexpr RvIID kStreamImportProviderIID{0xfde22};
constexpr RvIID kStreamExportProviderIID{0xfde23};

class VL_API IStreamImportProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStreamImportProviderIID;
  // The internal flavor the import makes.
  virtual uint32 GetInternalFlavor() const = 0;
  // Non-zero when the stream's data can be read.
  virtual int32 CanImportStream(IRvStream* stream) = 0;
  // Makes the imported object in the target and names it in out; failures through the
  // global error code.
  virtual void ImportStream(IDataBase* target, IRvStream* stream, int32 unused1, UIDRef* out, int32 unused2,
                            int32 unused3) = 0;
};

class VL_API IStreamExportProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStreamExportProviderIID;
  // Writes the handler's scrap as the external flavor.
  virtual ErrorCode ExportToStream(IRvUnknown* handler, uint32 externalFlavor, IRvStream* stream) = 0;
};

class VL_API IDataExchangeProviderUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDataExchangeProviderUtilsIID;
  // Each with a reference for the caller, or nil.
  virtual IStreamImportProvider* QueryImportProvider(uint32 externalFlavor, uint32 internalFlavor) = 0;
  virtual IStreamImportProvider* QueryImportProviderForFlavor(uint32 externalFlavor) = 0;
  virtual IStreamExportProvider* QueryExportProvider(uint32 internalFlavor, uint32 externalFlavor) = 0;
  // Append the external flavors of the internal one; answer how many were appended.
  virtual int32 GetExportableFlavors(uint32 internalFlavor, Q7Vector<uint32>& flavors) = 0;
  virtual int32 GetImportableFlavors(uint32 internalFlavor, Q7Vector<uint32>& flavors) = 0;
};
