// The pieces the apply hooks of color and None swatches share.
#include "rendering/ApplyHooks.h"

#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/ITextAttrRuns.h"
#include "vellora/ITextAttrSummary.h"
#include "vellora/ITextUIDAttr.h"

namespace applyhooks {

// The index found here also selects the matching entry in the class arrays of the other kinds: a
// tint class at position 2 leads to the color and flag classes at position 2.
int32 ItemTarget(const ClassID (&classes)[3], ClassID cls) {
  for (int32 t = 0; t < 3; ++t)
    if (classes[t] == cls) return t;
  return -1;
}

int32 TextTarget(const ClassID (&classes)[2], ClassID cls) {
  for (int32 t = 0; t < 2; ++t)
    if (classes[t] == cls) return t;
  return -1;
}

// An invalid result has two meanings, and hasData tells them apart: the swatch carries base data
// with no base set, or has no base data at all.
UID BaseOf(IDataBase* db, UID swatch, bool* hasData) {
  InterfacePtr<IPersistUIDData> base(Instantiate<IPersistUIDData>(db, swatch, kBaseUIDDataIID));
  if (hasData) *hasData = base.get() != nullptr;
  return base ? base->GetUID() : kInvalidUID;
}

bool IsMixedInkGroup(IDataBase* db, UID swatch) {
  InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(db, swatch, kColorOverridesIID));
  return overrides && overrides->GetColorType() == kMixedInkGroupColorType;
}

void WalkRuns(IRvUnknown* textModel, int32 start, int32 length, ClassID cls,
              const std::function<void(int32, int32, IRvUnknown*)>& act) {
  InterfacePtr<ITextAttrRuns> runs(textModel, kTextAttrRunsIID);
  if (!runs || length <= 0) return;
  const int32 end = start + length;
  // The attribute is queried afresh at each position, after act has returned, so changes act makes
  // to the text are seen by the next step. Start 10 and length 5 with runs of 3 and 2 give act(10,
  // 3) and act(13, 2).
  for (int32 p = start; p < end;) {
    int32 r = 1;
    InterfacePtr<IRvUnknown> attr(runs->QueryRunAttribute(p, end, cls, r));
    // A run length below 1 would leave p where it is and the loop would not end.
    if (r < 1) r = 1;
    act(p, r, attr.get());
    p += r;
  }
}

void ForEachColorPiece(IRvUnknown* textModel, int32 start, int32 length, ClassID colorClass,
                       ITextAttrSummary* summary, const std::function<void(int32, int32, UID)>& act) {
  const auto eachRun = [&] {
    WalkRuns(textModel, start, length, colorClass, [&](int32 p, int32 r, IRvUnknown* attr) {
      InterfacePtr<ITextUIDAttr> swatch(attr, kTextUIDAttrIID);
      if (swatch) act(p, r, swatch->GetUID());
    });
  };
  if (!summary || !summary->IsAvailable()) return eachRun();
  const int32 n = summary->CountValues(colorClass);
  if (n > 1) return eachRun();
  // A usable summary without a value for the class means there is nothing to act on, so the runs
  // are not walked.
  if (n < 1) return;
  InterfacePtr<ITextUIDAttr> value(static_cast<ITextUIDAttr*>(summary->QueryValue(0, colorClass, kTextUIDAttrIID)));
  if (value) act(start, length, value->GetUID());
}

}  // namespace applyhooks
