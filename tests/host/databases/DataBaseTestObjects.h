// Persistent test objects for the database tests: a value, a list and a second value on
// one class, installed into a running host with their boss definitions.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "support/SaveInPlace.h"

namespace dbtest {

// Supplies small implementations, each behind its own interface, and registers them in a running
// host. InstallTestObjects loads the boss text, then hands the registry the create, destroy, size
// and stream callbacks for each implementation ID; after that, Get can instantiate an interface on
// a UID. The stored implementations call PreDirty before they change a member, and their ReadWrite
// serves both directions of a stream. The IDs below are repeated as literals in kDefinitions, so
// the two places must change together.
constexpr PluginID kTestPlugin{0xf7f40};
constexpr RvIID kValueIID{0xfd3f0};
constexpr RvIID kListIID{0xfd3f1};
constexpr RvIID kLabelIID{0xfd3f2};
constexpr RvIID kNoteIID{0xfd3f3};
constexpr ImplementationID kValueImpl{0xf05f0};
constexpr ImplementationID kListImpl{0xf05f1};
constexpr ImplementationID kLabelImpl{0xf05f2};
constexpr ImplementationID kNoteImpl{0xf05f3};
constexpr ClassID kItemBoss{0xf84f0};
constexpr ClassID kLabeledItemBoss{0xf84f1};

// Reads of stored data, for the lazy-reading checks.
inline std::atomic<int> gReads{0};

using quiretest::SaveInPlace;

class IValue : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kValueIID;
  virtual int32 Get() const = 0;
  virtual void Set(int32 value) = 0;
};

class IList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kListIID;
  virtual const std::vector<int32>& Items() const = 0;
  virtual void Append(int32 value) = 0;
};

class ILabel : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLabelIID;
  virtual std::string Get() const = 0;
  virtual void Set(const std::string& text) = 0;
};

// Not persistent: nothing of it is stored.
class INote : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNoteIID;
  virtual int32 Get() const = 0;
  virtual void Set(int32 value) = 0;
};

class Value final : public CRvUnknown<IValue> {
 public:
  explicit Value(IRvUnknown* boss) : CRvUnknown(boss) {}
  int32 Get() const override { return fValue; }
  void Set(int32 value) override {
    // Called while fValue still holds the old value; assigning first would let the old state slip
    // away before the change is announced.
    PreDirty();
    fValue = value;
  }
  void ReadWrite(IRvStream* s, ImplementationID) {
    // Only reading streams count, so a save through this same function leaves gReads as it was.
    if (s->IsReading()) ++gReads;
    s->XferInt32(fValue);
  }

 private:
  int32 fValue = -1;
};

class List final : public CRvUnknown<IList> {
 public:
  explicit List(IRvUnknown* boss) : CRvUnknown(boss) {}
  const std::vector<int32>& Items() const override { return fItems; }
  void Append(int32 value) override {
    // Names the ID that InstallTestObjects registers List under; installed under another ID, this
    // argument would have to follow.
    PreDirty(kListImpl);
    fItems.push_back(value);
  }
  void ReadWrite(IRvStream* s, ImplementationID) {
    if (s->IsReading()) ++gReads;
    int32 count = static_cast<int32>(fItems.size());
    s->XferCount(count, 4);
    // The loop below runs over existing items in both directions, so a reading pass needs the
    // final size first. With a stored count of 3, this makes three zeros and the loop fills each
    // from the stream.
    if (s->IsReading()) fItems.assign(static_cast<std::size_t>(count), 0);
    for (int32& item : fItems) s->XferInt32(item);
  }

 private:
  std::vector<int32> fItems;
};

class Label final : public CRvUnknown<ILabel> {
 public:
  explicit Label(IRvUnknown* boss) : CRvUnknown(boss) {}
  std::string Get() const override { return fText; }
  void Set(const std::string& text) override {
    PreDirty();
    fText = text;
  }
  void ReadWrite(IRvStream* s, ImplementationID) {
    if (s->IsReading()) ++gReads;
    int32 count = static_cast<int32>(fText.size());
    s->XferCount(count, 1);
    if (s->IsReading()) fText.assign(static_cast<std::size_t>(count), '\0');
    // An empty text transfers its count and nothing else. Otherwise the bytes go straight into the
    // string's own buffer, which the assign above has already sized when reading.
    if (count > 0) s->XferByte(reinterpret_cast<uchar*>(fText.data()), count);
  }

 private:
  std::string fText;
};

class Note final : public CRvUnknown<INote> {
 public:
  explicit Note(IRvUnknown* boss) : CRvUnknown(boss) {}
  int32 Get() const override { return fValue; }
  // No PreDirty here: Note is installed without a stream function, so a new value changes nothing
  // that a save would write.
  void Set(int32 value) override { fValue = value; }

 private:
  int32 fValue = 0;
};

// Each line inside a boss maps an interface ID to the implementation that answers it. The second
// boss names the first as its parent and adds only the label, so a labeled item has a value, a
// list and a note as well.
inline const char* kDefinitions = R"(
implementation 0xf05f0 TestValue
implementation 0xf05f1 TestList
implementation 0xf05f2 TestLabel
implementation 0xf05f3 TestNote
boss 0xf84f0 kTestItemBoss {
  0xfd3f0 -> 0xf05f0
  0xfd3f1 -> 0xf05f1
  0xfd3f3 -> 0xf05f3
}
boss 0xf84f1 kTestLabeledItemBoss parent 0xf84f0 {
  0xfd3f2 -> 0xf05f2
}
)";

template <class T, bool kPersistent = true>
void Install(IImplementationRegistry* registry, ImplementationID id) {
  ImplReadWriteFn readWrite = nullptr;
  // With a plain if, the ReadWrite callback would be instantiated for Note too, which has no such
  // member. For Note the pointer stays null.
  if constexpr (kPersistent) readWrite = &ImplementationCallbacks<T>::ReadWrite;
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, readWrite,
                                  nullptr, nullptr);
}

// Installs the test objects into the running host.
inline void InstallTestObjects(vlhost::Host& host) {
  std::vector<std::string> errors;
  // A failed ASSERT returns from this function only; the caller's SetUp goes on unless it checks
  // for the failure itself.
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "dbtest.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(registry);
  Install<Value>(registry.get(), kValueImpl);
  Install<List>(registry.get(), kListImpl);
  Install<Label>(registry.get(), kLabelImpl);
  Install<Note, false>(registry.get(), kNoteImpl);
}

// The result of Instantiate is cast without a check, so the boss must map T::kDefaultIID to an
// implementation derived from T.
template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, T::kDefaultIID)));
}

}  // namespace dbtest
