// Random changes of the swatch, ink, UI color and layer child lists, with nested and
// failing steps and undo and redo to random depths, give the same lists with change
// records as with whole images, after every operation and after a save and an open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/ListChanges.h"
#include "support/QuireTestHost.h"

namespace {

namespace fs = std::filesystem;

class ListRecordsTest : public quiretest::QuireTest {
 protected:
  fs::path Folder() {
    const fs::path folder = fHost.GetProfileFolder() / "lists";
    fs::create_directories(folder);
    return folder;
  }
};

TEST_F(ListRecordsTest, RandomChangesGiveWhatImagesGive) {
  struct Case {
    uint32 seed;
    int32 ops;
  };
  const Case cases[] = {{1, 120}, {2, 120}, {7, 160}, {35, 160}, {101, 200}, {4242, 200}, {90210, 240}, {3141592, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    const std::string difference = listchanges::CompareRecordsWithImages(
        [&] { return std::make_unique<listchanges::SeededChoices>(c.seed); }, c.ops, Folder());
    EXPECT_EQ(difference, "");
  }
}

// The fuzz target's seed inputs, so that the suite runs them too.
TEST_F(ListRecordsTest, TheFuzzSeedsGiveWhatImagesGive) {
  const fs::path corpus = fs::path(VELLORA_SOURCE_DIR) / "fuzz" / "corpus" / "list_changes";
  int32 seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string difference = listchanges::CompareRecordsWithImages(
        [&] { return std::make_unique<listchanges::ByteChoices>(bytes.data(), bytes.size()); },
        listchanges::kOpsPerInput, Folder());
    EXPECT_EQ(difference, "");
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
