// A render-object service: makes, creates, deletes and duplicates the swatches of one
// swatch class. Providers announce kRenderObjectService.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class ICommand;
class IDataBase;
class IRenderingObject;

constexpr ServiceID kRenderObjectService{0x6e04};
constexpr RvIID kRenderObjectServiceIID{0x6e43};

class IRenderObjectService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRenderObjectServiceIID;

  virtual ClassID GetRenderingClass() = 0;
  virtual IRenderingObject* NewRenderingObject(const IRenderingObject* source) = 0;
  virtual UID CreateDefaultSwatch(IRvUnknown* listOwner) = 0;
  virtual UID CreateSwatch(IDataBase* db, IRenderingObject* source) = 0;
  virtual UID CreateUnnamedSwatch(IDataBase* db, IRenderingObject* source) = 0;
  // Deletes the swatches of the service's class; every other one goes to passedOn.
  virtual ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) = 0;
  // Nil when the service duplicated nothing.
  virtual UIDList* DuplicateSwatches(IDataBase* target, const UIDList& swatches, UIDList* passedOn,
                                     ICommand* duplicateCommand, bool16 useKeepNamedList, bool16 useUnlockList,
                                     bool16 useToProcessList) = 0;
  virtual ~IRenderObjectService() = default;
};
