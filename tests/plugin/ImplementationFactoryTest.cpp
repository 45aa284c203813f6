// Factory records: joining the list, the four callbacks, installation into the registry,
// and the registered IDs against the library's full list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "PlugInTestSupport.h"
#include "plugin/PlugInIDs.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IImplementationRegistry.h"
#include "vlhost/ObjectModel.h"

namespace {

using quiretest::LinkedFactories;

// Puts the list back as it was, so records built by a test do not outlive it.
class FactoryListScope {
 public:
  // Declare the scope before any record in a test. Locals are destroyed in reverse order, so the
  // records go first and the old head is put back right after, before anything else walks the
  // list.
  FactoryListScope() : fSaved(ImplementationFactoryList) {}
  // Without this the head would still point at a destroyed local record, and every later test that
  // walks the list through LinkedFactories() would read dead memory.
  ~FactoryListScope() { ImplementationFactoryList = fSaved; }
  // The head from before the test, which the first record built in the scope must have as its
  // next.
  ImplementationFactory* Saved() const { return fSaved; }

 private:
  ImplementationFactory* fSaved;
};

// An implementation that counts its live objects and remembers its last stream call.
class Probe : public CRvUnknown<IRvUnknown> {
 public:
  // The count rises only when a constructor really runs, which lets a test tell a refused Create
  // from one that built an object.
  explicit Probe(IRvUnknown* boss) : CRvUnknown(boss) { ++sLive; }
  ~Probe() { --sLive; }
  // Stores the pointers without using them, so a test may pass a stream that is not a real one.
  void ReadWrite(IRvStream* stream, const ImplementationID& id) {
    sLastObject = this;
    sLastStream = stream;
    sLastID = id;
  }
  // These statics are shared by all tests in the process, so a test should compare sLive with the
  // value it read at its start rather than with zero.
  inline static int sLive = 0;
  inline static const Probe* sLastObject = nullptr;
  inline static IRvStream* sLastStream = nullptr;
  inline static ImplementationID sLastID;
};
using ProbeCallbacks = ImplementationCallbacks<Probe>;

// An empty function whose address gives the third record a non-null second stream callback to
// compare.
void SecondStream(void*, IRvStream*, const ImplementationID&) {}

// None of the probe implementation IDs occurs in kAllImplementations below, so a probe cannot be
// mistaken for one of the library's records.
constexpr PluginID kProbePlugIn{0xfe000};
constexpr ImplementationID kProbeA{0xfe001};
constexpr ImplementationID kProbeB{0xfe002};
constexpr ImplementationID kProbeC{0xfe003};

TEST(ImplementationFactoryList, RecordsJoinAtTheFrontAndInstallHeadFirstEveryTime) {
  FactoryListScope scope;
  // Constructing a record is what links it into the global list. The three differ in their
  // optional callbacks: this one has neither stream function, the second has only ReadWrite and
  // the third only the second stream, so swapped arguments would show up.
  ImplementationFactory first(kProbeA, &ProbeCallbacks::Create, &ProbeCallbacks::Destroy, &ProbeCallbacks::SizeOf,
                              nullptr, nullptr);
  ImplementationFactory second(kProbeB, &ProbeCallbacks::Create, &ProbeCallbacks::Destroy, &ProbeCallbacks::SizeOf,
                               &ProbeCallbacks::ReadWrite, nullptr);
  ImplementationFactory third(kProbeC, &ProbeCallbacks::Create, &ProbeCallbacks::Destroy, &ProbeCallbacks::SizeOf,
                              nullptr, &SecondStream);
  // The newest record is the head, so the chain reads third, second, first, and then whatever was
  // linked before the test.
  EXPECT_EQ(ImplementationFactoryList, &third);
  EXPECT_EQ(third.next, &second);
  EXPECT_EQ(second.next, &first);
  EXPECT_EQ(first.next, scope.Saved());
  EXPECT_EQ(third.reserved, nullptr);

  vlhost::Host host;
  // A reference, not a copy: the log grows with each installation below, and the loop relies on
  // seeing the new entries.
  const std::vector<vlhost::InstallCall>& log = host.GetObjectModel().GetInstallLog();
  // Taken after the three probes have joined, so it holds them in front of the records that were
  // already linked.
  const std::vector<const ImplementationFactory*> list = LinkedFactories();
  // The second round shows that installing leaves the list intact: the same records must be
  // installed again in the same order.
  for (int round = 0; round < 2; ++round) {
    // Where this round's entries will begin. With 3 records and an empty log, round 0 checks
    // entries 0 to 2 and round 1 entries 3 to 5.
    const std::size_t before = log.size();
    InstallImplementationFactories(kProbePlugIn);
    // Fatal on purpose, because the loop below indexes the log by the list's length and would run
    // past its end if fewer calls had been logged.
    ASSERT_EQ(log.size() - before, list.size()) << "round " << round;
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(log[before + i].impl, list[i]->implementationID) << "round " << round << ", call " << i;
      EXPECT_EQ(log[before + i].plugin, kProbePlugIn);
    }
  }
  // The first call of the last round. With 3 records and 6 log entries this is index 3, and it
  // must be the record constructed last, because that one is the head.
  EXPECT_EQ(log[log.size() - list.size()].impl, kProbeC);

  // The registry holds the eight values as the record gave them.
  for (const ImplementationFactory* record : {&first, &second, &third}) {
    // Each probe has been installed twice by now, and looking it up must still give a record with
    // the original values.
    const vlhost::ImplementationRecord* installed = host.GetObjectModel().FindImplementation(record->implementationID);
    // Fatal for this test, since the checks that follow dereference the pointer.
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->plugin, kProbePlugIn);
    EXPECT_EQ(installed->create, record->create);
    EXPECT_EQ(installed->destroy, record->destroy);
    EXPECT_EQ(installed->sizeOf, record->sizeOf);
    EXPECT_EQ(installed->readWrite, record->readWrite);
    EXPECT_EQ(installed->secondStream, record->secondStream);
    EXPECT_EQ(installed->reserved, nullptr);
  }
}

TEST(ImplementationFactoryCallbacks, BuildStreamAndDestroyInTheHostsMemory) {
  // The baseline for the counts below, so that the test does not depend on what ran before it.
  const int live = Probe::sLive;
  // Null memory must give null back without running the constructor; the unchanged count on the
  // next line proves the second part.
  EXPECT_EQ(ProbeCallbacks::Create(nullptr, nullptr), nullptr);
  EXPECT_EQ(Probe::sLive, live);

  // An array of max_align_t gives storage aligned for any ordinary type. The division rounds down
  // and the extra element covers the remainder: with a size of 40 and elements of 32 bytes, 40 /
  // 32 + 1 is 2 elements, or 64 bytes.
  auto memory = std::make_unique<std::max_align_t[]>(ProbeCallbacks::SizeOf() / sizeof(std::max_align_t) + 1);
  int bossStandIn = 0;
  IRvUnknown* boss = reinterpret_cast<IRvUnknown*>(&bossStandIn);  // kept, never called
  void* object = ProbeCallbacks::Create(memory.get(), boss);
  // The object must be built in place, at the very address passed in. The check is fatal because
  // the later steps cast and use this pointer.
  ASSERT_EQ(object, memory.get());
  EXPECT_EQ(Probe::sLive, live + 1);
  EXPECT_EQ(static_cast<Probe*>(object)->GetBoss(), boss);

  // Any distinct non-null address will do here, because Probe only records the pointer and never
  // reads through it.
  IRvStream* stream = reinterpret_cast<IRvStream*>(&memory);
  ProbeCallbacks::ReadWrite(object, stream, kProbeB);
  // Checks that the callback reaches this object's own member function and passes the stream and
  // ID on unchanged.
  EXPECT_EQ(Probe::sLastObject, object);
  EXPECT_EQ(Probe::sLastStream, stream);
  EXPECT_EQ(Probe::sLastID, kProbeB);

  // Destroy has to end the object's life without freeing the storage, which still belongs to the
  // unique_ptr and is released when the test ends.
  ProbeCallbacks::Destroy(object);
  EXPECT_EQ(Probe::sLive, live);
}

// Runs over the records actually linked into the process, so a new implementation is covered as
// soon as it joins the list.
TEST(ImplementationFactoryCallbacks, EveryRegisteredCreateGivesNullForNullMemory) {
  const std::vector<const ImplementationFactory*> list = LinkedFactories();
  // With an empty list the loop would check nothing and the test would pass without meaning
  // anything.
  ASSERT_FALSE(list.empty());
  for (const ImplementationFactory* record : list) {
    SCOPED_TRACE(ToString(record->implementationID));
    // The three required callbacks are checked fatally because create and sizeOf are called a few
    // lines down. The two stream functions may be null and are not checked here.
    ASSERT_NE(record->create, nullptr);
    ASSERT_NE(record->destroy, nullptr);
    ASSERT_NE(record->sizeOf, nullptr);
    EXPECT_EQ(record->create(nullptr, nullptr), nullptr);
    // An object with virtual functions holds at least one pointer to its function table, so a
    // smaller size means the callback reports the wrong type.
    EXPECT_GE(record->sizeOf(), sizeof(void*));
    EXPECT_EQ(record->reserved, nullptr);
  }
}

TEST(ImplementationFactoryInstall, WithoutAHostInstallsNothingAndReturns) {
  // The test only means something when no earlier test has left a host alive; otherwise the call
  // below would have a registry to install into.
  ASSERT_EQ(vlhost::Host::Current(), nullptr);
  InstallImplementationFactories(kQuirePluginID);
  // Nothing was kept for a registry that comes later.
  vlhost::Host host;
  // The host is created after the call, so an entry here would mean the call had stored its work
  // for later.
  EXPECT_TRUE(host.GetObjectModel().ImplementationsOf(kQuirePluginID).empty());
}

// Every implementation the library registers once it is complete: ID, class, and whether
// its record carries a read/write function.
struct ExpectedImplementation {
  // The key of the comparison: it must be unique within the table, and the test below stops if it
  // is not.
  uint32 id;
  // Compared as plain text with the name the registry gives, so for template classes the argument
  // is part of it, as in "DocumentSignalRespService<3594>".
  const char* name;
  // True means the record must have a read/write function, false that it must have none; a
  // mismatch in either direction fails.
  bool persistent;
};
// The order of rows does not matter, since the test puts them into a map; 0xe6e, for example,
// stands before 0xe43. Adding or removing a row also means changing the total that the test
// expects.
const ExpectedImplementation kAllImplementations[] = {
    {0x115, "ReferenceConverterProvider", false},
    {0x116, "ReferenceConverter", true},
    {0x118, "UIDRefCount", true},
    {0x119, "PersistUIDData", true},
    {0x11d, "AliasConversionData", false},
    {0x139, "ConversionMgr", true},
    {0x15d, "ContentMgrAccess", false},
    {0x173, "UIDCheckStreamData", false},
    {0x17a, "UIDCheckStream", false},
    {0x185, "DBErrorInfo", false},
    {0x186, "ConversionService", false},
    {0x191, "ContentMgr", true},
    {0x1bb, "DocumentUIState", true},
    {0x1c1, "DocumentUtils", false},
    {0x1c3, "DBContentTracker", false},
    {0x1c4, "ConvertStream", false},
    {0x1d8, "DocumentLog", true},
    {0x1de, "AppConversionProvider", false},
    {0x1f0, "CheckContentTracker", false},
    {0x1f1, "GatherIDStreamData", false},
    {0xe01, "DocumentList", false},
    {0xe02, "Document", true},
    {0xe0b, "SetDocNameCmd", false},
    {0xe10, "DocProtectionPrefs", true},
    {0xe11, "DocMiniSavePrefs", true},
    {0xe12, "DocProtectionPrefsCmdData", false},
    {0xe13, "SetDocProtectionPrefsCmd", false},
    {0xe14, "DocMiniSavePrefsCmdData", false},
    {0xe15, "SetDocMiniSavePrefsCmd", false},
    {0xe16, "StartRecoveryCmd", false},
    {0xe18, "RecoverDocumentCmdData", false},
    {0xe19, "RecoveryList", false},
    {0xe1a, "VlThreadRecoveryListProxy", false},
    {0xe20, "FileList", true},
    {0xe22, "PlaceOptions", false},
    {0xe23, "CNewDocCmdData", false},
    {0xe24, "DocErrorStringService", false},
    {0xe25, "DocumentPrivate", false},
    {0xe2e, "DocumentSignalData", false},
    {0xe2f, "DocumentSignalRespService<3594>", false},
    {0xe30, "DocumentSignalRespService<3595>", false},
    {0xe31, "DocumentSignalRespService<3596>", false},
    {0xe32, "DocumentSignalRespService<3597>", false},
    {0xe33, "DocumentSignalRespService<3598>", false},
    {0xe34, "DocumentSignalRespService<3599>", false},
    {0xe35, "DocumentSignalRespService<3600>", false},
    {0xe36, "DocumentSignalRespService<3601>", false},
    {0xe37, "DocumentSignalRespService<3602>", false},
    {0xe38, "DocumentSignalRespService<3603>", false},
    {0xe39, "DocumentSignalRespService<3604>", false},
    {0xe3a, "DocumentSignalRespService<3605>", false},
    {0xe3b, "DocumentSignalRespService<3606>", false},
    {0xe3c, "DocumentSignalRespService<3607>", false},
    {0xe3d, "DocumentSignalRespService<3608>", false},
    {0xe3e, "DocumentSignalRespService<3609>", false},
    {0xe3f, "DocumentSignalRespService<3610>", false},
    {0xe40, "DocumentSignalRespService<3614>", false},
    {0xe6e, "DocumentSignalRespService<3619>", false},
    {0xe43, "UIFlagData", false},
    {0xe46, "DocConsistencyObserver", false},
    {0xe64, "DocSavePrefs", true},
    {0xe65, "DocSavePrefsCmdData", false},
    {0xe66, "SetDocSavePrefsCmd", false},
    {0xe68, "DocumentMRUListObserver", false},
    {0xf03, "PageItemScrapData", true},
    {0xf04, "PageItemScrapHandler", false},
    {0xf05, "DeleteCmd", false},
    {0xf06, "CopyCmd", false},
    {0xf07, "CopyCmdData", false},
    {0xf08, "PasteCmd", false},
    {0xf09, "PasteInsideCmd", false},
    {0xf0e, "DuplicateCmd", false},
    {0xf0f, "DeleteCleanupProvider", false},
    {0xf10, "PageItemLayerData", true},
    {0xf11, "PrivateCopyCmdData", false},
    {0xf14, "PageItemDEHHelperProvider", false},
    {0xf15, "PageItemDataExchHandlerDefaultHelper", false},
    {0xf16, "PageItemDataExchHandlerPDFHelper", false},
    {0xf17, "PageItemDataExchHandlerImporterHelper", false},
    {0xf19, "PageItemDataExchHandlerPICTImportHelper", false},
    {0xf1a, "DuplicatePrefs", true},
    {0x1201, "MeasurementSystem", true},
    {0x1202, "UnitOfMeasureSettings", true},
    {0x1204, "Picas", false},
    {0x1205, "Inches", false},
    {0x1206, "InchesDecimal", false},
    {0x1207, "Millimeters", false},
    {0x1208, "Centimeters", false},
    {0x1209, "Ciceros", false},
    {0x120a, "SetMeasureUnitsCmd", false},
    {0x120b, "MeasureUnitsCmdData", false},
    {0x120c, "DfltUnitOfMeasureService", false},
    {0x120d, "UnitOfMeasureService", false},
    {0x120f, "Agates", false},
    {0x1210, "Pixels", false},
    {0x1211, "CustomMS", false},
    {0x1f01, "ColorData", true},
    {0x1f02, "SwatchList", true},
    {0x1f03, "AppSwatchList", true},
    {0x1f04, "AppUIColorList", true},
    {0x1f05, "UIColorList", true},
    {0x1f06, "ColorRefConverter", false},
    {0x1f07, "NewColorCmd", false},
    {0x1f08, "DeleteColorCmd", false},
    {0x1f09, "PersistInkData", true},
    {0x1f0a, "AltColorData", true},
    {0x1f0c, "InkList", true},
    {0x1f0d, "RvInkBossData", true},
    {0x1f10, "ColorRenderingObject", true},
    {0x1f11, "AddInkCmd", false},
    {0x1f12, "DeleteInkCmd", false},
    {0x1f13, "SwatchListChangedNotificationCmd", false},
    {0x1f15, "InkRefConverter", false},
    {0x1f16, "NewUIColorCmd", false},
    {0x1f17, "SetUIColorCmd", false},
    {0x1f18, "ChangeColorCmd", false},
    {0x1f1a, "SwatchListNewDocResponder", false},
    {0x1f1b, "UIColorRefConverter", false},
    {0x1f1f, "SolidMetaRenderingObject", true},
    {0x1f20, "SwatchListWorkspaceResponder", false},
    {0x1f21, "DuplicateSwatchCmd", false},
    {0x1f22, "MoveSwatchCmd", false},
    {0x1f24, "ColorOverrides", true},
    {0x1f26, "TargetSwatchList", false},
    {0x1f28, "AddSwatchesCmd", false},
    {0x1f29, "SwatchListScrapDocResponder", false},
    {0x1f2b, "InkResourceData", false},
    {0x1f2c, "ColorInkResources", false},
    {0x1f2d, "ColorAttributePrePost", false},
    {0x1f2e, "ColorRenderObjAttrPrePost", false},
    {0x1f2f, "DeleteSwatchesCmd", false},
    {0x1f30, "NoneRenderingObject", true},
    {0x1f31, "NoneRenderObjRefConverter", false},
    {0x1f32, "NewNoneSwatchCmd", false},
    {0x1f35, "OverprintBlackPreference", true},
    {0x1f36, "SetOverprintBlackCmd", false},
    {0x1f37, "ColorSwatchReferenceData", false},
    {0x1f38, "SwatchListPhase2Conversion", false},
    {0x1f39, "ChangeInkCmd", false},
    {0x1f3c, "InkListPhase2Conversion", false},
    {0x1f3d, "UIColorListPhase2Conversion", false},
    {0x1f3e, "NoneRenderObjAttrPrePost", false},
    {0x1f3f, "ColorScriptProvider", false},
    {0x1f41, "SwatchScriptProvider", false},
    {0x1f42, "SwatchScript", true},
    {0x1f43, "RpxColorSpaceCache", false},
    {0x1f44, "UnusedSwatchScriptProvider", false},
    {0x1f45, "ColorRenderObjectService", false},
    {0x1f46, "NoneRenderObjectService", false},
    {0x1f47, "ColorRenderingObjUI", false},
    {0x1f48, "NewMixedInkGroupCmd", false},
    {0x1f49, "NewMixedInkGroupCmdData", false},
    {0x1f4a, "ChangeMixedInkGroupCmd", false},
    {0x1f4b, "MixedInkGroupOptionCmdData", false},
    {0x1f4c, "PrivateSwatchCommands", false},
    {0x1f4d, "PrivateAddLockedColorUIDRefCmd", false},
    {0x1f4e, "PrivateReleaseLockedColorUIDRefCmd", false},
    {0x1f4f, "LockSwatchRefCountPhase2Converter", false},
    {0x1f50, "MixedInkScriptProvider", false},
    {0x1f53, "PrivateConvertMixedInkCmd", false},
    {0x1f54, "InkData", false},
    {0x1f55, "SwatchFacadeImpl", false},
    {0x1f57, "ColorSwatchesRIDXNotifierHandler", false},
    {0x1f58, "SwatchesRIDXNotificationData", false},
    {0x1f59, "SwatchesRIDXNotificationUpdateHelper", false},
    {0x1f5a, "InksRIDXNotifierHandler", false},
    {0x1f5b, "ColorCmdDataFlags", false},
    {0x1f5c, "ColorCmdRenderData", false},
    {0x1f5d, "ColorCmdUIDData", false},
    {0x6e2f, "GenericGraphicMetaDataObject", true},
    {0x6e99, "SolidColorMetaDataObject", true},
    {0x7508, "CFlavorData", false},
    {0x10714, "Phase2Conversion", false},
    {0x10715, "Phase2ConvSignalRespService", false},
    {0x1071c, "SwatchesSyncService", false},
    {0x1071f, "AliasConversionProvider", false},
    {0x16103, "ScrapUtilsImpl", false},
    {0x16108, "SwatchUtilsImpl", false},
    {0x16109, "SwatchScriptUtilsImpl", false},
    {0x1610e, "ColorSystemUtilsImpl", false},
    {0x16301, "ConvertSwatchCmd", false},
    {0x16302, "ConvertSwatchCmdData", false},
    {0x16303, "RvLockFile", false},
    {0x16304, "RvLockFileFactory", false},
    {0x16305, "RvLockFileData", false},
    {0x16306, "QuireIteratorRegister", false},
    {0x16308, "DocScriptUtils", false},
    {0x16309, "DocumentEventScriptProvider", false},
    {0x1630a, "DocumentScriptProvider", false},
    {0x1630b, "DocScript", true},
    {0x1630c, "CustomPtsPerInchOpenDocResp", false},
    {0x1630d, "LayoutWindowScript", true},
    {0x1630f, "WindowScript", true},
    {0x16310, "StoryWindowScript", true},
    {0x16311, "WindowScriptObserver", false},
    {0x16312, "ScrapScriptProvider", false},
    {0x16313, "RpxPaintConverter", false},
    {0x16315, "ImportExportEventScriptProvider", false},
    {0x16316, "DocumentScriptObserver", false},
    {0x1631e, "DocChangesObserver", false},
    {0x1631f, "DocChangesResponderService", false},
    {0x16320, "DocChangesStartupShutdown", false},
    {0x16323, "ExportProviderSignalData", false},
    {0x16324, "DisplayOverridesMgr", false},
    {0x16325, "DrawInterruptContext", false},
    {0x16326, "FileDialogPaths", true},
    {0x16327, "QuireErrorStringService", false},
    {0x16328, "ExportScriptProvider", false},
    {0x16329, "ExportService", false},
    {0x1632a, "OutputPages", false},
    {0x1632b, "DocFileType", false},
    {0x1632c, "ArrowheadPhase2Conversion", false},
    {0x1632d, "PrivateSwatchUtilsImpl", false},
    {0x1632e, "BlackBoxAddDataCmd", false},
    {0x1632f, "BlackBoxData", true},
    {0x16330, "BlackBoxCommands", false},
    {0x16331, "BlackBoxRemoveDataCmd", false},
    {0x16332, "BlackBoxCmdData", false},
    {0x16334, "WqrResourceTypeService", false},
    {0x16335, "LastOutputTime", true},
    {0x16336, "SetLastOutputTimeCmd", false},
    {0x16337, "DocumentScriptEventServiceProvider", false},
    {0x16338, "DocumentScriptEventResponder", false},
    {0x16339, "ExportScriptEventServiceProvider", false},
    {0x1633a, "ExportScriptEventResponder", false},
    {0x1633b, "OpenedFileInfo", false},
    {0x1633c, "OpenedFileInfoOpenDocResponder", false},
    {0x16340, "DocFileHandlerFactory", false},
    {0x16341, "Doc_NoUI_FileHandler", false},
    {0x16343, "WatermarkDataFacade", false},
    {0x16344, "WatermarkDataPersist", true},
    {0x16345, "WatermarkNewOpenDocResponder", false},
    {0x16346, "WatermarkDrwEvtHandler", false},
    {0x16347, "WatermarkDrwEvtSrvc", false},
    {0x16349, "WatermarkScriptProvider", false},
    {0x1634a, "WatermarkSetDataCmd", false},
    {0x1634b, "PrivateDocumentUtils", false},
};
// The only records with a second stream function.
const uint32 kSecondStreamImplementations[] = {0x1f42, 0x16324};

// The library grows class by class: a missing ID is reported, not failed; an ID outside
// the list, one registered twice, or a record that disagrees with the list fails.
TEST(ImplementationFactoryList, RegisteredIDsBelongToTheLibrarysList) {
  // The map holds pointers into the constant table, which lives as long as the program, so nothing
  // is copied and the pointers stay valid.
  std::map<uint32, const ExpectedImplementation*> expected;
  for (const ExpectedImplementation& e : kAllImplementations)
    ASSERT_TRUE(expected.emplace(e.id, &e).second) << "listed twice: " << std::hex << e.id;
  // Catches a row dropped or added by accident, which the duplicate check above cannot see.
  ASSERT_EQ(expected.size(), 237u);

  // Declared before the registry pointer so that it is destroyed after it: the interface must be
  // released while the host still exists.
  quiretest::HostWithPlugIn loaded;
  ASSERT_NE(loaded.plugIn, nullptr) << loaded.error;
  InterfacePtr<IImplementationRegistry> registry(loaded.host.GetSession(), kPluginRegistryIID);
  ASSERT_TRUE(registry);

  std::map<uint32, int> registered;
  // The records come from this process's own list, while the names they are compared with come
  // from the registry of the loaded host, so the test ties the code to the resources.
  for (const ImplementationFactory* record : LinkedFactories()) {
    const uint32 id = record->implementationID.Get();
    SCOPED_TRACE(ToString(record->implementationID));
    // A new key starts at 0, so the first sighting makes 1 and passes; a second record with the
    // same ID makes 2 and fails.
    EXPECT_EQ(++registered[id], 1) << "registered twice";
    auto it = expected.find(id);
    // ADD_FAILURE does not leave the loop by itself. The continue is needed because there is no
    // table row to compare with, and the end iterator must not be dereferenced.
    if (it == expected.end()) {
      ADD_FAILURE() << "not one of the library's implementations";
      continue;
    }
    const ExpectedImplementation& e = *it->second;
    // For example, 0x1d8 DocumentLog must carry a read/write function, and 0xe01 DocumentList must
    // not.
    EXPECT_EQ(record->readWrite != nullptr, e.persistent) << e.name;
    // Independent of the read/write flag: 0x1f42 is also marked persistent in the table, while
    // 0x16324 is not, so that one has only the second stream function.
    const bool second = std::find(std::begin(kSecondStreamImplementations), std::end(kSecondStreamImplementations),
                                  id) != std::end(kSecondStreamImplementations);
    EXPECT_EQ(record->secondStream != nullptr, second) << e.name;
    EXPECT_EQ(registry->GetImplementationName(record->implementationID), e.name)
        << "the resources name the implementation differently";
  }

  // Collected in rising ID order, because the map is sorted by key. Using count rather than the
  // index operator keeps the lookup from adding entries to registered, whose size is printed next.
  std::vector<const ExpectedImplementation*> missing;
  for (const auto& [id, e] : expected)
    if (!registered.count(id)) missing.push_back(e);
  // Printed rather than asserted, so an incomplete library still passes. With 200 known IDs
  // registered, it reports 200 of 237 and 37 missing. IDs outside the table are counted as
  // registered too, so the two numbers add up to the total only when there are none.
  std::printf("%zu of %zu implementations registered; %zu still missing\n", registered.size(), expected.size(),
              missing.size());
  for (const ExpectedImplementation* e : missing) std::printf("  missing 0x%x %s\n", e->id, e->name);
}

}  // namespace
