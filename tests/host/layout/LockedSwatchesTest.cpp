// The locked swatches of page items through a running host: which classes keep them under
// which ID, the command that sets them (undo and redo), a save and an open, the stored form
// read from damaged bytes, and the item lister over a spread's items.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IGenericItemMarker.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemLister.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetItems.h"
#include "vellora/LayoutIDs.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/Images.h"
#include "vlhost/LockedSwatches.h"
#include "vlhost/ObjectModel.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr ClassID kDocumentBoss{0xe01};
constexpr ClassID kSomeObjectBoss{0xf8a42};  // any class of the host that stores nothing
constexpr ImplementationID kLockedSwatchListDataImpl{0xf3000};
constexpr RvIID kListIIDs[] = {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID};

using DBPtr = quiretest::DBPtr;

template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

class LockedSwatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    ErrorUtils::RvClearGlobalError();
    db.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    ASSERT_NE(db->NewUID(kDocumentBoss), kInvalidUID);
    spread = db->NewUID(kSpreadBoss);
    ASSERT_TRUE(Get<ISpreadUIDList>(db.get(), db->GetRootUID())->Append(spread));
    // Swatches stand for any objects of the database: the list only refers to them.
    red = db->NewUID(kSomeObjectBoss);
    blue = db->NewUID(kSomeObjectBoss);
  }

  UID NewItem(ClassID cls, UID parent) {
    const UID item = db->NewUID(cls);
    EXPECT_TRUE(Get<IHierarchy>(db.get(), parent)->AddChild(item));
    return item;
  }
  std::vector<UID> Locked(UID item, RvIID iid) {
    InterfacePtr<ILockedSwatchListData> data = Get<ILockedSwatchListData>(db.get(), item, iid);
    const UIDList* list = data ? data->GetLockedSwatches() : nullptr;
    return list ? list->GetUIDs() : std::vector<UID>{};
  }
  void Reopen() {
    const fs::path path = folder / "locked.vldoc";
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    db.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  }

  vlhost::Host host;
  fs::path folder;
  DBPtr db;
  UID spread, red, blue;
};

// Each page-item class keeps its list under one of the three IDs, and only that one; the
// list is stored with the item and comes back from the file.
TEST_F(LockedSwatchesTest, EachItemClassKeepsItsListUnderItsOwnIDAcrossASave) {
  struct Case {
    const char* name;
    ClassID cls;
    RvIID iid;
  };
  const Case cases[] = {
      {"path item", kSplineItemBoss, kPathLockedSwatchListIID},
      {"group", kGroupItemBoss, kGroupLockedSwatchListIID},
      {"generic item", kGenericItemBoss, kGroupLockedSwatchListIID},
      {"image item", kImageItemBoss, kLockedSwatchListDataIID},
  };
  std::vector<UID> items;
  for (const Case& c : cases) {
    items.push_back(NewItem(c.cls, spread));
    ASSERT_EQ(vlhost::SetLockedSwatches(UIDList(db.get(), items.back()), UIDList(db.get(), {red, blue, red})),
              kSuccess)
        << c.name;
  }
  Reopen();
  for (std::size_t n = 0; n < items.size(); ++n) {
    for (RvIID iid : kListIIDs) {
      const std::vector<UID> expected = iid == cases[n].iid ? std::vector<UID>{red, blue, red} : std::vector<UID>{};
      EXPECT_EQ(Locked(items[n], iid), expected) << cases[n].name << " under " << ToString(iid);
    }
    InterfacePtr<ILockedSwatchListData> data = Get<ILockedSwatchListData>(db.get(), items[n], cases[n].iid);
    EXPECT_EQ(data->GetLockedSwatches()->GetDataBase(), db.get()) << cases[n].name;
  }
  EXPECT_TRUE(Get<IGenericItemMarker>(db.get(), items[2]));
  EXPECT_FALSE(Get<IGenericItemMarker>(db.get(), items[1]));
}

// The command sets the lists of all its items as one undoable step; an empty list clears,
// an item without a list fails the whole command and changes nothing.
TEST_F(LockedSwatchesTest, TheCommandSetsListsUndoablyAndAllOrNothing) {
  const UID line = NewItem(kSplineItemBoss, spread);
  const UID group = NewItem(kGroupItemBoss, spread);
  const UIDList both(db.get(), {line, group});
  ASSERT_EQ(vlhost::SetLockedSwatches(both, UIDList(db.get(), {red, kInvalidUID})), kSuccess);
  EXPECT_EQ(Locked(line, kPathLockedSwatchListIID), std::vector<UID>{red}) << "kInvalidUID is left out";
  EXPECT_EQ(Locked(group, kGroupLockedSwatchListIID), std::vector<UID>{red});

  ASSERT_EQ(vlhost::SetLockedSwatches(UIDList(db.get(), line), UIDList(db.get())), kSuccess);
  EXPECT_TRUE(Locked(line, kPathLockedSwatchListIID).empty());
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_EQ(Locked(line, kPathLockedSwatchListIID), std::vector<UID>{red});
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_TRUE(Locked(line, kPathLockedSwatchListIID).empty());
  EXPECT_TRUE(Locked(group, kGroupLockedSwatchListIID).empty());
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db.get()), kSuccess);
  EXPECT_EQ(Locked(group, kGroupLockedSwatchListIID), std::vector<UID>{red});

  // The spread keeps no locked swatches: the line's list stays as it was.
  EXPECT_EQ(vlhost::SetLockedSwatches(UIDList(db.get(), {line, spread}), UIDList(db.get(), blue)), kFailure);
  EXPECT_EQ(Locked(line, kPathLockedSwatchListIID), std::vector<UID>{red});
  ErrorUtils::RvClearGlobalError();
}

// An image resource keeps its keyed values beside the list's neutral answer.
TEST_F(LockedSwatchesTest, AnImageResourceKeepsItsKeyedValues) {
  const UID resource = db->NewUID(kImageResourceBoss);
  InterfacePtr<ILockedSwatchListData> values = Get<ILockedSwatchListData>(db.get(), resource);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->GetFlags(kResourceFlagsKey), 0u);
  values->SetFlags(kResourceFlagsKey, 3);
  values->SetFlags(kResourceResolutionKey, 72u << 16);
  EXPECT_EQ(values->GetFlags(kResourceFlagsKey), 3u);
  EXPECT_EQ(values->GetFlags(kResourceResolutionKey), 72u << 16);
  EXPECT_EQ(values->GetLockedSwatches(), nullptr);
}

// --- the stored form from damaged bytes ------------------------------------------------

class StoredLockedSwatchesTest : public LockedSwatchesTest {
 protected:
  using Bytes = std::vector<uint8>;
  ImplReadWriteFn Stream() {
    const vlhost::ImplementationRecord* record = host.GetObjectModel().FindImplementation(kLockedSwatchListDataImpl);
    EXPECT_TRUE(record && record->StreamFunction());
    return record ? record->StreamFunction() : nullptr;
  }
  Bytes Write(UID item) {
    MemXferBytes bytes;
    InterfacePtr<ILockedSwatchListData> data = Get<ILockedSwatchListData>(db.get(), item, kPathLockedSwatchListIID);
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    Stream()(vlhost::Boss::FromUnknown(data.get())->GetImplementation(kLockedSwatchListDataImpl), out.get(),
             kLockedSwatchListDataImpl);
    return bytes.GetData();
  }
  // The values read into a fresh path item, and the stream's error.
  std::vector<UID> Read(const Bytes& bytes, int32& error, uint32* flags = nullptr) {
    vlhost::Boss* boss = vlhost::Boss::Create(kSplineItemBoss);
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
    Stream()(boss->GetImplementation(kLockedSwatchListDataImpl), in.get(), kLockedSwatchListDataImpl);
    error = in->GetError();
    InterfacePtr<ILockedSwatchListData> data(boss, kPathLockedSwatchListIID);
    const UIDList* list = data->GetLockedSwatches();
    std::vector<UID> read = list ? list->GetUIDs() : std::vector<UID>{};
    if (flags) *flags = data->GetFlags(kResourceFlagsKey);
    data.reset();
    boss->Release();
    return read;
  }
};

// Every cut reads without harm and keeps what was read whole before it; counts beyond the
// bytes are refused before anything is allocated, and kInvalidUID entries dropped.
TEST_F(StoredLockedSwatchesTest, DamagedBytesKeepWhatWasReadWhole) {
  const UID line = NewItem(kSplineItemBoss, spread);
  ASSERT_EQ(vlhost::SetLockedSwatches(UIDList(db.get(), line), UIDList(db.get(), {red, blue})), kSuccess);
  Get<ILockedSwatchListData>(db.get(), line, kPathLockedSwatchListIID)->SetFlags(kResourceFlagsKey, 2);
  const Bytes whole = Write(line);
  ASSERT_EQ(whole.size(), 4u + 2 * 4 + 4 + 8);
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    int32 error = 0;
    uint32 flags = 0;
    const std::vector<UID> read = Read({whole.begin(), whole.begin() + cut}, error, &flags);
    EXPECT_EQ(error != kStreamOK, cut < whole.size()) << "cut at " << cut;
    // A count the remaining bytes cannot hold is refused whole.
    const std::size_t expected = cut >= 4 + 2 * 4 ? 2 : 0;
    EXPECT_EQ(read.size(), expected) << "cut at " << cut;
    EXPECT_EQ(flags, cut == whole.size() ? 2u : 0u) << "cut at " << cut;
  }

  struct Case {
    const char* name;
    Bytes bytes;
    int32 error;
    std::vector<UID> read;
  };
  const Case cases[] = {
      {"huge swatch count", {0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}, kStreamBadData, {}},
      {"negative swatch count", {0xff, 0xff, 0xff, 0xff}, kStreamBadData, {}},
      {"huge value count", {1, 0, 0, 0, 5, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}, kStreamBadData, {UID(5)}},
      {"invalid entries", {3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kStreamOK, {UID(7)}},
  };
  for (const Case& c : cases) {
    int32 error = 0;
    EXPECT_EQ(Read(c.bytes, error), c.read) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// --- the item lister -------------------------------------------------------------------

// The lister gives the spread's items as its collector does, each with its class, the
// items of a layer in the layer's place; the range is clamped to the items there are.
TEST_F(LockedSwatchesTest, TheItemListerNamesASpreadsItemsWithTheirClasses) {
  const UID line = NewItem(kSplineItemBoss, spread);
  const UID layer = NewItem(kSpreadLayerBoss, spread);
  const UID generic = NewItem(kGenericItemBoss, layer);
  const UID group = NewItem(kGroupItemBoss, layer);
  NewItem(kGenericItemBoss, group);  // nested: not one of the spread's items
  Utils<IItemLister> lister;
  ASSERT_TRUE(lister);
  InterfacePtr<ITargetItems> target = Get<ITargetItems>(db.get(), spread);
  ASSERT_EQ(target->GetItemCount(), 3);

  struct Case {
    const char* name;
    int32 start, count;
    std::vector<std::pair<UID, ClassID>> expected;
  };
  const Case cases[] = {
      {"all", 0, 3, {{line, kSplineItemBoss}, {generic, kGenericItemBoss}, {group, kGroupItemBoss}}},
      {"from the second", 1, 5, {{generic, kGenericItemBoss}, {group, kGroupItemBoss}}},
      {"none", 0, 0, {}},
  };
  for (const Case& c : cases) {
    Q7Vector<ItemListRecord> records{{7, UID(99), kSpreadBoss}};
    lister->ListItems(target.get(), c.start, c.count, records, 0);
    ASSERT_EQ(records.size(), c.expected.size() + 1) << c.name;
    EXPECT_EQ(records[0].uid, UID(99)) << "records are appended: " << c.name;
    for (std::size_t n = 0; n < c.expected.size(); ++n) {
      EXPECT_EQ(records[n + 1].unused, 0u) << c.name;
      EXPECT_EQ(records[n + 1].uid, c.expected[n].first) << c.name << " " << n;
      EXPECT_EQ(records[n + 1].cls, c.expected[n].second) << c.name << " " << n;
    }
  }
  Q7Vector<ItemListRecord> none;
  lister->ListItems(nullptr, 0, 3, none, 0);
  EXPECT_TRUE(none.empty());
}

}  // namespace
