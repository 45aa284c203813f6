// The application version string that document log entries carry: the highest version
// among the application's components and the listed plug-ins, worked out once per process.
#include <array>
#include <memory>
#include <vector>

#include <boost/thread/recursive_mutex.hpp>

#include "documents/IDocumentLog.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

using VersionNumbers = std::array<uint32, 4>;

constexpr std::array<PluginID, 3> kApplicationComponents{PluginID{0x101}, PluginID{0x102}, PluginID{0x103}};
// Listed plug-ins above this ID are not the application's own (the first listed one is
// taken whatever its ID).
constexpr uint32 kLastApplicationPluginID = 0x40000;
constexpr uint32 kNumberLimit = 0xffffffffu / 10 - 9;

boost::recursive_mutex gVersionMutex;
std::unique_ptr<RvString> gVersionString;
bool gVersionComputed = false;

// Up to four runs of decimal digits; missing numbers are 0, and a run too long for 32
// bits stops growing instead of wrapping.
VersionNumbers ParseVersion(const RvString& text) {
  VersionNumbers numbers{};
  size_t index = 0;
  bool inRun = false;
  for (char16_t c : text.GetUTF16()) {
    if (c >= u'0' && c <= u'9') {
      inRun = true;
      uint32& n = numbers[index];
      if (n <= kNumberLimit) n = n * 10 + static_cast<uint32>(c - u'0');
      continue;
    }
    if (inRun && ++index == numbers.size()) break;
    inRun = false;
  }
  return numbers;
}

RvString VersionOf(const IPlugInList* list, PluginID plugin) {
  RvString text = list ? list->GetPluginVersionString(plugin) : RvString();
  if (text.IsNull()) return RvString("unknown", RvString::kNoTranslate);
  return text;
}

RvString ComputeVersionString() {
  InterfacePtr<IPlugInList> list(GetExecutionContextSession(), UseDefaultIID());
  std::vector<PluginID> candidates(kApplicationComponents.begin(), kApplicationComponents.end());
  const int32 count = list ? list->GetPluginCount() : 0;
  for (int32 i = 0; i < count; ++i) {
    const PluginID id = list->GetNthPlugin(i);
    if (i > 0 && id.Get() > kLastApplicationPluginID) continue;
    candidates.push_back(id);
  }
  RvString best;
  VersionNumbers bestNumbers{};
  bool first = true;
  for (PluginID candidate : candidates) {
    RvString text = VersionOf(list.get(), candidate);
    const VersionNumbers numbers = ParseVersion(text);
    if (!first && !(numbers > bestNumbers)) continue;
    first = false;
    bestNumbers = numbers;
    best = std::move(text);
  }
  return best;
}

}  // namespace

RvString GetAppVersionString() {
  boost::recursive_mutex::scoped_lock lock(gVersionMutex);
  if (!gVersionString) gVersionString = std::make_unique<RvString>();
  if (!gVersionComputed) {
    *gVersionString = ComputeVersionString();
    gVersionComputed = true;
  }
  return *gVersionString;
}

void ResetAppVersionString() {
  boost::recursive_mutex::scoped_lock lock(gVersionMutex);
  gVersionString.reset();
  gVersionComputed = false;
}
