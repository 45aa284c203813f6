// Reading the host's small binary files (color books, swatch exchange files): every read
// is bounded by the bytes that remain, and the first reason a read failed is kept.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "color/IColorData.h"
#include "vlhost/Strings.h"

namespace vlhost {

// The values a color of the space takes; 0 for a space these files do not store.
inline size_t StoredValueCount(int32 space) {
  switch (space) {
    case kRGBColorSpace: return 3;
    case kCMYKColorSpace: return 4;
    case kLABColorSpace: return 3;
    default: return 0;
  }
}

// Fractions for RGB and CMYK, L from 0 to 100 and a, b from -128 to 127 for LAB.
inline bool StoredValueInRange(int32 space, size_t i, double v) {
  if (!std::isfinite(v)) return false;
  if (space == kLABColorSpace) return i == 0 ? v >= 0 && v <= 100 : v >= -128 && v <= 127;
  return v >= 0 && v <= 1;
}

// Little-endian values, strings of a 16-bit length in UTF-8.
class BoundedReader {
 public:
  explicit BoundedReader(std::span<const uint8_t> bytes) : fBytes(bytes) {}

  bool Fail(std::string why) {
    if (fWhy.empty()) fWhy = std::move(why);
    return false;
  }
  const std::string& Why() const { return fWhy; }
  size_t Remaining() const { return fBytes.size() - fAt; }

  bool Bytes(void* out, size_t n, const char* what) {
    if (Remaining() < n) return Fail(std::string("it ends inside ") + what);
    std::memcpy(out, fBytes.data() + fAt, n);
    fAt += n;
    return true;
  }
  bool U8(uint8_t& v, const char* what) { return Bytes(&v, 1, what); }
  bool U16(uint16_t& v, const char* what) {
    uint8_t b[2];
    if (!Bytes(b, 2, what)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t& v, const char* what) {
    uint8_t b[4];
    if (!Bytes(b, 4, what)) return false;
    v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool Real(double& v, const char* what) {
    uint32_t low = 0, high = 0;
    if (!U32(low, what) || !U32(high, what)) return false;
    const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
    std::memcpy(&v, &bits, 8);
    return true;
  }
  bool String(std::string& out, const char* what) {
    uint16_t n = 0;
    if (!U16(n, what)) return false;
    if (n > Remaining()) return Fail(std::string("it ends inside ") + what);
    out.assign(n, '\0');
    if (n && !Bytes(out.data(), n, what)) return false;
    std::u16string check;
    if (!UTF8ToUTF16(out, check) || out.find('\0') != std::string::npos)
      return Fail(std::string(what) + " is not UTF-8 text");
    return true;
  }
  // A count of items of at least `each` bytes.
  bool Count(uint32_t& n, size_t each, const char* what) {
    if (!U32(n, what)) return false;
    if (n > Remaining() / each)
      return Fail("it names " + std::to_string(n) + " " + what + ", more than its bytes hold");
    return true;
  }

 private:
  std::span<const uint8_t> fBytes;
  size_t fAt = 0;
  std::string fWhy;
};

}  // namespace vlhost
