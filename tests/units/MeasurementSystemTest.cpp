// The measurement system: the list built from the unit services, the cache of unit
// objects and its purge, and the stored form.
#include <vector>

#include "UnitsTestSupport.h"
#include "vellora/IMemoryPurgeCallbacks.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"

namespace {

using unitstest::kUnitsInListOrder;
using unitstest::UnitsTest;

int32 RefCount(const IRvUnknown* object) { return vlhost::Boss::FromUnknown(object)->GetRefCount(); }

// A measurement system of its own, on a new session-workspace boss.
InterfacePtr<IMeasurementSystem> MakeSystem() {
  return InterfacePtr<IMeasurementSystem>(CreateObject<IMeasurementSystem>(kSessionWorkspaceBoss));
}

std::vector<uint8> Write(IMeasurementSystem& system) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  system.ReadWrite(out.get(), ImplementationID(0x1201));
  out->Flush();
  return bytes.GetData();
}

std::vector<uint8> Stored(std::initializer_list<ClassID> classes) {
  std::vector<uint8> bytes;
  for (ClassID cls : classes)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8>(cls.Get() >> shift));
  return bytes;
}

// Reads the bytes; answers the stream's error.
int32 Read(IMeasurementSystem& system, const std::vector<uint8>& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  system.ReadWrite(in.get(), ImplementationID(0x1201));
  return in->GetError();
}

std::vector<ClassID> ListOf(IMeasurementSystem& system) {
  std::vector<ClassID> classes;
  for (int32 i = 0; i < system.GetUnitCount(); ++i) {
    InterfacePtr<IUnitOfMeasure> unit(system.QueryUnit(i));
    classes.push_back(GetClass(unit.get()));
  }
  return classes;
}

// The two default units lead in the reverse of the registry's order (points is the
// host's and comes first there); the others follow in the registry's order.
TEST_F(UnitsTest, DefaultUnitsLeadTheList) {
  InterfacePtr<IMeasurementSystem> system = SessionSystem();
  ASSERT_TRUE(system);
  EXPECT_EQ(ListOf(*system), std::vector<ClassID>(std::begin(kUnitsInListOrder), std::end(kUnitsInListOrder)));
  for (std::size_t i = 0; i < std::size(kUnitsInListOrder); ++i)
    EXPECT_EQ(system->IndexOfUnit(kUnitsInListOrder[i]), static_cast<int32>(i));
  EXPECT_EQ(system->IndexOfUnit(ClassID(0xf96ff)), -1);
  EXPECT_EQ(system->IndexOfUnit(kInvalidClass), -1);
}

TEST_F(UnitsTest, QueryUnitCachesAndGivesTheFirstUnitForPositionsOutside) {
  InterfacePtr<IMeasurementSystem> system = SessionSystem();
  InterfacePtr<IUnitOfMeasure> first(system->QueryUnit(0));
  const int32 held = RefCount(first.get());
  for (int32 outside : {-1, system->GetUnitCount(), 1000}) {
    InterfacePtr<IUnitOfMeasure> again(system->QueryUnit(outside));
    EXPECT_EQ(again.get(), first.get()) << outside;
    EXPECT_EQ(RefCount(first.get()), held + 1);
  }

  // A purge lets the cache's own reference go; the list stays and the next query makes
  // a new object.
  InterfacePtr<IUnitOfMeasure> cm(system->QueryUnit(5));
  EXPECT_EQ(RefCount(cm.get()), 2);
  system->PurgeUnits();
  EXPECT_EQ(RefCount(cm.get()), 1);
  EXPECT_EQ(system->GetUnitCount(), static_cast<int32>(std::size(kUnitsInListOrder)));
  InterfacePtr<IUnitOfMeasure> fresh(system->QueryUnit(5));
  EXPECT_NE(fresh.get(), cm.get());
  EXPECT_EQ(GetClass(fresh.get()), kCentimetersUnitBoss);
}

// The host's memory purge reaches the session's measurement system, and the system of
// another boss as long as it lives.
TEST_F(UnitsTest, TheHostsMemoryPurgeEmptiesTheCaches) {
  InterfacePtr<IMemoryPurgeCallbacks> purge(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(purge);
  InterfacePtr<IUnitOfMeasure> sessionUnit(SessionSystem()->QueryUnit(2));
  InterfacePtr<IMeasurementSystem> other = MakeSystem();
  InterfacePtr<IUnitOfMeasure> otherUnit(other->QueryUnit(2));
  EXPECT_NE(sessionUnit.get(), otherUnit.get());
  EXPECT_EQ(RefCount(sessionUnit.get()), 2);
  EXPECT_EQ(RefCount(otherUnit.get()), 2);
  purge->PurgeMemory(3);
  EXPECT_EQ(RefCount(sessionUnit.get()), 1);
  EXPECT_EQ(RefCount(otherUnit.get()), 1);

  // Gone, the other system has taken its callback back.
  InterfacePtr<IUnitOfMeasure> again(other->QueryUnit(2));
  other.reset();
  EXPECT_EQ(RefCount(again.get()), 1);
  purge->PurgeMemory(3);
  InterfacePtr<IUnitOfMeasure> sessionAgain(SessionSystem()->QueryUnit(2));
  EXPECT_EQ(RefCount(sessionAgain.get()), 2);
}

TEST_F(UnitsTest, QueryUnitByScriptEnumFindsTheFirstUnitWithTheCode) {
  InterfacePtr<IMeasurementSystem> system = SessionSystem();
  struct Case {
    const char* code;
    ClassID cls;
  };
  const Case cases[] = {
      {"zcms", kCentimetersUnitBoss}, {"zinc", kInchesUnitBoss}, {"zind", kInchesDecimalUnitBoss},
      {"zmms", kMillimetersUnitBoss}, {"zpic", kPicasUnitBoss},  {"zcic", kCicerosUnitBoss},
      {"zAgt", kAgatesUnitBoss},      {"zpix", kPixelsUnitBoss}, {"Cstm", kCustomUnitBoss},
      {"zpoi", kPointsUnitBoss},
  };
  for (const Case& c : cases) {
    const char code[5] = {c.code[0], c.code[1], c.code[2], c.code[3], 0};
    InterfacePtr<IUnitOfMeasure> unit(system->QueryUnitByScriptEnum(MakeScriptID(code), 42));
    ASSERT_TRUE(unit) << c.code;
    EXPECT_EQ(GetClass(unit.get()), c.cls) << c.code;
  }
  EXPECT_FALSE(InterfacePtr<IUnitOfMeasure>(system->QueryUnitByScriptEnum(MakeScriptID("ZCMS"), 0)));
}

// Of two equal classes only the first is found; AddUnit does not look for duplicates.
TEST_F(UnitsTest, AddUnitPutsDefaultsInFrontAndKeepsDuplicates) {
  InterfacePtr<IMeasurementSystem> system = MakeSystem();
  system->AddUnit(kCentimetersUnitBoss, kFalse);
  system->AddUnit(kInchesUnitBoss, kFalse);
  system->AddUnit(kPicasUnitBoss, kTrue);
  system->AddUnit(kCentimetersUnitBoss, kFalse);
  EXPECT_EQ(ListOf(*system),
            (std::vector<ClassID>{kPicasUnitBoss, kCentimetersUnitBoss, kInchesUnitBoss, kCentimetersUnitBoss}));
  EXPECT_EQ(system->IndexOfUnit(kCentimetersUnitBoss), 1);
}

// The stored form is the class list and nothing else; a list never loaded writes nothing
// and reads nothing, and builds itself from the services on first use.
TEST_F(UnitsTest, StoredFormIsTheClassList) {
  InterfacePtr<IMeasurementSystem> fresh = MakeSystem();
  EXPECT_TRUE(Write(*fresh).empty());
  const std::vector<uint8> stored = Stored({kCentimetersUnitBoss, kPicasUnitBoss});
  EXPECT_EQ(Read(*fresh, stored), kStreamOK);
  EXPECT_EQ(fresh->GetUnitCount(), static_cast<int32>(std::size(kUnitsInListOrder)));

  InterfacePtr<IMeasurementSystem> session = SessionSystem();
  EXPECT_TRUE(Write(*session).empty());
  session->GetUnitCount();
  std::vector<uint8> expected;
  for (ClassID cls : kUnitsInListOrder) {
    const std::vector<uint8> one = Stored({cls});
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(Write(*session), expected);
}

// A loaded list reads as many classes as it holds, and no further than the record goes.
TEST_F(UnitsTest, ReadingTakesNoMoreThanTheRecordHolds) {
  struct Case {
    const char* name;
    std::vector<uint8> bytes;
    std::vector<ClassID> list;
  };
  std::vector<uint8> cut = Stored({kInchesUnitBoss, kPixelsUnitBoss});
  cut.resize(6);
  const Case cases[] = {
      {"as many as it held", Stored({kPixelsUnitBoss, kInchesUnitBoss, kPicasUnitBoss}),
       {kPixelsUnitBoss, kInchesUnitBoss, kPicasUnitBoss}},
      {"more than it held", Stored({kPixelsUnitBoss, kInchesUnitBoss, kPicasUnitBoss, kAgatesUnitBoss}),
       {kPixelsUnitBoss, kInchesUnitBoss, kPicasUnitBoss}},
      {"fewer", Stored({kAgatesUnitBoss}), {kAgatesUnitBoss}},
      {"a class cut short", cut, {kInchesUnitBoss}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IMeasurementSystem> system = MakeSystem();
    for (ClassID cls : {kCentimetersUnitBoss, kMillimetersUnitBoss, kCicerosUnitBoss}) system->AddUnit(cls, kFalse);
    InterfacePtr<IUnitOfMeasure> held(system->QueryUnit(0));
    EXPECT_EQ(Read(*system, c.bytes), kStreamOK);
    EXPECT_EQ(ListOf(*system), c.list);
    EXPECT_EQ(RefCount(held.get()), 1);  // the cache let its object go
  }
}

// Units the list names but that cannot be made give nil, and the list stays.
TEST_F(UnitsTest, AClassWithoutAUnitGivesNil) {
  InterfacePtr<IMeasurementSystem> system = MakeSystem();
  system->AddUnit(kInvalidClass, kFalse);
  system->AddUnit(ClassID(0xf96fe), kFalse);
  system->AddUnit(kPixelsUnitBoss, kFalse);
  EXPECT_FALSE(InterfacePtr<IUnitOfMeasure>(system->QueryUnit(0)));
  EXPECT_FALSE(InterfacePtr<IUnitOfMeasure>(system->QueryUnit(1)));
  InterfacePtr<IUnitOfMeasure> found(system->QueryUnitByScriptEnum(MakeScriptID("zpix"), 0));
  EXPECT_EQ(GetClass(found.get()), kPixelsUnitBoss);
  EXPECT_EQ(system->GetUnitCount(), 3);
}

}  // namespace
