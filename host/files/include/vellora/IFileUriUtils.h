// The host's utility between files and "file:" URIs, on the utilities boss under both
// of its interface IDs.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/URI.h"
#include "vellora/VlFile.h"

constexpr RvIID kFileUriUtilsIID{0x16204};
constexpr RvIID kURIUtilsIID{0x8c4d};

class VL_API IFileUriUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFileUriUtilsIID;

  // "file://" and the absolute path with every byte outside the unreserved set and "/"
  // written as %XX. False (and an empty URI) for an empty file.
  virtual bool16 FileToURI(const VlFile& file, URI& out) const = 0;
  // The file of a "file:" URI with an empty or "localhost" authority; false (and an
  // empty file) for any other URI, a malformed escape or an escaped NUL.
  virtual bool16 URIToFile(const URI& uri, VlFile& out) const = 0;
};
