// The error data passed with a failed document operation's error code: the document or
// file involved and what its database reported.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

class IDataBase;
class IDocument;

constexpr RvIID kDBErrorInfoIID{0x117};
constexpr ClassID kDBErrorInfoBoss{0x134};

// The first initialisation wins: once a code is set, SetErrorCode and the Init
// operations change nothing, so the first failure reported for an operation is shown.
//
//   InterfacePtr<IDBErrorInfo> info(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
//   info->InitFromDataBase(db);
//   ErrorUtils::RvSetGlobalErrorCode(kOpenDocFailedError, nullptr, info.get());
class IDBErrorInfo : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDBErrorInfoIID;

  // No code, no record, no name.
  virtual void Reset() = 0;
  virtual void SetErrorCode(int32 code) = 0;
  // The database's error record (its state being the code) and the name of its file.
  virtual void InitFromDataBase(IDataBase* db) = 0;
  // The document's name and its database's error record.
  virtual void InitFromDocument(IDocument* document) = 0;
  // The file's name.
  virtual void InitFromFile(const VlFile* file) = 0;
  virtual int32 GetErrorCode() const = 0;
  // The document's or file's name; empty when none was taken.
  virtual RvString GetFileName() const = 0;
  // The database part of an error text (string resource 10900 of plug-in 0x101 with the
  // number and file the record reports); empty when there is nothing to say.
  virtual RvString BuildErrorMessage() const = 0;
  virtual RvString GetExtraMessage() const = 0;

 protected:
  ~IDBErrorInfo() override = default;
};
