// The pages and layers of spreads, and the page-bounds utility.
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IItemBounds.h"
#include "vellora/IPageList.h"
#include "vellora/IRvStream.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

// Answers which pages and layers a spread has, what bounds a page has, and which page is the nth
// of the document. A spread stores its pages as an ordered list of owned UIDs, but works out its
// layers from its hierarchy children on each call. A page stores just its bounds, which the bounds
// utility reads by UID. The document's page list stores nothing and walks the spreads in order, so
// page numbers follow from spread order and the pages in each spread.
constexpr ImplementationID kSpreadPagesImpl{0xf1906};
constexpr ImplementationID kPageGeometryImpl{0xf1907};
constexpr ImplementationID kPageBoundsUtilsImpl{0xf1908};
constexpr ImplementationID kDocumentPagesImpl{0xf190c};

// Pages are owned objects listed in order; layers are the spread's hierarchy children of
// the layer class, bottom first.
class SpreadPages : public CRvUnknown<ISpread> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetNumPages() const override { return static_cast<int32>(fPages.size()); }
  UID GetNthPageUID(int32 n) const override {
    return n >= 0 && n < GetNumPages() ? fPages[static_cast<size_t>(n)] : kInvalidUID;
  }
  IRvUnknown* QueryNthPage(int32 n) const override {
    IDataBase* db = ::GetDataBase(this);
    UID uid = GetNthPageUID(n);
    // The caller receives the page as a plain IRvUnknown and has to release it.
    return db && uid != kInvalidUID ? db->Instantiate(uid, kRvUnknownIID) : nullptr;
  }
  UID AddPage(const RvRect& bounds) override {
    IDataBase* db = ::GetDataBase(this);
    if (!db) return kInvalidUID;
    UID page = db->NewUID(kPageBoss);
    InterfacePtr<IPageGeometry> geometry(static_cast<IPageGeometry*>(db->Instantiate(page, kPageGeometryIID)));
    if (!geometry) return kInvalidUID;
    // The page gets its bounds before it is listed, so a page found through the spread has them
    // set.
    geometry->SetBounds(bounds);
    PreDirty();
    fPages.push_back(page);
    return page;
  }

  int32 GetNumLayers() const override { return static_cast<int32>(Layers().size()); }
  // n counts layers, not children. If child 0 is something else and children 1 and 2 are layers,
  // layer 0 is child 1.
  IHierarchy* QueryLayer(int32 n) const override {
    std::vector<UID> layers = Layers();
    IDataBase* db = ::GetDataBase(this);
    if (!db || n < 0 || n >= static_cast<int32>(layers.size())) return nullptr;
    return static_cast<IHierarchy*>(db->Instantiate(layers[static_cast<size_t>(n)], kHierarchyIID));
  }
  UID AddLayer() override {
    IDataBase* db = ::GetDataBase(this);
    // The hierarchy is another interface on this same spread object. The new layer becomes its
    // child and no field here changes, which is why PreDirty is not called.
    InterfacePtr<IHierarchy> spread(this, UseDefaultIID());
    if (!db || !spread) return kInvalidUID;
    UID layer = db->NewUID(kSpreadLayerBoss);
    return spread->AddChild(layer) ? layer : kInvalidUID;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    int32 count = static_cast<int32>(fPages.size());
    stream->XferCount(count, 4);
    if (stream->GetError()) return;
    // Reading collects the UIDs apart and swaps them in after the last one, so an error halfway
    // leaves the page list as it was. Writing runs over fPages directly.
    std::vector<UID> pages(stream->IsReading() ? static_cast<size_t>(count) : 0);
    std::vector<UID>& list = stream->IsReading() ? pages : fPages;
    for (UID& uid : list) stream->XferObject(uid);
    if (stream->IsReading() && !stream->GetError()) fPages = std::move(pages);
  }

 private:
  // Built anew on each call, so the result follows changes in the hierarchy but is a snapshot to
  // the caller. Children of other classes are left out and the child order is kept.
  std::vector<UID> Layers() const {
    std::vector<UID> layers;
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IHierarchy> spread(this, UseDefaultIID());
    if (!db || !spread) return layers;
    for (int32 i = 0; i < spread->GetChildCount(); ++i) {
      UID child = spread->GetChildUID(i);
      if (db->GetClass(child) == kSpreadLayerBoss) layers.push_back(child);
    }
    return layers;
  }

  std::vector<UID> fPages;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(SpreadPages, kSpreadPagesImpl);

class PageGeometry : public CRvUnknown<IPageGeometry> {
 public:
  using CRvUnknown::CRvUnknown;
  RvRect GetBounds() const override { return fBounds; }
  void SetBounds(const RvRect& bounds) override {
    PreDirty();
    fBounds = bounds;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    // Works on a copy, so writing leaves the field alone and a failed read keeps the old bounds.
    RvRect read = fBounds;
    read.ReadWrite(stream);
    if (!stream->IsReading() || stream->GetError()) return;
    // Bounds that are not numbers would make every drawing of the page meaningless.
    auto finite = [](RvReal v) { return v == v && v < 1e12 && v > -1e12; };
    // NaN fails v == v, and the limits shut out infinities and anything of 1e12 or more in size.
    // One bad side rejects the whole rectangle and puts the stream in error, which the reading
    // code sees as damage.
    if (finite(read.Left()) && finite(read.Top()) && finite(read.Right()) && finite(read.Bottom())) fBounds = read;
    else stream->SetError(kFailure);
  }

 private:
  RvRect fBounds;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(PageGeometry, kPageGeometryImpl);

class PageBoundsUtils : public CRvUnknown<IPageBoundsUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  // Page geometry is tried first and item bounds second, so the same call serves pages and items.
  // An empty rectangle comes back when neither interface is there; the two integers have no
  // effect.
  RvRect GetPageBounds(const UIDRef& page, int32, int32) const override {
    if (!page.GetDataBase() || page.GetUID() == kInvalidUID) return {};
    InterfacePtr<IPageGeometry> geometry(
        static_cast<IPageGeometry*>(page.GetDataBase()->Instantiate(page.GetUID(), kPageGeometryIID)));
    if (geometry) return geometry->GetBounds();
    // A page item without a path answers its own bounds.
    InterfacePtr<IItemBounds> bounds(static_cast<IItemBounds*>(page.GetDataBase()->Instantiate(page.GetUID(), kItemBoundsIID)));
    return bounds ? bounds->GetBounds() : RvRect();
  }
};
VL_HOST_IMPLEMENTATION(PageBoundsUtils, kPageBoundsUtilsImpl);

// Read through each time: spreads gain and lose pages without telling the document.
class DocumentPages : public CRvUnknown<IPageList> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetPageCount() const override {
    int32 count = 0;
    // Answering false keeps the walk going through the last spread.
    ForEachSpread([&](const ISpread& spread) {
      count += spread.GetNumPages();
      return false;
    });
    return count;
  }
  UID GetNthPageUID(int32 n) const override {
    UID found = kInvalidUID;
    if (n < 0) return found;
    ForEachSpread([&](const ISpread& spread) {
      const int32 pages = spread.GetNumPages();
      if (n < pages) {
        found = spread.GetNthPageUID(n);
        return true;
      }
      // n becomes the index counted from the next spread. With spreads of 1, 2 and 2 pages, n = 4
      // goes to 3, then to 1, and the second page of the third spread is found. Past the last page
      // the result stays kInvalidUID.
      n -= pages;
      return false;
    });
    return found;
  }

 private:
  // Calls visit for each spread in order until it answers true.
  template <class Visit>
  void ForEachSpread(Visit visit) const {
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<ISpreadUIDList> spreads(this, kSpreadUIDListIID);
    if (!db || !spreads) return;
    for (int32 i = 0; i < spreads->GetCount(); ++i) {
      const UID uid = spreads->GetNthUID(i);
      // Stale and invalid UIDs are skipped here for counting and lookup alike, so the count and
      // the page indices agree.
      if (uid == kInvalidUID || !db->IsValidUID(uid)) continue;
      InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(uid, kSpreadIID)));
      if (spread && visit(*spread)) return;
    }
  }
};
VL_HOST_IMPLEMENTATION(DocumentPages, kDocumentPagesImpl);

}  // namespace
