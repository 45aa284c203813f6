// The paint attribute utility on the utilities boss: the paint defaults of databases,
// new rendering objects, the render-object services, and the commands that apply and
// remove attributes.
#pragma once
#include <vector>

#include "vellora/InterfacePtr.h"

class AttributeBossList;
class IAttrChangeList;
class ICommand;
class IDataBase;
class IPaintState;
class IRenderingObject;
class IRenderObjectService;
class ISelection;
class UIDList;

constexpr RvIID kPaintAttributeUtilsIID{0x16da};
// The persistence interface: asked for it, the defaults answer their object itself.
constexpr RvIID kDefaultAttributesObjectIID{0x101};

class VL_API IPaintAttributeUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPaintAttributeUtilsIID;

  // The object that holds a database's paint defaults (its workspace; the session's for
  // nil), queried for iid; nil when there is none.
  virtual IRvUnknown* QueryDefaultAttributes(IDataBase* db, RvIID iid = kDefaultAttributesObjectIID) const = 0;
  // The paint target that applying a swatch aims at: 0 fill, 1 stroke.
  virtual int32 GetActivePaintTarget(IDataBase* db) const = 0;
  // A new rendering object of a swatch class in no database, one reference.
  virtual IRenderingObject* CreateRenderingObject(ClassID swatchClass, int32 unused = 0) const = 0;
  // Through the class's render-object service, else a new one with the source's name and flags.
  virtual IRenderingObject* NewRenderingObjectFrom(ClassID swatchClass, const IRenderingObject* source) const = 0;
  virtual IRenderObjectService* QueryRenderObjectService(ClassID swatchClass) const = 0;
  // The object that answers the database's swatch list.
  virtual IRvUnknown* QuerySwatchListOwner(IDataBase* db) const = 0;
  // The attribute classes whose value is a swatch: the paint color classes, then the
  // swatch-referring ones.
  virtual const std::vector<ClassID>& GetSwatchAttributeClasses() const = 0;
  // Commands not yet processed, one reference; nil for an attribute that is none.
  virtual ICommand* CreateApplyAttributeCmd(const IRvUnknown* attr, const UIDList& items, bool16 undoable = kTrue,
                                            bool16 unused = kFalse) const = 0;
  virtual ICommand* CreateApplyAttributeListCmd(const AttributeBossList& attributes, const UIDList& items) const = 0;
  virtual ICommand* CreateRemoveAttributeCmd(ClassID cls, const UIDList& items, bool16 unused = kFalse) const = 0;
  // Applies every attribute of the list to the items in one command; its error code.
  virtual ErrorCode ApplyAttributeList(const AttributeBossList* attributes, void* unused1, void* unused2,
                                       const UIDList& items, bool16 undoable = kTrue, bool16 unused3 = kFalse) const = 0;
  // Enters each class the command applies or removes, with kAttrChangedEverywhere.
  virtual void RecordCommandChanges(const ICommand* cmd, IAttrChangeList* changes) const = 0;
  virtual void RecordRemovedClass(ClassID cls, IAttrChangeList* changes) const = 0;
  virtual IPaintState* QueryPaintState(IDataBase* db, RvIID iid) const = 0;
  // Applies to the selected items; with none selected (nil or empty), makes the attribute
  // the default of the list's database (the session's for none).
  virtual ErrorCode ApplyToSelection(const IRvUnknown* attr, const UIDList* selection) const = 0;
  // Applies to the selection object's items, or to its text range in the text paint class
  // of the attribute's target; an empty one makes the attribute its database's default.
  virtual ErrorCode ApplyToSelection(const IRvUnknown* attr, ISelection& selection) const = 0;
};
