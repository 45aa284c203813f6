// What a document keeps of how it is worked on: its zero point (in its workspace) and its
// active layer (on the document), each stored and changed by a command with undo.
#include <cmath>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IActiveLayer.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IRvStream.h"
#include "vellora/IZeroPointPrefs.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Preferences.h"

namespace {

// Stores a document's zero point and its active layer and changes each through a command. The
// caller fills the command's data interface; the command finds the storing interface by way of the
// document's database, checks the new value and passes it to the setter, which calls PreDirty
// before it changes the field. The setters take what they are given, so finite coordinates and
// membership in the layer list are checked in the commands.
constexpr ImplementationID kZeroPointPrefsImpl{0xf2a51};
constexpr ImplementationID kZeroPointCmdDataImpl{0xf2a52};
constexpr ImplementationID kSetZeroPointCmdImpl{0xf2a53};
constexpr ImplementationID kActiveLayerImpl{0xf2a54};
constexpr ImplementationID kSetActiveLayerCmdDataImpl{0xf2a55};
constexpr ImplementationID kSetActiveLayerCmdImpl{0xf2a56};

class ZeroPointPrefs : public CRvUnknown<IZeroPointPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  RvPoint GetZeroPoint() const override { return fPoint; }
  void SetZeroPoint(const RvPoint& point) override {
    PreDirty();
    fPoint = point;
  }

  // Two reals; a point that does not read whole, or is no finite number, leaves the one
  // before.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    // Both coordinates go through locals that start with the stored point. The same calls
    // therefore serve writing, and a read that fails after x does not leave a new x beside an old
    // y.
    double x = fPoint.X(), y = fPoint.Y();
    stream->XferReal(x);
    stream->XferReal(y);
    if (stream->IsReading() && !stream->GetError() && std::isfinite(x) && std::isfinite(y)) fPoint = RvPoint(x, y);
  }

 private:
  RvPoint fPoint{0.0, 0.0};
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ZeroPointPrefs, kZeroPointPrefsImpl);

class ZeroPointCmdData : public CRvUnknown<IZeroPointCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  // The integer is kept for whoever asks the data for it; SetZeroPointCmd does not read it.
  void Set(const UIDRef& document, const RvPoint& point, int32 value) override {
    fDocument = document;
    fPoint = point;
    fValue = value;
  }
  UIDRef GetDocument() const override { return fDocument; }
  RvPoint GetPoint() const override { return fPoint; }
  int32 GetValue() const override { return fValue; }

 private:
  UIDRef fDocument;
  RvPoint fPoint{0.0, 0.0};
  int32 fValue = 0;
};
VL_HOST_IMPLEMENTATION(ZeroPointCmdData, kZeroPointCmdDataImpl);

class SetZeroPointCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Set Zero Point", RvString::kNoTranslate); }
  void SetUpTarget() override {
    InterfacePtr<IZeroPointCmdData> data(this, UseDefaultIID());
    if (IDataBase* db = data ? data->GetDocument().GetDataBase() : nullptr) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<IZeroPointCmdData> data(this, UseDefaultIID());
    IDataBase* db = data ? data->GetDocument().GetDataBase() : nullptr;
    InterfacePtr<IRvUnknown> workspace(db ? vlhost::QueryDataBaseWorkspace(db) : nullptr);
    InterfacePtr<IZeroPointPrefs> prefs(workspace, UseDefaultIID());
    const RvPoint point = data ? data->GetPoint() : RvPoint();
    // Each pointer above is null when the one before it is, so a valid prefs also proves that data
    // is valid for the use further down. Numbers that are not finite are refused here, since
    // SetZeroPoint would store them.
    if (!prefs || !std::isfinite(point.X()) || !std::isfinite(point.Y()))
      return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    prefs->SetZeroPoint(point);
    // The document becomes the command's item list once the change is made, so the list tells what
    // was changed.
    SetItemList(UIDList(data->GetDocument()));
  }
};
VL_HOST_IMPLEMENTATION(SetZeroPointCmd, kSetZeroPointCmdImpl);

// The layer list sits on the database's root object; without a database or a valid root the
// pointer is empty, which callers must test.
InterfacePtr<IDocumentLayers> LayersOf(IDataBase* db) {
  return InterfacePtr<IDocumentLayers>(
      db && db->IsValidUID(db->GetRootUID()) ? static_cast<IDocumentLayers*>(db->Instantiate(db->GetRootUID(), kDocumentLayersIID))
                                             : nullptr);
}

class ActiveLayer : public CRvUnknown<IActiveLayer> {
 public:
  using CRvUnknown::CRvUnknown;
  UID GetActiveLayerUID() const override {
    InterfacePtr<IDocumentLayers> layers = LayersOf(::GetDataBase(this));
    if (!layers) return kInvalidUID;
    // The stored UID can name a layer that has since left the document, or be unset in a new one.
    // The answer then falls back to the first layer while the stored value stays as it is.
    return layers->IndexOfLayer(fLayer) >= 0 ? fLayer : layers->GetNthLayerUID(0);
  }
  // Membership is not tested here; a UID that is not in the layer list is stored, and the getter
  // answers with the first layer instead.
  void SetActiveLayer(UID layer) override {
    PreDirty();
    fLayer = layer;
  }

  // A reference, followed only through the document's layer list.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    UID layer = fLayer;
    stream->XferReference(layer);
    if (stream->IsReading() && !stream->GetError()) fLayer = layer;
  }

 private:
  UID fLayer = kInvalidUID;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ActiveLayer, kActiveLayerImpl);

class SetActiveLayerCmdData : public CRvUnknown<ISetActiveLayerCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(const UIDRef& document, IRvUnknown* viewData) override {
    fDocument = document;
    // The smart pointer releases what it holds, so it needs a reference of its own. Taking it
    // before the reset also keeps the object alive when the same view is set again.
    if (viewData) viewData->AddRef();
    fView.reset(viewData);
  }
  UIDRef GetDocument() const override { return fDocument; }
  // Lends the pointer without adding a reference: it holds good as long as this data keeps the
  // view, and a caller who needs it longer must add one.
  IRvUnknown* GetViewData() const override { return fView.get(); }

 private:
  UIDRef fDocument;
  InterfacePtr<IRvUnknown> fView;
};
VL_HOST_IMPLEMENTATION(SetActiveLayerCmdData, kSetActiveLayerCmdDataImpl);

// The layer of its item list becomes the document's active layer; a layer that is not
// one of the document's is refused.
class SetActiveLayerCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Set Active Layer", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = DocumentDataBase()) SetTarget(db);
  }
  void Do() override {
    IDataBase* db = DocumentDataBase();
    const UIDList& items = GetItemListReference();
    InterfacePtr<IDocumentLayers> layers = LayersOf(db);
    InterfacePtr<IActiveLayer> active(db ? static_cast<IActiveLayer*>(db->Instantiate(db->GetRootUID(), kActiveLayerIID)) : nullptr);
    // The tests run from left to right: the length is checked before At(0) is read, and the
    // databases are compared before the UID is looked up, because the same UID value can name
    // something else in another database.
    if (!layers || !active || items.Length() != 1 || items.GetDataBase() != db || layers->IndexOfLayer(items.At(0)) < 0)
      return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    active->SetActiveLayer(items.At(0));
  }

 private:
  // The document given in the data comes first; a caller who set just the item list gets that
  // list's database. SetUpTarget and Do both ask here, so they work on the same one.
  IDataBase* DocumentDataBase() const {
    InterfacePtr<ISetActiveLayerCmdData> data(this, UseDefaultIID());
    IDataBase* db = data ? data->GetDocument().GetDataBase() : nullptr;
    return db ? db : GetItemListReference().GetDataBase();
  }
};
VL_HOST_IMPLEMENTATION(SetActiveLayerCmd, kSetActiveLayerCmdImpl);

}  // namespace
