// On every page item: the commands that copy, paste and delete it, and the items linked
// to it (which go with it when it is deleted).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDList.h"

class ICommand;
class IDataBase;

constexpr RvIID kPageItemCopyCommandsIID{0x2c0a};

class VL_API IPageItemCopyCommands : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageItemCopyCommandsIID;
  // A new command (the caller's reference) that copies the item with its branch into
  // targetDB under targetParent, moved by offset (nil: not moved); its item list then
  // names the copy.
  virtual ICommand* CreateCopyCommand(ICommand* parentCmd, IDataBase* targetDB, const UID& targetParent,
                                      const RvPoint* offset, bool16 flag) = 0;
  virtual ICommand* CreatePasteCommand(ICommand* parentCmd, IDataBase* targetDB, const UID& targetParent,
                                       const RvPoint* offset, bool16 flag) = 0;
  // A new command that deletes the items of the item list its caller gives it, each with
  // its branch.
  virtual ICommand* CreateDeleteCommand(bool16 flag) = 0;
  virtual bool16 HasLinkedItems() const = 0;
  virtual UIDList GetLinkedItems() const = 0;
};
