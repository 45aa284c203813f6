// The host around the page-item scrap handler: its base asks the flavor helpers of its
// helper service, highest priority first (two test helpers answer which flavors the
// handler offers and accepts, and which one writes a flavor); a new scrap database is
// announced with the scrap-document signal.
#include <gtest/gtest.h>

#include "ScrapTestSupport.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/ScrapIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CResponder.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ITargetUIDData.h"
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

// Hears the scrap-document signal and keeps the document it names.
std::vector<UIDRef> gScrapDocuments;
class ScrapDocProvider final : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kScrapDocSignal; }
};
class ScrapDocResponder final : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(ISignalMgr* signal) override {
    InterfacePtr<ITargetUIDData> target(signal, kTargetUIDDataIID);
    gScrapDocuments.push_back(target ? target->GetRef() : UIDRef());
  }
};
QUIRE_IMPLEMENTATION(ScrapDocProvider, ImplementationID{0xf9be4});
QUIRE_IMPLEMENTATION(ScrapDocResponder, ImplementationID{0xf9be5});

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
boss 0xf9be3 kTestScrapDocResponderBoss {
  0xfd003 -> 0xf9be4
  0x169   -> 0xf9be5
}
)";

class FlavorHelpersTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kHelperDefinitions, kTestPlugin, "helpers.bosses", errors));
    // The base alone, with the test helpers in place of the plug-in's.
    for (uint32 helperBoss : {0xf9c40u, 0xf9c41u, 0xf9c42u, 0xf9c43u})
      ASSERT_TRUE(fHost->GetObjectModel().RemoveClass(ClassID{helperBoss}));
  }
  InterfacePtr<IDataExchangeHandler> handler;
};

TEST_F(FlavorHelpersTest, FlavorsComeFromTheHelpersByPriority) {
  handler = Handler();
  ASSERT_TRUE(handler);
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

TEST_F(FlavorHelpersTest, ANewScrapIsAnnouncedWithItsDocument) {
  gScrapDocuments.clear();
  IDataBase* scrap = Scrap()->GetScrapDataBase();
  ASSERT_TRUE(scrap);
  Scrap()->GetScrapDataBase();  // made once
  ASSERT_EQ(gScrapDocuments.size(), 1u);
  EXPECT_EQ(gScrapDocuments[0], UIDRef(scrap, scrap->GetRootUID()));
  EXPECT_EQ(scrap->GetClass(scrap->GetRootUID()), kDocBoss);
}

}  // namespace
}  // namespace scraptest
