// What the command that recovers one document is told: where the document's file and
// its recovery data are, and what it answers back.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

// On the recovery command's boss.
constexpr RvIID kRecoverDocumentCmdDataIID{0xe0f};
// The command the host processes at start-up to recover the previous run's documents.
constexpr ClassID kStartRecoveryCmdBoss{0xe0e};

// Answers of a recovery command that the start-up recovery acts on.
constexpr ErrorCode kRecoverFileNotFound = 260;      // the document's file is gone: asked to postpone
constexpr ErrorCode kRecoverNothingToRecover = 262;  // nothing names a document
// Another process holds the document open: its entry stays for a later start-up.
constexpr ErrorCode kRecoverDocumentInUse = 264;
// The recovery data could not be read and was set aside: the message says so, also for a
// document never saved.
constexpr ErrorCode kRecoverDataUnreadable = 265;

class IRecoverDocumentCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRecoverDocumentCmdDataIID;

  virtual void SetDocPath(const RvString& path) = 0;
  virtual void SetSecondPath(const RvString& path) = 0;
  virtual void SetKind(int32 kind) = 0;
  // Non-zero asks the recovery to show the recovered document.
  virtual void SetResult(const int16& result) = 0;
  virtual void SetFlag(bool flag) = 0;
  virtual void SetInt(int32 value) = 0;
  virtual const RvString& GetDocPath() const = 0;
  virtual const RvString& GetSecondPath() const = 0;
  virtual int32 GetKind() const = 0;
  virtual const int16& GetResult() const = 0;
  virtual bool16 GetFlag() const = 0;
  virtual int32 GetInt() const = 0;
};
