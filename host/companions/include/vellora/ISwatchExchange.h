// The host's swatch exchange service, on the utilities boss: swatch exchange files, which
// carry named swatches from one document to another outside any document database.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/VlFile.h"

class ISwatchList;

constexpr RvIID kSwatchExchangeIID{0x7c1d};

// Why a file did not load or write; also left as the global error code.
constexpr ErrorCode kSwatchExchangeNotOursError = 0xfd3e1;     // no swatch exchange file
constexpr ErrorCode kSwatchExchangeDamagedError = 0xfd3e2;     // truncated or corrupt
constexpr ErrorCode kSwatchExchangeNewerError = 0xfd3e3;       // written by a newer version
constexpr ErrorCode kSwatchExchangeUnresolvedError = 0xfd3e4;  // a base or an ink the list lacks
constexpr ErrorCode kSwatchExchangeReadError = 0xfd3e5;        // missing, unreadable or too large
constexpr ErrorCode kSwatchExchangeWriteError = 0xfd3e6;       // could not be written

class VL_API ISwatchExchange : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchExchangeIID;

  // A file that begins as ours, or one named with the exchange's extension (".vlsw").
  virtual bool16 AcceptsFile(const VlFile& file) = 0;
  // The file's swatches into the list, as one undo step "Load Swatches": a color equal
  // to a swatch of its name is that swatch, another gets a free name, a tint is made on
  // its base (named in the file or the list), a mixed ink on the list's inks of its names.
  // 0, else the error (nothing loaded).
  virtual ErrorCode LoadSwatches(const VlFile& file, ISwatchList* target) = 0;
  // The plain colors, tints and mixed inks among the swatches (with the bases of the
  // tints and the spot colors of the mixed inks' inks) written to the file, replacing it.
  virtual bool16 WriteSwatches(const VlFile& file, const UIDList& swatches) = 0;
};
