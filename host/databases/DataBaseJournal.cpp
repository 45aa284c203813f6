// The journal of a database: the steps of the command manager, each with the before- and
// after-images of the implementations it changed and the rows it created and deleted.
#include <algorithm>

#include "DataBase.h"

namespace vlhost {

// The lists are joined first and sorted after, because std::unique drops just neighbouring
// repeats. An object with two images and a record comes out once: images of 9, 4 and 9 with a
// created row 7 give 4, 7, 9.
std::vector<UID> DataBaseChanges::TouchedUIDs() const {
  std::vector<UID> uids;
  for (const DataImage& image : images) uids.push_back(image.uid);
  for (const RowImage& row : created) uids.push_back(row.uid);
  for (const RowImage& row : deleted) uids.push_back(row.uid);
  for (const RecordedChange& change : records) uids.push_back(change.uid);
  std::sort(uids.begin(), uids.end());
  uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
  return uids;
}

// An estimate from element sizes and payload lengths. Spare vector capacity and the lookup maps
// that Absorb fills are left out.
std::size_t DataBaseChanges::Bytes() const {
  std::size_t bytes = sizeof(*this);
  auto size = [](const ImageBytes& image) { return std::span<const uint8>(image).size(); };
  for (const DataImage& image : images)
    bytes += sizeof(image) + size(image.before) + size(image.after) + size(image.beforeState) + size(image.afterState);
  for (const RowImage& row : created) bytes += sizeof(row) + row.row.size();
  for (const RowImage& row : deleted) bytes += sizeof(row) + row.row.size();
  for (const RecordedChange& change : records) bytes += sizeof(change) + change.record->Size();
  return bytes;
}

// The state an image leads back to, taken before the change is made. For a live implementation
// with reuseLast, the after-image of the previous step is copied when it still holds, which saves
// writing the object again. A row image (invalid impl) does not count as live, so it is built
// anew.
DataImage DataBase::BeforeImage(UID uid, Entry& entry, ImplementationID impl, bool reuseLast) {
  DataImage image;
  image.uid = uid;
  image.impl = impl;
  const bool live = impl.IsValid() && entry.boss && entry.boss->FindImplementation(impl);
  if (!live || !reuseLast || !ReuseLastImage(entry, image)) {
    const bool found = ImageNow(uid, entry, impl, image.before, image.hasBeforeState, image.beforeState);
    // A stored implementation without data: undo leaves it new.
    if (impl.IsValid() && !live) image.beforeAbsent = !found;
  }
  return image;
}

// Has to run before the change, since it images what is there now. The first change of a key in
// the step goes to the step's images, which serve undo. A later change by a nested level goes to
// that level's rollback list, because the step's image would lead back too far.
void DataBase::CaptureBefore(UID uid, ImplementationID impl) {
  if (!fStep || fApplying) return;
  // Levels count from 0: the outermost step has depth 1 and level 0. The values in fCreatedInStep
  // use the same numbering.
  const int32 level = fStepDepth - 1;
  const uint64 key = ImagedKey(uid, impl);
  auto made = fCreatedInStep.find(uid.Get());
  // An object the step made needs no image for undo, which deletes it. The test for it comes
  // first, so its key does not enter fImaged.
  if (made == fCreatedInStep.end() && fImaged.insert(key).second) {
    Entry* entry = Find(uid);
    if (!entry) return;
    fStep->images.push_back(BeforeImage(uid, *entry, impl, true));
    // The new image lies behind the level's starting mark in fStep->images, so the level's
    // rollback finds it there. The touched mark stops a second change from adding another one to
    // the rollback list.
    if (level > 0) fLevels.back().touched.insert(key);
    return;
  }
  // Made by this level, or imaged already by it: its rollback needs nothing more.
  if (level == 0 || (made != fCreatedInStep.end() && made->second >= level)) return;
  Level& inner = fLevels.back();
  if (!inner.touched.insert(key).second) return;
  Entry* entry = Find(uid);
  if (!entry) return;
  // No reuse here: the last after-image shows the object at the end of the previous step, while an
  // outer level has imaged or made it since and may have changed it.
  inner.rollback.push_back(BeforeImage(uid, *entry, impl, false));
}

// Tells whether a change can be kept as a record instead of images. An image of the implementation
// or of the whole row rules it out. So does an object made by the current level, as rolling that
// level back deletes it; one made further out still needs the record for the inner rollback.
bool DataBase::WantsRecord(UID uid, ImplementationID impl) {
  if (!fStep || fApplying || !impl.IsValid() || !ChangeRecordsEnabled() || !Find(uid)) return false;
  // An image of it already covers the change.
  if (fImaged.count(ImagedKey(uid, impl)) || fImaged.count(ImagedKey(uid, kInvalidImpl))) return false;
  auto made = fCreatedInStep.find(uid.Get());
  return made == fCreatedInStep.end() || made->second < fStepDepth - 1;
}

// Asks WantsRecord again, so a caller may pass a record without checking first. An unwanted one is
// dropped and the change goes the way of before-images.
void DataBase::Record(UID uid, ImplementationID impl, std::unique_ptr<ChangeRecord> record, bool16 modified) {
  if (!record || !WantsRecord(uid, impl)) {
    PreDirty(uid, impl, modified);
    return;
  }
  Entry* entry = Find(uid);
  fStep->records.push_back({uid, impl, std::move(record)});
  // Both the row as a whole and the implementation inside it are marked.
  MarkDirty(*entry, kInvalidImpl);
  MarkDirty(*entry, impl);
  if (modified) MarkModified();
}

// Runs one record against the live object, which is instantiated if need be. An object that is
// gone or lacks the implementation is skipped. The entry is looked up again after Instantiate, as
// making an object can run its code and move the entries.
void DataBase::ApplyRecord(const RecordedChange& change, bool undo) {
  Entry* entry = Find(change.uid);
  if (!entry) return;
  // Held while the record runs; a clean boss would go with the last reference.
  InterfacePtr<IRvUnknown> hold(Instantiate(change.uid, kRvUnknownIID));
  entry = Find(change.uid);
  if (!hold || !entry || !entry->boss) return;
  void* object = entry->boss->GetImplementation(change.impl);
  if (!object) return;
  MarkDirty(*entry, kInvalidImpl);
  MarkDirty(*entry, change.impl);
  if (undo)
    change.record->Undo(object);
  else
    change.record->Redo(object);
}

// Takes the bytes from one of three places: the whole row for an invalid impl, the live
// implementation if the boss has it, or else the stored item. The full state exists just for a
// live one; the other paths leave hasState as the caller set it. The result tells whether the
// bytes could be had.
bool DataBase::ImageNow(UID uid, Entry& entry, ImplementationID impl, ImageBytes& bytes, bool& hasState,
                        ImageBytes& state) {
  std::vector<uint8> out;
  bool good = false;
  if (!impl.IsValid()) {
    good = BuildRow(uid, entry, false, out);
  } else if (entry.boss && entry.boss->FindImplementation(impl)) {
    good = WriteImplementation(uid, entry.boss, impl, out);
    std::vector<uint8> full;
    hasState = WriteFullState(uid, entry.boss, impl, full);
    state.Set(std::move(full));
  } else {
    std::span<const uint8> body;
    bool damaged = false;
    const bool found = FindItem(entry, impl, body, damaged);
    // When nothing is found, bytes keeps what the caller had in it, and BeforeImage turns the
    // false into beforeAbsent.
    if (found) bytes.Set(body);
    return found;
  }
  bytes.Set(std::move(out));
  return good;
}

// Notes where the after-images of a finished step lie, as step and index, so the next step can
// start from them. The step is held weakly and may be freed at any time. Boss and byte order are
// noted too, because the bytes fit just the same live object written the same way.
void DataBase::NoteLastImages(const std::shared_ptr<DataBaseChanges>& step) {
  for (std::size_t i = 0; i < step->images.size(); ++i) {
    const DataImage& image = step->images[i];
    if (!image.impl.IsValid() || !image.hasAfter) continue;
    const Entry* entry = fEntries.Find(image.uid.Get());
    // Only an image written from the live implementation, as a before-image would be.
    if (!entry || !entry->boss || !entry->boss->FindImplementation(image.impl)) continue;
    fLastImages[{image.uid.Get(), image.impl.Get()}] = {step, i, entry->boss, NeedsSwapping()};
  }
}

// Copies the noted after-image into the before-image, provided the step still exists, the index
// still leads to the same key, and boss and byte order are unchanged. A note that fails a test is
// erased, and the caller writes the implementation itself.
bool DataBase::ReuseLastImage(const Entry& entry, DataImage& image) {
  auto it = fLastImages.find({image.uid.Get(), image.impl.Get()});
  if (it == fLastImages.end()) return false;
  const LastImage& last = it->second;
  std::shared_ptr<const DataBaseChanges> step = last.step.lock();
  const DataImage* after = step && last.index < step->images.size() ? &step->images[last.index] : nullptr;
  if (!after || after->uid != image.uid || after->impl != image.impl || !after->hasAfter ||
      last.boss != entry.boss || last.swapped != NeedsSwapping()) {
    fLastImages.erase(it);
    return false;
  }
  image.before = after->after;
  image.hasBeforeState = after->hasAfterState;
  if (image.hasBeforeState) image.beforeState = after->afterState;
  return true;
}

void DataBase::ForgetLastImages(UID uid) {
  if (fLastImages.empty()) return;
  // The map is ordered by UID and then by implementation, so the notes of one object are
  // neighbours. For UID 12 the range runs from {12, 0} through {12, UINT32_MAX}.
  fLastImages.erase(fLastImages.lower_bound({uid.Get(), 0}), fLastImages.upper_bound({uid.Get(), UINT32_MAX}));
}

// With record set, what undo and rollback need is saved before RemoveEntry takes the row away.
// Undo, redo and rollback pass false, as they replay changes already kept. An object made and
// deleted by the same level leaves no row behind, since it exists neither before nor after.
void DataBase::DeleteEntry(UID uid, bool record) {
  Entry* entry = Find(uid);
  if (!entry) return;
  if (record && fStep && !fApplying) {
    const int32 level = fStepDepth - 1;
    if (auto made = fCreatedInStep.find(uid.Get()); made != fCreatedInStep.end()) {
      // Made by an outer level: this one's rollback brings it back.
      if (made->second < level) {
        RowImage row{uid, entry->cls, {}};
        BuildRow(uid, *entry, false, row.row);
        fLevels.back().deletedMade.push_back({std::move(row), made->second});
      }
      // Out of the created list, so FinishStep writes no row for it; in the gone list, so
      // FinishStep drops its records.
      fCreatedInStep.erase(made);
      fGoneInStep.insert(uid.Get());
    } else {
      // Kept for undo: the row as it is now, the images of the step lead back from it.
      RowImage row{uid, entry->cls, {}};
      BuildRow(uid, *entry, false, row.row);
      fStep->deleted.push_back(std::move(row));
    }
  }
  RemoveEntry(uid);
}

// Completes the step for redo. After-images are taken once at the end, however often the
// implementation changed. An object deleted meanwhile is not found, so its image gets no
// after-state and Redo passes over it. The rows of created objects are also written now and thus
// hold their later changes.
void DataBase::FinishStep(DataBaseChanges& changes) {
  for (DataImage& image : changes.images) {
    Entry* entry = Find(image.uid);
    if (!entry) continue;
    image.hasAfter = ImageNow(image.uid, *entry, image.impl, image.after, image.hasAfterState, image.afterState);
  }
  for (const auto& [uid, level] : fCreatedInStep) {
    Entry* entry = Find(UID(uid));
    if (!entry) continue;
    RowImage row{UID(uid), entry->cls, {}};
    BuildRow(UID(uid), *entry, false, row.row);
    changes.created.push_back(std::move(row));
  }
  // What a nested level recorded of objects the step made: their rows say it all.
  if (!fCreatedInStep.empty() || !fGoneInStep.empty())
    std::erase_if(changes.records, [this](const RecordedChange& change) {
      return fCreatedInStep.count(change.uid.Get()) || fGoneInStep.count(change.uid.Get());
    });
}

// The outermost call starts a fresh step; a nested one pushes a Level, so fLevels holds one less
// than fStepDepth. The Level notes how long the step's lists are: with 3 images at its start, its
// rollback restores those from index 3 on and cuts the list back to 3.
void DataBase::BeginStep() {
  if (fStepDepth++ > 0) {
    Level level;
    level.images = fStep ? fStep->images.size() : 0;
    level.records = fStep ? fStep->records.size() : 0;
    level.deleted = fStep ? fStep->deleted.size() : 0;
    level.modifiedBefore = fModified;
    fLevels.push_back(std::move(level));
    return;
  }
  fStep = std::make_shared<DataBaseChanges>();
  fStep->owner = this;
  fStep->modifiedBefore = fModified ? kTrue : kFalse;
  fStep->stateBefore = fState;
  fImaged.clear();
  fCreatedInStep.clear();
  fGoneInStep.clear();
  fLevels.clear();
}

// A nested level that succeeded belongs to the one around it.
void DataBase::EndLevel() {
  // Runs while fStepDepth still counts the inner level. At depth 3 the inner level is 2 and the
  // outer one 1. At depth 2 the outer is level 0, which has no Level of its own.
  Level inner = std::move(fLevels.back());
  fLevels.pop_back();
  const int32 outer = fStepDepth - 2;
  Level* around = outer > 0 ? &fLevels.back() : nullptr;
  // The objects now count as made by the outer level, so a later change there needs no rollback
  // image.
  for (uint32 uid : inner.created) {
    if (auto made = fCreatedInStep.find(uid); made != fCreatedInStep.end()) made->second = outer;
    if (around) around->created.push_back(uid);
  }
  // The outermost step rolls back through Undo with its own images and has no use for the inner
  // ones.
  if (!around) return;
  for (DataImage& image : inner.rollback) {
    auto made = fCreatedInStep.find(image.uid.Get());
    if (made != fCreatedInStep.end() && made->second >= outer) continue;
    // Untouched by the outer level until the inner began: the state where both began.
    if (around->touched.insert(ImagedKey(image.uid, image.impl)).second) around->rollback.push_back(std::move(image));
  }
  around->touched.insert(inner.touched.begin(), inner.touched.end());
  // A row is passed on just when its object is older than the outer level. With outer 1, one made
  // at level 0 is kept for bringing back; one made at level 1 would be deleted by that rollback
  // anyway.
  for (Level::DeletedMade& gone : inner.deletedMade)
    if (gone.madeAt < outer) around->deletedMade.push_back(std::move(gone));
}

// Takes back one nested level and leaves the outer ones open. Objects it made go first, deleted
// rows come back next, and then images and records are undone, since these need the rows in place.
// fApplying keeps the restoring itself from being recorded.
void DataBase::RollBackInnermostStep() {
  if (fStepDepth <= 1) {
    RollBackOpenSteps();
    return;
  }
  ++fReplays;
  Level inner = std::move(fLevels.back());
  fLevels.pop_back();
  --fStepDepth;
  const bool applying = std::exchange(fApplying, true);
  for (auto it = inner.created.rbegin(); it != inner.created.rend(); ++it) {
    fCreatedInStep.erase(*it);
    DeleteEntry(UID(*it), false);
  }
  if (fStep) {
    // Counts down to the level's mark: with 5 rows and a mark of 3 it visits 4 and 3. The test
    // comes before the decrement, so a mark of 0 ends properly with an unsigned index.
    for (std::size_t i = fStep->deleted.size(); i-- > inner.deleted;) {
      RowImage& row = fStep->deleted[i];
      if (!Find(row.uid)) SetStored(AddEntry(row.uid, row.cls), std::move(row.row));
    }
    fStep->deleted.resize(inner.deleted);
  }
  for (auto it = inner.deletedMade.rbegin(); it != inner.deletedMade.rend(); ++it) {
    if (!Find(it->row.uid)) SetStored(AddEntry(it->row.uid, it->row.cls), std::move(it->row.row));
    // The maker's level is put back with the row, so that outer levels treat the object as theirs
    // again and FinishStep writes its row.
    fCreatedInStep[it->row.uid.Get()] = it->madeAt;
    fGoneInStep.erase(it->row.uid.Get());
  }
  auto restore = [this](const DataImage& image) {
    Entry* entry = Find(image.uid);
    if (!entry) return;
    if (!image.impl.IsValid())
      RestoreRow(image.uid, *entry, image.before);
    else
      RestoreImplementation(image.uid, *entry, image.impl, image.beforeAbsent, image.before);
    // The full state is read on top of the restored bytes, so it must come second. The entry is
    // looked up again, because restoring may have moved it.
    if (Entry* restored = image.hasBeforeState ? Find(image.uid) : nullptr)
      ReadFullState(image.uid, *restored, image.impl, image.beforeState);
  };
  for (auto it = inner.rollback.rbegin(); it != inner.rollback.rend(); ++it) restore(*it);
  if (fStep) {
    for (std::size_t i = fStep->images.size(); i-- > inner.images;) {
      restore(fStep->images[i]);
      // The image is about to be cut off. With its key forgotten, the next change in the step
      // takes a new one.
      fImaged.erase(ImagedKey(fStep->images[i].uid, fStep->images[i].impl));
    }
    fStep->images.resize(inner.images);
    for (std::size_t i = fStep->records.size(); i-- > inner.records;) ApplyRecord(fStep->records[i], true);
    fStep->records.resize(inner.records);
  }
  fApplying = applying;
  fModified = inner.modifiedBefore;
  if (!fModified) fUnsavedSince.reset();
}

// Gives a change set just for the outermost step, and null for a nested one, an empty one or a
// call with no step open.
std::shared_ptr<ChangeSet> DataBase::EndStep() {
  if (fStepDepth <= 0) return nullptr;
  if (fStepDepth > 1) {
    EndLevel();
    --fStepDepth;
    return nullptr;
  }
  --fStepDepth;
  // Moved out before FinishStep, so a change made by object code while the after-images are
  // written is not recorded. The level maps are cleared later because FinishStep reads them.
  std::shared_ptr<DataBaseChanges> step = std::move(fStep);
  if (step) {
    FinishStep(*step);
    if (!step->IsEmpty()) NoteLastImages(step);
  }
  fImaged.clear();
  fCreatedInStep.clear();
  fGoneInStep.clear();
  fLevels.clear();
  if (!step) return nullptr;
  if (step->IsEmpty()) {
    // A mark alone (SetModified inside a command) still leaves the saved state.
    if (fModified && !step->modifiedBefore) fState = ++fNextState;
    return nullptr;
  }
  // State numbers name contents. With fState 4 and fNextState 6 the step leads from 4 to 7;
  // undoing it arrives at 4 again, and a new step then gets 8.
  fState = step->stateAfter = ++fNextState;
  return step;
}

// Change sets of another database are ignored. Deleted rows come back as they were when deleted,
// which may be after changes in the same step, so the before-images have to follow them. Rows are
// copied, as the set stays usable for another undo.
void DataBase::Undo(const ChangeSet& changes) {
  auto* c = dynamic_cast<const DataBaseChanges*>(&changes);
  if (!c || c->owner != this || !fHasContent) return;
  ++fReplays;
  const bool applying = std::exchange(fApplying, true);
  for (auto it = c->created.rbegin(); it != c->created.rend(); ++it) DeleteEntry(it->uid, false);
  for (auto it = c->deleted.rbegin(); it != c->deleted.rend(); ++it) {
    if (Find(it->uid)) continue;
    SetStored(AddEntry(it->uid, it->cls), std::vector<uint8>(it->row));
  }
  for (auto it = c->images.rbegin(); it != c->images.rend(); ++it) {
    Entry* entry = Find(it->uid);
    if (!entry) continue;
    if (!it->impl.IsValid())
      RestoreRow(it->uid, *entry, it->before);
    else
      RestoreImplementation(it->uid, *entry, it->impl, it->beforeAbsent, it->before);
    // Restoring ran the implementation's code, which may have moved the entries.
    if (Entry* restored = it->hasBeforeState ? Find(it->uid) : nullptr)
      ReadFullState(it->uid, *restored, it->impl, it->beforeState);
  }
  for (auto it = c->records.rbegin(); it != c->records.rend(); ++it) ApplyRecord(*it, true);
  fApplying = applying;
  ArriveAtState(c->stateBefore);
}

// Records run before images: once an implementation is imaged, WantsRecord turns further records
// of it down, so its records are older than its image. Deletions follow, since the images may
// concern objects deleted later. Created rows come last, already in their final form.
void DataBase::Redo(const ChangeSet& changes) {
  auto* c = dynamic_cast<const DataBaseChanges*>(&changes);
  if (!c || c->owner != this || !fHasContent) return;
  ++fReplays;
  const bool applying = std::exchange(fApplying, true);
  for (const RecordedChange& change : c->records) ApplyRecord(change, false);
  for (const DataImage& image : c->images) {
    Entry* entry = image.hasAfter ? Find(image.uid) : nullptr;
    if (!entry) continue;
    if (!image.impl.IsValid())
      RestoreRow(image.uid, *entry, image.after);
    else
      RestoreImplementation(image.uid, *entry, image.impl, false, image.after);
    if (Entry* restored = image.hasAfterState ? Find(image.uid) : nullptr)
      ReadFullState(image.uid, *restored, image.impl, image.afterState);
  }
  for (const RowImage& row : c->deleted) DeleteEntry(row.uid, false);
  for (const RowImage& row : c->created) {
    if (Find(row.uid)) continue;
    SetStored(AddEntry(row.uid, row.cls), std::vector<uint8>(row.row));
    // Keeps new UIDs clear of the returned object: a row 40 with nextUID 38 raises it to 41.
    if (row.uid.Get() >= fMeta.nextUID) fMeta.nextUID = row.uid.Get() + 1;
  }
  fApplying = applying;
  ArriveAtState(c->stateAfter);
}

// Merges a later step into an earlier one, so that a single undo takes back both, and leaves the
// later one empty. On false both keep their changes. It works just between steps, and the checks
// that can refuse come before the first change is moved.
bool DataBase::Absorb(const std::shared_ptr<ChangeSet>& intoSet, const std::shared_ptr<ChangeSet>& laterSet) {
  auto into = std::dynamic_pointer_cast<DataBaseChanges>(intoSet);
  auto later = std::dynamic_pointer_cast<DataBaseChanges>(laterSet);
  if (!into || !later || into == later || into->owner != this || later->owner != this || !fHasContent) return false;
  // Rows deleted later would have to leave the rows and images made earlier: kept apart.
  if (fStepDepth > 0 || fApplying || !later->deleted.empty()) return false;
  // The lookup maps are built on first use. A size that differs from the list shows that they do
  // not cover it yet.
  if (into->imageAt.size() != into->images.size()) {
    into->imageAt.clear();
    for (std::size_t i = 0; i < into->images.size(); ++i)
      into->imageAt[{into->images[i].uid.Get(), into->images[i].impl.Get()}] = i;
  }
  if (into->createdAt.size() != into->created.size()) {
    into->createdAt.clear();
    for (std::size_t i = 0; i < into->created.size(); ++i) into->createdAt[into->created[i].uid.Get()] = i;
  }
  // A record of what into imaged would be redone before the image's after-state: kept apart.
  for (const RecordedChange& change : later->records)
    if (into->imageAt.count({change.uid.Get(), change.impl.Get()}) ||
        into->imageAt.count({change.uid.Get(), kInvalidImpl.Get()}))
      return false;
  std::vector<std::size_t> remade;
  for (std::size_t i = 0; i < later->images.size(); ++i) {
    DataImage& image = later->images[i];
    const std::pair<uint32, uint32> key{image.uid.Get(), image.impl.Get()};
    // An object made earlier: redo makes its row as it is now, undo deletes it.
    if (auto made = into->createdAt.find(key.first); made != into->createdAt.end()) {
      remade.push_back(made->second);
      continue;
    }
    std::size_t at;
    if (auto mine = into->imageAt.find(key); mine != into->imageAt.end()) {
      // The earlier before-image stays; the later after-image is where redo goes.
      at = mine->second;
      // An earlier change from A to B and a later one from B to C become one from A to C.
      DataImage& kept = into->images[at];
      kept.hasAfter = image.hasAfter;
      kept.after = image.after;
      kept.hasAfterState = image.hasAfterState;
      kept.afterState = image.afterState;
    } else {
      at = into->images.size();
      into->imageAt[key] = at;
      into->images.push_back(std::move(image));
    }
    // The next step's before-image is still this after-image, now kept by into.
    if (auto last = fLastImages.find(key);
        last != fLastImages.end() && last->second.index == i && last->second.step.lock() == later) {
      // Without this the note would point into the later step, which is emptied below, and the
      // next before-image would have to be written anew.
      last->second.step = into;
      last->second.index = at;
    }
  }
  for (std::size_t index : remade) {
    RowImage& row = into->created[index];
    if (Entry* entry = Find(row.uid)) BuildRow(row.uid, *entry, false, row.row);
  }
  for (RowImage& row : later->created) {
    into->createdAt[row.uid.Get()] = into->created.size();
    into->created.push_back(std::move(row));
  }
  for (RecordedChange& change : later->records)
    if (!into->createdAt.count(change.uid.Get())) into->records.push_back(std::move(change));
  // The earlier stateBefore stays: 4 to 7 and 7 to 8 become 4 to 8.
  into->stateAfter = later->stateAfter;
  later->images.clear();
  later->created.clear();
  later->records.clear();
  return true;
}

// Abandons the whole command. Nested levels go first, then the unfinished outermost step is put
// through Undo. Its created rows carry no bytes, because Undo reads just their UIDs. fStep is
// moved out and the depth set to 0 beforehand, so Undo runs with no step open.
void DataBase::RollBackOpenSteps() {
  if (fStepDepth <= 0) return;
  ++fReplays;
  while (fStepDepth > 1) RollBackInnermostStep();
  std::shared_ptr<DataBaseChanges> step = std::move(fStep);
  fStepDepth = 0;
  if (step)
    for (const auto& [uid, level] : fCreatedInStep) step->created.push_back({UID(uid), GetClass(UID(uid)), {}});
  fImaged.clear();
  fCreatedInStep.clear();
  fGoneInStep.clear();
  fLevels.clear();
  if (!step) return;
  Undo(*step);
  // The modified mark from the start of the step is put back after Undo. With the content
  // unmodified again, no mini-save is due.
  fModified = step->modifiedBefore != kFalse;
  if (!fModified) fUnsavedSince.reset();
}

}  // namespace vlhost
