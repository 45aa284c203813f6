// The program-wide swatch utilities on the utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IActiveContext;
class IDataBase;
class IRenderingObject;
class ISwatchList;

constexpr RvIID kSwatchUtilsIID{0x16108};
// DeleteSwatches with nothing to delete.
constexpr ErrorCode kNoDeletableSwatchesError = 0x16312;

// What GetSwatchKind answers; there is no 7.
enum SwatchKind : uint8 {
  kNoneSwatchKind = 0,
  kColorSwatchKind = 1,
  kTintSwatchKind = 2,
  kMixedInkSwatchKind = 3,
  kGroupedMixedInkSwatchKind = 4,
  kMixedInkGroupSwatchKind = 5,
  kGradientSwatchKind = 6,
  kOtherSwatchKind = 8,
};

// A caller's record that lets a run of unique names be handed out without scanning
// the list again; zeroed to start.
struct UniqueNameCache {
  Q7Vector<int32> numbers;  // the numbers in use after the base; 1 is the base itself
  bool16 nameTaken = kFalse;
  bool16 scanned = kFalse;
};

class ISwatchUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchUtilsIID;

  // A name no swatch of the list has, from the wanted name and a suffix.
  virtual RvString GetUniqueSwatchName(ISwatchList* list, const RvString& name, const RvString& suffix,
                                       bool16 forceSuffix, bool16 stripTrailingNumber, UniqueNameCache* cache) = 0;
  virtual RvString GetValueSwatchName(ISwatchList* list, int32 colorSpace, const Q7Vector<RvReal>& values,
                                      bool16 makeUnique) = 0;
  // The list of the context's document, else the session workspace's; one reference.
  virtual ISwatchList* QueryActiveSwatchList(IActiveContext* context) = 0;
  // The swatch list serving the database (the active one for nil), with a reference.
  virtual ISwatchList* QuerySwatchList(IDataBase* db) = 0;
  virtual UID CreateSwatch(const ClassID& swatchClass, IRvUnknown* renderingObject, IDataBase* db,
                           bool16 makeDefault, int32 option) = 0;
  virtual UID CreateSwatchForOwner(const ClassID& swatchClass, IRvUnknown* renderingObject, IRvUnknown* owner,
                                   bool16 makeDefault, int32 option) = 0;
  virtual UIDList DuplicateSwatches(const UIDList& swatches, IRvUnknown* targetOwner, bool16 unnamedCopies,
                                    bool16 processCopies, bool16 resolveConflicts, int32 mode,
                                    const RvString& nameSuffix, bool16 convertValues, bool16 unlockedCopies,
                                    int32 addOption) = 0;
  // Deletes the swatches, their uses going to the replacement, as one command sequence;
  // entries that may not be deleted leave the caller's list. A replacement among them
  // is refused (1) before anything changes.
  virtual ErrorCode DeleteSwatchesWithReplacement(UIDList* swatches, const UID& replacement) = 0;
  // Deletes the swatches without a replacement as one command sequence, their uses going
  // to nothing.
  virtual ErrorCode DeleteSwatches(UIDList* swatches) = 0;
  virtual bool16 PromoteLocalColor(ISwatchList* list, const UID& color, UID* outSwatch) = 0;
  virtual void CollectAliasedAndDerivedSwatches(ISwatchList* list, const UIDList& targets, UIDList* out) = 0;
  virtual void CollectTintsOf(ISwatchList* list, const UIDList& bases, UIDList* tints, Q7Vector<RvReal>* tintValues) = 0;
  virtual void GetMixedInkGroups(ISwatchList* list, UIDList* out) = 0;
  virtual void GetMixedInkGroupMembers(ISwatchList* list, const UIDRef& group, UIDList* out) = 0;
  virtual UID GetOrCreateTintSwatch(const UIDRef& color, const RvReal& tint) = 0;
  virtual UID CreateProcessCMYKSwatch(IRvUnknown* owner, const RvString& name, const RvReal& c, const RvReal& m,
                                      const RvReal& y, const RvReal& k) = 0;
  virtual UID CreateProcessRGBSwatch(IRvUnknown* owner, const RvString& name, const RvReal& r, const RvReal& g,
                                     const RvReal& b) = 0;
  virtual UID CreateProcessLABSwatch(IRvUnknown* owner, const RvString& name, const RvReal& l, const RvReal& a,
                                     const RvReal& b) = 0;
  virtual UID CreateSpotCMYKSwatch(IRvUnknown* owner, const RvString& name, const RvReal& c, const RvReal& m,
                                   const RvReal& y, const RvReal& k) = 0;
  virtual UID CreateSpotRGBSwatch(IRvUnknown* owner, const RvString& name, const RvReal& r, const RvReal& g,
                                  const RvReal& b) = 0;
  virtual UID CreateSpotLABSwatch(IRvUnknown* owner, const RvString& name, const RvReal& l, const RvReal& a,
                                  const RvReal& b) = 0;
  virtual ErrorCode ChangeSwatchToMatch(const UIDRef& target, const UIDRef& source, uint16 flags) = 0;
  virtual ErrorCode ChangeGradientToMatch(const UIDRef& destination, const UIDRef& source) = 0;
  // Whether two mixed inks are made of the same inks; outValues gets swatchB's values in
  // swatchA's ink order.
  virtual bool16 AreColorsEquivalent(IDataBase* databaseA, IDataBase* databaseB, IRenderingObject* swatchA,
                                     IRenderingObject* swatchB, Q7Vector<RvReal>* outValues) = 0;
  virtual bool16 FindTintSwatch(const UID& base, const RvReal& tint, IRvUnknown* listOwner, UIDRef* out) = 0;
  virtual bool16 IsGlobalSwatch(IDataBase* db, const UID& swatch) = 0;
  virtual bool16 IsUnaliasedGlobalSwatch(IDataBase* db, const UID& swatch) = 0;
  virtual bool16 IsSwatchLocked(IDataBase* db, const UID& swatch) = 0;
  virtual UID GetSwatchAliasUID(IDataBase* db, const UID& swatch) = 0;
  virtual bool16 IsReservedSwatch(IDataBase* db, const UID& swatch) = 0;
  virtual bool16 IsSpotColor(const UIDRef& swatch) = 0;
  // A tint or a mixed-ink group member: its base chain ends at another swatch.
  virtual bool16 IsDerivedSwatch(const UIDRef& swatch) = 0;
  virtual bool16 IsTintSwatch(const UIDRef& swatch, UID* outBase = nullptr) = 0;
  virtual bool16 IsMixedInkSwatch(const UIDRef& swatch, UID* outGroup = nullptr) = 0;
  virtual bool16 IsMixedInkGroup(const UIDRef& swatch) = 0;
  virtual bool16 IsPrintingSwatch(const UIDRef& swatch) = 0;
  virtual SwatchKind GetSwatchKind(const UIDRef& swatch, UID* outBase = nullptr) = 0;
  // kInvalidUID when the swatch has no base.
  virtual UID GetBaseSwatchUID(const UIDRef& swatch) = 0;
  // The reserved swatches of the list serving the database.
  virtual UID GetNoneSwatchUID(IDataBase* db) = 0;
  virtual UID GetBlackSwatchUID(IDataBase* db) = 0;
  virtual UID GetPaperSwatchUID(IDataBase* db) = 0;
  virtual UID GetRegistrationSwatchUID(IDataBase* db) = 0;
  virtual UID FindSwatchUIDByName(const RvString& name, IDataBase* db) = 0;
  // The null string for an unnamed color.
  virtual RvString GetSwatchName(IDataBase* db, const UID& swatch) = 0;
  virtual UIDList GetDependentSwatches(IDataBase* db, const UID& swatch) = 0;
  virtual int32 ResolveSwatchInTarget(const UIDRef& source, ISwatchList* targetList, bool16 ask, int32 mode,
                                      UIDRef* outMatch, int32* outResult) = 0;
  virtual void RebaseDependentSwatches(IRvUnknown* owner, const UIDRef& swatch, const UID& newBase) = 0;
  virtual void MergeSpotInks(IRvUnknown* owner, const UIDRef& oldSwatch, const UID& newSwatch) = 0;
  virtual void SetSwatchAlias(IRvUnknown* owner, const UID& swatch, const UID& alias) = 0;
  virtual UID ReplaceSwatch(const UIDRef& source, ISwatchList* targetList, const UIDRef& existing, int32 answer,
                            int32 conflictKind) = 0;
  virtual UID UpdateOrReplaceSwatchColor(ISwatchList* list, const UIDRef& swatch, const RvString& name,
                                         const RvString& secondName, int32 colorSpace, const Q7Vector<RvReal>& values,
                                         const int32& colorModel, bool16 lock, int32 answer) = 0;
  virtual int32 ShowColorNameExistsAlert() = 0;
  virtual int32 AskSwatchConflict(const int32& kind, RvString& name1, bool16 spot, bool16 allowCancel,
                                  const RvString& name2) = 0;
  virtual UID GetOrCreateSwatchForInkName(ISwatchList* list, const RvString& inkName, int32 colorSpace,
                                          const Q7Vector<RvReal>& values) = 0;
  virtual UIDRef CopySwatchToDatabase(const UIDRef& source, IRvUnknown* targetOwner, bool16 resolve,
                                      bool16 makeDefault, int32 option) = 0;
  virtual UIDRef CopyGradientToDatabase(const UIDRef& source, IRvUnknown* targetOwner, UIDList* copiedStops,
                                        bool16 resolve, bool16 makeDefault) = 0;
  virtual UID CreateSwatchFromColorBook(IRvUnknown* owner, const UIDRef& book, int32 entry, const RvString& name,
                                        bool16 lock) = 0;
  virtual RvString GetColorBookName(const RvString& colorName) = 0;
  virtual int32 FindSwatchForInkName(ISwatchList* list, const RvString& inkName, UIDRef* out,
                                     RvString* outBookName) = 0;
  virtual RvString GetAlternateColorBookSuffix(const RvString& suffix) = 0;
  virtual ErrorCode ConvertSwatchValuesToTarget(IRvUnknown* owner, const UIDList& sources, const UIDList& targets,
                                                IDataBase* targetDatabase) = 0;
  virtual int32 ConvertSwatchForTarget(int32 state, bool16 mayAsk, const UIDRef& source, ISwatchList* targetList,
                                       UIDRef* outMatch, bool16 questionFlag) = 0;
  virtual bool16 IsSwatchUsed(IDataBase* db, const UID& swatch, int32 scope) = 0;
  // Clears used and unused and fills them with the swatches of the named part, the
  // unnamed part or both that the content uses and those nothing uses (process-ink
  // swatches nothing uses are in neither). The reserved swatches count as used.
  virtual void GetUsedAndUnusedSwatches(IDataBase* db, UIDList* used, UIDList* unused, intptr_t includeNamed,
                                        bool16 includeUnnamed, int32 scope) = 0;
  // The swatches the swatch is made of: a tint's base, a mixed ink's components, a
  // gradient's stop colors with theirs.
  virtual void CollectComponentSwatches(const UIDRef& swatch, UIDList* out) = 0;
};
