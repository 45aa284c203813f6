// Basic scalar types of the host's interfaces.
#pragma once
#include <cstdint>

#if defined(__GNUC__)
#define VL_API __attribute__((visibility("default")))
#else
#define VL_API
#endif

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using uchar = unsigned char;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// A 16-bit boolean: 0 is false, any other value true.
using bool16 = std::int16_t;
constexpr bool16 kFalse = 0;
constexpr bool16 kTrue = 1;

// Error codes travel as plain int32 values through the global error state.
using ErrorCode = std::int32_t;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;
