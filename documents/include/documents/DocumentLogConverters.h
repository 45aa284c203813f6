// Stream converters that bring document log data written by older versions to the next
// stored form. Each reads the old data from the start of in and writes the new form to
// out in one pass; damaged input answers false and leaves kStreamBadData in out.
#pragma once
#include <optional>

#include "vellora/Types.h"

class IRvStream;

// Feature set of content written by version 4.1: Japanese when the converted document
// recorded major version 2 of the legacy plug-in (0x101), Roman otherwise, also when
// nothing is recorded.
int16 FeatureSetOfLegacyContent(std::optional<int32> recordedLegacyMajor);

// 4.1 to 4.2, with the feature set taken from the document being converted; while no
// content record can be reached, that is Roman.
bool16 ConvertDocumentLogFrom41(IRvStream* in, IRvStream* out);
// 4.1 to 4.2 with a given feature set.
bool16 ConvertDocumentLogFrom41(IRvStream* in, IRvStream* out, int16 featureSet);
// 5.15 to 5.16: the seen flags become exactly 14.
bool16 ConvertDocumentLogFrom515(IRvStream* in, IRvStream* out);
// 5.16 to 5.17: app major and minor become a version string; exactly 15 seen flags.
bool16 ConvertDocumentLogFrom516(IRvStream* in, IRvStream* out);
