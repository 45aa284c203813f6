// The names of a swatch list shared by the copy names of one copy: whatever changes the
// list between two duplications (a copy listed, a rename, a removal, undo and redo through
// the command manager) is seen by the next duplication as by one that reads the list.
#include <functional>

#include "swatchutils/CopyNames.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace swatchtest {
namespace {

RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

class CopyNamesListTest : public SwatchUtilsFixture {
 public:
  // The cases' changes are made through these.
  using SwatchUtilsFixture::db;
  using SwatchUtilsFixture::NewColor;
  using SwatchUtilsFixture::Run;
  using SwatchUtilsFixture::swatches;
  using SwatchUtilsFixture::utils;

  // Through the change command, as the user renames a swatch.
  void Rename(const char* from, const char* to) {
    ASSERT_EQ(Run(kChangeColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(Plain(to));
                    cmd->SetItemList(UIDList(db, swatches->FindSwatchByName(Plain(from)).GetUID()));
                  }),
              kSuccess);
  }
};

// The name a duplication started now gives a copy named name.
std::string Given(ISwatchList* list, const std::string& name) {
  swatchutils::CopyNames names(list);
  RvString given = Plain(name);
  names.MakeUnique(given);
  return given.GetUTF8String();
}

TEST_F(CopyNamesListTest, EveryChangeOfTheListIsSeenByTheNextDuplication) {
  auto& manager = vlhost::CommandManager::Get();
  struct Case {
    const char* what;
    // Changes the list while the names are shared; may tell them of a swatch it listed.
    std::function<void(CopyNamesListTest&, swatchutils::CopyNames::ListNames&)> change;
    std::vector<std::pair<const char*, const char*>> expected;  // name asked, name given
  };
  const std::vector<Case> cases = {
      {"a copy listed and told",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames& shared) {
         shared.Listed(t.NewColor("Moss", kRGBColorSpace, {0, 1, 0}));
       },
       {{"Moss", "Moss 2"}, {"Sky", "Sky 2"}}},
      {"a copy listed, not told",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames&) { t.NewColor("Moss", kRGBColorSpace, {0, 1, 0}); },
       {{"Moss", "Moss 2"}}},
      {"told of the second of two listed",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames& shared) {
         t.NewColor("Moss", kRGBColorSpace, {0, 1, 0});
         shared.Listed(t.NewColor("Fern", kRGBColorSpace, {0, 0.8, 0}));
       },
       {{"Moss", "Moss 2"}, {"Fern", "Fern 2"}}},
      {"renamed by the change command",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames&) {
         t.Rename("Sky", "Cloud");
       },
       {{"Sky", "Sky"}, {"Cloud", "Cloud 2"}}},
      {"renamed, then a copy listed and told",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames& shared) {
         t.Rename("Sky", "Cloud");
         shared.Listed(t.NewColor("Moss", kRGBColorSpace, {0, 1, 0}));
       },
       {{"Sky", "Sky"}, {"Cloud", "Cloud 2"}, {"Moss", "Moss 2"}}},
      {"removed",
       [](CopyNamesListTest& t, swatchutils::CopyNames::ListNames&) {
         UIDList gone(t.db, t.swatches->FindSwatchByName(Plain("Sky")).GetUID());
         ASSERT_EQ(t.utils->DeleteSwatches(&gone), kSuccess);
       },
       {{"Sky", "Sky"}}},
      {"a told copy undone",
       [&manager](CopyNamesListTest& t, swatchutils::CopyNames::ListNames& shared) {
         shared.Listed(t.NewColor("Moss", kRGBColorSpace, {0, 1, 0}));
         ASSERT_EQ(manager.Undo(t.db), kSuccess);
         ASSERT_EQ(manager.Undo(t.db), kSuccess);
       },
       {{"Moss", "Moss"}}},
      {"a rename undone and redone",
       [&manager](CopyNamesListTest& t, swatchutils::CopyNames::ListNames&) {
         t.Rename("Sky", "Cloud");
         ASSERT_EQ(manager.Undo(t.db), kSuccess);
         EXPECT_EQ(Given(t.swatches.get(), "Cloud"), "Cloud");
         EXPECT_EQ(Given(t.swatches.get(), "Sky"), "Sky 2");
         ASSERT_EQ(manager.Redo(t.db), kSuccess);
       },
       {{"Sky", "Sky"}, {"Cloud", "Cloud 2"}}},
  };
  for (const Case& c : cases) {
    Bind(NewDocument());
    NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
    swatchutils::CopyNames::ListNames shared(swatches.get());
    ASSERT_EQ(swatchutils::CopyNames::ListNames::OpenFor(swatches.get()), &shared);
    // The names are read once before the change.
    EXPECT_EQ(Given(swatches.get(), "Sky"), "Sky 2") << c.what;
    c.change(*this, shared);
    for (const auto& [asked, given] : c.expected) EXPECT_EQ(Given(swatches.get(), asked), given) << c.what;
  }
  EXPECT_EQ(swatchutils::CopyNames::ListNames::OpenFor(swatches.get()), nullptr);
}

// A duplication keeps the names it read at its first name, as when it read them itself,
// while the next one is told of the copy listed meanwhile.
TEST_F(CopyNamesListTest, ADuplicationUnderWayKeepsTheNamesItRead) {
  NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  swatchutils::CopyNames::ListNames shared(swatches.get());
  swatchutils::CopyNames underWay(swatches.get());
  EXPECT_FALSE(underWay.IsTaken(Plain("Moss")));
  shared.Listed(NewColor("Moss", kRGBColorSpace, {0, 1, 0}));
  EXPECT_FALSE(underWay.IsTaken(Plain("Moss")));
  EXPECT_EQ(Given(swatches.get(), "Moss"), "Moss 2");
  EXPECT_TRUE(underWay.IsTaken(Plain("Sky")));
}

}  // namespace
}  // namespace swatchtest
