// Swatch locks: the commands that add and release lock references, processed through the
// command manager with undo and redo, and the rebuild of old documents' counts, with
// documents the tests make (spreads, master spreads, nested items with locked swatches)
// stamped as older versions and opened through the document list's real conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "../conversion/ConversionMgrTestSupport.h"
#include "SwatchUtilsFixture.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "support/SaveInPlace.h"
#include "support/TestDataBase.h"
#include "swatchutils/SwatchLocks.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/Images.h"
#include "vlhost/LockedSwatches.h"
#include "vlhost/PlugInList.h"

namespace {

namespace fs = std::filesystem;
using swatchtest::SwatchUtilsFixture;

constexpr int32 kMaxCount = std::numeric_limits<int32>::max();
constexpr PluginID kLegacy{0x101};
constexpr PluginID kQuire{0x16301};

// What a swatch's lock is made of.
struct LockState {
  bool canDelete = true;
  bool canEdit = true;
  int32 info = 0;
  int32 count = 0;
  bool operator==(const LockState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LockState& s) {
  return out << "{delete " << s.canDelete << " edit " << s.canEdit << " info 0x" << std::hex << s.info << std::dec
             << " count " << s.count << "}";
}
constexpr LockState kUnlocked{true, true, 0, 0};
LockState Locked(int32 count) { return {false, true, kLockedColorEditInfo, count}; }

class SwatchLocksTest : public SwatchUtilsFixture {
 protected:
  LockState StateOf(IDataBase* in, UID swatch) const {
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(in->Instantiate(swatch, kRenderingObjectIID)));
    InterfacePtr<IUIDRefCount> count(static_cast<IUIDRefCount*>(in->Instantiate(swatch, kSwatchLockCountIID)));
    if (!object || !count) return {false, false, -1, -99};
    return {object->GetCanDelete() != kFalse, object->GetCanEdit() != kFalse, object->GetSpecialEditInfo(),
            count->GetCount()};
  }
  LockState StateOf(UID swatch) const { return StateOf(db, swatch); }
  // Set outside any command, as stored data may hold it.
  void SetState(UID swatch, const LockState& s) {
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(swatch));
    object->SetCanDelete(s.canDelete);
    object->SetCanEdit(s.canEdit);
    object->SetSpecialEditInfo(s.info);
    Get<IUIDRefCount>(swatch, kSwatchLockCountIID)->SetCount(s.count);
  }
  UIDList ListOf(const std::vector<UID>& uids) const {
    UIDList list(db);
    for (UID uid : uids) list.Append(uid);
    return list;
  }
  ErrorCode Lock(ClassID cls, const UIDList& swatches) {
    return Run(cls, nullptr, [&](ICommand* cmd) { cmd->SetItemList(swatches); });
  }
};

// --- the lock commands --------------------------------------------------------------------

TEST_F(SwatchLocksTest, AddingLocksAndCountsReleasingCountsDownAndUndoRestores) {
  constexpr ClassID kAdd = kPrivateAddLockedColorUIDRefCmdBoss;
  constexpr ClassID kRelease = kPrivateReleaseLockedColorUIDRefCmdBoss;
  struct Case {
    const char* name;
    ClassID cmd;
    LockState before;
    int32 times;  // how often the swatch stands in the item list
    LockState after;
  };
  const Case cases[] = {
      {"add to an unlocked swatch", kAdd, kUnlocked, 1, Locked(1)},
      {"add to a locked swatch counts only", kAdd, {false, false, 7, 4}, 1, {false, false, 7, 5}},
      {"listed twice: counted twice, locked once", kAdd, kUnlocked, 2, Locked(2)},
      {"add at the top of the range stays there", kAdd, {false, true, 0x1d, kMaxCount}, 1, Locked(kMaxCount)},
      {"release keeps the lock at 0", kRelease, Locked(1), 1, Locked(0)},
      {"release listed twice", kRelease, Locked(3), 2, Locked(1)},
      {"release below 0", kRelease, Locked(1), 2, Locked(-1)},
      {"release of an unused swatch", kRelease, kUnlocked, 1, {true, true, 0, -1}},
      {"release of a negative count", kRelease, Locked(-2), 1, Locked(-3)},
  };
  int n = 0;
  for (const Case& c : cases) {
    const UID swatch = NewColor("Case " + std::to_string(n++), kRGBColorSpace, {0.1, 0.2, 0.3});
    SetState(swatch, c.before);
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    ASSERT_EQ(Lock(c.cmd, ListOf(std::vector<UID>(static_cast<size_t>(c.times), swatch))), kSuccess) << c.name;
    EXPECT_EQ(StateOf(swatch), c.after) << c.name;
    if (c.after == c.before) {
      EXPECT_TRUE(colortest::TakeSnapshot(db) == before) << c.name << " changed nothing";
      continue;
    }
    ExpectUndoRedo(before);
    EXPECT_EQ(StateOf(swatch), c.after) << c.name << " redone";
  }
}

// What cannot hold a lock is passed over, and the rest of the list still counts.
TEST_F(SwatchLocksTest, GoneSwatchesAndSwatchesWithoutACountArePassedOver) {
  const UID kept = NewColor("Kept", kRGBColorSpace, {0.1, 0.2, 0.3});
  const UID gone = NewColor("Gone", kRGBColorSpace, {0.3, 0.2, 0.1});
  const UID gradient = NewGradient("Ramp", {kept, kept});
  SetState(gone, Locked(2));
  ASSERT_EQ(Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, gone)); }),
            kSuccess);
  ASSERT_FALSE(db->IsValidUID(gone));
  const UID never = UID(db->GetUIDBound() + 50);

  ASSERT_EQ(Lock(kPrivateAddLockedColorUIDRefCmdBoss, UIDList(db, {gone, never, gradient, kept})), kSuccess);
  EXPECT_EQ(StateOf(kept), Locked(1));
  EXPECT_FALSE(db->IsValidUID(gone)) << "a deleted swatch is not made again";
  EXPECT_FALSE(db->IsValidUID(never));
  EXPECT_TRUE(Get<IRenderingObject>(gradient)->GetCanDelete()) << "a swatch without a count is not locked";

  ASSERT_EQ(Lock(kPrivateReleaseLockedColorUIDRefCmdBoss, UIDList(db, {gone, never, gradient, kept})), kSuccess);
  EXPECT_EQ(StateOf(kept), Locked(0));
  EXPECT_FALSE(db->IsValidUID(gone));

  // An empty list does nothing; neither command has an undo name of its own.
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  ASSERT_EQ(Lock(kPrivateAddLockedColorUIDRefCmdBoss, UIDList(db)), kSuccess);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
  for (ClassID cls : {kPrivateAddLockedColorUIDRefCmdBoss, kPrivateReleaseLockedColorUIDRefCmdBoss}) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->GetName().GetUTF8String(), "");
  }
}

// --- the rebuild of old documents ----------------------------------------------------------

class LockCountRebuildTest : public SwatchLocksTest {
 protected:
  void SetUp() override {
    SwatchLocksTest::SetUp();
    // Steps to this version from the two just below and at the version counts are kept
    // from; they convert no data.
    convtest::FakeProviders()[convtest::kProviderA] = {
        {{{5, 13, kQuire}, {5, 17, kQuire}}, {{5, 14, kQuire}, {5, 17, kQuire}}}, {}};
    convtest::InstallFakes(fHost.GetHost());
    InterfacePtr<IContentMgrAccess> access(Get<IContentMgrAccess>(db->GetRootUID()));
    ASSERT_TRUE(access && access->CreateContentMgr(db));
    InterfacePtr<IContentMgr>(access->QueryContentMgr())->RegisterClass(kDocBoss);
    spread = NewSpread(kSpreadUIDListIID);
    master = NewSpread(kMasterSpreadUIDListIID);
  }
  void TearDown() override {
    SwatchLocksTest::TearDown();
    convtest::FakeProviders().clear();
  }

  UID NewSpread(RvIID list) {
    const UID made = db->NewUID(list == kSpreadUIDListIID ? kSpreadBoss : kMasterSpreadBoss);
    EXPECT_TRUE(Get<ISpreadUIDList>(db->GetRootUID(), list)->Append(made));
    return made;
  }
  UID NewItem(ClassID cls, UID parent, std::vector<UID> locked = {}) {
    const UID item = db->NewUID(cls);
    EXPECT_TRUE(Get<IHierarchy>(parent)->AddChild(item));
    if (!locked.empty()) {
      EXPECT_EQ(vlhost::SetLockedSwatches(UIDList(db, item), ListOf(locked)), kSuccess);
    }
    return item;
  }

  // The document saved as a copy whose content record then says it was written at the
  // versions given; opened through the document list as a person would, converted.
  IDocument* OpenAsOld(const std::string& name, std::vector<std::pair<PluginID, VersionPair>> versions) {
    const fs::path path = folder / name;
    EXPECT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
    {
      IDataBase* file = DBUtils::CreateDataBase(2, kTrue);
      EXPECT_EQ(file->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(file->Instantiate(file->GetRootUID(), kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      for (const auto& [plugin, version] : versions) content->SetPluginVersion(plugin, version);
      content.reset();
      access.reset();
      EXPECT_EQ(quiretest::SaveInPlace(file), kSuccess);
      DBUtils::DeleteDataBase(file);
    }
    IDocument* doc = List()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, 0, kTrue, 2);
    EXPECT_NE(doc, nullptr) << name << ": error 0x" << std::hex << ErrorUtils::RvGetGlobalErrorCode();
    EXPECT_TRUE(doc && doc->IsConverted()) << name;
    return doc;
  }

  UID spread, master;
};

// The recorded version of the first of the plug-ins that the content records decides.
TEST_F(LockCountRebuildTest, OnlyContentOlderThan514IsRecounted) {
  const UID stale = NewColor("Stale", kRGBColorSpace, {0.1, 0.2, 0.3});
  const UID used = NewColor("Used", kRGBColorSpace, {0.3, 0.2, 0.1});
  SetState(stale, Locked(3));
  NewItem(kSplineItemBoss, spread, {used});
  struct Case {
    const char* name;
    std::vector<std::pair<PluginID, VersionPair>> versions;
    VersionPair legacyInstalled;  // the application component's version, 0.0 for none
    bool recounted;
  };
  const Case cases[] = {
      {"5.13", {{kQuire, {5, 13}}}, {}, true},
      {"5.14", {{kQuire, {5, 14}}}, {}, false},
      {"the legacy record at 5.0 comes first", {{kLegacy, {5, 0}}, {kQuire, {5, 14}}}, {5, 0}, true},
      {"the legacy record at 6.0 comes first", {{kLegacy, {6, 0}}, {kQuire, {5, 13}}}, {6, 0}, false},
  };
  for (const Case& c : cases) {
    if (c.legacyInstalled.major) {
      ASSERT_TRUE(vlhost::SetComponentVersion(kLegacy, c.legacyInstalled.major, c.legacyInstalled.minor, std::nullopt));
    }
    IDocument* doc = OpenAsOld(std::string("version ") + c.name + ".vldb", c.versions);
    ASSERT_TRUE(doc);
    IDataBase* converted = GetDataBase(doc);
    EXPECT_EQ(StateOf(converted, stale), c.recounted ? kUnlocked : Locked(3)) << c.name;
    EXPECT_EQ(StateOf(converted, used), c.recounted ? Locked(1) : kUnlocked) << c.name;
    List()->CloseDoc(doc);
    vlhost::ResetPlugInList();
  }
}

// Every use in every tree counts once: master spreads, spreads, their layers, nested
// children and generic items, whichever list interface the item keeps them under.
TEST_F(LockCountRebuildTest, UsesAreCountedOverEveryTreeAndStaleLocksGo) {
  const UID unused = NewColor("Unused", kRGBColorSpace, {0.1, 0.1, 0.1});
  const UID twice = NewColor("Twice", kRGBColorSpace, {0.2, 0.2, 0.2});
  const UID oneList = NewColor("One List Twice", kRGBColorSpace, {0.3, 0.3, 0.3});
  const UID reserved = NewColor("Reserved", kRGBColorSpace, {0.4, 0.4, 0.4});
  const UID negative = NewColor("Negative", kRGBColorSpace, {0.5, 0.5, 0.5});
  const UID highest = NewColor("Highest", kRGBColorSpace, {0.6, 0.6, 0.6});
  const UID generic = NewColor("Generic", kRGBColorSpace, {0.7, 0.7, 0.7});
  const UID image = NewColor("Image", kRGBColorSpace, {0.8, 0.8, 0.8});
  const UID aliasOfStale = NewColor("Alias Of Stale", kRGBColorSpace, {0.9, 0.9, 0.9});
  const UID aliasOfUsed = NewColor("Alias Of Used", kRGBColorSpace, {0.9, 0.8, 0.7});
  const UID aliasOfUnlocked = NewColor("Alias Of Unlocked", kRGBColorSpace, {0.7, 0.8, 0.9});
  const UID unlocked = NewColor("Unlocked", kRGBColorSpace, {0.5, 0.6, 0.7});
  SetState(unused, Locked(3));
  SetState(twice, {false, false, 7, 9});
  SetState(reserved, Locked(5));
  Get<IColorOverrides>(reserved)->SetColorType(4);
  SetState(negative, Locked(-2));
  SetState(highest, Locked(kMaxCount));
  SetState(aliasOfStale, Locked(1));
  Get<IRenderingObject>(aliasOfStale)->SetSwatchAliasUID(unused);
  SetState(aliasOfUsed, Locked(1));
  Get<IRenderingObject>(aliasOfUsed)->SetSwatchAliasUID(twice);
  SetState(aliasOfUnlocked, Locked(1));
  Get<IRenderingObject>(aliasOfUnlocked)->SetSwatchAliasUID(unlocked);

  // On the master spread: a group holding a line that uses Twice.
  const UID masterGroup = NewItem(kGroupItemBoss, master);
  NewItem(kSplineItemBoss, masterGroup, {twice});
  // On the spread: a line with Twice and Negative, a layer with a generic item (which the
  // item lister also names) whose image child uses Image; a group listing One List Twice
  // twice around a nested group whose line uses it once more.
  NewItem(kSplineItemBoss, spread, {twice, negative});
  const UID layer = NewItem(kSpreadLayerBoss, spread);
  const UID genericItem = NewItem(kGenericItemBoss, layer, {generic});
  NewItem(kImageItemBoss, genericItem, {image});
  const UID outer = NewItem(kGroupItemBoss, spread, {oneList, oneList});
  const UID inner = NewItem(kGroupItemBoss, outer);
  NewItem(kSplineItemBoss, inner, {oneList});

  IDocument* doc = OpenAsOld("uses.vldb", {{kQuire, {5, 13}}});
  ASSERT_TRUE(doc);
  IDataBase* converted = GetDataBase(doc);
  struct Expected {
    const char* name;
    UID swatch;
    LockState state;
  };
  const Expected expected[] = {
      {"unused: reset and unlocked", unused, kUnlocked},
      {"used by two items: 2, flags of its lock kept", twice, {false, false, 7, 2}},
      {"three uses in one tree", oneList, Locked(3)},
      {"reserved: reset and still locked", reserved, Locked(0)},
      {"negative: not reset, one use added", negative, Locked(-1)},
      {"the highest count: reset in one step", highest, kUnlocked},
      {"a generic item once", generic, Locked(1)},
      {"an image under a generic item", image, Locked(1)},
      {"alias of a stale swatch: unlocked", aliasOfStale, kUnlocked},
      {"alias of a used swatch: stays locked", aliasOfUsed, Locked(0)},
      {"alias of an unlocked swatch: stays locked", aliasOfUnlocked, Locked(0)},
      {"unlocked and unused: untouched", unlocked, kUnlocked},
  };
  for (const Expected& e : expected) EXPECT_EQ(StateOf(converted, e.swatch), e.state) << e.name;
  List()->CloseDoc(doc);
}

// A damaged file whose tree loops back and shares a child is walked to its end, each item
// once.
TEST_F(LockCountRebuildTest, ATreeThatLoopsInStoredDataCountsEachItemOnce) {
  const UID color = NewColor("Looped", kRGBColorSpace, {0.1, 0.2, 0.3});
  const UID group = NewItem(kGroupItemBoss, spread);
  const UID line = NewItem(kSplineItemBoss, group, {color});
  {
    // The group's hierarchy as stored: its parent, then its children, the spread and the
    // line twice among them.
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db, group, ImplementationID{0xf1203}));
    ASSERT_TRUE(out);
    UID parent = spread, first = line, second = spread, third = line;
    int32 count = 3;
    out->XferReference(parent);
    out->XferInt32(count);
    out->XferObject(first);
    out->XferObject(second);
    out->XferObject(third);
    out->Close();
  }
  ASSERT_EQ(Get<IHierarchy>(group)->GetChildUID(1), spread);
  IDocument* doc = OpenAsOld("loop.vldb", {{kQuire, {5, 13}}});
  ASSERT_TRUE(doc);
  EXPECT_EQ(StateOf(GetDataBase(doc), color), Locked(1));
  List()->CloseDoc(doc);
}

// Only documents and books are recounted: a converted database of another root kind keeps
// its stored counts, though its root lists swatches and spreads as a book's does.
TEST_F(LockCountRebuildTest, OnlyDocumentsAndBooksAreRecounted) {
  // Two root classes beyond the document's, each with its own swatch list, spread lists,
  // content record and conversion bracket.
  constexpr ClassID kBookRoot{0x9851}, kOtherRoot{0x10001};
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(
      R"(
boss 0x9851 kBookRootBoss { 0x16e -> 0x15d  0x1ac -> 0xf1000  0x1f02 -> 0x1f02  0x501 -> 0xf1200  0x1401 -> 0xf1201 }
boss 0x10001 kOtherRootBoss { 0x16e -> 0x15d  0x1ac -> 0xf1000  0x1f02 -> 0x1f02  0x501 -> 0xf1200  0x1401 -> 0xf1201 }
)",
      kQuire, "roots.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  const ClassID colorClass = db->GetClass(NewColor("Model", kRGBColorSpace, {0.1, 0.2, 0.3}));
  struct Case {
    const char* name;
    ClassID root;
    bool recounted;
  };
  const Case cases[] = {{"a book", kBookRoot, true}, {"a database of kind 3", kOtherRoot, false}};
  for (const Case& c : cases) {
    const fs::path path = folder / (std::string(c.name) + ".vldb");
    UID stale, used;
    {
      quiretest::DBPtr made(DBUtils::CreateDataBase(2, kTrue));
      ASSERT_EQ(made->CreateNew(0), kSuccess);
      IDataBase* m = made.get();
      const UID root = m->NewUID(c.root);
      ASSERT_EQ(m->GetRootUID(), root) << c.name;
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(m->Instantiate(root, kContentMgrAccessIID)));
      ASSERT_TRUE(access && access->CreateContentMgr(m)) << c.name;
      InterfacePtr<ISwatchList> list(static_cast<ISwatchList*>(m->Instantiate(root, kSwatchListIID)));
      ASSERT_TRUE(list) << c.name;
      auto swatch = [&](const char* name) {
        const UID uid = m->NewUID(colorClass);
        InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(m->Instantiate(uid, kRenderingObjectIID)));
        object->SetSwatchName(RvString(name, RvString::kNoTranslate));
        object->SetVisibility(kTrue);
        list->AddSwatch(uid);
        return uid;
      };
      stale = swatch("Stale");
      used = swatch("Used");
      InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(m->Instantiate(stale, kRenderingObjectIID)));
      object->SetCanDelete(kFalse);
      object->SetSpecialEditInfo(kLockedColorEditInfo);
      InterfacePtr<IUIDRefCount>(static_cast<IUIDRefCount*>(m->Instantiate(stale, kSwatchLockCountIID)))->SetCount(3);
      const UID spreadOfRoot = m->NewUID(kSpreadBoss);
      InterfacePtr<ISpreadUIDList> spreads(static_cast<ISpreadUIDList*>(m->Instantiate(root, kSpreadUIDListIID)));
      ASSERT_TRUE(spreads && spreads->Append(spreadOfRoot)) << c.name;
      const UID item = m->NewUID(kSplineItemBoss);
      InterfacePtr<IHierarchy>(static_cast<IHierarchy*>(m->Instantiate(spreadOfRoot, kHierarchyIID)))->AddChild(item);
      ASSERT_EQ(vlhost::SetLockedSwatches(UIDList(m, item), UIDList(m, used)), kSuccess) << c.name;
      ASSERT_EQ(m->SaveAs(VlFile(path), kTrue), kSuccess) << c.name;
    }
    {
      // Written at 5.13, whose counts are not trusted.
      quiretest::DBPtr file(DBUtils::CreateDataBase(2, kTrue));
      ASSERT_EQ(file->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess) << c.name;
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(file->Instantiate(file->GetRootUID(), kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      content->SetPluginVersion(kQuire, {5, 13});
      content.reset();
      access.reset();
      ASSERT_EQ(quiretest::SaveInPlace(file.get()), kSuccess) << c.name;
    }
    quiretest::DBPtr copy(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(copy->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess) << c.name;
    // Converted as opening a copy does it: the status checked, then inside the root's
    // conversion bracket.
    InterfacePtr<IConversionMgr> conversion = convtest::SessionConversionMgr();
    {
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(copy->Instantiate(copy->GetRootUID(), kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      ASSERT_EQ(conversion->GetConversionStatus(content.get()), kConversionAvailable) << c.name;
    }
    InterfacePtr<IConversionBracket> bracket(
        static_cast<IConversionBracket*>(copy->Instantiate(copy->GetRootUID(), kConversionBracketIID)));
    ASSERT_TRUE(bracket) << c.name;
    bracket->BeginBracket();
    conversion->ConvertDatabase(copy.get());
    bracket->EndBracket();
    ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.name;
    EXPECT_EQ(StateOf(copy.get(), stale), c.recounted ? kUnlocked : Locked(3)) << c.name;
    EXPECT_EQ(StateOf(copy.get(), used), c.recounted ? Locked(1) : kUnlocked) << c.name;
  }
}

}  // namespace
