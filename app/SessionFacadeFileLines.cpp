// The facade's lines that reach outside a document: swatches saved to a swatch exchange
// file, and every unnamed color of a document made a named swatch.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchExchange.h"

namespace vlapp {
namespace {

struct FacadeDocument {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> swatches;
};

bool Resolve(Session& session, const LineWord& word, FacadeDocument& out, LineOutcome& failure) {
  out.swatches = ResolveSwatchList(session, word, out.db, failure);
  return static_cast<bool>(out.swatches);
}

}  // namespace

// swatch N save FILE NAME...: the swatches (with their tints' bases and mixed inks' spot
// colors) written to a swatch exchange file.
LineOutcome RunSwatchSaveLine(Session& session, const LineWords& words) {
  if (words.size() < 4) return LineOutcome::Failed(kFailure, "usage: swatch N save FILE NAME...");
  FacadeDocument doc;
  LineOutcome failure;
  if (!Resolve(session, words[0], doc, failure)) return failure;
  UIDList chosen(doc.db);
  for (size_t i = 3; i < words.size(); ++i) {
    const UID uid = FindSwatchWord(*doc.swatches, words[i]);
    if (uid == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
    chosen.Append(uid);
  }
  Utils<ISwatchFacade> facade;
  Utils<ISwatchExchange> exchange;
  if (!facade || !exchange) return LineOutcome::Failed(kFailure, "the swatch facade or the swatch exchange is missing");
  const VlFile file(static_cast<std::filesystem::path>(words[2]));
  // The facade writes nothing to a file the exchange does not take, and says so with 0.
  if (!exchange->AcceptsFile(file))
    return LineOutcome::Failed(kFailure, words[2] + " is no swatch exchange file: its name ends in .vlsw");
  ErrorUtils::RvClearGlobalError();
  const ErrorCode code = facade->SaveSwatchesToFile(file, chosen, kFalse);
  if (code != kSuccess) return LineOutcome::Failed(code, "the swatches could not be written to " + words[2]);
  std::printf("saved: %s\n", words[2].c_str());
  return LineOutcome::Done();
}

// swatch N addunnamed: every unnamed color named after its value, or given to the named
// process color of that value, as one undo step.
LineOutcome RunSwatchAddUnnamedLine(Session& session, const LineWords& words) {
  if (words.size() != 2) return LineOutcome::Failed(kFailure, "usage: swatch N addunnamed");
  FacadeDocument doc;
  LineOutcome failure;
  if (!Resolve(session, words[0], doc, failure)) return failure;
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  ErrorUtils::RvClearGlobalError();
  UIDList made(doc.db);
  const ErrorCode code = facade->AddAllUnnamedColors(doc.db, &made);
  if (code != kSuccess) return LineOutcome::FromGlobalError("the unnamed colors could not be named");
  for (UID uid : made) std::printf("named: %s\n", SwatchNameOf(doc.db, uid).c_str());
  std::printf("added: %d\n", made.Length());
  return LineOutcome::Done();
}

}  // namespace vlapp
