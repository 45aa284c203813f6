// What the command manager needs of a database to make its changes undoable: a step
// records the before- and after-images of every implementation changed in it, the UIDs
// it created and the rows of those it deleted.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "vellora/IDType.h"

class IDataBase;

namespace vlhost {

// The changes of one step in one database; opaque to the command manager.
class VL_API ChangeSet {
 public:
  virtual ~ChangeSet() = default;
  virtual bool IsEmpty() const = 0;
  // The UIDs the step changed, created or deleted (for notification).
  virtual std::vector<UID> TouchedUIDs() const = 0;
  // The bytes the changes keep (images, rows and change records).
  virtual std::size_t Bytes() const { return 0; }
};

class VL_API DataBaseJournal {
 public:
  // Starts recording. Steps nest: an inner step's changes belong to the outer one, and
  // only the outermost EndStep answers them.
  virtual void BeginStep() = 0;
  // Ends the innermost step; the outermost answers what changed (after-images taken
  // now), nil for an inner step or when nothing changed.
  virtual std::shared_ptr<ChangeSet> EndStep() = 0;
  virtual int32 GetStepDepth() const = 0;
  // Puts the database back as it was before the changes (before-images restored into
  // live implementations, created UIDs deleted, deleted UIDs restored), or forward again.
  virtual void Undo(const ChangeSet& changes) = 0;
  virtual void Redo(const ChangeSet& changes) = 0;
  // Undoes what the steps begun so far recorded and ends them all (a failed command).
  virtual void RollBackOpenSteps() = 0;
  // Undoes what the innermost open step recorded and ends it, leaving the outer ones
  // open (a failed nested command); the same as RollBackOpenSteps for the outermost.
  virtual void RollBackInnermostStep() = 0;
  // Folds later, a step that began where into ended and that is undone and redone only
  // together with it, into into; false (both kept as they are) when it cannot. The
  // database must not have changed since later ended.
  virtual bool Absorb(const std::shared_ptr<ChangeSet>& into, const std::shared_ptr<ChangeSet>& later) = 0;

 protected:
  virtual ~DataBaseJournal() = default;
};

// The journal of a database of this host; nil for nil.
VL_API DataBaseJournal* GetJournal(IDataBase* db);

// Every database that is open now, in opening order; the command manager begins and
// ends its steps on each of them. Observers hear of a database closing (to drop what
// they keep for it, e.g. undo history and transfer-map pairs).
VL_API std::vector<IDataBase*> OpenDataBases();
VL_API int32 AddDataBaseCloseListener(std::function<void(IDataBase*)> listener);
VL_API void RemoveDataBaseCloseListener(int32 token);

}  // namespace vlhost
