// Document signals: the data that travels with them, the providers of their service
// IDs, the UI-flags holder, and signals reaching responders paired with the providers.
#include <gtest/gtest.h>

#include "StoredFormSupport.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IDocumentSignalData.h"
#include "documents/INewDocCmdData.h"
#include "documents/IUIFlagData.h"
#include "support/QuireTestHost.h"
#include "vellora/CResponder.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/UIDList.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IResponder.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace {

// Installs a recording responder in a test host, raises document signals and compares what each
// responder call saw with what was put on the signal. SetUp empties the shared log gSeen,
// registers the responder's implementation and defines bosses from text: one per provider, and
// four that pair a provider with the responder. The tests make objects from these bosses by class
// ID, so the IDs in the constants, the table and the text have to agree. Respond also lowers the
// UI flags, so the order of the entries in gSeen is itself part of what is checked.
constexpr PluginID kTestPlugIn{0xf0a1f};
constexpr ImplementationID kSeeingResponderImpl{0xf15f0};
constexpr ClassID kUIFlagDataBoss{0xf9a40};
constexpr ClassID kBeforeNewResponderBoss{0xf9a63};
constexpr ClassID kSecondBeforeNewResponderBoss{0xf9a64};

// The position of a row counts as well as its values: row i becomes boss 0xf9a50 + i, so row 0
// ties signal 3594 to implementation 0xe2f through boss 0xf9a50. The service numbers have gaps
// after 3610 and 3614 and can't be computed from the index.
struct Member {
  uint32 service;
  uint32 impl;
};
// Every provider of the family: its signal and its implementation.
constexpr Member kMembers[] = {
    {3594, 0xe2f}, {3595, 0xe30}, {3596, 0xe31}, {3597, 0xe32}, {3598, 0xe33}, {3599, 0xe34}, {3600, 0xe35},
    {3601, 0xe36}, {3602, 0xe37}, {3603, 0xe38}, {3604, 0xe39}, {3605, 0xe3a}, {3606, 0xe3b}, {3607, 0xe3c},
    {3608, 0xe3d}, {3609, 0xe3e}, {3610, 0xe3f}, {3614, 0xe40}, {3619, 0xe6e},
};

// What a responder saw of the signal data.
struct Seen {
  // Kept for comparing addresses only. The record holds no reference, so the pointer must not be
  // followed once the signal is over.
  IRvUnknown* initiator = nullptr;
  std::string file;
  UIDRef document;
  Q7::UIFlags uiFlags = Q7::kFullUI;
  bool flag = false;
  ServiceID signal;
  // True when the initiator also answers INewDocCmdData, which tells a new-document command from
  // another initiator.
  bool withSettings = false;
  const ICommand* command = nullptr;
};
// Global because the object model creates the responders through the registered callbacks, which
// leaves a test no instance to ask.
std::vector<Seen> gSeen;

// Records the data and lowers the UI flags for the responders after it.
class SeeingResponder : public CResponder {
 public:
  explicit SeeingResponder(IRvUnknown* boss) : CResponder(boss) {}
  // Reads everything before it changes the flags, so an entry holds the level as it arrived. With
  // two responders on a signal raised at kFullUI, the first records kFullUI and the second
  // kSuppressUI.
  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    Seen seen;
    seen.signal = signalMgr->GetSignalID();
    if (data) {
      seen.initiator = data->GetInitiator();
      seen.file = data->GetFile().GetPathString();
      seen.document = data->GetDocument();
      seen.uiFlags = data->GetUIFlags();
      seen.flag = data->GetFlag() != 0;
      data->SetUIFlags(Q7::kSuppressUI);
    }
    // Null when the signal has no data or no initiator was set. An initiator without these
    // interfaces leaves withSettings false and command null.
    if (seen.initiator) {
      InterfacePtr<INewDocCmdData> settings(seen.initiator, UseDefaultIID());
      seen.withSettings = static_cast<bool>(settings);
      InterfacePtr<ICommand> command(seen.initiator, UseDefaultIID());
      seen.command = command.get();
    }
    // Pushed even when there was no signal data, so the size of gSeen counts the calls and not
    // just the calls with data.
    gSeen.push_back(seen);
  }
};

class DocumentSignalsTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    // The log outlives a test, and entries left from an earlier one would shift the indexes the
    // tests use.
    gSeen.clear();
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    registry->InstallImplementation(kTestPlugIn, kSeeingResponderImpl,
                                    &ImplementationCallbacks<SeeingResponder>::Create,
                                    &ImplementationCallbacks<SeeingResponder>::Destroy,
                                    &ImplementationCallbacks<SeeingResponder>::SizeOf, nullptr, nullptr, nullptr);
    std::string text;
    // The 19 rows take 0xf9a50 to 0xf9a62, right up to the first responder boss at 0xf9a63. One
    // more row would collide with it, so the bosses below would have to move first.
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "boss 0x%x kProvider%zu { 0xfd003 -> 0x%x }\n", 0xf9a50u + unsigned(i), i,
                    kMembers[i].impl);
      text += line;
    }
    // These pairings give signal 3594 two responders, 3595 and 3596 one each, and 3597 none. The
    // tests rely on exactly these numbers.
    text += R"(
      boss 0xf9a63 kBeforeNewResponderBoss {
        0xfd003 -> 0xe2f
        0x169   -> 0xf15f0
      }
      boss 0xf9a64 kSecondBeforeNewResponderBoss {
        0xfd003 -> 0xe2f
        0x169   -> 0xf15f0
      }
      boss 0xf9a65 kDuringNewResponderBoss {
        0xfd003 -> 0xe30
        0x169   -> 0xf15f0
      }
      boss 0xf9a66 kAfterNewResponderBoss {
        0xfd003 -> 0xe31
        0x169   -> 0xf15f0
      })";
    storedtest::DefineClasses(fHost.GetHost(), text, "signals-test.bosses");
  }
};

TEST_F(DocumentSignalsTest, FreshSignalDataHoldsTheDefaultsAndSetKeepsTheFlag) {
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetInitiator(), nullptr);
  EXPECT_TRUE(data->GetFile().IsEmpty());
  EXPECT_EQ(data->GetDocument().GetDataBase(), nullptr);
  EXPECT_EQ(data->GetDocument().GetUID(), kInvalidUID);
  EXPECT_EQ(data->GetUIFlags(), Q7::kFullUI);
  EXPECT_FALSE(data->GetFlag());

  // Set before the call to Set, which has no argument for the flag, so a Set that put the flag
  // back to its default would show.
  data->SetFlag(kTrue);
  data->Set(signal.get(), VlFile(std::filesystem::path("/tmp/a.vldoc")), UIDRef(nullptr, UID(5)), Q7::kMinimalUI);
  EXPECT_TRUE(data->GetFlag());
  EXPECT_EQ(data->GetInitiator(), signal.get());
  EXPECT_EQ(data->GetFile().GetPathString(), "/tmp/a.vldoc");
  EXPECT_EQ(data->GetDocument().GetUID(), UID(5));
  EXPECT_EQ(data->GetUIFlags(), Q7::kMinimalUI);
}

TEST_F(DocumentSignalsTest, UIFlagDataStartsFullAndCopiesAnotherHolder) {
  InterfacePtr<IUIFlagData> first(CreateObject<IUIFlagData>(kUIFlagDataBoss));
  InterfacePtr<IUIFlagData> second(CreateObject<IUIFlagData>(kUIFlagDataBoss));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetUIFlags(), Q7::kFullUI);
  second->SetUIFlags(Q7::kSuppressUI);
  first->CopyFrom(second.get());
  EXPECT_EQ(first->GetUIFlags(), Q7::kSuppressUI);
  // A null source leaves the value alone. The holder is at kSuppressUI by now, not at its starting
  // value, so a reset to kFullUI would be noticed.
  first->CopyFrom(nullptr);
  EXPECT_EQ(first->GetUIFlags(), Q7::kSuppressUI);
  // The boss answers for the holder.
  InterfacePtr<IRvUnknown> boss(first, kRvUnknownIID);
  EXPECT_EQ(InterfacePtr<IUIFlagData>(boss, UseDefaultIID()).get(), first.get());
}

TEST_F(DocumentSignalsTest, EveryProviderAnswersItsOwnSignalUnderOneName) {
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    // Puts the service number into the message of a failure, as the checks in the loop look the
    // same for each row.
    SCOPED_TRACE(kMembers[i].service);
    InterfacePtr<IServiceProvider> provider(CreateObject<IServiceProvider>(ClassID(0xf9a50 + uint32(i))));
    ASSERT_TRUE(provider);
    RvString name;
    provider->GetName(name);
    EXPECT_EQ(name.GetUTF8String(), "DocumentSignalRespService");
    EXPECT_EQ(provider->GetServiceID(), ServiceID(kMembers[i].service));
    EXPECT_FALSE(provider->IsDefault());
    EXPECT_EQ(provider->GetSecondaryFlag(), 0);
    EXPECT_EQ(provider->GetProviderKind(), 2);
    EXPECT_FALSE(provider->HasMultipleIDs());
    Q7Vector<ServiceID> ids;
    provider->GetServiceIDs(ids);
    EXPECT_EQ(ids, Q7Vector<ServiceID>{ServiceID(kMembers[i].service)});
  }
}

TEST_F(DocumentSignalsTest, ASignalReachesItsRespondersWithTheFilledData) {
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
  ASSERT_TRUE(data);
  const UIDRef document(nullptr, UID(7));
  // The signal manager stands in as its own initiator: no command is needed here, only an address
  // to find again in the record.
  data->Set(signal.get(), VlFile(std::filesystem::path("/docs/Report.vldoc")), document, Q7::kFullUI);
  data->SetFlag(kTrue);
  ASSERT_EQ(signal->Signal(ServiceID(3594), ISignalMgr::kCallAll), kSuccess);

  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].initiator, signal.get());
  EXPECT_EQ(gSeen[0].file, "/docs/Report.vldoc");
  EXPECT_EQ(gSeen[0].document.GetUID(), UID(7));
  EXPECT_TRUE(gSeen[0].flag);
  EXPECT_EQ(gSeen[0].signal, ServiceID(3594));
  EXPECT_EQ(gSeen[0].uiFlags, Q7::kFullUI);
  // The first responder lowered the level for the one after it.
  EXPECT_EQ(gSeen[1].uiFlags, Q7::kSuppressUI);

  // Another signal of the family reaches none of them.
  gSeen.clear();
  // Signal 3597 has a provider boss from the table, but no boss joins that provider to the
  // responder, so the log must stay empty.
  ASSERT_EQ(signal->Signal(ServiceID(3597), ISignalMgr::kCallAll), kSuccess);
  EXPECT_TRUE(gSeen.empty());
}

// The host's new-document command raises the three new-document signals, each with the
// command as initiator, which carries the settings the document is made with; the
// document it answers is registered and unmodified.
TEST_F(DocumentSignalsTest, TheNewDocumentCommandRaisesTheNewSignalsWithItsSettings) {
  Utils<IDocOpenUtils> opener;
  ASSERT_TRUE(opener);
  InterfacePtr<ICommand> command(opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0));
  ASSERT_TRUE(command);
  ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  // The command puts the new document into its item list, so the reference can be read only after
  // processing.
  const UIDRef made = command->GetItemListReference().GetRef(0);
  ASSERT_TRUE(made.GetDataBase());
  InterfacePtr<IDocument> document(static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), IDocument::kDefaultIID)));
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->IsModified());

  // Two responders answer the before signal, one each the during and after signals.
  std::vector<uint32> signals;
  for (const Seen& seen : gSeen) {
    signals.push_back(seen.signal.Get());
    EXPECT_EQ(seen.command, command.get());
    EXPECT_TRUE(seen.withSettings) << seen.signal.Get();
    // The command was made with kSuppressUI, so the first entry must show it too, before a
    // responder has lowered anything.
    EXPECT_EQ(seen.uiFlags, Q7::kSuppressUI);
  }
  EXPECT_EQ(signals, (std::vector<uint32>{3594, 3594, 3595, 3596}));
  // Guards the indexes below: gSeen[3] is the after signal, the last of the four.
  ASSERT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(gSeen[0].document.GetDataBase(), nullptr) << "before, there is no document";
  EXPECT_EQ(gSeen[3].document, made);

  InterfacePtr<IDocumentList> list(QueryDocumentList());
  // Gives up the test's own reference before the list closes the document. The list is then asked
  // for it by database, which also shows that it was registered.
  document.reset();
  IDocument* registered = list->FindDocByDataBase(made.GetDataBase());
  ASSERT_TRUE(registered);
  list->CloseDoc(registered);
}

TEST_F(DocumentSignalsTest, TheOpenedFileResponderAnswersTheAfterOpenSignal) {
  InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  // The ID is set by hand because the signal is not raised here: the responders are gathered and
  // counted, and EndSignal finishes the round.
  signal->SetSignalID(ServiceID(3599));
  EXPECT_GE(signal->GatherResponders(), 1);
  signal->EndSignal();
  InterfacePtr<IResponder> responder(CreateObject<IResponder>(ClassID(0xf9400)));
  ASSERT_TRUE(responder);
  EXPECT_EQ(responder->GetResponderService(), ServiceID(3599));
}

}  // namespace
