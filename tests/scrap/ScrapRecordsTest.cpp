// The small records (persistent UID, reference count, flavor values), the page-item layer
// data, the duplicate offsets and the delete-cleanup provider: their answers, dirty marks,
// stored forms (damaged ones too) and saved files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ScrapTestSupport.h"
#include "scrap/IDuplicatePrefs.h"
#include "scrap/IFlavorData.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "scrap/ScrapIDs.h"
#include "units/IUnitOfMeasureSettings.h"
#include "units/UnitsIDs.h"
#include "vellora/IServiceProvider.h"
#include "vellora/Preferences.h"

namespace scraptest {
namespace {

// The tests share one object, made in a new document, that carries all the small records. Its UID
// is kept so that the same object can be found again in a saved file.
class ScrapRecordsTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    db = GetDataBase(NewDocument());
    records = db->NewUID(kRecordsBoss);
  }
  // The default IID serves types with a single implementation on the object. The parameter is for
  // an interface that the object carries under another ID.
  template <class T>
  InterfacePtr<T> Records(RvIID iid = T::kDefaultIID) {
    return Instantiate<T>(db, records, iid);
  }
  // The records object as a saved file holds it, opened again.
  template <class T>
  InterfacePtr<T> SavedAndOpened(RvIID iid = T::kDefaultIID) {
    const fs::path path = folder / "records.vldb";
    // This is EXPECT and not ASSERT because a fatal gtest assertion returns without a value and so
    // needs a void function.
    EXPECT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
    // Saving keeps the UIDs, so records names the same object in the opened database. The result
    // belongs to that database, and later changes to db do not reach it.
    return Instantiate<T>(GetDataBase(OpenDocument(path)), records, iid);
  }

  IDataBase* db = nullptr;
  UID records;
};

TEST_F(ScrapRecordsTest, APersistentUIDMarksOnlyAChange) {
  InterfacePtr<IPersistUIDData> data = Records<IPersistUIDData>();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetUID(), kInvalidUID);
  DirtyRecord dirty;
  struct Step {
    uint32 uid;
    size_t marks;
  };
  // The steps build on each other. Setting 0 on new data changes nothing, since 0 is the invalid
  // UID it starts with. Then 7 marks, 7 again does not, and going back to 0 marks once more.
  for (const Step& step : {Step{0, 0}, Step{7, 1}, Step{7, 0}, Step{0, 1}}) {
    data->SetUID(UID{step.uid});
    const auto calls = dirty.Take();
    ASSERT_EQ(calls.size(), step.marks) << step.uid;
    for (const auto& call : calls) {
      EXPECT_EQ(call.impl, kPersistUIDDataImpl);
      EXPECT_TRUE(call.modified);
    }
    EXPECT_EQ(data->GetUID(), UID{step.uid});
  }
  data->SetUID(UID{9});
  EXPECT_EQ(SavedAndOpened<IPersistUIDData>()->GetUID(), UID{9});
}

// Up, up, down leaves 1 and makes three marks, one for each step and not one for the net change.
TEST_F(ScrapRecordsTest, AReferenceCountMarksEveryStepAndHasNoBound) {
  InterfacePtr<IUIDRefCount> count = Records<IUIDRefCount>();
  ASSERT_TRUE(count);
  EXPECT_EQ(count->GetCount(), 0);
  DirtyRecord dirty;
  count->Increment();
  count->Increment();
  count->Decrement();
  EXPECT_EQ(count->GetCount(), 1);
  const auto calls = dirty.Take();
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& call : calls) EXPECT_EQ(call.impl, kUIDRefCountImpl);
  // The count goes from 1 through 0 to -1. It does not stop at zero, and the file keeps the
  // negative value, so code that waits for zero has to allow for a count below it.
  count->Decrement();
  count->Decrement();
  EXPECT_EQ(count->GetCount(), -1);
  EXPECT_EQ(SavedAndOpened<IUIDRefCount>()->GetCount(), -1);
}

// A count set marks only a change; at either end of its range it stays rather than wrapping.
TEST_F(ScrapRecordsTest, AReferenceCountIsSetOnceAndStaysAtTheEndsOfItsRange) {
  InterfacePtr<IUIDRefCount> count = Records<IUIDRefCount>();
  ASSERT_TRUE(count);
  DirtyRecord dirty;
  count->SetCount(0);
  EXPECT_EQ(dirty.Count(), 0u);
  struct Case {
    int32 from;
    bool up;
    int32 to;
  };
  // The cases run in order on one count. The second and fourth start from the value the one before
  // left at the end of the range, so their SetCount changes nothing and makes no mark.
  constexpr int32 kMax = std::numeric_limits<int32>::max(), kMin = std::numeric_limits<int32>::min();
  for (const Case& c : {Case{kMax, true, kMax}, Case{kMax, false, kMax - 1}, Case{kMin, false, kMin},
                        Case{kMin, true, kMin + 1}}) {
    count->SetCount(c.from);
    c.up ? count->Increment() : count->Decrement();
    EXPECT_EQ(count->GetCount(), c.to) << c.from << (c.up ? " up" : " down");
  }
  // In order: the set to kMax, the step up that stays there, the step down, the set to kMin, the
  // step down that stays there and the step up. A step marks even when the count cannot move.
  EXPECT_EQ(dirty.Take().size(), 6u);  // the steps, and two sets that changed the count
  EXPECT_EQ(SavedAndOpened<IUIDRefCount>()->GetCount(), kMin + 1);
}

TEST_F(ScrapRecordsTest, FlavorValuesStartAtZeroAndAreNotStored) {
  InterfacePtr<IFlavorData> flavor = Records<IFlavorData>();
  ASSERT_TRUE(flavor);
  EXPECT_EQ(flavor->GetA(), 0u);
  EXPECT_EQ(flavor->GetB(), 0u);
  DirtyRecord dirty;
  // Both values change here and no mark follows, unlike the other records on this object, whose
  // changes must reach the file.
  flavor->Set(0x50444620, 7);
  EXPECT_EQ(dirty.Count(), 0u);
  EXPECT_EQ(flavor->GetA(), 0x50444620u);
  EXPECT_EQ(flavor->GetB(), 7u);
}

// The base SetUp has to run first, because Records needs the database and the object it makes.
class LayerDataTest : public ScrapRecordsTest {
 protected:
  void SetUp() override {
    ScrapRecordsTest::SetUp();
    layers = Records<IPageItemLayerData>();
    ASSERT_TRUE(layers);
  }
  // The name starts as "unset", so an empty result proves that the call wrote an empty name and
  // did not just leave the argument alone.
  std::string LayerOf(uint32 item) {
    RvString name("unset", RvString::kNoTranslate);
    layers->GetLayerNameOfItem(UID{item}, &name);
    return name.GetUTF8String();
  }
  static Q7Vector<RvString> Names(std::initializer_list<const char*> names) {
    Q7Vector<RvString> out;
    for (const char* n : names) out.emplace_back(n, RvString::kNoTranslate);
    return out;
  }
  InterfacePtr<IPageItemLayerData> layers;
};

TEST_F(LayerDataTest, AnItemsLayerIsFoundThroughItsFirstPositionAndAValidIndex) {
  EXPECT_TRUE(layers->IsEmpty());
  EXPECT_FALSE(layers->GetFlag());
  EXPECT_EQ(layers->GetLayerNameCount(), 0);
  // Six items stand against five layer indices, matched by position. Item 1 is at positions 0 and
  // 4, and position 0 holds index 1, which is "Front"; position 4 would have given "Back". Item 6
  // at position 3 has index 0, "Back". Item 4 at position 5 has no index at all.
  layers->SetItemList(UIDList(db, {UID{1}, UID{2}, UID{3}, UID{6}, UID{1}, UID{4}}));
  layers->SetLayerNames(Names({"Back", "Front"}));
  layers->SetItemLayerIndices({1, -1, 2, 0, 0});
  struct Case {
    uint32 item;
    const char* layer;
  };
  const Case cases[] = {
      {1, "Front"},  // listed twice: its first position counts
      {2, ""},       // index -1
      {3, ""},       // an index equal to the number of names
      {6, "Back"},
      {4, ""},       // beyond the indices
      {9, ""},       // not an item
  };
  for (const Case& c : cases) EXPECT_EQ(LayerOf(c.item), c.layer) << c.item;
  RvString name;
  layers->GetNthLayerName(1, &name);
  EXPECT_EQ(name.GetUTF8String(), "Front");
  // With two names, 2 is the first position out of range. The variable still holds "Front" from
  // the call before, so the empty result shows that it is overwritten.
  layers->GetNthLayerName(2, &name);
  EXPECT_EQ(name.GetUTF8String(), "");
  layers->GetNthLayerName(-1, &name);
  EXPECT_EQ(name.GetUTF8String(), "");
  // A null result pointer is accepted even though position 0 exists. The test passes if the call
  // simply returns.
  layers->GetNthLayerName(0, nullptr);
  EXPECT_EQ(layers->GetNthItemLayerIndex(0), 1);
  EXPECT_EQ(layers->GetNthItemLayerIndex(4), 0);
  // A position out of range answers -1, the same value that is stored for item 2 above. A caller
  // cannot tell the two apart and gets no layer in either case.
  EXPECT_EQ(layers->GetNthItemLayerIndex(5), -1);
  EXPECT_EQ(layers->GetNthItemLayerIndex(-1), -1);
  EXPECT_EQ(layers->IndexOfLayerName(RvString("Front", RvString::kNoTranslate)), 1);
  EXPECT_EQ(layers->IndexOfLayerName(RvString("Side", RvString::kNoTranslate)), -1);
}

// The second call of each setter is the shorter one, so a count of 1 shows that the old values
// were replaced and not added to.
TEST_F(LayerDataTest, SettersReplaceAndMarkAndTheFlagOnlyWhenItChanges) {
  DirtyRecord dirty;
  layers->SetLayerNames(Names({"A", "B"}));
  layers->SetLayerNames(Names({"C"}));
  layers->SetItemLayerIndices({0, 0, 0});
  layers->SetItemLayerIndices({0});
  EXPECT_EQ(layers->GetLayerNameCount(), 1);
  EXPECT_EQ(layers->GetItemLayerIndexCount(), 1);
  // Four setter calls make four marks. These two setters are not checked for a change as the flag
  // is, so a caller should not call them needlessly.
  EXPECT_EQ(dirty.Count(), 4u);
  layers->SetFlag(kFalse);
  EXPECT_EQ(dirty.Count(), 0u);
  layers->SetFlag(kTrue);
  const auto calls = dirty.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].impl, kPageItemLayerDataImpl);
  EXPECT_FALSE(calls[0].modified);
  layers->Clear();
  layers->Clear();
  EXPECT_EQ(dirty.Count(), 2u);  // clearing always marks
  EXPECT_FALSE(layers->GetFlag());
  EXPECT_EQ(layers->GetLayerNameCount(), 0);
}

TEST_F(LayerDataTest, TheStoredFormKeepsEverythingAndRefusesCountsBeyondItsBytes) {
  layers->SetItemList(UIDList(db, {UID{4}, UID{5}}));
  layers->SetLayerNames(Names({"Layer 1", "Layer 2"}));
  layers->SetItemLayerIndices({1, 0});
  layers->SetFlag(kTrue);
  InterfacePtr<IPageItemLayerData> read = SavedAndOpened<IPageItemLayerData>();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->GetFlag());
  std::unique_ptr<UIDList> items(read->CreateItemListCopy());
  EXPECT_EQ(items->GetUIDs(), (std::vector<UID>{UID{4}, UID{5}}));
  std::unique_ptr<Q7Vector<RvString>> names(read->CreateLayerNameListCopy());
  EXPECT_EQ(*names, Names({"Layer 1", "Layer 2"}));
  std::unique_ptr<Q7Vector<int32>> indices(read->CreateItemLayerIndexListCopy());
  EXPECT_EQ(*indices, (Q7Vector<int32>{1, 0}));

  struct Case {
    const char* what;
    std::vector<uint8> bytes;
    bool damaged;
    int32 names;
  };
  // The stored order is the flag, the items, the names and the indices, with a count before each
  // list. Each damaged case breaks one of these counts. At four bytes an item, 0x40000000 items
  // need 2^32 bytes, a product that wraps to 0 in 32 bits, so a size check has to avoid that
  // multiplication. Negative counts read as empty lists and are not damage.
  const Case cases[] = {
      {"items beyond the bytes", Bytes().Bool(kTrue).Int32(0x40000000).Get(), true, 0},
      {"names beyond the bytes", Bytes().Bool(kTrue).Int32(0).Int32(1000).Text("x").Get(), true, 0},
      {"indices beyond the bytes", Bytes().Bool(kTrue).Int32(0).Int32(0).Int32(3).Int32(1).Get(), true, 0},
      {"negative counts read nothing", Bytes().Bool(kTrue).Int32(-1).Int32(-5).Int32(-2).Get(), false, 0},
      {"one name", Bytes().Bool(kFalse).Int32(0).Int32(1).Text("Only").Int32(0).Get(), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case keeps the names of one from showing up in the next.
    InterfacePtr<IPageItemLayerData> target = Instantiate<IPageItemLayerData>(db, db->NewUID(kRecordsBoss));
    EXPECT_EQ(ReadInto(target.get(), c.bytes) != kStreamOK, c.damaged);
    // Being empty is a matter of items alone: the last case holds one layer name and is still
    // empty.
    EXPECT_TRUE(target->IsEmpty());
    EXPECT_EQ(target->GetLayerNameCount(), c.names);
  }
}

TEST_F(ScrapRecordsTest, DuplicateOffsetsDefaultByTheHorizontalUnit) {
  InterfacePtr<IUnitOfMeasureSettings> settings(static_cast<IUnitOfMeasureSettings*>(
      QueryPreferences(kUnitOfMeasureSettingsIID, static_cast<IActiveContext*>(nullptr))));
  ASSERT_TRUE(settings);
  struct Case {
    ClassID x, y;
    RvReal expected;
  };
  // The two units differ in kind in the first and third rows. Points across and millimetres down
  // give the default for both offsets, and the reverse gives the metric one for both, so the
  // vertical unit has no say.
  const Case cases[] = {
      {kPointsUnitBoss, kMillimetersUnitBoss, kDefaultDuplicateOffset},
      {kPicasUnitBoss, kPointsUnitBoss, kDefaultDuplicateOffset},
      {kMillimetersUnitBoss, kPointsUnitBoss, kMetricDuplicateOffset},
      {kCentimetersUnitBoss, kPicasUnitBoss, kMetricDuplicateOffset},
  };
  for (const Case& c : cases) {
    settings->SetXUnit(c.x);
    settings->SetYUnit(c.y);
    // Made now: the defaults come from the units in force when the offsets are made.
    IDocument* doc = NewDocument();
    // The offsets belong to the document's workspace, so each new document has its own pair.
    const UIDRef workspace = doc->GetDocWorkSpace();
    InterfacePtr<IDuplicatePrefs> prefs = Instantiate<IDuplicatePrefs>(workspace.GetDataBase(), workspace.GetUID());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetHorizontalOffset(), c.expected) << ToString(c.x);
    EXPECT_EQ(prefs->GetVerticalOffset(), c.expected) << ToString(c.x);
    // In the first two rows this moves from a unit with the default offset to one with the metric
    // offset, so an offset worked out anew on reading would show up here.
    settings->SetXUnit(kMillimetersUnitBoss);
    EXPECT_EQ(prefs->GetHorizontalOffset(), c.expected);  // a later change of units changes nothing
  }
  // The constant is close to 72 / 2.54, a centimetre in points, but not the same double. Since the
  // comparisons are exact, putting the expression in its place would change the offset.
  EXPECT_EQ(kMetricDuplicateOffset, 28.34645669291339);
  EXPECT_NE(kMetricDuplicateOffset, 72.0 / 2.54);
}

TEST_F(ScrapRecordsTest, DuplicateOffsetsKeepValuesWithinTheToleranceAndStoreExactly) {
  IDocument* doc = NewDocument();
  const UIDRef workspace = doc->GetDocWorkSpace();
  InterfacePtr<IDuplicatePrefs> prefs = Instantiate<IDuplicatePrefs>(workspace.GetDataBase(), workspace.GetUID());
  ASSERT_TRUE(prefs);
  ASSERT_EQ(prefs->GetHorizontalOffset(), 12.0);
  DirtyRecord dirty;
  struct Case {
    RvReal value;
    RvReal stored;
    size_t marks;
  };
  // Each value is compared with the one stored before it. From 12, a difference of 0.000000005 is
  // ignored and leaves 12 without a mark, while 0.00000002 is stored, so the tolerance lies
  // between the two. Negative offsets are accepted.
  const Case cases[] = {{12.000000005, 12.0, 0}, {12.00000002, 12.00000002, 1}, {-3.25, -3.25, 1}};
  for (const Case& c : cases) {
    prefs->SetHorizontalOffset(c.value);
    EXPECT_EQ(prefs->GetHorizontalOffset(), c.stored);
    const auto calls = dirty.Take();
    ASSERT_EQ(calls.size(), c.marks) << c.value;
    for (const auto& call : calls) {
      EXPECT_EQ(call.impl, kDuplicatePrefsImpl);
      EXPECT_TRUE(call.modified);
    }
  }
  // NaN compares false with any number, so how the tolerance check is phrased decides whether it
  // gets through. Here it must be stored and marked like a change.
  prefs->SetVerticalOffset(std::nan(""));
  EXPECT_TRUE(std::isnan(prefs->GetVerticalOffset()));
  EXPECT_EQ(dirty.Count(), 1u);
  // This replaces the NaN, so the check must let a number through against a NaN too. A third has
  // no exact binary form, and finding the same double after reopening shows that nothing was
  // rounded on the way to the file.
  prefs->SetVerticalOffset(1.0 / 3.0);
  const fs::path path = folder / "offsets.vldb";
  IDataBase* docDB = GetDataBase(doc);
  ASSERT_EQ(docDB->SaveAs(VlFile(path), kTrue), kSuccess);
  IDocument* opened = OpenDocument(path);
  // The workspace is asked for again from the opened document, since the earlier reference points
  // into the first document's database.
  const UIDRef again = opened->GetDocWorkSpace();
  InterfacePtr<IDuplicatePrefs> read = Instantiate<IDuplicatePrefs>(again.GetDataBase(), again.GetUID());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetHorizontalOffset(), -3.25);
  EXPECT_EQ(read->GetVerticalOffset(), 1.0 / 3.0);
}

TEST_F(ScrapRecordsTest, TheDeleteCleanupProviderAnnouncesItsService) {
  InterfacePtr<IServiceRegistry> services(GetExecutionContextSession(), kServiceRegistryIID);
  // Exactly one provider may be registered, which is also why position 0 below is sure to be the
  // one under test.
  ASSERT_EQ(services->GetServiceProviderCount(kDeleteCleanupService), 1);
  InterfacePtr<IServiceProvider> provider(services->QueryNthServiceProvider(kDeleteCleanupService, 0));
  ASSERT_TRUE(provider);
  EXPECT_EQ(GetClass(provider.get()), kDeleteCleanupProviderBoss);
  // The name starts as "x", so an empty name afterwards is the provider's own answer.
  RvString name("x", RvString::kNoTranslate);
  provider->GetName(name);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(provider->GetServiceID(), kDeleteCleanupService);
  EXPECT_FALSE(provider->IsDefault());
  EXPECT_EQ(provider->GetSecondaryFlag(), 0);
  EXPECT_EQ(provider->GetProviderKind(), 2);
  EXPECT_FALSE(provider->HasMultipleIDs());
}

}  // namespace
}  // namespace scraptest
