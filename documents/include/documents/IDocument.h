// A document: its name and untitled numbering, state flags, its workspace and saving.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"
#include "vellora/VlFile.h"

class IRvStream;

constexpr RvIID kDocumentIID{0xe02};
constexpr ClassID kDocBoss{0xe01};
constexpr ClassID kDocWorkspaceBoss{0x2202};
constexpr ClassID kSetDocNameCmdBoss{0xe09};

class IDocument : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentIID;

  // Saves to the document's own file.
  virtual ErrorCode Save() = 0;
  // Saves under a new file, which becomes the document's.
  virtual ErrorCode SaveAs(const VlFile& file) = 0;
  // Writes a copy; the document keeps its file.
  virtual ErrorCode SaveACopy(const VlFile& file) = 0;
  virtual void MarkClosed() = 0;
  // True when the database has a file.
  virtual bool16 IsSaved() const = 0;
  virtual bool16 GetFileAccessFlag() const = 0;
  virtual bool16 IsConverted() const = 0;
  virtual void SetConverted() = 0;
  virtual bool16 IsReadOnly() const = 0;
  virtual bool16 IsConversionPending() const = 0;
  virtual void SetConversionPending() = 0;
  virtual bool16 IsModified() const = 0;
  // A nameless document is given an untitled name first.
  virtual void GetName(RvString& name) = 0;
  // Neither marks the document dirty nor broadcasts; the set-name command does that.
  virtual void SetName(const RvString& name) = 0;
  // The document workspace, created on first use.
  virtual UIDRef GetDocWorkSpace() = 0;
  // True when there is no database or it was not opened as the original.
  virtual bool16 IsSecondaryOpenMode() const = 0;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& impl) = 0;

  // Whether MarkClosed has not been called yet.
  virtual bool16 IsOpen() const = 0;
};
