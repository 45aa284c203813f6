// The schema conversion provider: a step between each two successive schema versions of a
// plug-in, converting the data of every implementation whose schema changes in it.
#include <algorithm>
#include <vector>

#include "vellora/CConversionProvider.h"
#include "vellora/IServiceProvider.h"
#include "vellora/StreamUtil.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Schemas.h"

namespace {

// Turns the loaded schemas into numbered conversion steps and converts implementation data across
// one step at a time. The step list is rebuilt from vlhost::GetSchemas() on each call, so a step
// number keeps its meaning only while the set of schemas stays the same.
// CheckImplementationConversion and ConvertImplementationData both decide through SchemasOf, so
// they agree on whether a step changes an implementation. Class data and implementations that a
// step leaves alone are copied through as they are.
constexpr ImplementationID kSchemaConversionServiceImpl{0xf0e01};
constexpr ImplementationID kSchemaConversionProviderImpl{0x188};

struct Step {
  VersionID from;
  VersionID to;
};

// The steps of every plug-in with schemas, in the order the plug-ins' schemas were loaded.
std::vector<Step> Steps() {
  // One entry per distinct version, however many implementations have a schema at it.
  std::vector<VersionID> versions;
  for (const vlhost::Schema* schema : vlhost::GetSchemas())
    if (std::find(versions.begin(), versions.end(), schema->version) == versions.end())
      versions.push_back(schema->version);
  // Pairing neighbours below needs each plug-in's versions side by side and ascending. Versions
  // loaded as 1.0, 1.2, 1.1 become the steps 1.0 to 1.1 and 1.1 to 1.2.
  std::stable_sort(versions.begin(), versions.end(), [](const VersionID& a, const VersionID& b) {
    return a.plugin != b.plugin ? a.plugin.Get() < b.plugin.Get() : a.IsBelow(b);
  });
  std::vector<Step> steps;
  // A pair that straddles two plug-ins is no step, and a plug-in with a single version adds none.
  for (std::size_t i = 1; i < versions.size(); ++i)
    if (versions[i - 1].plugin == versions[i].plugin) steps.push_back({versions[i - 1], versions[i]});
  return steps;
}

class SchemaConversionService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kConversionProviderService; }
};
VL_HOST_IMPLEMENTATION(SchemaConversionService, kSchemaConversionServiceImpl);

class SchemaConversionProvider : public CConversionProvider {
 public:
  explicit SchemaConversionProvider(IRvUnknown* boss) : CConversionProvider(kInvalidPlugin, boss) {}

  int32 CountConversions() override { return static_cast<int32>(Steps().size()); }
  void GetNthConversion(int32 n, VersionID& from, VersionID& to) override {
    const std::vector<Step> steps = Steps();
    // A step number out of range leaves from and to as the caller set them.
    if (n < 0 || n >= static_cast<int32>(steps.size())) return;
    from = steps[static_cast<std::size_t>(n)].from;
    to = steps[static_cast<std::size_t>(n)].to;
  }

  int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID&, int32 n) override {
    const vlhost::Schema* from = nullptr;
    const vlhost::Schema* to = nullptr;
    return SchemasOf(tag, n, from, to) ? kConverted : kNotConverted;
  }
  // Schemas describe implementation data only, so no step changes a class.
  int32 CheckClassConversion(const ClassID&, const ImplementationID&, int32) override { return kNotConverted; }

  ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID&, int32 n, int32 length,
                                             IRvStream* in, IRvStream* out, int32) override {
    const vlhost::Schema* from = nullptr;
    const vlhost::Schema* to = nullptr;
    if (!SchemasOf(tag, n, from, to)) {
      StreamUtil::CopyData(in, out, length);
      return tag;
    }
    std::string error;
    // A field that cannot be read is reported through the error state ConvertBySchema sets on in;
    // the tag stays the same either way.
    vlhost::ConvertBySchema(*from, *to, in, length, out, error);
    return tag;
  }
  ClassID ConvertClassData(const ClassID& cls, const ImplementationID&, int32, int32 length, IRvStream* in,
                           IRvStream* out, int32) override {
    StreamUtil::CopyData(in, out, length);
    return cls;
  }

  int32 CountPlugins() override { return static_cast<int32>(Plugins().size()); }
  PluginID GetNthPlugin(int32 n) override {
    const std::vector<PluginID> plugins = Plugins();
    return n >= 0 && n < static_cast<int32>(plugins.size()) ? plugins[static_cast<std::size_t>(n)] : kInvalidPlugin;
  }

 private:
  // The schemas of tag at both ends of step n, when they differ.
  static bool SchemasOf(ImplementationID tag, int32 n, const vlhost::Schema*& from, const vlhost::Schema*& to) {
    const std::vector<Step> steps = Steps();
    if (n < 0 || n >= static_cast<int32>(steps.size())) return false;
    // Each end takes the newest schema not above its version. With schemas at 1.0 and 1.2, the
    // step 1.0 to 1.1 finds the 1.0 schema twice and converts nothing, while 1.1 to 1.2 finds
    // both.
    from = vlhost::FindClosestSchema(tag, steps[static_cast<std::size_t>(n)].from);
    to = vlhost::FindClosestSchema(tag, steps[static_cast<std::size_t>(n)].to);
    // Both pointers lead into the same store, so comparing addresses is enough. An implementation
    // whose first schema comes with the step's upper version has no from and is not converted.
    return from && to && from != to;
  }
  // Distinct plug-ins in the order their schemas were loaded, unlike Steps(), which sorts by
  // plug-in ID.
  static std::vector<PluginID> Plugins() {
    std::vector<PluginID> plugins;
    for (const vlhost::Schema* schema : vlhost::GetSchemas())
      if (std::find(plugins.begin(), plugins.end(), schema->version.plugin) == plugins.end())
        plugins.push_back(schema->version.plugin);
    return plugins;
  }
};
VL_HOST_IMPLEMENTATION(SchemaConversionProvider, kSchemaConversionProviderImpl);

}  // namespace
