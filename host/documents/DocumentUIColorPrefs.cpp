// A document's preferences that hold a UI color: its margins and columns, ruler guides,
// document grid, baseline grid and structure marks. Each is stored in the document's
// workspace; the color as a reference, with the index into the UI color list that
// documents stored before they held references.
#include <cmath>

#include "UIColorPrefs.h"
#include "vellora/IBaselineGridPrefs.h"
#include "vellora/IColumnPrefs.h"
#include "vellora/IGridPrefs.h"
#include "vellora/IGuidePrefs.h"
#include "vellora/IMarginPrefs.h"
#include "vellora/IStructureMarkPrefs.h"
#include "vlhost/HostImplementation.h"

namespace {

// Holds the preferences in memory and moves them to and from a stream, with one ReadWrite per type
// serving both directions. Each ReadWrite transfers local copies and takes them over only after a
// read without error, so a failed read leaves the object as it was. Setters call PreDirty before
// they change a field. Most types keep their color in the base's fUIColor; StructureMarkPrefs
// keeps its own, together with a database.
constexpr ImplementationID kDocMarginPrefsImpl{0xf1605};
constexpr ImplementationID kDocColumnPrefsImpl{0xf1606};
constexpr ImplementationID kGuidePrefsImpl{0xf1607};
constexpr ImplementationID kGridPrefsImpl{0xf1608};
constexpr ImplementationID kBaselineGridPrefsImpl{0xf1609};
constexpr ImplementationID kStructureMarkPrefsImpl{0xf160a};

// Geometry that is not a number would make every use of it meaningless.
bool Finite(RvReal v) { return std::isfinite(v) && std::fabs(v) < 1e12; }

class DocMarginPrefs : public UIColorPrefOf<IMarginPrefs> {
 public:
  using UIColorPrefOf::UIColorPrefOf;
  void SetMargins(RvReal left, RvReal top, RvReal right, RvReal bottom) override {
    PreDirty();
    fMargins[0] = left;
    fMargins[1] = top;
    fMargins[2] = right;
    fMargins[3] = bottom;
  }
  void GetMargins(RvReal* left, RvReal* top, RvReal* right, RvReal* bottom) const override {
    // Each pointer may be null, so a caller can ask for a single side.
    if (left) *left = fMargins[0];
    if (top) *top = fMargins[1];
    if (right) *right = fMargins[2];
    if (bottom) *bottom = fMargins[3];
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    RvReal margins[4] = {fMargins[0], fMargins[1], fMargins[2], fMargins[3]};
    for (RvReal& m : margins) stream->XferReal(m);
    StoredUIColor color = fUIColor;
    color.ReadWrite(stream);
    // When writing, the copies still equal the fields and there is nothing to take over; after an
    // error they may be only partly read.
    if (!stream->IsReading() || stream->GetError()) return;
    for (RvReal m : margins)
      if (!Finite(m)) {
        // The error tells the caller that the data was refused; no field has been changed yet.
        stream->SetError(kFailure);
        return;
      }
    for (int i = 0; i < 4; ++i) fMargins[i] = margins[i];
    fUIColor = color;
  }

 private:
  // In the order left, top, right, bottom, which is also the order in the stream.
  RvReal fMargins[4] = {36.0, 36.0, 36.0, 36.0};
};
VL_HOST_PERSISTENT_IMPLEMENTATION(DocMarginPrefs, kDocMarginPrefsImpl);

class DocColumnPrefs : public UIColorPrefOf<IColumnPrefs> {
 public:
  using UIColorPrefOf::UIColorPrefOf;
  void SetColumns(int32 count, RvReal gutter, bool16 flag) override {
    PreDirty();
    fCount = count;
    fGutter = gutter;
    fFlag = flag;
  }
  int32 GetNumColumns() const override { return fCount; }
  RvReal GetGutter() const override { return fGutter; }
  bool16 GetFlag() const override { return fFlag; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    int32 count = fCount;
    RvReal gutter = fGutter;
    bool16 flag = fFlag;
    // Count, gutter, flag, then color is the stored layout; another order would misread documents
    // already stored.
    stream->XferInt32(count);
    stream->XferReal(gutter);
    stream->XferBool(flag);
    StoredUIColor color = fUIColor;
    color.ReadWrite(stream);
    if (!stream->IsReading() || stream->GetError()) return;
    if (!Finite(gutter)) {
      stream->SetError(kFailure);
      return;
    }
    fCount = count;
    fGutter = gutter;
    fFlag = flag;
    fUIColor = color;
  }

 private:
  int32 fCount = 1;
  RvReal fGutter = 12.0;
  bool16 fFlag = kFalse;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(DocColumnPrefs, kDocColumnPrefsImpl);

// A preference that holds nothing but its UI color.
template <class I>
class ColorOnlyPrefs : public UIColorPrefOf<I> {
 public:
  using UIColorPrefOf<I>::UIColorPrefOf;
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    // The base depends on the template parameter, so its field is found only through this->.
    StoredUIColor color = this->fUIColor;
    color.ReadWrite(stream);
    if (stream->IsReading() && !stream->GetError()) this->fUIColor = color;
  }
};
using GuidePrefs = ColorOnlyPrefs<IGuidePrefs>;
using GridPrefs = ColorOnlyPrefs<IGridPrefs>;
using BaselineGridPrefs = ColorOnlyPrefs<IBaselineGridPrefs>;
VL_HOST_PERSISTENT_IMPLEMENTATION(GuidePrefs, kGuidePrefsImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(GridPrefs, kGridPrefsImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(BaselineGridPrefs, kBaselineGridPrefsImpl);

class StructureMarkPrefs : public CRvUnknown<IStructureMarkPrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  // The reference keeps its own database: the color need not be the document's.
  UIDRef GetUIColorRef() const override { return UIDRef(fDataBase ? fDataBase : ::GetDataBase(this), fUIColor.color); }
  int32 GetUIColorIndex() const override { return fUIColor.index; }
  int32 GetUIColorMode() const override { return fMode; }
  void SetUIColorIndex(int32 index) override {
    // An unchanged index returns before PreDirty, so the object is not marked as changed for
    // nothing.
    if (index == fUIColor.index) return;
    PreDirty();
    fUIColor.index = index;
  }
  void SetUIColor(const UIDRef& color, int32 mode) override {
    IDataBase* own = ::GetDataBase(this);
    // Null stands for the document's own database. A color from another database keeps that
    // database's pointer, and GetUIColorRef then answers with it.
    IDataBase* db = color.GetDataBase() == own ? nullptr : color.GetDataBase();
    // The database is compared too, because the same UID in another database is another color.
    if (color.GetUID() == fUIColor.color && mode == fMode && db == fDataBase) return;
    PreDirty();
    fUIColor.color = color.GetUID();
    fMode = mode;
    fDataBase = db;
  }
  // Only a color of the document's own database is stored.
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    StoredUIColor color = fUIColor;
    // A UID has meaning only within its database, so a foreign one would name an unrelated object
    // here. Only the copy is changed: the color stays in use in memory, and index and mode are
    // still written.
    if (stream->IsWriting() && fDataBase) color.color = kInvalidUID;
    int32 mode = fMode;
    color.ReadWrite(stream);
    stream->XferInt32(mode);
    if (!stream->IsReading() || stream->GetError()) return;
    fUIColor = color;
    fMode = mode;
    // The UID just read belongs to the document's own database, so a foreign database set earlier
    // must not stay paired with it.
    fDataBase = nullptr;
  }

 private:
  StoredUIColor fUIColor;
  int32 fMode = 0;
  IDataBase* fDataBase = nullptr;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(StructureMarkPrefs, kStructureMarkPrefsImpl);

}  // namespace
