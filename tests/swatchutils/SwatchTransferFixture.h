// Two documents, here and there, each with its own swatch and ink lists, for swatches
// resolved and copied from one into the other; the repository's test color book.
#pragma once
#include <filesystem>

#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IUIDTransferMap.h"
#include "support/TestProfiles.h"
#include "vlhost/AlertService.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Files.h"

namespace swatchtest {

class SwatchTransferFixture : public SwatchUtilsFixture {
 protected:
  struct Doc {
    IDocument* document = nullptr;
    IDataBase* db = nullptr;
    UID workspace = kInvalidUID;
    InterfacePtr<ISwatchList> swatches;
    InterfacePtr<IInkList> inks;
    InterfacePtr<IRvUnknown> owner;  // the workspace object
  };

  // There works in a wider RGB profile than here; both find the repository's test book.
  void SetUp() override {
    const std::filesystem::path data = fHost.GetProfileFolder() / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy(std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora" / "Color Books",
                          data / "Color Books", std::filesystem::copy_options::recursive);
    quiretest::WriteRGBProfile(data / "Profiles" / "wide.icc", kWideRGB);
    vlhost::SetDataFolder(data);
    SwatchUtilsFixture::SetUp();
    Keep(here, document);
    Keep(there, NewDocument());
    ASSERT_EQ(vlhost::SetWorkingProfile(there.db, 0, kWideRGB), kSuccess);
    Use(here);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    vlhost::AlertService::ClearQueue();
    Use(here);
    there = Doc();
    here = Doc();
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  static void Keep(Doc& doc, IDocument* document) {
    doc.document = document;
    doc.db = ::GetDataBase(document);
    doc.workspace = document->GetDocWorkSpace().GetUID();
    doc.owner = InterfacePtr<IRvUnknown>(doc.db->Instantiate(doc.workspace, kWorkspaceObjectIID));
    doc.swatches = InterfacePtr<ISwatchList>(doc.owner, kSwatchListIID);
    doc.inks = InterfacePtr<IInkList>(doc.owner, kInkListIID);
  }

  // The fixture's helpers (NewColor, NewTint, AddInk, Name, ...) work in this document.
  void Use(const Doc& doc) {
    db = doc.db;
    document = doc.document;
    workspace = doc.workspace;
    swatches = doc.swatches;
    inks = doc.inks;
  }

  UID In(const Doc& doc, const std::function<UID()>& make) {
    Use(doc);
    const UID made = make();
    Use(here);
    return made;
  }

  std::string NameIn(const Doc& doc, UID uid) {
    Use(doc);
    const std::string name = Name(uid);
    Use(here);
    return name;
  }

  UID FindIn(const Doc& doc, const std::string& name) const {
    return doc.swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }

  static constexpr RvIID kWorkspaceObjectIID{0x2201};
  static constexpr const char* kWideRGB = "Test Wide RGB";
  Doc here, there;
};

}  // namespace swatchtest
