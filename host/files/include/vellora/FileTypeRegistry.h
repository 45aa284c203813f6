// The host's file types: for each file-type info ID its four-character type and creator
// codes, its current extension and a description.
#pragma once
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

// File-type info IDs of the host's table.
constexpr FileTypeInfoID kDocumentFileTypeInfoID{0x101};
constexpr FileTypeInfoID kEditorialDocumentFileTypeInfoID{0x102};
constexpr FileTypeInfoID kLockFileTypeInfoID{0x10c};
constexpr FileTypeInfoID kRecoveryDataFileTypeInfoID{0x10e};
constexpr FileTypeInfoID kRichTextFileTypeInfoID{0x122};
constexpr FileTypeInfoID kPlainTextFileTypeInfoID{0x123};
constexpr FileTypeInfoID kVelloraInterchangeFileTypeInfoID{0x127};
constexpr FileTypeInfoID kScribantInterchangeFileTypeInfoID{0x12d};
constexpr FileTypeInfoID kScribantInterchangeTemplateFileTypeInfoID{0x132};
constexpr FileTypeInfoID kScribantMarkupFileTypeInfoID{0x13f};

// The creator code of every file the host makes.
constexpr uint32 kHostFileCreator = 0x564c5258;  // 'VLRX'

// One entry. The creator comes first and the type second (a database's file-type pair
// takes them the other way round: type, creator).
struct VL_API FileTypeInfo {
  uint32 fCreator = 0;
  uint32 fFileType = 0;
  RvString fExtension;    // without the dot
  RvString fDescription;  // a key to translate

  uint32 GetFileCreator() const { return fCreator; }
  uint32 GetFileType() const { return fFileType; }
};

class VL_API FileTypeRegistry {
 public:
  // The entry of an ID; false (and an empty entry) for an ID the table lacks.
  static bool16 GetCurrentFileTypeInfo(const FileTypeInfoID& id, FileTypeInfo& out);
  static FileTypeInfo GetCurrentFileTypeInfo(const FileTypeInfoID& id);
  // Its parts; 0 or an empty string for an ID the table lacks.
  static uint32 GetCurrentFileType(const FileTypeInfoID& id);
  static uint32 GetCurrentFileCreator(const FileTypeInfoID& id);
  static RvString GetCurrentFileExtension(const FileTypeInfoID& id);
  // The ID of a file: by the type code recorded with it when there is one, else by
  // its extension (letter case ignored); kInvalidFileTypeInfoID when neither is known.
  static FileTypeInfoID GetFileTypeInfoIDForFile(const VlFile& file);
  // The ID with this type code, kInvalidFileTypeInfoID when none.
  static FileTypeInfoID GetFileTypeInfoIDForType(uint32 fileType);
  // The number of entries and the n-th ID, in table order (invalid outside).
  static int32 CountFileTypes();
  static FileTypeInfoID GetNthFileTypeInfoID(int32 n);
};
