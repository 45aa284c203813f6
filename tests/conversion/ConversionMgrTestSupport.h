// Fake conversion providers of other plug-ins, a content record to check, and a host
// that carries them beside the plug-in's conversion manager.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "conversion/ConversionMgr.h"
#include "conversion/IContentMgr.h"
#include "support/QuireTestHost.h"
#include "vellora/CConversionProvider.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/PlugInList.h"

namespace convtest {

constexpr PluginID kTestPlugin{0xfe200};
constexpr PluginID kP{0xfe201};
constexpr PluginID kQ{0xfe202};
constexpr PluginID kR{0xfe203};

constexpr ClassID kProviderA{0xfbc01};
constexpr ClassID kProviderB{0xfbc02};
constexpr ClassID kProviderC{0xfbc03};
constexpr ClassID kContentBoss{0xfbc20};
constexpr ClassID kTablesBoss{0xfbc21};

constexpr ImplementationID kFakeServiceImpl{0xf7c01};
constexpr ImplementationID kFakeProviderImpl{0xf7c02};
constexpr ImplementationID kFakeContentImpl{0xf7c03};
constexpr ImplementationID kConversionMgrImpl{0x139};

struct FakeStep {
  FakeStep() = default;
  FakeStep(VersionID f, VersionID t, bool r = false, std::vector<PluginID> rem = {}, std::vector<PluginID> ign = {})
      : from(f), to(t), renumbers(r), removed(std::move(rem)), ignored(std::move(ign)) {}
  VersionID from;
  VersionID to;
  bool renumbers = false;
  std::vector<PluginID> removed;
  std::vector<PluginID> ignored;
  // What the step's check answers per ID (kNotConverted for others).
  std::map<uint32, int32> checks;
  // Converts one item's data and answers its ID after the step; without one the data is
  // copied and the ID kept.
  std::function<uint32(uint32 id, int32 length, IRvStream* in, IRvStream* out)> convert;
};

// Every provider conversion in order: the ID it was given and its step position.
struct ConversionCall {
  uint32 id;
  int32 position;
  bool operator==(const ConversionCall&) const = default;
};
inline std::vector<ConversionCall>& ConversionCalls() {
  static std::vector<ConversionCall> calls;
  return calls;
}
struct FakeAlias {
  bool isClass;
  uint32 oldID;
  VersionID from;
  uint32 newID;
  VersionID to;
};
struct FakeProviderSetup {
  std::vector<FakeStep> steps;
  std::vector<FakeAlias> aliases;
};

// What each fake provider boss class offers.
inline std::map<ClassID, FakeProviderSetup>& FakeProviders() {
  static std::map<ClassID, FakeProviderSetup> setups;
  return setups;
}

class FakeConversionService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kConversionProviderService; }
};

class FakeConversionProvider : public CConversionProvider {
 public:
  explicit FakeConversionProvider(IRvUnknown* boss) : CConversionProvider(kInvalidPlugin, boss) {}

  int32 CountConversions() override { return static_cast<int32>(Setup().steps.size()); }
  void GetNthConversion(int32 n, VersionID& from, VersionID& to) override {
    from = Setup().steps.at(n).from;
    to = Setup().steps.at(n).to;
  }
  int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID&, int32 n) override {
    return CheckOf(n, tag.Get());
  }
  int32 CheckClassConversion(const ClassID& cls, const ImplementationID&, int32 n) override {
    return CheckOf(n, cls.Get());
  }
  ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID&, int32 n, int32 length,
                                             IRvStream* in, IRvStream* out, int32 position) override {
    return ImplementationID(Convert(tag.Get(), n, length, in, out, position));
  }
  ClassID ConvertClassData(const ClassID& cls, const ImplementationID&, int32 n, int32 length, IRvStream* in,
                           IRvStream* out, int32 position) override {
    return ClassID(Convert(cls.Get(), n, length, in, out, position));
  }
  int32 CountRemovedPlugins(const VersionID& from, const VersionID& to) override {
    return static_cast<int32>(Find(from, to).removed.size());
  }
  PluginID GetNthRemovedPlugin(const VersionID& from, const VersionID& to, int32 n) override {
    return Find(from, to).removed.at(n);
  }
  int32 CountIgnoredPlugins(const VersionID& from, const VersionID& to) override {
    return static_cast<int32>(Find(from, to).ignored.size());
  }
  PluginID GetNthIgnoredPlugin(const VersionID& from, const VersionID& to, int32 n) override {
    return Find(from, to).ignored.at(n);
  }
  int32 CountClassAliases() override { return CountAliases(true); }
  void GetNthClassAlias(int32 n, ClassID& oldClass, VersionID& from, ClassID& newClass, VersionID& to) override {
    const FakeAlias& a = NthAlias(true, n);
    oldClass = ClassID(a.oldID);
    newClass = ClassID(a.newID);
    from = a.from;
    to = a.to;
  }
  int32 CountImplementationAliases() override { return CountAliases(false); }
  void GetNthImplementationAlias(int32 n, ImplementationID& oldImpl, VersionID& from, ImplementationID& newImpl,
                                 VersionID& to) override {
    const FakeAlias& a = NthAlias(false, n);
    oldImpl = ImplementationID(a.oldID);
    newImpl = ImplementationID(a.newID);
    from = a.from;
    to = a.to;
  }
  bool16 DoesConversionRenumberClass(int32 n) override { return Setup().steps.at(n).renumbers ? kTrue : kFalse; }

 private:
  const FakeProviderSetup& Setup() const { return FakeProviders()[GetClass(this)]; }
  uint32 Convert(uint32 id, int32 n, int32 length, IRvStream* in, IRvStream* out, int32 position) {
    ConversionCalls().push_back({id, position});
    const FakeStep& step = Setup().steps.at(n);
    if (step.convert) return step.convert(id, length, in, out);
    StreamUtil::CopyData(in, out, length);
    return id;
  }
  int32 CheckOf(int32 n, uint32 id) const {
    const auto& checks = Setup().steps.at(n).checks;
    auto it = checks.find(id);
    return it == checks.end() ? 0 : it->second;
  }
  const FakeStep& Find(const VersionID& from, const VersionID& to) const {
    static const FakeStep kNone;
    for (const FakeStep& s : Setup().steps)
      if (s.from == from && s.to == to) return s;
    return kNone;
  }
  int32 CountAliases(bool isClass) const {
    int32 n = 0;
    for (const FakeAlias& a : Setup().aliases) n += a.isClass == isClass;
    return n;
  }
  const FakeAlias& NthAlias(bool isClass, int32 n) const {
    for (const FakeAlias& a : Setup().aliases)
      if (a.isClass == isClass && n-- == 0) return a;
    throw std::out_of_range("alias");
  }
};

// A content record holding the versions a test gives it.
class FakeContentMgr : public CRvUnknown<IContentMgr> {
 public:
  using CRvUnknown::CRvUnknown;
  std::vector<VersionID> recorded;

  ErrorCode GetReadStatus() const override { return 0; }
  bool16 ShowMissingPluginsAlert(const VlFile*, const Q7Vector<PluginID>&) override { return kTrue; }
  void GetMissingPluginsToReport(Q7Vector<PluginID>&) override {}
  void UpdateMissingPlugins(const Q7Vector<PluginID>*, const Q7Vector<PluginID>*) override {}
  void NotifyContentPlugins(IDocument*, const Q7Vector<PluginID>&) override {}
  bool16 GetMissingAccepted() const override { return kFalse; }
  void AcceptMissingPlugins() override {}
  void ClearUsedFlags() override {}
  void RemoveUnusedPlugins() override {}
  void RegisterImplementation(const ImplementationID&, const ClassID&) override {}
  void RegisterClass(const ClassID&) override {}
  int32 CountMissingPlugins() const override { return 0; }
  PluginID GetNthMissingPlugin(int32, PluginContentInfo*) const override { return kInvalidPlugin; }
  void GetMissingPlugins(Q7Vector<PluginID>&) const override {}
  int32 CountPlugins() const override { return static_cast<int32>(recorded.size()); }
  PluginID GetFirstPlugin(PluginContentInfo* info) const override { return At(0, info); }
  PluginID GetNextPlugin(const PluginID& previous, PluginContentInfo* info) const override {
    for (size_t i = 0; i < recorded.size(); ++i)
      if (recorded[i].plugin == previous) return At(i + 1, info);
    return kInvalidPlugin;
  }
  bool16 GetPluginInfo(const PluginID& plugin, PluginContentInfo* info) const override {
    for (size_t i = 0; i < recorded.size(); ++i)
      if (recorded[i].plugin == plugin) return At(i, info) != kInvalidPlugin;
    return kFalse;
  }
  bool16 HasCriticalMissingPlugin() const override { return kFalse; }
  bool16 HasMissingPlugin() const override { return kFalse; }
  ErrorCode GetClassPlugin(const ClassID&, PluginID&) const override { return kContentMapEmptyError; }
  ErrorCode GetImplementationPlugin(const ImplementationID&, PluginID&) const override {
    return kContentMapEmptyError;
  }
  void SetMissingPluginsFlag(bool16) override {}
  bool16 GetMissingPluginsFlag() const override { return kFalse; }
  void SetPluginVersion(const PluginID&, const VersionPair&) override {}
  void RemovePlugin(const PluginID&) override {}
  void ClearPluginLevel(const PluginID&) override {}
  void Dirty() override {}
  void ClearAll() override {}
  const RvString& GetAppName() const override { return fName; }
  void SetAppName(const RvString& name) override { fName = name; }

 private:
  PluginID At(size_t i, PluginContentInfo* info) const {
    if (i >= recorded.size()) return kInvalidPlugin;
    if (info) {
      info->major = recorded[i].major;
      info->minor = recorded[i].minor;
      info->plugin = recorded[i].plugin;
    }
    return recorded[i].plugin;
  }
  RvString fName;
};

inline const char* kFakeDefinitions = R"(
implementation 0xf7c01 FakeConversionService
implementation 0xf7c02 FakeConversionProvider
implementation 0xf7c03 FakeContentMgr
boss 0xfbc01 kFakeProviderA { 0xfd003 -> 0xf7c01  0x162 -> 0xf7c02 }
boss 0xfbc02 kFakeProviderB { 0xfd003 -> 0xf7c01  0x162 -> 0xf7c02 }
boss 0xfbc03 kFakeProviderC { 0xfd003 -> 0xf7c01  0x162 -> 0xf7c02 }
boss 0xfbc20 kFakeContentBoss { 0x150 -> 0xf7c03 }
boss 0xfbc21 kConversionTablesBoss { 0x161 -> 0x139 }
)";

template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

inline void RegisterPlugIn(PluginID id, int32 major, int32 minor) {
  vlhost::FakePlugIn plugIn;
  plugIn.id = id;
  plugIn.name = "Test " + std::to_string(id.Get());
  plugIn.major = major;
  plugIn.minor = minor;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(plugIn));
}

// Installs the fakes into the running host; the providers' setups are made before.
inline void InstallFakes(vlhost::Host& host) {
  Install<FakeConversionService>(kFakeServiceImpl);
  Install<FakeConversionProvider>(kFakeProviderImpl);
  Install<FakeContentMgr>(kFakeContentImpl);
  std::vector<std::string> errors;
  EXPECT_TRUE(host.GetObjectModel().LoadDefinitions(kFakeDefinitions, kTestPlugin, "fakes.bosses", errors))
      << (errors.empty() ? "" : errors.front());
}

// A content record of the given versions, with the one reference the caller owns.
inline InterfacePtr<IContentMgr> MakeContent(std::vector<VersionID> recorded) {
  InterfacePtr<IContentMgr> content(CreateObject<IContentMgr>(kContentBoss));
  if (content) static_cast<FakeContentMgr*>(content.get())->recorded = std::move(recorded);
  return content;
}

inline InterfacePtr<IConversionMgr> SessionConversionMgr() {
  return InterfacePtr<IConversionMgr>(GetExecutionContextSession(), UseDefaultIID());
}

inline ConversionMgr* Impl(IConversionMgr* mgr) { return static_cast<ConversionMgr*>(mgr); }

// A conversion manager of its own boss, for stored-form tests.
inline InterfacePtr<IConversionMgr> NewTablesObject() { return InterfacePtr<IConversionMgr>(CreateObject<IConversionMgr>(kTablesBoss)); }

using Bytes = std::vector<uint8>;

inline Bytes WriteTables(IConversionMgr* mgr) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    Impl(mgr)->ReadWrite(out.get(), kConversionMgrImpl);
    out->Flush();
  }
  return buffer.GetData();
}

// Answers the stream's error after reading.
inline int32 ReadTables(IConversionMgr* mgr, const Bytes& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  Impl(mgr)->ReadWrite(in.get(), kConversionMgrImpl);
  return in->GetError();
}

// The records of the conversion table that came from providers of one class, in table
// order: the plug-in's own providers (its application and alias providers) are always in
// the table beside the fakes.
inline std::vector<const ConversionRecord*> RecordsOf(IConversionMgr* mgr, ClassID providerClass) {
  std::vector<const ConversionRecord*> records;
  for (const ConversionRecord& r : Impl(mgr)->GetTables().Records())
    if (r.providerClass == providerClass) records.push_back(&r);
  return records;
}

// The boss of the plug-in's provider for its own stored data (the alias provider's is
// kAliasConversionProviderBoss).
constexpr ClassID kAppConversionProviderBoss{0xf9940};

inline bool IsOwnProvider(ClassID providerClass) {
  return providerClass == kAppConversionProviderBoss || providerClass == kAliasConversionProviderBoss;
}

// How many records of the table came from the plug-in's own providers.
inline size_t CountOwnRecords(IConversionMgr* mgr) {
  return RecordsOf(mgr, kAppConversionProviderBoss).size() + RecordsOf(mgr, kAliasConversionProviderBoss).size();
}

// A host with the plug-in, the fakes and fake plug-ins P, Q and R.
class ConversionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeProviders().clear();
    ConversionCalls().clear();
  }
  void TearDown() override {
    FakeProviders().clear();
    ConversionCalls().clear();
  }
  // Call after filling FakeProviders().
  void Start() {
    fHost.reset();  // one host at a time
    fHost = std::make_unique<quiretest::QuireTestHost>();
    InstallFakes(fHost->GetHost());
  }
  std::unique_ptr<quiretest::QuireTestHost> fHost;
};

}  // namespace convtest
