// The ordered pages, or spreads, that one print or export job puts out.
//
// Entries may belong to several documents; each keeps the document's file and the
// entry's bounds, so that an entry whose document was closed is found again by its file.
// A job brackets its work with BeginUse and EndUse: documents opened on the way are kept
// open until the outermost EndUse on the thread, then closed (saved first when changed).
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"
#include "vellora/VlFile.h"

class IDataBase;

constexpr RvIID kOutputPagesIID{0xfddf0};
// A boss that carries nothing but an output-page list.
constexpr ClassID kOutputPagesBoss{0xfa800};

class VL_API IOutputPages : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOutputPagesIID;

  // Nesting of a job's use on this thread; the EndUse that brings it below 1 closes the
  // documents output lists opened on this thread and forgets this list's master database.
  virtual void BeginUse() = 0;
  virtual void EndUse() = 0;

  // The master document's database: the one set, else the first entry's; found again by
  // its file (opening it) when it was closed. Nil when there is none.
  virtual IDataBase* GetMasterDataBase() const = 0;
  virtual void SetMasterDataBase(IDataBase* db) = 0;

  virtual bool16 IsSpreadBased() const = 0;
  virtual void SetSpreadBased(bool16 spreads) = 0;

  // Rebuilds the list from page UIDs of the list's database; with spreads, each page's
  // spread once.
  virtual void InitFromUIDList(const UIDList& pages, bool16 spreads) = 0;
  // A new entry with the document's file and the page's (or spread's) bounds.
  virtual void PrependPage(const UIDRef& page) = 0;
  virtual void AppendPage(const UIDRef& page) = 0;
  // The file is kept only when it exists and can be read.
  virtual void AppendPageWithBounds(const UIDRef& page, const VlFile* file, const RvRect& bounds) = 0;
  // Out of range: nothing.
  virtual void RemovePage(int32 index) = 0;
  virtual void Clear() = 0;

  // The first entry with this database and UID; -1 when none.
  virtual int32 IndexOf(const UIDRef& page) const = 0;
  virtual int32 Count() const = 0;
  // With open, an entry whose document is no longer open is found by its file or opened
  // without user interaction; (nil, kInvalidUID) when that fails or out of range.
  virtual UIDRef GetNthUIDRef(int32 index, bool16 open) const = 0;
  // Nil when the entry has no file or out of range.
  virtual const VlFile* GetNthFile(int32 index) const = 0;
  virtual void SetNthBounds(int32 index, const RvRect& bounds) = 0;
  // A default rectangle out of range.
  virtual RvRect GetNthBounds(int32 index) const = 0;

  virtual bool16 GetAuxFlag() const = 0;
  virtual void SetAuxFlag(bool16 flag) = 0;
  // Whether every entry has the first one's width and height; the answer is cached
  // until the list changes or SetAllPagesSameSize sets it.
  virtual bool16 AllPagesSameSize() = 0;
  virtual void SetAllPagesSameSize(bool16 same) = 0;

  virtual void GetName(RvString& out) const = 0;
  virtual void SetName(const RvString& name) = 0;
  // No reference is added; the list holds one on what is set.
  virtual IRvUnknown* GetAttachedObject() const = 0;
  virtual void SetAttachedObject(IRvUnknown* object) = 0;

  // The other list's entries as they stand (files and bounds kept), and its settings.
  virtual void CopyFrom(const IOutputPages* other) = 0;
  // The other list's entries resolved (documents opened when needed), as pages or as
  // their spreads, and its settings.
  virtual void InitFromOutputPages(const IOutputPages* other, bool16 spreads) = 0;

  virtual void SetAssociatedFile(const VlFile& file, bool16 flag) = 0;
  virtual VlFile GetAssociatedFile(bool16* flag) const = 0;
};
