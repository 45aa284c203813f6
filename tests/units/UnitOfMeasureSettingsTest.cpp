// The unit settings: defaults from the translated keys, the allowed units of each kind,
// the setters and what they mark dirty, and the stored form in memory and in a real
// database file.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "UnitsTestSupport.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/DataBaseHost.h"
#include "support/TestDataBase.h"

namespace {

using unitstest::UnitsTest;
namespace fs = std::filesystem;

// The settings are stored under this ID. The raw check at the end opens the database stream with
// it and so reads what the settings wrote.
constexpr ImplementationID kSettingsImpl{0x1202};

using DBPtr = quiretest::DBPtr;

// Settings of their own, on a new session-workspace boss.
InterfacePtr<IUnitOfMeasureSettings> MakeSettings() {
  // The new boss takes its defaults from the translation table loaded by then, so a test has to
  // call LoadTable first and make new settings for each table.
  return InterfacePtr<IUnitOfMeasureSettings>(CreateObject<IUnitOfMeasureSettings>(kSessionWorkspaceBoss));
}

// The stored form, written by hand: six class IDs and four reals, little-endian.
std::vector<uint8> StoredForm(std::initializer_list<ClassID> units, std::initializer_list<double> values) {
  // Six units and four values make 6 * 4 + 4 * 8 = 56 bytes. There is no header, no count and no
  // unit position among them.
  std::vector<uint8> bytes;
  // Shifting out the bytes, lowest first, gives the same result on a machine of any byte order:
  // ClassID(0xf96fc) becomes fc 96 0f 00.
  for (ClassID cls : units)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8>(cls.Get() >> shift));
  for (double v : values) {
    uint64 raw = 0;
    // Copies the bits of the double unchanged, which a numeric cast would not do; both types are
    // eight bytes long.
    std::memcpy(&raw, &v, sizeof raw);
    for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<uint8>(raw >> shift));
  }
  return bytes;
}

// The order is X, Y, text, text size, print and line unit, then X value, Y value, increment and
// points per inch. Documents hold the settings in this order, so changing it would make stored
// ones read wrongly.
const std::vector<uint8> kDefaultForm =
    StoredForm({kPicasUnitBoss, kPicasUnitBoss, kPointsUnitBoss, kPointsUnitBoss, kMillimetersUnitBoss, kPointsUnitBoss},
               {12.0, 12.0, 1.0, 72.0});

std::vector<uint8> Write(IUnitOfMeasureSettings& settings) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  // One method serves both directions and the stream decides which: here it writes, in Read below
  // it fills the settings.
  settings.ReadWrite(out.get(), kSettingsImpl);
  return bytes.GetData();
}

int32 Read(IUnitOfMeasureSettings& settings, const std::vector<uint8>& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  settings.ReadWrite(in.get(), kSettingsImpl);
  // ReadWrite returns nothing, so the stream's error is the sole sign that the data was refused.
  return in->GetError();
}

// Counts PreDirty calls while alive.
class PreDirtyRecord {
 public:
  // Recording is one switch for the whole host. The destructor turns it off even when a failed
  // ASSERT leaves the test early, and two records alive at once would disturb each other.
  PreDirtyRecord() { vlhost::RecordPreDirtyCalls(true); }
  ~PreDirtyRecord() { vlhost::RecordPreDirtyCalls(false); }
  // Taking also empties the record, so each count covers just the calls since the last one.
  std::size_t Take() { return vlhost::TakePreDirtyCalls().size(); }
};

TEST_F(UnitsTest, FreshSettingsHoldTheDefaults) {
  InterfacePtr<IUnitOfMeasureSettings> settings = SessionSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetXUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetTextSizeUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kMillimetersUnitBoss);
  EXPECT_EQ(settings->GetLineUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kPicasUnitBoss));
  EXPECT_EQ(settings->GetTextUnitIndex(), PositionOf(kPointsUnitBoss));
  EXPECT_EQ(settings->GetPrintUnitIndex(), PositionOf(kMillimetersUnitBoss));
  EXPECT_EQ(settings->GetXValue(), 12.0);
  EXPECT_EQ(settings->GetYValue(), 12.0);
  EXPECT_EQ(settings->GetIncrement(), 1.0);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.0);
  // The getters replace a unit that is not allowed by one that is, and so could hide a wrong
  // stored unit. The written bytes show what is really held.
  EXPECT_EQ(Write(*settings), kDefaultForm);
}

// The translated default keys name the units; a metric X unit brings the quarter
// millimeter increment. A unit named for a kind it may not serve is stored but not
// answered, and its position is that of the unit answered.
TEST_F(UnitsTest, DefaultsFollowTheTranslatedKeys) {
  // Centimeters may not serve text, which makes the stored text unit differ from the answered one.
  // The table has no Y key, and Y stays at picas.
  LoadTable("de",
            "DefaultXUnitOfMeasure = Centimeters\n"
            "DefaultTextUnitOfMeasure = Centimeters\n"
            "DefaultPrintUnitOfMeasure = Inches\n");
  InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
  EXPECT_EQ(settings->GetXUnit(), kCentimetersUnitBoss);
  // A quarter of a millimeter in points is 0.25 / 25.4 * 72 = 0.708661... The stored bytes are
  // compared with this same literal below, so a value computed to full precision would not match.
  EXPECT_EQ(settings->GetIncrement(), 0.70866141732283);
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kInchesUnitBoss);
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetTextUnitIndex(), PositionOf(kPointsUnitBoss));
  const std::vector<uint8> stored = Write(*settings);
  // The text unit is written as the centimeters that the key named, although GetTextUnit answers
  // points.
  EXPECT_EQ(stored,
            StoredForm({kCentimetersUnitBoss, kPicasUnitBoss, kCentimetersUnitBoss, kPointsUnitBoss, kInchesUnitBoss,
                        kPointsUnitBoss},
                       {12.0, 12.0, 0.70866141732283, 72.0}));

  LoadTable("fr", "DefaultXUnitOfMeasure = Millimeters\n");
  // Millimeters count as metric too. Points do not, and the increment is then 1.0 again.
  EXPECT_EQ(MakeSettings()->GetIncrement(), 0.70866141732283);
  LoadTable("it", "DefaultXUnitOfMeasure = Points\n");
  EXPECT_EQ(MakeSettings()->GetIncrement(), 1.0);
}

TEST_F(UnitsTest, UnitSettersTakeOnlyAllowedUnitsThatDiffer) {
  InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
  // Recording starts after the settings are made, so nothing done while making them is counted.
  PreDirtyRecord record;
  struct Case {
    const char* name;
    // Member pointers let one loop drive all six kinds. The setter, getter and position of a case
    // must belong to the same kind, or the checks would compare unrelated fields.
    void (IUnitOfMeasureSettings::*set)(const ClassID&);
    ClassID (IUnitOfMeasureSettings::*get)();
    int32 (IUnitOfMeasureSettings::*index)();
    ClassID unit;
    ClassID expected;
    std::size_t preDirty;
  };
  // The cases run in order on one object, so each starts from what the earlier ones stored. A
  // repeated unit and a refused one both leave the settings untouched with no PreDirty call. What
  // is allowed depends on the kind: centimeters serve X but not lines.
  const Case cases[] = {
      {"X, the stored unit", &IUnitOfMeasureSettings::SetXUnit, &IUnitOfMeasureSettings::GetXUnit,
       &IUnitOfMeasureSettings::GetXUnitIndex, kPicasUnitBoss, kPicasUnitBoss, 0},
      {"X, a class no unit has", &IUnitOfMeasureSettings::SetXUnit, &IUnitOfMeasureSettings::GetXUnit,
       &IUnitOfMeasureSettings::GetXUnitIndex, ClassID(0xf96fd), kPicasUnitBoss, 0},
      {"X, centimeters", &IUnitOfMeasureSettings::SetXUnit, &IUnitOfMeasureSettings::GetXUnit,
       &IUnitOfMeasureSettings::GetXUnitIndex, kCentimetersUnitBoss, kCentimetersUnitBoss, 1},
      {"Text, picas may not serve text", &IUnitOfMeasureSettings::SetTextUnit, &IUnitOfMeasureSettings::GetTextUnit,
       &IUnitOfMeasureSettings::GetTextUnitIndex, kPicasUnitBoss, kPointsUnitBoss, 0},
      {"Text, pixels", &IUnitOfMeasureSettings::SetTextUnit, &IUnitOfMeasureSettings::GetTextUnit,
       &IUnitOfMeasureSettings::GetTextUnitIndex, kPixelsUnitBoss, kPixelsUnitBoss, 1},
      {"TextSize, custom", &IUnitOfMeasureSettings::SetTextSizeUnit, &IUnitOfMeasureSettings::GetTextSizeUnit,
       &IUnitOfMeasureSettings::GetTextSizeUnitIndex, kCustomUnitBoss, kCustomUnitBoss, 1},
      {"Print, decimal inches may not print", &IUnitOfMeasureSettings::SetPrintUnit,
       &IUnitOfMeasureSettings::GetPrintUnit, &IUnitOfMeasureSettings::GetPrintUnitIndex, kInchesDecimalUnitBoss,
       kMillimetersUnitBoss, 0},
      {"Print, agates", &IUnitOfMeasureSettings::SetPrintUnit, &IUnitOfMeasureSettings::GetPrintUnit,
       &IUnitOfMeasureSettings::GetPrintUnitIndex, kAgatesUnitBoss, kAgatesUnitBoss, 1},
      {"Line, centimeters may not draw lines", &IUnitOfMeasureSettings::SetLineUnit,
       &IUnitOfMeasureSettings::GetLineUnit, &IUnitOfMeasureSettings::GetLineUnitIndex, kCentimetersUnitBoss,
       kPointsUnitBoss, 0},
      {"Line, millimeters", &IUnitOfMeasureSettings::SetLineUnit, &IUnitOfMeasureSettings::GetLineUnit,
       &IUnitOfMeasureSettings::GetLineUnitIndex, kMillimetersUnitBoss, kMillimetersUnitBoss, 1},
      {"Y, ciceros", &IUnitOfMeasureSettings::SetYUnit, &IUnitOfMeasureSettings::GetYUnit,
       &IUnitOfMeasureSettings::GetYUnitIndex, kCicerosUnitBoss, kCicerosUnitBoss, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ((*settings).*c.set)(c.unit);
    EXPECT_EQ(record.Take(), c.preDirty);
    EXPECT_EQ(((*settings).*c.get)(), c.expected);
    // A refused unit must leave the position alone as well, so it is compared with the unit
    // answered and not with the one passed in.
    EXPECT_EQ(((*settings).*c.index)(), PositionOf(c.expected));
  }
}

TEST_F(UnitsTest, ValueSettersTakeValuesThatDifferByTheTolerance) {
  InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
  PreDirtyRecord record;
  struct Case {
    const char* name;
    void (IUnitOfMeasureSettings::*set)(const RvReal&);
    RvReal (IUnitOfMeasureSettings::*get)();
    RvReal value;
    RvReal expected;
    std::size_t preDirty;
  };
  // NaN is unequal to every number, itself included, so a setter that tested just for a difference
  // would take it. Its case checks that the -3.0 set before stays.
  const RvReal nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The order matters here too: the refused points per inch expect 72.00001, taken two cases
  // earlier or more. A change of 1e-9 is ignored and one of 1e-5 is taken. Points per inch must be
  // positive and finite, while an X value may be negative.
  const Case cases[] = {
      {"points per inch within the tolerance", &IUnitOfMeasureSettings::SetPointsPerInch,
       &IUnitOfMeasureSettings::GetPointsPerInch, 72.000000001, 72.0, 0},
      {"points per inch beyond it", &IUnitOfMeasureSettings::SetPointsPerInch,
       &IUnitOfMeasureSettings::GetPointsPerInch, 72.00001, 72.00001, 1},
      {"points per inch of zero", &IUnitOfMeasureSettings::SetPointsPerInch,
       &IUnitOfMeasureSettings::GetPointsPerInch, 0.0, 72.00001, 0},
      {"negative points per inch", &IUnitOfMeasureSettings::SetPointsPerInch,
       &IUnitOfMeasureSettings::GetPointsPerInch, -72.0, 72.00001, 0},
      {"infinite points per inch", &IUnitOfMeasureSettings::SetPointsPerInch,
       &IUnitOfMeasureSettings::GetPointsPerInch, inf, 72.00001, 0},
      {"X value", &IUnitOfMeasureSettings::SetXValue, &IUnitOfMeasureSettings::GetXValue, -3.0, -3.0, 1},
      {"X value not a number", &IUnitOfMeasureSettings::SetXValue, &IUnitOfMeasureSettings::GetXValue, nan, -3.0, 0},
      {"Y value", &IUnitOfMeasureSettings::SetYValue, &IUnitOfMeasureSettings::GetYValue, 0.5, 0.5, 1},
      {"increment", &IUnitOfMeasureSettings::SetIncrement, &IUnitOfMeasureSettings::GetIncrement, 0.25, 0.25, 1},
      {"increment unchanged", &IUnitOfMeasureSettings::SetIncrement, &IUnitOfMeasureSettings::GetIncrement,
       0.250000000001, 0.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ((*settings).*c.set)(c.value);
    EXPECT_EQ(record.Take(), c.preDirty);
    EXPECT_EQ(((*settings).*c.get)(), c.expected);
  }
}

// SetAllUnits always marks dirty and stores every unit as given; the getters still
// answer only allowed units and the positions name what the getters answer.
TEST_F(UnitsTest, SetAllUnitsStoresEverythingAndThePositionsFollowTheGetters) {
  InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
  PreDirtyRecord record;
  settings->SetAllUnits(kPicasUnitBoss, kPicasUnitBoss, kPointsUnitBoss, kPointsUnitBoss, kMillimetersUnitBoss,
                        kPointsUnitBoss, 12.0, 12.0, 1.0, 72.0);
  // These are the values that fresh settings already hold, and the single setters would have
  // ignored them. The call still marks dirty, and once for all ten values together.
  EXPECT_EQ(record.Take(), 1u);

  // No unit has this class. A single setter would refuse it, but SetAllUnits stores it.
  const ClassID notAUnit(0xf96fc);
  settings->SetAllUnits(notAUnit, kInchesUnitBoss, kCentimetersUnitBoss, kAgatesUnitBoss, kPixelsUnitBoss,
                        kPixelsUnitBoss, 1.0, 2.0, 3.0, 0.0);
  EXPECT_EQ(record.Take(), 1u);
  // Where the stored unit cannot be used, the getter answers the default of that kind: picas for X
  // here, and points for text and text size below.
  EXPECT_EQ(settings->GetXUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kPicasUnitBoss));
  EXPECT_EQ(settings->GetYUnit(), kInchesUnitBoss);
  EXPECT_EQ(settings->GetYUnitIndex(), PositionOf(kInchesUnitBoss));
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetTextUnitIndex(), PositionOf(kPointsUnitBoss));
  EXPECT_EQ(settings->GetTextSizeUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetLineUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetLineUnitIndex(), PositionOf(kPixelsUnitBoss));
  EXPECT_EQ(settings->GetIncrement(), 3.0);
  // A points per inch that no setter takes keeps the stored one.
  EXPECT_EQ(settings->GetPointsPerInch(), 72.0);
  // The bytes hold the four units that the getters do not answer just as they were given. Of the
  // ten values only the points per inch differ from the call: 0.0 was refused and 72.0 stayed.
  EXPECT_EQ(Write(*settings), StoredForm({notAUnit, kInchesUnitBoss, kCentimetersUnitBoss, kAgatesUnitBoss,
                                          kPixelsUnitBoss, kPixelsUnitBoss},
                                         {1.0, 2.0, 3.0, 72.0}));
}

TEST_F(UnitsTest, ReadingRestoresTheStoredFormAndResolvesPositions) {
  InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
  const ClassID notAUnit(0xf96fb);
  // Y holds a class that no unit has, and text holds picas, which may not serve it. Neither is an
  // error when reading, unlike impossible numbers.
  const std::vector<uint8> stored =
      StoredForm({kCentimetersUnitBoss, notAUnit, kPicasUnitBoss, kPixelsUnitBoss, kAgatesUnitBoss, kPointsUnitBoss},
                 {6.0, 7.0, 0.5, 72.27});
  ASSERT_EQ(Read(*settings, stored), kStreamOK);
  EXPECT_EQ(settings->GetXUnit(), kCentimetersUnitBoss);
  // The bytes carry no positions, so reading has to look each one up from the unit it answers.
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kCentimetersUnitBoss));
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetYUnitIndex(), PositionOf(kPicasUnitBoss));
  EXPECT_EQ(settings->GetTextUnit(), kPointsUnitBoss);
  EXPECT_EQ(settings->GetTextUnitIndex(), PositionOf(kPointsUnitBoss));
  EXPECT_EQ(settings->GetTextSizeUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kAgatesUnitBoss);
  EXPECT_EQ(settings->GetXValue(), 6.0);
  EXPECT_EQ(settings->GetYValue(), 7.0);
  EXPECT_EQ(settings->GetIncrement(), 0.5);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.27);
  // The unusable units come out again as they went in, so reading and writing stored settings
  // loses nothing, even a unit that cannot be resolved here.
  EXPECT_EQ(Write(*settings), stored);
}

// Damaged or impossible data leaves the settings as they were, with the error in the
// stream.
TEST_F(UnitsTest, DamagedStoredDataChangesNothing) {
  // Of 56 bytes 53 are left: the last value is incomplete and everything before it is whole.
  // Reading must therefore collect all fields before it applies the first.
  std::vector<uint8> cut = kDefaultForm;
  cut.resize(cut.size() - 3);
  // All six units differ from those the settings hold in the loop below, so a read that took them
  // before it checked the points per inch would change the written bytes.
  const auto withPointsPerInch = [](double ppi) {
    return StoredForm({kInchesUnitBoss, kInchesUnitBoss, kPixelsUnitBoss, kPixelsUnitBoss, kAgatesUnitBoss,
                       kPixelsUnitBoss},
                      {1.0, 1.0, 1.0, ppi});
  };
  struct Case {
    const char* name;
    std::vector<uint8> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut short", cut},
      {"zero points per inch", withPointsPerInch(0.0)},
      {"negative points per inch", withPointsPerInch(-1.0)},
      {"points per inch not a number", withPointsPerInch(std::numeric_limits<double>::quiet_NaN())},
      {"an infinite value", StoredForm({kInchesUnitBoss, kInchesUnitBoss, kPixelsUnitBoss, kPixelsUnitBoss,
                                        kAgatesUnitBoss, kPixelsUnitBoss},
                                       {std::numeric_limits<double>::infinity(), 1.0, 1.0, 72.0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IUnitOfMeasureSettings> settings = MakeSettings();
    // Centimeters differ from the first unit in the cases that have one, picas in the cut one and
    // inches in the others. With the default X unit left in place, a partly applied cut form would
    // go unseen.
    settings->SetXUnit(kCentimetersUnitBoss);
    // A snapshot of the whole stored state, so one comparison after the read covers all ten
    // values.
    const std::vector<uint8> before = Write(*settings);
    // Any error will do; which one the stream reports is left open.
    EXPECT_NE(Read(*settings, c.bytes), kStreamOK);
    EXPECT_EQ(Write(*settings), before);
    EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kCentimetersUnitBoss));
  }
}

// The settings of a document workspace go into the document's file and come back.
TEST_F(UnitsTest, SettingsAreStoredInTheDataBaseAndReadBack) {
  const fs::path path = fHost.GetProfileFolder() / "units.vldoc";
  // Declared outside the block because the same UID finds the workspace again in the reopened
  // file.
  UID workspace = kInvalidUID;
  // The Y unit, the text size unit and the X value are not set below, so the file must hold their
  // defaults: picas, points and 12.0.
  const std::vector<uint8> expected =
      StoredForm({kCentimetersUnitBoss, kPicasUnitBoss, kPixelsUnitBoss, kPointsUnitBoss, kAgatesUnitBoss,
                  kMillimetersUnitBoss},
                 {12.0, 3.0, 0.25, 72.27});
  {
    // The block ends the first database before the file is opened, so what is read later comes
    // from the file and not from memory. The database is declared first and so destroyed last,
    // after the interface pointers into it.
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    const UID root = db->NewUID(kDocBoss);
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(root, kDocumentIID)));
    ASSERT_TRUE(document);
    workspace = document->GetDocWorkSpace().GetUID();
    InterfacePtr<IUnitOfMeasureSettings> settings(
        static_cast<IUnitOfMeasureSettings*>(db->Instantiate(workspace, kUnitOfMeasureSettingsIID)));
    ASSERT_TRUE(settings);
    settings->SetXUnit(kCentimetersUnitBoss);
    settings->SetTextUnit(kPixelsUnitBoss);
    settings->SetPrintUnit(kAgatesUnitBoss);
    settings->SetLineUnit(kMillimetersUnitBoss);
    settings->SetYValue(3.0);
    settings->SetIncrement(0.25);
    settings->SetPointsPerInch(72.27);
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  // The stored bytes are read before the settings are instantiated, so the file's content is
  // checked apart from the code that interprets it.
  InterfacePtr<IRvStream> raw(StreamUtil::CreateDBStreamRead(db.get(), workspace, kSettingsImpl));
  ASSERT_TRUE(raw);
  // The size is what the stream has left, not a fixed 56, so surplus bytes in the record would
  // fail the comparison too.
  std::vector<uint8> bytes(static_cast<std::size_t>(raw->GetRemaining()));
  raw->XferByte(bytes.data(), static_cast<int32>(bytes.size()));
  EXPECT_EQ(bytes, expected);

  InterfacePtr<IUnitOfMeasureSettings> settings(
      static_cast<IUnitOfMeasureSettings*>(db->Instantiate(workspace, kUnitOfMeasureSettingsIID)));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetXUnit(), kCentimetersUnitBoss);
  // Resolved while loading, as the file holds the unit's class and not its position.
  EXPECT_EQ(settings->GetXUnitIndex(), PositionOf(kCentimetersUnitBoss));
  EXPECT_EQ(settings->GetYUnit(), kPicasUnitBoss);
  EXPECT_EQ(settings->GetTextUnit(), kPixelsUnitBoss);
  EXPECT_EQ(settings->GetPrintUnit(), kAgatesUnitBoss);
  EXPECT_EQ(settings->GetLineUnit(), kMillimetersUnitBoss);
  EXPECT_EQ(settings->GetYValue(), 3.0);
  EXPECT_EQ(settings->GetIncrement(), 0.25);
  EXPECT_EQ(settings->GetPointsPerInch(), 72.27);
}

}  // namespace
