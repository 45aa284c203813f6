// One color book (0x7c1b), an object of the color-book manager's database: its entries'
// names and the colors they hand out.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

class IRenderingObject;

constexpr RvIID kColorBookIID{0x7c1b};

class IColorBook : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorBookIID;

  // 1, or 2 for an entry with an other form (0 for an entry the book lacks).
  virtual int32 CountEntryNameForms(int32 entry) = 0;
  // The entry's first name form, or its other form (the first where it has none); marked
  // not translatable when notTranslatable is set. False for an entry the book lacks.
  virtual bool16 GetEntryName(int32 entry, RvString* outName, bool16 notTranslatable, bool16 otherForm) = 0;
  // A new in-memory color (a swatch's rendering object) with the entry's name, color,
  // alternate color and color model; one reference for the caller; nil for an entry the
  // book lacks or when no color class is installed.
  virtual IRenderingObject* QueryEntryRenderingObject(int32 entry) = 0;
  // Asks for an entry on a caller's behalf: the book keeps the request (entry and the two
  // words as given) for the host to serve. kSuccess, or kFailure (also the global error
  // code) for an entry the book lacks.
  virtual ErrorCode EntryRequest(int32 entry, uint32 value1, uint32 value2, int32 flags) = 0;

  virtual RvString GetBookName() = 0;
  virtual uint32 GetBookKind() = 0;
  virtual int32 CountEntries() = 0;
  virtual int32 CountEntryRequests() = 0;
};
