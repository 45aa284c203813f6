// The outside clipboard, the one other applications would share: an in-process store of
// bytes per flavor, with the flavors promised before their data exists. The command line
// writes flavors from files into it and reads them out to files.
#pragma once
#include <vector>

#include "vellora/DataExchange.h"

namespace vlhost {

// The store of the running process; it lives as long as the process.
VL_API IRvDataObject* OutsideClipboard();
// Empties it: no flavor, no promise.
VL_API void ClearOutsideClipboard();

// Which flavors the host's plain providers import into, and export from, page items.
// Every import reads a rectangle's declared size: a picture frame (top, left, bottom,
// right, 16-bit big-endian) after the 2-byte picture size, which for PICT follows the
// 512-byte header of a PICT file. Every export writes the scrap's items as text lines.
struct ProviderFlavors {
  std::vector<uint32> imports{kPICTExternalFlavor};
  std::vector<uint32> exports{kTEXTExternalFlavor};
};
VL_API void SetProviderFlavors(const ProviderFlavors& flavors);
VL_API ProviderFlavors GetProviderFlavors();

}  // namespace vlhost
