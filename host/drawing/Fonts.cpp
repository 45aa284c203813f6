// The session's font manager: faces found through fontconfig, drawn and measured with
// cairo. The default face is DejaVu Sans.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cctype>
#include <mutex>

#include "FontFaces.h"
#include "vellora/CRvUnknown.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

// Finds installed faces by family and style through fontconfig and wraps them as reference-counted
// faces and measuring instances backed by cairo. A query goes through FindFace, which accepts a
// match only when its names are those asked for; the default query then turns to the default
// family. QueryFontInstance sets a found face in a font matrix, and the image port gets at the
// same cairo face through CairoFaceOf, so that measuring and drawing agree.
constexpr ImplementationID kFontMgrImpl{0xf1900};
constexpr const char* kDefaultFamily = "DejaVu Sans";

std::mutex gFontMutex;  // fontconfig's configuration is shared

// Reference counting shared by faces and instances. An object starts with one reference, which
// belongs to whoever created it, and deletes itself when the last is released.
template <class I>
class Counted : public I {
 public:
  IRvUnknown* QueryInterface(RvIID iid) const override {
    if (iid != I::kDefaultIID && iid != kRvUnknownIID) return nullptr;
    AddRef();
    return const_cast<Counted*>(this);
  }
  void AddRef() const override { ++fCount; }
  void Release() const override {
    if (--fCount == 0) delete this;
  }
  virtual ~Counted() = default;

 private:
  mutable std::atomic<int32> fCount{1};
};

// Owns the cairo face it is given and destroys that reference with itself, so the creator must not
// destroy it as well.
class FontFace : public Counted<IFontFace> {
 public:
  FontFace(std::string family, std::string style, cairo_font_face_t* face)
      : fFamily(std::move(family)), fStyle(std::move(style)), fFace(face) {}
  ~FontFace() override { cairo_font_face_destroy(fFace); }

  RvString GetFamilyName() const override { return RvString(fFamily, RvString::kNoTranslate); }
  RvString GetStyleName() const override { return RvString(fStyle, RvString::kNoTranslate); }
  cairo_font_face_t* Face() const { return fFace; }

 private:
  std::string fFamily;
  std::string fStyle;
  cairo_font_face_t* fFace;
};

class FontInstance : public Counted<IFontInstance> {
 public:
  FontInstance(cairo_font_face_t* face, const RvMatrix& m) {
    cairo_matrix_t fontMatrix, identity;
    // The translation is left out because it has no bearing on metrics.
    cairo_matrix_init(&fontMatrix, m.A(), m.B(), m.C(), m.D(), 0, 0);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Measured as drawn at any scale: no advances rounded to device pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // The device matrix is identity, so the results are in the units of the font matrix. The
    // scaled font holds its own reference to the face and may outlive the FontFace.
    fFont = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
  }
  ~FontInstance() override { cairo_scaled_font_destroy(fFont); }

  // cairo reports a failed creation, such as one from a singular matrix, through the object's
  // status and not by a nil pointer.
  bool IsValid() const { return cairo_scaled_font_status(fFont) == CAIRO_STATUS_SUCCESS; }
  RvReal GetAscent() const override { return Extents().ascent; }
  RvReal GetDescent() const override { return Extents().descent; }
  // Measures the text from a UTF-16 unit index to its end: "abcd" from 1 measures "bcd". A
  // negative index measures everything, one at or past the end gives 0. The advance is used, so
  // trailing spaces count.
  RvReal MeasureText(const RvString& text, int32 from) const override {
    std::u16string units(text.GetUTF16());
    if (from < 0) from = 0;
    if (static_cast<size_t>(from) >= units.size()) return 0;
    std::string utf8 = RvString(std::u16string_view(units).substr(from)).GetUTF8String();
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(fFont, utf8.c_str(), &extents);
    return extents.x_advance;
  }

 private:
  cairo_font_extents_t Extents() const {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(fFont, &extents);
    return extents;
  }
  cairo_scaled_font_t* fFont;
};

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The installed face of the family and style (an empty style: the family's regular
// face); nil when fontconfig can only offer another family or style.
FontFace* FindFace(const std::string& family, const std::string& style) {
  std::lock_guard lock(gFontMutex);
  if (!FcInit()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  // fontconfig needs both substitutions made on a pattern before it is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* matchedFamily = nullptr;
  FcChar8* matchedStyle = nullptr;
  FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
  FcPatternGetString(match, FC_STYLE, 0, &matchedStyle);
  // Copied because the matched names belong to the pattern, which is destroyed before they are
  // last used.
  std::string gotFamily = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : "";
  std::string gotStyle = matchedStyle ? reinterpret_cast<const char*>(matchedStyle) : "";
  // fontconfig offers its nearest font for almost any request, so the names are compared, ignoring
  // case. An alias that resolves to a family of another name is refused too.
  if (Lower(gotFamily) != Lower(family) || (!style.empty() && Lower(gotStyle) != Lower(style))) {
    FcPatternDestroy(match);
    return nullptr;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return new FontFace(gotFamily, gotStyle, face);
}

class FontMgr : public CRvUnknown<IFontMgr> {
 public:
  using CRvUnknown::CRvUnknown;

  RvString GetDefaultFontName() const override { return RvString(kDefaultFamily, RvString::kNoTranslate); }
  // An empty name or one that is not installed leads to the default family; nil only when that is
  // missing as well.
  IFontFace* QueryDefaultFont(const RvString& name, RvReal, RvReal&, int32) override {
    std::string family = name.IsEmpty() ? kDefaultFamily : name.GetUTF8String();
    if (IFontFace* face = FindFace(family, "")) return face;
    return FindFace(kDefaultFamily, "");
  }
  IFontFace* QueryFont(const RvString& family, const RvString& style) override {
    if (family.IsEmpty()) return nullptr;
    return FindFace(family.GetUTF8String(), style.GetUTF8String());
  }
  IFontInstance* QueryFontInstance(IFontFace* font, const RvMatrix& matrix, int32) override {
    cairo_font_face_t* face = CairoFaceOf(font);
    if (!face) return nullptr;
    auto* instance = new FontInstance(face, matrix);
    if (instance->IsValid()) return instance;
    // The instance still has just its first reference, so this deletes it.
    instance->Release();
    return nullptr;
  }
};
VL_HOST_IMPLEMENTATION(FontMgr, kFontMgrImpl);

}  // namespace

// The face is borrowed from the FontFace and must not be destroyed by the caller.
cairo_font_face_t* CairoFaceOf(IFontFace* font) {
  auto* face = dynamic_cast<FontFace*>(font);
  return face ? face->Face() : nullptr;
}

}  // namespace vlhost
