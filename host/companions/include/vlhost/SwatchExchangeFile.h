// Swatch exchange files ("VLSW"): reading and writing their bytes. The exchange service
// (vellora/ISwatchExchange.h) loads them into swatch lists and writes them from swatches.
//
// Layout (integers little-endian): "VLSW", uint16 version (1), uint32 swatch count, then
// per swatch: string name (not empty), uint8 color type (0 to 5), uint8 color model
// (0 process, 1 spot, 2 registration, 3 mixed ink), uint8 color space (5 RGB, 6 CMYK,
// 7 LAB, 9 mixed ink), uint32 value count and the values as float64 (RGB, CMYK and mixed
// ink 0 to 1, L 0 to 100, a and b -128 to 127; three for RGB and LAB, four for CMYK, one
// per ink for a mixed ink), float64 tint (-1 none, else 0 to 100), string base name (the
// tinted color's; empty exactly when the tint is none), uint32 ink count and the ink
// names (a mixed ink's, at least one; none for any other swatch). A string is a uint16
// byte count and UTF-8 bytes. Nothing follows the last swatch.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "vellora/ISwatchExchange.h"
#include "vellora/Types.h"

namespace vlhost {

constexpr uint16_t kSwatchExchangeVersion = 1;
// A swatch exchange file larger than this is refused before it is read.
constexpr std::uintmax_t kLargestSwatchExchangeFile = 16u << 20;

struct SwatchExchangeRecord {
  std::string name;
  int32 type = 0;
  int32 model = 0;
  int32 space = 6;
  std::vector<double> values;
  double tint = -1;
  std::string baseName;
  std::vector<std::string> inkNames;
  friend bool operator==(const SwatchExchangeRecord&, const SwatchExchangeRecord&) = default;
};

struct SwatchExchangeContent {
  std::vector<SwatchExchangeRecord> swatches;
  friend bool operator==(const SwatchExchangeContent&, const SwatchExchangeContent&) = default;
};

// The content of a file's bytes. A file that is not ours gives kSwatchExchangeNotOursError,
// a newer one kSwatchExchangeNewerError, a damaged one kSwatchExchangeDamagedError; the code
// is also set as the global error code with a message saying what is wrong (why, when
// given, gets it too), and out is left empty.
VL_API ErrorCode ReadSwatchExchange(std::span<const uint8_t> bytes, SwatchExchangeContent* out,
                                    std::string* why = nullptr);
VL_API ErrorCode ReadSwatchExchangeFile(const std::filesystem::path& file, SwatchExchangeContent* out,
                                        std::string* why = nullptr);
VL_API std::vector<uint8_t> WriteSwatchExchange(const SwatchExchangeContent& content);

}  // namespace vlhost
