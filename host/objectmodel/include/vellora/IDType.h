// Typed 32-bit identifiers: one number means different things as a class, an
// interface, an implementation, a service or a plug-in, so the kind travels with it.
#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "vellora/Types.h"

template <class Tag>
class IDType {
 public:
  using value_type = std::uint32_t;
  constexpr IDType() noexcept = default;
  constexpr explicit IDType(std::uint32_t value) noexcept : fValue(value) {}

  constexpr std::uint32_t Get() const noexcept { return fValue; }
  constexpr bool IsValid() const noexcept { return fValue != 0; }

  friend constexpr bool operator==(IDType, IDType) noexcept = default;
  friend constexpr auto operator<=>(IDType, IDType) noexcept = default;

  static constexpr const char* Kind() noexcept { return Tag::kKind; }

 private:
  std::uint32_t fValue = 0;
};

struct ClassIDTag { static constexpr const char* kKind = "class"; };
struct InterfaceIDTag { static constexpr const char* kKind = "interface"; };
struct ImplementationIDTag { static constexpr const char* kKind = "implementation"; };
struct ServiceIDTag { static constexpr const char* kKind = "service"; };
struct PluginIDTag { static constexpr const char* kKind = "plug-in"; };
struct UIDTag { static constexpr const char* kKind = "uid"; };
struct FileTypeInfoIDTag { static constexpr const char* kKind = "file type"; };
struct UserActionCategoryIDTag { static constexpr const char* kKind = "action category"; };

using ClassID = IDType<ClassIDTag>;
using RvIID = IDType<InterfaceIDTag>;
using ImplementationID = IDType<ImplementationIDTag>;
using ServiceID = IDType<ServiceIDTag>;
using PluginID = IDType<PluginIDTag>;
using UID = IDType<UIDTag>;
using FileTypeInfoID = IDType<FileTypeInfoIDTag>;
using UserActionCategoryID = IDType<UserActionCategoryIDTag>;

constexpr ClassID kInvalidClass{0};
constexpr RvIID kInvalidInterfaceID{0};
constexpr ImplementationID kInvalidImpl{0};
constexpr ServiceID kInvalidService{0};
constexpr PluginID kInvalidPlugin{0};
constexpr UID kInvalidUID{0};
constexpr FileTypeInfoID kInvalidFileTypeInfoID{0};

// "class 0xe01": the kind first, then the number in hex.
VL_API std::string FormatID(const char* kind, std::uint32_t value);
template <class Tag>
std::string ToString(IDType<Tag> id) {
  return FormatID(Tag::kKind, id.Get());
}
VL_API std::ostream& PrintID(std::ostream& os, const char* kind, std::uint32_t value);
template <class Tag>
std::ostream& operator<<(std::ostream& os, IDType<Tag> id) {
  return PrintID(os, Tag::kKind, id.Get());
}

template <class Tag>
struct std::hash<IDType<Tag>> {
  std::size_t operator()(IDType<Tag> id) const noexcept { return std::hash<std::uint32_t>{}(id.Get()); }
};
