// A document with its swatch, ink and UI color lists, commands run the way callers run
// them, and byte snapshots of the whole database for undo and redo.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "documents/DataBaseCheck.h"
#include "documents/DocumentFixture.h"
#include "support/DataBaseSnapshot.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/MemXferBytes.h"
#include "vellora/PersistUtils.h"
#include "vellora/StreamUtil.h"
#include "vlhost/CommandManager.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"

namespace colortest {

using quiretest::Snapshot;
using quiretest::TakeSnapshot;

class ColorFixture : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    Bind(NewDocument());
  }

  // The fixture on that document: its database, workspace and lists.
  void Bind(IDocument* doc) {
    ASSERT_TRUE(doc);
    document = doc;
    db = GetDataBase(document);
    workspace = document->GetDocWorkSpace().GetUID();
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kSwatchListIID));
    inks = InterfacePtr<IInkList>(At<IInkList>(workspace, kInkListIID));
    uiColors = InterfacePtr<ISwatchList>(At<ISwatchList>(workspace, kUIColorListIID));
    ASSERT_TRUE(swatches && inks && uiColors);
  }
  // What a test that changes a list directly, not through commands, leaves in the file.
  enum class Left { kNothing, kUnlistedObjects };
  // Saves the document as file in the test's folder, closes every document and works on
  // the file opened again, which the database check calls sound.
  void SaveAndReopen(const char* file, Left left = Left::kNothing) {
    const std::filesystem::path path = folder / file;
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    List()->CloseAllDocs();
    if (left == Left::kNothing) {
      EXPECT_EQ(checktest::CheckFile(path), std::vector<std::string>()) << file;
    }
    Bind(OpenDocument(path));
  }

  template <class T>
  T* At(UID uid, RvIID iid = T::kDefaultIID) const {
    return uid == kInvalidUID ? nullptr : static_cast<T*>(db->Instantiate(uid, iid));
  }
  template <class T>
  InterfacePtr<T> Get(UID uid, RvIID iid = T::kDefaultIID) const {
    return InterfacePtr<T>(At<T>(uid, iid));
  }

  // A command on the target; fill sets its data; answers ProcessCommand's code.
  ErrorCode Run(ClassID cls, IRvUnknown* target, const std::function<void(ICommand*)>& fill,
                UIDList* items = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    EXPECT_TRUE(cmd) << ToString(cls);
    if (!cmd) return kFailure;
    InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
    if (data && target) data->Set(target);
    if (fill) fill(cmd.get());
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    if (items) *items = cmd->GetItemListReference();
    ErrorUtils::RvClearGlobalError();
    return code;
  }

  // A new color through NewColorCmd, listed through AddSwatchesCmd.
  UID NewColor(const std::string& name, int32 space, Q7Vector<RvReal> values, int32 model = kProcessColorModel,
               bool visible = true) {
    UIDList made;
    const ErrorCode code = Run(
        kNewColorCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(space, values);
          InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(model);
          InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
          render->SetSwatchName(RvString(name, RvString::kNoTranslate));
          if (!visible) render->SetVisibility(kFalse);
        },
        &made);
    EXPECT_EQ(code, kSuccess) << name;
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  UID NewTint(UID base, RvReal tint) {
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(base);
                    InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID)->SetTint(tint);
                  },
                  &made),
              kSuccess);
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  void AddToList(const UIDList& items) {
    EXPECT_EQ(Run(kAddSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(items); }), kSuccess);
  }

  UID AddInk(const std::string& name, int32 order = -1, bool process = false, UID alias = kInvalidUID) {
    UIDList made;
    Run(
        kAddInkCmdBoss, inks.get(),
        [&](ICommand* cmd) {
          InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
          data->SetInkName(RvString(name, RvString::kNoTranslate));
          data->SetInkOrder(order);
          data->SetProcessInk(process);
          data->SetAliasInkUID(alias);
        },
        &made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }

  std::string Name(UID uid) const {
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(uid));
    return object ? RvString(object->GetSwatchName()).GetUTF8String() : "";
  }
  std::string InkName(UID uid) const {
    InterfacePtr<IRvInkBossData> ink(Get<IRvInkBossData>(uid));
    return ink ? RvString(ink->GetInkName()).GetUTF8String() : "";
  }
  int32 Refs(UID ink) const {
    InterfacePtr<IUIDRefCount> count(Get<IUIDRefCount>(ink, kInkRefCountIID));
    return count ? count->GetCount() : -99;
  }
  int32 Order(UID ink) const {
    InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
    return data ? data->GetInkOrder() : -99;
  }
  // A swatch's inks and color model, an ink's alias.
  UIDList InksOf(UID swatch) const {
    InterfacePtr<IInkData> data(Get<IInkData>(swatch));
    return data ? data->GetInkUIDs() : UIDList(db);
  }
  int32 ModelOf(UID swatch) const {
    InterfacePtr<IInkData> data(Get<IInkData>(swatch));
    return data ? data->GetColorModel() : -99;
  }
  UID AliasOf(UID ink) const {
    InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
    return data ? data->GetAliasInkUID() : kInvalidUID;
  }

  // Names in list order and in display order.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (int32 i = 0; i < swatches->CountSwatches(); ++i) names.push_back(Name(swatches->GetNthSwatch(i).GetUID()));
    return names;
  }
  std::vector<std::string> DisplayNames() const {
    std::vector<std::string> names;
    for (int32 i = 0; i < swatches->CountDisplayed(); ++i)
      names.push_back(Name(swatches->GetNthDisplayedSwatch(i).GetUID()));
    return names;
  }
  std::vector<std::string> InkNames(const UIDList& list) const {
    std::vector<std::string> names;
    for (UID uid : list) names.push_back(InkName(uid));
    return names;
  }
  std::vector<std::string> InkListNames() const {
    std::vector<std::string> names;
    for (int32 i = 0; i < inks->CountInks(); ++i) names.push_back(InkName(inks->GetNthInk(i).GetUID()));
    return names;
  }

  // Undo puts the database back to before, redo to after, byte for byte.
  void ExpectUndoRedo(const Snapshot& before, int32 steps = 1) {
    const Snapshot after = TakeSnapshot(db);
    auto& manager = vlhost::CommandManager::Get();
    for (int32 i = 0; i < steps; ++i) ASSERT_EQ(manager.Undo(db), kSuccess);
    EXPECT_TRUE(TakeSnapshot(db) == before) << "undo";
    for (int32 i = 0; i < steps; ++i) ASSERT_EQ(manager.Redo(db), kSuccess);
    EXPECT_TRUE(TakeSnapshot(db) == after) << "redo";
  }

  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  UID workspace = kInvalidUID;
  InterfacePtr<ISwatchList> swatches;
  InterfacePtr<IInkList> inks;
  InterfacePtr<ISwatchList> uiColors;
};

}  // namespace colortest
