// The layout questions of output-page lists, answered from the document's spreads and
// the pages each spread lists.
#include "OutputPagesGeometry.h"

#include <algorithm>

#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"

namespace {

// Works out bounds and page-to-spread links by instantiating objects from their database and
// asking for an interface; whether an object is a page or a spread is decided by whether it has
// that interface. This helper serves those lookups and gives an empty pointer for a nil database
// or an invalid UID, so callers test the pointer and fall back to a default rectangle, kFalse or
// gNull.
template <class T>
InterfacePtr<T> Instantiate(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db || item.GetUID() == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(item.GetUID(), T::kDefaultIID)));
}

RvRect Union(const RvRect& a, const RvRect& b) {
  return RvRect(std::min(a.Left(), b.Left()), std::min(a.Top(), b.Top()), std::max(a.Right(), b.Right()),
                std::max(a.Bottom(), b.Bottom()));
}

bool16 HasPage(const ISpread& spread, UID page) {
  for (int32 i = 0, count = spread.GetNumPages(); i < count; ++i)
    if (spread.GetNthPageUID(i) == page) return kTrue;
  return kFalse;
}

// The spread or master spread of the document that lists the page.
UIDRef SpreadListing(const UIDRef& page) {
  // Needs a live database; OutputSpreadOfPage tests IsValid before it calls this.
  IDataBase* db = page.GetDataBase();
  // Ordinary spreads are searched before master spreads, one by one until a match, so a page on no
  // spread costs a walk through both lists.
  for (RvIID iid : {kSpreadUIDListIID, kMasterSpreadUIDListIID}) {
    InterfacePtr<ISpreadUIDList> spreads(static_cast<ISpreadUIDList*>(db->Instantiate(db->GetRootUID(), iid)));
    for (int32 i = 0, count = spreads ? spreads->GetCount() : 0; i < count; ++i) {
      const UIDRef ref(db, spreads->GetNthUID(i));
      InterfacePtr<ISpread> spread(Instantiate<ISpread>(ref));
      if (spread && HasPage(*spread, page.GetUID())) return ref;
    }
  }
  return UIDRef::gNull;
}

}  // namespace

bool16 IsOutputPage(const UIDRef& item) { return Instantiate<IPageGeometry>(item) ? kTrue : kFalse; }

bool16 IsOutputSpread(const UIDRef& item) { return Instantiate<ISpread>(item) ? kTrue : kFalse; }

RvRect OutputPageBounds(const UIDRef& page, int32 which, int32 flags) {
  Utils<IPageBoundsUtils> bounds;
  return bounds ? bounds->GetPageBounds(page, which, flags) : RvRect();
}

RvRect OutputSpreadBounds(const UIDRef& spread, int32) {
  InterfacePtr<ISpread> pages(Instantiate<ISpread>(spread));
  RvRect result;
  // Lets the first page replace the default rectangle instead of being joined with it. Pages
  // spanning 0 to 612 and 612 to 1224 across then give 0 to 1224.
  bool any = false;
  for (int32 i = 0, count = pages ? pages->GetNumPages() : 0; i < count; ++i) {
    InterfacePtr<IPageGeometry> page(Instantiate<IPageGeometry>(UIDRef(spread.GetDataBase(), pages->GetNthPageUID(i))));
    if (!page) continue;
    result = any ? Union(result, page->GetBounds()) : page->GetBounds();
    any = true;
  }
  return result;
}

UIDRef OutputSpreadOfPage(const UIDRef& page) {
  return page.IsValid() ? SpreadListing(page) : UIDRef::gNull;
}
