// The swatch list of a document workspace or of the application: named swatches sorted
// by name first, unnamed ones after them, a display order over the named ones and the
// four reserved swatches. The UI color lists share the interface.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

class IColorData;
class IGradientData;
class IRvStream;
class RvString;
class UIDList;

class ISwatchList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchListIID;

  virtual void InitializeList() = 0;
  // The null reference when nothing matches.
  virtual UIDRef FindSwatchByName(const RvString& name) = 0;
  virtual UIDRef FindSwatchByColorValues(const int32& colorSpace, const Q7Vector<RvReal>& values) = 0;
  virtual UIDRef FindSwatchByColorData(const IColorData* color) = 0;
  virtual UIDRef FindSwatchByGradient(const IGradientData* gradient) = 0;
  // -1 when absent.
  virtual int32 IndexOf(const UID& swatch) const = 0;
  // -1 when absent or not displayed.
  virtual int32 GetDisplayPosition(const UID& swatch) const = 0;
  // Named and unnamed together.
  virtual int32 CountSwatches() const = 0;
  virtual int32 CountDisplayed() const = 0;
  // 0 for a list that keeps no named part.
  virtual int32 CountNamedSwatches() const = 0;
  // Positions outside the list answer the null reference.
  virtual UIDRef GetNthSwatch(int32 i) const = 0;
  virtual UIDRef GetNthDisplayedSwatch(int32 i) const = 0;
  virtual UIDRef GetNthNamedSwatch(int32 i) const = 0;
  virtual void AddSwatch(const UID& swatch) = 0;
  virtual void RemoveSwatch(const UID& swatch) = 0;
  virtual void RemoveSwatches(const UIDList& swatches) = 0;
  // Positions outside the list change nothing.
  virtual void MoveSwatch(int32 from, int32 to) = 0;
  virtual void ResetDisplayOrder() = 0;
  // kInvalidUID when the list has none.
  virtual UID GetBlackSwatchUID() = 0;
  virtual UID GetPaperSwatchUID() = 0;
  virtual UID GetRegistrationSwatchUID() = 0;
  virtual UID GetNoneSwatchUID() = 0;
  // Advances with every change of the entries or their order, undone, redone and read ones
  // too, so that what was read from the list may be kept while the count stands. 0 for a
  // list that keeps no count.
  virtual uint64 GetChangeCount() const { return 0; }
  virtual ~ISwatchList() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
