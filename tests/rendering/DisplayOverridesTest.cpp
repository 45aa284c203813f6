// A document's display overrides and its draw interruption context, under the host's
// settable clock: the clear stamp, the stored form through the registry's second stream
// and a saved file, damaged counts, and the interruption rules by number.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"
#include "vellora/IDisplayOverrideMgr.h"
#include "vellora/IDrawInterruptContext.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Services.h"

namespace colortest {
namespace {

// Write and Read look the implementation record up by this ID, and the dirty test expects the same
// ID in every recorded pre-dirty call.
constexpr ImplementationID kDisplayOverridesMgrImpl{0x16324};

// Ticks of the processor clock are the host clock's microseconds, 32 bits wide.
void SetTicks(uint32 ticks) { vlhost::SetClock(0, ticks); }

class DisplayOverridesTest : public ColorFixture {
 protected:
  // The set clock belongs to the host and not to the fixture, so the real one is put back here
  // before the base class tears the document down. Without it a later test would start on this
  // test's frozen ticks.
  void TearDown() override {
    vlhost::UseRealClock();
    ColorFixture::TearDown();
  }
  InterfacePtr<IDisplayOverrideMgr> Overrides(IDocument* doc) {
    return InterfacePtr<IDisplayOverrideMgr>(doc, kDisplayOverrideMgrIID);
  }
  // Serializes the manager through its registered second stream. The record must have no plain
  // readWrite callback, which the expectation pins down, so the second stream is the route for the
  // stored form.
  static storedtest::Bytes Write(IDisplayOverrideMgr* mgr) {
    const vlhost::ImplementationRecord* record = vlhost::ObjectModel::Current()->FindImplementation(kDisplayOverridesMgrImpl);
    EXPECT_TRUE(record && !record->readWrite && record->secondStream);
    MemXferBytes buffer;
    {
      // The inner scope releases the stream before the buffer is read, and Flush has pushed out
      // what the stream still held by then.
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      record->secondStream(mgr, out.get(), kDisplayOverridesMgrImpl);
      out->Flush();
    }
    return buffer.GetData();
  }
  // Returns the stream state after the read. Callers take a value below kStreamStateBad as success
  // and kStreamStateBad itself as refused data.
  static int32 Read(IDisplayOverrideMgr* mgr, const storedtest::Bytes& bytes) {
    const vlhost::ImplementationRecord* record = vlhost::ObjectModel::Current()->FindImplementation(kDisplayOverridesMgrImpl);
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
    record->secondStream(mgr, in.get(), kDisplayOverridesMgrImpl);
    return in->GetStreamState();
  }
};

// The steps run in order on one manager, so each row builds on the rows before it. GetOverride has
// three kinds of answer here: the value, 0 for an override hidden by the clear, and -1 for a UID
// that has no override.
TEST_F(DisplayOverridesTest, TheClearStampHidesOverridesSetNoLaterThanIt) {
  InterfacePtr<IDisplayOverrideMgr> mgr(Overrides(document));
  ASSERT_TRUE(mgr);
  // The UID named never gets no override until the steps are over, so it must answer -1 in each of
  // them, even while the clear is on.
  const UID a(10), b(11), never(12);
  struct Step {
    const char* what;
    std::function<void()> act;
    int32 a, b, never;
    bool cleared;
  };
  // An override is hidden when its own stamp is not greater than the clear stamp. With the clear
  // at 200, a (100) and the first b (200) read 0, while b set again at 201 reads 9. A clear made
  // at tick 0 leaves the stamp at 0, which is the same as no clear. Stamps compare as plain
  // numbers, so a set at 5 stays hidden under a clear at 0xfffffff0.
  const std::vector<Step> steps = {
      {"set a at 100", [&] { SetTicks(100); mgr->SetOverride(&a, 7); }, 7, -1, -1, false},
      {"clear at 200", [&] { SetTicks(200); mgr->SetCleared(kTrue); }, 0, -1, -1, true},
      {"set b in the clear's tick", [&] { mgr->SetOverride(&b, 8); }, 0, 0, -1, true},
      {"set b a tick later", [&] { SetTicks(201); mgr->SetOverride(&b, 9); }, 0, 9, -1, true},
      {"clear off", [&] { mgr->SetCleared(kFalse); }, 7, 9, -1, false},
      {"clear while the clock reads 0", [&] { SetTicks(0); mgr->SetCleared(kTrue); }, 7, 9, -1, false},
      // The stamps wrap with the clock: a stamp before the wrap is greater.
      {"clear just before the wrap", [&] { SetTicks(0xfffffff0u); mgr->SetCleared(kTrue); }, 0, 0, -1, true},
      {"set a after the wrap", [&] { SetTicks(5); mgr->SetOverride(&a, 3); }, 0, 0, -1, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(mgr->GetOverride(&a), s.a) << s.what;
    EXPECT_EQ(mgr->GetOverride(&b), s.b) << s.what;
    EXPECT_EQ(mgr->GetOverride(&never), s.never) << s.what;
    EXPECT_EQ(bool(mgr->IsCleared()), s.cleared) << s.what;
  }

  // Collecting ignores the clear stamp and appends.
  UIDList found(db);
  // The list starts with an unrelated UID so that a collect which emptied it first would show. The
  // last step left a at 3 and b at 9, so the result is 1, 10, 12, although both matches are hidden
  // by the clear at that moment.
  found.Append(UID(1));
  mgr->SetOverride(&never, 3);
  mgr->CollectUIDsWithValue(3, &found);
  EXPECT_EQ(found.Length(), 3);
  EXPECT_EQ(found[1], a);
  EXPECT_EQ(found[2], never);
}

TEST_F(DisplayOverridesTest, SettersDirtyOnEveryCallAndClearingNever) {
  InterfacePtr<IDisplayOverrideMgr> mgr(Overrides(document));
  const UID a(10);
  // These first calls store the values, so the repeated calls below change nothing and still have
  // to dirty the object once each.
  mgr->SetOverride(&a, 1);
  mgr->SetSetting(1);
  vlhost::RecordPreDirtyCalls(true);
  // Taking the calls empties the record, so the count below starts from zero.
  vlhost::TakePreDirtyCalls();
  mgr->SetOverride(&a, 1);
  mgr->SetSetting(1);
  std::vector<vlhost::PreDirtyCall> calls = vlhost::TakePreDirtyCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const vlhost::PreDirtyCall& c : calls) {
    EXPECT_EQ(c.impl, kDisplayOverridesMgrImpl);
    EXPECT_TRUE(c.modified);
  }
  // The clear is no part of the stored form, so switching it on or off must not mark the document
  // as modified.
  mgr->SetCleared(kTrue);
  mgr->SetCleared(kFalse);
  EXPECT_TRUE(vlhost::TakePreDirtyCalls().empty());
  vlhost::RecordPreDirtyCalls(false);
}

TEST_F(DisplayOverridesTest, TheStoredFormIsTheSettingThenTheEntriesInAscendingUIDOrder) {
  InterfacePtr<IDisplayOverrideMgr> mgr(Overrides(document));
  // A new document's setting is 1, so the 4 written next is distinguishable from the default.
  EXPECT_EQ(mgr->GetSetting(), 1);
  mgr->SetSetting(4);
  // The entries go in out of order. 0x80000000 has to come last in the stream, which holds only if
  // UIDs are ordered as unsigned numbers; as a signed number it would come first.
  for (const auto& [uid, value] : std::vector<std::pair<uint32, int32>>{{9, 90}, {2, 20}, {5, 50}, {0x80000000u, -1}}) {
    const UID key(uid);
    mgr->SetOverride(&key, value);
  }
  const storedtest::Bytes bytes = Write(mgr.get());
  // The layout is the setting, the number of entries, then for each entry the value before its
  // UID.
  EXPECT_EQ(bytes, storedtest::StoredBytes()
                       .Int32(4).Int32(4)
                       .Int32(20).Int32(2)
                       .Int32(50).Int32(5)
                       .Int32(90).Int32(9)
                       .Int32(-1).Int32(static_cast<int32>(0x80000000u))
                       .Take());

  // Read into another document while it is cleared: read entries are newer than the stamp.
  IDocument* other = NewDocument();
  InterfacePtr<IDisplayOverrideMgr> fresh(Overrides(other));
  SetTicks(300);
  const UID gone(3);
  // This override and the clear share tick 300, so it would read 0 if the read kept it. The -1
  // expected below shows that reading replaces the old entries and does not merge with them.
  fresh->SetOverride(&gone, 1);
  fresh->SetCleared(kTrue);
  // Entries that are read take the clock's current stamp. At 301 they lie above the clear stamp of
  // 300 and are visible at once; read at 300 they would all answer 0.
  SetTicks(301);
  EXPECT_LT(Read(fresh.get(), bytes), kStreamStateBad);
  EXPECT_EQ(fresh->GetSetting(), 4);
  EXPECT_EQ(fresh->GetOverride(&gone), -1);
  for (const auto& [uid, value] : std::vector<std::pair<uint32, int32>>{{2, 20}, {5, 50}, {9, 90}}) {
    const UID key(uid);
    EXPECT_EQ(fresh->GetOverride(&key), value);
  }

  // A repeated UID keeps the last value.
  const storedtest::Bytes repeated = storedtest::StoredBytes().Int32(1).Int32(2).Int32(6).Int32(7).Int32(8).Int32(7).Take();
  EXPECT_LT(Read(fresh.get(), repeated), kStreamStateBad);
  const UID seven(7);
  EXPECT_EQ(fresh->GetOverride(&seven), 8);
  UIDList all;
  // Value 6 came with the first of the two entries for UID 7. Finding no UID with it shows that
  // the entry was overwritten and not kept beside the second.
  fresh->CollectUIDsWithValue(6, &all);
  EXPECT_EQ(all.Length(), 0);
}

TEST_F(DisplayOverridesTest, ADamagedCountIsAStreamErrorAndReadsNoEntries) {
  InterfacePtr<IDisplayOverrideMgr> mgr(Overrides(document));
  struct Case {
    const char* what;
    storedtest::Bytes bytes;
  };
  // An entry takes 8 bytes. "Larger than the bytes" claims two entries and brings one, "truncated
  // entry" brings 4 bytes of one, and the "huge" count times 8 no longer fits in 32 bits, so a
  // bound computed that way would let it through.
  const std::vector<Case> cases = {
      {"negative", storedtest::StoredBytes().Int32(1).Int32(-1).Int32(5).Int32(6).Take()},
      {"most negative", storedtest::StoredBytes().Int32(1).Int32(INT32_MIN).Take()},
      {"larger than the bytes", storedtest::StoredBytes().Int32(1).Int32(2).Int32(5).Int32(6).Take()},
      {"huge", storedtest::StoredBytes().Int32(1).Int32(INT32_MAX).Int32(5).Int32(6).Take()},
      {"truncated entry", storedtest::StoredBytes().Int32(1).Int32(1).Int32(5).Take()},
  };
  for (const Case& c : cases) {
    const UID six(6);
    // Each case starts with an override present, so the check below also covers what a refused
    // read does to earlier entries.
    mgr->SetOverride(&six, 1);
    EXPECT_EQ(Read(mgr.get(), c.bytes), kStreamStateBad) << c.what;
    UIDList all;
    // Value 1 is the override set before the read and 5 is the value in the damaged bytes. Neither
    // may be found, so a refused read leaves the manager without entries.
    for (int32 v : {1, 5}) mgr->CollectUIDsWithValue(v, &all);
    EXPECT_EQ(all.Length(), 0) << c.what;
  }
}

TEST_F(DisplayOverridesTest, OverridesAndTheSettingAreSavedWithTheDocumentAndTheClearIsNot) {
  InterfacePtr<IDisplayOverrideMgr> mgr(Overrides(document));
  const UID a(42);
  mgr->SetOverride(&a, 6);
  mgr->SetSetting(3);
  const std::filesystem::path path = folder / "overrides.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  IDocument* reopened = OpenDocument(path, false);
  InterfacePtr<IDisplayOverrideMgr> back(Overrides(reopened));
  ASSERT_TRUE(back);
  // The UID is only a key here. It is looked up in the reopened document's own manager, so the
  // value must have come from the file.
  EXPECT_EQ(back->GetOverride(&a), 6);
  EXPECT_EQ(back->GetSetting(), 3);
  EXPECT_FALSE(back->IsCleared());
}

// Builds on the overrides fixture for its document and for the return to the real clock in
// TearDown.
class DrawInterruptTest : public DisplayOverridesTest {
 protected:
  InterfacePtr<IDrawInterruptContext> Context() {
    return InterfacePtr<IDrawInterruptContext>(document, kDrawInterruptContextIID);
  }
  // The answers for kinds 0 to 4.
  static std::vector<int> Answers(IDrawInterruptContext* c) {
    std::vector<int> out;
    for (int32 k = 0; k <= 4; ++k) out.push_back(c->IsInterruptAllowed(k) ? 1 : 0);
    return out;
  }
};

TEST_F(DrawInterruptTest, TheRulesInTheirOrder) {
  InterfacePtr<IDrawInterruptContext> ctx(Context());
  ASSERT_TRUE(ctx);
  // State 2 is the resting state, found before the first Begin and again after each End. In it all
  // five kinds of interruption are allowed.
  EXPECT_EQ(ctx->GetState(), 2);
  EXPECT_EQ(Answers(ctx.get()), (std::vector<int>{1, 1, 1, 1, 1}));

  InterfacePtr<IRvUnknown> item(CreateObject(kColorBoss, kRvUnknownIID));
  InterfacePtr<IRvUnknown> drawnBefore(CreateObject(kColorBoss, kRvUnknownIID));
  // drawnBefore took 3,000,000 ticks last time.
  SetTicks(1000);
  ctx->Begin(0, drawnBefore.get());
  SetTicks(3001000);
  ctx->End(kFalse);

  struct Case {
    const char* what;
    int32 state;
    IRvUnknown* object;
    uint32 elapsed;
    std::vector<int> answers;
  };
  // States 4 and 1 refuse everything. Otherwise an elapsed time strictly between two thirds and
  // four thirds of the object's last duration refuses everything too: for 3,000,000 ticks that is
  // 2,000,001 to 3,999,999. Outside that window state 3 refuses kinds 1 and 2, and from 2,000,000
  // ticks on kind 4 as well, while state 0 refuses kinds 2 and 4 from that point.
  const std::vector<Case> cases = {
      {"state 4", 4, item.get(), 0, {0, 0, 0, 0, 0}},
      {"state 1", 1, item.get(), 0, {0, 0, 0, 0, 0}},
      {"state 3", 3, item.get(), 0, {1, 0, 0, 1, 1}},
      {"state 3 after two seconds", 3, item.get(), 2000000, {1, 0, 0, 1, 0}},
      {"state 0, new object", 0, item.get(), 1999999, {1, 1, 1, 1, 1}},
      {"state 0 at two seconds", 0, item.get(), 2000000, {1, 1, 0, 1, 0}},
      {"near its last duration", 0, drawnBefore.get(), 2000001, {0, 0, 0, 0, 0}},
      {"near it in state 3", 3, drawnBefore.get(), 3999999, {0, 0, 0, 0, 0}},
      {"at two thirds exactly", 0, drawnBefore.get(), 2000000, {1, 1, 0, 1, 0}},
      {"at four thirds exactly", 0, drawnBefore.get(), 4000000, {1, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SetTicks(0xfffff000u);  // the start sits just before the wrap
    ctx->Begin(c.state, c.object);
    EXPECT_EQ(ctx->GetStartClock(), 0xfffff000u) << c.what;
    EXPECT_EQ(ctx->GetObject(), c.object) << c.what;
    // The sum wraps past zero after 4096 ticks, so the larger elapsed times come out right only if
    // the context subtracts the clocks as unsigned 32-bit values.
    SetTicks(0xfffff000u + c.elapsed);
    EXPECT_EQ(Answers(ctx.get()), c.answers) << c.what;
    // End records under the object: drawing the same object again overwrites.
    SetTicks(0xfffff000u);
    ctx->End(kFalse);
    EXPECT_EQ(ctx->GetState(), 2);
    EXPECT_EQ(ctx->GetStartClock(), 0u);
    if (c.object == drawnBefore.get()) {
      // Restore its duration for the next case.
      SetTicks(0);
      ctx->Begin(0, drawnBefore.get());
      SetTicks(3000000);
      ctx->End(kFalse);
    }
  }
}

TEST_F(DrawInterruptTest, ShortDurationsAndTheSecondBeginAndTheCounter) {
  InterfacePtr<IDrawInterruptContext> ctx(Context());
  InterfacePtr<IRvUnknown> item(CreateObject(kColorBoss, kRvUnknownIID));
  struct Case {
    uint32 duration, elapsed;
    bool blocked;
  };
  // The window's bounds fall on whole ticks. For a duration of 2 the exact bounds would be 1.33
  // and 2.67 and would refuse tick 2, yet it is allowed. For 3 the bounds are 2 and 4, so only
  // tick 3 is refused.
  const std::vector<Case> cases = {
      {0, 0, false}, {1, 1, false}, {2, 1, false}, {2, 2, false}, {3, 2, false}, {3, 3, true}, {3, 4, false},
  };
  for (const Case& c : cases) {
    // The first Begin and End record the duration under item, and the second Begin is measured
    // against it. The End that closes a case records the elapsed time, which the next case
    // overwrites before it matters.
    SetTicks(10);
    ctx->Begin(0, item.get());
    SetTicks(10 + c.duration);
    ctx->End(kTrue);
    SetTicks(50);
    ctx->Begin(0, item.get());
    SetTicks(50 + c.elapsed);
    EXPECT_EQ(bool(ctx->IsInterruptAllowed(0)), !c.blocked) << c.duration << " " << c.elapsed;
    ctx->End(kTrue);
  }

  // A second Begin keeps the first start and replaces the object and state.
  ctx->ResetCounter();
  InterfacePtr<IRvUnknown> other(CreateObject(kColorBoss, kRvUnknownIID));
  SetTicks(1000);
  ctx->Begin(1, item.get());
  SetTicks(2000);
  ctx->Begin(3, other.get());
  EXPECT_EQ(ctx->GetStartClock(), 1000u);
  EXPECT_EQ(ctx->GetState(), 3);
  EXPECT_EQ(ctx->GetObject(), other.get());
  // The clock is set below the second Begin's 2000 on purpose: only the first start, 1000, gives a
  // duration of 600.
  SetTicks(1600);
  ctx->End(kTrue);
  // other took 600 ticks from the first Begin: 500 lies between 400 and 800.
  SetTicks(0);
  ctx->Begin(0, other.get());
  SetTicks(500);
  EXPECT_FALSE(ctx->IsInterruptAllowed(0));
  ctx->End(kTrue);
  // Three Begins but two Ends since the reset: the counter follows End(kTrue), and a Begin inside
  // an open one adds nothing.
  EXPECT_EQ(ctx->GetCounter(), 2);
  // No Begin is open here, and End(kFalse) still sets the counter to zero.
  ctx->End(kFalse);
  EXPECT_EQ(ctx->GetCounter(), 0);
}

}  // namespace
}  // namespace colortest
