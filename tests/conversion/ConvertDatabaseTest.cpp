// Converting whole documents written by an older version of a test plug-in: converted,
// deleted and renumbered objects, the content record afterwards, the phase-2 signal, one
// undo step for everything, and the cases in which nothing is converted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ConversionMgrTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IPhase2Conversion.h"
#include "documents/DataBaseCheck.h"
#include "documents/IDocument.h"
#include "host/databases/DataBaseTestObjects.h"
#include "vellora/CResponder.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IConvertedObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IPhase2ResponderRecord.h"
#include "vellora/ISignalMgr.h"
#include "vlhost/CommandManager.h"
#include "vlhost/ProgressService.h"
#include "support/TestDataBase.h"

namespace {

using namespace convtest;
namespace fs = std::filesystem;

constexpr PluginID kObjects = dbtest::kTestPlugin;
constexpr ClassID kDoomedBoss{0xfbc80};
constexpr ClassID kListenerBoss{0xfbc81};
constexpr ClassID kEmptiedBoss{0xfbc82};
// kTestDefinitions has no boss with this ID, and the test of the failing renumbering depends on
// that.
constexpr ClassID kUndefinedBoss{0xfbc8f};
constexpr ImplementationID kListenerImpl{0xf7c80};

// What the test responder saw when phase 2 reached it.
struct Phase2Seen {
  int32 calls = 0;
  UIDRef root;
  int32 kind = -1;
  int32 firstResponderCalls = 0;
  bool16 versionFound = kFalse;
  VersionPair documentVersion;
};
// The host creates the responder, so the test holds no pointer to it. This one shared record
// carries what it saw back to the test; SetUp clears it, and a test that converts twice clears it
// in between.
Phase2Seen& Seen() {
  static Phase2Seen seen;
  return seen;
}

class Phase2Listener : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IPhase2Conversion> data(signalMgr, UseDefaultIID());
    // Counted before the data is looked for, so a signal that arrives without phase-2 data still
    // shows up as a call.
    ++Seen().calls;
    if (!data) return;
    Seen().root = data->GetConvertedRoot();
    Seen().kind = data->GetConvertedKind();
    Seen().versionFound = data->GetDocumentPluginVersion(kObjects, Seen().documentVersion);
    // The count is read through a newly made object, as the tests do when they set or reset it, so
    // it belongs to the responder's shared record. It becomes -1 if the object cannot be made.
    InterfacePtr<IPhase2ResponderRecord> first(CreateObject<IPhase2ResponderRecord>(kFirstPhase2ResponderBoss));
    Seen().firstResponderCalls = first ? first->CountResponds() : -1;
  }
};

// These lines repeat the IDs of the constants above as text, so a constant and its line have to
// change together.
constexpr const char* kTestDefinitions = R"(
implementation 0xf7c80 Phase2Listener
boss 0xfbc80 kDoomedBoss { 0xfd3f0 -> 0xf05f0 }
boss 0xfbc81 kPhase2ListenerBoss { 0xfd003 -> 0x10715  0x169 -> 0xf7c80 }
boss 0xfbc82 kEmptiedBoss { 0xfd3f0 -> 0xf05f0 }
)";

// The one step from 2.4 to 2.5: values become value * 10 + 1, the doomed class is dropped,
// the emptied class loses all its data, and the labeled class becomes another (the plain
// one unless asked otherwise), its data kept as it was.
FakeStep ObjectsStep(ClassID renumberedTo = dbtest::kItemBoss) {
  FakeStep step{{2, 4, kObjects}, {2, 5, kObjects}};
  // The step is asked to convert just these IDs. For the three classes it gets the stored class
  // item as a whole, for the value implementation just that implementation's data.
  step.checks = {{dbtest::kValueImpl.Get(), kConverted},
                 {kDoomedBoss.Get(), kConverted},
                 {kEmptiedBoss.Get(), kConverted},
                 {dbtest::kLabeledItemBoss.Get(), kConverted}};
  // The answer decides the object's fate: 0 deletes it, the same ID keeps it with whatever was
  // written to out, and another ID renumbers it. The target class is captured by value because the
  // lambda outlives this function.
  step.convert = [renumberedTo](uint32 id, int32 length, IRvStream* in, IRvStream* out) -> uint32 {
    if (id == kDoomedBoss.Get()) return 0;
    // Nothing is written before answering, so the object keeps its class and loses its data.
    if (id == kEmptiedBoss.Get()) return id;
    if (id == dbtest::kValueImpl.Get()) {
      int32 value = 0;
      in->XferInt32(value);
      value = value * 10 + 1;
      out->XferInt32(value);
      return id;
    }
    // The whole stored class item: its header names the new class.
    uchar kind = 0;
    uint32 oldClass = 0;
    uint32 bodyLength = 0;
    in->XferByte(kind);
    in->XferInt32(oldClass);
    in->XferInt32(bodyLength);
    uint32 newClass = renumberedTo.Get();
    out->XferByte(kind);
    out->XferInt32(newClass);
    out->XferInt32(bodyLength);
    // The header takes 1 + 4 + 4 = 9 bytes, and the rest is the body. It is copied unchanged, so
    // the stored body length stays right under the new class.
    StreamUtil::CopyData(in, out, length - 9);
    return newClass;
  };
  return step;
}

using DBPtr = quiretest::DBPtr;

template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

class ConvertDatabaseTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    Seen() = {};
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // The manager goes before the database, and both before the host that the base class takes
    // down. A test that stops at a failed assertion relies on this too.
    fMgr.reset();
    fDB.reset();
    ErrorUtils::RvClearGlobalError();
    ConversionFixture::TearDown();
  }

  // A host with the test objects at version 2.4, the fakes, and the listener.
  void StartHost(std::vector<FakeStep> steps) {
    FakeProviders()[kProviderA] = {std::move(steps), {}};
    Start();
    vlhost::Host& host = fHost->GetHost();
    dbtest::InstallTestObjects(host);
    Install<Phase2Listener>(kListenerImpl);
    std::vector<std::string> errors;
    ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(kTestDefinitions, kObjects, "listener.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    // Documents must be written while 2.4 is the registered version. MakeOldDocument raises it to
    // 2.5 once the file is saved and closed, and that difference is what calls for a conversion.
    RegisterPlugIn(kObjects, 2, 4);
    RegisterPlugIn(kQ, 1, 0);
    InterfacePtr<IPhase2ResponderRecord> first(CreateObject<IPhase2ResponderRecord>(kFirstPhase2ResponderBoss));
    ASSERT_TRUE(first);
    // The responder's record is shared, so calls counted for an earlier test or case would
    // otherwise add up with the new ones.
    first->Reset();
  }

  UID MakeItem(IDataBase* db, ClassID cls, int32 value) {
    const UID uid = db->NewUID(cls);
    Get<dbtest::IValue>(db, uid)->Set(value);
    return uid;
  }

  // Saves an old document: plain items 1 and 2, a doomed item 3 and a labeled item 4,
  // and a record of plug-in Q that nothing uses. Then the plug-in becomes 2.5 and the
  // document is opened as a copy. Bracketed, the root owns the object of an empty
  // conversion bracket, as a new document's does.
  void MakeOldDocument(int32 extraItems = 0, bool bracketed = false) {
    const fs::path path = fHost->GetProfileFolder() / "old.vldoc";
    {
      DBPtr db(DBUtils::CreateDataBase(2, kTrue));
      ASSERT_EQ(db->CreateNew(0), kSuccess);
      // Creation order fixes the UIDs: the root comes first, then the content record, then the
      // items. The progress test counts on it.
      fRoot = db->NewUID(kDocBoss);
      {
        InterfacePtr<IContentMgrAccess> access = Get<IContentMgrAccess>(db.get(), fRoot);
        ASSERT_TRUE(access && access->CreateContentMgr(db.get()));
        InterfacePtr<IConversionBracket> bracket = Get<IConversionBracket>(db.get(), fRoot);
        ASSERT_TRUE(bracket);
        if (bracketed) bracket->BeginBracket(), bracket->EndBracket();
      }
      // A braced list is evaluated from left to right, so item 1 gets the lower UID. Comparisons
      // further down expect the objects in this order.
      fItems = {MakeItem(db.get(), dbtest::kItemBoss, 1), MakeItem(db.get(), dbtest::kItemBoss, 2)};
      fDoomed = MakeItem(db.get(), kDoomedBoss, 3);
      fLabeled = MakeItem(db.get(), dbtest::kLabeledItemBoss, 4);
      Get<dbtest::ILabel>(db.get(), fLabeled)->Set("kept");
      fEmptied = MakeItem(db.get(), kEmptiedBoss, 5);
      for (int32 n = 0; n < extraItems; ++n) fItems.push_back(MakeItem(db.get(), dbtest::kItemBoss, 7));
      InterfacePtr<IContentMgr> content = ContentOf(db.get());
      // The entry is made by hand, as no object belongs to Q. After a conversion it should be
      // gone, and undo should bring it back.
      content->SetPluginVersion(kQ, {1, 0});
      content->SetAppName(RvString("Old App", RvString::kNoTranslate));
      ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    }
    RegisterPlugIn(kObjects, 2, 5);
    fDB.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(fDB->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
    fMgr = SessionConversionMgr();
  }

  static InterfacePtr<IContentMgr> ContentOf(IDataBase* db) {
    InterfacePtr<IContentMgrAccess> access = Get<IContentMgrAccess>(db, db->GetRootUID());
    return InterfacePtr<IContentMgr>(access ? access->QueryContentMgr() : nullptr);
  }

  // Call this before Convert. The check leaves its plans in the manager, and ConvertDatabase is
  // given the database alone.
  int32 CheckStatus() {
    InterfacePtr<IContentMgr> content = ContentOf(fDB.get());
    return fMgr->GetConversionStatus(content.get());
  }

  // As opening a copy does it: inside the root's conversion bracket.
  void Convert() {
    InterfacePtr<IConversionBracket> bracket = Get<IConversionBracket>(fDB.get(), fRoot);
    ASSERT_TRUE(bracket);
    bracket->BeginBracket();
    fMgr->ConvertDatabase(fDB.get());
    // ConvertDatabase returns nothing and reports through the global error code, so the bracket is
    // closed after a failure as well.
    bracket->EndBracket();
  }

  // The answer -999 stands for a missing interface. An object that exists but has lost its stored
  // value answers -1, so the two cases stay distinct.
  int32 ValueOf(UID uid) {
    InterfacePtr<dbtest::IValue> value = Get<dbtest::IValue>(fDB.get(), uid);
    return value ? value->Get() : -999;
  }

  // Pass found when absence matters: without it, a plug-in missing from the record cannot be told
  // from one recorded with the versions that info starts with.
  VersionPair RecordedVersion(PluginID plugin, bool* found = nullptr) {
    PluginContentInfo info;
    InterfacePtr<IContentMgr> content = ContentOf(fDB.get());
    const bool16 has = content->GetPluginInfo(plugin, &info);
    if (found) *found = has != kFalse;
    return {info.major, info.minor};
  }

  DBPtr fDB;
  InterfacePtr<IConversionMgr> fMgr;
  // The UIDs are noted while the old document is written and remain valid in the copy opened from
  // it.
  UID fRoot;
  std::vector<UID> fItems;
  UID fDoomed;
  UID fLabeled;
  UID fEmptied;
};

TEST_F(ConvertDatabaseTest, EveryObjectIsConvertedAndTheContentRecordFollows) {
  StartHost({ObjectsStep()});
  MakeOldDocument(0, true);
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  Convert();
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);

  EXPECT_EQ(ValueOf(fItems[0]), 11);
  EXPECT_EQ(ValueOf(fItems[1]), 21);
  EXPECT_FALSE(fDB->IsValidUID(fDoomed)) << "a class answered 0 is deleted";
  // Renumbered in place: same UID, new class, the step's copy of its data.
  EXPECT_EQ(fDB->GetClass(fLabeled), dbtest::kItemBoss);
  // The value stays 4 instead of becoming 41: the class item was converted as a whole, so the
  // value implementation inside it did not go through the step again.
  EXPECT_EQ(ValueOf(fLabeled), 4);
  // Converted to nothing: the object stays, with no stored data behind its implementations.
  EXPECT_EQ(fDB->GetClass(fEmptied), kEmptiedBoss);
  EXPECT_EQ(ValueOf(fEmptied), -1);

  bool found = false;
  EXPECT_EQ(RecordedVersion(kObjects, &found), (VersionPair{2, 5}));
  EXPECT_TRUE(found);
  RecordedVersion(kQ, &found);
  EXPECT_FALSE(found) << "a plug-in no content uses is dropped from the record";
  EXPECT_EQ(ContentOf(fDB.get())->GetAppName().GetUTF8String(), "Vellora");
  EXPECT_EQ(fMgr->GetConversionStatus(ContentOf(fDB.get()).get()), kNoConversionNeeded);

  // The bracket object learnt of every object a step rewrote, each twice.
  InterfacePtr<IConversionBracket> bracket = Get<IConversionBracket>(fDB.get(), fRoot);
  InterfacePtr<IConvertedObjects> told = Get<IConvertedObjects>(fDB.get(), bracket->GetLastBracketUID());
  ASSERT_TRUE(told);
  // The deleted object is missing here, while the renumbered and the emptied one are included. The
  // order is that of the UIDs.
  const Q7Vector<UID> expected{fItems[0], fItems[1], fLabeled, fEmptied};
  EXPECT_EQ(told->GetAdded(), expected);
  EXPECT_EQ(told->GetChanged(), expected);

  // The converted data is what the file holds afterwards.
  const fs::path saved = fHost->GetProfileFolder() / "converted.vldoc";
  ASSERT_EQ(fDB->SaveAs(VlFile(saved), kFalse), kSuccess);
  fDB.reset(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(fDB->Open(VlFile(saved), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  EXPECT_EQ(ValueOf(fItems[1]), 21);
  EXPECT_EQ(fDB->GetClass(fLabeled), dbtest::kItemBoss);
  EXPECT_EQ(RecordedVersion(kObjects), (VersionPair{2, 5}));
  // The database check finds nothing unowned but the items, which no root owns here.
  std::vector<std::string> expectedFindings;
  // The class is asked for now, so the renumbered object is expected under its new class. The
  // deleted object must not be found at all.
  for (UID uid : {fItems[0], fItems[1], fLabeled, fEmptied})
    expectedFindings.push_back("unowned: " + checktest::Hex(uid.Get()) + " (class " +
                               checktest::Hex(fDB->GetClass(uid).Get()) + ")");
  EXPECT_EQ(checktest::CheckFindings(fDB.get()), expectedFindings);
}

TEST_F(ConvertDatabaseTest, PhaseTwoReachesItsRespondersWithTheConvertedRoot) {
  StartHost({ObjectsStep()});
  MakeOldDocument();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  Convert();
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(Seen().calls, 1);
  EXPECT_EQ(Seen().root, UIDRef(fDB.get(), fRoot));
  EXPECT_EQ(Seen().kind, kConvertedDocument);
  EXPECT_EQ(Seen().firstResponderCalls, 1) << "the host's responder runs before the signal";
  // Answers about the conversion in progress come from the conversion manager.
  EXPECT_TRUE(Seen().versionFound);
  EXPECT_EQ(Seen().documentVersion, (VersionPair{2, 4}));
}

TEST_F(ConvertDatabaseTest, AFailingFirstResponderStopsTheSignalAndTheContentUpdate) {
  StartHost({ObjectsStep()});
  MakeOldDocument();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  InterfacePtr<IPhase2ResponderRecord> first(CreateObject<IPhase2ResponderRecord>(kFirstPhase2ResponderBoss));
  first->SetAnswer(0xfd999);
  Convert();
  // The answer lives in the shared record and would make the conversions of later tests fail too.
  first->SetAnswer(kSuccess);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0xfd999);
  EXPECT_EQ(Seen().calls, 0);
  // The failed conversion is rolled back as one step: nothing of it is left.
  EXPECT_EQ(ValueOf(fItems[0]), 1);
  EXPECT_TRUE(fDB->IsValidUID(fDoomed));
  EXPECT_EQ(RecordedVersion(kObjects), (VersionPair{2, 4}));
}

TEST_F(ConvertDatabaseTest, ARenumberingToAClassNobodyDefinesFailsTheWholeConversion) {
  StartHost({ObjectsStep(kUndefinedBoss)});
  MakeOldDocument();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  Convert();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kDBObjectDataError);
  EXPECT_EQ(fDB->GetClass(fLabeled), dbtest::kLabeledItemBoss);
  EXPECT_EQ(ValueOf(fItems[0]), 1) << "objects converted before it are rolled back with it";
  EXPECT_EQ(Seen().calls, 0);
}

TEST_F(ConvertDatabaseTest, TheWholeConversionIsUndoneWithTheStepItRunsIn) {
  StartHost({ObjectsStep()});
  MakeOldDocument();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  vlhost::CommandManager& commands = vlhost::CommandManager::Get();
  const int32 before = commands.CountUndoSteps(fDB.get());
  // The conversion runs inside an open sequence, so its changes join the sequence's single undo
  // step, which is why the count below grows by exactly one.
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  Convert();
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  ASSERT_EQ(commands.CountUndoSteps(fDB.get()), before + 1);

  ASSERT_EQ(commands.Undo(fDB.get()), kSuccess);
  EXPECT_EQ(ValueOf(fItems[0]), 1);
  EXPECT_EQ(ValueOf(fItems[1]), 2);
  EXPECT_EQ(fDB->GetClass(fDoomed), kDoomedBoss);
  // Undo brings the deleted object back under its old UID, with its class and its value.
  EXPECT_EQ(ValueOf(fDoomed), 3);
  EXPECT_EQ(fDB->GetClass(fLabeled), dbtest::kLabeledItemBoss);
  EXPECT_EQ(Get<dbtest::ILabel>(fDB.get(), fLabeled)->Get(), "kept");
  bool found = false;
  EXPECT_EQ(RecordedVersion(kObjects), (VersionPair{2, 4}));
  RecordedVersion(kQ, &found);
  EXPECT_TRUE(found);

  ASSERT_EQ(commands.Redo(fDB.get()), kSuccess);
  EXPECT_EQ(ValueOf(fItems[0]), 11);
  EXPECT_FALSE(fDB->IsValidUID(fDoomed));
}

TEST_F(ConvertDatabaseTest, NothingHappensUnlessAConversionIsAvailable) {
  struct Case {
    const char* name;
    std::vector<FakeStep> steps;
    int32 status;
  };
  // The document is at 2.4, and a step from 2.1 to 2.2 does not start there, so the status is that
  // a conversion is missing.
  FakeStep elsewhere{{2, 1, kObjects}, {2, 2, kObjects}};
  const Case cases[] = {
      {"no conversion leads to 2.5", {elsewhere}, kConversionMissing},
      {"already converted", {ObjectsStep()}, kConversionEnded},
  };
  for (const Case& c : cases) {
    StartHost(c.steps);
    MakeOldDocument();
    const int32 status = CheckStatus();
    if (c.status == kConversionEnded) {
      ASSERT_EQ(status, kConversionAvailable);
      Convert();
      ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.name;
      // The first conversion did send its signal. Clearing the record lets the count below speak
      // for the second call alone.
      Seen() = {};
    } else {
      EXPECT_EQ(status, c.status) << c.name;
    }
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(fDB.get());
    const int32 value = ValueOf(fItems[0]);
    // Called without Convert's bracket, so the counts compared below show the effect of this call
    // alone.
    fMgr->ConvertDatabase(fDB.get());
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.name;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(fDB.get()), steps) << c.name;
    EXPECT_EQ(ValueOf(fItems[0]), value) << c.name;
    EXPECT_EQ(Seen().calls, 0) << c.name;
    fMgr.reset();
    fDB.reset();
  }
}

TEST_F(ConvertDatabaseTest, ProgressMovesByTenthsOfTheRangeAndACancelDoesNotStopIt) {
  struct Case {
    int32 extraItems;
    std::vector<int32> positions;
    // One less than the positions in both cases: the last position is reported without asking for
    // a cancel.
    size_t cancelQueries;
  };
  // UIDs: root 1, content record 2 (never converted), objects 3 to 7, the extra items,
  // and the bracket object last.
  const Case cases[] = {
      {0, {1, 3, 4, 5, 6, 7, 8, 9}, 7},                               // 9 positions: every object
      {991, {101, 201, 301, 401, 501, 601, 701, 801, 901, 1000}, 9},  // 1000: every hundredth
  };
  for (const Case& c : cases) {
    StartHost({ObjectsStep()});
    // With no extra items the last UID is 8 and the range 9, whose tenth is less than one object,
    // so each converted object reports. With 991 the last UID is 999 and the range 1000, so a
    // report comes after each 100 objects: 101, 201 and so on.
    MakeOldDocument(c.extraItems);
    ASSERT_EQ(CheckStatus(), kConversionAvailable);
    vlhost::ProgressService::Reset();
    // The very first query answers with a cancel. That further queries are counted below shows
    // that the walk goes on regardless.
    vlhost::ProgressService::CancelAtQuery(1);
    Convert();
    ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    std::vector<int32> positions;
    size_t queries = 0;
    int32 rangeBar = 0;
    for (const vlhost::ProgressEvent& e : vlhost::ProgressService::GetRecord()) {
      // Events of several bars share one record. The bar that is not a task bar is the one that
      // follows the range, and events of other bars are skipped.
      if (e.kind == vlhost::ProgressEvent::Kind::kOpen && !e.taskBar) rangeBar = e.bar;
      if (e.bar != rangeBar) continue;
      if (e.kind == vlhost::ProgressEvent::Kind::kPosition) positions.push_back(e.value);
      if (e.kind == vlhost::ProgressEvent::Kind::kCancelQuery) ++queries;
    }
    vlhost::ProgressService::Reset();
    EXPECT_EQ(positions, c.positions) << c.extraItems;
    EXPECT_EQ(queries, c.cancelQueries) << c.extraItems;
    // Without extra items the last one is item 2, which becomes 21; otherwise it is an extra item,
    // whose 7 becomes 71.
    EXPECT_EQ(ValueOf(fItems.back()), c.extraItems ? 71 : 21) << "the walk went on to the end";
    fMgr.reset();
    fDB.reset();
  }
}

TEST_F(ConvertDatabaseTest, AnObjectLargerThanTheTransferBufferKeepsAllItsData) {
  StartHost({ObjectsStep()});
  // 2097152 + 1000 values of four bytes each make 8392608 bytes, 4000 more than the buffer takes
  // at once.
  constexpr int32 kCount = 0x800000 / 4 + 1000;  // more than the buffer's 8 MB of room
  const fs::path path = fHost->GetProfileFolder() / "large.vldoc";
  UID large;
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    fRoot = db->NewUID(kDocBoss);
    InterfacePtr<IContentMgrAccess> access = Get<IContentMgrAccess>(db.get(), fRoot);
    ASSERT_TRUE(access && access->CreateContentMgr(db.get()));
    large = MakeItem(db.get(), dbtest::kItemBoss, 5);
    InterfacePtr<dbtest::IList> list = Get<dbtest::IList>(db.get(), large);
    for (int32 n = 0; n < kCount; ++n) list->Append(n);
    list.reset();
    access.reset();
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  RegisterPlugIn(kObjects, 2, 5);
  fDB.reset(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(fDB->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  fMgr = SessionConversionMgr();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  Convert();
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // The step does convert this object's value, from 5 to 51. The list is not among the step's
  // checks, so its data has to pass through the buffer unchanged.
  EXPECT_EQ(ValueOf(large), 51);
  InterfacePtr<dbtest::IList> list = Get<dbtest::IList>(fDB.get(), large);
  ASSERT_EQ(list->Items().size(), static_cast<size_t>(kCount));
  EXPECT_EQ(list->Items().back(), kCount - 1);
}

TEST_F(ConvertDatabaseTest, WithoutAConversionStreamPhaseOneFailsAndChangesNothing) {
  StartHost({ObjectsStep()});
  MakeOldDocument();
  ASSERT_EQ(CheckStatus(), kConversionAvailable);
  // The stream class loses its stream interface: CreateObject answers nil.
  std::vector<std::string> errors;
  // Loaded after the status check, so the plans are complete and it is the conversion itself that
  // finds no stream.
  ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions("extend 0x16305 { 0x141 -> 0xf7cff }", kTestPlugin,
                                                      "nostream.bosses", errors));
  Convert();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(ValueOf(fItems[0]), 1);
  EXPECT_TRUE(fDB->IsValidUID(fDoomed));
  EXPECT_EQ(Seen().calls, 0);
  // The record still says 2.4, in keeping with the data, which nobody has converted.
  EXPECT_EQ(RecordedVersion(kObjects), (VersionPair{2, 4}));
}

}  // namespace
