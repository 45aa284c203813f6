// The change-mixed-ink-group command: renames a group and the children named after it,
// changes its inks position by position or replaces inks by colors (recomputing every
// child's tints), or turns every child into a process color; a group left without a spot
// ink dissolves. The state it keeps while it runs is below, in the order it is filled.
#pragma once
#include <string>
#include <vector>

#include "vellora/INChannelUtils.h"
#include "vellora/PersistUIDList.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vellora/SwatchCommand.h"
#include "vellora/UIDList.h"

class IDataBase;
class ISwatchList;
class IMixedInkGroupOptionCmdData;

using RvReal = double;

enum ChildRegenerationMode : int16 { kRegenerateForChange = 0, kRegenerateForConversion = 1 };

// One counted reference to a tint transform: adopted from the call that made it,
// released when replaced and with its holder.
class TintTransformRef {
 public:
  TintTransformRef() = default;
  ~TintTransformRef() { Reset(nullptr); }
  TintTransformRef(const TintTransformRef&) = delete;
  TintTransformRef& operator=(const TintTransformRef&) = delete;
  void Reset(TintTransform* adopted) {
    if (fTransform) fTransform->Release();
    fTransform = adopted;
  }
  TintTransform* Get() const { return fTransform; }
  explicit operator bool() const { return fTransform != nullptr; }

 private:
  TintTransform* fTransform = nullptr;
};

class ChangeMixedInkGroupCmd : public SwatchCommand {
 public:
  explicit ChangeMixedInkGroupCmd(IRvUnknown* boss);
  ~ChangeMixedInkGroupCmd() override;

  ListLazyNotificationData<UID>* ConstructListNotificationCookie() override;

 protected:
  void Do() override;
  void DoNotify() override { SwatchCommand::DoNotify(); }
  RvString* CreateName() override;
  void SetUpTarget() override;

 private:
  ErrorCode RunChange(ISwatchList* list, const UIDRef& item, IMixedInkGroupOptionCmdData* options);
  ErrorCode ApplyGroupChange(ISwatchList* list, const UIDRef& item);
  ErrorCode ConvertGroupToProcess(ISwatchList* list, const UIDRef& item);
  void CommitGroupChange();
  void KeepGroupDisplayPosition(ISwatchList* list);
  void KeepChildDisplayPositions(ISwatchList* list, const UIDList& kids);
  ErrorCode DeleteGroupSwatch(ISwatchList* list);
  ErrorCode ApplyInkListChanges(ISwatchList* list, const UIDList& inksToAdd, const UIDList& inksToRemove);
  void RegenerateMixedInkChildren(ISwatchList* list, const UIDList& kids, ChildRegenerationMode mode);

  // The ink-list change (MixedInkGroupInks.cpp).
  ErrorCode PrepareMixedInkGroupInkChange(ISwatchList* list, const UIDRef& item, UIDList* addedInks,
                                          UIDList* removedInks);
  ErrorCode ChangeMixedInkGroupInks(ISwatchList* list, const UIDRef& item, const UIDList& secondList,
                                    UIDList* addedInks, UIDList* removedInks);
  ErrorCode RemapMixedInkTints(ISwatchList* list, const UIDRef& item, const UIDList& oldList, const UIDList& newList,
                               UIDList* addedInks, UIDList* removedInks);

  IMixedInkGroupOptionCmdData* fOptions = nullptr;  // lent for the time of Do

  UIDRef group = UIDRef::gNull;
  PersistUIDList oldInks;
  PersistUIDList newInks;
  PersistUIDList oldComponentSwatches;
  PersistUIDList newComponentSwatches;
  UIDList children;
  Q7Vector<RvReal> oldGroupValues;
  Q7Vector<RvReal> newGroupValues;
  bool16 groupDeleted = kFalse;
  bool16 groupDissolves = kFalse;
  // Cyan, magenta, yellow, black: the ink's position in the changed ink list, -1 absent.
  Q7Vector<int32> processInkPositions;
  // The same inks' positions in the old ink list, where a child's tint of them is.
  Q7Vector<int32> processInkSourcePositions;
  bool16 renameRequested = kFalse;
  RvString oldGroupName;
  RvString newGroupName;
  Q7Vector<RvString> childNames;
  // The names the children had, parallel to childNames: they hold the children's places
  // in the list's name order until the children are re-filed.
  std::vector<RvString> formerChildNames;
  bool16 colorSpaceCachesStale = kFalse;
  Q7Vector<bool16> childCacheFlags;
  Q7Vector<bool16> childLeavesGroup;
  TintTransformRef tintTransform;
  int32 newInkCount = 0;
  int32 targetColorSpace = 3;
  int32 componentsPerColorant = 0;
  Q7Vector<int32> transformInputMap;
  Q7Vector<RvReal> transformFactors;
  // Output values (not channels: a whole process space among the channels takes one
  // value per component) of the cyan, magenta, yellow and black separations, and of
  // each entry of newInks.
  Q7Vector<int32> cmykOutputMap;
  Q7Vector<int32> newInkOutputMap;
};
