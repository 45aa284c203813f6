// The conversion manager on the session: tables, status check and plug-in lists.
#include "conversion/ConversionMgr.h"

#include <algorithm>

#include "conversion/IContentMgr.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/DBUtils.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace {

// Compares the plug-in versions a document records with the installed ones and, when at least one
// differs, plans the conversion steps between them. GetConversionStatus drives this: it takes hold
// of the content manager and the plug-in list, clears the former results, builds the tables if
// they need it, has ChainSearch fill fPlans, and lets go of both again. The lists of removed and
// ignored plug-ins are then gathered from the planned steps. The tables outlive a check and are
// stored through ReadWrite, which is why PreDirty goes ahead of a build.
constexpr ImplementationID kConversionMgrImpl{0x139};

void AppendOnce(Q7Vector<PluginID>& list, PluginID plugin) {
  if (std::find(list.begin(), list.end(), plugin) == list.end()) list.push_back(plugin);
}

}  // namespace

ConversionMgr::ConversionMgr(IRvUnknown* boss) : CRvUnknown<IConversionMgr>(boss) {}

ConversionMgr::~ConversionMgr() {
  // fStatus starts as ended, so a manager whose status was never set has nothing to close here.
  if (fStatus != kConversionEnded) EndConversion();
}

int32 ConversionMgr::GetConversionStatus(IContentMgr* content) {
  ISession* session = GetExecutionContextSession();
  fPlugInList = session ? InterfacePtr<IPlugInList>(session, UseDefaultIID()) : InterfacePtr<IPlugInList>();
  // The new reference is added before reset lets the former content go, as both may be the same
  // object.
  if (content) content->AddRef();
  fContent.reset(content);
  fDataBase = content ? ::GetDataBase(content) : nullptr;
  fStatus = kNoConversionNeeded;
  fPlans.clear();
  fRemoved.clear();
  fIgnored.clear();
  fWithoutConversion.clear();
  // Answers per ID rest on the plans, which are made again here.
  fClassInfo.clear();
  fImplementationInfo.clear();

  const Q7Vector<VersionID> recorded = RecordedVersions();
  if (AnyPluginVersionChanged(recorded)) {
    BuildConversionTables();
    fTables.EnsureAliasData();
    ChainSearch search(
        fTables, fPlans, fWithoutConversion, [this](PluginID p) { return InstalledPluginVersion(p); },
        [this] { PreDirty(kInvalidImpl); });
    fStatus = search.ComputeConversionStatus(recorded);
    CollectRemovedAndIgnored();
  }
  // Provider bosses are not kept past the call: the tables fetch them again on use.
  fTables.ReleaseProviders();
  fContent.reset();
  fPlugInList.reset();
  return fStatus;
}

void ConversionMgr::BuildConversionTables() {
  if (!fTables.NeedsBuild()) return;
  // Skipped when the tables are current, so that a check which builds nothing does not mark the
  // session's stored data as changed here.
  PreDirty(kInvalidImpl);
  fTables.Build();
}

Q7Vector<VersionID> ConversionMgr::RecordedVersions() const {
  Q7Vector<VersionID> versions;
  if (!fContent) return versions;
  PluginContentInfo info;
  // A content record cannot name more plug-ins than it holds; the bound stops a broken
  // iteration that never reaches the end.
  const int32 bound = std::max(0, fContent->CountPlugins());
  for (PluginID p = fContent->GetFirstPlugin(&info); p != kInvalidPlugin && std::ssize(versions) < bound;
       p = fContent->GetNextPlugin(p, &info)) {
    versions.emplace_back(info.major, info.minor, p);
  }
  return versions;
}

bool ConversionMgr::AnyPluginVersionChanged(const Q7Vector<VersionID>& recorded) const {
  // A plug-in that is not installed does not count as changed: recorded 1.2 against installed 1.3
  // gives true, while recorded 1.2 with nothing installed is passed over. An empty list gives
  // false, and the status stays kNoConversionNeeded.
  return std::any_of(recorded.begin(), recorded.end(), [this](const VersionID& v) {
    const std::optional<VersionID> installed = InstalledPluginVersion(v.plugin);
    return installed && !VersionEqual(*installed, v);
  });
}

// Depends on fPlugInList, which GetConversionStatus resets at its end: without the list every
// plug-in counts as not installed.
std::optional<VersionID> ConversionMgr::InstalledPluginVersion(PluginID plugin) const {
  if (!fPlugInList) return std::nullopt;
  if (!fPlugInList->IsPluginKnown(plugin) || !fPlugInList->IsPluginInstalled(plugin)) return std::nullopt;
  int32 major = 0;
  int32 minor = 0;
  if (!fPlugInList->GetPluginVersion(plugin, major, minor)) return std::nullopt;
  return VersionID(major, minor, plugin);
}

void ConversionMgr::CollectRemovedAndIgnored() {
  Q7Vector<ConversionRecord>& records = fTables.Records();
  for (const ConversionPlan& plan : fPlans) {
    for (int32 index : plan.chain) {
      ConversionRecord& record = records[static_cast<size_t>(index)];
      IConversionProvider* provider = record.QueryProvider();
      if (!provider) continue;
      // The count is read once and walked down: 3 gives 2, 1, 0, and 0 gives no pass. Several
      // plans can share a step, so AppendOnce keeps a plug-in from being listed twice.
      for (int32 n = provider->CountRemovedPlugins(record.from, record.to) - 1; n >= 0; --n) {
        AppendOnce(fRemoved, provider->GetNthRemovedPlugin(record.from, record.to, n));
      }
      for (int32 n = provider->CountIgnoredPlugins(record.from, record.to) - 1; n >= 0; --n) {
        AppendOnce(fIgnored, provider->GetNthIgnoredPlugin(record.from, record.to, n));
      }
    }
  }
}

// Appends to what the caller's list already holds; it is not cleared first.
void ConversionMgr::GetRemovedPlugins(Q7Vector<PluginID>& out) { out.insert(out.end(), fRemoved.begin(), fRemoved.end()); }

void ConversionMgr::GetIgnoredPlugins(Q7Vector<PluginID>& out) { out.insert(out.end(), fIgnored.begin(), fIgnored.end()); }

PluginID ConversionMgr::GetNthPluginWithoutConversion(int32 n) {
  if (n < 0 || n >= CountPluginsWithoutConversion()) return kInvalidPlugin;
  return fWithoutConversion[static_cast<size_t>(n)];
}

void ConversionMgr::ReadWrite(IRvStream* stream, const ImplementationID&) { fTables.ReadWrite(stream); }

QUIRE_PERSISTENT_IMPLEMENTATION(ConversionMgr, kConversionMgrImpl);
