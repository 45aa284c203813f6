// The boss definitions shipped with the host and the plug-in: an implementation ID or a
// class ID defined twice makes one definition silently take the other's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(BossDefinitions, NoImplementationOrClassIsDefinedTwice) {
  const fs::path source = VELLORA_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const fs::path& folder : {source / "resources", source / "host"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() == ".bosses") files.push_back(entry.path());
  ASSERT_GT(files.size(), 10u);
  const std::regex definition(R"(^\s*(implementation|boss)\s+(0x[0-9a-fA-F]+)\b)");
  std::map<std::string, std::string> seen;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, definition)) continue;
      const std::string key = match[1].str() + " " + match[2].str();
      const std::string where = fs::relative(file, source).string() + ":" + std::to_string(number);
      const auto [at, fresh] = seen.emplace(key, where);
      EXPECT_TRUE(fresh) << key << " at " << where << ", defined before at " << at->second;
    }
  }
}

}  // namespace
