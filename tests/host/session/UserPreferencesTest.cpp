// The user's preferences store: values, the stored form read as untrusted bytes, and the
// store file with pending changes, synchronising and other writers' domains.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vellora/UserPreferences.h"
#include "vltest/TestHost.h"

namespace fs = std::filesystem;

namespace {

using V = UserPrefValue;

// A media-browser-like record set: nested dictionaries, an array, every scalar kind.
V SampleStore() {
  V record = V::MakeDictionary();
  const uint8 alias[] = {'V', 'L', 'A', 'L', 0, 1};
  record.Set("file-alias", V::MakeData(alias, sizeof alias));
  record.Set("file-path", V::MakeString("/tmp/Brochure été.vldoc"));
  record.Set("file-time", V::MakeReal(7.5e8));
  record.Set("count", V::MakeInteger(-42));
  V files = V::MakeArray();
  files.Append(record);
  files.Append(V::MakeString("not a dictionary"));
  V product = V::MakeDictionary();
  product.Set("files", files);
  V mru = V::MakeDictionary();
  mru.Set("vellora", product);
  V domain = V::MakeDictionary();
  domain.Set("MRU", mru);
  V store = V::MakeDictionary();
  store.Set("media", domain);
  return store;
}

bool Decodes(const std::string& bytes, V* out = nullptr) {
  V value;
  const bool ok = UserPreferences::Decode(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), value);
  if (out) *out = value;
  return ok;
}

TEST(UserPrefValueTest, DictionariesAndArraysEditInPlace) {
  V dict = V::MakeDictionary();
  dict.Set("a", V::MakeInteger(1));
  dict.Set("b", V::MakeString("two"));
  dict.Set("a", V::MakeReal(1.5));  // replaces, keeps the place
  EXPECT_EQ(dict.CountKeys(), 2);
  EXPECT_EQ(dict.GetDictionary()[0].key, "a");
  EXPECT_EQ(dict.Find("a")->GetReal(), 1.5);
  dict.Set("b", V());  // a none value removes
  EXPECT_EQ(dict.Find("b"), nullptr);
  EXPECT_EQ(dict.CountKeys(), 1);

  V array = V::MakeArray();
  array.Insert(5, V::MakeInteger(2));   // clamped to the end
  array.Insert(-3, V::MakeInteger(1));  // clamped to the front
  array.Append(V::MakeInteger(3));
  ASSERT_EQ(array.CountElements(), 3);
  for (int32 i = 0; i < 3; ++i) EXPECT_EQ(array.GetElement(i)->GetInteger(), i + 1);
  EXPECT_EQ(array.GetElement(3), nullptr);
  array.RemoveElement(0);
  array.RemoveElement(9);
  EXPECT_EQ(array.CountElements(), 2);

  // A value of another kind answers neutral values and ignores changes.
  V text = V::MakeString("x");
  EXPECT_EQ(text.GetInteger(), 0);
  EXPECT_TRUE(text.GetData().empty());
  text.Set("k", V::MakeInteger(1));
  text.Append(V::MakeInteger(1));
  EXPECT_EQ(text.CountKeys(), 0);
  EXPECT_EQ(text.CountElements(), 0);
  EXPECT_EQ(V::MakeString(RvString("é", RvString::kNoTranslate)).GetRvString().GetUTF8String(), "é");

  // Copies are deep.
  V copy = dict;
  copy.Find("a")->operator=(V::MakeInteger(9));
  EXPECT_EQ(dict.Find("a")->GetReal(), 1.5);
}

TEST(UserPreferencesFormatTest, RoundTripsEveryKind) {
  const V store = SampleStore();
  V back;
  ASSERT_TRUE(Decodes(UserPreferences::Encode(store), &back));
  EXPECT_EQ(back, store);
  EXPECT_EQ(back.Find("media")->Find("MRU")->Find("vellora")->Find("files")->GetElement(0)->Find("file-path")
                ->GetString(),
            "/tmp/Brochure été.vldoc");
}

TEST(UserPreferencesFormatTest, DamagedStoresAreRefused) {
  const std::string good = UserPreferences::Encode(SampleStore());
  // Every truncation fails cleanly.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(Decodes(good.substr(0, n))) << n;

  const std::string header = std::string("VLPF") + '\x01' + '\x00';
  auto u32 = [](uint32 v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string deep = header;
  for (int i = 0; i < 200; ++i) deep += '\x02' + u32(1);  // arrays in arrays
  deep += '\x05' + std::string(8, '\0');
  std::string duplicate = header + '\x01' + u32(2);
  for (int i = 0; i < 2; ++i) duplicate += u32(1) + "k" + '\x05' + std::string(8, '\0');

  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong magic", "VLPX" + good.substr(4)},
      {"wrong version", good.substr(0, 4) + '\x02' + good.substr(5)},
      {"count beyond the end", header + '\x01' + u32(0xffffffff)},
      {"array count beyond the end", header + '\x02' + u32(0x10000000)},
      {"string beyond the end", header + '\x01' + u32(1) + u32(0x7fffffff)},
      {"unknown tag", header + '\x09'},
      {"top level not a dictionary", header + '\x05' + std::string(8, '\0')},
      {"nested too deeply", deep},
      {"duplicate key", duplicate},
      {"bytes after the store", good + '\0'},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decodes(c.bytes)) << c.what;
  std::string why;
  EXPECT_FALSE(UserPreferences::Decode(nullptr, 0, *std::make_unique<V>(), &why));
  EXPECT_FALSE(why.empty());
}

class UserPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { UserPreferences::Reset(); }
  void TearDown() override { UserPreferences::Reset(); }

  vltest::TestHost fHost;
};

TEST_F(UserPreferencesTest, ChangesReachTheFileOnSynchronize) {
  const fs::path file = UserPreferences::GetStoreFile();
  EXPECT_EQ(file, fHost.GetProfileFolder() / "UserPreferences.vlpref");
  EXPECT_TRUE(UserPreferences::GetValue("MRU", "media").IsNone());

  UserPreferences::SetValue("MRU", SampleStore(), "media");
  UserPreferences::SetValue("count", V::MakeInteger(3));
  EXPECT_EQ(UserPreferences::GetValue("MRU", "media"), SampleStore());  // seen before writing
  EXPECT_FALSE(fs::exists(file));

  ASSERT_TRUE(UserPreferences::Synchronize("media"));
  ASSERT_TRUE(fs::exists(file));
  UserPreferences::Reset();  // as a new process would see it
  EXPECT_EQ(UserPreferences::GetValue("MRU", "media"), SampleStore());
  EXPECT_TRUE(UserPreferences::GetValue("count").IsNone());  // its domain was never synchronised

  UserPreferences::SetValue("MRU", V(), "media");
  ASSERT_TRUE(UserPreferences::Synchronize("media"));
  UserPreferences::Reset();
  EXPECT_TRUE(UserPreferences::GetValue("MRU", "media").IsNone());

  for (const auto& entry : fs::directory_iterator(fHost.GetProfileFolder()))
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(UserPreferencesTest, AnotherWritersDomainsSurvive) {
  const fs::path file = UserPreferences::GetStoreFile();
  UserPreferences::SetValue("mine", V::MakeInteger(1));
  // Another process writes its own domain in the meantime.
  V theirs = V::MakeDictionary();
  V values = V::MakeDictionary();
  values.Set("theirs", V::MakeString("kept"));
  theirs.Set("other", values);
  std::ofstream(file, std::ios::binary) << UserPreferences::Encode(theirs);

  ASSERT_TRUE(UserPreferences::Synchronize());
  UserPreferences::Reset();
  EXPECT_EQ(UserPreferences::GetValue("mine").GetInteger(), 1);
  EXPECT_EQ(UserPreferences::GetValue("theirs", "other").GetString(), "kept");
}

TEST_F(UserPreferencesTest, ADamagedFileReadsAsEmptyAndIsReplaced) {
  const fs::path file = UserPreferences::GetStoreFile();
  std::string bytes = UserPreferences::Encode(SampleStore());
  bytes.resize(bytes.size() / 2);
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_TRUE(UserPreferences::GetValue("MRU", "media").IsNone());
  UserPreferences::SetValue("k", V::MakeString("v"));
  ASSERT_TRUE(UserPreferences::Synchronize());
  UserPreferences::Reset();
  EXPECT_EQ(UserPreferences::GetValue("k").GetString(), "v");
}

}  // namespace
