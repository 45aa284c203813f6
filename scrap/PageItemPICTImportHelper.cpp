// The PICT import flavor helper: PICT pictures pasted from the clipboard become page items
// of the scrap through the host's PICT import provider, and the clipboard's flavors are
// ordered by fixed rules that weigh PICT against TIFF, PDF and rich text by the scrap types
// present.
#include <algorithm>
#include <new>
#include <vector>

#include "PageItemImporterHelper.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/ScrapIDs.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/IStreamBufferData.h"
#include "vellora/ObjectModel.h"

namespace {

using Flavors = Q7Vector<uint32>;

constexpr uint32 kSPCTScrapType = FlavorCode("SPCT");
constexpr uint32 kDSIGScrapType = FlavorCode("DSIG");
constexpr uint32 kMURFScrapType = FlavorCode("MURF");
constexpr uint32 kXLISScrapType = FlavorCode("XLIS");
constexpr uint32 kOFSCScrapType = FlavorCode("OFSC");
constexpr uint32 kOleXScrapType = FlavorCode("OleX");

// The header a PICT file begins with and clipboard PICT data lacks.
constexpr int32 kPICTHeaderBytes = 512;
// The most clipboard data read: a limit checked before any buffer is made for it.
constexpr int64 kMaxClipboardBytes = int64{64} << 20;

bool Has(const Flavors& flavors, uint32 flavor) {
  return std::find(flavors.begin(), flavors.end(), flavor) != flavors.end();
}
void Remove(Flavors& flavors, uint32 flavor) {
  auto it = std::find(flavors.begin(), flavors.end(), flavor);
  if (it != flavors.end()) flavors.erase(it);
}

// The stream over the caller's buffer, with a reference; nil when it does not open.
IRvStream* CreateBufferStream(ClassID cls, const uchar* buffer, int32 length) {
  auto* stream = static_cast<IRvStream*>(CreateObject(cls, kRvStreamIID));
  if (!stream) return nullptr;
  if (InterfacePtr<IStreamBufferData> data(stream, kStreamBufferDataIID); data) data->SetBuffer(buffer, length);
  if (!stream->Open()) {
    stream->Release();
    return nullptr;
  }
  return stream;
}

class PageItemDataExchHandlerPICTImportHelper : public quirescrap::PageItemDataExchHandlerImporterHelper {
 public:
  explicit PageItemDataExchHandlerPICTImportHelper(IRvUnknown* boss)
      : PageItemDataExchHandlerImporterHelper(boss), fOwnBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fOwnBoss, iid); }
  void AddRef() const override { AddRefBoss(fOwnBoss); }
  void Release() const override { ReleaseBoss(fOwnBoss); }

  int32 GetPriority() const override { return 3; }
  DataExchangeResponse CanInternalize(IRvUnknown* handler, uint32 flavor) const override {
    if (flavor != kPICTExternalFlavor) return DataExchangeResponse::kInvalidDataExchangeResponse;
    InterfacePtr<IStreamImportProvider> provider(QueryImportProvider(handler, flavor));
    return provider ? quirescrap::YesFor(flavor) : DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  DataExchangeResponse CanConvertExternalFlavor(IRvUnknown*, uint32) const override {
    return DataExchangeResponse::kInvalidDataExchangeResponse;
  }
  void AddPromises(IRvUnknown*, IRvDataObject*, Q7Vector<DataExchangeResponse>&) const override {}
  void AddInternalizeableFlavors(IRvUnknown*, Flavors&) const override {}
  void AddExternalizeableFlavors(IRvUnknown*, Flavors&) const override {}
  ErrorCode Externalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kFailure; }

  // Whatever the flavor, the data is PICT without its file header, which is put back.
  ErrorCode Internalize(IRvUnknown* handler, IRvDataObject* data, uint32, IRvStream* stream) override {
    if (!stream) return kFailure;
    stream->Seek(0, StreamSeek::kFromStart);
    uchar scratch = 0;
    stream->XferByte(scratch);
    stream->Seek(0, StreamSeek::kFromStart);
    const int64 n = stream->Seek(0, StreamSeek::kFromEnd);
    stream->Seek(0, StreamSeek::kFromStart);
    if (n <= 0 || n > kMaxClipboardBytes) return kFailure;
    const int32 length = static_cast<int32>(n);
    std::vector<uchar> buffer;
    try {
      buffer.assign(static_cast<size_t>(length) + kPICTHeaderBytes, 0);
    } catch (const std::bad_alloc&) {
      return kFailure;
    }
    if (stream->XferByte(buffer.data() + kPICTHeaderBytes, length) != length || stream->GetError() != 0)
      return kFailure;
    InterfacePtr<IRvStream> memory(
        CreateBufferStream(kMemoryReadStreamBoss, buffer.data(), length + kPICTHeaderBytes));
    if (!memory) return kFailure;
    memory->SetSwapping(kFalse);
    const ErrorCode result =
        PageItemDataExchHandlerImporterHelper::Internalize(handler, data, kPICTExternalFlavor, memory.get());
    return result != kSuccess || ErrorUtils::RvGetGlobalErrorCode() != kSuccess ? kFailure : kSuccess;
  }

  void ReorderFlavors(IRvUnknown*, Flavors& flavors) const override {
    const bool pict = Has(flavors, kPICTExternalFlavor), tiff = Has(flavors, kTIFFExternalFlavor);
    const bool pdf = Has(flavors, kPDFExternalFlavor);
    // Rich text.
    if (pict && Has(flavors, kRTFExternalFlavor) &&
        (Has(flavors, kSTYLExternalFlavor) || (Has(flavors, kTEXTExternalFlavor) && Has(flavors, kSPCTScrapType))))
      return Remove(flavors, kPICTExternalFlavor);
    if (Has(flavors, kDSIGScrapType) && (Has(flavors, kMURFScrapType) || Has(flavors, kXLISScrapType)) && pict) {
      if (Has(flavors, kMURFScrapType) && tiff) return Remove(flavors, kTIFFExternalFlavor);
      if (Has(flavors, kXLISScrapType) && pdf) return Remove(flavors, kPICTExternalFlavor);
      return;
    }
    if (Has(flavors, kOFSCScrapType) && Has(flavors, kOleXScrapType)) {
      if (!pict || !tiff) return;
      Remove(flavors, kTIFFExternalFlavor);
      if (pdf) Remove(flavors, kPICTExternalFlavor);
      return;
    }
    if (!pict || !tiff) return;
    auto p = std::find(flavors.begin(), flavors.end(), kPICTExternalFlavor);
    auto t = std::find(flavors.begin(), flavors.end(), kTIFFExternalFlavor);
    if (t > p) std::iter_swap(p, t);
  }

  // The PICT import provider, kept only when it makes the handler's flavor.
  IStreamImportProvider* QueryImportProvider(IRvUnknown* handler, uint32) const override {
    Utils<IDataExchangeProviderUtils> utils;
    IStreamImportProvider* provider = utils ? utils->QueryImportProviderForFlavor(kPICTExternalFlavor) : nullptr;
    if (provider && provider->GetInternalFlavor() != quirescrap::InternalFlavorOf(handler)) {
      provider->Release();
      provider = nullptr;
    }
    return provider;
  }

 private:
  IRvUnknown* fOwnBoss;
};

}  // namespace

QUIRE_IMPLEMENTATION(PageItemDataExchHandlerPICTImportHelper, kPageItemDataExchHandlerPICTImportHelperImpl);
