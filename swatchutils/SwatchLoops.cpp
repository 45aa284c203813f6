/*
 * Walks the references between swatches depth first and answers whether a chain of them comes back
 * to itself. Referred lists what one swatch points to, and RefersInALoop keeps those lists as
 * frames on its own stack instead of recursing. One set holds the chain in progress and another
 * the swatches already finished, so shared swatches are walked once.
 */
#include "swatchutils/SwatchLoops.h"

#include <unordered_set>
#include <vector>

#include "color/ColorIDs.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/HostIDs.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"

namespace swatchutils {
namespace {

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// What a copy of uid copies before it.
std::vector<UID> Referred(IDataBase* db, UID uid) {
  // The list may hold kInvalidUID, for instance from a swatch that is no alias; enter drops such
  // entries.
  std::vector<UID> next;
  if (auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID)) next.push_back(base->GetUID());
  InterfacePtr<IComponentSwatchListData> holder(Open<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID));
  if (const UIDList* parts = holder ? holder->GetComponentSwatches() : nullptr)
    for (UID part : *parts) next.push_back(part);
  if (auto render = Open<IRenderingObject>(db, uid, kRenderingObjectIID)) next.push_back(render->GetSwatchAliasUID());
  if (db->GetClass(uid) == kGradientSwatchBoss)
    if (auto gradient = Open<IGradientData>(db, uid, kGradientDataIID))
      for (int16 i = 0; i < gradient->GetStopCount(); ++i) next.push_back(gradient->GetStopColor(i));
  return next;
}

}  // namespace

// If A is based on B and B on A, entering A, then B, then A again fails the insert into onPath and
// answers true.
bool RefersInALoop(IDataBase* db, const UIDList& swatches) {
  if (!db) return false;
  struct Frame {
    UID uid;
    std::vector<UID> next;
    size_t at = 0;
  };
  // onPath: the chain being walked; done: swatches found free of loops.
  std::unordered_set<uint32> onPath, done;
  std::vector<Frame> stack;
  // Whether uid closes a loop; else it is walked next, unless known free.
  auto enter = [&](UID uid) {
    if (uid == kInvalidUID || !db->IsValidUID(uid) || done.count(uid.Get())) return false;
    if (!onPath.insert(uid.Get()).second) return true;
    stack.push_back({uid, Referred(db, uid)});
    return false;
  };
  for (UID start : swatches) {
    if (enter(start)) return true;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.at < top.next.size()) {
        // Copied out and counted before enter is called, because its push_back can move the frames
        // and leave top dangling.
        const UID next = top.next[top.at++];
        if (enter(next)) return true;
        continue;
      }
      // Off the path but done: a swatch reached again by a second route is no loop.
      onPath.erase(top.uid.Get());
      done.insert(top.uid.Get());
      stack.pop_back();
    }
  }
  return false;
}

}  // namespace swatchutils
