// The working profiles of documents.
#pragma once
#include "vellora/IColorProfile.h"

class IDocument;

constexpr RvIID kDocumentProfileProviderIID{0xfd703};

class VL_API IDocumentProfileProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentProfileProviderIID;
  // The document's working profile of the kind (0 RGB, 1 CMYK), one reference for the
  // caller; the session's default for a nil document; nil for another kind.
  virtual IRvUnknown* QueryDocumentProfile(int32 kind, IDocument* document, int32 unused) = 0;
  // True when both are profiles and name the same profile data.
  virtual bool16 AreProfilesEqual(IRvUnknown* a, IRvUnknown* b) = 0;
};
