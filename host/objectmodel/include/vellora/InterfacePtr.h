// Scoped holder of one counted interface reference.
#pragma once
#include <utility>

#include "vellora/IRvUnknown.h"

template <class T>
class InterfacePtr {
 public:
  InterfacePtr() noexcept = default;
  // Adopts a reference that the caller already holds (a Query… or Create… result).
  explicit InterfacePtr(T* adopted) noexcept : fPtr(adopted) {}
  // Queries another interface of the same boss.
  InterfacePtr(const IRvUnknown* from, UseDefaultIID) : InterfacePtr(from, T::kDefaultIID) {}
  InterfacePtr(const IRvUnknown* from, RvIID iid)
      : fPtr(from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr) {}
  template <class U>
  InterfacePtr(const InterfacePtr<U>& from, UseDefaultIID) : InterfacePtr(from.get(), T::kDefaultIID) {}
  template <class U>
  InterfacePtr(const InterfacePtr<U>& from, RvIID iid) : InterfacePtr(from.get(), iid) {}

  InterfacePtr(const InterfacePtr& other) noexcept : fPtr(other.fPtr) {
    if (fPtr) fPtr->AddRef();
  }
  InterfacePtr(InterfacePtr&& other) noexcept : fPtr(std::exchange(other.fPtr, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(fPtr, other.fPtr);
    return *this;
  }
  ~InterfacePtr() {
    if (fPtr) fPtr->Release();
  }

  T* get() const noexcept { return fPtr; }
  T* operator->() const noexcept { return fPtr; }
  T& operator*() const noexcept { return *fPtr; }
  explicit operator bool() const noexcept { return fPtr != nullptr; }
  bool operator==(const InterfacePtr& o) const noexcept { return fPtr == o.fPtr; }

  // Hands the reference to the caller.
  [[nodiscard]] T* forget() noexcept { return std::exchange(fPtr, nullptr); }
  void reset(T* adopted = nullptr) noexcept {
    if (fPtr) fPtr->Release();
    fPtr = adopted;
  }

 private:
  T* fPtr = nullptr;
};
