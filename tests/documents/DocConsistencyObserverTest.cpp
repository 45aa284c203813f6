// The document's database observer sits on the document boss and asks for every notification.
#include "support/QuireTestHost.h"
#include "vellora/CDatabaseObserver.h"
#include "vellora/ObjectModel.h"

namespace {

using DocConsistencyObserverTest = quiretest::QuireTest;

TEST_F(DocConsistencyObserverTest, TheDocumentBossCarriesItAndItAsksForAllNotifications) {
  InterfacePtr<IDatabaseObserver> observer(CreateObject<IDatabaseObserver>(ClassID(0xe01)));
  ASSERT_TRUE(observer);
  EXPECT_EQ(GetImplementationID(observer.get(), kDatabaseObserverIID), ImplementationID(0xe46));
  observer->AttachedTo(nullptr);
  observer->DeleteUIDNotification(UID(5), ClassID(0xe01));
  EXPECT_EQ(observer->GetNotificationFlags(), 7);
}

}  // namespace
