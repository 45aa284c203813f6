// The content manager's stored form: format 6.3 as written and read back, every older
// version read from data laid out as that version wrote it, and damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "conversion/IContentMgrAccess.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocument.h"
#include "ContentMgrTestSupport.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vlhost/PlugInList.h"
#include "vlhost/Services.h"

namespace {

using namespace contenttest;

class ContentMgrFormatTest : public quiretest::QuireTest {};

Bytes ReadAndRemaining(IContentMgr* mgr, const Bytes& data, int64& remaining, int32& error) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  ReadWrite(mgr, in.get());
  remaining = in->GetRemaining();
  error = in->GetError();
  return data;
}

TEST_F(ContentMgrFormatTest, AnEmptyContentManagerWritesTheHeaderAndEmptyTables) {
  InterfacePtr<IContentMgr> mgr = NewContentMgr();
  ASSERT_TRUE(mgr);
  StoredData expected;
  expected.Int32(7).Int32(5).Int32(6).Int32(3).Bool(kFalse);
  Bytes written = Write(mgr.get());
  StoredData tail;
  Bytes nameBytes;
  {
    MemXferBytes b;
    InterfacePtr<IRvStream> s(StreamUtil::CreateMemoryStreamWrite(&b));
    RvString copy = mgr->GetAppName();
    copy.ReadWrite(s.get());
    s->Close();
    nameBytes = b.GetData();
  }
  Bytes head = expected.Take();
  Bytes want = head;
  want.insert(want.end(), nameBytes.begin(), nameBytes.end());
  Bytes rest = tail.Int32(0).Int32(0).Int32(0).Bool(kFalse).Take();
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(written, want);
  EXPECT_FALSE(mgr->GetAppName().IsEmpty());
}

OldContent CurrentContent() {
  OldContent c = Version(6, 3);
  c.appName = "Converter";
  c.records = {{0x7001, "Alpha", 2, 5, kTrue, 2, {"a1", "a2", "a3"}},
               {0x7002, "Beta", 1, 0, kFalse, 1, {"", "", ""}},
               {0x7003, "Gamma", 3, 1, kTrue, 0, {"g1", "", "g3"}}};
  c.classes = {{0xf9f00, 0x7001}, {0xf9f01, 0x7002}};
  c.implementations = {{0xf0f10, 0x7001}};
  c.missingFlag = kTrue;
  return c;
}

TEST_F(ContentMgrFormatTest, WhatIsWrittenReadsBackAndWritesTheSameBytes) {
  InterfacePtr<IContentMgr> first = NewContentMgr();
  EXPECT_EQ(Read(first.get(), MakeOldContent(CurrentContent())), kStreamOK);
  EXPECT_EQ(first->GetReadStatus(), kSuccess);
  const Bytes written = Write(first.get());

  InterfacePtr<IContentMgr> second = NewContentMgr();
  EXPECT_EQ(Read(second.get(), written), kStreamOK);
  EXPECT_EQ(Records(second.get()), Records(first.get()));
  EXPECT_EQ(second->GetAppName(), RvString("Converter", RvString::kNoTranslate));
  EXPECT_TRUE(second->GetMissingPluginsFlag());
  PluginID plugin;
  EXPECT_EQ(second->GetClassPlugin(ClassID{0xf9f01}, plugin), kSuccess);
  EXPECT_EQ(plugin, PluginID{0x7002});
  EXPECT_EQ(second->GetImplementationPlugin(ImplementationID{0xf0f10}, plugin), kSuccess);
  EXPECT_EQ(plugin, PluginID{0x7001});
  EXPECT_EQ(Write(second.get()), written);

  // The reserved flag read as true is written as false: only the fifth field differs.
  Bytes stored = MakeOldContent(CurrentContent());
  ASSERT_EQ(stored.size(), written.size());
  EXPECT_EQ(stored[16], 1);
  EXPECT_EQ(written[16], 0);
  stored[16] = 0;
  EXPECT_EQ(stored, written);
}

struct VersionCase {
  int32 major, minor;
  bool infoKept;    // the records' three strings are read
  bool levelKept;   // the records' level is read
  bool mapsKept;    // the class and implementation maps survive
  bool nameRead;
};

class ContentMgrVersionTest : public ContentMgrFormatTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ContentMgrVersionTest, EachOlderVersionReadsItsOwnLayoutToTheEnd) {
  const VersionCase& v = GetParam();
  OldContent c = CurrentContent();
  c.major = v.major;
  c.minor = v.minor;
  InterfacePtr<IContentMgr> mgr = NewContentMgr();
  const RvString defaultName = mgr->GetAppName();
  int64 remaining = -1;
  int32 error = -1;
  ReadAndRemaining(mgr.get(), MakeOldContent(c), remaining, error);
  EXPECT_EQ(error, kStreamOK);
  EXPECT_EQ(remaining, 0) << "the layout of this version was not read to its end";
  EXPECT_EQ(mgr->GetReadStatus(), kSuccess);
  EXPECT_EQ(mgr->GetAppName(), v.nameRead ? RvString("Converter", RvString::kNoTranslate) : defaultName);
  EXPECT_TRUE(mgr->GetMissingPluginsFlag());

  PluginContentInfo alpha;
  ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x7001}, &alpha));
  EXPECT_EQ(alpha.name, RvString("Alpha", RvString::kNoTranslate));
  EXPECT_EQ(alpha.major, 2);
  EXPECT_EQ(alpha.minor, 5);
  EXPECT_TRUE(alpha.missing);
  EXPECT_EQ(alpha.level, v.levelKept ? 2 : 0);
  EXPECT_EQ(alpha.info1.GetUTF8String(), v.infoKept ? "a1" : "");
  EXPECT_EQ(alpha.info3.GetUTF8String(), v.infoKept ? "a3" : "");

  PluginID plugin;
  EXPECT_EQ(mgr->GetClassPlugin(ClassID{0xf9f00}, plugin), v.mapsKept ? kSuccess : kContentMapEmptyError);
  EXPECT_EQ(mgr->GetImplementationPlugin(ImplementationID{0xf0f10}, plugin),
            v.mapsKept ? kSuccess : kContentMapEmptyError);
}

INSTANTIATE_TEST_SUITE_P(StoredVersions, ContentMgrVersionTest,
                         ::testing::Values(VersionCase{6, 3, true, true, true, true},
                                           VersionCase{6, 2, true, true, true, true},
                                           VersionCase{6, 1, true, true, true, true},
                                           VersionCase{6, 0, false, true, true, true},
                                           VersionCase{5, 3, false, true, true, true},
                                           VersionCase{5, 2, false, true, false, true},
                                           VersionCase{5, 1, false, true, false, true},
                                           VersionCase{4, 7, false, true, false, true},
                                           VersionCase{4, 6, false, true, false, true},
                                           VersionCase{4, 5, false, true, false, true},
                                           VersionCase{4, 4, false, false, false, true},
                                           VersionCase{4, 3, false, false, false, true},
                                           VersionCase{4, 2, false, false, false, true},
                                           VersionCase{4, 1, false, false, false, true},
                                           VersionCase{1, 1, false, false, false, true},
                                           VersionCase{1, 0, false, false, false, false},
                                           VersionCase{0, 9, false, false, false, false}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                           return "v" + std::to_string(info.param.major) + "_" + std::to_string(info.param.minor);
                         });

TEST_F(ContentMgrFormatTest, NewerFormatsAreRefusedAndTheContentStays) {
  for (auto [major, minor] : {std::pair{6, 4}, std::pair{7, 0}, std::pair{100, 0}}) {
    SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
    InterfacePtr<IContentMgr> mgr = NewContentMgr();
    Read(mgr.get(), MakeOldContent(CurrentContent()));
    const auto before = Records(mgr.get());
    OldContent newer = CurrentContent();
    newer.major = major;
    newer.minor = minor;
    newer.records = {{0x7777, "New", 9, 9, kFalse, 1, {"", "", ""}}};
    Read(mgr.get(), MakeOldContent(newer));
    EXPECT_EQ(mgr->GetReadStatus(), kCannotConvertDocumentError);
    EXPECT_EQ(Records(mgr.get()), before);
    EXPECT_EQ(mgr->GetAppName(), RvString("Converter", RvString::kNoTranslate));
  }
}

TEST_F(ContentMgrFormatTest, OldContentListsRaiseLevelsUpToVersion44) {
  for (auto [major, minor] : {std::pair{4, 4}, std::pair{4, 3}, std::pair{4, 2}, std::pair{4, 1}}) {
    SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
    OldContent c = CurrentContent();
    c.major = major;
    c.minor = minor;
    c.lists[0] = {{0x7001, 1, {1, 2, 3, 4}}, {0x7002, 2, {5}}, {0x9999, 2, {}}};
    c.lists[1] = {{0x7001, 2, {6, 7}}, {0x7002, 1, {}}, {0, 2, {8}}};
    InterfacePtr<IContentMgr> mgr = NewContentMgr();
    int64 remaining = -1;
    int32 error = -1;
    ReadAndRemaining(mgr.get(), MakeOldContent(c), remaining, error);
    EXPECT_EQ(error, kStreamOK);
    EXPECT_EQ(remaining, 0);
    PluginContentInfo info;
    ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x7001}, &info));
    EXPECT_EQ(info.level, 2);
    ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x7002}, &info));
    EXPECT_EQ(info.level, 2);
    ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x7003}, &info));
    EXPECT_EQ(info.level, 0);
    EXPECT_FALSE(mgr->GetPluginInfo(PluginID{0x9999}, &info));
  }
}

TEST_F(ContentMgrFormatTest, ThePlugin16001RecordOfDataBefore47IsVersion42) {
  struct Case {
    int32 minor;
    int32 storedMajor;
    int32 wantMajor, wantMinor;
  };
  for (const Case& k : {Case{6, 5, 4, 2}, Case{7, 5, 5, 0}, Case{6, 4, 4, 0}}) {
    OldContent c = Version(4, k.minor);
    c.records = {{0x16001, "Old", k.storedMajor, 0, kFalse, 1, {"", "", ""}}};
    InterfacePtr<IContentMgr> mgr = NewContentMgr();
    Read(mgr.get(), MakeOldContent(c));
    PluginContentInfo info;
    ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x16001}, &info));
    EXPECT_EQ(info.major, k.wantMajor) << "4." << k.minor;
    EXPECT_EQ(info.minor, k.wantMinor) << "4." << k.minor;
  }
}

TEST_F(ContentMgrFormatTest, DuplicateIDsKeepTheirFirstRecordAndEntry) {
  OldContent c = Version(6, 3);
  c.records = {{0x7001, "First", 1, 0, kFalse, 1, {"", "", ""}}, {0x7001, "Second", 2, 0, kTrue, 2, {"", "", ""}}};
  c.classes = {{0xf9f00, 0x7001}, {0xf9f00, 0x7002}};
  InterfacePtr<IContentMgr> mgr = NewContentMgr();
  EXPECT_EQ(Read(mgr.get(), MakeOldContent(c)), kStreamOK);
  ASSERT_EQ(mgr->CountPlugins(), 1);
  EXPECT_EQ(Records(mgr.get()).front().name, "First");
  PluginID plugin;
  EXPECT_EQ(mgr->GetClassPlugin(ClassID{0xf9f00}, plugin), kSuccess);
  EXPECT_EQ(plugin, PluginID{0x7001});
}

OldContent ManyRecords(uint32 count) {
  OldContent c = Version(6, 3);
  for (uint32 id = 1; id <= count; ++id) c.records.push_back({id, "p", 1, 0, kFalse, 1, {"", "", ""}});
  return c;
}

TEST_F(ContentMgrFormatTest, TheTableGrowsAtThe194thRecordAndTheOrderFollowsIt) {
  // 193 buckets: 193 shares bucket 0 and comes first. 389 buckets after growing: ascending.
  InterfacePtr<IContentMgr> small = NewContentMgr();
  Read(small.get(), MakeOldContent(ManyRecords(193)));
  std::vector<uint32> order = PluginOrder(small.get());
  ASSERT_EQ(order.size(), 193u);
  EXPECT_EQ(order[0], 193u);
  EXPECT_EQ(order[1], 1u);
  EXPECT_EQ(order.back(), 192u);

  InterfacePtr<IContentMgr> grown = NewContentMgr();
  Read(grown.get(), MakeOldContent(ManyRecords(194)));
  order = PluginOrder(grown.get());
  std::vector<uint32> ascending(194);
  std::iota(ascending.begin(), ascending.end(), 1u);
  EXPECT_EQ(order, ascending);

  // Written in the same order: read back, the order is unchanged.
  InterfacePtr<IContentMgr> again = NewContentMgr();
  Read(again.get(), Write(grown.get()));
  EXPECT_EQ(PluginOrder(again.get()), ascending);
}

TEST_F(ContentMgrFormatTest, DamagedDataGivesAStreamErrorAndASaneObject) {
  OldContent c = CurrentContent();
  c.major = 4;
  c.minor = 4;
  c.lists[0] = {{0x7001, 2, {1, 2, 3}}};
  for (const Bytes& whole : {MakeOldContent(CurrentContent()), MakeOldContent(c)}) {
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      InterfacePtr<IContentMgr> mgr = NewContentMgr();
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(Read(mgr.get(), part), kStreamOK) << "cut at " << cut;
      EXPECT_LE(mgr->CountPlugins(), 3);
      Write(mgr.get());  // what was read writes out again
    }
  }
  // Counts far beyond the bytes: refused before anything is allocated.
  for (int32 count : {0x7fffffff, -1, 1000}) {
    StoredData d;
    d.Int32(7).Int32(5).Int32(6).Int32(3).Bool(kFalse).String("x").Int32(count);
    InterfacePtr<IContentMgr> mgr = NewContentMgr();
    EXPECT_NE(Read(mgr.get(), d.Take()), kStreamOK);
    EXPECT_EQ(mgr->CountPlugins(), 0);
  }
}

// Data older than 4.0 in a document gets the document plug-in's record and the
// application's components.
TEST_F(ContentMgrFormatTest, DataBefore40InADocumentGainsTheLegacyRecords) {
  for (ProductCode product : {kVelloraProductCode, kServerProductCode}) {
    vlhost::SetProductCode(product);
    vlhost::SetComponentVersion(PluginID{0x102}, 8, 1, std::nullopt);
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    const UID root = db->NewUID(kDocBoss);
    ASSERT_TRUE(root.IsValid());
    {
      InterfacePtr<IContentMgrAccess> access(static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)));
      ASSERT_TRUE(access && access->CreateContentMgr(db));
      InterfacePtr<IContentMgr> mgr(access->QueryContentMgr());
      ASSERT_TRUE(mgr);
      OldContent c = Version(3, 0);
      c.records = {{0x102, "Component", 2, 0, kFalse, 0, {"", "", ""}}};
      EXPECT_EQ(Read(mgr.get(), MakeOldContent(c)), kStreamOK);
      PluginContentInfo info;
      ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x101}, &info));
      EXPECT_EQ(info.level, kPluginLevelCritical);
      ASSERT_TRUE(mgr->GetPluginInfo(PluginID{0x102}, &info));
      EXPECT_EQ(info.major, 4);
      EXPECT_EQ(info.minor, 1);
      const bool has103 = mgr->GetPluginInfo(PluginID{0x103}, &info);
      EXPECT_EQ(has103, product != kServerProductCode);
      if (has103) {
        EXPECT_EQ(info.level, kPluginLevelCritical);
      }
      EXPECT_TRUE(db->IsDirty(access->GetContentMgrRef().GetUID(), kContentMgrImpl));

      // 4.0 data gets none of it.
      InterfacePtr<IContentMgr> same(access->QueryContentMgr());
      OldContent current = Version(4, 0);
      EXPECT_EQ(Read(same.get(), MakeOldContent(current)), kStreamOK);
      EXPECT_EQ(same->CountPlugins(), 0);
    }
    DBUtils::DeleteDataBase(db);
  }
  vlhost::SetProductCode(kVelloraProductCode);
}

}  // namespace
