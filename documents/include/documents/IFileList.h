// The application's recent files, newest first, with the changes broadcast on its boss.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

constexpr RvIID kFileListIID{0xe11};
// Changes broadcast on the boss's subject under protocol kFileListIID.
constexpr ClassID kFileListMaxChangedMsg{0xe21};  // SetMaxFiles dropped entries; no changed-by
constexpr ClassID kFileListAddedMsg{0xe22};       // changed-by: the VlFile added
constexpr ClassID kFileListRemovedMsg{0xe23};     // changed-by: the VlFile asked for

class IFileList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFileListIID;

  virtual int32 GetMaxFiles() = 0;
  // A negative maximum is taken as 0. Drops the oldest entries beyond it.
  virtual void SetMaxFiles(int32 maximum) = 0;
  virtual int32 CountFiles() = 0;
  // The entry's file, found again through its alias when it has moved; nil outside the
  // list. The list keeps the file.
  virtual const VlFile* GetNthFile(int32 index) = 0;
  // The entry's path as it was when the entry was made; nil outside the list.
  virtual const RvString* GetNthName(int32 index) = 0;
  // Puts the file first, dropping the oldest entry when the list is full.
  virtual void AddFile(const VlFile* file) = 0;
  virtual void RemoveFile(const VlFile* file) = 0;
  virtual bool16 IsSuspended() = 0;
};
