// The phase-2 repairs of old content's swatch, ink and UI color lists, through the real
// conversion: documents the tests make are saved, stamped as written by an older version
// and opened through the document list, which converts them as copies and raises the
// phase-2 signal; the converted documents are checked, saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../conversion/ConversionMgrTestSupport.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "support/SaveInPlace.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IAttributeHolder.h"
#include "vellora/IAttributeHolderRef.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/IGridPrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/IPageList.h"
#include "vellora/IPaintState.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/IStructureMarkPrefs.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/CommandManager.h"
#include "vlhost/PlugInList.h"
#include "vlhost/SessionData.h"
#include "vlhost/Strings.h"

namespace {

namespace fs = std::filesystem;
using swatchtest::SwatchUtilsFixture;

constexpr PluginID kLegacy{0x101};
constexpr PluginID kQuire{0x16301};
constexpr const char* kWarning = "kDocHasReservedSwatchErr";

using Versions = std::vector<std::pair<PluginID, VersionPair>>;

// The versions below the plug-in's own first step that the tests store content at.
const VersionPair kOldVersions[] = {{1, 5},  {3, 0},  {3, 9},  {4, 3},  {4, 4},  {4, 5},  {4, 6},
                                    {5, 0},  {5, 2},  {5, 3},  {5, 10}, {5, 11}, {5, 14}};

class Phase2ListsTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    // The application's lists, which new documents copy.
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    SwatchUtilsFixture::SetUp();
    // A document as a person makes one: reserved swatches, process colors, UI colors.
    UseFullDocument();
    // Steps that convert no data, from each old version to this one.
    for (const VersionPair& v : kOldVersions)
      convtest::FakeProviders()[convtest::kProviderA].steps.push_back(
          {{v.major, v.minor, kQuire}, {5, 17, kQuire}});
    convtest::InstallFakes(fHost.GetHost());
    InterfacePtr<IContentMgrAccess> access(Get<IContentMgrAccess>(db->GetRootUID()));
    ASSERT_TRUE(access && access->CreateContentMgr(db));
    InterfacePtr<IContentMgr>(access->QueryContentMgr())->RegisterClass(kDocBoss);
  }
  void TearDown() override {
    converted = nullptr;
    SwatchUtilsFixture::TearDown();
    convtest::FakeProviders().clear();
    vlhost::ResetPlugInList();
    vlhost::CloseSessionDataBase();
  }

  // The document saved as a copy whose content record says it was written at the versions
  // given, opened through the document list as a person would: converted.
  IDocument* OpenAsOld(const std::string& name, const Versions& versions) {
    for (const auto& [plugin, version] : versions) {
      if (plugin == kLegacy) {
        EXPECT_TRUE(vlhost::SetComponentVersion(kLegacy, version.major, version.minor, std::nullopt));
      }
    }
    const fs::path path = folder / name;
    EXPECT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
    {
      IDataBase* file = DBUtils::CreateDataBase(2, kTrue);
      EXPECT_EQ(file->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(file->Instantiate(file->GetRootUID(), kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      for (const auto& [plugin, version] : versions) content->SetPluginVersion(plugin, version);
      content.reset();
      access.reset();
      EXPECT_EQ(quiretest::SaveInPlace(file), kSuccess);
      DBUtils::DeleteDataBase(file);
    }
    alertsBefore = fHost.GetAlerts().size();
    IDocument* doc = List()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, 0, kTrue, 2);
    EXPECT_NE(doc, nullptr) << name << ": error 0x" << std::hex << ErrorUtils::RvGetGlobalErrorCode();
    EXPECT_TRUE(doc && doc->IsConverted()) << name;
    converted = doc ? GetDataBase(doc) : nullptr;
    return doc;
  }

  void CloseConverted(IDocument* doc) {
    converted = nullptr;
    List()->CloseDoc(doc);
    vlhost::ResetPlugInList();
  }

  int WarningsSinceOpen() const {
    const auto alerts = fHost.GetAlerts();
    const std::string warning = RvString(kWarning, RvString::kTranslateDuringCall).GetUTF8String();
    return static_cast<int>(std::count_if(alerts.begin() + static_cast<long>(alertsBefore), alerts.end(),
                                          [&](const vlhost::AlertRecord& a) {
                                            return a.kind == CAlert::kWarningAlert && a.text == warning;
                                          }));
  }

  // Lookups in the converted document.
  template <class T>
  InterfacePtr<T> In(UID uid, RvIID iid = T::kDefaultIID) const {
    return InterfacePtr<T>(static_cast<T*>(converted->Instantiate(uid, iid)));
  }
  template <class T = ISwatchList>
  InterfacePtr<T> ConvertedList(RvIID iid = kSwatchListIID) const {
    InterfacePtr<IDocument> doc(In<IDocument>(converted->GetRootUID(), kDocumentIID));
    return In<T>(doc->GetDocWorkSpace().GetUID(), iid);
  }
  std::string NameIn(UID uid) const {
    InterfacePtr<IRenderingObject> object(In<IRenderingObject>(uid));
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
  }
  int32 ModelIn(UID uid) const { return In<IInkData>(uid)->GetColorModel(); }
  Q7Vector<RvReal> ValuesIn(UID uid) const { return In<IColorData>(uid)->GetComponents(); }
  bool NamedPartSorted() const {
    InterfacePtr<ISwatchList> list = ConvertedList();
    for (int32 i = 0; i + 1 < list->CountNamedSwatches(); ++i) {
      if (NameIn(list->GetNthNamedSwatch(i).GetUID()) > NameIn(list->GetNthNamedSwatch(i + 1).GetUID()) &&
          RvString(NameIn(list->GetNthNamedSwatch(i).GetUID()), RvString::kNoTranslate) >
              RvString(NameIn(list->GetNthNamedSwatch(i + 1).GetUID()), RvString::kNoTranslate))
        return false;
    }
    return true;
  }

  // As content before the references stored them: an index only.
  static void SetIndex(IUIColorPref* pref, int32 index) { pref->SetUIColorIndex(index); }
  static void SetMarks(IStructureMarkPrefs* marks, int32 index) { marks->SetUIColorIndex(index); }

  // A swatch renamed behind the list's back, as damaged stored data leaves it.
  void RenameUnfiled(UID swatch, const char* name) {
    Get<IRenderingObject>(swatch)->SetSwatchName(RvString(name, RvString::kNoTranslate));
  }
  // Renamed and filed again under the new name.
  void Rename(UID swatch, const char* name) {
    swatches->RemoveSwatch(swatch);
    RenameUnfiled(swatch, name);
    swatches->AddSwatch(swatch);
  }

  IDataBase* converted = nullptr;
  size_t alertsBefore = 0;
};

// ---- the swatch list ------------------------------------------------------------------

// What each repair leaves, in one document that needs all of them.
struct SwatchRepairs {
  bool models;        // a root color without a color model gets the process model
  bool reserved;      // the Paper swatch under another name gets its name back
  bool registration;  // the Registration swatch gets the values 1, 1, 1, 1
  bool processNames;  // a color bearing a process ink's name is renamed
  bool all;           // a color named "All" is renamed
  int warnings;
};
std::ostream& operator<<(std::ostream& out, const SwatchRepairs& r) {
  return out << "{models " << r.models << " reserved " << r.reserved << " registration " << r.registration
             << " process " << r.processNames << " all " << r.all << " warnings " << r.warnings << "}";
}
bool operator==(const SwatchRepairs& a, const SwatchRepairs& b) {
  return a.models == b.models && a.reserved == b.reserved && a.registration == b.registration &&
         a.processNames == b.processNames && a.all == b.all && a.warnings == b.warnings;
}

TEST_F(Phase2ListsTest, TheStoredVersionDecidesWhichSwatchRepairsRun) {
  const UID modelless = NewColor("Modelless", kRGBColorSpace, {0.1, 0.2, 0.3});
  Get<IInkData>(modelless)->SetColorModel(kNoColorModel);
  const UID paper = swatches->GetPaperSwatchUID();
  ASSERT_NE(paper, kInvalidUID);
  Rename(paper, "Old Paper");
  const UID registration = swatches->GetRegistrationSwatchUID();
  Get<IColorData>(registration)->SetColorData(kCMYKColorSpace, {0.5, 0.5, 0.5, 0.5});
  const UID impostor = NewColor("Process Yellow", kRGBColorSpace, {0.9, 0.9, 0.1});
  const UID all = NewColor("All", kRGBColorSpace, {0.2, 0.4, 0.6});
  const UID zulu = NewColor("Zulu", kRGBColorSpace, {0.3, 0.3, 0.3});
  RenameUnfiled(zulu, "Aardvark");

  struct Case {
    const char* name;
    Versions versions;
    SwatchRepairs repairs;
  };
  const Case cases[] = {
      {"4.5", {{kQuire, {4, 5}}}, {true, true, true, true, true, 1}},
      {"5.0", {{kQuire, {5, 0}}}, {true, true, true, true, true, 1}},
      {"5.2 is below 5.11", {{kQuire, {5, 2}}}, {true, true, false, true, true, 1}},
      {"5.10", {{kQuire, {5, 10}}}, {true, true, false, true, true, 1}},
      {"5.11", {{kQuire, {5, 11}}}, {true, true, false, false, true, 1}},
      {"5.14", {{kQuire, {5, 14}}}, {true, true, false, false, true, 1}},
      {"5.15", {{kQuire, {5, 15}}}, {false, true, false, false, true, 1}},
      {"the legacy record at 4.2 comes first", {{kLegacy, {4, 2}}, {kQuire, {5, 14}}}, {true, true, true, true, true, 1}},
      {"the legacy record at 6.1 comes first", {{kLegacy, {6, 1}}, {kQuire, {5, 14}}}, {false, false, false, false, false, 0}},
  };
  for (const Case& c : cases) {
    IDocument* doc = OpenAsOld(std::string("swatches ") + c.name + ".vldb", c.versions);
    ASSERT_TRUE(doc) << c.name;
    const Q7Vector<RvReal> ones{1, 1, 1, 1};
    const SwatchRepairs found{ModelIn(modelless) == kProcessColorModel, NameIn(paper) == "Paper",
                              EqualComponents(ValuesIn(registration), ones) != kFalse, NameIn(impostor) != "Process Yellow",
                              NameIn(all) != "All", WarningsSinceOpen()};
    EXPECT_EQ(found, c.repairs) << c.name;
    // The out-of-order name is put in order whatever the version.
    EXPECT_TRUE(NamedPartSorted()) << c.name;
    if (c.repairs.reserved) {
      EXPECT_EQ(ConvertedList()->GetPaperSwatchUID(), paper) << c.name;
      EXPECT_FALSE(In<IRenderingObject>(paper)->GetCanDelete()) << c.name;
      EXPECT_EQ(In<IRenderingObject>(paper)->GetSpecialEditInfo(), 3) << c.name;
    }
    CloseConverted(doc);
  }
}

// The repairs are stored: the converted document saved and opened again keeps them.
TEST_F(Phase2ListsTest, RepairedSwatchesAreSavedWithTheConvertedDocument) {
  const UID impostor = NewColor("Process Cyan", kCMYKColorSpace, {0.5, 0, 0, 0});
  const UID cyan = swatches->FindSwatchByName(RvString("Cyan", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(cyan, kInvalidUID);
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, cyan)); }),
            kSuccess);
  IDocument* doc = OpenAsOld("saved.vldb", {{kQuire, {4, 5}}});
  ASSERT_TRUE(doc);
  const fs::path path = folder / "saved again.vldb";
  ASSERT_EQ(converted->SaveAs(VlFile(path), kFalse), kSuccess);
  CloseConverted(doc);
  List()->CloseAllDocs();
  IDocument* again = OpenDocument(path);
  ASSERT_TRUE(again);
  converted = GetDataBase(again);
  InterfacePtr<ISwatchList> list = ConvertedList();
  EXPECT_NE(NameIn(impostor), "Process Cyan");
  EXPECT_EQ(NameIn(impostor).rfind("C=50", 0), 0u) << NameIn(impostor);
  EXPECT_EQ(ModelIn(impostor), kProcessColorModel);
  // A new, hidden and locked Cyan of the process-ink type, with its process ink.
  const UID made = list->FindSwatchByName(RvString("Cyan", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(made, kInvalidUID);
  EXPECT_NE(made, cyan);
  EXPECT_EQ(In<IColorOverrides>(made)->GetColorType(), kProcessInkColorType);
  EXPECT_FALSE(In<IRenderingObject>(made)->GetVisibility());
  EXPECT_FALSE(In<IRenderingObject>(made)->GetCanDelete());
  EXPECT_FALSE(In<IRenderingObject>(made)->GetCanEdit());
  EXPECT_TRUE(EqualComponents(ValuesIn(made), {1, 0, 0, 0}));
  InterfacePtr<IInkList> inkList = ConvertedList<IInkList>(kInkListIID);
  EXPECT_NE(inkList->FindInkByName(RvString("Process Cyan", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  converted = nullptr;
}

// Content before 4.6 is always re-sorted; swatches shown in an order of the user's keep it.
TEST_F(Phase2ListsTest, ReSortingKeepsTheDisplayOrderOfGlobalSwatches) {
  NewColor("Zeta", kRGBColorSpace, {0.1, 0.5, 0.9});
  const UID beta = NewColor("Beta", kRGBColorSpace, {0.9, 0.5, 0.1});
  swatches->MoveSwatch(swatches->GetDisplayPosition(beta), 0);
  const std::vector<std::string> shown = DisplayNames();
  IDocument* doc = OpenAsOld("display order.vldb", {{kQuire, {4, 5}}});
  ASSERT_TRUE(doc);
  InterfacePtr<ISwatchList> list = ConvertedList();
  std::vector<std::string> after;
  for (int32 i = 0; i < list->CountDisplayed(); ++i) after.push_back(NameIn(list->GetNthDisplayedSwatch(i).GetUID()));
  EXPECT_EQ(after, shown);
  EXPECT_EQ(WarningsSinceOpen(), 0) << "nothing bore a reserved name";
  CloseConverted(doc);
}

// Reserved swatches: a type under another name takes the name back; a swatch bearing a
// reserved name without the type becomes it or gives way; a missing one is made.
TEST_F(Phase2ListsTest, ReservedSwatchesAreRestoredMadeOrGivenWay) {
  // Black under another name, and a plain color named "Black".
  const UID black = swatches->GetBlackSwatchUID();
  Rename(black, "Ink Black");
  const UID fakeBlack = NewColor("Tmp", kCMYKColorSpace, {0.1, 0.1, 0.1, 0.9});
  Rename(fakeBlack, "Black");
  // Paper stays, Registration goes; a gradient takes its name.
  const UID registration = swatches->GetRegistrationSwatchUID();
  Get<IColorOverrides>(registration)->SetColorType(kNormalColorType);
  Rename(registration, "Former Registration");
  Get<IRenderingObject>(registration)->SetCanDelete(kTrue);
  const UID gradient = db->NewUID(kGradientSwatchBoss);
  Get<IRenderingObject>(gradient)->SetSwatchName(RvString("Registration", RvString::kNoTranslate));
  swatches->AddSwatch(gradient);
  const int32 gradientPlace = swatches->GetDisplayPosition(gradient);
  // A master spread whose page refers to another swatch than Paper.
  const UID master = db->NewUID(kMasterSpreadBoss);
  ASSERT_TRUE(Get<ISpreadUIDList>(db->GetRootUID(), kMasterSpreadUIDListIID)->Append(master));
  const UID page = Get<ISpread>(master, kSpreadIID)->AddPage(RvRect(0, 0, 100, 100));
  ASSERT_NE(page, kInvalidUID);
  Get<IPersistUIDData>(page, kBaseUIDDataIID)->SetUID(black);

  IDocument* doc = OpenAsOld("reserved.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  InterfacePtr<ISwatchList> list = ConvertedList();
  EXPECT_EQ(NameIn(black), "Black");
  EXPECT_EQ(list->GetBlackSwatchUID(), black);
  EXPECT_FALSE(In<IRenderingObject>(black)->GetCanEdit());
  EXPECT_NE(NameIn(fakeBlack), "Black") << "the plain color gives way with its value name";
  EXPECT_EQ(ModelIn(fakeBlack), kProcessColorModel);
  EXPECT_NE(NameIn(gradient), "Registration");
  EXPECT_EQ(NameIn(gradient).rfind("Registration", 0), 0u) << "a unique name made of the old one";
  EXPECT_EQ(list->GetDisplayPosition(gradient), gradientPlace) << "where it stood";
  const UID made = list->GetRegistrationSwatchUID();
  ASSERT_NE(made, kInvalidUID);
  EXPECT_NE(made, registration);
  EXPECT_EQ(NameIn(made), "Registration");
  EXPECT_EQ(In<IColorOverrides>(made)->GetColorType(), kRegistrationColorType);
  EXPECT_EQ(ModelIn(made), kRegistrationColorModel);
  EXPECT_TRUE(EqualComponents(ValuesIn(made), {1, 1, 1, 1}));
  EXPECT_TRUE(In<IRenderingObject>(made)->GetVisibility());
  EXPECT_FALSE(In<IRenderingObject>(made)->GetCanDelete());
  EXPECT_EQ(In<IPersistUIDData>(page, kBaseUIDDataIID)->GetUID(), list->GetPaperSwatchUID())
      << "the master page refers to Paper";
  CloseConverted(doc);
}

// A name holder that is no color cannot become the reserved swatch: it is renamed and the
// reserved swatch made. A holder that was not displayed keeps no place.
TEST_F(Phase2ListsTest, ANameHolderThatIsNoColorGivesWayAndTheReservedSwatchIsMade) {
  const UID paper = swatches->GetPaperSwatchUID();
  Get<IColorOverrides>(paper)->SetColorType(kNormalColorType);
  Rename(paper, "Was Paper");
  const UID gradient = db->NewUID(kGradientSwatchBoss);
  Get<IRenderingObject>(gradient)->SetSwatchName(RvString("Paper", RvString::kNoTranslate));
  Get<IRenderingObject>(gradient)->SetVisibility(kFalse);
  swatches->AddSwatch(gradient);

  IDocument* doc = OpenAsOld("holder.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  InterfacePtr<ISwatchList> list = ConvertedList();
  EXPECT_NE(NameIn(gradient), "Paper");
  const UID made = list->GetPaperSwatchUID();
  ASSERT_NE(made, kInvalidUID);
  EXPECT_NE(made, gradient);
  EXPECT_EQ(NameIn(made), "Paper");
  EXPECT_EQ(In<IColorOverrides>(made)->GetColorType(), kPaperColorType);
  EXPECT_EQ(converted->GetClass(gradient), kGradientSwatchBoss) << "the gradient was not made a color";
  CloseConverted(doc);
}

// ---- default attributes naming no swatch ------------------------------------------------

// A swatch attribute of the class naming the swatch.
InterfacePtr<IRvUnknown> SwatchAttr(ClassID cls, UID swatch) {
  InterfacePtr<IUIDAttrData> attr(::CreateObject<IUIDAttrData>(cls, kUIDAttrDataIID));
  EXPECT_TRUE(attr) << ToString(cls);
  if (attr) attr->SetUID(swatch);
  return InterfacePtr<IRvUnknown>(attr, kRvUnknownIID);
}

// The holder's and the owner's attributes per class, each "none" or what it names.
struct DefaultsCase {
  ClassID cls;
  std::string holder, owner;            // before: "none", "gone" or "kept"
  std::string holderAfter, ownerAfter;  // after: those or "Black"
};

class Phase2DefaultsTest : public Phase2ListsTest {
 protected:
  // The holder's and the owner's attributes set as the cases say, with a change of the
  // reserved swatches that makes the references be re-pointed.
  void SetUpDefaults(const std::vector<DefaultsCase>& cases) {
    Rename(swatches->GetPaperSwatchUID(), "Old Paper");
    // Made first, so that it cannot take the deleted swatch's UID.
    holder = Get<IAttributeHolderRef>(workspace)->MakeHolder();
    ASSERT_NE(holder, kInvalidUID);
    kept = NewColor("Kept", kRGBColorSpace, {0.2, 0.3, 0.4});
    gone = NewColor("Gone", kRGBColorSpace, {0.6, 0.3, 0.1});
    ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, gone)); }),
              kSuccess);
    ASSERT_FALSE(db->IsValidUID(gone));
    AttributeBossList inHolder, inOwner;
    for (const DefaultsCase& c : cases) {
      if (c.holder != "none") inHolder.ApplyAttribute(SwatchAttr(c.cls, c.holder == "gone" ? gone : kept).get(), kInvalidClass);
      if (c.owner != "none") inOwner.ApplyAttribute(SwatchAttr(c.cls, c.owner == "gone" ? gone : kept).get(), kInvalidClass);
    }
    Get<IAttributeHolder>(holder)->ApplyAttributes(inHolder);
    Get<IPaintState>(workspace)->ApplyDefaults(inOwner);
  }

  std::string Named(const AttributeBossList& list, ClassID cls) const {
    InterfacePtr<IUIDAttrData> attr(static_cast<IUIDAttrData*>(list.QueryByClassID(cls, kUIDAttrDataIID)));
    if (!attr) return "none";
    const UID uid = attr->GetUID();
    if (uid == gone) return "gone";
    if (uid == kept) return "kept";
    if (uid == ConvertedList()->GetBlackSwatchUID()) return "Black";
    return ToString(uid);
  }

  // What the converted (or reopened) document's holder and workspace hold per class.
  void ExpectDefaults(const std::vector<DefaultsCase>& cases, bool holderReached, const char* when) {
    InterfacePtr<IDocument> doc(In<IDocument>(converted->GetRootUID(), kDocumentIID));
    const UID ws = doc->GetDocWorkSpace().GetUID();
    InterfacePtr<IAttributeHolderRef> ref(In<IAttributeHolderRef>(ws));
    InterfacePtr<IAttributeHolder> held;
    if (ref && converted->IsValidUID(ref->GetHolderUID())) held = In<IAttributeHolder>(ref->GetHolderUID());
    ASSERT_EQ(bool(held), holderReached) << when;
    InterfacePtr<IPaintState> owner(In<IPaintState>(ws));
    ASSERT_TRUE(owner) << when;
    ASSERT_TRUE(converted->IsValidUID(ConvertedList()->GetBlackSwatchUID())) << when;
    for (const DefaultsCase& c : cases) {
      if (held) {
        EXPECT_EQ(Named(held->GetAttributes(), c.cls), c.holderAfter) << when << ", holder, " << ToString(c.cls);
      }
      EXPECT_EQ(Named(owner->GetDefaultAttributes(), c.cls), c.ownerAfter) << when << ", owner, " << ToString(c.cls);
    }
  }

  UID holder = kInvalidUID;
  UID kept = kInvalidUID;
  UID gone = kInvalidUID;
};

// An attribute of the holder whose swatch is gone is replaced by one naming Black, in the
// holder and in the workspace's own; valid ones, classes the holder lacks and classes
// that refer to no swatch by this reference stay as they were. The repair is saved.
TEST_F(Phase2DefaultsTest, DefaultAttributesNamingNoSwatchNameBlack) {
  const std::vector<DefaultsCase> cases = {
      {ClassID(0xb635), "gone", "gone", "Black", "Black"},  // the first class of the repair
      {ClassID(0xb638), "kept", "gone", "kept", "gone"},    // valid in the holder: nothing to fix
      {ClassID(0xb654), "gone", "none", "Black", "Black"},  // the workspace takes the fix too
      {ClassID(0xb657), "none", "gone", "none", "gone"},    // absent from the holder: skipped
      {ClassID(0xb64b), "gone", "gone", "Black", "Black"},
      {ClassID(0xb6da), "gone", "kept", "Black", "Black"},  // the last class; the fix replaces the workspace's
      {kItemColorAttr0Boss, "gone", "none", "gone", "none"},  // a paint class, not repaired here
  };
  SetUpDefaults(cases);
  IDocument* doc = OpenAsOld("defaults.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  EXPECT_EQ(NameIn(ConvertedList()->GetPaperSwatchUID()), "Paper");
  ExpectDefaults(cases, true, "converted");
  const fs::path path = folder / "defaults saved.vldb";
  ASSERT_EQ(converted->SaveAs(VlFile(path), kFalse), kSuccess);
  CloseConverted(doc);
  List()->CloseAllDocs();
  // The check finds the holder owned, not left over, and of the references to the gone
  // swatch only those left alone: two of the workspace's, the paint class's of the holder.
  auto hex = [](UID uid) {
    std::ostringstream out;
    out << "0x" << std::hex << uid.Get();
    return out.str();
  };
  const std::string missing = "missing object: " + hex(gone) + " named by ";
  EXPECT_EQ(checktest::CheckFile(path), (std::vector<std::string>{missing + hex(workspace), missing + hex(workspace),
                                                                  missing + hex(holder)}));
  IDocument* again = OpenDocument(path);
  ASSERT_TRUE(again);
  converted = GetDataBase(again);
  ExpectDefaults(cases, true, "reopened");
  converted = nullptr;
}

// A workspace without the link to a holder: its own attributes are not repaired.
TEST_F(Phase2DefaultsTest, AWorkspaceWithoutAHolderLinkKeepsItsDefaults) {
  const std::vector<DefaultsCase> cases = {{ClassID(0xb635), "gone", "gone", "gone", "gone"}};
  SetUpDefaults(cases);
  ASSERT_TRUE(fHost.GetHost().GetObjectModel().RemoveImplementation(ImplementationID(0xf1e1c)));
  IDocument* doc = OpenAsOld("no holder link.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  EXPECT_EQ(NameIn(ConvertedList()->GetPaperSwatchUID()), "Paper") << "the other repairs ran";
  ExpectDefaults(cases, false, "converted");
  CloseConverted(doc);
}

// A new-color command that fails makes no swatch: nothing is typed or listed for it, the
// later repairs still run, and the conversion is not failed by it.
TEST_F(Phase2ListsTest, ARepairWhoseNewColorFailsListsNothingAndTheOthersRun) {
  const UID cyan = swatches->FindSwatchByName(RvString("Cyan", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(cyan, kInvalidUID);
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, cyan)); }),
            kSuccess);
  const UID all = NewColor("All", kRGBColorSpace, {0.2, 0.4, 0.6});
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kNewColorCmdBoss});
  IDocument* doc = OpenAsOld("failed new color.vldb", {{kQuire, {4, 5}}});
  vlhost::CommandManager::Get().ClearInjectedFailures();
  ASSERT_TRUE(doc);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  InterfacePtr<ISwatchList> list = ConvertedList();
  EXPECT_EQ(list->FindSwatchByName(RvString("Cyan", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  for (int32 i = 0; i < list->CountSwatches(); ++i) {
    const UID uid = list->GetNthSwatch(i).GetUID();
    EXPECT_TRUE(converted->IsValidUID(uid)) << "the list names no object: " << ToString(uid);
  }
  EXPECT_NE(NameIn(all), "All");
  CloseConverted(doc);
}

// "All" and "Registration" are looked up translated, the process names literally.
TEST_F(Phase2ListsTest, AllAndRegistrationAreLookedUpTranslated) {
  const std::string locale = vlhost::GetTranslationLocale();
  std::vector<std::string> errors;
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f31), "de", "All = Alle\nRegistration = Passer\n", "test",
                                      errors));
  const UID alle = NewColor("Alle", kRGBColorSpace, {0.2, 0.4, 0.6});
  const UID all = NewColor("All", kRGBColorSpace, {0.6, 0.4, 0.2});
  const UID passer = NewColor("Passer", kRGBColorSpace, {0.5, 0.5, 0.5});
  const UID impostor = NewColor("Process Magenta", kRGBColorSpace, {0.8, 0.1, 0.5});
  vlhost::SetTranslationLocale("de");
  IDocument* doc = OpenAsOld("translated.vldb", {{kQuire, {5, 0}}});
  vlhost::SetTranslationLocale(locale);
  ASSERT_TRUE(doc);
  EXPECT_NE(NameIn(alle), "Alle");
  EXPECT_EQ(NameIn(all), "All");
  EXPECT_EQ(In<IColorData>(passer)->GetColorSpace(), kCMYKColorSpace);
  EXPECT_TRUE(EqualComponents(ValuesIn(passer), {1, 1, 1, 1}));
  EXPECT_NE(NameIn(impostor), "Process Magenta");
  EXPECT_EQ(WarningsSinceOpen(), 1);
  CloseConverted(doc);
}

// A spot color named "All": its ink is taken out of the mixed inks first; without an ink
// nothing is taken out, and the color is still renamed.
TEST_F(Phase2ListsTest, ASpotColorNamedAllLeavesTheMixedInksFirst) {
  const UID spot = NewColor("All", kCMYKColorSpace, {0, 0.3, 0.9, 0}, kSpotColorModel);
  const UID other = NewColor("Teal", kCMYKColorSpace, {0.8, 0, 0.3, 0}, kSpotColorModel);
  const UID spotInk = InkOf(spot);
  const UID otherInk = InkOf(other);
  ASSERT_NE(spotInk, kInvalidUID);
  const UID process = inks->GetNthInk(0).GetUID();
  const UID mix = NewMix("Mix", UIDList(db, {process, spotInk, otherInk}), {50, 40, 30});
  ASSERT_NE(mix, kInvalidUID);

  IDocument* doc = OpenAsOld("all.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  EXPECT_NE(NameIn(spot), "All");
  EXPECT_EQ(ModelIn(spot), kProcessColorModel);
  const UIDList mixInks = In<IInkData>(mix)->GetInkUIDs();
  EXPECT_FALSE(mixInks.Contains(spotInk));
  EXPECT_TRUE(mixInks.Contains(otherInk));
  CloseConverted(doc);
}

TEST_F(Phase2ListsTest, ASpotColorNamedAllWithoutAnInkIsRenamed) {
  const UID spot = NewColor("All", kCMYKColorSpace, {0, 0.3, 0.9, 0}, kSpotColorModel);
  Get<IInkData>(spot)->SetInkUIDs(UIDList(db));
  IDocument* doc = OpenAsOld("all without ink.vldb", {{kQuire, {5, 14}}});
  ASSERT_TRUE(doc);
  EXPECT_NE(NameIn(spot), "All");
  EXPECT_EQ(WarningsSinceOpen(), 1);
  CloseConverted(doc);
}

// ---- the ink list ---------------------------------------------------------------------

struct InkRepairs {
  bool orphanDeleted;
  bool reordered;
  bool aliasCleared;
  bool attributesFilled;
};
std::ostream& operator<<(std::ostream& out, const InkRepairs& r) {
  return out << "{deleted " << r.orphanDeleted << " reordered " << r.reordered << " alias " << r.aliasCleared
             << " filled " << r.attributesFilled << "}";
}
bool operator==(const InkRepairs& a, const InkRepairs& b) {
  return a.orphanDeleted == b.orphanDeleted && a.reordered == b.reordered && a.aliasCleared == b.aliasCleared &&
         a.attributesFilled == b.attributesFilled;
}

TEST_F(Phase2ListsTest, TheStoredVersionDecidesWhichInkRepairsRun) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.8, 0}, kSpotColorModel);
  const UID goldInk = InkOf(gold);
  const UID teal = NewColor("Teal", kCMYKColorSpace, {0.8, 0, 0.3, 0}, kSpotColorModel);
  const UID tealInk = InkOf(teal);
  const UID orphan = AddInk("Orphan");
  const UID processCyan = inks->FindInkByName(RvString("Process Cyan", RvString::kNoTranslate)).GetUID();
  ASSERT_TRUE(goldInk != kInvalidUID && tealInk != kInvalidUID && orphan != kInvalidUID && processCyan != kInvalidUID);
  Get<IRvInkBossData>(goldInk)->SetAliasInkUID(processCyan);
  Get<IRvInkBossData>(tealInk)->SetAliasInkUID(goldInk);
  for (UID ink : {goldInk, tealInk}) {
    InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
    data->SetInkReal2(0);
    data->SetNeutralDensity(-1);
  }
  Get<IRvInkBossData>(tealInk)->SetInkReal3(0.5);
  // Orders with gaps: the process inks keep theirs, the spot inks come far after.
  Get<IRvInkBossData>(goldInk)->SetInkOrder(90);
  Get<IRvInkBossData>(tealInk)->SetInkOrder(40);

  struct Case {
    const char* name;
    Versions versions;
    InkRepairs repairs;
  };
  const Case cases[] = {
      {"3.9: the early class", {{kQuire, {3, 9}}}, {true, true, false, true}},
      {"4.3: the later class", {{kQuire, {4, 3}}}, {true, true, true, false}},
      {"4.4: nothing", {{kQuire, {4, 4}}}, {false, false, false, false}},
      {"the legacy record at 6.0 has no upper bound", {{kLegacy, {6, 0}}, {kQuire, {4, 4}}}, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    IDocument* doc = OpenAsOld(std::string("inks ") + c.name + ".vldb", c.versions);
    ASSERT_TRUE(doc) << c.name;
    InterfacePtr<IRvInkBossData> goldData(In<IRvInkBossData>(goldInk));
    InterfacePtr<IRvInkBossData> tealData(In<IRvInkBossData>(tealInk));
    InterfacePtr<IInkList> list = ConvertedList<IInkList>(kInkListIID);
    const int32 n = list->CountInks();
    const InkRepairs found{list->IndexOf(orphan) < 0,
                           tealData->GetInkOrder() == n - 2 && goldData->GetInkOrder() == n - 1,
                           goldData->GetAliasInkUID() == kInvalidUID, goldData->GetInkReal2() > 1e-8};
    EXPECT_EQ(found, c.repairs) << c.name;
    EXPECT_EQ(tealData->GetAliasInkUID(), goldInk) << c.name << ": an alias to a spot ink stays";
    if (c.repairs.attributesFilled) {
      EXPECT_NEAR(tealData->GetInkReal3(), 0.5, 1e-12) << c.name << ": a set value stays";
      EXPECT_GT(goldData->GetNeutralDensity(), 0) << c.name << ": the density comes from the swatch";
    }
    CloseConverted(doc);
  }
}

// ---- the UI color list ----------------------------------------------------------------

TEST_F(Phase2ListsTest, OldUIColorListsGetTheNewColorsAndIndexPreferencesBecomeReferences) {
  // A list of 30 entries, as content before 2.0 had it (the seven newest taken off).
  UIDList dropped(db);
  for (int32 i = 30; i < uiColors->CountSwatches(); ++i) dropped.Append(uiColors->GetNthSwatch(i).GetUID());
  uiColors->RemoveSwatches(dropped);
  ASSERT_EQ(uiColors->CountSwatches(), 30);
  std::vector<UID> before;
  for (int32 i = 0; i < 30; ++i) before.push_back(uiColors->GetNthSwatch(i).GetUID());
  InterfacePtr<IMarginPrefs> margins(QueryPreferences<IMarginPrefs>(document));
  InterfacePtr<IColumnPrefs> columns(QueryPreferences<IColumnPrefs>(document));
  InterfacePtr<IGridPrefs> grid(QueryPreferences<IGridPrefs>(document));
  InterfacePtr<IStructureMarkPrefs> marks(QueryPreferences<IStructureMarkPrefs>(document));
  ASSERT_TRUE(margins && columns && grid && marks);
  SetIndex(margins.get(), 28);
  SetIndex(columns.get(), 3);
  SetIndex(grid.get(), 500);  // names no UI color
  grid->SetUIColor(before[4]);
  SetMarks(marks.get(), 33);

  IDocument* doc = OpenAsOld("ui colors 1.5.vldb", {{kQuire, {1, 5}}});
  ASSERT_TRUE(doc);
  InterfacePtr<ISwatchList> list = ConvertedList(kUIColorListIID);
  ASSERT_EQ(list->CountSwatches(), 40);
  for (int32 i = 0; i < 27; ++i) EXPECT_EQ(list->GetNthSwatch(i).GetUID(), before[static_cast<size_t>(i)]) << i;
  for (int32 i = 27; i < 30; ++i) EXPECT_EQ(list->GetNthSwatch(i + 10).GetUID(), before[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(EqualComponents(In<IColorData>(list->GetNthSwatch(27).GetUID())->GetComponents(), {0.67, 0.64, 0.71}));
  EXPECT_TRUE(EqualComponents(In<IColorData>(list->GetNthSwatch(36).GetUID())->GetComponents(), {1, 1, 1}));
  InterfacePtr<IDocument> convertedDoc(In<IDocument>(converted->GetRootUID(), kDocumentIID));
  EXPECT_EQ(InterfacePtr<IMarginPrefs>(QueryPreferences<IMarginPrefs>(convertedDoc.get()))->GetUIColorRef().GetUID(),
            before[28]);
  EXPECT_EQ(InterfacePtr<IColumnPrefs>(QueryPreferences<IColumnPrefs>(convertedDoc.get()))->GetUIColorRef().GetUID(),
            before[3]);
  EXPECT_EQ(InterfacePtr<IGridPrefs>(QueryPreferences<IGridPrefs>(convertedDoc.get()))->GetUIColorRef().GetUID(),
            before[4])
      << "an index that names no UI color leaves the preference as it was";
  InterfacePtr<IStructureMarkPrefs> convertedMarks(QueryPreferences<IStructureMarkPrefs>(convertedDoc.get()));
  EXPECT_EQ(convertedMarks->GetUIColorRef().GetUID(), list->GetNthSwatch(33).GetUID());
  EXPECT_EQ(convertedMarks->GetUIColorMode(), 1);
  CloseConverted(doc);
}

TEST_F(Phase2ListsTest, ContentFrom20To52GetsWhiteOnlyAndValidReferencesStay) {
  ASSERT_EQ(uiColors->CountSwatches(), 37);
  UIDList dropped(db, uiColors->GetNthSwatch(36).GetUID());
  uiColors->RemoveSwatches(dropped);
  std::vector<UID> before;
  for (int32 i = 0; i < 36; ++i) before.push_back(uiColors->GetNthSwatch(i).GetUID());
  InterfacePtr<IMarginPrefs> margins(QueryPreferences<IMarginPrefs>(document));
  InterfacePtr<IColumnPrefs> columns(QueryPreferences<IColumnPrefs>(document));
  SetIndex(margins.get(), 30);
  SetIndex(columns.get(), 2);
  columns->SetUIColor(before[5]);

  struct Case {
    const char* name;
    VersionPair version;
    int32 count;
  };
  for (const Case& c : {Case{"3.0", {3, 0}, 37}, Case{"5.3 is not below 5.3", {5, 3}, 36}}) {
    IDocument* doc = OpenAsOld(std::string("ui colors ") + c.name + ".vldb", {{kQuire, c.version}});
    ASSERT_TRUE(doc) << c.name;
    InterfacePtr<ISwatchList> list = ConvertedList(kUIColorListIID);
    EXPECT_EQ(list->CountSwatches(), c.count) << c.name;
    InterfacePtr<IDocument> convertedDoc(In<IDocument>(converted->GetRootUID(), kDocumentIID));
    EXPECT_EQ(InterfacePtr<IMarginPrefs>(QueryPreferences<IMarginPrefs>(convertedDoc.get()))->GetUIColorRef().GetUID(),
              c.count == 37 ? before[30] : kInvalidUID)
        << c.name;
    EXPECT_EQ(InterfacePtr<IColumnPrefs>(QueryPreferences<IColumnPrefs>(convertedDoc.get()))->GetUIColorRef().GetUID(),
              before[5])
        << c.name;
    CloseConverted(doc);
  }
}

}  // namespace
