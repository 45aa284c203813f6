// The reference-counted ink list of a workspace, the process inks at its head.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

class IRvInkBossData;
class IRvStream;
class RvString;

// GetSortedFilteredInks bits; 0 keeps every ink.
enum InkFilter : int32 {
  kInkFilterOutputOnly = 1,
  kInkFilterNoProcess = 2,
  kInkFilterNoAliased = 4,
  kInkFilterNoInkFlag3 = 8,
};

class IInkList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkListIID;

  virtual void CreateProcessInks() = 0;
  virtual UIDRef FindInkLike(const IRvInkBossData* ink) const = 0;
  virtual UIDRef FindInkByName(const RvString& name) const = 0;
  virtual int32 IndexOf(const UID& ink) const = 0;
  virtual int32 CountInks() const = 0;
  virtual UIDRef GetNthInk(int32 i) const = 0;
  // One reference more; the first enters the ink.
  virtual void AddInk(const UID& ink) = 0;
  // One reference less; the last removes the entry.
  virtual void RemoveInk(const UID& ink) = 0;
  virtual UIDList GetSortedFilteredInks(int32 flags) const = 0;
  virtual ~IInkList() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
