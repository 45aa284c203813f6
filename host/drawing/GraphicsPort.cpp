// The image port: cairo drawing into an ARGB image, every call logged.
#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FontFaces.h"
#include "vellora/RvString.h"
#include "vlhost/Drawing.h"

namespace vlhost {
namespace {

struct PortState {
  RvReal r = 0, g = 0, b = 0;
  RvReal opacity = 1;
  RvReal lineWidth = 1;
};

std::string Num(RvReal v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

class ImagePort : public IGraphicsPort, public IPortTextMode {
 public:
  ImagePort(int32 width, int32 height, RvReal scale, RvReal originX, RvReal originY)
      : fSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))),
        fContext(cairo_create(fSurface)) {
    cairo_set_source_rgb(fContext, 1, 1, 1);
    cairo_paint(fContext);
    // Text advances as the font manager measures them.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(fContext, options);
    cairo_font_options_destroy(options);
    cairo_scale(fContext, scale, scale);
    cairo_translate(fContext, -originX, -originY);
    fStates.emplace_back();
  }
  ~ImagePort() {
    cairo_destroy(fContext);
    cairo_surface_destroy(fSurface);
  }

  IRvUnknown* QueryInterface(RvIID iid) const override {
    IRvUnknown* answer = nullptr;
    if (iid == kGraphicsPortIID || iid == kRvUnknownIID)
      answer = const_cast<IGraphicsPort*>(static_cast<const IGraphicsPort*>(this));
    if (iid == kPortTextModeIID)
      answer = const_cast<IPortTextMode*>(static_cast<const IPortTextMode*>(this));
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
    fStates.push_back(fStates.back());
  }
  void RestoreState() override {
    Log("RestoreState");
    if (fStates.size() < 2) return;
    cairo_restore(fContext);
    fStates.pop_back();
  }
  void Concat(const RvMatrix& m) override {
    Log("Concat " + Num(m.A()) + " " + Num(m.B()) + " " + Num(m.C()) + " " + Num(m.D()) + " " + Num(m.Tx()) + " " +
        Num(m.Ty()));
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty());
    if (!Invertible(matrix)) return;
    cairo_transform(fContext, &matrix);
  }
  void RectOperation(const RvRect& r) override {
    Log("RectOperation " + Num(r.Left()) + " " + Num(r.Top()) + " " + Num(r.Right()) + " " + Num(r.Bottom()));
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
  }
  void SetOpacity(RvReal opacity, int32) override {
    Log("SetOpacity " + Num(opacity));
    fStates.back().opacity = Clamp(opacity);
  }
  void SetLineWidth(RvReal width) override {
    Log("SetLineWidth " + Num(width));
    fStates.back().lineWidth = width > 0 ? width : 0;
  }
  void SelectFont(IFontFace* font, const RvMatrix& m) override {
    Log("SelectFont " + (font ? font->GetFamilyName().GetUTF8String() : std::string("nil")) + " " + Num(m.A()));
    cairo_font_face_t* face = CairoFaceOf(font);
    if (!face) return;
    cairo_set_font_face(fContext, face);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.A(), m.B(), m.C(), m.D(), 0, 0);
    if (!Invertible(matrix)) return;
    cairo_set_font_matrix(fContext, &matrix);
  }
  void ShowText(RvReal x, RvReal y, int32 count, const char16_t* text, int32, int32, int32) override {
    if (count < 0 || !text) count = 0;
    std::string utf8 = RvString(std::u16string_view(text, static_cast<size_t>(count))).GetUTF8String();
    Log("ShowText " + Num(x) + " " + Num(y) + " \"" + utf8 + "\"");
    ApplySource();
    cairo_move_to(fContext, x, y);
    cairo_show_text(fContext, utf8.c_str());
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
  void ClosePath() override {
    Log("ClosePath");
    cairo_close_path(fContext);
  }
  void Fill() override {
    Log("Fill");
    ApplySource();
    cairo_fill(fContext);
  }
  void Stroke() override {
    Log("Stroke");
    ApplySource();
    cairo_set_line_width(fContext, fStates.back().lineWidth);
    cairo_stroke(fContext);
  }
  void RectFill(RvReal x, RvReal y, RvReal width, RvReal height) override {
    Log("RectFill " + Num(x) + " " + Num(y) + " " + Num(width) + " " + Num(height));
    ApplySource();
    cairo_new_path(fContext);
    cairo_rectangle(fContext, x, y, width, height);
    cairo_fill(fContext);
  }

  void SetCMYKColor(const RvReal& c, const RvReal& m, const RvReal& y, const RvReal& k) override {
    Log("SetCMYKColor " + Num(c) + " " + Num(m) + " " + Num(y) + " " + Num(k));
  }
  void SetColorSpace(RpxColorSpaceHandle) override { Log("SetColorSpace"); }
  void SetColorComponents(const float*) override { Log("SetColorComponents"); }
  void SetOverprint(bool16 overprint) override { Log("SetOverprint " + std::to_string(overprint ? 1 : 0)); }
  void FillShading(RpxPaintHandle) override { Log("FillShading"); }

  void SwapTextMode(int32& mode) override {
    Log("SwapTextMode " + std::to_string(mode));
    std::swap(mode, fTextMode);
  }

  cairo_surface_t* Surface() const {
    cairo_surface_flush(fSurface);
    return fSurface;
  }
  const std::vector<std::string>& GetLog() const { return fLog; }

 private:
  // A singular matrix would put cairo into an error state for good.
  static bool Invertible(cairo_matrix_t matrix) { return cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS; }
  static RvReal Clamp(RvReal v) { return v < 0 ? 0 : v > 1 ? 1 : (v == v ? v : 0); }
  void ApplySource() {
    const PortState& s = fStates.back();
    cairo_set_source_rgba(fContext, s.r, s.g, s.b, s.opacity);
  }
  void Log(std::string line) {
    // A long-running render keeps a bounded log.
    if (fLog.size() < 100000) fLog.push_back(std::move(line));
  }

  mutable std::atomic<int32> fCount{1};
  cairo_surface_t* fSurface;
  cairo_t* fContext;
  std::vector<PortState> fStates;
  std::vector<std::string> fLog;
  int32 fTextMode = 0;
};

ImagePort* ImageOf(IGraphicsPort* port) { return dynamic_cast<ImagePort*>(port); }

}  // namespace

IGraphicsPort* NewImagePort(int32 width, int32 height, RvReal scale, RvReal originX, RvReal originY) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide || !(scale > 0)) return nullptr;
  return new ImagePort(width, height, scale, originX, originY);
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
  if (!image || x < 0 || y < 0 || x >= ImageWidth(port) || y >= ImageHeight(port)) return {};
  cairo_surface_t* surface = image->Surface();
  const uint8* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32 argb;
  std::memcpy(&argb, row + 4 * x, 4);
  // Premultiplied; the image is opaque white underneath, so alpha is always full.
  return {static_cast<uint8>(argb >> 16), static_cast<uint8>(argb >> 8), static_cast<uint8>(argb),
          static_cast<uint8>(argb >> 24)};
}

void SetPortReportFlag(IGraphicsPort*, bool16) {}
void SetPortAttributeState(IGraphicsPort*, ClassID, int32) {}

const std::vector<std::string>& PortLog(IGraphicsPort* port) {
  static const std::vector<std::string> none;
  ImagePort* image = ImageOf(port);
  return image ? image->GetLog() : none;
}

PixelBox InkBounds(IGraphicsPort* port, int32 threshold) {
  PixelBox box;
  box.left = ImageWidth(port);
  box.top = ImageHeight(port);
  for (int32 y = 0; y < ImageHeight(port); ++y)
    for (int32 x = 0; x < ImageWidth(port); ++x) {
      Pixel p = PixelAt(port, x, y);
      if (255 - p.r <= threshold && 255 - p.g <= threshold && 255 - p.b <= threshold) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  if (box.right < 0) box = PixelBox{};
  return box;
}

}  // namespace vlhost
