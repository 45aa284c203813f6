// The host's subject: observers by protocol, changes told at once, lazy data queued
// until the outermost command has finished.
#include <algorithm>
#include <memory>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IObserver.h"
#include "vellora/ISubject.h"
#include "vellora/ListLazyNotificationData.h"
#include "vlhost/CommandManager.h"
#include "vellora/HostIDs.h"
#include "vlhost/HostImplementation.h"

namespace {

// Tells observers of changes in two ways: Change calls Update on the matching observers before it
// returns, while lazy data goes into the subject's own queue and the subject into a list shared by
// all subjects. DeliverLazyNotifications drains that list, or Change delivers directly when the
// command manager is not busy. Both ways walk a copy of the attachments, so observers may attach
// and detach during a call.
class Subject;

// Subjects holding lazy data, in the order they first got some.
std::vector<Subject*>& PendingSubjects() {
  static std::vector<Subject*> subjects;
  return subjects;
}

// Shared between the subject's list and the copies being walked, so clearing attached through one
// is seen through the other. The observer pointer holds no reference.
struct Attachment {
  IObserver* observer;
  RvIID protocol;
  RvIID observerIID;
  bool attached = true;
};

struct PendingLazy {
  RvIID protocol;
  std::unique_ptr<LazyNotificationData> data;
};

class Subject : public CRvUnknown<ISubject> {
 public:
  using CRvUnknown::CRvUnknown;
  // The shared list holds plain pointers, so the subject must take itself out. Clearing the flags
  // makes an update still walking a copy skip the rest.
  ~Subject() override {
    for (auto& a : fAttachments) a->attached = false;
    std::erase(PendingSubjects(), this);
  }

  void AttachObserver(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) override {
    // The same three values attach only once, but an observer attached under two observerIIDs for
    // one protocol gets two updates per change.
    if (!observer || Find(observer, protocol, observerIID) != fAttachments.end()) return;
    fAttachments.push_back(std::make_shared<Attachment>(Attachment{observer, protocol, observerIID}));
  }

  void DetachObserver(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) override {
    auto it = Find(observer, protocol, observerIID);
    if (it == fAttachments.end()) return;
    (*it)->attached = false;  // an update running now skips it
    fAttachments.erase(it);
  }

  bool16 IsAttached(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) const override {
    return Find(observer, protocol, observerIID) != fAttachments.end() ? kTrue : kFalse;
  }

  void Change(const ClassID& change, const RvIID& protocol, void* changedBy, void*) override {
    InterfacePtr<IRvUnknown> keepAlive(this, kRvUnknownIID);  // an observer may drop the last reference
    Tell(change, protocol, changedBy);
  }

  // Takes ownership of the data, so it is freed on every path unless queued. Null data is allowed:
  // then only Update is called.
  void Change(const ClassID& change, const RvIID& protocol, void* changedBy, LazyNotificationData* data) override {
    std::unique_ptr<LazyNotificationData> owned(data);
    InterfacePtr<IRvUnknown> keepAlive(this, kRvUnknownIID);
    Tell(change, protocol, changedBy);
    if (!owned) return;
    Queue(protocol, std::move(owned));
    if (!vlhost::CommandManager::Get().IsBusy()) DeliverPending();
  }

  int16 GetStateFlag() const override { return fStateFlag; }
  void SetStateFlag(int16 flag) override { fStateFlag = flag; }

  // Hands the queued lazy data to the observers of its protocol.
  void DeliverPending() {
    std::erase(PendingSubjects(), this);
    InterfacePtr<IRvUnknown> keepAlive(this, kRvUnknownIID);
    // Moved out before the calls, so a LazyUpdate that queues more fills a fresh queue and lists
    // the subject again instead of changing the vector being walked.
    std::vector<PendingLazy> pending = std::move(fPending);
    fPending.clear();
    for (PendingLazy& entry : pending)
      for (const auto& a : Snapshot())
        if (a->attached && a->protocol == entry.protocol && a->observer->IsEnabled())
          a->observer->LazyUpdate(this, entry.protocol, entry.data.get());
  }

 private:
  using List = std::vector<std::shared_ptr<Attachment>>;

  List::const_iterator Find(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) const {
    return std::find_if(fAttachments.begin(), fAttachments.end(), [&](const auto& a) {
      return a->observer == observer && a->protocol == protocol && a->observerIID == observerIID;
    });
  }

  // Observers attached during the update are not in the copy; detached ones are skipped.
  List Snapshot() const { return fAttachments; }

  void Tell(const ClassID& change, const RvIID& protocol, void* changedBy) {
    for (const auto& a : Snapshot())
      if (a->attached && a->protocol == protocol && a->observer->IsEnabled())
        a->observer->Update(change, this, protocol, changedBy);
  }

  void Queue(const RvIID& protocol, std::unique_ptr<LazyNotificationData> data) {
    // A successful merge needs no new listing, since a subject with queued entries is already in
    // the shared list. If Merge refuses, the protocol gets a second entry, delivered after the
    // first.
    for (PendingLazy& entry : fPending)
      if (entry.protocol == protocol && entry.data->Merge(*data)) return;
    fPending.push_back({protocol, std::move(data)});
    auto& subjects = PendingSubjects();
    if (std::find(subjects.begin(), subjects.end(), this) == subjects.end()) subjects.push_back(this);
  }

  List fAttachments;
  std::vector<PendingLazy> fPending;
  int16 fStateFlag = 0;
};
VL_HOST_IMPLEMENTATION(Subject, kSubjectImpl);

}  // namespace

namespace vlhost {

// The round limit ends the loop when observers queue new data on each delivery; whatever is left
// after 64 rounds stays queued for a later call.
void DeliverLazyNotifications() {
  // A LazyUpdate may queue more; each round takes what is there now.
  for (int32 round = 0; round < 64 && !PendingSubjects().empty(); ++round) {
    // Copied because delivering changes the shared list. Each subject is looked up again before
    // use, as an earlier delivery may have destroyed it or already emptied its queue.
    std::vector<Subject*> subjects = PendingSubjects();
    for (Subject* subject : subjects)
      if (std::find(PendingSubjects().begin(), PendingSubjects().end(), subject) != PendingSubjects().end())
        subject->DeliverPending();
  }
}

}  // namespace vlhost
