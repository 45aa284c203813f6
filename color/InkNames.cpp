#include "InkNames.h"

#include <deque>
#include <mutex>

namespace {

// Enough for the renames between two lookups; opening a document overflows it once.
constexpr std::size_t kKept = 4096;

struct Change {
  const IDataBase* db;
  UID ink;
};

std::mutex gMutex;
std::deque<Change> gChanges;  // the last kKept changes, the newest at the back
std::uint64_t gNow = 0;       // changes noted so far

}  // namespace

void NoteInkNameChange(const IDataBase* db, UID ink) {
  if (!db) return;
  std::lock_guard lock(gMutex);
  gChanges.push_back({db, ink});
  if (gChanges.size() > kKept) gChanges.pop_front();
  ++gNow;
}

std::uint64_t InkNameChangesNow() {
  std::lock_guard lock(gMutex);
  return gNow;
}

bool InkNameChangesSince(std::uint64_t since, const IDataBase* db, std::vector<UID>& inks) {
  std::lock_guard lock(gMutex);
  if (since > gNow || gNow - since > gChanges.size()) return false;
  for (std::size_t i = gChanges.size() - static_cast<std::size_t>(gNow - since); i < gChanges.size(); ++i)
    if (gChanges[i].db == db) inks.push_back(gChanges[i].ink);
  return true;
}

