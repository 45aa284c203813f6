// The findings of the database check stream, kept on the stream's boss.
#include <memory>
#include <vector>

#include "documents/IUIDCheckStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/UIDList.h"

namespace {

// Collects what a check of a database finds and hands it out again by index. The four groups of
// triples share one container type, while the problem UIDs are a plain list that is replaced as a
// whole. The pointer given to SetDataBase is passed on when a list is created, so it has to be set
// before the first finding goes in. A later SetDataBase does not reach lists that already exist.
constexpr ImplementationID kUIDCheckStreamDataImpl{0x173};

// One group of findings: (object, implementation, UID) triples in two lists and a
// vector of the same length. The lists exist only once something was added.
class UIDFindings {
 public:
  // fFrom answers for the whole group, since Add creates both lists together and appends to all
  // three members.
  int32 Count() const { return fFrom ? fFrom->Length() : 0; }

  // The outputs are made invalid first, so an index out of range still gives defined values. With
  // two findings, index 1 gives the second and index 2 an invalid triple. An empty group has count
  // 0, so the null lists are never reached.
  void Get(int32 index, UID& from, ImplementationID& impl, UID& uid) const {
    from = kInvalidUID;
    impl = kInvalidImpl;
    uid = kInvalidUID;
    if (index < 0 || index >= Count()) return;
    from = fFrom->At(index);
    impl = fImpls[static_cast<std::size_t>(index)];
    uid = fUIDs->At(index);
  }

  // The database counts only for the first finding after construction or Clear; later calls ignore
  // it. The three appends belong together, as Get reads one finding at the same index in each.
  void Add(IDataBase* db, UID from, ImplementationID impl, UID uid) {
    if (!fFrom) {
      fFrom = std::make_unique<UIDList>(db);
      fUIDs = std::make_unique<UIDList>(db);
    }
    fFrom->Append(from);
    fImpls.push_back(impl);
    fUIDs->Append(uid);
  }

  void Clear() {
    fFrom.reset();
    fUIDs.reset();
    fImpls.clear();
  }

 private:
  std::unique_ptr<UIDList> fFrom;
  std::vector<ImplementationID> fImpls;
  std::unique_ptr<UIDList> fUIDs;
};

class UIDCheckStreamData : public CRvUnknown<IUIDCheckStreamData> {
 public:
  explicit UIDCheckStreamData(IRvUnknown* boss) : CRvUnknown(boss) {}

  void SetDataBase(IDataBase* db) override { fDataBase = db; }
  IDataBase* GetDataBase() const override { return fDataBase; }

  int32 CountProblemUIDs() const override { return fProblems ? fProblems->Length() : 0; }
  UID GetNthProblemUID(int32 index) const override { return fProblems ? fProblems->At(index) : kInvalidUID; }

  int32 CountReferencedUIDs() const override { return fBadReferences.Count(); }
  void GetNthReferencedUID(int32 index, UID& from, ImplementationID& impl, UID& referenced) const override {
    fBadReferences.Get(index, from, impl, referenced);
  }

  int32 CountOwnedUIDs() const override { return fDoubleOwnership.Count(); }
  void GetNthOwnedUID(int32 index, UID& owner, ImplementationID& impl, UID& owned) const override {
    fDoubleOwnership.Get(index, owner, impl, owned);
  }

  // Works on a copy, which is then tied to the stream's own database whatever database the given
  // list named.
  void SetProblemUIDs(const UIDList& list) override {
    fProblems = std::make_unique<UIDList>(list);
    fProblems->SetDataBase(fDataBase);
  }
  void ClearReferencedUIDs() override { fBadReferences.Clear(); }
  void ClearOwnedUIDs() override { fDoubleOwnership.Clear(); }
  void AddReferencedUID(const UID& from, const ImplementationID& impl, const UID& referenced) override {
    fBadReferences.Add(fDataBase, from, impl, referenced);
  }
  void AddOwnedUID(const UID& owner, const ImplementationID& impl, const UID& owned) override {
    fDoubleOwnership.Add(fDataBase, owner, impl, owned);
  }

  int32 CountUnreadableItems() const override { return fUnreadable.Count(); }
  void GetNthUnreadableItem(int32 index, UID& object, ImplementationID& impl) const override {
    // The object was stored in the UID slot too, so this second copy is dropped.
    UID same;
    fUnreadable.Get(index, object, impl, same);
  }
  int32 CountForeignItems() const override { return fForeign.Count(); }
  void GetNthForeignItem(int32 index, UID& object, ImplementationID& impl) const override {
    UID same;
    fForeign.Get(index, object, impl, same);
  }
  void ClearDamagedItems() override {
    fUnreadable.Clear();
    fForeign.Clear();
  }
  void AddUnreadableItem(const UID& object, const ImplementationID& impl) override {
    // The object fills the UID slot as well, which keeps the three columns equally long.
    fUnreadable.Add(fDataBase, object, impl, object);
  }
  void AddForeignItem(const UID& object, const ImplementationID& impl) override {
    fForeign.Add(fDataBase, object, impl, object);
  }

 private:
  // Not owned: nothing here deletes it.
  IDataBase* fDataBase = nullptr;
  std::unique_ptr<UIDList> fProblems;
  UIDFindings fBadReferences;
  UIDFindings fDoubleOwnership;
  UIDFindings fUnreadable;
  UIDFindings fForeign;
};
QUIRE_IMPLEMENTATION(UIDCheckStreamData, kUIDCheckStreamDataImpl);

}  // namespace
