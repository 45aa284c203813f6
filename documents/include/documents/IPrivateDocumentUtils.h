// Three document operations that each process one command: the document's shared data,
// a document made from shared data, and a quiet command on an object.
#pragma once
#include <boost/shared_ptr.hpp>

#include "vellora/IDocumentSharedData.h"
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

// Served by the session; the number is ours.
constexpr RvIID kPrivateDocumentUtilsIID{0xfdf82};

class IPrivateDocumentUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateDocumentUtilsIID;

  virtual ErrorCode GetDocumentSharedData(const UIDRef& document, boost::shared_ptr<DocumentSharedData>& out) = 0;
  virtual ErrorCode CreateDocumentFromSharedData(const boost::shared_ptr<DocumentSharedData>& shared,
                                                 UIDRef& out) = 0;
  // With the global error state kept as it was.
  virtual ErrorCode ProcessQuietDocumentCommand(const UIDRef& object) = 0;
};
