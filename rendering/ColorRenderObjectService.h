// The render-object service of color swatches: making, creating, deleting and
// duplicating them. Private to the rendering objects' sources.
#pragma once
#include "rendering/IRenderObjectService.h"
#include "swatchutils/CopyNames.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"

class IDataBase;
class ISwatchList;
class IUIDTransferMap;

namespace rendering {

// The options of one color item of a duplication.
struct DuplicateOptions {
  bool16 makeUnnamed = kFalse;
  bool16 unlock = kFalse;
  bool16 toProcess = kFalse;
};

// What every copying function of one duplication shares.
struct CopyContext {
  IDataBase* source = nullptr;
  IDataBase* target = nullptr;
  IUIDTransferMap* map = nullptr;
  RvString suffix;
  swatchutils::CopyNames* names = nullptr;
};

// The list that receives new swatches of the database and loses deleted ones; one
// reference for the caller.
ISwatchList* QueryTargetSwatchList(IDataBase* db);

// For each color item, its options: read from the command's lists where the use flag
// allows and the item has an entry, false otherwise, so that the three vectors always
// hold one entry per color item.
void ReadDuplicateOptions(const UIDList& colorItems, ICommand* command, bool16 useKeepNamedList,
                          bool16 useUnlockList, bool16 useToProcessList, Q7Vector<DuplicateOptions>* options,
                          RvString* suffix);

class ColorRenderObjectService : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;

  ClassID GetRenderingClass() override;
  IRenderingObject* NewRenderingObject(const IRenderingObject* source) override;
  UID CreateDefaultSwatch(IRvUnknown* listOwner) override;
  UID CreateSwatch(IDataBase* db, IRenderingObject* source) override;
  UID CreateUnnamedSwatch(IDataBase* db, IRenderingObject* source) override;
  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override;
  UIDList* DuplicateSwatches(IDataBase* target, const UIDList& swatches, UIDList* passedOn, ICommand* command,
                             bool16 useKeepNamedList, bool16 useUnlockList, bool16 useToProcessList) override;

  // Shared by the copying functions.
  UID ConvertReferenceToTarget(IDataBase* source, const UID& uid, IDataBase* target, IUIDTransferMap* map);
  // The counterpart the target holds already, made nowhere.
  UID LookUpReferenceInTarget(IDataBase* source, const UID& uid, IDataBase* target);
  UID CreateSwatchFromObject(IRvUnknown* object, IDataBase* target, const RvString& suffix,
                             swatchutils::CopyNames* names);

  // Copying functions: the UID of the copy in the target, kInvalidUID when none is made.
  UID DuplicatePlainColor(const CopyContext& c, const UID& swatch, const DuplicateOptions& o);
  UID DuplicateBlackSwatch(const CopyContext& c, const UID& swatch, const DuplicateOptions& o);
  UID DuplicateTint(const CopyContext& c, const UID& swatch, const DuplicateOptions& o);
  UID DuplicateSpotColor(const CopyContext& c, const UID& swatch, const DuplicateOptions& o);
  UID DuplicateMixedInk(const CopyContext& c, const UID& swatch, const DuplicateOptions& o);
  UID DuplicateMixedInkGroup(const CopyContext& c, const UID& swatch);

 private:
  void ComposeNewColorSwatch(bool16 named, IDataBase* db, IRenderingObject* source, ICommand* command,
                             const UID& base, const RvReal& tint);
};

}  // namespace rendering
