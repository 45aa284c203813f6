// Change records: an implementation whose data is a large list that changes an entry at a
// time journals its own changes, so that an undo step costs what it changed rather than
// the size of the list. Every other implementation keeps before- and after-images.
#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "vellora/IDataBase.h"
#include "vellora/IRvUnknown.h"

// One change of one implementation, applied backwards at undo and rollback, forwards at
// redo, to the live implementation (made again from its stored data when needed).
class VL_API ChangeRecord {
 public:
  virtual ~ChangeRecord() = default;
  virtual void Undo(void* implementation) const = 0;
  virtual void Redo(void* implementation) const = 0;
  // The bytes the record holds, for the count of what an undo history keeps.
  virtual std::size_t Size() const = 0;
};

// True when a change of the implementation now would be kept as a record: a step is
// running on its database, records are on, the step has not imaged it (or made its object)
// and no undo or redo is being applied. A caller may then skip building the record.
VL_API bool16 WantsChangeRecord(const IRvUnknown* boss, const void* implementation, ImplementationID impl);

// Marks the implementation changed, as PreDirty does, and hands the running step the
// record of the change about to be made in place of a before-image. When the step does
// not want a record (see above) the record is dropped and the implementation imaged as
// PreDirty would. Called before the change, as PreDirty is.
VL_API void RecordChange(const IRvUnknown* boss, const void* implementation, ImplementationID impl,
                         std::unique_ptr<ChangeRecord> record, bool16 modified = kTrue);

// How many times undo, redo or a rollback has changed the database's objects behind their
// implementations' backs: a cache of stored data (a name index) that holds the same count
// as when it was built needs no rebuilding for them. 0 for a database of another kind.
VL_API uint64 CountJournalReplays(IDataBase* db);

namespace changerecords {

// A record of two functions on the implementation class T (whose object lies where the
// host keeps it: T is the class its factory makes).
template <class T, class UndoFn, class RedoFn>
class FunctionRecord final : public ChangeRecord {
 public:
  FunctionRecord(UndoFn undo, RedoFn redo, std::size_t size)
      : fUndo(std::move(undo)), fRedo(std::move(redo)), fSize(size) {}
  void Undo(void* implementation) const override { fUndo(*static_cast<T*>(implementation)); }
  void Redo(void* implementation) const override { fRedo(*static_cast<T*>(implementation)); }
  std::size_t Size() const override { return sizeof(*this) + fSize; }

 private:
  UndoFn fUndo;
  RedoFn fRedo;
  std::size_t fSize;
};

template <class T, class UndoFn, class RedoFn>
std::unique_ptr<ChangeRecord> Make(UndoFn undo, RedoFn redo, std::size_t extraBytes = 0) {
  return std::make_unique<FunctionRecord<T, UndoFn, RedoFn>>(std::move(undo), std::move(redo), extraBytes);
}

}  // namespace changerecords

namespace vlhost {

// Records off: every change is imaged, as before records existed. The tests' oracle.
VL_API void SetChangeRecordsEnabled(bool enabled);
VL_API bool ChangeRecordsEnabled();

}  // namespace vlhost
