// The watermark record on workspaces, the facade to it, and the command that changes it.
#include "documents/IDocument.h"
#include "documents/IWatermarkData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocViewUtils.h"
#include "vellora/IFontMgr.h"
#include "vellora/IRvStream.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

// Keeps watermark settings as a persistent record, and reads and changes them by the UID of the
// object that carries the record. Reading copies the record out directly. Writing goes through a
// command: the facade fills the command's own record, names the owner as its item and processes
// it, and Do then copies that record to the items and invalidates the document's views. The same
// interface thus serves as stored data and as the command's parameter.
constexpr ImplementationID kWatermarkDataFacadeImpl{0x16343};
constexpr ImplementationID kWatermarkDataPersistImpl{0x16344};
constexpr ImplementationID kWatermarkSetDataCmdImpl{0x1634a};

// New records start from the font manager's default font and the application's ninth UI
// color. A record in a database starts without color instead: the application's UI
// colors are no objects of that database, and a stored reference to one would dangle
// (new documents get theirs from the after-new-document responder).
WatermarkSettings DefaultSettings(IRvUnknown* boss) {
  // Without a session or a default font, the font names stay as WatermarkSettings sets them up.
  WatermarkSettings settings;
  if (ISession* session = GetExecutionContextSession()) {
    InterfacePtr<IFontMgr> fonts(session, UseDefaultIID());
    RvReal ratio = 0.7;
    InterfacePtr<IFontFace> font(fonts ? fonts->QueryDefaultFont(fonts->GetDefaultFontName(), 2.0, ratio, 0) : nullptr);
    if (font) {
      settings.fontFamily = WideString(font->GetFamilyName());
      settings.fontStyle = WideString(font->GetStyleName());
    }
  }
  Utils<IUIColorUtils> colors;
  if (colors && !::GetDataBase(boss)) settings.color = colors->GetNthUIColor(kDefaultWatermarkColorIndex, nullptr);
  return settings;
}

// One routine serves both directions, so the order of these calls is the stored format. Moving or
// inserting a field would make existing records read wrongly from that point on.
void Transfer(IRvStream* s, WatermarkSettings& w) {
  s->XferBool(w.visible);
  s->XferBool(w.print);
  s->XferBool(w.drawInBack);
  w.text.ReadWrite(s);
  w.fontFamily.ReadWrite(s);
  w.fontStyle.ReadWrite(s);
  s->XferInt32(w.pointSize);
  s->XferReference(w.color);
  s->XferInt32(w.opacity);
  s->XferInt32(w.rotation);
  s->XferInt32(w.horizontalPosition);
  s->XferRealNumber(w.horizontalOffset);
  s->XferInt32(w.verticalPosition);
  s->XferRealNumber(w.verticalOffset);
}

class WatermarkDataPersist : public CRvUnknown<IWatermarkData> {
 public:
  explicit WatermarkDataPersist(IRvUnknown* boss) : CRvUnknown(boss), fSettings(DefaultSettings(boss)) {}

  void SetData(const WatermarkSettings& settings) override {
    // Comes before the assignment, so the change is announced while the record still holds its old
    // settings.
    PreDirty(kInvalidImpl, kTrue);
    fSettings = settings;
  }
  const WatermarkSettings* GetData() const override { return &fSettings; }

  // Read aside: a cut-short record leaves the settings as they were.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    if (!stream->IsReading()) return Transfer(stream, fSettings);
    WatermarkSettings read = fSettings;
    Transfer(stream, read);
    // Transfer checks no errors itself, so this one test covers the whole record. If the stream
    // fails at the opacity, the text already read is dropped too.
    if (stream->GetError() == 0) fSettings = read;
  }

 private:
  WatermarkSettings fSettings;
};
QUIRE_PERSISTENT_IMPLEMENTATION(WatermarkDataPersist, kWatermarkDataPersistImpl);

class WatermarkDataFacade : public CRvUnknown<IWatermarkDataFacade> {
 public:
  using CRvUnknown::CRvUnknown;

  // Gives 0 with the settings copied to out, or 1 when there is no database or no record. On 1,
  // out is left untouched, so callers must look at the result first.
  int32 GetWatermarkData(const UIDRef& owner, WatermarkSettings& out) override {
    if (!owner.GetDataBase()) return 1;
    InterfacePtr<IWatermarkData> data(
        static_cast<IWatermarkData*>(owner.GetDataBase()->Instantiate(owner.GetUID(), kWatermarkDataIID)));
    if (!data) return 1;
    out = *data->GetData();
    return 0;
  }

  ErrorCode SetWatermarkData(const UIDRef& owner, const WatermarkSettings& in) override {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kWatermarkSetDataCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(owner));
    InterfacePtr<IWatermarkData> data(cmd, UseDefaultIID());
    if (!data) return 1;
    // Has to happen before the command is processed, because Do takes the settings from this
    // record.
    data->SetData(in);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
QUIRE_IMPLEMENTATION(WatermarkDataFacade, kWatermarkDataFacadeImpl);

class WatermarkSetDataCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const UIDList& items = GetItemListReference();
    InterfacePtr<IWatermarkData> record(fBoss, UseDefaultIID());
    if (items.Length() == 0 || !record) return;
    for (int32 i = 0; i < items.Length(); ++i) {
      UIDRef ref = items.GetRef(i);
      // An item without a database or a watermark record is passed over, and the others still get
      // the settings.
      if (!ref.GetDataBase()) continue;
      InterfacePtr<IWatermarkData> data(
          static_cast<IWatermarkData*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kWatermarkDataIID)));
      if (data) data->SetData(*record->GetData());
    }
    IDataBase* db = items.GetDataBase();
    if (!db) return;
    // The document is looked for at the root of the items' database. If none is found there, the
    // records stay changed and just no views are invalidated.
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    Utils<IDocViewUtils> views;
    if (document && views) views->InvalidateViews(document.get());
  }
  RvString* CreateName() override { return new RvString("WatermarkSetDataCmd"); }
};
QUIRE_IMPLEMENTATION(WatermarkSetDataCmd, kWatermarkSetDataCmdImpl);

}  // namespace
