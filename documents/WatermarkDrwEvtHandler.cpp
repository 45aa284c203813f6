// Drawing the watermark on every page of a spread, in front of the page items (at the
// end of the spread) or behind them (at the end of the spread's first layer).
#include <algorithm>
#include <iterator>
#include <string>

#include "documents/IDocument.h"
#include "documents/IWatermarkData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IServiceProvider.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDrwEvtHandler.h"
#include "vellora/IFontMgr.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"
#include "vellora/WideString.h"

namespace {

// Draws the watermark text when the end of a spread or of a layer is signalled. HandleEvent finds
// the spread for the event, DrawWatermarkOnSpread checks the settings and chooses font and color,
// and DrawOnPages places and shows the text page by page. The settings are read from the
// document's workspace through the facade at each event, so a change shows at the next drawing
// without any cache to refresh. Changes to the port stay inside pairs of SaveState and
// RestoreState.
constexpr ImplementationID kWatermarkDrwEvtHandlerImpl{0x16346};
constexpr ImplementationID kWatermarkDrwEvtSrvcImpl{0x16347};

struct HandledEvent {
  ClassID eventID;
  WideString name;
};

// The event's spread: the drawn spread, or the spread whose first layer the drawn layer
// is; nil for anything else.
ISpread* QuerySpreadForEvent(const ClassID& eventID, IRvUnknown* drawn) {
  if (!drawn) return nullptr;
  // The result carries a reference that the caller must release; the callers here put it into an
  // InterfacePtr.
  if (eventID == kEndSpreadMessage) return static_cast<ISpread*>(drawn->QueryInterface(kSpreadIID));
  if (eventID != kEndLayerMessage) return nullptr;
  InterfacePtr<IHierarchy> layer(drawn, UseDefaultIID());
  InterfacePtr<IHierarchy> owner(layer ? layer->QueryParent() : nullptr);
  InterfacePtr<ISpread> spread(owner, UseDefaultIID());
  InterfacePtr<IHierarchy> first(spread ? spread->QueryFirstLayer() : nullptr);
  // In a spread of three layers, the end events of the second and third stop here. Otherwise a
  // watermark in the back would be drawn once for each layer.
  if (!first || first.get() != layer.get()) return nullptr;
  // Hands the reference over to the caller instead of releasing it at the end of the scope.
  return spread.forget();
}

InterfacePtr<IDocument> DocumentOf(ISpread* spread) {
  IDataBase* db = ::GetDataBase(spread);
  if (!db) return {};
  return InterfacePtr<IDocument>(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
}

// 0 with the settings, 1 when the spread's document has no watermark.
int32 ReadWatermark(ISpread* spread, WatermarkSettings& out) {
  InterfacePtr<IDocument> document = DocumentOf(spread);
  Utils<IWatermarkDataFacade> facade;
  // A missing document or facade counts as having no watermark.
  if (!document || !facade) return 1;
  return facade->GetWatermarkData(document->GetDocWorkSpace(), out);
}

bool ShouldDrawWatermark(const ClassID& eventID, const DrawEventData* data) {
  InterfacePtr<ISpread> spread(QuerySpreadForEvent(eventID, data->drawnObject));
  if (!spread) return false;
  WatermarkSettings settings;
  if (ReadWatermark(spread.get(), settings) != 0) return false;
  if (!settings.visible) return false;
  // The print setting matters only for output; other drawing shows the watermark even when it is
  // off.
  if ((data->flags & kDrawFlagOutput) && !settings.print) return false;
  if (settings.text.IsEmpty()) return false;
  // Both events arrive for a spread, but just one of them fits the setting, so the text is not
  // drawn twice.
  return settings.drawInBack ? eventID == kEndLayerMessage : eventID == kEndSpreadMessage;
}

// The descent is used as a positive distance below the baseline, with y growing down the page.
struct TextMetrics {
  RvReal ascent, descent, width;
};

// Where the text's baseline starts on a page, and the point it turns about.
void PlaceText(const WatermarkSettings& s, const RvRect& r, const TextMetrics& m, RvReal& x, RvReal& y, RvReal& px,
               RvReal& py) {
  // On a page from 0 to 600 with a text 200 wide and no offset, centering gives x = 200 and turns
  // about px = 300. Placing it at the right gives x = 400 and turns about that same point.
  const RvReal hcenter = (r.Left() + r.Right()) / 2, vcenter = (r.Top() + r.Bottom()) / 2;
  const RvReal h = s.horizontalOffset, v = s.verticalOffset;
  switch (s.horizontalPosition) {
    case kWatermarkLeftOrTop: x = r.Left() + h; px = x; break;
    case kWatermarkCenter: x = hcenter - m.width / 2 + h; px = x + m.width / 2; break;
    case kWatermarkRightOrBottom: x = r.Right() - m.width + h; px = x; break;
    default: x = 0; px = 0; break;
  }
  switch (s.verticalPosition) {
    case kWatermarkLeftOrTop: y = r.Top() + m.ascent + v; break;
    // With a page from 0 to 800, ascent 30 and descent 10, y is 400 + 15 - 5 = 410. The text then
    // reaches from 380 to 420, evenly about the middle.
    case kWatermarkCenter: y = vcenter + m.ascent / 2 - m.descent / 2 + v; break;
    case kWatermarkRightOrBottom: y = r.Bottom() - m.descent + v; break;
    default: y = 0; break;
  }
  // The turning point lies at the bottom of the text, not on its baseline.
  py = y + m.descent;
}

// A text turned about a corner can swing off the page it is placed at the edge of (90
// degrees at the left edge turns it out to the left): it is moved back so that its
// turned box starts at the edge, where an unturned text starts anyway.
void KeepAtEdge(const WatermarkSettings& s, const RvRect& r, RvMatrix& m, RvReal x, RvReal y, const TextMetrics& t) {
  // Full turns leave the text where PlaceText put it, so there is nothing to correct.
  if (s.rotation % 360 == 0) return;
  const RvPoint corners[] = {{x, y - t.ascent}, {x + t.width, y - t.ascent}, {x, y + t.descent},
                             {x + t.width, y + t.descent}};
  RvReal left = 0, top = 0, right = 0, bottom = 0;
  for (size_t i = 0; i < std::size(corners); ++i) {
    const RvPoint p = m.Transform(corners[i]);
    // The first corner sets all four bounds. Starting from the zeros would stretch the box to the
    // origin.
    left = i == 0 ? p.X() : std::min(left, p.X());
    right = i == 0 ? p.X() : std::max(right, p.X());
    top = i == 0 ? p.Y() : std::min(top, p.Y());
    bottom = i == 0 ? p.Y() : std::max(bottom, p.Y());
  }
  // Each axis is corrected on its own, and a centered one keeps a shift of 0. If the left edge is
  // at 0 without offset and the turned box starts at -40, dx is 40.
  RvReal dx = 0, dy = 0;
  if (s.horizontalPosition == kWatermarkLeftOrTop) dx = r.Left() + s.horizontalOffset - left;
  if (s.horizontalPosition == kWatermarkRightOrBottom) dx = r.Right() + s.horizontalOffset - right;
  if (s.verticalPosition == kWatermarkLeftOrTop) dy = r.Top() + s.verticalOffset - top;
  if (s.verticalPosition == kWatermarkRightOrBottom) dy = r.Bottom() + s.verticalOffset - bottom;
  // Added after the rotation, so the shift runs along the page's axes and not along the turned
  // text.
  if (dx != 0 || dy != 0) m.Translate(dx, dy);
}

void DrawOnPages(IGraphicsPort* port, ISpread* spread, const WatermarkSettings& settings, const TextMetrics& metrics) {
  Utils<IPageBoundsUtils> bounds;
  // Converted once for all pages. The length passed to ShowText is therefore in UTF-16 units,
  // where a character outside the basic plane counts as two.
  const std::u16string text = settings.text.ToRvString().GetUTF16();
  for (int32 i = 0; i < spread->GetNumPages(); ++i) {
    // Saved for each page, as the matrix of one page would otherwise add to that of the next. The
    // restore stands outside the test below, so the pair also balances when a page is missing.
    port->SaveState();
    InterfacePtr<IRvUnknown> page(spread->QueryNthPage(i));
    if (page && bounds) {
      const RvRect r = bounds->GetPageBounds(GetUIDRef(page.get()), 1, 0);
      port->RectOperation(r);
      RvReal x, y, px, py;
      PlaceText(settings, r, metrics, x, y, px, py);
      RvMatrix m;
      // Moves the turning point to the origin, rotates, and moves it back. In another order the
      // text would swing about the origin of the coordinates.
      m.Translate(-px, -py).Rotate(static_cast<RvReal>(settings.rotation)).Translate(px, py);
      KeepAtEdge(settings, r, m, x, y, metrics);
      port->Concat(m);
      InterfacePtr<IPortTextMode> mode(port, UseDefaultIID());
      int32 textMode = 1;
      if (mode) mode->SwapTextMode(textMode);
      port->ShowText(x, y, static_cast<int32>(text.size()), text.data(), 1, 1, 0);
      // The same variable goes through both calls, so this one hands back what the first left in
      // it.
      if (mode) mode->SwapTextMode(textMode);
    }
    port->RestoreState();
  }
}

// The watermark's own UI color when it is one of its document's; otherwise (documents
// made before they had UI colors, converted ones) the application's UI color at the
// default index. Only read: drawing leaves the document as it was.
UIColorRGB WatermarkColor(ISpread* spread, UID color) {
  Utils<IUIColorUtils> colors;
  if (!colors) return {};
  InterfacePtr<IDocument> document = DocumentOf(spread);
  // A negative index means that the color is not among the document's UI colors, so its UID is not
  // looked up in the document's database.
  if (color != kInvalidUID && document && colors->GetUIColorIndex(color, document.get()) >= 0)
    return colors->GetUIColorRGB(::GetDataBase(spread), color);
  return colors->GetUIColorRGB(nullptr, colors->GetNthUIColor(kDefaultWatermarkColorIndex, nullptr));
}

void DrawWatermarkOnSpread(IGraphicsPort* port, const DrawEventData* data, const ClassID& eventID) {
  if (!data->graphics || !data->graphics->context) return;
  if (!ShouldDrawWatermark(eventID, data)) return;
  InterfacePtr<ISpread> spread(QuerySpreadForEvent(eventID, data->drawnObject));
  WatermarkSettings settings;
  if (!spread || ReadWatermark(spread.get(), settings) == 1) return;
  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
  if (!fonts) return;
  // Saved only after the early returns. From here on each path must reach the RestoreState at the
  // end, so a return added in between would leave the port's state unbalanced.
  port->SaveState();
  InterfacePtr<IFontFace> font(fonts->QueryFont(settings.fontFamily.ToRvString(), settings.fontStyle.ToRvString()));
  // The named font may not be available; the default font then stands in, and nothing is drawn
  // only if that fails too.
  if (!font) {
    RvReal ratio = 0.7;
    font.reset(fonts->QueryDefaultFont(fonts->GetDefaultFontName(), 2.0, ratio, 0));
  }
  if (font) {
    const RvReal size = settings.pointSize;
    // A point size of 48 gives the matrix (48, 0, 0, 48, 0, 0). Selecting and measuring use the
    // same matrix, so the measured width fits the drawn text.
    const RvMatrix fontMatrix(size, 0, 0, size, 0, 0);
    port->SelectFont(font.get(), fontMatrix);
    InterfacePtr<IFontInstance> instance(fonts->QueryFontInstance(font.get(), fontMatrix, 0));
    if (instance) {
      TextMetrics metrics{instance->GetAscent(), instance->GetDescent(),
                          instance->MeasureText(settings.text.ToRvString(), 0)};
      const UIColorRGB rgb = WatermarkColor(spread.get(), settings.color);
      port->SetRGBColor(rgb.red, rgb.green, rgb.blue);
      // The opacity is stored as a whole percentage: 25 becomes 0.25. Dividing by 100.0 keeps the
      // fraction that an integer division would lose.
      port->SetOpacity(settings.opacity / 100.0, 0);
      DrawOnPages(port, spread.get(), settings, metrics);
    }
  }
  port->RestoreState();
}

class WatermarkDrwEvtHandler : public CRvUnknown<IDrwEvtHandler> {
 public:
  explicit WatermarkDrwEvtHandler(IRvUnknown* boss) : CRvUnknown(boss) {
    // Register and UnRegister both run over this list, so an event added here is covered by both.
    // QuerySpreadForEvent must know it as well, or HandleEvent will find no spread and leave.
    fEvents.push_back({kEndSpreadMessage, WideString(RvString("kEndSpreadMessage", RvString::kNoTranslate))});
    fEvents.push_back({kEndLayerMessage, WideString(RvString("kEndLayerMessage", RvString::kNoTranslate))});
  }

  void Register(IDrwEvtDispatcher* dispatcher) override {
    if (!dispatcher) return;
    for (const HandledEvent& e : fEvents) dispatcher->RegisterHandler(e.eventID, this, 1);
  }
  void UnRegister(IDrwEvtDispatcher* dispatcher) override {
    if (!dispatcher) return;
    for (const HandledEvent& e : fEvents) dispatcher->UnRegisterHandler(e.eventID, this);
  }

  // Never claims the event: the host goes on with its other handlers.
  bool16 HandleEvent(const ClassID& eventID, DrawEventData* data) override {
    // Any missing link on the way to the port ends in a null port, and the event is passed over.
    IGraphicsPort* port = data && data->graphics ? data->graphics->port : nullptr;
    if (!port) return kFalse;
    InterfacePtr<ISpread> spread(QuerySpreadForEvent(eventID, data->drawnObject));
    if (!spread) return kFalse;
    port->SaveState();
    DrawWatermarkOnSpread(port, data, eventID);
    port->RestoreState();
    return kFalse;
  }

 private:
  std::vector<HandledEvent> fEvents;
};
QUIRE_IMPLEMENTATION(WatermarkDrwEvtHandler, kWatermarkDrwEvtHandlerImpl);

class WatermarkDrwEvtSrvc : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString& name) override { name.SetKey("WatermarkDrwEvtSrvc"); }
  ServiceID GetServiceID() override { return kDrawEventService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};
QUIRE_IMPLEMENTATION(WatermarkDrwEvtSrvc, kWatermarkDrwEvtSrvcImpl);

}  // namespace
