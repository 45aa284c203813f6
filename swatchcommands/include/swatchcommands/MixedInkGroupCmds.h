// The commands that make and change mixed-ink groups, and the data their callers set.
#pragma once
#include <cstdlib>

#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

using RvReal = double;

constexpr ClassID kNewMixedInkGroupCmdBoss{0x1f2c};
constexpr ClassID kChangeMixedInkGroupCmdBoss{0x1f2d};
constexpr RvIID kNewMixedInkGroupCmdDataIID{0x1f1d};
constexpr RvIID kMixedInkGroupOptionCmdDataIID{0x1f1e};
constexpr ImplementationID kNewMixedInkGroupCmdImpl{0x1f48};
constexpr ImplementationID kNewMixedInkGroupCmdDataImpl{0x1f49};
constexpr ImplementationID kChangeMixedInkGroupCmdImpl{0x1f4a};
constexpr ImplementationID kMixedInkGroupOptionCmdDataImpl{0x1f4b};

// What a new group is made of: its name and, per ink in group order, a tint series
// (start and step in percent, and how many steps may follow the start).
class INewMixedInkGroupCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNewMixedInkGroupCmdDataIID;
  // Nil while no ink has been set.
  virtual const UIDList* GetInks() const = 0;
  // Updates the ink's entry, or appends one; an ink of another database than the held
  // inks replaces them all.
  virtual void SetInkInfo(const UIDRef& ink, const RvReal& startPercent, const RvReal& incrementPercent,
                          int32 repeatCount) = 0;
  // -1.0 (-1 for the count) for an ink not held.
  virtual RvReal GetStartPercent(const UID& ink) const = 0;
  virtual RvReal GetIncrementPercent(const UID& ink) const = 0;
  virtual int32 GetRepeatCount(const UID& ink) const = 0;
  virtual void SetName(const RvString& name) = 0;
  virtual RvString GetName() const = 0;
  virtual ~INewMixedInkGroupCmdData() = default;
};

// What a change of one group asks for. Each list is the object's own copy; nil means
// not given, which the command tells apart from given and empty.
class IMixedInkGroupOptionCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMixedInkGroupOptionCmdDataIID;
  virtual void SetInks(const UIDList& inks) = 0;
  virtual const UIDList* GetInks() const = 0;
  // The group's new inks position by position; kInvalidUID drops the ink there.
  virtual void SetSecondList(const UIDList& inks) = 0;
  virtual const UIDList* GetSecondList() const = 0;
  // Parallel lists: per old ink, the color swatch that takes its place (kInvalidUID: the
  // color of the ink's own swatch).
  virtual void SetInkReplacement(const UIDList& oldInks, const UIDList& newInks) = 0;
  virtual const UIDList* GetNewInks() const = 0;
  virtual const UIDList* GetOldInks() const = 0;
  // Non-zero: every swatch of the group becomes a process color.
  virtual void SetFlag(int16 flag) = 0;
  virtual int16 GetFlag() const = 0;
  // Empty keeps the name.
  virtual void SetName(const RvString& name) = 0;
  virtual RvString GetName() const = 0;
  virtual ~IMixedInkGroupOptionCmdData() = default;
};

// The most children one new group may have; a group above it is refused. Repeat counts
// come from scripts and session lines, so the product of the series is bounded here. The
// setting is the environment's VELLORA_MIXEDINK_CHILD_LIMIT (a positive decimal), else the
// default.
constexpr int32 kDefaultMixedInkGroupChildLimit = 100000;
constexpr const char* kMixedInkGroupChildLimitVariable = "VELLORA_MIXEDINK_CHILD_LIMIT";
inline int32 GetMixedInkGroupChildLimit() {
  const char* text = std::getenv(kMixedInkGroupChildLimitVariable);
  if (!text || !*text) return kDefaultMixedInkGroupChildLimit;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < 1) return kDefaultMixedInkGroupChildLimit;
  return value > 0x7fffffff ? 0x7fffffff : static_cast<int32>(value);
}
