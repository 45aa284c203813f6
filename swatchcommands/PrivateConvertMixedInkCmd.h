// The convert-mixed-inks command: its state and its steps, spread over two source files
// (gathering, deletions and merging; the conversion into tints).
#pragma once
#include <memory>
#include <unordered_set>

#include "swatchcommands/ConvertMixedInks.h"
#include "vellora/KeyValuePair.h"
#include "vellora/PersistUIDList.h"
#include "vellora/SwatchCommand.h"

class IDataBase;
class IInkUtils;
class ISwatchList;

struct MixedInkRecord {
  PersistUIDList fInkSwatches;
};

struct TintConversion {
  RvReal fTint = 0.0;
  UID fBaseSwatch = kInvalidUID;
};

class PrivateConvertMixedInkCmd : public SwatchCommand {
 public:
  explicit PrivateConvertMixedInkCmd(IRvUnknown* boss);
  ~PrivateConvertMixedInkCmd() override;

  ListLazyNotificationData<UID>* ConstructListNotificationCookie() override;

 protected:
  void Do() override;
  void DoNotify() override;
  RvString* CreateName() override;
  void SetUpTarget() override;

 private:
  void GatherMixedInks(ISwatchList* target, const UIDList& items);
  ErrorCode ConvertMixedInkGroups(IDataBase* db, ISwatchList* target, const UIDPairList* replacements);
  ErrorCode ConvertStandaloneMixedInks(IDataBase* db, ISwatchList* target, const UIDPairList* replacements);
  ErrorCode DeleteMixedInkComponentInks(IDataBase* db, ISwatchList* target);
  ErrorCode MergeConvertedTints(IDataBase* db, ISwatchList* target);
  ErrorCode DeleteConvertedGroups(IDataBase* db, ISwatchList* target);

  // One mixed ink's swatches made tints of its remaining ink's swatch; 1 when it does not
  // reduce to one ink, its ink has no swatch, or a swatch's tint cannot be computed.
  ErrorCode ConvertMixedInk(const UIDRef& mixedInk, const UIDList& swatches, ISwatchList* target,
                            IInkUtils* inkUtils, const UIDPairList* replacements);
  ErrorCode ConvertMixedInksToTints(const UIDList& swatches, INChannelBuilder* converter, const UID& baseSwatch,
                                    const Q7Vector<RvReal>& factors, const Q7Vector<int32>& channelPairs);
  void ResortConvertedSwatches(ISwatchList* target, const UIDList& swatches);
  UID SwatchOfInk(IDataBase* db, UID ink, ISwatchList* target, IInkUtils* inkUtils);

  Q7Vector<KeyValuePair<UID, std::unique_ptr<MixedInkRecord>>> fMixedInkRecords;
  Q7Vector<KeyValuePair<UID, std::unique_ptr<TintConversion>>> fTintConversions;
  Q7Vector<KeyValuePair<UID, std::unique_ptr<UIDList>>> fGroupMembers;
  UIDList fStandaloneMixedInks;
  UIDList fConvertedMixedInks;
  UIDPairList fInkSwatchCache;
};
