// Alias records: the bytes that find a file again after it was renamed in its folder.
//
// A record is {'VLAL', version, kind, path, device, inode, size, modification time}; a
// minimal record leaves size and time 0. Records come back from stored data, so
// Resolve reads them as untrusted bytes.
#pragma once
#include <cstddef>
#include <vector>

#include "vellora/VlFile.h"

using AliasRecord = std::vector<uint8>;

class VL_API AliasUtils {
 public:
  static constexpr uint32 kAliasMagic = 0x564c414c;  // 'VLAL'
  static constexpr uint16 kAliasVersion = 1;
  // The longest path a record holds.
  static constexpr std::size_t kMaxAliasPath = 4096;

  // A full record of the file, made absolute; a file that does not exist yet gets
  // device and inode 0. False (and an empty record) for an empty file or a path
  // longer than kMaxAliasPath.
  static bool16 Make(const VlFile& file, AliasRecord& out);
  // The same with size and time left 0.
  static bool16 MakeMinimal(const VlFile& file, AliasRecord& out);

  // The file a record names: the recorded path when it is still the same file (device
  // and inode), else the file with that device and inode in the recorded folder (it
  // was renamed), else the recorded path when something exists there, else failure.
  // A damaged record fails. Never asks the user anything.
  static bool16 Resolve(const uint8* bytes, std::size_t size, VlFile& out);
  static bool16 Resolve(const AliasRecord& record, VlFile& out) {
    return Resolve(record.data(), record.size(), out);
  }
  // The path a record holds, without looking at the disk; false for a damaged record.
  static bool16 GetRecordedPath(const uint8* bytes, std::size_t size, VlFile& out);
};
