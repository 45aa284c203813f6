// The lines that ask what colors depend on: the swatches a swatch refers to, and the inks
// a set of colors uses, collected onto the document's ink list.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/IInkResourceData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IInkResources.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchReferenceData.h"
#include "vellora/ObjectModel.h"

namespace vlapp {
namespace {

// Answers two session lines that follow what swatches depend on: RunSwatchRefsLine prints the
// swatches that one swatch refers to, and RunInkUseLine prints the inks that a group of swatches
// uses. Both start with ListsOf, which fills this struct from the workspace of a document or of
// the application, then turn names into UIDs through FindSwatchWord and open the objects behind
// them with At. A UID means something only within its own database, so db has to be the one the
// two lists live in.
struct Lists {
  IDataBase* db = nullptr;
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<IInkList> inks;
};

// The lists of document N, or of the application for "app".
bool ListsOf(Session& session, const std::string& word, Lists& lists, LineOutcome& failure) {
  InterfacePtr<IRvUnknown> owner;
  if (word == kSessionWord) {
    ISession* s = GetExecutionContextSession();
    owner = InterfacePtr<IRvUnknown>(s ? s->QueryWorkspace() : nullptr);
  } else {
    // ResolveDocument puts its reason in failure when it returns null, so this path adds no
    // message of its own.
    IDocument* document = session.ResolveDocument(word, failure);
    if (!document) return false;
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* db = workspace.GetDataBase();
    owner = InterfacePtr<IRvUnknown>(db ? db->Instantiate(workspace.GetUID(), kRvUnknownIID) : nullptr);
  }
  // Both branches meet here. Database and lists all come from the one owner, so a UID found in a
  // list can be opened in lists.db; if one of the three is missing, the whole lookup fails.
  lists.db = ::GetDataBase(owner.get());
  lists.swatches = InterfacePtr<ISwatchList>(owner, kSwatchListIID);
  lists.inks = InterfacePtr<IInkList>(owner, kInkListIID);
  if (lists.db && lists.swatches && lists.inks) return true;
  failure = LineOutcome::Failed(kFailure, word == kSessionWord ? "the application's lists keep no swatches"
                                                               : "document " + word + " has no color lists");
  return false;
}

// Gives an empty pointer for a null database or kInvalidUID, so callers test the result instead of
// the arguments. The static_cast checks nothing at run time: an iid passed explicitly must be the
// one that belongs to T.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

std::string SwatchName(IDataBase* db, UID uid) {
  InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
  return object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
}

}  // namespace

// swatch N refs NAME
LineOutcome RunSwatchRefsLine(Session& session, const LineWords& words) {
  if (words.size() != 3) return LineOutcome::Failed(kFailure, "swatch N refs NAME");
  Lists lists;
  LineOutcome failure;
  if (!ListsOf(session, words[0], lists, failure)) return failure;
  const UID swatch = FindSwatchWord(*lists.swatches, words[2]);
  if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[2]);
  InterfacePtr<ISwatchReferenceData> references(At<ISwatchReferenceData>(lists.db, swatch));
  if (!references) return LineOutcome::Failed(kFailure, words[2] + " is no color swatch: it refers to nothing");
  // The list is bound to the same database as the swatch, because the UIDs collected into it are
  // opened there again for their names.
  UIDList referred(lists.db);
  references->CollectReferencedSwatches(&referred);
  if (referred.IsEmpty()) std::printf("refers to: none\n");
  for (UID uid : referred) std::printf("refers to: %s %s\n", Hex(uid.Get()).c_str(), SwatchName(lists.db, uid).c_str());
  return LineOutcome::Done();
}

// ink N use NAME...
LineOutcome RunInkUseLine(Session& session, const LineWords& words) {
  if (words.size() < 3) return LineOutcome::Failed(kFailure, "ink N use NAME...");
  Lists lists;
  LineOutcome failure;
  if (!ListsOf(session, words[0], lists, failure)) return failure;
  InterfacePtr<IInkResourceData> collector(CreateObject<IInkResourceData>(kInkResourceDataBoss));
  if (!collector) return LineOutcome::Failed(kFailure, "the ink collector is not available");
  // The collector needs both lists before the first CollectInks call, which is handed nothing but
  // the collector.
  collector->SetLists(lists.inks.get(), lists.swatches.get());
  // One collector serves all the names, so "1 use Red Blue" handles words 2 and 3 and prints one
  // joint result. A bad name ends the line before anything is printed.
  for (size_t i = 2; i < words.size(); ++i) {
    const UID swatch = FindSwatchWord(*lists.swatches, words[i]);
    if (swatch == kInvalidUID) return LineOutcome::Failed(kFailure, "no swatch named " + words[i]);
    InterfacePtr<IInkResources> resources(At<IInkResources>(lists.db, swatch));
    if (!resources) return LineOutcome::Failed(kFailure, words[i] + " uses no inks of its own: it is no color");
    resources->CollectInks(collector.get());
  }
  if (collector->CountInks() == 0) std::printf("uses: none\n");
  for (int32 i = 0; i < collector->CountInks(); ++i) {
    const UID ink = collector->GetNthInk(i);
    InterfacePtr<IRvInkBossData> data(At<IRvInkBossData>(lists.db, ink));
    // The temporary strings live until the end of this statement, which keeps c_str() valid during
    // the call. An ink without ink data still gets its line, with an empty name.
    std::printf("uses: %s %s\n", Hex(ink.Get()).c_str(),
                data ? RvString(data->GetInkName()).GetUTF8String().c_str() : "");
  }
  return LineOutcome::Done();
}

}  // namespace vlapp
