// The data of the two mixed-ink group commands: what a new group is made of, and what a
// change of a group asks for. Neither is stored.
#include <cstdlib>
#include <memory>

#include "plugin/ImplementationFactory.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/Q7Vector.h"

namespace {

// Carries the requests for the two commands in memory, with no checks of its own on the values.
// The new-group data keeps an ink list and three parallel vectors, looked up by ink, and is tied
// to one database at a time. The change data keeps its own copies of the lists it is given. In
// both, a list that was not set reads as null, which the command code uses to tell "not asked for"
// from an empty list.
class NewMixedInkGroupCmdData : public CRvUnknown<INewMixedInkGroupCmdData> {
 public:
  using CRvUnknown::CRvUnknown;

  // Borrowed: the pointer dies when an ink of another database is set.
  const UIDList* GetInks() const override { return fInks.get(); }

  void SetInkInfo(const UIDRef& ink, const RvReal& startPercent, const RvReal& incrementPercent,
                  int32 repeatCount) override {
    // UIDs mean something only within their database, so an ink from another one discards all the
    // inks and numbers gathered so far.
    if (ink.GetDataBase() != fDataBase) {
      fDataBase = ink.GetDataBase();
      fInks.reset();
      fStarts.clear();
      fIncrements.clear();
      fRepeats.clear();
    }
    if (!fInks) fInks = std::make_unique<UIDList>(fDataBase);
    const int32 at = Find(ink.GetUID());
    // An ink set again keeps its position and takes the new numbers.
    if (at >= 0) {
      fStarts[static_cast<size_t>(at)] = startPercent;
      fIncrements[static_cast<size_t>(at)] = incrementPercent;
      fRepeats[static_cast<size_t>(at)] = repeatCount;
      return;
    }
    fInks->Append(ink.GetUID());
    fStarts.push_back(startPercent);
    fIncrements.push_back(incrementPercent);
    fRepeats.push_back(repeatCount);
  }

  // The getters answer -1 for an unknown ink, which keeps it apart from an ink set to 0.
  RvReal GetStartPercent(const UID& ink) const override {
    const int32 at = Find(ink);
    return at < 0 ? -1.0 : fStarts[static_cast<size_t>(at)];
  }
  RvReal GetIncrementPercent(const UID& ink) const override {
    const int32 at = Find(ink);
    return at < 0 ? -1.0 : fIncrements[static_cast<size_t>(at)];
  }
  int32 GetRepeatCount(const UID& ink) const override {
    const int32 at = Find(ink);
    return at < 0 ? -1 : fRepeats[static_cast<size_t>(at)];
  }

  void SetName(const RvString& name) override {
    if (!(name == fName)) fName = name;
  }
  RvString GetName() const override { return fName; }

 private:
  int32 Find(const UID& ink) const {
    if (!fInks) return -1;
    for (int32 i = 0; i < fInks->Length(); ++i)
      if ((*fInks)[i] == ink) return i;
    return -1;
  }

  IDataBase* fDataBase = nullptr;
  RvString fName;
  std::unique_ptr<UIDList> fInks;
  // Entry n of these three vectors belongs to ink n of fInks; they must grow and be cleared
  // together.
  Q7Vector<RvReal> fStarts;
  Q7Vector<RvReal> fIncrements;
  Q7Vector<int32> fRepeats;
};

class MixedInkGroupOptionCmdData : public CRvUnknown<IMixedInkGroupOptionCmdData> {
 public:
  using CRvUnknown::CRvUnknown;

  // Setting a list again frees the former copy, so pointers taken from the getter before that are
  // no longer valid.
  void SetInks(const UIDList& inks) override { fInks = std::make_unique<UIDList>(inks); }
  const UIDList* GetInks() const override { return fInks.get(); }
  // Read by old ink position: the same ink keeps it, another replaces it, kInvalidUID drops it.
  // When set, it takes precedence over the replacement lists.
  void SetSecondList(const UIDList& inks) override { fSecondList = std::make_unique<UIDList>(inks); }
  const UIDList* GetSecondList() const override { return fSecondList.get(); }
  // Entry n of the new list replaces entry n of the old one. Lengths are not compared here;
  // PrepareMixedInkGroupInkChange fails on a mismatch.
  void SetInkReplacement(const UIDList& oldInks, const UIDList& newInks) override {
    fOldInks = std::make_unique<UIDList>(oldInks);
    fNewInks = std::make_unique<UIDList>(newInks);
  }
  const UIDList* GetNewInks() const override { return fNewInks.get(); }
  const UIDList* GetOldInks() const override { return fOldInks.get(); }
  void SetFlag(int16 flag) override { fFlag = flag; }
  int16 GetFlag() const override { return fFlag; }
  void SetName(const RvString& name) override {
    if (!(name == fName)) fName = name;
  }
  RvString GetName() const override { return fName; }

 private:
  int16 fFlag = 0;
  RvString fName;
  std::unique_ptr<UIDList> fInks;
  std::unique_ptr<UIDList> fSecondList;
  std::unique_ptr<UIDList> fNewInks;
  std::unique_ptr<UIDList> fOldInks;
};

}  // namespace

QUIRE_IMPLEMENTATION(NewMixedInkGroupCmdData, kNewMixedInkGroupCmdDataImpl);
QUIRE_IMPLEMENTATION(MixedInkGroupOptionCmdData, kMixedInkGroupOptionCmdDataImpl);
