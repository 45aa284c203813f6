// The user's preferences store: per domain, keys with values that are dictionaries,
// arrays, strings, data, integers or reals. Kept in <profile>/UserPreferences.vlpref,
// written whole through a temporary file and a rename, and read as untrusted data.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellora/RvString.h"

class VL_API UserPrefValue {
 public:
  enum class Kind : uint8 { kNone = 0, kDictionary, kArray, kString, kData, kInteger, kReal };
  struct Entry;
  using Dictionary = std::vector<Entry>;  // in insertion order, keys unique
  using Array = std::vector<UserPrefValue>;
  using Data = std::vector<uint8>;

  UserPrefValue() = default;
  UserPrefValue(const UserPrefValue& other);
  UserPrefValue(UserPrefValue&& other) noexcept;
  UserPrefValue& operator=(const UserPrefValue& other);
  UserPrefValue& operator=(UserPrefValue&& other) noexcept;
  ~UserPrefValue();

  static UserPrefValue MakeDictionary();
  // From entries whose keys are unique (not checked).
  static UserPrefValue MakeDictionary(Dictionary entries);
  static UserPrefValue MakeArray();
  static UserPrefValue MakeString(std::string_view utf8);
  static UserPrefValue MakeString(const char* utf8) { return MakeString(std::string_view(utf8 ? utf8 : "")); }
  static UserPrefValue MakeString(const RvString& text);
  static UserPrefValue MakeData(const uint8* bytes, std::size_t size);
  static UserPrefValue MakeData(Data bytes);
  static UserPrefValue MakeInteger(int64 value);
  static UserPrefValue MakeReal(double value);

  Kind GetKind() const { return fKind; }
  bool IsNone() const { return fKind == Kind::kNone; }
  bool IsDictionary() const { return fKind == Kind::kDictionary; }
  bool IsArray() const { return fKind == Kind::kArray; }
  bool IsString() const { return fKind == Kind::kString; }
  bool IsData() const { return fKind == Kind::kData; }
  bool IsInteger() const { return fKind == Kind::kInteger; }
  bool IsReal() const { return fKind == Kind::kReal; }

  // Scalars; a value of another kind answers "", an empty vector or 0.
  const std::string& GetString() const;
  RvString GetRvString() const;
  const Data& GetData() const;
  int64 GetInteger() const;
  double GetReal() const;

  // Dictionaries (a value of another kind has no keys and ignores changes).
  int32 CountKeys() const;
  // The value under key; nil when absent.
  const UserPrefValue* Find(std::string_view key) const;
  UserPrefValue* Find(std::string_view key);
  // Sets (replacing) or, with a none value, removes the key.
  void Set(std::string_view key, UserPrefValue value);
  void Remove(std::string_view key);
  const Dictionary& GetDictionary() const;

  // Arrays (a value of another kind has no elements and ignores changes).
  int32 CountElements() const;
  // The element at index; nil outside.
  const UserPrefValue* GetElement(int32 index) const;
  UserPrefValue* GetElement(int32 index);
  // Inserts at index (clamped to 0 … count).
  void Insert(int32 index, UserPrefValue value);
  void Append(UserPrefValue value) { Insert(CountElements(), std::move(value)); }
  void RemoveElement(int32 index);
  const Array& GetArray() const;

  // Same kind and contents; reals by their bits (a NaN equals itself, 0 and -0 differ).
  friend VL_API bool operator==(const UserPrefValue& a, const UserPrefValue& b);

 private:
  void Reset();

  Kind fKind = Kind::kNone;
  int64 fInteger = 0;
  double fReal = 0;
  std::string fString;
  Data fData;
  std::unique_ptr<Dictionary> fDictionary;
  std::unique_ptr<Array> fArray;
};

struct UserPrefValue::Entry {
  std::string key;
  UserPrefValue value;
  friend bool operator==(const Entry&, const Entry&) = default;
};

class VL_API UserPreferences {
 public:
  // The host's own domain; other domains (another application's records) are kept in
  // the same store under their names.
  static constexpr std::string_view kApplicationDomain = "vellora";
  // A store nested deeper than this, larger than kMaxStoreSize or holding more than
  // kMaxValues values is refused on read.
  static constexpr int32 kMaxDepth = 64;
  static constexpr std::size_t kMaxStoreSize = 4u << 20;
  static constexpr std::size_t kMaxValues = 256u << 10;

  // The value under key in domain as this process sees it (the store as last read,
  // with this process's changes); a none value when absent.
  static UserPrefValue GetValue(std::string_view key, std::string_view domain = kApplicationDomain);
  // Changes a key; a none value removes it. The change reaches the file with
  // Synchronize.
  static void SetValue(std::string_view key, const UserPrefValue& value,
                       std::string_view domain = kApplicationDomain);
  // Reads the store again, applies this process's pending changes to the domain and
  // writes the store (temporary file, flush, rename), holding the store's lock so that
  // processes do not lose each other's changes. False when the file cannot be written;
  // the changes then stay pending.
  static bool16 Synchronize(std::string_view domain = kApplicationDomain);
  // Drops what was read and every pending change (a host that ends, a test).
  static void Reset();

  // <profile>/UserPreferences.vlpref.
  static std::filesystem::path GetStoreFile();

  // The stored form: the whole store is one dictionary of domains. Decode answers
  // false with a reason for bytes that are not a well-formed store; it never reads
  // beyond size and allocates no more than the bytes can hold.
  static std::string Encode(const UserPrefValue& store);
  static bool Decode(const uint8* bytes, std::size_t size, UserPrefValue& out, std::string* error = nullptr);
};
