// Power cuts while a document with page items is saved through the document: a child
// process adds page items by command and saves, with the power cut at one flush, then at
// the next, until the save finishes (the power then cut right after it). After each cut a
// fresh "vellora check" finds the document sound, with the objects of the old content or
// of the new, whatever subset of the writes not flushed the disk kept.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "VelloraDocuments.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "support/PowerCut.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/Render.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;

constexpr ClassID kDocBoss{0xe01};

InterfacePtr<IDocumentList> DocumentList() {
  InterfacePtr<IRvUnknown> app(GetExecutionContextSession()->QueryApplication());
  return InterfacePtr<IDocumentList>(app.get(), UseDefaultIID());
}

// Rectangles on the first page's item layer, each made by the new-page-item command.
void AddItems(IDataBase* db, int32 count) {
  vlhost::PageLocation where;
  vlhost::FindPage(db, 0, where);
  InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
  InterfacePtr<IHierarchy> layer(spread->QueryLayer(spread->GetNumLayers() - 1));
  for (int32 i = 0; i < count; ++i) {
    const RvPoint origin(where.bounds.Left() + 5 * i, where.bounds.Top() + 3 * i);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    data->Set(db, kSplineItemBoss, {origin, origin + RvPoint(20, 10)}, ::GetUID(layer.get()));
    CmdUtils::ProcessCommand(command.get());
  }
}

struct DocSave {
  const char* name;
  std::function<ErrorCode(IDocument* doc, const fs::path& target)> save;
  bool toTarget;
};

const DocSave kDocSaves[] = {
    {"save", [](IDocument* doc, const fs::path&) { return doc->Save(); }, false},
    {"save as", [](IDocument* doc, const fs::path& target) { return doc->SaveAs(VlFile(target)); }, true},
    {"save a copy", [](IDocument* doc, const fs::path& target) { return doc->SaveACopy(VlFile(target)); }, true},
};

class DocumentPowerCutTest : public velloratest::VelloraTest, public testing::WithParamInterface<DocSave> {
 protected:
  // "objects: N" of a check that finds the file sound; -1 otherwise.
  int32 SoundObjects(const fs::path& path) {
    const quiretest::Outcome run = Vellora({"check", path.string()});
    const std::vector<std::string> all = Lines(run.out, "");
    const std::vector<std::string> counts = Lines(run.out, "objects: ");
    if (run.exitCode != 0 || all.empty() || all.back() != "sound" || counts.size() != 1) return -1;
    return std::stoi(counts.front().substr(std::string("objects: ").size()));
  }
};

TEST_P(DocumentPowerCutTest, EveryCutLeavesADocumentThatChecksSound) {
  const DocSave& save = GetParam();
  const fs::path pristine = Documents() / "pristine.vldb";
  {
    InterfacePtr<IDocumentList> list = DocumentList();
    IDocument* doc = list->NewDoc(kDocBoss, 0, nullptr, 1);
    IDataBase* db = ::GetDataBase(doc);
    vlhost::AddFirstSpread(db);
    AddItems(db, 10);
    ASSERT_EQ(doc->SaveAs(VlFile(pristine)), kSuccess);
    list->CloseDoc(doc);
  }
  const int32 before = SoundObjects(pristine);
  ASSERT_GT(before, 10);
  const fs::path doc = Documents() / "doc.vldb";
  const fs::path target = Documents() / "target.vldb";
  const fs::path image = Documents().parent_path() / "cut.image";
  auto reset = [&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Documents(), ec))
      if (entry.path() != pristine) fs::remove(entry.path(), ec);
    fs::copy_file(pristine, doc, ec);
    fs::copy_file(pristine, target, ec);
  };
  int cuts = 0;
  for (int at = 1;; ++at) {
    ASSERT_LT(at, 100) << "the save never finished";
    reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IDocument* opened = DocumentList()->OpenDoc(VlFile(doc), Q7::kSuppressUI, kTrue, 0, kTrue, 1);
      if (!opened) ::_exit(3);
      AddItems(::GetDataBase(opened), 5);
      powercut::Ledger& ledger = powercut::ArmChild(at, image);
      const ErrorCode saved = save.save(opened, target);
      ledger.CutNow(saved == kSuccess ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << save.name << " at flush " << at;
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == powercut::kCutStatus) << save.name << " at flush " << at << ": " << code;
    powercut::Image cut;
    ASSERT_TRUE(cut.Load(image)) << save.name << " at flush " << at;
    // Each check is a process of its own: random subsets only, beside none and all.
    std::vector<std::vector<bool>> subsets = powercut::Subsets(cut.Units(), static_cast<uint32_t>(at), 6);
    if (subsets.size() > 7) subsets.erase(subsets.begin() + 1, subsets.end() - 6);
    subsets.emplace_back(cut.Units(), true);
    for (const std::vector<bool>& kept : subsets) {
      reset();
      cut.Keep(kept);
      const int32 objects = SoundObjects(save.toTarget ? target : doc);
      if (save.toTarget) {
        EXPECT_EQ(SoundObjects(doc), before) << save.name << " at flush " << at << " with " << cut.Describe(kept);
      }
      if (code == 0)
        EXPECT_EQ(objects, before + 5) << save.name << ": the finished save, the power cut after it, with "
                                       << cut.Describe(kept);
      else
        EXPECT_TRUE(objects == before || objects == before + 5)
            << save.name << ": cut at flush " << at << " left "
            << (objects < 0 ? "a file that is not sound" : "other objects") << " with " << cut.Describe(kept);
    }
    if (code == 0) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 2) << save.name;
}

INSTANTIATE_TEST_SUITE_P(Saves, DocumentPowerCutTest, testing::ValuesIn(kDocSaves), [](const auto& info) { return powercut::TestName(info.param.name); });

}  // namespace
