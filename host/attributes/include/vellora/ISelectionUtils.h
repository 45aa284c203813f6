// The session's selection: page items of one document, or a range of one story.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

constexpr RvIID kSelectionUtilsIID{0x16103};
constexpr RvIID kSelectionIID{0xfd621};

// The selection object, on the session; it answers IGraphicAttributeSuite too.
class VL_API ISelection : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSelectionIID;

  virtual bool16 IsEmpty() const = 0;
  virtual bool16 IsTextSelection() const = 0;
  // The selected page items (empty for a text selection).
  virtual const UIDList& GetItems() const = 0;
  virtual const UIDRef& GetStory() const = 0;
  virtual int32 GetTextStart() const = 0;
  virtual int32 GetTextLength() const = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual void SelectItems(const UIDList& items) = 0;
  virtual void SelectText(const UIDRef& story, int32 start, int32 length) = 0;
  virtual void Deselect() = 0;
  virtual ~ISelection() = default;
};

class VL_API ISelectionUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSelectionUtilsIID;

  // The session's selection, no reference added; nil without a session.
  virtual ISelection* GetActiveSelection() const = 0;
  // An interface of the active selection (IGraphicAttributeSuite, IScrapSuite), one reference.
  virtual IRvUnknown* QuerySuite(RvIID suite) const = 0;
};
