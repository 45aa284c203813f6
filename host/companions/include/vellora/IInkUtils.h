// The host's ink utilities: the ink list of a database and the swatch that stands for
// an ink.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IDataBase;
class IInkList;
class IRvInkBossData;
class RvString;

constexpr RvIID kInkUtilsIID{0xa24};

class IInkUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkUtilsIID;

  // The ink list of the object that answers the database's swatch list, with a
  // reference; nil when there is none.
  virtual IInkList* QueryInkList(IDataBase* db) = 0;
  // A process ink's process swatch by name, a spot ink's first spot color whose first
  // ink it is; the null reference when none. context: an ink list, swatch list or their
  // owner, nil for the database's own.
  virtual UIDRef GetSwatchForInk(const UIDRef& ink, IRvUnknown* context) = 0;
  // The colorant under which color spaces name the ink's separation: a spot ink's own
  // name, a process ink's process colorant ("Cyan", "Magenta", "Yellow", "Black").
  virtual RvString GetColorantName(const IRvInkBossData* ink) = 0;
  // The ink's name as shown: its own name, process or not.
  virtual RvString GetInkDisplayName(const IRvInkBossData* ink) = 0;
  // True for an ink that callers walking a list for spot inks pass over: one the list
  // does not hold, one without ink data, or a process ink.
  virtual bool16 TestInk(IInkList* inkList, const UIDRef& ink) = 0;
  // The ink of the list that stands for an ink of it: the end of its alias chain, or
  // kInvalidUID for an ink that is no alias (and one the list does not hold). For the ink
  // answered (else the ink itself): its name, whether it is a process ink, and the color
  // space and values of the swatch that stands for it (kNoColorSpace and none without one).
  virtual UID ResolveInk(IInkList* inkList, const UID& ink, RvString* name, bool16* isProcess, int32* colorSpace,
                         Q7Vector<RvReal>* values) = 0;
  // The inks of the list that take part in aliasing, in list order: which 0 the inks
  // aliased to another ink of the list, 1 those and the inks they are aliased to.
  virtual UIDList GetAliasingInks(IInkList* inkList, int32 which) = 0;
  virtual ~IInkUtils() = default;
};

using IInkSwatchUtils = IInkUtils;
