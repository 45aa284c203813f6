// Property gets of a document's name through the request path a `script` line takes (the
// words read by the request parser, a request built and run by the scripting frame on the
// document's script object), n = 10^4 and then 2n in the same run, each round a fresh
// document in a fresh process, in the thread's CPU time:
//   BM_ScriptPropertyGets   ratio_2n_over_n: the 2n gets over the n (near 2 when a get
//                           costs the same however many came before); over_direct: the n
//                           gets over as many direct calls of the provider's AccessProperty
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "app/ScriptRequestParser.h"
#include "vellora/IScript.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Scripting.h"

namespace {

constexpr int32 kN = 10000;
constexpr ClassID kDocumentScriptProviderBoss{0x16350};

struct Fixture : benchsupport::DocumentFixture {
  InterfacePtr<IScript> script;

  Fixture() {
    if (ready) script.reset(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
    ready = ready && script;
  }
  ~Fixture() { script.reset(); }

  void WarmUp() { Gets(16); }

  double Gets(int32 n) {
    int32 answered = 0;
    benchsupport::Measured step;
    for (int32 i = 0; i < n; ++i) {
      vlapp::ScriptRequestWords words;
      std::string error;
      if (!vlapp::ParseScriptRequest("get", "pnam", words, error)) return 0;
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, words.codes.front());
      request.AddTarget(script.get());
      if (vlhost::RunScriptRequest(request) == 0) answered += static_cast<int32>(request.GetResults().size());
    }
    const double seconds = step.Stop();
    return answered == n ? seconds : 0;
  }

  double Direct(int32 n) {
    InterfacePtr<IScriptProvider> provider(
        static_cast<IScriptProvider*>(CreateObject(kDocumentScriptProviderBoss, kScriptProviderIID)));
    if (!provider) return 0;
    const ScriptID code = MakeScriptID("pnam");
    int32 answered = 0;
    benchsupport::Measured step;
    for (int32 i = 0; i < n; ++i) {
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, code);
      if (provider->AccessProperty(code, &request, script.get()) == 0)
        answered += static_cast<int32>(request.GetResults().size());
    }
    const double seconds = step.Stop();
    return answered == n ? seconds : 0;
  }
};

void BM_ScriptPropertyGets(benchmark::State& state) {
  benchsupport::ReportDoublingOverDirect(state, &Fixture::Gets, &Fixture::Direct, kN, 5);
}
BENCHMARK(BM_ScriptPropertyGets)->Iterations(1)->Unit(benchmark::kMillisecond);

const benchsupport::RegisterStep kGetsStep("BM_ScriptPropertyGets",
                                           [](int32 n) { return benchsupport::OnFixture(&Fixture::Gets, n); },
                                           {kN, 2 * kN});
const benchsupport::RegisterStep kDirectStep("BM_ScriptPropertyGetsDirect",
                                             [](int32 n) { return benchsupport::OnFixture(&Fixture::Direct, n); },
                                             {kN, 2 * kN});

}  // namespace
