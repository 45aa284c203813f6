// Arbitrary bytes as clipboard data read into the scrap: the importer helper (as TIFF, which
// the host's plain provider reads as a frame at the start) and the PICT helper's Internalize
// answer 0 or 1 without a crash, a hang or an allocation beyond the data; what they import
// is one item under the scrap's root, and the scrap is emptied again after each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzHost.h"
#include "scrap/IPageItemScrapData.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataExchangeHandlerFlavorHelper.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Clipboard.h"

namespace {

constexpr ClassID kImporterHelperBoss{0xf9c42};
constexpr ClassID kPICTHelperBoss{0xf9c43};

InterfacePtr<IDataExchangeHandler> gHandler;

size_t ScrapCount() {
  InterfacePtr<IPageItemScrapData> scrap(gHandler, kPageItemScrapDataIID);
  std::unique_ptr<UIDList> items(scrap ? scrap->CreateItemListCopy() : nullptr);
  return items ? static_cast<size_t>(items->Length()) : 0;
}

void Feed(ClassID boss, uint32 flavor, const uint8_t* data, std::size_t size) {
  InterfacePtr<IDataExchangeHandlerFlavorHelper> helper(
      static_cast<IDataExchangeHandlerFlavorHelper*>(CreateObject(boss, kDataExchangeHandlerFlavorHelperIID)));
  if (!helper) std::abort();
  InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  const size_t before = ScrapCount();
  const ErrorCode result = helper->Internalize(gHandler.get(), nullptr, flavor, stream.get());
  if (result != kSuccess && result != kFailure) std::abort();
  if (ScrapCount() != before + (result == kSuccess ? 1 : 0)) std::abort();
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  vlhost::SetProviderFlavors({{kPICTExternalFlavor, kTIFFExternalFlavor}, {kTEXTExternalFlavor}});
  InterfacePtr<IScrapController> scrap(GetExecutionContextSession(), kScrapControllerIID);
  gHandler = InterfacePtr<IDataExchangeHandler>(scrap ? scrap->QueryCurrentScrapHandler() : nullptr);
  if (!gHandler) std::abort();
  gHandler->CreateScrapRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Feed(kImporterHelperBoss, kTIFFExternalFlavor, data, size);
  Feed(kPICTHelperBoss, kPICTExternalFlavor, data, size);
  gHandler->ClearScrap();
  return 0;
}
