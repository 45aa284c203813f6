// The host's companions of the color data model: the rendering-object base, the
// component swatches of mixed inks, the workspace preferences of new inks, the ink
// utilities and the render-object services' provider.
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "documents/IDocument.h"
#include "vellora/CRenderingObject.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/IWorkspacePrefs.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"

// Implements the named, flagged base of rendering objects, small persistent data holders, and the
// utilities that relate inks to swatches. The holders' setters call PreDirty before they change a
// field, and their ReadWrite methods use one sequence of transfers for both reading and writing.
// The ink utilities keep no state: they start from a database or an ink list, find the swatch list
// on the root object or on the document's workspace, and instantiate inks and swatches by UID.
// ResolveInk follows aliases first and then uses GetSwatchForInk to find the color of the ink it
// ends at.
void CRenderingObject::SetSwatchName(const RvString& name) {
  if (name == fName && name.IsNull() == fName.IsNull() && name.IsTranslatable() == fName.IsTranslatable()) return;
  PreDirty();
  fName = name;
}

// bit is a mask, not a bit number: with flags 5, clearing 4 leaves 1. Setting what is already set
// returns before PreDirty, so nothing is marked as changed.
void CRenderingObject::SetFlag(int32 bit, int16 on) {
  const int32 flags = on ? (fFlags | bit) : (fFlags & ~bit);
  if (flags == fFlags) return;
  PreDirty();
  fFlags = flags;
}

bool16 CRenderingObject::IsEqual(const IRenderingObject* other) {
  if (!other) return kFalse;
  // An object of another class behind the same interface counts as unequal, since its flags and
  // name cannot be read here.
  auto* base = dynamic_cast<const CRenderingObject*>(other);
  if (!base) return kFalse;
  return base->fFlags == fFlags && base->fName == fName ? kTrue : kFalse;
}

// The order of the transfers is the stored format: name first, then flags.
void CRenderingObject::ReadWrite(IRvStream* stream, const ImplementationID&) {
  fName.ReadWrite(stream);
  stream->XferInt32(fFlags);
}

namespace {

constexpr ImplementationID kComponentSwatchListDataImpl{0xf0b00};
constexpr ImplementationID kWorkspacePrefsImpl{0xf0b01};
constexpr ImplementationID kInkUtilsImpl{0xf0b02};
constexpr ImplementationID kRenderObjectServiceProviderImpl{0xf0b03};
constexpr ServiceID kRenderObjectServiceID{0x6e04};

class ComponentSwatchListData : public CRvUnknown<IComponentSwatchListData> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ComponentSwatchListData() override { delete fList; }
  const UIDList* GetComponentSwatches() const override { return fList; }
  // Takes ownership of list, and null clears it. A pointer got earlier from GetComponentSwatches
  // is dead after this call.
  void SetComponentSwatches(UIDList* list) override {
    PreDirty();
    delete fList;
    fList = list;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    // The stored flag keeps a missing list apart from an empty one: a missing list is the flag
    // alone, an empty one is the flag and a list of no UIDs.
    bool16 present = fList ? kTrue : kFalse;
    stream->XferBool(present);
    if (stream->IsReading()) {
      // The old list goes before the flag is tested, so reading a missing list also clears what
      // was held.
      delete fList;
      fList = nullptr;
      if (!present) return;
      // The list is bound to this object's own database before its references are read.
      PersistUIDList list(UIDList(::GetDataBase(fBoss)));
      list.ReadWriteReference(stream, implementation);
      fList = new UIDList(list);
      return;
    }
    if (!fList) return;
    PersistUIDList list(*fList);
    list.ReadWriteReference(stream, implementation);
  }

 private:
  UIDList* fList = nullptr;
};

class WorkspacePrefs : public CRvUnknown<IWorkspacePrefs> {
 public:
  using CRvUnknown::CRvUnknown;
  RvReal GetDefaultInkReal2() const override { return fReal2; }
  RvReal GetDefaultInkReal3() const override { return fReal3; }
  void SetDefaultInkReal2(const RvReal& value) override {
    if (value == fReal2) return;
    PreDirty();
    fReal2 = value;
  }
  void SetDefaultInkReal3(const RvReal& value) override {
    if (value == fReal3) return;
    PreDirty();
    fReal3 = value;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    stream->XferRealNumber(fReal2);
    stream->XferRealNumber(fReal3);
  }

 private:
  // These values stand until a setter or a read replaces them; the stored order is fReal2, then
  // fReal3.
  RvReal fReal2 = 1.0;
  RvReal fReal3 = 0.0;
};

class InkUtils : public CRvUnknown<IInkUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // The ink list is an interface of the same object that carries the swatch list, so finding one
  // finds the other.
  IInkList* QueryInkList(IDataBase* db) override {
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    return list ? static_cast<IInkList*>(list->QueryInterface(kInkListIID)) : nullptr;
  }

  // Process inks are looked up by swatch name, other inks by the UID their swatch uses. A context
  // supplies the swatch list itself; without one it is found from the ink's database. The result
  // is a null reference when the list or the ink's data is missing.
  UIDRef GetSwatchForInk(const UIDRef& ink, IRvUnknown* context) override {
    IDataBase* db = ink.GetDataBase();
    if (!db) return UIDRef::gNull;
    InterfacePtr<ISwatchList> list(context ? static_cast<ISwatchList*>(context->QueryInterface(kSwatchListIID))
                                           : QuerySwatchList(db));
    InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink.GetUID(), kInkBossDataIID)));
    if (!list || !data) return UIDRef::gNull;
    if (data->IsProcessInk()) {
      // "Process Cyan" stands for the swatch "Cyan".
      RvString name = data->GetInkName();
      const RvString prefix("Process ", RvString::kNoTranslate);
      if (name.CharCount() > prefix.CharCount())
        name = RvString(std::u16string_view(name.GetUTF16()).substr(static_cast<size_t>(prefix.CharCount())));
      return list->FindSwatchByName(name);
    }
    for (int32 i = 0; i < list->CountSwatches(); ++i) {
      const UIDRef swatch = list->GetNthSwatch(i);
      InterfacePtr<IInkData> inks(static_cast<IInkData*>(db->Instantiate(swatch.GetUID(), kInkDataIID)));
      // Only swatches of the spot model count, so a swatch of another model that merely uses this
      // ink is not taken for the ink's own. The first one whose first ink matches wins.
      if (!inks || inks->GetColorModel() != kSpotColorModel) continue;
      const UIDList used = inks->GetInkUIDs();
      if (!used.IsEmpty() && used.First() == ink.GetUID()) return swatch;
    }
    return UIDRef::gNull;
  }

  RvString GetColorantName(const IRvInkBossData* ink) override {
    if (!ink) return RvString();
    if (!ink->IsProcessInk()) return ink->GetInkName();
    // The library's process separations are named by the plate alone: "Process Cyan" is
    // "Cyan". A process ink of another name keeps it.
    static const char* const kPlates[4][2] = {
        {"Process Cyan", "Cyan"}, {"Process Magenta", "Magenta"}, {"Process Yellow", "Yellow"}, {"Process Black", "Black"}};
    const RvString& name = ink->GetInkName();
    // The whole name has to match, so "Process Cyan Light" is returned unchanged.
    for (const auto& [inkName, colorant] : kPlates)
      if (name == inkName) return RvString(colorant, RvString::kNoTranslate);
    return name;
  }

  RvString GetInkDisplayName(const IRvInkBossData* ink) override { return ink ? ink->GetInkName() : RvString(); }

  // False only for an ink that is in the list, has its data and is not a process ink; missing
  // arguments and unlisted inks give true.
  bool16 TestInk(IInkList* inkList, const UIDRef& ink) override {
    IDataBase* db = ink.GetDataBase();
    if (!inkList || !db || inkList->IndexOf(ink.GetUID()) < 0) return kTrue;
    InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink.GetUID(), kInkBossDataIID)));
    return !data || data->IsProcessInk() ? kTrue : kFalse;
  }

  // Returns the ink at the end of the alias chain, or kInvalidUID both when the ink stands for
  // itself and when it is not listed. The out parameters may be null; they get their defaults
  // first and then describe the ink at the end of the chain.
  UID ResolveInk(IInkList* inkList, const UID& ink, RvString* name, bool16* isProcess, int32* colorSpace,
                 Q7Vector<RvReal>* values) override {
    if (name) *name = RvString("", RvString::kNoTranslate);
    if (isProcess) *isProcess = kFalse;
    if (colorSpace) *colorSpace = kNoColorSpace;
    if (values) values->clear();
    IDataBase* db = ::GetDataBase(inkList);
    if (!db || inkList->IndexOf(ink) < 0) return kInvalidUID;
    // Damaged data may alias in a circle: no chain is longer than the list.
    UID standing = ink;
    // For a list of A, B and C with A aliased to B and B to C, standing ends at C. With only A and
    // B aliased to each other, n is 2, so steps 0 to 2 visit B, A, B and the loop ends there.
    for (int32 step = 0, n = inkList->CountInks(); step <= n; ++step) {
      InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(standing, kInkBossDataIID)));
      const UID alias = data ? data->GetAliasInkUID() : kInvalidUID;
      if (alias == kInvalidUID || inkList->IndexOf(alias) < 0) break;
      standing = alias;
    }
    InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(standing, kInkBossDataIID)));
    if (data) {
      if (name) *name = data->GetInkName();
      if (isProcess) *isProcess = data->IsProcessInk();
    }
    // Passing the ink list as context makes the search use the swatch list of the same object.
    const UIDRef swatch = GetSwatchForInk(UIDRef(db, standing), inkList);
    InterfacePtr<IColorData> color(
        swatch.GetDataBase() ? static_cast<IColorData*>(db->Instantiate(swatch.GetUID(), kColorDataIID)) : nullptr);
    if (color) {
      if (colorSpace) *colorSpace = color->GetColorSpace();
      if (values) *values = color->GetComponents();
    }
    return standing == ink ? kInvalidUID : standing;
  }

  // Returns the inks that have an alias and, when which is 1, the inks they point to as well. If C
  // is aliased to A in the list A, B, C, the result is C alone, or A and C with which 1.
  UIDList GetAliasingInks(IInkList* inkList, int32 which) override {
    IDataBase* db = inkList ? ::GetDataBase(inkList) : nullptr;
    UIDList involved(db);
    if (!db) return involved;
    const int32 n = inkList->CountInks();
    for (int32 i = 0; i < n; ++i) {
      const UID ink = inkList->GetNthInk(i).GetUID();
      InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID)));
      const UID alias = data ? data->GetAliasInkUID() : kInvalidUID;
      // An ink aliased to itself or to an ink outside the list counts as not aliased.
      if (alias == kInvalidUID || alias == ink || inkList->IndexOf(alias) < 0) continue;
      if (!involved.Contains(ink)) involved.Append(ink);
      if (which == 1 && !involved.Contains(alias)) involved.Append(alias);
    }
    // Targets are found after the inks that name them, so a second pass puts the result into the
    // ink list's order.
    UIDList ordered(db);
    for (int32 i = 0; i < n; ++i)
      if (involved.Contains(inkList->GetNthInk(i).GetUID())) ordered.Append(inkList->GetNthInk(i).GetUID());
    return ordered;
  }

 private:
  static ISwatchList* QuerySwatchList(IDataBase* db) {
    if (!db) return nullptr;
    // A root object with its own swatch list is preferred; only without one is the root tried as a
    // document.
    if (auto* own = static_cast<ISwatchList*>(db->Instantiate(db->GetRootUID(), kSwatchListIID))) return own;
    // A document's lists are on its workspace.
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    if (!document) return nullptr;
    const UIDRef workspace = document->GetDocWorkSpace();
    if (!workspace.GetDataBase()) return nullptr;
    return static_cast<ISwatchList*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kSwatchListIID));
  }
};

class RenderObjectServiceProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString& name) override { name.SetCString("", RvString::kNoTranslate); }
  ServiceID GetServiceID() override { return kRenderObjectServiceID; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 0; }
};

}  // namespace

// The two classes with a ReadWrite are registered as persistent; the other two have no fields to
// store.
VL_HOST_PERSISTENT_IMPLEMENTATION(ComponentSwatchListData, kComponentSwatchListDataImpl);
VL_HOST_PERSISTENT_IMPLEMENTATION(WorkspacePrefs, kWorkspacePrefsImpl);
VL_HOST_IMPLEMENTATION(InkUtils, kInkUtilsImpl);
VL_HOST_IMPLEMENTATION(RenderObjectServiceProvider, kRenderObjectServiceProviderImpl);
