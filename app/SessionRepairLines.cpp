// "swatch N repair VERSION": the phase-2 responders on a document's database, as the
// conversion of content stored at VERSION would run them. The signal goes through the
// host's signal manager with conversion data that records VERSION for the plug-in alone;
// the repairs are one undo step, and the swatches and inks they changed are printed.
#include <cstdio>
#include <map>
#include <string>

#include "SessionLines.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "conversion/IConversionMgr.h"
#include "conversion/IPhase2Conversion.h"
#include "documents/IDocument.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace vlapp {
namespace {

// The plug-in whose stored version the line gives.
constexpr PluginID kQuirePluginID{0x16301};
constexpr ImplementationID kRecordedVersionPhase2Impl{0xf7e40};
constexpr ClassID kRepairSignalMgrBoss{0xfbe40};
constexpr const char* kRepairDefinitions = R"(
implementation 0xf7e40 RecordedVersionPhase2
boss 0xfbe40 kRepairSignalMgrBoss {
  0x16a -> 0xf0603   # ISignalMgr
  0x18a -> 0xf7e40   # IPhase2Conversion: the version the line gives
}
)";

InterfacePtr<IConversionMgr> ConversionManager() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IConversionMgr>(session, UseDefaultIID());
}

// The data of a phase-2 signal that no conversion raised: the document's root, and one
// stored version, of this plug-in. Where the content is converted to is the installed
// plug-ins' answer.
class RecordedVersionPhase2 : public CRvUnknown<IPhase2Conversion> {
 public:
  using CRvUnknown::CRvUnknown;

  void Record(const VersionPair& version) { fVersion = version; }

  UIDRef GetConvertedRoot() override { return fRoot; }
  int32 GetConvertedKind() override { return fRoot.GetDataBase() ? kConvertedDocument : kConvertedUnknown; }
  PluginID GetDocumentClassPlugin(const ClassID&) override { return kInvalidPlugin; }
  PluginID GetDocumentImplementationPlugin(const ImplementationID&) override { return kInvalidPlugin; }
  bool16 GetDocumentPluginVersion(const PluginID& plugin, VersionPair& out) override {
    if (plugin != kQuirePluginID) return kFalse;
    out = fVersion;
    return kTrue;
  }
  bool16 ConvertStoredImplementation(const UID&, const ImplementationID&, const VersionPair&, IRvStream*) override {
    return kFalse;
  }
  PluginID GetTargetClassPlugin(const ClassID& cls) override {
    InterfacePtr<IConversionMgr> mgr = ConversionManager();
    return mgr ? mgr->GetTargetClassPlugin(cls) : kInvalidPlugin;
  }
  PluginID GetTargetImplementationPlugin(const ImplementationID& impl) override {
    InterfacePtr<IConversionMgr> mgr = ConversionManager();
    return mgr ? mgr->GetTargetImplementationPlugin(impl) : kInvalidPlugin;
  }
  bool16 GetTargetPluginVersion(const PluginID& plugin, VersionPair& out) override {
    InterfacePtr<IConversionMgr> mgr = ConversionManager();
    return mgr ? mgr->GetTargetPluginVersion(plugin, out) : kFalse;
  }
  void ReservedOne(uint32&) override {}
  void ReservedTwo(uint32&) override {}
  void SetConvertedRoot(const UIDRef& root) override { fRoot = root; }

 private:
  UIDRef fRoot;
  VersionPair fVersion;
};

// Defined once per host, on first use.
bool DefineRepairSignal(std::string& error) {
  static vlhost::Host* defined = nullptr;
  vlhost::Host* host = vlhost::Host::Current();
  if (!host) {
    error = "there is no host";
    return false;
  }
  if (defined == host) return true;
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) {
    error = "there is no implementation registry";
    return false;
  }
  using Callbacks = ImplementationCallbacks<RecordedVersionPhase2>;
  registry->InstallImplementation(kHostCorePluginID, kRecordedVersionPhase2Impl, &Callbacks::Create,
                                  &Callbacks::Destroy, &Callbacks::SizeOf, nullptr, nullptr, nullptr);
  std::vector<std::string> errors;
  if (!host->GetObjectModel().LoadDefinitions(kRepairDefinitions, kHostCorePluginID, "repair.bosses", errors)) {
    error = errors.empty() ? "the repair signal could not be defined" : errors.front();
    return false;
  }
  defined = host;
  return true;
}

// "5.11": major and minor, each a decimal integer.
bool ParseVersion(const std::string& word, VersionPair& out) {
  const size_t dot = word.find('.');
  if (dot == std::string::npos) return false;
  int32 major = 0, minor = 0;
  const std::string a = word.substr(0, dot), b = word.substr(dot + 1);
  auto decimal = [](const std::string& s) { return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos; };
  if (!decimal(a) || !decimal(b) || !ParseInt32(a, major) || !ParseInt32(b, minor)) return false;
  out = {major, minor};
  return true;
}

// Each swatch and ink of the document as the list lines print it.
std::map<UID, std::string> SwatchTexts(IDataBase* db, ISwatchList& list) {
  std::map<UID, std::string> texts;
  for (int32 i = 0; i < list.CountSwatches(); ++i) {
    const UID uid = list.GetNthSwatch(i).GetUID();
    texts[uid] = SwatchListText(db, uid);
  }
  return texts;
}
std::map<UID, std::string> InkTexts(IDataBase* db, IInkList& list) {
  std::map<UID, std::string> texts;
  for (int32 i = 0; i < list.CountInks(); ++i) {
    const UID uid = list.GetNthInk(i).GetUID();
    texts[uid] = InkListText(db, uid);
  }
  return texts;
}

// Prints what is new or different after, and what left the list; answers how many.
int PrintChanges(const char* what, const std::map<UID, std::string>& before, const std::map<UID, std::string>& after) {
  int changes = 0;
  for (const auto& [uid, text] : after) {
    auto it = before.find(uid);
    if (it != before.end() && it->second == text) continue;
    std::printf("%s%s\n", it == before.end() ? "new " : "", text.c_str());
    ++changes;
  }
  for (const auto& [uid, text] : before)
    if (!after.count(uid)) {
      std::printf("%s %s: gone\n", what, Hex(uid).c_str());
      ++changes;
    }
  return changes;
}

}  // namespace

LineOutcome RunSwatchRepairLine(Session& session, const LineWords& words) {
  const std::string usage = "swatch N repair VERSION (major.minor, as 5.11)";
  VersionPair version;
  if (words.size() != 3 || !ParseVersion(words[2], version)) return LineOutcome::Failed(kFailure, usage);
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  IDataBase* db = ::GetDataBase(document);
  const UIDRef workspace = document->GetDocWorkSpace();
  InterfacePtr<ISwatchList> swatches(static_cast<ISwatchList*>(db->Instantiate(workspace.GetUID(), kSwatchListIID)));
  InterfacePtr<IInkList> inks(static_cast<IInkList*>(db->Instantiate(workspace.GetUID(), kInkListIID)));
  if (!swatches || !inks) return LineOutcome::Failed(kFailure, "document " + words[0] + " has no swatch or ink list");
  std::string error;
  if (!DefineRepairSignal(error)) return LineOutcome::Failed(kFailure, error);
  InterfacePtr<ISignalMgr> signalMgr(CreateObject<ISignalMgr>(kRepairSignalMgrBoss));
  InterfacePtr<IPhase2Conversion> data(signalMgr, kPhase2ConversionIID);
  if (!signalMgr || !data) return LineOutcome::Failed(kFailure, "the phase-2 signal cannot be raised");
  static_cast<RecordedVersionPhase2*>(data.get())->Record(version);
  data->SetConvertedRoot(UIDRef(db, db->GetRootUID()));

  const auto swatchesBefore = SwatchTexts(db, *swatches);
  const auto inksBefore = InkTexts(db, *inks);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Repair Swatches", RvString::kTranslateDuringCall));
  signalMgr->Signal(kPhase2ConversionSignal, ISignalMgr::kStopOnError);
  if (CmdUtils::EndCommandSequence(sequence) != kSuccess) return LineOutcome::FromGlobalError("nothing was repaired");
  const int changes = PrintChanges("swatch", swatchesBefore, SwatchTexts(db, *swatches)) +
                      PrintChanges("ink", inksBefore, InkTexts(db, *inks));
  if (changes == 0) std::printf("nothing to repair\n");
  return LineOutcome::Done();
}

}  // namespace vlapp
