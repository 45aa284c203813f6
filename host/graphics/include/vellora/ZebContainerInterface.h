// Counting of the run-time library's handles and its error object: every handle of the
// graphics library (color spaces, lists, functions) carries references given and taken
// here, and a non-zero error code of a procedure is raised as a CZebError.
#pragma once
#include <exception>
#include <utility>

#include "vellora/Types.h"

// Opaque handles of the graphics library; every kind is counted the same way.
struct RpxObject;
using ZebHandle = const RpxObject*;

// Error codes of the run-time libraries' procedures; 0 is success.
using ZebErr = int32;
constexpr ZebErr kZebNoErr = 0;
constexpr ZebErr kZebBadArgument = -1;   // a nil handle, a handle of the wrong kind, a bad count
constexpr ZebErr kZebOutOfRange = -2;    // an index past the end
constexpr ZebErr kZebNotAvailable = -3;  // the procedure tables are not loaded

class VL_API ZebContainerInterface {
 public:
  // One reference more or less of any handle; nil does nothing. The last release frees it.
  static void AddRef(ZebHandle handle);
  static void Release(ZebHandle handle);
};

// The library's error object, as raised by ZebHandleErrorPublic.
class VL_API CZebError : public std::exception {
 public:
  explicit CZebError(ZebErr code) : fCode(code) {}
  ZebErr GetErrorCode() const { return fCode; }
  const char* what() const noexcept override;

 private:
  ZebErr fCode;
};

// Raises a non-zero code as CZebError; returns for 0.
VL_API void ZebHandleErrorPublic(ZebErr code);
inline void ZebHandleErrorPublic(const CZebError& error) { ZebHandleErrorPublic(error.GetErrorCode()); }

// Owns one reference of a handle and gives it back on every way out.
template <class H>
class ZebHandleHolder {
 public:
  ZebHandleHolder() = default;
  // Adopts the reference the handle carries.
  explicit ZebHandleHolder(H handle) : fHandle(handle) {}
  ~ZebHandleHolder() { ZebContainerInterface::Release(Base(fHandle)); }
  ZebHandleHolder(ZebHandleHolder&& other) noexcept : fHandle(std::exchange(other.fHandle, nullptr)) {}
  ZebHandleHolder& operator=(ZebHandleHolder&& other) noexcept {
    if (this != &other) Reset(other.Forget());
    return *this;
  }
  ZebHandleHolder(const ZebHandleHolder&) = delete;
  ZebHandleHolder& operator=(const ZebHandleHolder&) = delete;

  // Takes a reference of its own of a borrowed handle.
  static ZebHandleHolder Borrow(H handle) {
    ZebContainerInterface::AddRef(Base(handle));
    return ZebHandleHolder(handle);
  }

  H Get() const { return fHandle; }
  explicit operator bool() const { return fHandle != nullptr; }
  // For procedures that fill a handle: the old one is released first.
  H* Put() {
    Reset();
    return &fHandle;
  }
  void Reset(H handle = nullptr) {
    ZebContainerInterface::Release(Base(fHandle));
    fHandle = handle;
  }
  // Hands the reference over to the caller.
  H Forget() { return std::exchange(fHandle, nullptr); }

 private:
  static ZebHandle Base(H handle) { return reinterpret_cast<ZebHandle>(handle); }
  H fHandle = nullptr;
};
