// Views of documents: asking for a document to be drawn again.
#pragma once
#include "vellora/IRvUnknown.h"

class IDocument;

constexpr RvIID kDocViewUtilsIID{0x832};

class IDocViewUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocViewUtilsIID;
  virtual void InvalidateViews(IDocument* document) = 0;
};
