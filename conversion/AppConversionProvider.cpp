// The plug-in's conversion provider for its own stored data: the document log across
// three format changes and the color rendering object across one. It renumbers nothing.
#include <algorithm>
#include <array>
#include <iterator>

#include "documents/DocErrorIDs.h"
#include "documents/DocumentLogConverters.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "rendering/ConvertOldColorRecord.h"
#include "vellora/CConversionProvider.h"

namespace {

// One constant table, kSteps, drives everything: a conversion index is a position in it, and each
// entry joins two versions to the implementations whose data changed between them. The check and
// the conversion both go through ConverterOf, so they agree on what a step touches. IDs come back
// as they went in, and class data is left unconverted.
constexpr ImplementationID kAppConversionProviderImpl{0x1de};
constexpr ImplementationID kDocumentLogImpl{0x1d8};
constexpr ImplementationID kColorRenderingObjectImpl{0x1f10};

using Converter = void (*)(IRvStream* in, IRvStream* out);

// What one step converts: an implementation and the converter of its data.
struct ConvertedData {
  ImplementationID impl;
  Converter convert;
};

struct Step {
  VersionID from;
  VersionID to;
  std::array<ConvertedData, 2> data;  // unused entries have kInvalidImpl
};

// These wrappers give the log converters the signature of Converter; ConvertOldColorRecord goes
// into the table directly, so it must keep that signature itself.
void LogFrom41(IRvStream* in, IRvStream* out) { ConvertDocumentLogFrom41(in, out); }
void LogFrom515(IRvStream* in, IRvStream* out) { ConvertDocumentLogFrom515(in, out); }
void LogFrom516(IRvStream* in, IRvStream* out) { ConvertDocumentLogFrom516(in, out); }

// A log at 5.15 passes index 1 and then index 2 to reach 5.17. The table has no step from 4.2 of
// the legacy plug-in to 5.15.
const std::array<Step, 3> kSteps{{
    {{4, 1, kQuireLegacyPluginID},
     {4, 2, kQuireLegacyPluginID},
     {{{kDocumentLogImpl, LogFrom41}, {kColorRenderingObjectImpl, ConvertOldColorRecord}}}},
    {{5, 15, kQuirePluginID}, {5, 16, kQuirePluginID}, {{{kDocumentLogImpl, LogFrom515}, {kInvalidImpl, nullptr}}}},
    {{5, 16, kQuirePluginID}, {5, 17, kQuirePluginID}, {{{kDocumentLogImpl, LogFrom516}, {kInvalidImpl, nullptr}}}},
}};

// The converter of the step for the implementation; nil when the step leaves it alone.
Converter ConverterOf(int32 n, const ImplementationID& tag) {
  // Refusing an invalid tag here keeps it from matching the kInvalidImpl entries that pad a step.
  if (n < 0 || static_cast<size_t>(n) >= kSteps.size() || !tag.IsValid()) return nullptr;
  const auto& data = kSteps[n].data;
  auto found = std::find_if(data.begin(), data.end(), [&](const ConvertedData& d) { return d.impl == tag; });
  return found == data.end() ? nullptr : found->convert;
}

class AppConversionProvider : public CConversionProvider {
 public:
  explicit AppConversionProvider(IRvUnknown* boss) : CConversionProvider(kQuireLegacyPluginID, boss) {}

  int32 CountConversions() override { return static_cast<int32>(kSteps.size()); }
  void GetNthConversion(int32 n, VersionID& from, VersionID& to) override {
    if (n < 0 || static_cast<size_t>(n) >= kSteps.size()) return;
    from = kSteps[n].from;
    to = kSteps[n].to;
  }
  int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID&, int32 n) override {
    return ConverterOf(n, tag) ? kConverted : kNotConverted;
  }
  int32 CheckClassConversion(const ClassID&, const ImplementationID&, int32) override { return kNotConverted; }

  ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID&, int32 n, int32 length,
                                             IRvStream* in, IRvStream* out, int32) override {
    Converter convert = ConverterOf(n, tag);
    // Without a converter, or with no data, nothing is written to out, not even a copy. Callers
    // therefore need a kConverted answer for the same tag and index first. The length is not
    // passed on, so each converter must find the end of its data itself.
    if (convert && length >= 1 && in && out) convert(in, out);
    return tag;
  }
  ClassID ConvertClassData(const ClassID& cls, const ImplementationID&, int32, int32, IRvStream*, IRvStream*,
                           int32) override {
    return cls;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(AppConversionProvider, kAppConversionProviderImpl);
