// A service that brings one kind of style of a book's style source into another document
// of the book. Providers announce kStyleSyncService; the book calls each in turn.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

class IDocument;

constexpr RvIID kStyleSyncServiceIID{0xfd200};
constexpr ServiceID kStyleSyncService{0xfc340};

class IStyleSyncService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStyleSyncServiceIID;
  // The interface of the style list the service synchronises.
  virtual RvIID GetStyleListIID() = 0;
  virtual RvString GetGroupName() = 0;
  virtual RvString GetName() = 0;
  virtual bool16 GetFlagA() = 0;
  // Brings the styles of the open document whose file is the style source into the target.
  virtual void SyncStyles(const VlFile& styleSource, IDocument* target) = 0;
  virtual bool16 GetFlagB() = 0;
  // Kept for the book's choice; SyncStyles does not read it.
  virtual void SetSyncEnabled(bool16 enabled) = 0;
  virtual bool16 IsSyncEnabled() = 0;
};
