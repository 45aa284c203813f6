// On a document's root: the bracket that opening a document puts around its conversion.
// While it is open it names an object of the database whose IConvertedObjects is told
// about every object whose data a conversion step rewrote. The same interface hands out
// the factory of the database's content iterators.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/IUsageIterator.h"

constexpr RvIID kConversionBracketIID{0x1ac};
// The class of the bracket object.
constexpr ClassID kConversionBracketBoss{0xf8e00};

class VL_API IConversionBracket : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConversionBracketIID;
  enum State : int32 { kNone = 0, kOpen = 1, kEnded = 2, kCancelled = 3 };

  // Makes a new bracket object in the root's database, deleting the latest bracket's; an
  // open bracket stays as it is.
  virtual void BeginBracket() = 0;
  virtual void EndBracket() = 0;
  virtual void CancelBracket() = 0;
  // The open bracket's object; kInvalidUID when no bracket is open.
  virtual UID GetBracketUID() const = 0;
  // The latest bracket's object and state, open or not (kInvalidUID and kNone before any).
  virtual UID GetLastBracketUID() const = 0;
  virtual int32 GetBracketState() const = 0;
  // The content iterators' factory for the root's database, one reference; nil when the
  // host has none.
  virtual IContentIteratorFactory* QueryContentIteratorFactory() = 0;
};
