// The arrowhead repair of phase 2: documents with path items built in a real database,
// saved and opened again, then handed to the responder the service registry names for
// the phase-2 signal, with a signal manager whose conversion data answers the version.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/IPhase2Conversion.h"
#include "documents/IDocument.h"
#include "support/QuireTestHost.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IArrowhead.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IHierarchy.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IResponder.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/CommandManager.h"
#include "vlhost/ObjectModel.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr ClassID kArrowheadPhase2ConversionBoss{0xf8ff0};
constexpr PluginID kTestPlugin{0xf7f4c};
constexpr ClassID kTestSignalMgrBoss{0xf8fe0};
constexpr ClassID kRecordingArrowheadBoss{0xf8fe1};
constexpr ImplementationID kTestPhase2Impl{0xf12f0};
constexpr ImplementationID kRecordingArrowheadImpl{0xf12f1};
constexpr ImplementationID kHierarchyImpl{0xf1203};

// The conversion data of a test signal: the version that the converted document records
// of this plug-in, or none.
class TestPhase2Conversion final : public CRvUnknown<IPhase2Conversion> {
 public:
  using CRvUnknown::CRvUnknown;
  void Answer(bool16 found, VersionPair version) {
    fFound = found;
    fVersion = version;
  }
  int32 Asked() const { return fAsked; }

  UIDRef GetConvertedRoot() override { return fRoot; }
  int32 GetConvertedKind() override { return kConvertedDocument; }
  PluginID GetDocumentClassPlugin(const ClassID&) override { return kInvalidPlugin; }
  PluginID GetDocumentImplementationPlugin(const ImplementationID&) override { return kInvalidPlugin; }
  bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) override {
    ++fAsked;
    if (plugin != PluginID(0x16301) || !fFound) return kFalse;
    out = fVersion;
    return kTrue;
  }
  bool16 ConvertStoredImplementation(const UID&, const ImplementationID&, const VersionPair&, IRvStream*) override {
    return kFalse;
  }
  PluginID GetTargetClassPlugin(const ClassID&) override { return kInvalidPlugin; }
  PluginID GetTargetImplementationPlugin(const ImplementationID&) override { return kInvalidPlugin; }
  bool16 GetTargetPluginVersion(const PluginID&, VersionPair&) override { return kFalse; }
  void ReservedOne(uint32&) override {}
  void ReservedTwo(uint32&) override {}
  void SetConvertedRoot(const UIDRef& root) override { fRoot = root; }

 private:
  UIDRef fRoot;
  bool16 fFound = kFalse;
  VersionPair fVersion;
  int32 fAsked = 0;
};

// An arrowhead that answers the decorated end 3 points inside along the path and records
// what it was asked.
struct ArrowheadCall {
  RvPoint first, second;
  int32 whichEnd;
};
std::vector<ArrowheadCall> gCalls;
constexpr RvReal kInside = 3.0;

class RecordingArrowhead final : public CRvUnknown<IArrowhead> {
 public:
  using CRvUnknown::CRvUnknown;
  void GetDisplacedEndPoint(RvPathPoint& out, const RvPathPoint& first, const RvPathPoint& second,
                            const IItemGraphicAttributes*, int32 whichEnd) const override {
    gCalls.push_back({first.GetAnchor(), second.GetAnchor(), whichEnd});
    const bool atEnd = whichEnd == kEndOfPath;
    out = atEnd ? second : first;
    const RvPoint from = out.GetAnchor();
    const RvPoint toward = (atEnd ? first : second).GetAnchor();
    out.ModifyPoint(RvPathPoint::kAnchor, (toward - from) * (kInside / Distance(from, toward)),
                    RvPathPoint::kMoveOnlyPoint, &from);
  }
  RvReal GetSetback(RvReal) const override { return kInside; }
};

const char* kTestDefinitions = R"(
implementation 0xf12f0 TestPhase2Conversion
implementation 0xf12f1 RecordingArrowhead
boss 0xf8fe0 kTestSignalMgrBoss {
  0x16a -> 0xf0603
  0x18a -> 0xf12f0
}
boss 0xf8fe1 kRecordingArrowheadBoss {
  0x1625 -> 0xf12f1
}
)";

template <class T>
void Install(IImplementationRegistry* registry, ImplementationID id) {
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

using DBPtr = quiretest::DBPtr;

template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

RvPathPoint Corner(RvReal x, RvReal y) { return RvPathPoint(RvPoint(x, y)); }

// What a line item is made with.
struct Line {
  Q7Vector<RvPathPoint> points;
  ClassID start = kInvalidClass;
  ClassID end = kInvalidClass;
  RvReal weight = 1.5;
  bool16 closed = kFalse;
};

class ArrowheadPhase2Test : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(kTestDefinitions, kTestPlugin, "arrowtest.bosses",
                                                                 errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    Install<TestPhase2Conversion>(registry.get(), kTestPhase2Impl);
    Install<RecordingArrowhead>(registry.get(), kRecordingArrowheadImpl);
    folder = fHost.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    gCalls.clear();
    ErrorUtils::RvClearGlobalError();
    db = NewDocument();
    spread = NewSpread(kSpreadUIDListIID);
  }

  static DBPtr NewDocument(ClassID rootClass = kDocBoss) {
    DBPtr made(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(made->CreateNew(0), kSuccess);
    EXPECT_NE(made->NewUID(rootClass), kInvalidUID);
    return made;
  }
  UID NewSpread(RvIID list) {
    const UID made = db->NewUID(list == kSpreadUIDListIID ? kSpreadBoss : kMasterSpreadBoss);
    EXPECT_TRUE(Get<ISpreadUIDList>(db.get(), db->GetRootUID(), list)->Append(made));
    return made;
  }
  UID NewItem(ClassID cls, UID parent) {
    const UID item = db->NewUID(cls);
    EXPECT_TRUE(Get<IHierarchy>(db.get(), parent)->AddChild(item));
    return item;
  }
  UID NewLine(UID parent, const Line& line) {
    const UID item = NewItem(kSplineItemBoss, parent);
    Get<IPathGeometry>(db.get(), item)->AddPath(line.points, line.closed);
    InterfacePtr<IItemGraphicAttributes> attrs = Get<IItemGraphicAttributes>(db.get(), item);
    attrs->SetStrokeWeight(line.weight);
    attrs->SetStartArrowhead(line.start);
    attrs->SetEndArrowhead(line.end);
    return item;
  }

  // Saves the document and opens the file again, as a conversion finds it.
  void Reopen(const char* name) {
    const fs::path path = folder / name;
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    db.reset();
    db.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  }

  // Raises the phase-2 signal's arrowhead responder for the document.
  void Convert(bool16 found = kFalse, VersionPair version = {}) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kTestSignalMgrBoss));
    ASSERT_TRUE(signal);
    InterfacePtr<IPhase2Conversion> data(signal, kPhase2ConversionIID);
    data->SetConvertedRoot(UIDRef(db.get(), db->GetRootUID()));
    static_cast<TestPhase2Conversion*>(data.get())->Answer(found, version);
    InterfacePtr<IResponder> responder = Responder();
    ASSERT_TRUE(responder);
    responder->Respond(signal.get());
    EXPECT_EQ(static_cast<TestPhase2Conversion*>(data.get())->Asked(), 1);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
  // The responder the service registry gives for the phase-2 signal.
  static InterfacePtr<IResponder> Responder() {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    InterfacePtr<IServiceProvider> provider(
        registry->QueryServiceProviderByClassID(kPhase2ConversionSignal, kArrowheadPhase2ConversionBoss));
    return InterfacePtr<IResponder>(provider.get(), kResponderIID);
  }

  RvPathPoint Point(UID item, int32 n, int32 path = 0) {
    return Get<IPathGeometry>(db.get(), item)->GetNthPoint(path, n);
  }
  static void ExpectAnchor(const RvPathPoint& p, RvPoint expected, const std::string& what) {
    EXPECT_TRUE(NearlyEqual(p.GetAnchor(), expected))
        << what << ": (" << p.GetAnchor().X() << ", " << p.GetAnchor().Y() << ") for (" << expected.X() << ", "
        << expected.Y() << ")";
  }

  fs::path folder;
  DBPtr db;
  UID spread;
};

// A diagonal line along (0.6, 0.8), 30 points long.
const Q7Vector<RvPathPoint> kDiagonal{Corner(10, 10), Corner(28, 34)};

TEST_F(ArrowheadPhase2Test, TheRecordedVersionDecidesWhetherADocumentIsRepaired) {
  struct Case {
    const char* name;
    bool16 found;
    VersionPair version;
    bool repaired;
  };
  const Case cases[] = {
      {"5.0", kTrue, {5, 0}, true},   {"4.9", kTrue, {4, 9}, true},    {"not recorded", kFalse, {}, true},
      {"5.1", kTrue, {5, 1}, false},  {"6.0", kTrue, {6, 0}, false},   {"5.-1", kTrue, {5, -1}, true},
  };
  for (const Case& c : cases) {
    db = NewDocument();
    spread = NewSpread(kSpreadUIDListIID);
    // A triangle sets back 2 stroke weights: 3 points at 1.5.
    const UID line = NewLine(spread, {kDiagonal, kTriangleArrowheadBoss});
    Reopen("version.vldoc");
    Convert(c.found, c.version);
    ExpectAnchor(Point(line, 0), c.repaired ? RvPoint(8.2, 7.6) : RvPoint(10, 10), c.name);
    ExpectAnchor(Point(line, 1), RvPoint(28, 34), c.name);
  }
}

// The arrowhead's displacement is reversed through the stored end; its handles are kept.
TEST_F(ArrowheadPhase2Test, AStartSetThreePointsInsideMovesThreePointsOutAlongTheLine) {
  Line line{kDiagonal, kRecordingArrowheadBoss};
  line.points[0] = RvPathPoint(RvPoint(9, 9), RvPoint(10, 10), RvPoint(12, 11));
  const UID item = NewLine(spread, line);
  Reopen("start.vldoc");
  Convert();

  const RvPathPoint start = Point(item, 0);
  ExpectAnchor(start, RvPoint(8.2, 7.6), "start");
  EXPECT_EQ(start.GetLeftDirection(), RvPoint(9, 9));
  EXPECT_EQ(start.GetRightDirection(), RvPoint(12, 11));
  EXPECT_EQ(Point(item, 1), Corner(28, 34));  // no end arrowhead
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].whichEnd, IArrowhead::kStartOfPath);

  // The repair is stored.
  Reopen("start-repaired.vldoc");
  ExpectAnchor(Point(item, 0), RvPoint(8.2, 7.6), "start after saving");
}

// The end is displaced from the last two points; a longer path keeps its middle.
TEST_F(ArrowheadPhase2Test, TheEndIsRepairedFromTheLastTwoPoints) {
  const UID item = NewLine(spread, {{Corner(0, 0), Corner(50, 50), Corner(50, 0)}, kInvalidClass,
                                    kRecordingArrowheadBoss});
  Reopen("end.vldoc");
  Convert();
  ExpectAnchor(Point(item, 2), RvPoint(50, -3), "end");
  EXPECT_EQ(Point(item, 1), Corner(50, 50));
  EXPECT_EQ(Point(item, 0), Corner(0, 0));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].first, RvPoint(50, 50));
  EXPECT_EQ(gCalls[0].second, RvPoint(50, 0));
  EXPECT_EQ(gCalls[0].whichEnd, IArrowhead::kEndOfPath);
}

// With two points, both ends are asked of points 0 and 1.
TEST_F(ArrowheadPhase2Test, BothEndsOfATwoPointPathAreRepaired) {
  const UID item =
      NewLine(spread, {{Corner(0, 0), Corner(10, 0)}, kRecordingArrowheadBoss, kRecordingArrowheadBoss});
  Reopen("both.vldoc");
  Convert();
  ExpectAnchor(Point(item, 0), RvPoint(-3, 0), "start");
  ExpectAnchor(Point(item, 1), RvPoint(13, 0), "end");
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].whichEnd, IArrowhead::kStartOfPath);
  EXPECT_EQ(gCalls[1].whichEnd, IArrowhead::kEndOfPath);
  EXPECT_EQ(gCalls[1].second, RvPoint(10, 0));
}

// What has nothing to repair is left as it was, without asking any arrowhead.
TEST_F(ArrowheadPhase2Test, ItemsWithoutARepairableEndAreLeftAlone) {
  struct Case {
    const char* name;
    Line line;
  };
  const Case cases[] = {
      {"no stroke", {kDiagonal, kRecordingArrowheadBoss, kRecordingArrowheadBoss, kNoStrokeWeight}},
      {"no arrowheads", {kDiagonal}},
      {"arrowheads of classes that are none", {kDiagonal, kGroupItemBoss, ClassID(0xf8fff)}},
      {"closed path", {kDiagonal, kRecordingArrowheadBoss, kRecordingArrowheadBoss, 1.5, kTrue}},
      {"one point", {{Corner(10, 10)}, kRecordingArrowheadBoss, kRecordingArrowheadBoss}},
  };
  std::vector<UID> items;
  for (const Case& c : cases) items.push_back(NewLine(spread, c.line));
  Reopen("untouched.vldoc");
  Convert();
  for (std::size_t n = 0; n < items.size(); ++n) {
    EXPECT_EQ(Get<IPathGeometry>(db.get(), items[n])->GetNthPoint(0, 0), Corner(10, 10)) << cases[n].name;
  }
  EXPECT_TRUE(gCalls.empty());
}

// Groups are walked depth first, children in order, over the spreads (their layers
// included) and then the master spreads; an item that the spreads' item lists reach
// again is repaired once.
TEST_F(ArrowheadPhase2Test, ItemsInNestedGroupsAreRepairedDepthFirstAndOnce) {
  auto line = [](RvReal y) { return Line{{Corner(0, y), Corner(10, y)}, kRecordingArrowheadBoss}; };
  const UID outer = NewItem(kGroupItemBoss, spread);
  const UID inner = NewItem(kGroupItemBoss, outer);
  const UID deepest = NewLine(inner, line(1));
  const UID besideInner = NewLine(outer, line(2));
  const UID layer = NewItem(kSpreadLayerBoss, spread);
  const UID top = NewLine(layer, line(3));
  const UID master = NewSpread(kMasterSpreadUIDListIID);
  const UID onMaster = NewLine(master, line(4));
  Reopen("groups.vldoc");
  Convert();

  std::vector<RvReal> order;
  for (const ArrowheadCall& call : gCalls) order.push_back(call.first.Y());
  EXPECT_EQ(order, (std::vector<RvReal>{1, 2, 3, 4}));
  RvReal y = 1;
  for (UID item : {deepest, besideInner, top, onMaster}) {
    ExpectAnchor(Point(item, 0), RvPoint(-3, y), "line at " + std::to_string(y));
    ++y;
  }
}

// A damaged file whose tree loops back to a spread is walked to its end, each item once.
TEST_F(ArrowheadPhase2Test, ATreeThatLoopsInStoredDataIsWalkedOnce) {
  const UID group = NewItem(kGroupItemBoss, spread);
  const UID item = NewLine(group, {kDiagonal, kRecordingArrowheadBoss});
  Reopen("loop.vldoc");
  {
    // The group's hierarchy as stored: parent, then the children, the spread among them.
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.get(), group, kHierarchyImpl));
    ASSERT_TRUE(out);
    UID parent = spread, first = item, second = spread;
    int32 count = 2;
    out->XferReference(parent);
    out->XferInt32(count);
    out->XferObject(first);
    out->XferObject(second);
    out->Close();
  }
  ASSERT_EQ(Get<IHierarchy>(db.get(), group)->GetChildUID(1), spread);
  Convert();
  ExpectAnchor(Point(item, 0), RvPoint(8.2, 7.6), "start");
  EXPECT_EQ(gCalls.size(), 1u);
}

// The changes belong to the step the conversion runs in.
TEST_F(ArrowheadPhase2Test, TheRepairIsUndoneWithItsStep) {
  const UID item = NewLine(spread, {kDiagonal, kTriangleArrowheadBoss, kTriangleArrowheadBoss});
  Reopen("undo.vldoc");
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  Convert();
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  ExpectAnchor(Point(item, 1), RvPoint(29.8, 36.4), "end");
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_EQ(Point(item, 0), Corner(10, 10));
  EXPECT_EQ(Point(item, 1), Corner(28, 34));
}

// A root that is no document, or a signal without conversion data, changes nothing.
TEST_F(ArrowheadPhase2Test, NothingButADocumentIsWalked) {
  db = NewDocument(kSpreadBoss);
  const UID item = NewLine(db->GetRootUID(), {kDiagonal, kRecordingArrowheadBoss});
  Convert();
  EXPECT_EQ(Point(item, 0), Corner(10, 10));

  InterfacePtr<ISignalMgr> bare(CreateObject<ISignalMgr>(kSignalMgrBoss));
  Responder()->Respond(bare.get());
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

}  // namespace
