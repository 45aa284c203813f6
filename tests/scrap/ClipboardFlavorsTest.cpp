// The page-item flavor helpers in the loaded plug-in, through the scrap handler's base and
// the host's clipboard: the PICT helper's and the PDF helper's flavor orders, when PDF is
// offered, clipboard PICT data imported as a rectangle of the declared size under the
// scrap's root, the scrap written as a PDF whose page shows the items, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "PdfReading.h"
#include "ScrapTestSupport.h"
#include "scrap/IPageItemScrapData.h"
#include "vellora/IApplicationMode.h"
#include "vellora/IClipboardPrefs.h"
#include "vellora/IDataExchangeHandlerFlavorHelper.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IPDFExportPrefs.h"
#include "vellora/Preferences.h"
#include "vlhost/Clipboard.h"
#include "vlhost/ScrapPDFExport.h"

namespace scraptest {
namespace {

constexpr ClassID kPDFHelperBoss{0xf9c41};
constexpr ClassID kPICTHelperBoss{0xf9c43};

constexpr uint32 F(const char (&c)[5]) { return FlavorCode(c); }
const uint32 PICT = kPICTExternalFlavor, TIFF = kTIFFExternalFlavor, PDF = kPDFExternalFlavor,
             RTF = kRTFExternalFlavor, TEXT = kTEXTExternalFlavor, STYL = kSTYLExternalFlavor, ZEVH = kZEVHExternalFlavor;
const uint32 SPCT = F("SPCT"), DSIG = F("DSIG"), MURF = F("MURF"), XLIS = F("XLIS"), OFSC = F("OFSC"), OleX = F("OleX");

InterfacePtr<IDataExchangeHandlerFlavorHelper> Helper(ClassID boss) {
  return InterfacePtr<IDataExchangeHandlerFlavorHelper>(
      static_cast<IDataExchangeHandlerFlavorHelper*>(CreateObject(boss, kDataExchangeHandlerFlavorHelperIID)));
}

// Clipboard PICT data (no file header): the picture size, then the frame top, left,
// bottom, right, big-endian, padded to the length asked.
std::vector<uint8> PictData(int16 width, int16 height, size_t length = 1000) {
  std::vector<uint8> bytes(length, 0);
  const int16 frame[4] = {0, 0, height, width};
  for (int i = 0; i < 4; ++i) {
    bytes[2 + 2 * i] = static_cast<uint8>(uint16(frame[i]) >> 8);
    bytes[3 + 2 * i] = static_cast<uint8>(frame[i]);
  }
  return bytes;
}

class ClipboardFlavorsTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    vlhost::ClearOutsideClipboard();
    vlhost::SetProviderFlavors({});
    handler = Handler();
    ASSERT_TRUE(handler);
    // The scrap as a copy leaves it: with its root node.
    handler->CreateScrapRoot();
    ASSERT_TRUE(ScrapData()->GetRootNode().GetUID().IsValid());
  }
  void TearDown() override {
    vlhost::ClearOutsideClipboard();
    vlhost::SetProviderFlavors({});
    ScrapFixture::TearDown();
  }
  InterfacePtr<IPageItemScrapData> ScrapData() { return InterfacePtr<IPageItemScrapData>(handler, kPageItemScrapDataIID); }
  std::vector<UID> ScrapItems() {
    std::unique_ptr<UIDList> list(ScrapData()->CreateItemListCopy());
    return std::vector<UID>(list->begin(), list->end());
  }
  ErrorCode Paste(uint32 flavor, const std::vector<uint8>& bytes) {
    vlhost::ClearOutsideClipboard();
    vlhost::OutsideClipboard()->SetFlavorData(flavor, bytes);
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    return handler->Internalize(vlhost::OutsideClipboard());
  }
  std::vector<uint8> Export(uint32 flavor, ErrorCode& result) {
    MemXferBytes bytes;
    {
      InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
      ErrorUtils::RvSetGlobalErrorCode(kSuccess);
      result = handler->Externalize(vlhost::OutsideClipboard(), flavor, stream.get());
    }
    return bytes.GetData();
  }
  InterfacePtr<IClipboardPrefs> ClipboardPrefs() { return InterfacePtr<IClipboardPrefs>(QuerySessionPreferences<IClipboardPrefs>()); }

  InterfacePtr<IDataExchangeHandler> handler;
};

struct OrderCase {
  const char* name;
  Q7Vector<uint32> before, after;
};

TEST_F(ClipboardFlavorsTest, ThePICTHelperOrdersTheClipboardsFlavorsByItsRules) {
  const OrderCase cases[] = {
      {"rich text with styles drops PICT", {PICT, RTF, STYL}, {RTF, STYL}},
      {"rich text without styles or SPCT goes on", {PICT, RTF, TEXT}, {PICT, RTF, TEXT}},
      {"rich text with TEXT and SPCT drops PICT", {PICT, RTF, TEXT, SPCT}, {RTF, TEXT, SPCT}},
      {"DSIG with MURF drops TIFF", {PICT, DSIG, MURF, TIFF}, {PICT, DSIG, MURF}},
      {"DSIG with XLIS and PDF drops PICT", {PICT, DSIG, XLIS, PDF}, {DSIG, XLIS, PDF}},
      {"DSIG with XLIS and TIFF ends unchanged", {PICT, DSIG, XLIS, TIFF}, {PICT, DSIG, XLIS, TIFF}},
      {"OFSC and OleX with PDF drop TIFF and PICT", {PICT, PDF, TIFF, OFSC, OleX}, {PDF, OFSC, OleX}},
      {"OFSC and OleX without PDF drop TIFF", {PICT, TIFF, OFSC, OleX}, {PICT, OFSC, OleX}},
      {"OFSC and OleX without PICT end unchanged", {TIFF, OFSC, OleX}, {TIFF, OFSC, OleX}},
      {"OFSC and OleX end before the exchange", {TIFF, PICT, TEXT, OFSC, OleX}, {PICT, TEXT, OFSC, OleX}},
      {"TIFF after PICT takes its place", {PICT, TEXT, TIFF}, {TIFF, TEXT, PICT}},
      {"TIFF before PICT stays", {TIFF, PICT}, {TIFF, PICT}},
  };
  auto helper = Helper(kPICTHelperBoss);
  ASSERT_TRUE(helper);
  for (const OrderCase& c : cases) {
    Q7Vector<uint32> flavors = c.before;
    helper->ReorderFlavors(nullptr, flavors);
    EXPECT_EQ(flavors, c.after) << c.name;
  }
}

TEST_F(ClipboardFlavorsTest, ThePDFHelperPutsPDFOrZEVHFirstByThePreferences) {
  struct Case {
    const char* name;
    bool pdfFirst;
    Q7Vector<uint32> before, after;
  } cases[] = {
      {"PDF first", true, {TIFF, ZEVH, PDF}, {PDF, ZEVH, TIFF}},
      {"ZEVH first", false, {TIFF, ZEVH, PDF}, {ZEVH, PDF, TIFF}},
      {"one of the two moves to the front", true, {TIFF, ZEVH}, {ZEVH, TIFF}},
      {"neither", true, {TIFF, PICT}, {TIFF, PICT}},
  };
  auto helper = Helper(kPDFHelperBoss);
  ASSERT_TRUE(helper);
  for (const Case& c : cases) {
    ClipboardPrefs()->SetPDFFirst(c.pdfFirst);
    Q7Vector<uint32> flavors = c.before;
    helper->ReorderFlavors(nullptr, flavors);
    EXPECT_EQ(flavors, c.after) << c.name;
  }
}

TEST_F(ClipboardFlavorsTest, PDFIsOfferedAsThePreferencesAndTheApplicationModeAllow) {
  struct Case {
    const char* name;
    bool onClipboard, everyMode;
    int32 mode;
    bool offered;
  } cases[] = {
      {"the defaults", true, true, 1, true},
      {"mode 3 in every mode", true, true, 3, true},
      {"mode 3 not in every mode", true, false, 3, false},
      {"another mode", true, false, 2, true},
      {"not on the clipboard", false, true, 1, false},
  };
  InterfacePtr<IRvUnknown> application(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplicationMode> mode(application, kApplicationModeIID);
  ASSERT_TRUE(mode);
  auto helper = Helper(kPDFHelperBoss);
  for (const Case& c : cases) {
    ClipboardPrefs()->SetPDFOnClipboard(c.onClipboard);
    ClipboardPrefs()->SetPDFInEveryApplicationMode(c.everyMode);
    mode->SetMode(c.mode);
    Q7Vector<uint32> offered;
    handler->AddExternalizeableFlavorsToList(offered);
    Q7Vector<DataExchangeResponse> promises;
    helper->AddPromises(handler.get(), nullptr, promises);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), PDF) == 1, c.offered) << c.name;
    EXPECT_EQ(promises.size() == 1, c.offered) << c.name;
    EXPECT_EQ(handler->CanConvertExternalFlavor(PDF) != 0, c.offered) << c.name;
  }
  mode->SetMode(1);
}

TEST_F(ClipboardFlavorsTest, ClipboardPICTBecomesARectangleOfItsDeclaredSizeUnderTheScrapsRoot) {
  EXPECT_EQ(Paste(PICT, PictData(100, 50)), kSuccess);
  const std::vector<UID> first = ScrapItems();
  ASSERT_EQ(first.size(), 1u);
  IDataBase* scrapDB = Scrap()->GetScrapDataBase();
  auto path = Instantiate<IPathGeometry>(scrapDB, first[0], kPathGeometryIID);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->GetNthPoint(0, 2).GetAnchor(), RvPoint(100, 50));
  auto item = Instantiate<IHierarchy>(scrapDB, first[0], kHierarchyIID);
  EXPECT_EQ(item->GetParentUID(), ScrapData()->GetRootNode().GetUID());
  // A second paste adds to what the scrap holds.
  EXPECT_EQ(Paste(PICT, PictData(10, 20)), kSuccess);
  EXPECT_EQ(ScrapItems().size(), 2u);
  EXPECT_EQ(ScrapItems()[0], first[0]);
}

TEST_F(ClipboardFlavorsTest, ClipboardDataThatIsNoPictureLeavesTheScrapAsItWas) {
  struct Case {
    const char* name;
    std::vector<uint8> bytes;
  } cases[] = {
      {"empty", {}},
      {"too short for a frame", std::vector<uint8>(5, 0)},
      {"an empty frame", PictData(0, 50)},
      {"a frame turned inside out", PictData(-10, 50)},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Paste(PICT, c.bytes), kSuccess) << c.name;
    EXPECT_TRUE(ScrapItems().empty()) << c.name;
  }
  // TIFF goes to the importer helper, never to the PICT helper, even with a provider.
  vlhost::SetProviderFlavors({{PICT, TIFF}, {TEXT}});
  EXPECT_FALSE(Helper(kPICTHelperBoss)->CanInternalize(handler.get(), TIFF).fCanDo);
  EXPECT_EQ(Paste(TIFF, PictData(30, 40, 10)), kSuccess);
  EXPECT_EQ(ScrapItems().size(), 1u);
}

TEST_F(ClipboardFlavorsTest, TheScrapIsWrittenAsAPDFPageThatShowsItsItems) {
  ASSERT_EQ(Paste(PICT, PictData(100, 50)), kSuccess);
  ASSERT_EQ(Paste(PICT, PictData(20, 30)), kSuccess);
  ErrorCode result = kFailure;
  const std::vector<uint8> pdf = Export(PDF, result);
  ASSERT_EQ(result, kSuccess);
  ASSERT_GT(pdf.size(), 5u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
  const PdfParts parts = ParsePdf(pdf);
  const std::string content = parts.Content();
  // Both items' boxes with half the stroke weight around them.
  EXPECT_EQ(parts.mediaBox, "0 0 101 51");
  ASSERT_FALSE(parts.contents.empty());
  // Each item's outline stroked in black, in page space (the page starts half a stroke
  // weight left of and above the items); the importer centres each on the scrap's origin,
  // so the small one sits in the middle of the large one.
  EXPECT_NE(content.find("0 0 0 RG"), std::string::npos) << content;
  EXPECT_NE(content.find("0.5 0.5 100 50 re S"), std::string::npos) << content;
  EXPECT_NE(content.find("40.5 10.5 20 30 re S"), std::string::npos) << content;
  const vlhost::ScrapPDFExportRecord record = vlhost::LastScrapPDFExport();
  EXPECT_EQ(record.items, 2);
  EXPECT_EQ(record.uiFlags, 0);
  EXPECT_TRUE(record.flag);
  EXPECT_TRUE(record.hasProgress);
}

TEST_F(ClipboardFlavorsTest, WithoutItsSettingsOrItemsThePDFIsNotWritten) {
  ErrorCode result = kSuccess;
  EXPECT_TRUE(Export(PDF, result).empty());
  EXPECT_EQ(result, kFailure);  // an empty scrap
  ASSERT_EQ(Paste(PICT, PictData(100, 50)), kSuccess);
  // Another flavor is never the PDF helper's.
  EXPECT_EQ(Helper(kPDFHelperBoss)->Externalize(handler.get(), nullptr, TEXT, nullptr), kFailure);
  // The output preferences are gone from the session and the command.
  ASSERT_TRUE(fHost->GetObjectModel().RemoveImplementation(ImplementationID{0xf0b32}));
  EXPECT_TRUE(Export(PDF, result).empty());
  EXPECT_EQ(result, kFailure);
}

}  // namespace
}  // namespace scraptest
