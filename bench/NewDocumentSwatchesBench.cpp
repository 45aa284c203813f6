// A new document made by the host's new-document command from an application list of n
// and of 2n swatches (n = 10^3; a quarter of them spot colors, a quarter tints of those,
// the rest process colors), against the baseline of copying the same swatches whole into
// a new document one by one. The session has a database of its own, as vellora's does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "documents/IDocumentList.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IScrapUtils.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/SessionData.h"
#include "BenchSupport.h"

namespace {

constexpr int32 kN = 1000;

struct Fixture {
  std::filesystem::path profile;
  vlhost::Host host;
  InterfacePtr<ISwatchList> appList;
  bool ready = false;

  static vlhost::HostOptions Options(const std::filesystem::path& folder) {
    vlhost::HostOptions options;
    options.profileFolder = folder;
    return options;
  }
  Fixture()
      : profile(std::filesystem::temp_directory_path() / ("vellora-newdoc-bench-" + std::to_string(::getpid()))),
        host(Options((std::filesystem::create_directories(profile), profile))) {
    if (!benchsupport::LoadPlugIn(host) || !vlhost::OpenSessionDataBase().empty()) return;
    InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
    appList = InterfacePtr<ISwatchList>(workspace, kSwatchListIID);
    ready = bool(appList);
  }
  ~Fixture() {
    appList.reset();
    if (InterfacePtr<IDocumentList> list{QueryDocumentList()}) list->CloseAllDocs();
    vlhost::CloseSessionDataBase();
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
  }

  void FillApplication(int32 n) {
    UIDList made(::GetDataBase(appList.get()));
    UID spot = kInvalidUID;
    for (int32 i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "A%08x", static_cast<unsigned>(i * 2654435761u));
      InterfacePtr<ICommand> make = benchsupport::NewColorCommand(appList.get(), name);
      if (i % 4 == 1 && spot != kInvalidUID) {
        InterfacePtr<IPersistUIDData>(make, kBaseUIDDataIID)->SetUID(spot);
        InterfacePtr<IColorOverrides>(make, kColorOverridesIID)->SetTint(40);
      } else {
        InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kCMYKColorSpace, {0.01 * (i % 100), 0.5, 0.2, 0});
        InterfacePtr<IInkData>(make, kInkDataIID)->SetColorModel(i % 4 == 0 ? kSpotColorModel : kProcessColorModel);
      }
      const UID uid = benchsupport::Made(make.get());
      if (i % 4 == 0) spot = uid;
      made.Append(uid);
    }
    benchsupport::AddSwatches(appList.get(), made);
  }

  // CPU seconds for the new-document command.
  double NewDocument(int32 n) {
    FillApplication(n);
    Utils<IDocOpenUtils> opener;
    InterfacePtr<ICommand> command(opener ? opener->CreateNewDocCmd(Q7::kSuppressUI, nullptr, 0) : nullptr);
    if (!command) return 0;
    benchsupport::Measured step;
    CmdUtils::ProcessCommand(command.get());
    const double seconds = step.Stop();
    return command->GetItemListReference().IsEmpty() ? 0 : seconds;
  }

  // CPU seconds for copying each of the application's swatches whole into a new document.
  double PlainCopies(int32 n) {
    FillApplication(n);
    IDataBase* db = nullptr;
    IDocument* document = nullptr;
    InterfacePtr<ISwatchList> list = benchsupport::NewDocument(db, document);
    Utils<IScrapUtils> scrap;
    double seconds = 0;
    if (list && scrap) {
      benchsupport::Measured step;
      for (int32 i = 0; i < appList->CountSwatches(); ++i) {
        const UID copy = scrap->CopyPersistentObject(appList->GetNthSwatch(i), db, nullptr);
        if (copy != kInvalidUID && list->IndexOf(copy) < 0) list->AddSwatch(copy);
      }
      seconds = step.Stop();
    }
    list.reset();
    if (document) document->Release();
    if (db) DBUtils::DeleteDataBase(db);
    return seconds;
  }
};

void BM_NewDocumentFromApplicationSwatches(benchmark::State& state) {
  benchsupport::ReportDoubling(state, &Fixture::NewDocument, &Fixture::PlainCopies, kN, kN / 4);
}
BENCHMARK(BM_NewDocumentFromApplicationSwatches)->Iterations(1)->Unit(benchmark::kMillisecond);

const benchsupport::RegisterStep kSteps[] = {
    {"BM_NewDocumentFromApplicationSwatches",
     [](int32 n) { return benchsupport::OnFixture(&Fixture::NewDocument, n); }, {kN, 2 * kN}},
    {"BM_NewDocumentPlainCopies", [](int32 n) { return benchsupport::OnFixture(&Fixture::PlainCopies, n); },
     {kN, 2 * kN}, 100.0},
};

}  // namespace
