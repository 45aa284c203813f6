// A spread's pages and layers. Pages carry their bounds in the spread's coordinates;
// layers are hierarchy children of the spread, bottom first: the first is the pages' own
// layer, and page items go on the layers above it.
#pragma once
#include "vellora/IHierarchy.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

constexpr RvIID kSpreadIID{0x502};
constexpr RvIID kPageGeometryIID{0xfdd96};
constexpr RvIID kPageBoundsUtilsIID{0x2c5a};

// A page of a spread (its bounds), and a layer of a spread (its page items).
constexpr ClassID kPageBoss{0xfa400};
constexpr ClassID kSpreadLayerBoss{0xfa401};

class VL_API ISpread : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSpreadIID;

  virtual int32 GetNumPages() const = 0;
  virtual UID GetNthPageUID(int32 n) const = 0;
  // The page's boss with a reference added; nil outside the pages.
  virtual IRvUnknown* QueryNthPage(int32 n) const = 0;
  // A new page with the bounds, appended; kInvalidUID when it cannot be made.
  virtual UID AddPage(const RvRect& bounds) = 0;

  virtual int32 GetNumLayers() const = 0;
  // The layer's hierarchy with a reference added; nil outside the layers.
  virtual IHierarchy* QueryLayer(int32 n) const = 0;
  virtual IHierarchy* QueryFirstLayer() const { return QueryLayer(0); }
  // A new layer on top of the others.
  virtual UID AddLayer() = 0;
};

class VL_API IPageGeometry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageGeometryIID;
  virtual RvRect GetBounds() const = 0;
  virtual void SetBounds(const RvRect& bounds) = 0;
};

class VL_API IPageBoundsUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageBoundsUtilsIID;
  // The page's bounds in its spread's coordinates (which 1: the page itself); an empty
  // rectangle for no page.
  virtual RvRect GetPageBounds(const UIDRef& page, int32 which, int32 flags) const = 0;
};
