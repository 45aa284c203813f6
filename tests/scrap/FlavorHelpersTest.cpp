// The page-item scrap handler's host base asks the flavor helpers of its helper service,
// highest priority first: two test helpers announced under that service answer which
// flavors the handler offers and accepts, and which one writes a flavor.
#include <gtest/gtest.h>

#include "ScrapTestSupport.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataExchangeHandlerFlavorHelper.h"
#include "vellora/IServiceProvider.h"

namespace scraptest {
namespace {

constexpr uint32 kLowFlavor = FlavorCode("LOW ");
constexpr uint32 kHighFlavor = FlavorCode("HIGH");
constexpr uint32 kSharedFlavor = FlavorCode("BOTH");

template <int32 kPriority, uint32 kOwnFlavor>
class TestHelper final : public CRvUnknown<IDataExchangeHandlerFlavorHelper> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 GetPriority() const override { return kPriority; }
  DataExchangeResponse CanInternalize(IRvUnknown*, uint32 flavor) const override { return Answer(flavor); }
  DataExchangeResponse CanConvertExternalFlavor(IRvUnknown*, uint32 flavor) const override { return Answer(flavor); }
  void AddPromises(IRvUnknown*, IRvDataObject*, Q7Vector<DataExchangeResponse>& promises) const override {
    AppendPromiseIfUnique(promises, Answer(kOwnFlavor));
  }
  void AddInternalizeableFlavors(IRvUnknown*, Q7Vector<uint32>& flavors) const override { Add(flavors); }
  void AddExternalizeableFlavors(IRvUnknown*, Q7Vector<uint32>& flavors) const override { Add(flavors); }
  ErrorCode Externalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kPriority; }
  ErrorCode Internalize(IRvUnknown*, IRvDataObject*, uint32, IRvStream*) override { return kPriority; }
  void ReorderFlavors(IRvUnknown*, Q7Vector<uint32>&) const override {}

 private:
  static DataExchangeResponse Answer(uint32 flavor) {
    if (flavor != kOwnFlavor && flavor != kSharedFlavor) return DataExchangeResponse::kInvalidDataExchangeResponse;
    return {kTrue, flavor, 0, kFalse};
  }
  static void Add(Q7Vector<uint32>& flavors) {
    AppendFlavorIfUnique(flavors, kOwnFlavor);
    AppendFlavorIfUnique(flavors, kSharedFlavor);
  }
};
using LowHelper = TestHelper<1, kLowFlavor>;
using HighHelper = TestHelper<5, kHighFlavor>;

class HelperProvider final : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kPageItemDEHHelperService; }
};

QUIRE_IMPLEMENTATION(LowHelper, ImplementationID{0xf9be1});
QUIRE_IMPLEMENTATION(HighHelper, ImplementationID{0xf9be2});
QUIRE_IMPLEMENTATION(HelperProvider, ImplementationID{0xf9be3});

// The low-priority helper is announced first: the ranking, not the order, decides.
const char* kHelperDefinitions = R"(
boss 0xf9be1 kTestLowHelperBoss {
  0xfd003 -> 0xf9be3
  0xfde21 -> 0xf9be1
}
boss 0xf9be2 kTestHighHelperBoss {
  0xfd003 -> 0xf9be3
  0xfde21 -> 0xf9be2
}
)";

class FlavorHelpersTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kHelperDefinitions, kTestPlugin, "helpers.bosses", errors));
    handler = Handler();
    ASSERT_TRUE(handler);
  }
  InterfacePtr<IDataExchangeHandler> handler;
};

TEST_F(FlavorHelpersTest, FlavorsComeFromTheHelpersByPriority) {
  Q7Vector<uint32> offered, accepted;
  handler->AddExternalizeableFlavorsToList(offered);
  handler->AddInternalizeableFlavorsToList(accepted);
  EXPECT_EQ(offered, (Q7Vector<uint32>{kHighFlavor, kSharedFlavor, kLowFlavor}));
  EXPECT_EQ(accepted, offered);
  EXPECT_TRUE(handler->CanConvertExternalFlavor(kLowFlavor));
  EXPECT_FALSE(handler->CanConvertExternalFlavor(kPICTExternalFlavor));
  // The flavor both offer is written by the one ranked first.
  EXPECT_EQ(handler->Externalize(nullptr, kSharedFlavor, nullptr), 5);
  EXPECT_EQ(handler->Externalize(nullptr, kLowFlavor, nullptr), 1);
  EXPECT_EQ(handler->Externalize(nullptr, kPDFExternalFlavor, nullptr), kFailure);
  EXPECT_EQ(handler->Internalize(nullptr, kSharedFlavor, nullptr), 5);
}

}  // namespace
}  // namespace scraptest
