// The convert-mixed-inks command, which the deletion of swatches with a replacement
// processes when mixed inks and mixed-ink groups are left with one ink, and the two
// pieces of its conversion that callers and tests reach on their own.
#pragma once
#include "vellora/IDType.h"
#include "vellora/Q7Vector.h"
#include "vellora/UIDList.h"
#include "vellora/UIDPairList.h"
#include "vellora/UIDRef.h"

class INChannelBuilder;
using RvReal = double;

// Its item list: the mixed inks and groups; ITargetUIDData: the swatch list;
// IListCmdData: every swatch the deletion deletes; IUIDPairListData: the inks that go and
// their replacement swatches (kInvalidUID: removed).
constexpr ClassID kPrivateConvertMixedInkCmdBoss{0x1f35};
constexpr ImplementationID kPrivateConvertMixedInkCmdImpl{0x1f53};

namespace mixedinks {

// The converter of one mixed ink when it reduces to one ink once the inks of the
// replacements are replaced or dropped: one reference for the caller, nil when it does not
// reduce. remainingInk gets the ink; factors and channelPairs get one factor and one pair
// (channel, source) per ink: source ~i takes value i as it is, source i takes factor times
// value i, a negative factor drops the channel.
INChannelBuilder* BuildSingleInkConverter(const UIDRef& mixedInk, const UIDList& inks, const UIDPairList* replacements,
                                          UID* remainingInk, Q7Vector<RvReal>* factors,
                                          Q7Vector<int32>* channelPairs);

// The tint in whole percent of a color with these values under the converter; false when
// the pairs name values or factors the color has not, or the converter gives no finite
// strength within int32's range.
bool ConvertedTint(INChannelBuilder* converter, const Q7Vector<RvReal>& values, const Q7Vector<RvReal>& factors,
                   const Q7Vector<int32>& channelPairs, RvReal* tint);

}  // namespace mixedinks
