// The lists a workspace, a new document and a new scrap document start with: the session
// workspace set up once per session database, documents made by the host's new-document
// command and the scrap made by the session's scrap controller, from an application list
// with spot colors, a tint and a hidden swatch.
#include <algorithm>
#include <set>

#include "color/ColorTestSupport.h"
#include "color/NewDocSwatchesFlag.h"
#include "documents/IDocumentSignalData.h"
#include "documents/INewDocCmdData.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IScrapController.h"
#include "vellora/ISignalMgr.h"
#include "vlhost/SessionData.h"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

class SwatchListRespondersTest : public ColorFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    ColorFixture::SetUp();
  }
  void TearDown() override {
    ColorFixture::TearDown();
    vlhost::CloseSessionDataBase();
  }

  // The fixture's helpers on the application's lists.
  void UseApplication() {
    InterfacePtr<IRvUnknown> owner(GetExecutionContextSession()->QueryWorkspace());
    document = nullptr;
    db = ::GetDataBase(owner.get());
    workspace = ::GetUIDRef(owner.get()).GetUID();
    swatches = InterfacePtr<ISwatchList>(owner, kSwatchListIID);
    inks = InterfacePtr<IInkList>(owner, kInkListIID);
    uiColors = InterfacePtr<ISwatchList>(owner, kUIColorListIID);
    ASSERT_TRUE(db && swatches && inks && uiColors);
  }

  // Spot colors, a hidden spot color and an ink no color uses.
  void FillApplication() {
    UseApplication();
    NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
    NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
    NewColor("Ghost", kRGBColorSpace, {0.9, 0.9, 0.9}, kSpotColorModel, false);
    AddInk("Varnish", 12);
  }

  // A document as the application makes one.
  IDocument* MakeDocument(bool reservedOnly) {
    Utils<IDocOpenUtils> opener;
    InterfacePtr<ICommand> command(opener ? opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0) : nullptr);
    InterfacePtr<INewDocCmdData> settings(command, kNewDocCmdDataIID);
    EXPECT_TRUE(command && settings);
    if (!command || !settings) return nullptr;
    settings->SetSwatchOption(reservedOnly);
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    const UIDRef made = command->GetItemListReference().GetRef(0);
    if (!made.GetDataBase()) return nullptr;
    auto* doc = static_cast<IDocument*>(made.GetDataBase()->Instantiate(made.GetUID(), kDocumentIID));
    doc->Release();  // the document list holds it
    return doc;
  }

  IDocument* ScrapDocument() {
    InterfacePtr<IScrapController> scrap(GetExecutionContextSession(), kScrapControllerIID);
    IDataBase* scrapDB = scrap ? scrap->GetScrapDataBase() : nullptr;
    if (!scrapDB) return nullptr;
    auto* doc = static_cast<IDocument*>(scrapDB->Instantiate(scrapDB->GetRootUID(), kDocumentIID));
    doc->Release();  // the scrap's root lives with the scrap
    return doc;
  }

  // What the bound lists hold, for comparing a document with the application.
  struct Contents {
    Names displayed;
    std::set<std::string> named;
    std::vector<std::pair<std::string, int32>> inkOrders;
    std::vector<Q7Vector<RvReal>> uiColors;
  };
  Contents Read() const {
    Contents c;
    c.displayed = DisplayNames();
    for (int32 i = 0; i < swatches->CountNamedSwatches(); ++i) c.named.insert(Name(swatches->GetNthNamedSwatch(i).GetUID()));
    for (int32 i = 0; i < inks->CountInks(); ++i) {
      const UID ink = inks->GetNthInk(i).GetUID();
      c.inkOrders.emplace_back(InkName(ink), Order(ink));
    }
    for (int32 i = 0; i < uiColors->CountSwatches(); ++i)
      c.uiColors.push_back(Get<IColorData>(uiColors->GetNthSwatch(i).GetUID())->GetComponents());
    return c;
  }
  static Names Displayed(Names first, const Names& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }
  bool Reserved(UID swatch) const { return !Get<IRenderingObject>(swatch)->GetCanDelete(); }
};

TEST_F(SwatchListRespondersTest, TheSessionWorkspaceIsSetUpOncePerSessionDataBase) {
  UseApplication();
  const Contents first = Read();
  EXPECT_EQ(swatches->CountSwatches(), 13);
  EXPECT_EQ(first.uiColors.size(), 37u);
  EXPECT_EQ(InkListNames(), (Names{"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"}));
  EXPECT_EQ(Refs(inks->GetNthInk(0).GetUID()), 1);
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), 0) << "where the session's history starts";
  // The next session finds the lists as they were: none is set up again.
  swatches = {};
  inks = {};
  uiColors = {};
  vlhost::CloseSessionDataBase();
  ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
  UseApplication();
  const Contents second = Read();
  EXPECT_EQ(second.displayed, first.displayed);
  EXPECT_EQ(second.inkOrders, first.inkOrders);
  EXPECT_EQ(second.uiColors.size(), 37u);
  EXPECT_EQ(Refs(inks->GetNthInk(0).GetUID()), 1) << "no second reference on the process inks";
}

// A new document and the scrap document copy what the application has, each as its kind
// asks: everything, or only the reserved swatches with the inks in list order.
TEST_F(SwatchListRespondersTest, DocumentsStartWithTheApplicationsListsAsTheirKindAsks) {
  FillApplication();
  const Contents app = Read();
  Names reservedDisplayed;
  for (int32 i = 0; i < swatches->CountDisplayed(); ++i)
    if (const UID uid = swatches->GetNthDisplayedSwatch(i).GetUID(); Reserved(uid)) reservedDisplayed.push_back(Name(uid));
  std::set<std::string> reservedNamed;
  for (int32 i = 0; i < swatches->CountNamedSwatches(); ++i)
    if (const UID uid = swatches->GetNthNamedSwatch(i).GetUID(); Reserved(uid)) reservedNamed.insert(Name(uid));
  const int32 varnishOrder = Order(inks->FindInkByName(RvString("Varnish", RvString::kNoTranslate)).GetUID());
  const int32 goldOrder = Order(inks->FindInkByName(RvString("Gold", RvString::kNoTranslate)).GetUID());

  struct Case {
    const char* what;
    std::function<IDocument*()> make;
    bool reservedOnly;
  };
  const Case cases[] = {
      {"new document", [&] { return MakeDocument(false); }, false},
      {"new document, reserved swatches only", [&] { return MakeDocument(true); }, true},
      {"scrap document", [&] { return ScrapDocument(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDocument* made = c.make();
    ASSERT_TRUE(made);
    Bind(made);
    const Contents doc = Read();
    EXPECT_EQ(doc.uiColors, app.uiColors);
    const Names inkNames = InkListNames();
    ASSERT_GE(inkNames.size(), 4u);
    EXPECT_EQ(Names(inkNames.begin(), inkNames.begin() + 4),
              (Names{"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"}));
    for (int32 i = 0; i < 4; ++i) EXPECT_EQ(Refs(inks->GetNthInk(i).GetUID()), 1) << i;
    EXPECT_EQ(std::count(inkNames.begin(), inkNames.end(), "Varnish"), 0) << "only the process inks are copied";
    if (c.reservedOnly) {
      EXPECT_EQ(doc.displayed, reservedDisplayed);
      EXPECT_EQ(doc.named, reservedNamed);
      for (int32 i = 0; i < inks->CountInks(); ++i) EXPECT_EQ(Order(inks->GetNthInk(i).GetUID()), i);
      continue;
    }
    // The application's display order, names kept; a copy the application does not
    // display (a named copy is shown) takes no place in it and follows.
    EXPECT_EQ(doc.displayed, Displayed(app.displayed, {"Ghost"}));
    EXPECT_EQ(doc.named, app.named);
    const UID gold = swatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate)).GetUID();
    ASSERT_NE(gold, kInvalidUID);
    EXPECT_EQ(ModelOf(gold), kSpotColorModel);
    EXPECT_EQ(Order(InksOf(gold).First()), goldOrder) << "the application ink's order";
    EXPECT_NE(varnishOrder, goldOrder);
  }
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(color::NewDocSwatchesFlagKey(), 7), 0u)
      << "the flag is down once the document is filled";
}

// While a new document is filled, duplicated swatches keep their names; the same
// duplication with the flag down makes them unique in the list.
TEST_F(SwatchListRespondersTest, ANewDocumentsCopiesKeepTheApplicationsNamesOnlyWhileTheFlagIsUp) {
  FillApplication();
  const UIDRef gold = swatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate));
  Utils<ISwatchUtils> utils;
  ASSERT_TRUE(utils);
  Bind(MakeDocument(false));
  EXPECT_EQ(Name(swatches->FindSwatchByName(RvString("Gold", RvString::kNoTranslate)).GetUID()), "Gold");
  struct Case {
    uint64 flag;
    const char* name;
  };
  for (const Case& c : {Case{1, "Gold copy"}, Case{0, "Gold 2"}}) {
    VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), c.flag);
    const UIDList copies = utils->DuplicateSwatches(UIDList(gold), swatches.get(), kFalse, kFalse, kFalse, 0,
                                                    RvString(""), kFalse, kFalse, 0);
    VlThreading::PublicThreadLocalStorageSet(color::NewDocSwatchesFlagKey(), 0);
    ASSERT_EQ(copies.Length(), 1) << c.flag;
    EXPECT_EQ(Name(copies.First()), c.name) << "flag " << c.flag;
  }
}

// The document of a signal without the command's settings gets everything; one signalled
// again gets no second set of UI colors; a signal naming no document changes nothing.
TEST_F(SwatchListRespondersTest, TheNewDocumentSignalCopesWithWhatItIsGiven) {
  FillApplication();
  const size_t appColors = Read().uiColors.size();
  const Names appDisplayed = DisplayNames();
  IDocument* plain = NewDocument();
  auto signal = [](const UIDRef& doc) {
    InterfacePtr<ISignalMgr> mgr(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(mgr, UseDefaultIID());
    ASSERT_TRUE(mgr && data);
    data->Set(nullptr, VlFile(), doc, Q7::kSuppressUI);
    mgr->Signal(ServiceID(0xe0b), ISignalMgr::kCallAll);
    EXPECT_EQ(mgr->GetSubSignals(), Q7Vector<ServiceID>{ServiceID(0xa4a)});
  };
  signal(GetUIDRef(plain));
  Bind(plain);
  EXPECT_EQ(DisplayNames(), Displayed(appDisplayed, {"Ghost"})) << "no settings: a full copy";
  EXPECT_EQ(uiColors->CountSwatches(), static_cast<int32>(appColors));
  signal(GetUIDRef(plain));
  EXPECT_EQ(uiColors->CountSwatches(), static_cast<int32>(appColors)) << "UI colors only into an empty list";

  const Snapshot before = TakeSnapshot(db);
  InterfacePtr<ISignalMgr> mgr(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
  InterfacePtr<IDocumentSignalData> data(mgr, UseDefaultIID());
  data->Set(nullptr, VlFile(), UIDRef::gNull, Q7::kSuppressUI);
  mgr->Signal(ServiceID(0xe0b), ISignalMgr::kCallAll);
  EXPECT_TRUE(mgr->GetSubSignals().empty()) << "no document, nothing done";
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

// A document keeps what it was given through saving and opening again.
TEST_F(SwatchListRespondersTest, ANewDocumentsListsAreSavedWithIt) {
  FillApplication();
  const Names appDisplayed = DisplayNames();
  Bind(MakeDocument(false));
  const Contents made = Read();
  SaveAndReopen("new.vldb");
  const Contents reopened = Read();
  EXPECT_EQ(reopened.displayed, Displayed(appDisplayed, {"Ghost"}));
  EXPECT_EQ(reopened.inkOrders, made.inkOrders);
  EXPECT_EQ(reopened.uiColors, made.uiColors);
}

}  // namespace
}  // namespace colortest
