// Document change notification: the responders of the document-change service hear of
// every new document of the session's current context, from session start to its end.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IFileList.h"
#include "vellora/CResponder.h"
#include "vellora/IContextObjects.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IObserver.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IStartupShutdownService.h"
#include "vellora/ISubject.h"
#include "vellora/ProgressBar.h"
#include "vlhost/SessionStart.h"

namespace {

using doctest::DocumentFixture;

// Three test responders listen to the document-change service and record what each signal carried
// in gHeard, which the tests read after putting a document into the current context. SetUp empties
// the shared globals, installs the responder implementations and defines the classes that use
// them. It does not start the session: a test calls vlhost::StartSession itself, and a change made
// before that goes unheard. From then on MakeCurrent leads through SetContextObject to the Respond
// methods.
constexpr PluginID kTestPlugIn{0xf0a2f};
// The class text in SetUp repeats these three responder numbers as literals, so a change here has
// to be made there too.
constexpr ImplementationID kFirstResponderImpl{0xf15f1};
constexpr ImplementationID kFailingResponderImpl{0xf15f2};
constexpr ImplementationID kLastResponderImpl{0xf15f3};
constexpr ClassID kDocChangesBoss{0xf9a41};

// Holds copies of the signal's values, so that a test can compare them after the signal manager
// has finished.
struct Heard {
  int responder;
  UIDRef document;
  std::string file;
  Q7::UIFlags uiFlags;
  ServiceID signal;
};
std::vector<Heard> gHeard;
bool gSecondFails = false;

// Each N gives a separate class, so the three implementations differ in type and N alone tells who
// recorded an entry.
template <int N>
class ListeningResponder : public CResponder {
 public:
  explicit ListeningResponder(IRvUnknown* boss) : CResponder(boss) {}
  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    // A signal without document data leaves no entry, so it shows up in a test as a missing
    // responder.
    if (!data) return;
    gHeard.push_back({N, data->GetDocument(), data->GetFile().GetPathString(), data->GetUIFlags(),
                      signalMgr->GetSignalID()});
    // The error is raised after the entry is recorded, so the failing responder still counts as
    // reached: the order reads 1, 2 and lacks only 3.
    if (N == 2 && gSecondFails) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  }
};

template <class T>
void Install(IImplementationRegistry* registry, ImplementationID id) {
  registry->InstallImplementation(kTestPlugIn, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

class DocChangesTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    gHeard.clear();
    gSecondFails = false;
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    // The implementations are registered before the classes that name them are defined below.
    Install<ListeningResponder<1>>(registry.get(), kFirstResponderImpl);
    Install<ListeningResponder<2>>(registry.get(), kFailingResponderImpl);
    Install<ListeningResponder<3>>(registry.get(), kLastResponderImpl);
    // Defined before the session starts: the service registry renews its providers when
    // classes are added.
    storedtest::DefineClasses(fHost.GetHost(), R"(
      boss 0xf9a70 kFirstListenerBoss {
        0xfd003 -> 0x1631f
        0x169   -> 0xf15f1
      }
      boss 0xf9a71 kSecondListenerBoss {
        0xfd003 -> 0x1631f
        0x169   -> 0xf15f2
      }
      boss 0xf9a72 kThirdListenerBoss {
        0xfd003 -> 0x1631f
        0x169   -> 0xf15f3
      })",
                              "docchanges-test.bosses");
  }
  void TearDown() override {
    // The document leaves the context before the session ends and the base fixture is torn down.
    // Tests that ended the session themselves run EndSession a second time here.
    if (InterfacePtr<IContextObjects> context = QueryCurrentContext()) context->SetContextObject(kDocumentIID, nullptr);
    vlhost::EndSession();
    DocumentFixture::TearDown();
  }

  // Passing another iid puts the object into a different slot of the context, which lets a test
  // change something other than the current document.
  static void MakeCurrent(IRvUnknown* document, RvIID iid = kDocumentIID) {
    InterfacePtr<IContextObjects> context = QueryCurrentContext();
    ASSERT_TRUE(context);
    context->SetContextObject(iid, document);
  }

  static std::vector<int> Responders() {
    std::vector<int> order;
    for (const Heard& h : gHeard) order.push_back(h.responder);
    return order;
  }
};

TEST_F(DocChangesTest, ANewCurrentDocumentReachesEveryResponder) {
  vlhost::StartSession();
  IDocument* document = NewDocument();
  MakeCurrent(document);
  // Comparing the whole list checks the order and also that each responder was called exactly
  // once.
  ASSERT_EQ(Responders(), (std::vector<int>{1, 2, 3}));
  for (const Heard& h : gHeard) {
    EXPECT_EQ(h.document, GetUIDRef(document));
    EXPECT_EQ(h.file, "");  // never saved
    EXPECT_EQ(h.uiFlags, Q7::kFullUI);
    EXPECT_EQ(h.signal, ServiceID(0x16302));
  }
}

TEST_F(DocChangesTest, TheDataCarriesTheFileAndTheProgressLevel) {
  vlhost::StartSession();
  IDocument* document = NewDocument();
  const doctest::fs::path file = folder / "Saved.vldoc";
  ASSERT_EQ(GetDataBase(document)->SaveAs(VlFile(file), kFalse), kSuccess);
  {
    // The suppression lasts only for this block, and the change is made inside it because the
    // signal takes its UI flags from the state at that moment: kSuppressUI here, kFullUI in the
    // test above.
    SuppressProgressBarDisplay quiet;
    MakeCurrent(document);
  }
  ASSERT_FALSE(gHeard.empty());
  EXPECT_EQ(gHeard[0].file, VlFile(file).GetPathString());
  EXPECT_EQ(gHeard[0].uiFlags, Q7::kSuppressUI);
}

TEST_F(DocChangesTest, AFailingResponderEndsTheRunAndLeavesNoError) {
  vlhost::StartSession();
  gSecondFails = true;
  MakeCurrent(NewDocument());
  EXPECT_EQ(Responders(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST_F(DocChangesTest, OnlyAChangeOfTheDocumentIsSignalled) {
  vlhost::StartSession();
  IDocument* document = NewDocument();
  // The same document under another interface ID must stay silent; only the next call, under
  // kDocumentIID, gives three entries.
  MakeCurrent(document, RvIID(0x1f02));
  EXPECT_TRUE(gHeard.empty());
  MakeCurrent(document);
  EXPECT_EQ(gHeard.size(), 3u);
  gHeard.clear();
  // No document in the context: nothing to tell.
  MakeCurrent(nullptr);
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(DocChangesTest, StartupAttachesOnceAndShutdownDetaches) {
  IDocument* document = NewDocument();
  // Before the session starts nobody listens; a shutdown without a startup does nothing.
  InterfacePtr<IStartupShutdownService> service(CreateObject<IStartupShutdownService>(kDocChangesBoss));
  ASSERT_TRUE(service);
  // This instance has attached nothing yet, so Shutdown has to cope with having nothing to detach.
  service->Shutdown();
  MakeCurrent(document);
  EXPECT_TRUE(gHeard.empty());

  vlhost::StartSession();
  // A second start must not attach again: one change then gives 3 entries, where a double
  // attachment would give 6.
  vlhost::StartSession();
  MakeCurrent(document);
  EXPECT_EQ(gHeard.size(), 3u);

  gHeard.clear();
  vlhost::EndSession();
  MakeCurrent(document);
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(DocChangesTest, TheSessionStartAttachesTheRecentFilesRecords) {
  InterfacePtr<IRvUnknown> application(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<ISubject> subject(application, UseDefaultIID());
  InterfacePtr<IObserver> observer(application, kObserverIID);
  ASSERT_TRUE(subject && observer);
  // Checked before the start as well, so that the attachment seen afterwards can only come from
  // StartSession.
  EXPECT_FALSE(subject->IsAttached(observer.get(), kFileListIID, kObserverIID));
  vlhost::StartSession();
  EXPECT_TRUE(subject->IsAttached(observer.get(), kFileListIID, kObserverIID));
  vlhost::EndSession();
  EXPECT_FALSE(subject->IsAttached(observer.get(), kFileListIID, kObserverIID));
}

}  // namespace
