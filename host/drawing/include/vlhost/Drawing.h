// Ports that draw into an image, written as PNG, with a log of the calls for checks.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "vellora/IGraphicsPort.h"

namespace vlhost {

struct Pixel {
  uint8 r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A port over a white image of width x height pixels; one point is `scale` pixels and
// the point (originX, originY) is the image's top-left corner. The one reference is the
// caller's.
// The largest width or height of an image port, in pixels.
inline constexpr int32 kMaxImageSide = 20000;
VL_API IGraphicsPort* NewImagePort(int32 width, int32 height, RvReal scale = 1.0, RvReal originX = 0,
                                   RvReal originY = 0);
VL_API bool WritePng(IGraphicsPort* port, const std::filesystem::path& path);

// A port over one PDF page of the rectangle's size in points, its top-left corner the
// page's; nil for an empty, non-finite or larger page. FinishPdf ends the document and
// gives its bytes (once; false for an image port or when the document failed). A PDF port
// has no pixels: the image readers answer nothing for it.
inline constexpr RvReal kMaxPdfSide = 14400;
VL_API IGraphicsPort* NewPdfPort(const RvRect& page);
VL_API bool FinishPdf(IGraphicsPort* port, std::vector<uint8>& bytes);
VL_API int32 ImageWidth(IGraphicsPort* port);
VL_API int32 ImageHeight(IGraphicsPort* port);
// Outside the image: a transparent pixel.
VL_API Pixel PixelAt(IGraphicsPort* port, int32 x, int32 y);
// Every call the port received, one line each ("SaveState", "ShowText 10 20 \"text\"").
VL_API const std::vector<std::string>& PortLog(IGraphicsPort* port);
// How many calls the port received, also past the log's bound.
VL_API uint64 PortCallCount(IGraphicsPort* port);

// The bounding box, in pixels, of the pixels that differ from white by more than
// threshold in any channel; empty (right < left) when there are none.
struct PixelBox {
  int32 left = 0, top = 0, right = -1, bottom = -1;
  bool IsEmpty() const { return right < left; }
};
VL_API PixelBox InkBounds(IGraphicsPort* port, int32 threshold = 16);

// How often a document was asked to be drawn again (the command line shows no views).
VL_API int32 CountInvalidatedViews();

}  // namespace vlhost

namespace vlhost {

// What an image port's attribute report answers: the flag (false to start with) and the
// state of a class (0 to start with, 2 for kPortOptionAttributeClass).
VL_API void SetPortReportFlag(IGraphicsPort* port, bool16 flag);
VL_API void SetPortAttributeState(IGraphicsPort* port, ClassID attributeClass, int32 state);
// A pixel of a PNG file (premultiplied ARGB as written); transparent outside or when the
// file does not read.
VL_API Pixel PngPixelAt(const std::filesystem::path& png, int32 x, int32 y);

}  // namespace vlhost
