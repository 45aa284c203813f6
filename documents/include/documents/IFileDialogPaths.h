// The folders file dialogs last used, remembered per key in two tables, and the path set
// most recently through either.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

class IRvStream;

// The host's file handling finds it by this number on the session workspace.
constexpr RvIID kFileDialogPathsIID{0xfd800};

class IFileDialogPaths : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFileDialogPathsIID;

  virtual void SetFirstPath(const ClassID& key, const RvString& path) = 0;
  // True and the path when the key is known; otherwise false and out untouched.
  virtual bool16 GetFirstPath(const ClassID& key, RvString& out) = 0;
  virtual void SetSecondPath(const ClassID& key, const RvString& path) = 0;
  virtual bool16 GetSecondPath(const ClassID& key, RvString& out) = 0;
  // False while no path was ever set (or the last one set was empty).
  virtual bool16 GetLastUsedPath(RvString& out) = 0;
  virtual ~IFileDialogPaths() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& impl) = 0;
};
