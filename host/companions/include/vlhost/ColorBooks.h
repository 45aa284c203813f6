// Color-book files ("VLCB"): reading and writing them, and what the session's color-book
// manager skipped. The manager reads every file of <data>/Color Books.
//
// Layout (integers little-endian): "VLCB", uint16 version (1), string book name,
// uint32 kind ('swbk' as 0x7377626b), uint32 entry count, then per entry: string first
// name (not empty), string other name (empty: none), uint8 color model (0 process,
// 1 spot), uint8 color space (5 RGB, 6 CMYK, 7 LAB) and its values as float64 (RGB and
// CMYK 0 to 1, L 0 to 100, a and b -128 to 127), uint8 alternate space (0 none, else as
// the color) and its values. A string is a uint16 byte count and UTF-8 bytes. Nothing
// follows the last entry.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "vellora/Types.h"

namespace vlhost {

constexpr ErrorCode kColorBookDamagedError = 0xfd80a;  // not a color book, or a damaged one
constexpr uint16_t kColorBookVersion = 1;

struct ColorBookColor {
  int32 space = 0;  // 0 none (alternates only), 5, 6 or 7
  std::vector<double> values;
  friend bool operator==(const ColorBookColor&, const ColorBookColor&) = default;
};

struct ColorBookEntry {
  std::string firstName;
  std::string otherName;  // empty: the entry has one name form
  int32 model = 1;        // 0 process, 1 spot
  ColorBookColor color;
  ColorBookColor alternate;
  friend bool operator==(const ColorBookEntry&, const ColorBookEntry&) = default;
};

struct ColorBookContent {
  std::string name;
  uint32 kind = 0x7377626b;
  std::vector<ColorBookEntry> entries;
  friend bool operator==(const ColorBookContent&, const ColorBookContent&) = default;
};

// The content of a book file's bytes. Damaged data gives kColorBookDamagedError, also set
// as the global error code with a message saying what is wrong (why, when given, gets it
// too); out is then left empty.
VL_API ErrorCode ReadColorBook(std::span<const uint8_t> bytes, ColorBookContent* out, std::string* why = nullptr);
VL_API ErrorCode ReadColorBookFile(const std::filesystem::path& file, ColorBookContent* out,
                                   std::string* why = nullptr);
VL_API std::vector<uint8_t> WriteColorBook(const ColorBookContent& book);

// The files of <data>/Color Books that the session's manager left out, with the reason.
struct ColorBookProblem {
  std::filesystem::path file;
  std::string why;
};
VL_API std::vector<ColorBookProblem> SkippedColorBooks();

}  // namespace vlhost
