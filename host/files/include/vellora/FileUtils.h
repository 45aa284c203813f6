// File utilities: comparing files, files as strings, the host's folders and swapping
// two files in place.
#pragma once
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

// A file reference as older file calls take it. Here it is the file itself.
struct FSSpec {
  VlFile fFile;
};
// A file-system reference to an existing object. Here it is the file itself.
struct FSRef {
  VlFile fFile;
};

// Access values of CanOpen.
enum FileAccess : int32 { kFileAccessRead = 0, kFileAccessWrite = 2 };

class VL_API FileUtils {
 public:
  // The same object on disk (device and inode) when both exist, else the same path
  // after both are made absolute and normal. Two empty files are equal.
  static bool16 IsEqual(const VlFile& a, const VlFile& b);

  // The full path as text, not translatable; empty for an empty file.
  static RvString SysFileToRvString(const VlFile& file);
  static void SysFileToRvString(const VlFile& file, RvString& out) { out = SysFileToRvString(file); }
  // The same conversions both ways (a path as text, not translatable).
  static void VlFileToRvString(const VlFile& file, RvString& out) { out = SysFileToRvString(file); }
  static void RvStringToVlFile(const RvString& text, VlFile& out) { out = VlFile(text); }

  // The leaf name, extension included, not translatable; empty for an empty file.
  static RvString GetFileName(const VlFile& file);
  static void GetFileName(const VlFile& file, RvString& out) { out = GetFileName(file); }

  // The host's profile folder: the running host's, else $XDG_CONFIG_HOME/vellora (or
  // ~/.config/vellora). Not created here.
  static VlFile GetProfileFolder();
  // The folder of recovery data: <profile>/Recovery whatever the name; not created here.
  static VlFile GetRecoveryFolder(const RvString& name);
  static void GetRecoveryFolder(const RvString& name, VlFile& out) { out = GetRecoveryFolder(name); }
  // The host's data folder (vlhost::SetDataFolder, else $XDG_DATA_HOME/vellora or
  // ~/.local/share/vellora).
  static VlFile GetDataFolder();
  // <data>/Presets/<name>; every locale shares it. A name that is not one path
  // component gives an empty file and false.
  static bool16 GetPresetsFolder(VlFile* out, const RvString& name, const RvLocaleId& locale);
  // The folder of the running executable (the main bundle); false when it cannot tell.
  static bool16 GetMainBundleFolder(VlFile& out);

  // Appends one path component. A component with "/", NUL, or equal to "." or ".." is
  // refused: false and the file unchanged. An empty file stays empty (false).
  static bool16 AppendPath(VlFile* file, const RvString& component);

  // Exchanges the contents of two files in one step: both are flushed to disk, their
  // names swapped atomically (renameat2 RENAME_EXCHANGE), then their folders flushed.
  // Both must exist and lie on one file system. Answers 0, else the errno of the call
  // that failed; nothing is swapped then.
  static ErrorCode SwapFiles(const VlFile& first, const VlFile& second);

  // Whether the file is a regular file that this process can open for reading
  // (kFileAccessRead) or writing (kFileAccessWrite) now. Opening is tried without
  // blocking and without creating or truncating anything.
  static bool16 CanOpen(const VlFile& file, int32 access);

  // File specifications are the files themselves: these fail only for an empty file.
  static bool16 VlFileToFSSpec(const VlFile& file, FSSpec& out);
  static bool16 FSSpecToVlFile(const FSSpec& fileSpec, VlFile& out);
};
