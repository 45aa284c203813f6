// What the host's file layer does to names and to the disk outside SQLite (databases' new
// files, file streams, swaps), told to a listener that tests install (none by default): a
// power cut undoes what was not flushed.
#pragma once
#include <filesystem>

#include "vellora/Types.h"

namespace vlhost {

class FileEventListener {
 public:
  virtual ~FileEventListener() = default;
  virtual void Made(const std::filesystem::path& file) = 0;
  // A file about to be made, or emptied and written anew.
  virtual void Opening(const std::filesystem::path& file) = 0;
  // Told before the flush.
  virtual void Flushing(const std::filesystem::path& fileOrFolder, bool folder) = 0;
  // Told before the rename and before the removal.
  virtual void Renaming(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void Removed(const std::filesystem::path& file) = 0;
  // Told before two files trade names.
  virtual void Swapping(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
};

// nullptr: none.
VL_API void SetFileEventListener(FileEventListener* listener);
VL_API FileEventListener* GetFileEventListener();

}  // namespace vlhost
