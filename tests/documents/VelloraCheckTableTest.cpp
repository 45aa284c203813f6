// "vellora check" over a document with pages and page items, damaged by hand one way each
// through SQLite: every kind of damage is named by the line check prints for it, or the
// table says why it cannot be seen.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "OldDocumentsSupport.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/ObjectModel.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using namespace oldtest;
using quiretest::Outcome;
using velloratest::DocumentBuilder;

constexpr ImplementationID kHierarchyImpl{0xf1203};
constexpr ClassID kAlertCommandBoss{0x162};  // a registered class that is no document object

std::string Hex(uint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// The UIDs the damage is done to.
struct Layout {
  uint32 spread = 0;
  uint32 layer = 0;
  uint32 item = 0;
  uint32 other = 0;  // a second page item
};

struct Damage {
  const char* name;
  std::function<void(FileEdit&, const Layout&)> make;
  const char* finding;   // the start of the line that names it; "sound" where it cannot be seen
  // The UID the line names; 0 for none.
  std::function<uint32(const Layout&)> uid;
};

Bytes Cut(Bytes bytes, size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

// The body of one implementation item of a row.
Bytes ItemBody(FileEdit& edit, uint32 uid, ImplementationID impl) {
  const Bytes row = *edit.Row(uid);
  std::vector<vlhost::StoredItem> items;
  std::string error;
  EXPECT_TRUE(vlhost::ParseStoredItems(row, kFalse, items, error)) << error;
  for (const vlhost::StoredItem& item : items)
    if (!item.IsClass() && item.GetImplementationID() == impl)
      return Bytes(row.begin() + item.bodyOffset, row.begin() + item.End());
  ADD_FAILURE() << "no item " << Hex(impl.Get());
  return {};
}

const Damage kDamages[] = {
    {"Sound", [](FileEdit&, const Layout&) {}, "sound", nullptr},
    {"BlobCut", [](FileEdit& e, const Layout& l) { e.SetRow(l.item, Cut(*e.Row(l.item), 4)); }, "unreadable: ",
     [](const Layout& l) { return l.item; }},
    {"BlobLengthened",
     [](FileEdit& e, const Layout& l) {
       Bytes row = *e.Row(l.item);
       row.insert(row.end(), {1, 2, 3, 4});
       e.SetRow(l.item, row);
     },
     "unreadable: ", [](const Layout& l) { return l.item; }},
    // An empty row is no object: named when the check first reads it (open reads only the
    // rows it needs).
    {"BlobEmptied", [](FileEdit& e, const Layout& l) { e.SetRow(l.item, {}); }, "unreadable: ",
     [](const Layout& l) { return l.item; }},
    {"HierarchyLostFourBytes",
     [](FileEdit& e, const Layout& l) {
       e.ReplaceItem(l.spread, kHierarchyImpl, Cut(ItemBody(e, l.spread, kHierarchyImpl), 4));
     },
     "unreadable: ", [](const Layout& l) { return l.spread; }},
    {"RowDeleted",
     [](FileEdit& e, const Layout& l) {
       e.Exec("DELETE FROM objects WHERE uid = " + std::to_string(l.item));
       e.Exec("UPDATE meta SET value = value - 1 WHERE key = 'count'");
     },
     "missing object: ", [](const Layout& l) { return l.item; }},
    {"RowCopied",
     [](FileEdit& e, const Layout& l) {
       e.Exec("INSERT INTO objects(uid, class, data) SELECT 900, class, data FROM objects WHERE uid = " +
              std::to_string(l.item));
       e.Exec("UPDATE meta SET value = 901 WHERE key = 'nextuid'");
       e.Exec("UPDATE meta SET value = value + 1 WHERE key = 'count'");
     },
     "unowned: ", [](const Layout&) { return 900u; }},
    {"RowRetyped",
     [](FileEdit& e, const Layout& l) {
       e.Exec("UPDATE objects SET class = " + std::to_string(kSpreadBoss.Get()) + " WHERE uid = " + std::to_string(l.item));
     },
     "not of its class: ", [](const Layout& l) { return l.item; }},
    {"RowRetypedToACommand",
     [](FileEdit& e, const Layout& l) {
       e.Exec("UPDATE objects SET class = " + std::to_string(kAlertCommandBoss.Get()) + " WHERE uid = " +
              std::to_string(l.item));
     },
     "not of its class: ", [](const Layout& l) { return l.item; }},
    {"RowsOfTwoClassesSwapped",
     [](FileEdit& e, const Layout& l) {
       const Bytes item = *e.Row(l.item);
       e.SetRow(l.item, *e.Row(l.layer));
       e.SetRow(l.layer, item);
     },
     "not of its class: ", [](const Layout& l) { return l.layer; }},
    // Two page items of one class trade places: both rows read, both are owned, each is
    // where the other was. Nothing stored tells the two apart.
    {"RowsOfOneClassSwapped",
     [](FileEdit& e, const Layout& l) {
       const Bytes item = *e.Row(l.item);
       e.SetRow(l.item, *e.Row(l.other));
       e.SetRow(l.other, item);
     },
     "sound", nullptr},
};

class VelloraCheckTableTest : public velloratest::VelloraTest, public testing::WithParamInterface<Damage> {
 protected:
  // A stroked line across the page at the height given.
  static UID NewLine(IDataBase* db, double y) {
    const UID line = db->NewUID(kSplineItemBoss);
    InterfacePtr<IItemGraphicAttributes> attributes(
        static_cast<IItemGraphicAttributes*>(db->Instantiate(line, IItemGraphicAttributes::kDefaultIID)));
    attributes->SetStrokeWeight(2);
    InterfacePtr<IPathGeometry> geometry(static_cast<IPathGeometry*>(db->Instantiate(line, IPathGeometry::kDefaultIID)));
    Q7Vector<RvPathPoint> points;
    points.push_back(RvPathPoint(RvPoint(0, y)));
    points.push_back(RvPathPoint(RvPoint(300, y)));
    geometry->AddPath(points, kFalse);
    return line;
  }

  // A new document with one spread: a page, a layer, and two page items on it.
  fs::path MakeLaidOut(const std::string& name, Layout& layout) {
    const fs::path path = Documents() / name;
    DocumentBuilder builder;
    IDataBase* db = builder.DataBase();
    const UID spread = db->NewUID(kSpreadBoss);
    InterfacePtr<ISpreadUIDList> spreads(builder.Root<ISpreadUIDList>());
    EXPECT_TRUE(spreads && spreads->Append(spread));
    InterfacePtr<ISpread> s(static_cast<ISpread*>(db->Instantiate(spread, kSpreadIID)));
    s->AddPage(RvRect(0, 0, 300, 200));
    const UID layer = s->AddLayer();
    InterfacePtr<IHierarchy> onLayer(static_cast<IHierarchy*>(db->Instantiate(layer, kHierarchyIID)));
    const UID item = NewLine(db, 40);
    const UID other = NewLine(db, 100);
    EXPECT_TRUE(onLayer->AddChild(item));
    EXPECT_TRUE(onLayer->AddChild(other));
    layout = {spread.Get(), layer.Get(), item.Get(), other.Get()};
    builder.SaveAs(path);
    return path;
  }
};

TEST_P(VelloraCheckTableTest, NamesTheDamageOrSaysItCannotBeSeen) {
  const Damage& damage = GetParam();
  Layout layout;
  const fs::path path = MakeLaidOut(std::string(damage.name) + ".vldb", layout);
  {
    FileEdit edit(path);
    damage.make(edit, layout);
  }
  const Outcome run = Vellora({"check", path.string()});
  const bool sound = std::string(damage.finding) == "sound";
  EXPECT_EQ(run.exitCode, sound ? 0 : 1) << run.out << run.err;
  const std::vector<std::string> lines = Lines(run.out, "");
  ASSERT_FALSE(lines.empty()) << run.err;
  EXPECT_EQ(lines.back(), sound ? "sound" : "damaged") << run.out;
  if (sound) return;
  const std::string head = std::string(damage.finding) + (damage.uid ? Hex(damage.uid(layout)) + " " : "");
  EXPECT_FALSE(Lines(run.out, head).empty()) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Damages, VelloraCheckTableTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Data that does not read gives its error where it is read and is named in the message
// log; it holds back no save, which writes what the objects then hold.
TEST_F(VelloraCheckTableTest, ASpreadWhoseHierarchyDoesNotReadIsNamedWhenDrawnAndSaves) {
  Layout layout;
  const fs::path path = MakeLaidOut("Spread.vldb", layout);
  {
    FileEdit edit(path);
    edit.ReplaceItem(layout.spread, kHierarchyImpl, Cut(ItemBody(edit, layout.spread, kHierarchyImpl), 4));
  }
  const fs::path png = Documents() / "page.png";
  const Outcome run = Session("open " + path.string() + "\nrender 1 1 " + png.string() + "\nsave 1\n");
  // The render meets the damage and says so; the save after it reports success.
  EXPECT_EQ(Lines(run.err, "error ").size(), 1u) << run.out << run.err;
  EXPECT_EQ(Lines(run.err, "error 0xfd383: ").size(), 1u) << run.err;
  EXPECT_TRUE(fs::exists(png));
  const Outcome again = Session("open " + path.string() + "\nlist\n");
  EXPECT_NE(again.out.find("modified: no"), std::string::npos) << again.out << again.err;
  std::ifstream log(Profile() / "MessageLog.txt");
  std::stringstream messages;
  messages << log.rdbuf();
  EXPECT_NE(messages.str().find("object " + Hex(layout.spread) + " (class " + Hex(kSpreadBoss.Get()) +
                                "): stored data of implementation " + Hex(kHierarchyImpl.Get()) + " does not read"),
            std::string::npos)
      << messages.str();
}

// Objects of the optional plug-in's class are left out only when the document's content
// record names that plug-in missing; otherwise nothing owning one is damage as for any.
TEST_F(VelloraCheckTableTest, TheOptionalClassIsLeftOutOnlyWhileItsPlugInIsMissing) {
  constexpr ClassID kOptionalClass{0xc6343};
  constexpr PluginID kOptionalPlugIn{0xc6300};
  std::vector<std::string> errors;
  ASSERT_TRUE(vlhost::ObjectModel::Current()->LoadDefinitions("boss 0xc6343 kTestOptionalBoss { }", kOptionalPlugIn,
                                                              "optional.bosses", errors));
  for (const bool recorded : {false, true}) {
    const fs::path path = Documents() / (recorded ? "Recorded.vldb" : "Unrecorded.vldb");
    UID optional;
    {
      DocumentBuilder builder;
      optional = builder.DataBase()->NewUID(kOptionalClass);
      ASSERT_TRUE(optional.IsValid());
      if (recorded) {
        InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
        InterfacePtr<IContentMgr> content(access->QueryContentMgr());
        content->SetPluginVersion(kOptionalPlugIn, {1, 0});
      }
      builder.SaveAs(path);
    }
    const Outcome run = Vellora({"check", path.string()});
    const std::vector<std::string> unowned = Lines(run.out, "unowned: " + Hex(optional.Get()) + " ");
    EXPECT_EQ(unowned.size(), recorded ? 0u : 1u) << run.out << run.err;
  }
}

}  // namespace
