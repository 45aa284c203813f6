// A database's content manager: the plug-ins behind its content, the plug-in of every
// class and implementation written into it, the missing marks, and the stored form of
// format 6.3 with the reading of every older one.
#include <vector>

#include "conversion/ContentHashTable.h"
#include "conversion/IContentMgr.h"
#include "conversion/MissingPluginReport.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CUnitOfMeasure.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IPlugIn.h"
#include "vellora/IPlugInList.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/Product.h"
#include "vellora/VlThreading.h"

namespace {

constexpr ImplementationID kContentMgrImpl{0x191};

// The interface whose provider is the plug-in that supplies a class.
constexpr RvIID kClassSupplierIID{0x101};
// A class the registry may not know whose supplier is the host's answer for no object.
constexpr ClassID kUnplacedClass{0x15e};
constexpr ClassID kLegacyRootClass{0x2201};
constexpr PluginID kComponent102{0x102};
constexpr PluginID kComponent103{0x103};
constexpr PluginID kPlugin16001{0x16001};

constexpr int32 kHeaderWord1 = 7;
constexpr int32 kHeaderWord2 = 5;

// Smallest stored sizes, which bound every stored count by the bytes that remain.
constexpr int32 kMinRecordBytes = 18;  // ID, empty name, major, minor, missing
constexpr int32 kMapEntryBytes = 8;
constexpr int32 kMinOldListRecordBytes = 14;
constexpr int32 kOldPairBytes = 8;

struct ContentIDEntry {
  uint32 id = 0;
  bool16 used = kTrue;
  PluginID plugin = kInvalidPlugin;
};

using PluginTable = quire::ContentHashTable<PluginContentInfo>;
using IDMap = quire::ContentHashTable<ContentIDEntry>;

struct StoredVersion {
  int32 major = 0;
  int32 minor = 0;
  bool AtLeast(int32 ma, int32 mi) const { return major != ma ? major > ma : minor >= mi; }
  bool Below(int32 ma, int32 mi) const { return !AtLeast(ma, mi); }
  bool Is(int32 ma, int32 mi) const { return major == ma && minor == mi; }
};

ISession* Session() { return GetExecutionContextSession(); }

InterfacePtr<IPlugInList> PlugInList() { return InterfacePtr<IPlugInList>(Session(), kPlugInListIID); }
InterfacePtr<IImplementationRegistry> Registry() {
  return InterfacePtr<IImplementationRegistry>(Session(), kPluginRegistryIID);
}

PluginID SupplierOfClass(const IImplementationRegistry& registry, ClassID cls) {
  if (!registry.IsClassDefined(cls)) return cls == kUnplacedClass ? GetPluginID(nullptr) : kInvalidPlugin;
  return registry.GetPluginOfInterface(cls, kClassSupplierIID);
}

RvIID InterfaceOfImplementation(const IImplementationRegistry& registry, ClassID cls, ImplementationID impl) {
  const int32 count = registry.CountInterfaces(cls);
  for (int32 n = 0; n < count; ++n) {
    const RvIID iid = registry.GetNthInterface(cls, n);
    if (registry.GetImplementationForInterface(cls, iid) == impl) return iid;
  }
  return kInvalidInterfaceID;
}

// The registry's content levels, from each plug-in's resources: how serious the absence of
// content of the class or implementation is.
int32 ContentLevelOf(const IImplementationRegistry& registry, ClassID cls) { return registry.GetClassContentLevel(cls); }
int32 ContentLevelOf(const IImplementationRegistry& registry, ImplementationID impl) {
  return registry.GetImplementationContentLevel(impl);
}

class ContentMgr : public CRvUnknown<IContentMgr> {
 public:
  explicit ContentMgr(IRvUnknown* boss) : CRvUnknown(boss), fAppName("Q7", RvString::kTranslateDuringCall) {}

  ErrorCode GetReadStatus() const override { return fReadStatus; }

  bool16 ShowMissingPluginsAlert(const VlFile* file, const Q7Vector<PluginID>& plugins) override {
    return quire::ShowMissingPluginsReport(this, file, plugins);
  }
  void GetMissingPluginsToReport(Q7Vector<PluginID>& out) override { quire::CollectMissingPluginsToReport(*this, out); }

  void UpdateMissingPlugins(const Q7Vector<PluginID>* removed, const Q7Vector<PluginID>* ignored) override {
    InterfacePtr<IPlugInList> list = PlugInList();
    InterfacePtr<IImplementationRegistry> registry = Registry();
    fPlugins.ForEachMutable([&](uint32 id, PluginContentInfo& record) {
      const PluginID plugin{id};
      if (record.missing && list && !list->IsPluginIgnored(plugin) && IsPresent(list.get(), registry.get(), plugin)) {
        MarkChanged();
        record.missing = kFalse;
      }
      return true;
    });
    fPlugins.ForEachMutable([&](uint32 id, PluginContentInfo& record) {
      const PluginID plugin{id};
      const bool optional = list && list->IsPluginOptional(plugin);
      if (!optional && !IsPresent(list.get(), registry.get(), plugin) && !record.missing) {
        MarkChanged();
        record.missing = kTrue;
      }
      return true;
    });
    for (const PluginID& plugin : removed ? *removed : Q7Vector<PluginID>()) {
      PluginContentInfo* record = fPlugins.Find(plugin.Get());
      if (!record || !record->missing) continue;
      MarkChanged();
      record->missing = kFalse;
    }
    for (const PluginID& plugin : ignored ? *ignored : Q7Vector<PluginID>()) {
      PluginContentInfo* record = fPlugins.Find(plugin.Get());
      if (!record || record->level == kPluginLevelIgnored) continue;
      MarkChanged();
      record->level = kPluginLevelIgnored;
    }
  }

  void NotifyContentPlugins(IDocument* document, const Q7Vector<PluginID>& plugins) override {
    InterfacePtr<IPlugInList> list = PlugInList();
    if (!list) return;
    for (const PluginID& plugin : plugins) {
      if (list->IsPluginIgnored(plugin)) continue;
      const PluginContentInfo* record = fPlugins.Find(plugin.Get());
      if (!record || record->missing) continue;
      if (IPlugIn* object = list->GetPlugIn(plugin)) object->NotifyDocumentContent(document);
    }
  }

  bool16 GetMissingAccepted() const override { return fMissingAccepted; }

  void AcceptMissingPlugins() override {
    fMissingAccepted = kTrue;
    fPlugins.ForEachMutable([&](uint32, PluginContentInfo& record) {
      if (record.missing && record.level != kPluginLevelIgnored) {
        MarkChanged();
        record.level = kPluginLevelIgnored;
      }
      return true;
    });
  }

  void ClearUsedFlags() override {
    MarkChanged();
    fPlugins.ForEachMutable([](uint32, PluginContentInfo& r) { return (r.used = kFalse), true; });
    fClasses.ForEachMutable([](uint32, ContentIDEntry& e) { return (e.used = kFalse), true; });
    fImplementations.ForEachMutable([](uint32, ContentIDEntry& e) { return (e.used = kFalse), true; });
  }

  void RemoveUnusedPlugins() override {
    MarkChanged();
    auto sweepable = [this](uint32, const ContentIDEntry& entry) {
      if (entry.used) return false;
      const PluginContentInfo* record = fPlugins.Find(entry.plugin.Get());
      return record && !record->missing;
    };
    fClasses.RemoveIf(sweepable);
    fImplementations.RemoveIf(sweepable);
    fPlugins.RemoveIf([](uint32, const PluginContentInfo& r) { return !r.used && !r.missing; });
  }

  void RegisterImplementation(const ImplementationID& impl, const ClassID& enclosing) override {
    InterfacePtr<IImplementationRegistry> registry = Registry();
    if (!registry) return;
    const PluginID plugin = registry->GetPluginOfImplementation(impl);
    const int32 level = ContentLevelOf(*registry, impl);
    if (plugin.IsValid()) {
      RecordEntry(fImplementations, fPendingImplementations, impl.Get(), plugin);
      RecordUsage(plugin, level);
    }
    if (!enclosing.IsValid() || !registry->IsClassDefined(enclosing)) return;
    const RvIID iid = InterfaceOfImplementation(*registry, enclosing, impl);
    if (iid == kClassSupplierIID) return;
    const PluginID provider = registry->GetPluginOfInterface(enclosing, iid);
    if (provider.IsValid() && provider != plugin) RecordUsage(provider, level);
  }

  void RegisterClass(const ClassID& cls) override {
    InterfacePtr<IImplementationRegistry> registry = Registry();
    if (!registry) return;
    const PluginID plugin = SupplierOfClass(*registry, cls);
    if (!plugin.IsValid()) return;
    RecordEntry(fClasses, fPendingClasses, cls.Get(), plugin);
    RecordUsage(plugin, ContentLevelOf(*registry, cls));
  }

  int32 CountMissingPlugins() const override {
    int32 count = 0;
    fPlugins.ForEach([&](uint32, const PluginContentInfo& r) { return (count += r.missing ? 1 : 0), true; });
    return count;
  }

  PluginID GetNthMissingPlugin(int32 n, PluginContentInfo* info) const override {
    PluginID found = kInvalidPlugin;
    if (n < 0) return found;
    fPlugins.ForEach([&](uint32 id, const PluginContentInfo& record) {
      if (!record.missing || n-- > 0) return true;
      found = PluginID{id};
      CopyOut(record, found, info);
      return false;
    });
    return found;
  }

  void GetMissingPlugins(Q7Vector<PluginID>& out) const override {
    out.clear();
    fPlugins.ForEach([&](uint32 id, const PluginContentInfo& r) {
      if (r.missing) out.push_back(PluginID{id});
      return true;
    });
  }

  int32 CountPlugins() const override { return static_cast<int32>(fPlugins.Count()); }

  PluginID GetFirstPlugin(PluginContentInfo* info) const override {
    PluginID found = kInvalidPlugin;
    fPlugins.ForEach([&](uint32 id, const PluginContentInfo& record) {
      found = PluginID{id};
      CopyOut(record, found, info);
      return false;
    });
    return found;
  }

  PluginID GetNextPlugin(const PluginID& previous, PluginContentInfo* info) const override {
    uint32 next = 0;
    if (!fPlugins.NextKey(previous.Get(), next)) return kInvalidPlugin;
    CopyOut(*fPlugins.Find(next), PluginID{next}, info);
    return PluginID{next};
  }

  bool16 GetPluginInfo(const PluginID& plugin, PluginContentInfo* info) const override {
    const PluginContentInfo* record = fPlugins.Find(plugin.Get());
    if (!record || !info) return kFalse;
    CopyOut(*record, plugin, info);
    return kTrue;
  }

  bool16 HasCriticalMissingPlugin() const override { return HasMissingOfLevel(kPluginLevelCritical); }
  bool16 HasMissingPlugin() const override { return HasMissingOfLevel(kPluginLevelNormal); }

  ErrorCode GetClassPlugin(const ClassID& cls, PluginID& out) const override {
    return MapPlugin(fClasses, cls.Get(), out);
  }
  ErrorCode GetImplementationPlugin(const ImplementationID& impl, PluginID& out) const override {
    return MapPlugin(fImplementations, impl.Get(), out);
  }

  void SetMissingPluginsFlag(bool16 flag) override {
    MarkChanged();
    fMissingPluginsFlag = flag;
  }
  bool16 GetMissingPluginsFlag() const override { return fMissingPluginsFlag; }

  void SetPluginVersion(const PluginID& plugin, const VersionPair& version) override {
    PluginContentInfo* record = fPlugins.Find(plugin.Get());
    if (!record) {
      Dirty();
      fPlugins.Insert(plugin.Get(), DefaultRecord(plugin, kPluginLevelIgnored));
      record = fPlugins.Find(plugin.Get());
    }
    record->used = kTrue;
    if (record->major == version.major && record->minor == version.minor) return;
    Dirty();
    record->major = version.major;
    record->minor = version.minor;
  }

  void RemovePlugin(const PluginID& plugin) override {
    if (!fPlugins.Find(plugin.Get())) return;
    MarkChanged();
    fPlugins.Remove(plugin.Get());
  }

  void ClearPluginLevel(const PluginID& plugin) override {
    PluginContentInfo* record = fPlugins.Find(plugin.Get());
    if (!record) return;
    MarkChanged();
    record->level = kPluginLevelIgnored;
  }

  // Only inside a transaction the database already has: ending the outermost one would
  // close the database's content under whoever is writing it.
  void Dirty() override {
    IDataBase* db = ::GetDataBase(this);
    if (!db) return;
    if (db->GetTransactionDepth() <= 0) {
      MarkChanged();
      return;
    }
    if (db->BeginTransaction() != kSuccess) return;
    MarkChanged();
    db->EndTransaction();
  }

  void ClearAll() override {
    if (fInserting) return;
    MarkChanged();
    fInserting = true;
    fPlugins.Clear();
    fClasses.Clear();
    fImplementations.Clear();
    fInserting = false;
    fMissingPluginsFlag = kFalse;
  }

  const RvString& GetAppName() const override { return fAppName; }
  void SetAppName(const RvString& name) override {
    PreDirty(kInvalidImpl, kTrue);
    fAppName = name;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    if (stream->IsReading())
      Read(stream);
    else
      Write(stream);
  }

 private:
  void MarkChanged() { PreDirty(kContentMgrImpl, kFalse); }

  // A plug-in runs here when the list has its plug-in object, or when it installs
  // implementations in this session (the host's own parts have no plug-in object).
  static bool IsPresent(const IPlugInList* list, const IImplementationRegistry* registry, PluginID plugin) {
    if (list && list->GetPlugIn(plugin)) return true;
    return registry && registry->CountImplementations(plugin) > 0;
  }

  static void CopyOut(const PluginContentInfo& record, PluginID plugin, PluginContentInfo* info) {
    if (!info) return;
    const bool16 used = info->used;
    *info = record;
    info->used = used;
    info->plugin = plugin;
  }

  static ErrorCode MapPlugin(const IDMap& map, uint32 id, PluginID& out) {
    if (map.Count() == 0) return kContentMapEmptyError;
    const ContentIDEntry* entry = map.Find(id);
    if (!entry) return kContentIDNotFoundError;
    out = entry->plugin;
    return kSuccess;
  }

  bool16 HasMissingOfLevel(int32 level) const {
    bool found = false;
    fPlugins.ForEach([&](uint32, const PluginContentInfo& r) { return !(found = r.missing && r.level == level); });
    return found ? kTrue : kFalse;
  }

  static PluginContentInfo DefaultRecord(PluginID plugin, int32 level) {
    PluginContentInfo record;
    record.level = level;
    InterfacePtr<IPlugInList> list = PlugInList();
    if (!list) return record;
    record.name = list->GetPluginName(plugin);
    RvString info1, info2, info3;
    if (list->GetPluginInfoStrings(plugin, info1, info2, info3)) {
      record.info1 = info1;
      record.info2 = info2;
      record.info3 = info3;
    }
    int32 major = 0, minor = 0;
    if (list->GetPluginVersion(plugin, major, minor)) {
      record.major = major;
      record.minor = minor;
    }
    return record;
  }

  // --- recording -------------------------------------------------------------------------

  void RecordUsage(PluginID plugin, int32 level) {
    if (PluginContentInfo* record = fPlugins.Find(plugin.Get())) {
      record->used = kTrue;
      if (level > record->level) {
        Dirty();
        record->level = level;
      }
      int32 major = 0, minor = 0;
      if (InterfacePtr<IPlugInList> list = PlugInList(); !list || !list->GetPluginVersion(plugin, major, minor))
        major = minor = 0;
      SetPluginVersion(plugin, VersionPair{major, minor});
      return;
    }
    if (fInserting) {
      fPendingPlugins.push_back({plugin, DefaultRecord(plugin, level)});
      return;
    }
    fInserting = true;
    Dirty();
    fPlugins.Insert(plugin.Get(), DefaultRecord(plugin, level));
    FlushPending();
    fInserting = false;
  }

  void RecordEntry(IDMap& map, std::vector<ContentIDEntry>& pending, uint32 id, PluginID plugin) {
    if (ContentIDEntry* entry = map.Find(id)) {
      entry->used = kTrue;
      if (entry->plugin == plugin) return;
      Dirty();
      entry->plugin = plugin;
      return;
    }
    if (fInserting) {
      pending.push_back({id, kTrue, plugin});
      return;
    }
    fInserting = true;
    Dirty();
    map.Insert(id, {id, kTrue, plugin});
    FlushPending();
    fInserting = false;
  }

  void FlushPending() {
    while (!fPendingPlugins.empty() || !fPendingClasses.empty() || !fPendingImplementations.empty()) {
      for (auto& [plugin, record] : std::exchange(fPendingPlugins, {})) fPlugins.Insert(plugin.Get(), std::move(record));
      for (const ContentIDEntry& entry : std::exchange(fPendingClasses, {})) fClasses.Insert(entry.id, entry);
      for (const ContentIDEntry& entry : std::exchange(fPendingImplementations, {}))
        fImplementations.Insert(entry.id, entry);
    }
  }

  // --- stored form ---------------------------------------------------------------------

  void Write(IRvStream* s) {
    int32 words[4] = {kHeaderWord1, kHeaderWord2, kContentMgrFormatMajor, kContentMgrFormatMinor};
    for (int32& word : words) s->XferInt32(word);
    fReservedFlag = kFalse;
    s->XferBool(fReservedFlag);
    fAppName.ReadWrite(s);
    int32 count = static_cast<int32>(fPlugins.Count());
    s->XferCount(count, kMinRecordBytes);
    fPlugins.ForEachMutable([&](uint32 id, PluginContentInfo& record) {
      PluginID plugin{id};
      s->XferID(plugin);
      WriteRecord(s, record);
      return true;
    });
    fReadStatus = kSuccess;
    WriteMap(s, fClasses);
    WriteMap(s, fImplementations);
    s->XferBool(fMissingPluginsFlag);
  }

  static void WriteRecord(IRvStream* s, PluginContentInfo& record) {
    record.name.ReadWrite(s);
    s->XferInt32(record.major);
    s->XferInt32(record.minor);
    s->XferBool(record.missing);
    int16 level = static_cast<int16>(record.level);
    s->XferInt16(level);
    record.info1.ReadWrite(s);
    record.info2.ReadWrite(s);
    record.info3.ReadWrite(s);
  }

  static void WriteMap(IRvStream* s, IDMap& map) {
    int32 count = static_cast<int32>(map.Count());
    s->XferCount(count, kMapEntryBytes);
    map.ForEachMutable([&](uint32 id, ContentIDEntry& entry) {
      s->XferInt32(id);
      s->XferID(entry.plugin);
      return true;
    });
  }

  void Read(IRvStream* s) {
    fReadStatus = kSuccess;
    int32 ignored = 0;
    s->XferInt32(ignored);
    s->XferInt32(ignored);
    StoredVersion v;
    s->XferInt32(v.major);
    s->XferInt32(v.minor);
    if (v.AtLeast(kContentMgrFormatMajor, kContentMgrFormatMinor + 1)) {
      fReadStatus = kCannotConvertDocumentError;
      return;
    }
    // Marked once the read is over: a before-image taken halfway would be half a table.
    bool changed = false;
    if (v.AtLeast(4, 6)) s->XferBool(fReservedFlag);
    if (v.AtLeast(1, 1)) fAppName.ReadWrite(s);
    if (v.Is(4, 4)) SkipBool(s);
    ReadRecords(s, v);
    if (v.Below(4, 0)) changed |= AddLegacyRootRecord();
    fReadStatus = kSuccess;
    if (v.AtLeast(5, 2)) {
      fClasses.Clear();
      ReadMap(s, fClasses, v.AtLeast(5, 3));
      fImplementations.Clear();
      ReadMap(s, fImplementations, v.AtLeast(5, 3));
    }
    if (v.Below(4, 5)) changed |= ReadOldContentLists(s, v);
    s->XferBool(fMissingPluginsFlag);
    if (v.Below(6, 2)) SkipBool(s);
    if (v.Below(4, 0)) {
      EnsureLegacyComponent(kComponent102);
      if (Product::Get() != kServerProductCode && VlThreading::IsMainThreadDomain())
        EnsureLegacyComponent(kComponent103);
      changed = true;
    }
    if (changed) MarkChanged();
  }

  static void SkipBool(IRvStream* s) {
    bool16 value = kFalse;
    s->XferBool(value);
  }

  void ReadRecords(IRvStream* s, const StoredVersion& v) {
    fPlugins.Clear();
    int32 count = 0;
    s->XferCount(count, kMinRecordBytes);
    for (int32 n = 0; n < count && s->GetError() == kStreamOK; ++n) {
      PluginContentInfo record;
      PluginID plugin = kInvalidPlugin;
      s->XferID(plugin);
      record.name.ReadWrite(s);
      s->XferInt32(record.major);
      s->XferInt32(record.minor);
      s->XferBool(record.missing);
      if (v.AtLeast(4, 5)) {
        int16 level = 0;
        s->XferInt16(level);
        record.level = level;
      }
      if (v.AtLeast(6, 1)) {
        record.info1.ReadWrite(s);
        record.info2.ReadWrite(s);
        record.info3.ReadWrite(s);
      }
      if (s->GetError() != kStreamOK) break;
      if (v.Below(4, 7) && plugin == kPlugin16001 && record.major != 4) {
        record.major = 4;
        record.minor = 2;
      }
      fPlugins.Insert(plugin.Get(), std::move(record));
    }
  }

  static void ReadMap(IRvStream* s, IDMap& map, bool keep) {
    int32 count = 0;
    s->XferCount(count, kMapEntryBytes);
    for (int32 n = 0; n < count && s->GetError() == kStreamOK; ++n) {
      uint32 id = 0;
      PluginID plugin = kInvalidPlugin;
      s->XferInt32(id);
      s->XferID(plugin);
      if (keep && s->GetError() == kStreamOK) map.Insert(id, {id, kTrue, plugin});
    }
  }

  // For data older than 4.0 written into a document: the document's own plug-in.
  bool AddLegacyRootRecord() {
    if (fPlugins.Find(kQuireLegacyPluginID.Get())) return false;
    IDataBase* db = ::GetDataBase(this);
    const UID root = db ? db->GetRootUID() : kInvalidUID;
    if (!root.IsValid()) return false;
    const ClassID cls = db->GetClass(root);
    if (cls != kDocBoss && cls != kLegacyRootClass) return false;
    fPlugins.Insert(kQuireLegacyPluginID.Get(), DefaultRecord(kQuireLegacyPluginID, kPluginLevelCritical));
    return true;
  }

  struct OldListRecord {
    PluginID plugin;
    int32 level;
  };

  // Two lists of level records, then from 4.3 pairs that mean nothing now; each list
  // raises the levels of the plug-ins it names.
  bool ReadOldContentLists(IRvStream* s, const StoredVersion& v) {
    std::vector<OldListRecord> lists[2];
    for (std::vector<OldListRecord>& list : lists) ReadOldList(s, v, list);
    if (v.AtLeast(4, 3)) {
      int32 pairs = 0;
      s->XferCount(pairs, kOldPairBytes);
      for (int32 n = 0; n < pairs && s->GetError() == kStreamOK; ++n) {
        int32 a = 0, b = 0;
        s->XferInt32(a);
        s->XferInt32(b);
      }
    }
    bool changed = false;
    for (const std::vector<OldListRecord>& list : lists)
      for (const OldListRecord& item : list) {
        PluginContentInfo* record = item.plugin.IsValid() ? fPlugins.Find(item.plugin.Get()) : nullptr;
        if (!record || item.level <= record->level) continue;
        record->level = item.level;
        changed = true;
      }
    return changed;
  }

  static void ReadOldList(IRvStream* s, const StoredVersion& v, std::vector<OldListRecord>& out) {
    const bool kinds = v.AtLeast(4, 2);
    int32 count = 0;
    s->XferCount(count, kMinOldListRecordBytes);
    for (int32 n = 0; n < count && s->GetError() == kStreamOK; ++n) {
      int32 value = 0;
      PluginID plugin = kInvalidPlugin;
      int16 level = 0;
      int32 items = 0;
      s->XferInt32(value);
      s->XferID(plugin);
      s->XferInt16(level);
      s->XferCount(items, kinds ? 5 : 4);
      for (int32 i = 0; i < items && s->GetError() == kStreamOK; ++i) {
        int32 id = 0;
        s->XferInt32(id);
        if (!kinds) continue;
        uchar kind = 0;
        s->XferByte(kind);
        if (kind != 2) continue;
        int32 other = 0;
        s->XferInt32(other);
      }
      if (s->GetError() == kStreamOK) out.push_back({plugin, level});
    }
  }

  void EnsureLegacyComponent(PluginID plugin) {
    if (PluginContentInfo* record = fPlugins.Find(plugin.Get())) {
      record->major = 4;
      record->minor = 1;
      return;
    }
    fPlugins.Insert(plugin.Get(), DefaultRecord(plugin, kPluginLevelCritical));
  }

  PluginTable fPlugins;
  IDMap fClasses;
  IDMap fImplementations;
  ErrorCode fReadStatus = kSuccess;
  bool16 fMissingPluginsFlag = kFalse;
  bool16 fReservedFlag = kFalse;
  RvString fAppName;
  bool fInserting = false;
  bool16 fMissingAccepted = kFalse;
  std::vector<std::pair<PluginID, PluginContentInfo>> fPendingPlugins;
  std::vector<ContentIDEntry> fPendingClasses;
  std::vector<ContentIDEntry> fPendingImplementations;
};
QUIRE_PERSISTENT_IMPLEMENTATION(ContentMgr, kContentMgrImpl);

}  // namespace
