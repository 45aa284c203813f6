// File-system references and the type and creator codes of a file.
#pragma once
#include "vellora/FileUtils.h"
#include "vellora/OFile.h"

namespace orvane::kfx {

class VL_API MacFileUtils {
 public:
  // The reference of a file; fails only for an empty file.
  static bool OFileToFSRef(const OFile& file, FSRef& out);
  static bool FSRefToOFile(const FSRef& ref, OFile& out);
  // Records the four-character type and creator codes with the file, as extended
  // attributes where the file system keeps them ("user.vellora.type",
  // "user.vellora.creator", four bytes each, first character first). Answers whether
  // they were kept; a file system without extended attributes drops them.
  static bool SetCreatorAndType(const OFile& file, uint32 creator, uint32 type);
  // The codes recorded with a file; false (and 0s) when it carries none.
  static bool GetCreatorAndType(const OFile& file, uint32& creator, uint32& type);
};

}  // namespace orvane::kfx
