// The class behind IPrivateSwatchCommands: its operations and the private steps of the
// swatch copy and of the ink replacement, spread over three source files.
#pragma once
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "swatchcommands/IPrivateSwatchCommands.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class ISwatchUtils;
class IUIDTransferMap;

namespace swatchcopy {

// A list in first-seen order that takes a UID once; membership is a hash look-up, so
// sorting thousands of swatches stays linear.
class UniqueUIDs {
 public:
  explicit UniqueUIDs(IDataBase* db) : fList(db) {}
  bool Append(UID uid) {
    if (!fSeen.insert(uid.Get()).second) return false;
    fList.Append(uid);
    return true;
  }
  bool Contains(UID uid) const { return fSeen.count(uid.Get()) != 0; }
  // Keeps the entries for which keep answers true, in order.
  template <class F>
  void Filter(F keep) {
    UIDList kept(fList.GetDataBase());
    for (UID uid : fList)
      if (keep(uid)) kept.Append(uid);
      else fSeen.erase(uid.Get());
    fList = kept;
  }
  void Clear() {
    fList.Clear();
    fSeen.clear();
  }
  const UIDList& List() const { return fList; }
  int32 Length() const { return fList.Length(); }
  bool IsEmpty() const { return fList.IsEmpty(); }

 private:
  UIDList fList;
  std::unordered_set<uint32> fSeen;
};

// An insertion-ordered map from a swatch to the values gathered for it; a key without a
// value list holds nullopt (the base alone was selected). The map owns its lists.
template <class Value>
class OrderedLists {
 public:
  struct Entry {
    UID key;
    bool hasList = false;
    std::vector<Value> values;
  };
  Entry* Find(UID key) {
    auto it = fIndex.find(key.Get());
    return it == fIndex.end() ? nullptr : &fEntries[it->second];
  }
  Entry& Add(UID key) {
    fIndex.emplace(key.Get(), fEntries.size());
    fEntries.push_back(Entry{key, false, {}});
    return fEntries.back();
  }
  std::vector<Entry>& Entries() { return fEntries; }
  bool IsEmpty() const { return fEntries.empty(); }
  void Clear() {
    fEntries.clear();
    fIndex.clear();
  }

 private:
  std::vector<Entry> fEntries;
  std::unordered_map<uint32, size_t> fIndex;
};

using TintsByBase = OrderedLists<RvReal>;
using MembersByGroup = OrderedLists<UID>;

// One call's partition of the source swatches.
struct Partition {
  explicit Partition(IDataBase* source)
      : groupComponents(source), baseColors(source), otherSwatches(source), mixedInkGroups(source),
        componentSwatches(source) {}
  UniqueUIDs groupComponents;
  UniqueUIDs baseColors;
  TintsByBase tintsByBase;
  UniqueUIDs otherSwatches;
  UIDList mixedInkGroups;
  std::unordered_set<uint32> groupsSeen;  // the groups already in mixedInkGroups
  MembersByGroup membersByGroup;
  UniqueUIDs componentSwatches;
  int32 copyKind = 0;
};

// What every copy step shares.
struct CopyContext {
  IUIDTransferMap* transferMap = nullptr;
  ISwatchList* targetList = nullptr;
  IDataBase* source = nullptr;
  IDataBase* target = nullptr;
  ISwatchUtils* utils = nullptr;
  int32 resolveMode = 0;
  int32 copyKind = 0;
  bool16 showSameNameAlert = kFalse;
  RvString nameSuffix;
};

// Whether the same-name warning was shown in the running CopySwatches call.
bool& SameNameAlertShown();

}  // namespace swatchcopy

class PrivateSwatchCommands : public CRvUnknown<IPrivateSwatchCommands> {
 public:
  using CRvUnknown::CRvUnknown;

  void AddLockedColorRefs(const UIDRef& item) override;
  void ReleaseLockedColorRefs(const UIDRef& item) override;
  ErrorCode UnlockUnreferencedSwatches(const UIDList& items) override;
  UID CreateSwatchFromRenderingObject(const ClassID& swatchClass, IDataBase* db, IRenderingObject* source,
                                      int16 flag) override;
  ErrorCode CopySwatches(const UIDList& sourceSwatches, ISwatchList* targetList, const RvString& nameSuffix,
                         UIDList* outNewSwatches, int32 resolveMode, int32 copyKind, bool16 showSameNameAlert,
                         int32 resolveFlags) override;
  ErrorCode ReplaceInksInColor(const UIDRef& color, const UIDList& replacedInks,
                               const UIDList& replacementSwatches) override;
  ErrorCode ReplaceInksInMixedInkGroup(const UIDRef& group, const UIDList& replacedInks,
                                       const UIDList& replacementSwatches) override;
  bool16 GetSwatchLibrariesFolder(VlFile* folder, const RvString& subFolder) override;
  int32 LookUpColorBookColor(const RvString& colorName, uint32 value1, uint32 value2) override;
  ErrorCode UpdateMixedInksAfterColorChange(ISwatchList* list, const UIDList& colors,
                                            const int32* newColorModel) override;

 private:
  void PartitionSwatchesForCopy(const UIDList& sourceWork, swatchcopy::Partition& p, ISwatchUtils* utils);
  void ClassifyColorSwatchForCopy(IDataBase* db, UID swatch, swatchcopy::Partition& p, ISwatchUtils* utils);
  ErrorCode CopyBaseColors(const swatchcopy::CopyContext& c, const UIDList& groupComponents,
                           swatchcopy::UniqueUIDs& baseColors, swatchcopy::TintsByBase& tintsByBase,
                           UIDList& outColors, int32 resolveFlags);
  ErrorCode CopyMixedInkGroups(const swatchcopy::CopyContext& c, const UIDList& groupComponents,
                               UIDList& mixedInkGroups, swatchcopy::MembersByGroup& membersByGroup,
                               UIDList& outGroups);
  ErrorCode ReplaceInksOfDependentColors(const UIDRef& mixedInk, const UIDList& inks);
  ErrorCode ReplaceInksOfDependentGroups(const UIDRef& group, const UIDList& inks);
};
