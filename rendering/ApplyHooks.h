// What the apply hooks of color and None swatches share: the paint classes by target,
// the tolerance of tints, reading an object of a database, and the pieces of a text
// range that the hooks act on.
#pragma once
#include <cmath>
#include <functional>

#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/ISession.h"
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

class ITextAttrSummary;

namespace applyhooks {

constexpr double kTolerance = 1e-8;
inline bool IsNoTint(double t) { return !(std::abs(t + 1) >= kTolerance); }
inline bool IsFull(double t) { return std::abs(t - 100) < kTolerance; }
inline bool IsZero(double t) { return std::abs(t) < kTolerance; }

// The paint target of a page-item class of the given kind (color, tint or flag), or -1.
int32 ItemTarget(const ClassID (&classes)[3], ClassID cls);
// The text paint target of a text class of the given kind, or -1.
int32 TextTarget(const ClassID (&classes)[2], ClassID cls);

template <class I>
InterfacePtr<I> Instantiate(IDataBase* db, UID uid, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(db && uid.IsValid() ? static_cast<I*>(db->Instantiate(uid, iid)) : nullptr);
}

// A swatch's base, kInvalidUID when it has none (or has no base data at all: hasData false).
UID BaseOf(IDataBase* db, UID swatch, bool* hasData = nullptr);
bool IsMixedInkGroup(IDataBase* db, UID swatch);

// Walks the runs of cls over [start, start + length): act(p, r, attribute of the run).
void WalkRuns(IRvUnknown* textModel, int32 start, int32 length, ClassID cls,
              const std::function<void(int32, int32, IRvUnknown*)>& act);
// The pieces of the range by the swatch its color class K names: with a usable summary
// of one value the whole range once, of several values (or none usable) each run of K.
void ForEachColorPiece(IRvUnknown* textModel, int32 start, int32 length, ClassID colorClass,
                       ITextAttrSummary* summary, const std::function<void(int32, int32, UID)>& act);

}  // namespace applyhooks
