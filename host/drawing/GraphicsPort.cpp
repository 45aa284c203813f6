// The image port: cairo drawing into an ARGB image, every call logged.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "FontFaces.h"
#include "vellora/IPortAttributeReport.h"
#include "vellora/RvString.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Drawing.h"
#include "vlhost/Rpx.h"

namespace vlhost {
namespace {

// A graphics-library space the port paints in; the state stack shares one reference.
using SpaceRef = std::shared_ptr<RpxColorSpace>;
// Adds a reference of its own and gives it back when the last copy of the pointer goes, so saved
// states can share a space without counting for each.
SpaceRef Keep(RpxColorSpaceHandle cs) {
  ZebContainerInterface::AddRef(reinterpret_cast<ZebHandle>(cs));
  return SpaceRef(cs, [](RpxColorSpace* h) { ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(h)); });
}

// The part of the graphics state that cairo does not hold for the port; SaveState copies it along
// with cairo's own. r, g and b are the display color, from 0 to 1. While space is set they follow
// from its components; setting a plain RGB or CMYK color clears both.
struct PortState {
  RvReal r = 0, g = 0, b = 0;
  RvReal opacity = 1;
  RvReal lineWidth = 1;
  SpaceRef space;
  std::vector<float> components;
  bool16 overprint = kFalse;
};

const vlhost::RpxTables& Rpx() { return vlhost::GetRpxTables(); }

// The display color of components of a space: each channel of an N-channel space on its
// own, multiplied as inks over each other; any other space through its tint transform or
// table down to a device space, then through that space's profile to sRGB.
bool DisplayRGB(RpxColorSpaceHandle cs, const float* components, int32 count, float rgb[3], int32 depth = 0) {
  // The depth limit ends the recursion for a space that contains itself through its channels.
  if (!cs || depth > 16) return false;
  const RpxColorSpaceInterface* t = Rpx().colorSpace;
  if (t->GetFamily(cs) == kRpxFamilyDeviceN) {
    RpxColorSpaceListHandle list = nullptr;
    if (t->GetNChannelCsList(cs, &list) != kZebNoErr || !list) return false;
    rgb[0] = rgb[1] = rgb[2] = 1;
    int32 at = 0;
    // Failures are carried in this flag instead of returning at once, because the channel list has
    // to be released on each way out.
    bool ok = true;
    for (int32 i = 0; i < Rpx().colorSpaceList->GetNumColorSpaces(list) && ok; ++i) {
      RpxColorSpaceHandle channel = Rpx().colorSpaceList->GetNthColorSpace(list, i);
      const int32 n = t->NumColorComponents(channel);
      float part[3];
      // Each channel takes as many components as its space has, starting at at: channels of 1, 1
      // and 3 components read index 0, index 1 and indexes 2 to 4. A channel reaching past count
      // makes the whole color fail.
      ok = at + n <= count && DisplayRGB(channel, components + at, n, part, depth + 1);
      // The product starts from white, so every channel can only darken it: 0.5 and 0.8 give 0.4.
      for (int c = 0; c < 3 && ok; ++c) rgb[c] *= part[c];
      at += n;
    }
    ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(list));
    return ok;
  }
  int32 family = -1;
  std::vector<float> device;
  RpxColorSpaceHandle deviceSpace = nullptr;
  if (!vlhost::ResolveToDeviceSpace(cs, components, count, family, device, &deviceSpace)) return false;
  const char* profile = t->GetProfileName(deviceSpace);
  return vlhost::ToDisplayRGB(family, profile ? profile : "", device.data(), static_cast<int32>(device.size()), rgb);
}

// Joins the values with single spaces for the log; 0.5 and 1 become "0.5 1".
std::string Floats(const float* values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%g", i ? " " : "", static_cast<double>(values[i]));
    text += one;
  }
  return text;
}

// Shortest form with up to six significant digits, so 1.0 is logged as "1".
std::string Num(RvReal v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Draws through cairo onto an image or a PDF page and logs the calls it receives. Color, opacity
// and line width are kept in fStates and handed to cairo only when something is painted;
// transform, clip, path and font go to cairo directly. SaveState and RestoreState must therefore
// move both stacks together. The port starts with one reference for its creator and deletes itself
// on the last Release. fPdf is set only for a PDF port and tells the two kinds apart.
class ImagePort : public IGraphicsPort, public IPortTextMode, public IPortAttributeReport {
 public:
  ImagePort(int32 width, int32 height, RvReal scale, RvReal originX, RvReal originY)
      : fSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))),
        fContext(cairo_create(fSurface)) {
    // The white ground makes the image opaque from the start, and InkBounds measures ink against
    // it.
    cairo_set_source_rgb(fContext, 1, 1, 1);
    cairo_paint(fContext);
    Start(scale, originX, originY);
  }
  // A port over a PDF page of the rectangle's size, whose bytes collect in the port.
  explicit ImagePort(const RvRect& page)
      : fPdf(std::make_unique<std::vector<uint8>>()),
        fSurface(cairo_pdf_surface_create_for_stream(&ImagePort::CollectPdf, fPdf.get(), page.Right() - page.Left(),
                                                     page.Bottom() - page.Top())),
        fContext(cairo_create(fSurface)) {
    // The page's top left corner becomes the origin. No ground is painted here, unlike for an
    // image.
    Start(1.0, page.Left(), page.Top());
  }
  void Start(RvReal scale, RvReal originX, RvReal originY) {
    // Text advances as the font manager measures them.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(fContext, options);
    cairo_font_options_destroy(options);
    // The origin is taken off first and the result then scaled, since cairo applies the later call
    // to coordinates first. With scale 2 and origin (10, 20), the point (15, 25) lands on (10,
    // 10).
    cairo_scale(fContext, scale, scale);
    cairo_translate(fContext, -originX, -originY);
    // The bottom state. RestoreState does not remove it, so fStates.back() can be used everywhere
    // without a check.
    fStates.emplace_back();
  }
  ~ImagePort() {
    cairo_destroy(fContext);
    cairo_surface_destroy(fSurface);
  }

  // The interfaces are separate bases at different addresses, so each answer is cast to the one
  // asked for. The unknown interface is answered through IGraphicsPort each time, which keeps the
  // object's identity the same.
  IRvUnknown* QueryInterface(RvIID iid) const override {
    IRvUnknown* answer = nullptr;
    if (iid == kGraphicsPortIID || iid == kRvUnknownIID)
      answer = const_cast<IGraphicsPort*>(static_cast<const IGraphicsPort*>(this));
    if (iid == kPortTextModeIID)
      answer = const_cast<IPortTextMode*>(static_cast<const IPortTextMode*>(this));
    if (iid == kPortAttributeReportIID)
      answer = const_cast<IPortAttributeReport*>(static_cast<const IPortAttributeReport*>(this));
    if (answer) answer->AddRef();
    return answer;
  }
  void AddRef() const override { ++fCount; }
  void Release() const override {
    if (--fCount == 0) delete this;
  }

  void SaveState() override {
    Log("SaveState");
    cairo_save(fContext);
    // The new top starts as a copy, so the settings carry on until they are changed.
    fStates.push_back(fStates.back());
  }
  void RestoreState() override {
    Log("RestoreState");
    // A restore without a matching save is logged and ignored; passing it on would put the cairo
    // context into an error state.
    if (fStates.size() < 2) return;
    cairo_restore(fContext);
    fStates.pop_back();
  }
  void Concat(const RvMatrix& m) override {
    Log("Concat " + Num(m.A()) + " " + Num(m.B()) + " " + Num(m.C()) + " " + Num(m.D()) + " " + Num(m.Tx()) + " " +
        Num(m.Ty()));
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty());
    // The call stays in the log, but the transform in force is kept.
    if (!Invertible(matrix)) return;
    cairo_transform(fContext, &matrix);
  }
  void RectOperation(const RvRect& r) override {
    Log("RectOperation " + Num(r.Left()) + " " + Num(r.Top()) + " " + Num(r.Right()) + " " + Num(r.Bottom()));
    // A path under construction is dropped first, or it would become part of the clip. The clip
    // only narrows the one in force, and RestoreState is what widens it again.
    cairo_new_path(fContext);
    cairo_rectangle(fContext, r.Left(), r.Top(), r.Right() - r.Left(), r.Bottom() - r.Top());
    cairo_clip(fContext);
  }
  void SetRGBColor(RvReal r, RvReal g, RvReal b) override {
    Log("SetRGBColor " + Num(r) + " " + Num(g) + " " + Num(b));
    PortState& s = fStates.back();
    s.r = Clamp(r);
    s.g = Clamp(g);
    s.b = Clamp(b);
    // A plain color ends the use of a color space, so components set after this are ignored until
    // SetColorSpace is called again.
    s.space.reset();
    s.components.clear();
  }
  void SetOpacity(RvReal opacity, int32) override {
    Log("SetOpacity " + Num(opacity));
    fStates.back().opacity = Clamp(opacity);
  }
  void SetLineWidth(RvReal width) override {
    Log("SetLineWidth " + Num(width));
    // Negative and NaN widths become 0.
    fStates.back().lineWidth = width > 0 ? width : 0;
  }
  void SelectFont(IFontFace* font, const RvMatrix& m) override {
    Log("SelectFont " + (font ? font->GetFamilyName().GetUTF8String() : std::string("nil")) + " " + Num(m.A()));
    cairo_font_face_t* face = CairoFaceOf(font);
    // A nil font or one of another implementation leaves the former font and size in place.
    if (!face) return;
    cairo_set_font_face(fContext, face);
    cairo_matrix_t matrix;
    // The translation is left out because ShowText places the text itself.
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), 0, 0);
    if (!Invertible(matrix)) return;
    cairo_set_font_matrix(fContext, &matrix);
  }
  void ShowText(RvReal x, RvReal y, int32 count, const char16_t* text, int32, int32, int32) override {
    // With a count of 0 the view below is valid even over a nil pointer, and an empty string is
    // shown.
    if (count < 0 || !text) count = 0;
    std::string utf8 = RvString(std::u16string_view(text, static_cast<size_t>(count))).GetUTF8String();
    Log("ShowText " + Num(x) + " " + Num(y) + " \"" + utf8 + "\"");
    ApplySource();
    cairo_move_to(fContext, x, y);
    cairo_show_text(fContext, utf8.c_str());
    // cairo leaves its current point at the end of the text; clearing it keeps the next path from
    // starting there.
    cairo_new_path(fContext);
  }
  void MoveTo(RvReal x, RvReal y) override {
    Log("MoveTo " + Num(x) + " " + Num(y));
    cairo_move_to(fContext, x, y);
  }
  void LineTo(RvReal x, RvReal y) override {
    Log("LineTo " + Num(x) + " " + Num(y));
    cairo_line_to(fContext, x, y);
  }
  void CurveTo(RvReal x1, RvReal y1, RvReal x2, RvReal y2, RvReal x3, RvReal y3) override {
    Log("CurveTo " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3));
    cairo_curve_to(fContext, x1, y1, x2, y2, x3, y3);
  }
  void ClosePath() override {
    Log("ClosePath");
    cairo_close_path(fContext);
  }
  void Fill() override {
    Log("Fill");
    ApplySource();
    // Filling also clears the current path, as stroking does, so the next path starts afresh.
    cairo_fill(fContext);
  }
  void Stroke() override {
    Log("Stroke");
    ApplySource();
    // cairo applies the transform in force at the stroke to the width, so a Concat made after
    // SetLineWidth still scales the line.
    cairo_set_line_width(fContext, fStates.back().lineWidth);
    cairo_stroke(fContext);
  }
  void RectFill(RvReal x, RvReal y, RvReal width, RvReal height) override {
    Log("RectFill " + Num(x) + " " + Num(y) + " " + Num(width) + " " + Num(height));
    ApplySource();
    // Any path under construction is dropped, so that only the rectangle is filled.
    cairo_new_path(fContext);
    cairo_rectangle(fContext, x, y, width, height);
    cairo_fill(fContext);
  }

  void SetCMYKColor(const RvReal& c, const RvReal& m, const RvReal& y, const RvReal& k) override {
    Log("SetCMYKColor " + Num(c) + " " + Num(m) + " " + Num(y) + " " + Num(k));
    const float cmyk[4] = {static_cast<float>(Clamp(c)), static_cast<float>(Clamp(m)), static_cast<float>(Clamp(y)),
                           static_cast<float>(Clamp(k))};
    float rgb[3];
    // A color that cannot be converted leaves the former color and its space untouched.
    if (!vlhost::ToDisplayRGB(kRpxFamilyCMYK, "", cmyk, 4, rgb)) return;
    PortState& s = fStates.back();
    s.r = rgb[0];
    s.g = rgb[1];
    s.b = rgb[2];
    s.space.reset();
    s.components.clear();
  }
  void SetColorSpace(RpxColorSpaceHandle cs) override {
    const RpxColorSpaceInterface* t = Rpx().colorSpace;
    std::string line = "SetColorSpace family " + std::to_string(t->GetFamily(cs));
    // The colorants are read by index until a nil name ends them.
    for (int32 i = 0; const char* name = t->GetDeviceNColorant(cs, i); ++i) line += std::string(" \"") + name + "\"";
    if (const char* profile = t->GetProfileName(cs)) line += std::string(" profile \"") + profile + "\"";
    Log(line);
    if (!cs) return;
    PortState& s = fStates.back();
    s.space = Keep(cs);
    // A new space starts with all components at 0, and Paint turns them into a color at once, so
    // drawing before SetColorComponents does not use the color of the former space.
    s.components.assign(static_cast<size_t>(t->NumColorComponents(cs)), 0.0f);
    Paint(s);
  }
  void SetColorComponents(const float* components) override {
    PortState& s = fStates.back();
    if (!s.space || !components) {
      Log("SetColorComponents");
      return;
    }
    // No count is passed in: the caller must supply as many floats as the current space has
    // components.
    std::copy(components, components + s.components.size(), s.components.begin());
    Log("SetColorComponents " + Floats(s.components.data(), s.components.size()));
    Paint(s);
  }
  void SetOverprint(bool16 overprint) override {
    Log("SetOverprint " + std::to_string(overprint ? 1 : 0));
    fStates.back().overprint = overprint ? kTrue : kFalse;
  }
  // Fills the current path with an axial, radial or solid paint. The state's own color is not
  // changed, only cairo's source, which ApplySource sets again before the next fill, stroke or
  // text.
  void FillShading(RpxPaintHandle paint) override {
    const RpxPaintInterface* t = Rpx().paint;
    const int32 kind = t->GetPaintKind(paint);
    RpxColorSpaceHandle cs = t->GetPaintColorSpace(paint);
    Log("FillShading kind " + std::to_string(kind) + " family " + std::to_string(Rpx().colorSpace->GetFamily(cs)));
    cairo_pattern_t* pattern = nullptr;
    RpxFunctionListHandle functions = nullptr;
    int32 extend = 0;
    if (kind == kRpxAxialPaint) {
      RpxAxialShading a;
      if (t->GetAxialShadingData(paint, &a, &functions, nullptr, nullptr, nullptr, nullptr) == kZebNoErr) {
        pattern = cairo_pattern_create_linear(a.x0, a.y0, a.x1, a.y1);
        AddStops(pattern, cs, functions, a.t0, a.t1);
        extend = a.extendStart || a.extendEnd;
      }
    } else if (kind == kRpxRadialPaint) {
      RpxRadialShading r;
      if (t->GetRadialShadingData(paint, &r, &functions, nullptr, nullptr, nullptr, nullptr) == kZebNoErr) {
        pattern = cairo_pattern_create_radial(r.x0, r.y0, r.r0, r.x1, r.y1, r.r1);
        AddStops(pattern, cs, functions, r.t0, r.t1);
        extend = r.extendStart || r.extendEnd;
      }
    } else if (kind == kRpxSolidPaint) {
      // A solid paint brings its own components and space; only the opacity comes from the port's
      // state.
      std::vector<float> comps(static_cast<size_t>(Rpx().colorSpace->NumColorComponents(cs)));
      int32 count = 0;
      float rgb[3];
      if (t->GetPaintColorComponents(paint, comps.data(), static_cast<int32>(comps.size()), &count) == kZebNoErr &&
          DisplayRGB(cs, comps.data(), count, rgb))
        pattern = cairo_pattern_create_rgba(rgb[0], rgb[1], rgb[2], fStates.back().opacity);
    }
    if (!pattern) {
      // With nothing to paint, the path is still dropped, as a fill would have done, so it does
      // not run into the next one.
      cairo_new_path(fContext);
      return;
    }
    // Extending one end extends both: the image has one extend mode per pattern.
    cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(fContext, pattern);
    cairo_fill(fContext);
    // The context holds its own reference to the pattern for as long as it is the source.
    cairo_pattern_destroy(pattern);
  }

  bool16 GetReportFlag() override { return fReportFlag; }
  int32 GetAttributeState(const ClassID& attributeClass, int32) override {
    auto it = fAttributeStates.find(attributeClass.Get());
    // A class that was not set answers 0; kPortOptionAttributeClass is in the map from the start
    // with 2.
    return it == fAttributeStates.end() ? 0 : it->second;
  }
  void SetReport(bool16 flag) { fReportFlag = flag; }
  void SetAttribute(ClassID cls, int32 state) { fAttributeStates[cls.Get()] = state; }

  void SwapTextMode(int32& mode) override {
    Log("SwapTextMode " + std::to_string(mode));
    // The caller gets the former mode back in its variable, so a second call with the same
    // variable restores it. From the starting mode 0, passing 3 leaves 3 in the port and 0 with
    // the caller.
    std::swap(mode, fTextMode);
  }

  // Ends a PDF port's document and hands its bytes over; false for an image port, a
  // second time, or when cairo failed.
  bool FinishPdf(std::vector<uint8>& bytes) {
    if (!fPdf || fFinished) return false;
    // Marked before the work, so a failed attempt is not repeated either.
    fFinished = true;
    // cairo writes the remainder of the document through CollectPdf here, so the bytes are
    // complete only after this call.
    cairo_surface_finish(fSurface);
    if (cairo_surface_status(fSurface) != CAIRO_STATUS_SUCCESS) return false;
    bytes = std::move(*fPdf);
    return true;
  }
  bool IsImage() const { return !fPdf; }

  cairo_surface_t* Surface() const {
    // cairo may hold back drawing; the flush makes the pixels current before they are read
    // directly.
    cairo_surface_flush(fSurface);
    return fSurface;
  }
  const std::vector<std::string>& GetLog() const { return fLog; }
  uint64 GetCallCount() const { return fCalls; }

 private:
  // A singular matrix would put cairo into an error state for good.
  static bool Invertible(cairo_matrix_t matrix) { return cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS; }
  // NaN fails both comparisons and then v == v, and so becomes 0; 1.5 becomes 1 and -2 becomes 0.
  static RvReal Clamp(RvReal v) { return v < 0 ? 0 : v > 1 ? 1 : (v == v ? v : 0); }
  // The state's color from its space and components; a color that cannot be made keeps
  // the one before.
  static void Paint(PortState& s) {
    float rgb[3];
    if (!DisplayRGB(s.space.get(), s.components.data(), static_cast<int32>(s.components.size()), rgb)) return;
    s.r = rgb[0];
    s.g = rgb[1];
    s.b = rgb[2];
  }
  // Color stops along the functions' domain, closely enough that the image's linear
  // interpolation between them follows the functions.
  void AddStops(cairo_pattern_t* pattern, RpxColorSpaceHandle cs, RpxFunctionListHandle functions, float t0,
                float t1) {
    const RpxFunctionListInterface* list = Rpx().functionList;
    const RpxFunctionInterface* fn = Rpx().function;
    const int32 n = Rpx().colorSpace->NumColorComponents(cs);
    // A shading has either one function that gives all components or one function for each
    // component, and the count tells which.
    const int32 count = list->GetNumFunctions(functions);
    std::vector<float> comps(static_cast<size_t>(n));
    constexpr int32 kStops = 64;
    for (int32 i = 0; i < kStops; ++i) {
      // u runs from 0 to 1 along the gradient and at follows it through the domain: with t0 = 2
      // and t1 = 5, stop 21 has u = 1/3 and at = 3, and stop 63 has u = 1 and at = 5.
      const float u = static_cast<float>(i) / (kStops - 1);
      const float at = t0 + (t1 - t0) * u;
      bool ok = true;
      if (count == 1) {
        ok = fn->ApplyFunction(list->GetNthFunction(functions, 0), &at, 1, comps.data(), n) == kZebNoErr;
      } else {
        // Too few functions for the components make the stop fail.
        for (int32 c = 0; c < n && ok; ++c)
          ok = c < count && fn->ApplyFunction(list->GetNthFunction(functions, c), &at, 1, &comps[static_cast<size_t>(c)],
                                              1) == kZebNoErr;
      }
      float rgb[3];
      // A stop without a color is left out, and the gradient runs straight between its neighbors.
      if (ok && DisplayRGB(cs, comps.data(), n, rgb))
        cairo_pattern_add_color_stop_rgba(pattern, u, rgb[0], rgb[1], rgb[2], fStates.back().opacity);
    }
  }
  // Called before each paint that uses the state's color, because RestoreState or FillShading may
  // have left another source in cairo.
  void ApplySource() {
    const PortState& s = fStates.back();
    cairo_set_source_rgba(fContext, s.r, s.g, s.b, s.opacity);
  }
  void Log(std::string line) {
    // Counted even once the log is full: the drawing code compares counts to see whether a swatch
    // installed anything.
    ++fCalls;
    // A long-running render keeps a bounded log.
    if (fLog.size() < 100000) fLog.push_back(std::move(line));
  }

  static cairo_status_t CollectPdf(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8>*>(closure);
    // cairo delivers the document in pieces and in order, so each is appended.
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  }

  mutable std::atomic<int32> fCount{1};
  // Declared before fSurface because members are built in this order and the surface is given this
  // vector's address. The surface may still write while it is destroyed, which happens in the
  // destructor's body, before the vector goes.
  std::unique_ptr<std::vector<uint8>> fPdf;
  bool fFinished = false;
  cairo_surface_t* fSurface;
  cairo_t* fContext;
  std::vector<PortState> fStates;
  std::vector<std::string> fLog;
  uint64 fCalls = 0;
  int32 fTextMode = 0;
  bool16 fReportFlag = kFalse;
  std::map<uint32, int32> fAttributeStates{{kPortOptionAttributeClass.Get(), 2}};
};

// Nil for a nil port and for ports of any other implementation, which the functions below answer
// with false, 0 or an empty result.
ImagePort* PortOf(IGraphicsPort* port) { return dynamic_cast<ImagePort*>(port); }
// Only ports over an image have pixels.
ImagePort* ImageOf(IGraphicsPort* port) {
  ImagePort* image = PortOf(port);
  return image && image->IsImage() ? image : nullptr;
}

}  // namespace

IGraphicsPort* NewImagePort(int32 width, int32 height, RvReal scale, RvReal originX, RvReal originY) {
  // The negated test refuses a NaN scale along with zero and negative ones.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide || !(scale > 0)) return nullptr;
  return new ImagePort(width, height, scale, originX, originY);
}

IGraphicsPort* NewPdfPort(const RvRect& page) {
  const RvReal w = page.Right() - page.Left(), h = page.Bottom() - page.Top();
  // NaN sides fail the tests against 0 and infinite ones exceed the limit, so only the corner
  // needs its own test for being finite.
  if (!std::isfinite(page.Left()) || !std::isfinite(page.Top()) || !(w > 0) || !(h > 0) || w > kMaxPdfSide ||
      h > kMaxPdfSide)
    return nullptr;
  return new ImagePort(page);
}

bool FinishPdf(IGraphicsPort* port, std::vector<uint8>& bytes) {
  ImagePort* pdf = PortOf(port);
  return pdf && pdf->FinishPdf(bytes);
}

bool WritePng(IGraphicsPort* port, const std::filesystem::path& path) {
  ImagePort* image = ImageOf(port);
  return image && cairo_surface_write_to_png(image->Surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

int32 ImageWidth(IGraphicsPort* port) {
  ImagePort* image = ImageOf(port);
  return image ? cairo_image_surface_get_width(image->Surface()) : 0;
}

int32 ImageHeight(IGraphicsPort* port) {
  ImagePort* image = ImageOf(port);
  return image ? cairo_image_surface_get_height(image->Surface()) : 0;
}

Pixel PixelAt(IGraphicsPort* port, int32 x, int32 y) {
  ImagePort* image = ImageOf(port);
  // A position outside the image, or a port without pixels, gives a default Pixel.
  if (!image || x < 0 || y < 0 || x >= ImageWidth(port) || y >= ImageHeight(port)) return {};
  cairo_surface_t* surface = image->Surface();
  // Rows are a stride apart, which cairo may make wider than four bytes per pixel.
  const uint8* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32 argb;
  // The pixel is a 32-bit word in the machine's byte order, so it is read whole and split by
  // shifts: 0xFF102030 gives red 0x10, green 0x20, blue 0x30 and alpha 0xFF.
  std::memcpy(&argb, row + 4 * x, 4);
  // Premultiplied; the image is opaque white underneath, so alpha is always full.
  return {static_cast<uint8>(argb >> 16), static_cast<uint8>(argb >> 8), static_cast<uint8>(argb),
          static_cast<uint8>(argb >> 24)};
}

void SetPortReportFlag(IGraphicsPort* port, bool16 flag) {
  if (ImagePort* image = ImageOf(port)) image->SetReport(flag);
}

void SetPortAttributeState(IGraphicsPort* port, ClassID attributeClass, int32 state) {
  if (ImagePort* image = ImageOf(port)) image->SetAttribute(attributeClass, state);
}

Pixel PngPixelAt(const std::filesystem::path& png, int32 x, int32 y) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  Pixel p;
  // An unreadable file gives a surface with an error status and not nil, so the status is tested
  // before the size. The surface is destroyed below in either case.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && x >= 0 && y >= 0 &&
      x < cairo_image_surface_get_width(surface) && y < cairo_image_surface_get_height(surface)) {
    cairo_surface_flush(surface);
    const uint8* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32 argb;
    std::memcpy(&argb, row + 4 * x, 4);
    p = {static_cast<uint8>(argb >> 16), static_cast<uint8>(argb >> 8), static_cast<uint8>(argb),
         static_cast<uint8>(argb >> 24)};
  }
  cairo_surface_destroy(surface);
  return p;
}

const std::vector<std::string>& PortLog(IGraphicsPort* port) {
  // A reference is returned, so the empty log has to outlive the call. A port's own log lives only
  // as long as the port.
  static const std::vector<std::string> none;
  ImagePort* image = PortOf(port);
  return image ? image->GetLog() : none;
}

uint64 PortCallCount(IGraphicsPort* port) {
  ImagePort* image = PortOf(port);
  return image ? image->GetCallCount() : 0;
}

PixelBox InkBounds(IGraphicsPort* port, int32 threshold) {
  PixelBox box;
  // Left and top start past the far edges, so the first pixel with ink replaces them.
  box.left = ImageWidth(port);
  box.top = ImageHeight(port);
  for (int32 y = 0; y < ImageHeight(port); ++y)
    for (int32 x = 0; x < ImageWidth(port); ++x) {
      Pixel p = PixelAt(port, x, y);
      // Ink is any channel further below 255 than the threshold. With a threshold of 10, a pixel
      // of 250, 250, 244 counts, since its blue is 11 below.
      if (255 - p.r <= threshold && 255 - p.g <= threshold && 255 - p.b <= threshold) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      // Right and bottom are the last column and row with ink, not one past them.
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  // A right edge still below 0 means that no ink was found; the default box then replaces the
  // starting values of left and top.
  if (box.right < 0) box = PixelBox{};
  return box;
}

}  // namespace vlhost
