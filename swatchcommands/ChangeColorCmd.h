// The command that changes existing color swatches of one swatch list. From what the
// caller put on its boss it picks one of four ways: a tint change, a base change, an alias
// change or a full change. A full change keeps one record per item, in item order, and
// runs four stages (prepare, validate, update inks, apply); a failure after them rolls the
// records back.
#pragma once
#include <optional>
#include <unordered_set>

#include "vellora/PersistUIDList.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vellora/SwatchCommand.h"
#include "vellora/UIDList.h"

class IDataBase;
class IDocument;
class IInkList;
class IRvInkBossData;
class ISwatchList;

using RvReal = double;

// A full change that the swatches or the command's data do not allow.
constexpr ErrorCode kColorChangeNotAllowedError = 0x1f07;

enum ChangeColorMode : int32 {
  kChangeColorUndecided = 0,
  kChangeColorTint = 1,
  kChangeColorBase = 2,
  kChangeColorAlias = 3,
  kChangeColorFull = 4,
};

// One list of UIDs per item of a full change, appended in item order.
class SwatchUIDListTable {
 public:
  SwatchUIDListTable(IDataBase* db, int32 itemCount);
  ~SwatchUIDListTable();
  SwatchUIDListTable(const SwatchUIDListTable&) = delete;
  SwatchUIDListTable& operator=(const SwatchUIDListTable&) = delete;

  void Append(const UIDList& list);
  // Entry i (0 <= i < GetCount()) as a list of the table's database.
  UIDList GetList(int32 i);
  int32 GetCount() const { return fCount; }
  int32 GetCapacity() const { return fCapacity; }

 private:
  Q7Vector<Q7Vector<UID>> fLists;
  PersistUIDList* fScratchList = nullptr;
  int32 fCapacity = 0;
  int32 fCount = 0;
};

class ChangeColorCmd : public SwatchCommand {
 public:
  explicit ChangeColorCmd(IRvUnknown* boss);
  ~ChangeColorCmd() override;

  ChangeColorMode ChooseMode(const UIDList& items);

  // Puts a swatch whose sort key may have changed back in its sorted place, keeping its
  // display position.
  void RefileSwatch(ISwatchList* list, const UID& swatch);

  ErrorCode ApplyTint(const UIDList& items, const RvReal& tint);
  ErrorCode RestoreTints(const UIDList& items);
  ErrorCode ApplyBase(ISwatchList* list, const UIDList& items, const UID& base);
  // Whether base is one of the items or rests on one through its own bases.
  bool16 BaseRestsOnItems(IDataBase* db, const UIDList& items, UID base) const;
  ErrorCode RestoreBases(ISwatchList* list, const UIDList& items);
  ErrorCode ApplyAlias(ISwatchList* list, const UIDList& items, UID alias);
  ErrorCode AliasSpotInks(IDataBase* db, const UIDList& items, UID alias);
  ErrorCode SetSwatchAliases(ISwatchList* list, const UIDList& items, UID alias);
  ErrorCode RestoreAliases(ISwatchList* list, const UIDList& items);

  // Processes one change-ink command on the ink; a failure stays in the global error code.
  void ChangeSpotInk(IDataBase* db, IDocument* document, IInkList* inkList, const UID& ink, RvString name,
                     int32 colorSpace, Q7Vector<RvReal> values, bool16 keepAlias, const UID& aliasInk);

  // Full change: stage 1 records (ChangeColorPrepare.cpp), stage 2 validates
  // (ChangeColorValidate.cpp), stage 3 updates inks, stage 4 applies, and the rollback
  // (ChangeColorFullStages.cpp).
  // Room in every record for the items and the four tables, before stage 1.
  void BeginFullChange(IDataBase* db, int32 itemCount);
  ErrorCode PrepareFullChange(IDataBase* db, const UIDList& items);
  ErrorCode ValidateFullChange(const UIDList& items);
  ErrorCode UpdateInksForFullChange(IDataBase* db, const UIDList& items);
  ErrorCode ApplyChange(ISwatchList* list, const UIDList& items);
  ErrorCode ApplyFullChange(ISwatchList* list, const UIDList& items);
  ErrorCode RollBackFullChange(ISwatchList* list, const UIDList& items);
  // Deletes the inks the full change freed.
  ErrorCode DeleteFreedInks();

  // Helpers of stages 3 and 4.
  UID AddSpotInk(IDocument* document, IInkList* inkList, IRvInkBossData* source, RvString name,
                 int32 colorSpace, Q7Vector<RvReal> values);
  void ClearInkAliases(IInkList* inkList, const UID& ink);
  void InvalidateColorSpaceCache(IDataBase* db, const UID& swatch);
  void UpdateSwatchScriptType(IDataBase* db, const UID& swatch);
  void RefileSwatchAndTints(IDataBase* db, ISwatchList* list, const UID& swatch);
  bool RefileRenamesAtOnce(ISwatchList* list, const UIDList& items);
  // Whether a named swatch of the list is derived from the swatch; the list is walked once
  // a command, so that renaming many swatches does not walk it for each.
  bool MayHaveTints(IDataBase* db, ISwatchList* list, const UID& swatch);

  // The value name of a color, unique in the list when asked (another swatch than the
  // given one holding it gets a numbered name).
  RvString MakeValueName(ISwatchList* list, const UID& swatch, int32 colorSpace, const Q7Vector<RvReal>& values,
                         bool16 makeUnique);

 protected:
  void SetUpTarget() override;
  void Do() override;
  void DoNotify() override;
  // Whether every item is a color swatch of the target database.
  bool16 ItemsBelongToTarget(IDataBase* db, const UIDList& items) const;
  RvString* CreateName() override;

 public:
  // The records of a change; per-item vectors hold one entry per item in item order and
  // are filled only by the mode that needs them.
  int32 mode = kChangeColorUndecided;
  UIDList inksToDelete;
  // Bases of the list's derived named swatches, found on first need.
  std::optional<std::unordered_set<uint32>> tintedBases;
  Q7Vector<int32> oldColorSpaces;
  Q7Vector<int32> oldColorModels;
  Q7Vector<int32> oldSpecialEditInfos;
  Q7Vector<bool16> oldVisibilities;
  Q7Vector<bool16> oldCanEdits;
  Q7Vector<bool16> oldCanDeletes;
  Q7Vector<Q7Vector<RvReal>> oldColorValues;
  Q7Vector<RvString> oldSwatchNames;
  SwatchUIDListTable* oldInkLists = nullptr;
  SwatchUIDListTable* oldComponentLists = nullptr;
  Q7Vector<RvReal> oldTints;
  Q7Vector<UID> oldBaseUIDs;
  Q7Vector<int32> oldAltColorSpaces;
  Q7Vector<Q7Vector<RvReal>> oldAltColorValues;
  Q7Vector<UID> oldAliasUIDs;
  Q7Vector<int32> oldCreatorIDs;
  Q7Vector<int16> newListIndices;
  SwatchUIDListTable* newInkLists = nullptr;
  SwatchUIDListTable* newComponentLists = nullptr;
  Q7Vector<bool16> takesNewValues;
  Q7Vector<bool16> nameChanges;
  Q7Vector<Q7Vector<RvReal>> newColorValues;
  Q7Vector<int32> newColorSpaces;
  Q7Vector<RvString> newSwatchNames;
  Q7Vector<UID> nameChangedSwatches;
  Q7Vector<bool16> colorSpaceStale;
  Q7Vector<bool16> mixedInkModelChanges;
  Q7Vector<Q7Vector<RvReal>> newAltColorValues;
  Q7Vector<int32> newAltColorSpaces;
};
