// Content managers for the tests: one in memory with its stored form at hand, and stored
// data of the older formats made the way the versions that wrote them laid it out.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion/IContentMgr.h"
#include "support/QuireTestHost.h"
#include "vellora/IRvStream.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"

namespace contenttest {

constexpr ImplementationID kContentMgrImpl{0x191};

using Bytes = std::vector<uint8>;

// Runs the content manager's stored-form entry on a stream.
inline void ReadWrite(IContentMgr* mgr, IRvStream* stream) {
  const vlhost::ImplementationRecord* record = vlhost::ObjectModel::Current()->FindImplementation(kContentMgrImpl);
  ASSERT_TRUE(record && record->StreamFunction());
  void* object = vlhost::Boss::FromUnknown(mgr)->FindImplementation(kContentMgrImpl);
  ASSERT_NE(object, nullptr);
  record->StreamFunction()(object, stream, kContentMgrImpl);
}

inline Bytes Write(IContentMgr* mgr) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  ReadWrite(mgr, out.get());
  EXPECT_EQ(out->GetError(), kStreamOK);
  out->Close();
  return bytes.GetData();
}

// Answers the stream's error after the read.
inline int32 Read(IContentMgr* mgr, const Bytes& data) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  ReadWrite(mgr, in.get());
  return in->GetError();
}

inline InterfacePtr<IContentMgr> NewContentMgr() {
  return InterfacePtr<IContentMgr>(CreateObject<IContentMgr>(kContentMgrBoss));
}

// Bytes written through the host's own transfers.
class StoredData {
 public:
  StoredData() : fOut(StreamUtil::CreateMemoryStreamWrite(&fBytes)) {}
  StoredData& Int32(int32 v) { return fOut->XferInt32(v), *this; }
  StoredData& Int16(int16 v) { return fOut->XferInt16(v), *this; }
  StoredData& Bool(bool16 v) { return fOut->XferBool(v), *this; }
  StoredData& Byte(uchar v) { return fOut->XferByte(v), *this; }
  StoredData& Plugin(uint32 id) {
    PluginID p{id};
    return fOut->XferID(p), *this;
  }
  StoredData& String(const char* text) {
    RvString s(text, RvString::kNoTranslate);
    s.ReadWrite(fOut.get());
    return *this;
  }
  Bytes Take() {
    fOut->Close();
    return fBytes.GetData();
  }

 private:
  MemXferBytes fBytes;
  InterfacePtr<IRvStream> fOut;
};

// A plug-in record as a given format version stored it.
struct OldRecord {
  uint32 plugin;
  const char* name;
  int32 major;
  int32 minor;
  bool16 missing;
  int16 level;
  const char* info[3];
};

struct OldMapEntry {
  uint32 id;
  uint32 plugin;
};

struct OldListRecord {
  uint32 plugin;
  int16 level;
  std::vector<int32> items;
};

struct OldContent {
  int32 major = 6;
  int32 minor = 3;
  const char* appName = "Old App";
  std::vector<OldRecord> records;
  std::vector<OldMapEntry> classes;
  std::vector<OldMapEntry> implementations;
  std::vector<OldListRecord> lists[2];
  bool16 missingFlag = kFalse;
};

inline OldContent Version(int32 major, int32 minor) {
  OldContent c;
  c.major = major;
  c.minor = minor;
  return c;
}

inline bool AtLeast(const OldContent& c, int32 ma, int32 mi) {
  return c.major != ma ? c.major > ma : c.minor >= mi;
}

// The layout each version wrote, field by field.
inline Bytes MakeOldContent(const OldContent& c) {
  StoredData d;
  d.Int32(7).Int32(5).Int32(c.major).Int32(c.minor);
  if (AtLeast(c, 4, 6)) d.Bool(kTrue);  // the reserved flag, never consulted
  if (AtLeast(c, 1, 1)) d.String(c.appName);
  if (c.major == 4 && c.minor == 4) d.Bool(kTrue);
  d.Int32(static_cast<int32>(c.records.size()));
  for (const OldRecord& r : c.records) {
    d.Plugin(r.plugin).String(r.name).Int32(r.major).Int32(r.minor).Bool(r.missing);
    if (AtLeast(c, 4, 5)) d.Int16(r.level);
    if (AtLeast(c, 6, 1))
      for (const char* info : r.info) d.String(info ? info : "");
  }
  if (AtLeast(c, 5, 2)) {
    for (const auto* map : {&c.classes, &c.implementations}) {
      d.Int32(static_cast<int32>(map->size()));
      for (const OldMapEntry& e : *map) d.Int32(static_cast<int32>(e.id)).Plugin(e.plugin);
    }
  }
  if (!AtLeast(c, 4, 5)) {
    for (const auto& list : c.lists) {
      d.Int32(static_cast<int32>(list.size()));
      for (const OldListRecord& r : list) {
        d.Int32(99).Plugin(r.plugin).Int16(r.level).Int32(static_cast<int32>(r.items.size()));
        for (size_t i = 0; i < r.items.size(); ++i) {
          d.Int32(r.items[i]);
          if (!AtLeast(c, 4, 2)) continue;
          const uchar kind = static_cast<uchar>(i % 3);  // no plug-in, the record's, one that follows
          d.Byte(kind);
          if (kind == 2) d.Int32(0x4242);
        }
      }
    }
    if (AtLeast(c, 4, 3)) d.Int32(2).Int32(1).Int32(2).Int32(3).Int32(4);
  }
  d.Bool(c.missingFlag);
  if (!AtLeast(c, 6, 2)) d.Bool(kTrue);
  return d.Take();
}

struct RecordView {
  PluginID plugin;
  std::string name;
  int32 major, minor;
  bool missing;
  int32 level;
  std::string info1, info2, info3;
  bool operator==(const RecordView&) const = default;
};

inline std::vector<RecordView> Records(IContentMgr* mgr) {
  std::vector<RecordView> out;
  PluginContentInfo info;
  for (PluginID p = mgr->GetFirstPlugin(&info); p.IsValid(); p = mgr->GetNextPlugin(p, &info))
    out.push_back({info.plugin, info.name.GetUTF8String(), info.major, info.minor, info.missing != 0, info.level,
                   info.info1.GetUTF8String(), info.info2.GetUTF8String(), info.info3.GetUTF8String()});
  return out;
}

inline std::vector<uint32> PluginOrder(IContentMgr* mgr) {
  std::vector<uint32> out;
  for (PluginID p = mgr->GetFirstPlugin(nullptr); p.IsValid(); p = mgr->GetNextPlugin(p, nullptr)) out.push_back(p.Get());
  return out;
}

}  // namespace contenttest
