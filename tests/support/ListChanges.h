// Random list changes on a document, for the check that change records undo, redo and roll
// back exactly what whole images would: the swatch list (new swatches and tints, deletes,
// moves, renames, duplicates), the ink list (inks added and deleted, spot swatches that
// count them), a UI color list and a layer's child list (added to by their commands,
// removed from and reordered by direct changes inside a sequence), sequences of those,
// sequences and commands that fail, and undo and redo to random depths. After every operation the lists are read
// back through every query they answer, and the whole database is kept as stored bytes.
// The same choices run once with records and once with images, in fresh documents; the
// runs must agree after every operation and after a save and an open.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/ISwatchUtils.h"
#include "tests/support/DataBaseSnapshot.h"
#include "vellora/ChangeRecords.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"

namespace listchanges {

namespace fs = std::filesystem;

// The most operations one input of bytes makes: enough for nesting, failures and undo to
// meet; longer inputs would only cost time.
constexpr int32 kOpsPerInput = 80;

// Where the choices come from: a seed, or a fuzzer's bytes.
class Choices {
 public:
  virtual ~Choices() = default;
  virtual uint32 Next() = 0;
  virtual bool Done() const = 0;
  // 0 for an empty range.
  uint32 Below(uint32 n) { return n == 0 ? 0 : Next() % n; }
  int32 Below(int32 n) { return n <= 0 ? 0 : static_cast<int32>(Next() % static_cast<uint32>(n)); }
};

class SeededChoices final : public Choices {
 public:
  explicit SeededChoices(uint32 seed) : fEngine(seed) {}
  uint32 Next() override { return static_cast<uint32>(fEngine()); }
  bool Done() const override { return false; }

 private:
  std::mt19937 fEngine;
};

// Past the end every choice is 0.
class ByteChoices final : public Choices {
 public:
  ByteChoices(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
  uint32 Next() override { return fAt < fSize ? fData[fAt++] : 0; }
  bool Done() const override { return fAt >= fSize; }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fAt = 0;
};

// What a document's lists answer, as text, and the database's stored bytes.
struct Lists {
  std::string text;
  quiretest::Snapshot bytes;
};

struct RunResult {
  std::vector<std::string> ops;  // what each operation did
  std::vector<Lists> after;      // the lists after each one
  std::string reopened;          // the lists of the saved file opened again; empty unsaved
  std::string error;             // a run that could not start or save
};

// A document with a page, made the way the document list makes one, its lists reached
// afresh at every use (undo may make their objects again).
class ListDocument {
 public:
  ListDocument() : fMadeNew(true) {
    fDataBase = DBUtils::CreateDataBase(2, kTrue);
    if (!fDataBase || fDataBase->CreateNew(0) != kSuccess || fDataBase->NewUID(kDocBoss) == kInvalidUID) return;
    Find();
    if (InterfacePtr<IInkList> inks = Inks()) inks->CreateProcessInks();
    if (fWorkspace != kInvalidUID && vlhost::AddFirstSpread(fDataBase) != kInvalidUID) FindLayer();
    ErrorUtils::RvClearGlobalError();
    vlhost::CommandManager::Get().ClearHistory(fDataBase);
  }
  // The document of a saved file; the layer is the one the original had.
  ListDocument(const fs::path& file, UID layer) {
    fDataBase = DBUtils::CreateDataBase(2, kTrue);
    if (!fDataBase || fDataBase->Open(VlFile(file), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) return;
    Find();
    fLayer = layer;
    ErrorUtils::RvClearGlobalError();
  }
  ~ListDocument() {
    ErrorUtils::RvClearGlobalError();
    if (fDataBase) DBUtils::DeleteDataBase(fDataBase);
  }
  ListDocument(const ListDocument&) = delete;
  ListDocument& operator=(const ListDocument&) = delete;

  bool Ready() const { return fWorkspace != kInvalidUID && (fLayer != kInvalidUID || !fMadeNew); }
  IDataBase* db() const { return fDataBase; }
  UID Workspace() const { return fWorkspace; }
  UID Layer() const { return fLayer; }

  template <class T>
  InterfacePtr<T> Get(UID uid, RvIID iid = T::kDefaultIID) const {
    return InterfacePtr<T>(fDataBase && uid != kInvalidUID && fDataBase->IsValidUID(uid)
                               ? static_cast<T*>(fDataBase->Instantiate(uid, iid))
                               : nullptr);
  }
  InterfacePtr<ISwatchList> Swatches() const { return Get<ISwatchList>(fWorkspace, kSwatchListIID); }
  InterfacePtr<ISwatchList> UIColors() const { return Get<ISwatchList>(fWorkspace, kUIColorListIID); }
  InterfacePtr<IInkList> Inks() const { return Get<IInkList>(fWorkspace, kInkListIID); }
  InterfacePtr<IHierarchy> LayerNode() const { return Get<IHierarchy>(fLayer, kHierarchyIID); }

 private:
  void Find() {
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(fDataBase->Instantiate(fDataBase->GetRootUID(), kDocumentIID)));
    if (document && document->GetDocWorkSpace().GetDataBase() == fDataBase)
      fWorkspace = document->GetDocWorkSpace().GetUID();
  }
  void FindLayer() {
    vlhost::PageLocation where;
    if (!vlhost::FindPage(fDataBase, 0, where)) return;
    InterfacePtr<ISpread> spread(Get<ISpread>(where.spread.GetUID(), kSpreadIID));
    InterfacePtr<IHierarchy> layer(spread && spread->GetNumLayers() > 0 ? spread->QueryLayer(spread->GetNumLayers() - 1)
                                                                        : nullptr);
    if (layer) fLayer = ::GetUID(layer.get());
  }

  IDataBase* fDataBase = nullptr;
  UID fWorkspace = kInvalidUID;
  UID fLayer = kInvalidUID;
  bool fMadeNew = false;  // a new document has a layer; one opened again keeps the original's
};

// Reads every list of the document through its queries.
inline std::string ReadLists(const ListDocument& d) {
  std::string out;
  auto add = [&out](const std::string& s) { out += s; };
  auto uid = [](UID u) { return std::to_string(u.Get()); };
  auto nameOf = [&d](UID u) {
    InterfacePtr<IRenderingObject> object(d.Get<IRenderingObject>(u));
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : std::string("?");
  };

  if (InterfacePtr<ISwatchList> list = d.Swatches()) {
    const int32 n = list->CountSwatches();
    add("swatches " + std::to_string(n) + " named " + std::to_string(list->CountNamedSwatches()) + ":");
    std::set<std::string> names;
    for (int32 i = 0; i < n; ++i) {
      const UID u = list->GetNthSwatch(i).GetUID();
      const std::string name = nameOf(u);
      names.insert(name);
      add(" " + uid(u) + "'" + name + "'@" + std::to_string(list->IndexOf(u)) + "/" +
          std::to_string(list->GetDisplayPosition(u)));
    }
    add("\nnamed:");
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) add(" " + uid(list->GetNthNamedSwatch(i).GetUID()));
    add("\ndisplayed " + std::to_string(list->CountDisplayed()) + ":");
    for (int32 i = 0; i < list->CountDisplayed(); ++i) add(" " + uid(list->GetNthDisplayedSwatch(i).GetUID()));
    add("\nfound:");
    for (const std::string& name : names)
      add(" '" + name + "'=" + uid(list->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID()));
    add("\nreserved: " + uid(list->GetBlackSwatchUID()) + " " + uid(list->GetPaperSwatchUID()) + " " +
        uid(list->GetRegistrationSwatchUID()) + " " + uid(list->GetNoneSwatchUID()) + "\n");
  } else {
    add("no swatch list\n");
  }

  if (InterfacePtr<IInkList> inks = d.Inks()) {
    add("inks " + std::to_string(inks->CountInks()) + ":");
    for (int32 i = 0; i < inks->CountInks(); ++i) {
      const UID u = inks->GetNthInk(i).GetUID();
      InterfacePtr<IRvInkBossData> data(d.Get<IRvInkBossData>(u, kInkBossDataIID));
      InterfacePtr<IUIDRefCount> count(d.Get<IUIDRefCount>(u, kInkRefCountIID));
      const RvString name = data ? RvString(data->GetInkName()) : RvString();
      add(" " + uid(u) + "'" + name.GetUTF8String() + "'x" + std::to_string(count ? count->GetCount() : -1) + "#" +
          std::to_string(data ? data->GetInkOrder() : -99) + "@" + std::to_string(inks->IndexOf(u)) + "=" +
          uid(inks->FindInkByName(name).GetUID()));
    }
    add("\nsorted:");
    for (UID u : inks->GetSortedFilteredInks(0)) add(" " + uid(u));
    add("\n");
  } else {
    add("no ink list\n");
  }

  if (InterfacePtr<ISwatchList> ui = d.UIColors()) {
    add("ui colors " + std::to_string(ui->CountSwatches()) + ":");
    for (int32 i = 0; i < ui->CountSwatches(); ++i) {
      const UID u = ui->GetNthSwatch(i).GetUID();
      add(" " + uid(u) + "@" + std::to_string(ui->IndexOf(u)) + "/" + uid(ui->GetNthDisplayedSwatch(i).GetUID()));
    }
    add("\n");
  } else {
    add("no ui color list\n");
  }

  if (InterfacePtr<IHierarchy> layer = d.LayerNode()) {
    add("layer " + std::to_string(layer->GetChildCount()) + ":");
    for (int32 i = 0; i < layer->GetChildCount(); ++i) {
      const UID u = layer->GetChildUID(i);
      InterfacePtr<IHierarchy> child(d.Get<IHierarchy>(u, kHierarchyIID));
      add(" " + uid(u) + "@" + std::to_string(layer->GetChildIndex(u)) + "^" +
          uid(child ? child->GetParentUID() : UID(0xdead)));
    }
    add("\n");
  } else {
    add("no layer\n");
  }
  return out;
}

// One run of operations on one document.
class Driver {
 public:
  Driver(ListDocument& document, Choices& choices) : d(document), c(choices) {}

  // One operation, described in what it returns.
  std::string Step() {
    std::string what = Operation(0);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
    return what;
  }

 private:
  static constexpr int32 kKinds = 24;
  static constexpr int32 kHistoryKinds = 4;  // the last ones
  static constexpr int32 kMaxDepth = 2;

  std::string Operation(int32 depth) {
    // Undo and redo only at the outermost level: they are refused inside a sequence.
    const int32 kinds = depth == 0 ? kKinds : kKinds - kHistoryKinds;
    switch (c.Below(kinds)) {
      case 0:
        return NewSwatch(true);
      case 1:
        return NewSwatch(false);
      case 2:
        return NewTint();
      case 3:
        return DeleteSwatches();
      case 4:
        return MoveSwatch();
      case 5:
        return Rename();
      case 6:
        return Duplicate();
      case 7:
        return AddInk();
      case 8:
        return DeleteInk();
      case 9:
        return NewSpotSwatch();
      case 10:
        return NewUIColor();
      case 11:
        return RemoveUIColor();
      case 12:
        return MoveUIColor();
      case 13:
        return NewPageItem();
      case 14:
        return RemoveChild();
      case 15:
        return AddChild();
      case 16:
        return MoveChild();
      case 17:
        return depth < kMaxDepth ? Sequence(depth, false) : NewSwatch(true);
      case 18:
        return depth < kMaxDepth ? Sequence(depth, true) : AddInk();
      case 19:
        return depth < kMaxDepth ? FailingCommand(depth) : NewUIColor();
      case 20:
        return Undo(Depth());
      case 21:
        return Redo(Depth());
      default: {
        // Back and forward again: what a redo gives back is compared at once.
        const int32 back = Depth();
        const std::string undone = Undo(back);
        return undone + ", " + Redo(1 + c.Below(back));
      }
    }
  }

  // ---- running ----

  ErrorCode Process(ClassID cls, const IRvUnknown* target, const std::function<void(ICommand*)>& fill,
                    UIDList* made = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return kFailure;
    InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
    if (data && target) data->Set(target);
    if (fill) fill(cmd.get());
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    if (made) *made = cmd->GetItemListReference();
    return code;
  }
  // Direct changes made inside a sequence of their own, a step like a command's.
  static ErrorCode InSequence(const std::function<void()>& change) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    change();
    return CmdUtils::EndCommandSequence(sequence);
  }
  static std::string Code(ErrorCode code) { return code == kSuccess ? "" : " failed " + std::to_string(code); }

  // ---- picking ----

  std::string Name() {
    static const char* const kNames[] = {"Sky",  "Leaf",  "Clay",  "Gold",  "Teal", "Rust",
                                         "Mint", "Sky 2", "Black", "Paper", "A",    ""};
    return kNames[c.Below(12)];
  }
  UID PickSwatch(bool reservedToo = true) {
    InterfacePtr<ISwatchList> list = d.Swatches();
    if (!list) return kInvalidUID;
    std::set<uint32> reserved;
    if (!reservedToo)
      reserved = {list->GetBlackSwatchUID().Get(), list->GetPaperSwatchUID().Get(),
                  list->GetRegistrationSwatchUID().Get(), list->GetNoneSwatchUID().Get()};
    std::vector<UID> from;
    for (int32 i = 0; i < list->CountSwatches(); ++i) {
      const UID u = list->GetNthSwatch(i).GetUID();
      if (reserved.count(u.Get()) == 0) from.push_back(u);
    }
    return from.empty() ? kInvalidUID : from[static_cast<size_t>(c.Below(static_cast<int32>(from.size())))];
  }
  UID PickDisplayed() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    const int32 n = list ? list->CountDisplayed() : 0;
    return n > 0 ? list->GetNthDisplayedSwatch(c.Below(n)).GetUID() : kInvalidUID;
  }
  UID PickInk() {
    InterfacePtr<IInkList> inks = d.Inks();
    const int32 n = inks ? inks->CountInks() : 0;
    return n > 0 ? inks->GetNthInk(c.Below(n)).GetUID() : kInvalidUID;
  }
  UID PickUIColor() {
    InterfacePtr<ISwatchList> ui = d.UIColors();
    const int32 n = ui ? ui->CountSwatches() : 0;
    return n > 0 ? ui->GetNthSwatch(c.Below(n)).GetUID() : kInvalidUID;
  }
  UID PickChild() {
    InterfacePtr<IHierarchy> layer = d.LayerNode();
    const int32 n = layer ? layer->GetChildCount() : 0;
    return n > 0 ? layer->GetChildUID(c.Below(n)) : kInvalidUID;
  }
  // A page item out of the tree: one the layer gave up.
  UID PickLoose() {
    std::vector<UID> loose;
    IDataBase* db = d.db();
    for (UID u = db->GetFirstUID(); u != kInvalidUID; u = db->GetNextUID(u)) {
      if (db->GetClass(u) != kSplineItemBoss) continue;
      InterfacePtr<IHierarchy> node(d.Get<IHierarchy>(u, kHierarchyIID));
      if (node && node->GetParentUID() == kInvalidUID) loose.push_back(u);
    }
    return loose.empty() ? kInvalidUID : loose[static_cast<size_t>(c.Below(static_cast<int32>(loose.size())))];
  }

  // ---- the swatch list ----

  void FillColor(ICommand* cmd, const std::string& name, bool visible) {
    const int32 space = c.Below(2) == 0 ? kRGBColorSpace : kCMYKColorSpace;
    Q7Vector<RvReal> values;
    for (int32 i = 0; i < (space == kRGBColorSpace ? 3 : 4); ++i) values.push_back(c.Below(5) / 4.0);
    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
    InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(kProcessColorModel);
    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
    render->SetSwatchName(RvString(name, RvString::kNoTranslate));
    if (!visible) render->SetVisibility(kFalse);
  }

  // Colors made and then listed by one add: in one sequence, or as steps of their own.
  std::string NewSwatch(bool oneStep) {
    InterfacePtr<ISwatchList> list = d.Swatches();
    if (!list) return "no list";
    const int32 n = c.Below(3) == 0 ? 2 + c.Below(3) : 1;
    std::string what = oneStep ? "new swatch" : "new swatch, steps";
    UIDList made(d.db());
    ErrorCode code = kSuccess;
    auto all = [&] {
      for (int32 i = 0; i < n && code == kSuccess; ++i) {
        const std::string name = Name();
        const bool visible = c.Below(5) != 0;
        what += " '" + name + "'" + (visible ? "" : " hidden");
        UIDList one;
        code = Process(
            kNewColorCmdBoss, list.get(), [&](ICommand* cmd) { FillColor(cmd, name, visible); }, &one);
        for (UID u : one) made.Append(u);
      }
      if (code == kSuccess)
        code = Process(kAddSwatchesCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(made); });
    };
    if (oneStep)
      code = InSequence([&] {
        all();
        if (code != kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
      });
    else
      all();
    return what + Code(code);
  }

  std::string NewTint() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    const UID base = PickSwatch(false);
    if (!list || base == kInvalidUID) return "tint: no base";
    const RvReal tint = (1 + c.Below(9)) / 10.0;
    UIDList made;
    ErrorCode code = InSequence([&] {
      ErrorCode step = Process(
          kNewColorCmdBoss, list.get(),
          [&](ICommand* cmd) {
            InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
            InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
          },
          &made);
      if (step == kSuccess)
        step = Process(kAddSwatchesCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(made); });
      if (step != kSuccess) ErrorUtils::RvSetGlobalErrorCode(step);
    });
    return "tint of " + std::to_string(base.Get()) + Code(code);
  }

  std::string NewSpotSwatch() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    const UID ink = PickInk();
    if (!list || ink == kInvalidUID) return "spot: no ink";
    const std::string name = Name();
    UIDList made;
    ErrorCode code = InSequence([&] {
      ErrorCode step = Process(
          kNewColorCmdBoss, list.get(),
          [&](ICommand* cmd) {
            FillColor(cmd, name, true);
            InterfacePtr<IInkData> inks(cmd, kInkDataIID);
            inks->SetColorModel(kSpotColorModel);
            inks->SetInkUIDs(UIDList(d.db(), ink));
          },
          &made);
      if (step == kSuccess)
        step = Process(kAddSwatchesCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(made); });
      if (step != kSuccess) ErrorUtils::RvSetGlobalErrorCode(step);
    });
    return "spot '" + name + "' of ink " + std::to_string(ink.Get()) + Code(code);
  }

  std::string DeleteSwatches() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    UIDList doomed(d.db());
    for (int32 n = c.Below(4) == 0 ? 2 + c.Below(4) : 1; n > 0; --n) {
      const UID u = PickSwatch(c.Below(8) == 0);
      if (u != kInvalidUID && doomed.Location(u) < 0) doomed.Append(u);
    }
    if (!list || doomed.IsEmpty()) return "delete: nothing";
    const ErrorCode code =
        Process(kDeleteSwatchesCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(doomed); });
    std::string what = "delete";
    for (UID u : doomed) what += " " + std::to_string(u.Get());
    return what + Code(code);
  }

  std::string MoveSwatch() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    const UID swatch = PickDisplayed();
    const UID anchor = c.Below(4) == 0 ? kInvalidUID : PickDisplayed();
    if (!list || swatch == kInvalidUID) return "move: nothing shown";
    const ErrorCode code = Process(kMoveSwatchCmdBoss, list.get(), [&](ICommand* cmd) {
      cmd->SetItemList(UIDList(d.db(), swatch));
      InterfacePtr<ITargetUIDData> at(cmd, kMoveSwatchAnchorIID);
      if (at && anchor != kInvalidUID) at->SetRef(UIDRef(d.db(), anchor));
    });
    return "move " + std::to_string(swatch.Get()) + " before " + std::to_string(anchor.Get()) + Code(code);
  }

  std::string Rename() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    UIDList items(d.db());
    for (int32 n = 1 + (c.Below(4) == 0 ? 1 : 0); n > 0; --n) {
      const UID u = PickSwatch(false);
      if (u != kInvalidUID && items.Location(u) < 0) items.Append(u);
    }
    if (!list || items.IsEmpty()) return "rename: nothing";
    const std::string name = Name();
    const ErrorCode code = Process(kChangeColorCmdBoss, list.get(), [&](ICommand* cmd) {
      InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString(name, RvString::kNoTranslate));
      cmd->SetItemList(items);
    });
    std::string what = "rename";
    for (UID u : items) what += " " + std::to_string(u.Get());
    return what + " to '" + name + "'" + Code(code);
  }

  // The copies made by the duplicate command and listed by the add command, in one
  // sequence, or by the swatch utilities as the swatch commands make them.
  std::string Duplicate() {
    InterfacePtr<ISwatchList> list = d.Swatches();
    UIDList items(d.db());
    for (int32 n = 1 + c.Below(3); n > 0; --n) {
      const UID u = PickSwatch(false);
      if (u != kInvalidUID) items.Append(u);
    }
    if (!list || items.IsEmpty()) return "duplicate: nothing";
    std::string what = "duplicate";
    for (UID u : items) what += " " + std::to_string(u.Get());
    if (c.Below(2) == 0) {
      Utils<ISwatchUtils> utils;
      if (!utils) return "no swatch utilities";
      const bool16 unnamed = c.Below(4) == 0 ? kTrue : kFalse;
      const UIDList copies = utils->DuplicateSwatches(items, list.get(), unnamed, kFalse, kFalse, 1,
                                                      RvString("", RvString::kNoTranslate), kFalse, kFalse, 0);
      return what + " through the utilities" + (unnamed ? " unnamed" : "") + ", " + std::to_string(copies.Length()) +
             " copies" + Code(ErrorUtils::RvGetGlobalErrorCode());
    }
    UIDList copies;
    const ErrorCode code = InSequence([&] {
      ErrorCode step = Process(
          kDuplicateSwatchCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(items); }, &copies);
      UIDList listed(d.db());
      for (UID u : copies)
        if (u != kInvalidUID) listed.Append(u);
      if (step == kSuccess && !listed.IsEmpty())
        step = Process(kAddSwatchesCmdBoss, list.get(), [&](ICommand* cmd) { cmd->SetItemList(listed); });
      if (step != kSuccess) ErrorUtils::RvSetGlobalErrorCode(step);
    });
    return what + Code(code);
  }

  // ---- the ink list ----

  std::string AddInk() {
    InterfacePtr<IInkList> inks = d.Inks();
    if (!inks) return "no ink list";
    static const char* const kInks[] = {"Gold", "Teal", "Rust", "Violet", "Process Cyan", "Process Black"};
    const std::string name = kInks[c.Below(6)];
    const bool process = name.rfind("Process", 0) == 0;
    const int32 order = c.Below(3) == 0 ? -1 : c.Below(8);
    const ErrorCode code = Process(kAddInkCmdBoss, inks.get(), [&](ICommand* cmd) {
      InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
      data->SetInkName(RvString(name, RvString::kNoTranslate));
      data->SetProcessInk(process ? kTrue : kFalse);
      data->SetInkOrder(order);
    });
    return "ink '" + name + "' order " + std::to_string(order) + Code(code);
  }

  std::string DeleteInk() {
    InterfacePtr<IInkList> inks = d.Inks();
    const UID ink = PickInk();
    if (!inks || ink == kInvalidUID) return "delete ink: none";
    const ErrorCode code =
        Process(kDeleteInkCmdBoss, inks.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(d.db(), ink)); });
    return "delete ink " + std::to_string(ink.Get()) + Code(code);
  }

  // ---- the UI color list ----

  std::string NewUIColor() {
    InterfacePtr<ISwatchList> ui = d.UIColors();
    if (!ui) return "no ui color list";
    const ErrorCode code = Process(kNewUIColorCmdBoss, ui.get(), [&](ICommand* cmd) {
      InterfacePtr<IColorData>(cmd, kColorDataIID)
          ->SetColorData(kRGBColorSpace, Q7Vector<RvReal>{c.Below(3) / 2.0, c.Below(3) / 2.0, c.Below(3) / 2.0});
    });
    return "new ui color" + Code(code);
  }

  std::string RemoveUIColor() {
    const UID color = PickUIColor();
    if (color == kInvalidUID) return "remove ui color: none";
    const ErrorCode code = InSequence([&] {
      if (InterfacePtr<ISwatchList> ui = d.UIColors()) ui->RemoveSwatch(color);
    });
    return "remove ui color " + std::to_string(color.Get()) + Code(code);
  }

  std::string MoveUIColor() {
    InterfacePtr<ISwatchList> ui = d.UIColors();
    const int32 n = ui ? ui->CountSwatches() : 0;
    if (n < 2) return "move ui color: too few";
    const int32 from = c.Below(n), to = c.Below(n);
    const ErrorCode code = InSequence([&] {
      if (InterfacePtr<ISwatchList> list = d.UIColors()) list->MoveSwatch(from, to);
    });
    return "move ui color " + std::to_string(from) + " to " + std::to_string(to) + Code(code);
  }

  // ---- the layer's children ----

  std::string NewPageItem() {
    if (d.Layer() == kInvalidUID) return "no layer";
    const RvReal x = c.Below(10) * 10.0;
    const ErrorCode code = Process(kNewPageItemCmdBoss, nullptr, [&](ICommand* cmd) {
      InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
      if (data) data->Set(d.db(), kSplineItemBoss, {RvPoint(x, 20), RvPoint(x + 50, 70)}, d.Layer());
    });
    return "new page item" + Code(code);
  }

  std::string RemoveChild() {
    const UID child = PickChild();
    if (child == kInvalidUID) return "remove child: none";
    const ErrorCode code = InSequence([&] {
      if (InterfacePtr<IHierarchy> layer = d.LayerNode()) layer->RemoveChild(child);
    });
    return "remove child " + std::to_string(child.Get()) + Code(code);
  }

  std::string AddChild() {
    InterfacePtr<IHierarchy> layer = d.LayerNode();
    const UID loose = PickLoose();
    if (!layer || loose == kInvalidUID) return "add child: none loose";
    const int32 at = c.Below(4) == 0 ? IHierarchy::kAtEnd : c.Below(layer->GetChildCount() + 1);
    const ErrorCode code = InSequence([&] {
      if (InterfacePtr<IHierarchy> node = d.LayerNode()) node->AddChild(loose, at);
    });
    return "add child " + std::to_string(loose.Get()) + " at " + std::to_string(at) + Code(code);
  }

  std::string MoveChild() {
    InterfacePtr<IHierarchy> layer = d.LayerNode();
    const UID child = PickChild();
    if (!layer || child == kInvalidUID) return "move child: none";
    const int32 at = c.Below(layer->GetChildCount());
    const ErrorCode code = InSequence([&] {
      if (InterfacePtr<IHierarchy> node = d.LayerNode(); node && node->RemoveChild(child)) node->AddChild(child, at);
    });
    return "move child " + std::to_string(child.Get()) + " to " + std::to_string(at) + Code(code);
  }

  // ---- nesting, failures, undo and redo ----

  // Several operations as one step; a failing one ends with an error, so that the
  // sequence rolls back all of them.
  std::string Sequence(int32 depth, bool fail) {
    const int32 n = 2 + c.Below(3);
    std::string what = fail ? "failing sequence {" : "sequence {";
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int32 i = 0; i < n; ++i) {
      what += " " + Operation(depth + 1) + ";";
      // What one of them left is the sequence's to see at its end.
      if (!fail) ErrorUtils::RvClearGlobalError();
    }
    if (fail) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const ErrorCode code = CmdUtils::EndCommandSequence(sequence);
    return what + " }" + Code(code);
  }

  // A failure struck at some point of the next operation's commands.
  std::string FailingCommand(int32 depth) {
    static const vlhost::FailurePoint kPoints[] = {vlhost::FailurePoint::kAnyDo, vlhost::FailurePoint::kOutermostDo,
                                                   vlhost::FailurePoint::kNestedDo, vlhost::FailurePoint::kSequence,
                                                   vlhost::FailurePoint::kSwatchCommandDo};
    const int32 point = c.Below(5);
    const int32 skip = c.Below(3);
    vlhost::CommandManager::Get().InjectFailure({kPoints[point], kFailure, kInvalidClass, skip});
    const std::string what = Operation(depth + 1);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    return "failure at " + std::to_string(point) + " after " + std::to_string(skip) + ": " + what;
  }

  // Mostly a step or two, now and then a dozen.
  int32 Depth() { return 1 + c.Below(c.Below(4) == 0 ? 12 : 3); }

  std::string Undo(int32 want) {
    auto& manager = vlhost::CommandManager::Get();
    int32 done = 0;
    while (done < want && manager.CountUndoSteps(d.db()) > 0 && manager.Undo(d.db()) == kSuccess) ++done;
    return "undo " + std::to_string(done);
  }

  std::string Redo(int32 want) {
    auto& manager = vlhost::CommandManager::Get();
    int32 done = 0;
    while (done < want && manager.CountRedoSteps(d.db()) > 0 && manager.Redo(d.db()) == kSuccess) ++done;
    return "redo " + std::to_string(done);
  }

  ListDocument& d;
  Choices& c;
};

// Up to maxOps operations on a fresh document with records on or off; the lists after
// each, then those of the document saved to file and opened again (no save for an empty
// path).
inline RunResult RunChanges(Choices& choices, int32 maxOps, bool records, const fs::path& file) {
  RunResult result;
  const bool was = vlhost::ChangeRecordsEnabled();
  vlhost::SetChangeRecordsEnabled(records);
  UID layer = kInvalidUID;
  {
    ListDocument document;
    if (!document.Ready()) {
      result.error = "no document";
    } else {
      layer = document.Layer();
      Driver driver(document, choices);
      for (int32 i = 0; i < maxOps && !choices.Done(); ++i) {
        result.ops.push_back(driver.Step());
        result.after.push_back({ReadLists(document), quiretest::TakeSnapshot(document.db())});
      }
      if (!file.empty() && document.db()->SaveAs(VlFile(file), kFalse) != kSuccess) result.error = "not saved";
    }
  }
  if (result.error.empty() && !file.empty()) {
    ListDocument reopened(file, layer);
    if (reopened.Ready())
      result.reopened = ReadLists(reopened);
    else
      result.error = "not opened again";
  }
  ErrorUtils::RvClearGlobalError();
  vlhost::SetChangeRecordsEnabled(was);
  return result;
}

// The first line where two texts differ, both ways.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto line = [at](const std::string& s) {
    const size_t begin = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "  records: " + line(a) + "\n  images:  " + line(b) + "\n";
}

// Empty when the two runs agree after every operation and after the reopen; else where
// they first part, with the operations that led there.
inline std::string Compare(const RunResult& records, const RunResult& images) {
  if (!records.error.empty() || !images.error.empty()) return "run: " + records.error + " / " + images.error;
  auto history = [&](size_t upTo) {
    std::string out;
    for (size_t i = upTo > 8 ? upTo - 8 : 0; i <= upTo && i < records.ops.size(); ++i)
      out += "  " + std::to_string(i) + ": " + records.ops[i] +
             (i < images.ops.size() && images.ops[i] != records.ops[i] ? "  (images: " + images.ops[i] + ")" : "") +
             "\n";
    return out;
  };
  const size_t n = std::min(records.after.size(), images.after.size());
  for (size_t i = 0; i < n; ++i) {
    if (records.after[i].text != images.after[i].text)
      return "the lists differ after operation " + std::to_string(i) + ":\n" +
             FirstDifference(records.after[i].text, images.after[i].text) + history(i);
    if (records.after[i].bytes != images.after[i].bytes) {
      std::string which;
      for (const auto& [uid, bytes] : records.after[i].bytes) {
        auto it = images.after[i].bytes.find(uid);
        if (it == images.after[i].bytes.end() || it->second != bytes) {
          which = std::to_string(uid);
          break;
        }
      }
      if (which.empty()) which = "one only the images have";
      return "the stored objects differ after operation " + std::to_string(i) + " (object " + which + "):\n" +
             history(i);
    }
  }
  if (records.after.size() != images.after.size()) return "the runs made different numbers of operations";
  if (records.reopened != images.reopened)
    return "the saved documents differ when opened again:\n" + FirstDifference(records.reopened, images.reopened);
  return "";
}

// The choices that make runs of one seed or one input alike.
inline std::string CompareRecordsWithImages(const std::function<std::unique_ptr<Choices>()>& make, int32 maxOps,
                                            const fs::path& folder) {
  std::error_code ignored;
  const fs::path withRecords = folder.empty() ? fs::path() : folder / "records.vldoc";
  const fs::path withImages = folder.empty() ? fs::path() : folder / "images.vldoc";
  if (!folder.empty()) {
    fs::remove(withRecords, ignored);
    fs::remove(withImages, ignored);
  }
  std::unique_ptr<Choices> first = make();
  const RunResult records = RunChanges(*first, maxOps, true, withRecords);
  std::unique_ptr<Choices> second = make();
  const RunResult images = RunChanges(*second, maxOps, false, withImages);
  if (!folder.empty()) {
    fs::remove(withRecords, ignored);
    fs::remove(withImages, ignored);
  }
  return Compare(records, images);
}

}  // namespace listchanges
