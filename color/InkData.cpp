// The inks of a color: the swatch's stored model and ink list (its base's when it has
// one), the color command's, which records what its caller set, and the fifteen
// attributes of an ink.
#include <cmath>

#include "InkNames.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/PersistUIDList.h"

namespace {

// A chain of bases longer than this loops.
constexpr int32 kMaxBaseDepth = 64;

// The stored form of a swatch's color model and inks. Getters and IsEqual answer through the chain
// of bases, while setters and ReadWrite work on this swatch's own fields. A value set on a swatch
// that has a base is therefore stored but does not show in its getters.
class PersistInkData : public CRvUnknown<IInkData> {
 public:
  explicit PersistInkData(IRvUnknown* boss) : CRvUnknown(boss), fSelf(::GetUIDRef(boss)) {
    fInks.SetDataBase(fSelf.GetDataBase());
  }

  UIDList GetInkUIDs() const override { return Resolve(0).fInks; }
  int32 CountInks() const override { return GetInkUIDs().Length(); }
  int32 GetColorModel() const override { return Resolve(0).fModel; }
  void SetInkUIDs(const UIDList& inks) override {
    // UIDs mean something only within their database, so a list from another database, or from
    // none, is ignored when the swatch has one.
    if (fSelf.GetDataBase() && inks.GetDataBase() != fSelf.GetDataBase()) return;
    PreDirty();
    fInks.Clear();
    // Assigns only the UIDList part, so fInks remains a PersistUIDList that can stream itself.
    static_cast<UIDList&>(fInks) = inks;
  }
  void SetColorModel(int32 model) override {
    // Compares with the swatch's own stored model, not with the one GetColorModel takes from a
    // base.
    if (model == fModel) return;
    PreDirty();
    fModel = model;
  }
  bool16 IsEqual(const IInkData* other) const override {
    if (!other || other->GetColorModel() != GetColorModel()) return kFalse;
    return other->GetInkUIDs() == GetInkUIDs() ? kTrue : kFalse;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    // The sequence, model and then inks, is the stored layout; changing it would make existing
    // data unreadable.
    stream->XferInt32(fModel);
    fInks.ReadWriteReference(stream, implementation);
  }

 private:
  struct Own {
    int32 fModel;
    UIDList fInks;
  };

  // A swatch with a base answers what the root of its chain stores.
  Own Resolve(int32 depth) const {
    IDataBase* db = fSelf.GetDataBase();
    if (!fBase) {
      InterfacePtr<IPersistUIDData> base(this, kBaseUIDDataIID);
      fBase = base.get();
    }
    const UID baseUID = fBase ? fBase->GetUID() : kInvalidUID;
    // The walk ends at a swatch that has no base or names itself, or once the depth reaches
    // kMaxBaseDepth; that swatch's own values are the answer. For C based on B based on A, asking
    // C returns what A stores.
    if (!db || baseUID == kInvalidUID || baseUID == fSelf.GetUID() || depth >= kMaxBaseDepth)
      return {fModel, fInks};
    InterfacePtr<IInkData> base(static_cast<IInkData*>(db->Instantiate(baseUID, kInkDataIID)));
    auto* persistent = dynamic_cast<const PersistInkData*>(base.get());
    // Another implementation of the interface is asked through its getters; if the base has no ink
    // data at all, this swatch's own values are used.
    if (!persistent) return base ? Own{base->GetColorModel(), base->GetInkUIDs()} : Own{fModel, fInks};
    return persistent->Resolve(depth + 1);
  }

  int32 fModel = kNoColorModel;
  PersistUIDList fInks;
  UIDRef fSelf;
  mutable IPersistUIDData* fBase = nullptr;
};

// The command-side counterpart: it keeps plain values, looks up no base, and notes in the
// command's flags which of them the caller has set.
class InkData : public CRvUnknown<IInkData> {
 public:
  explicit InkData(IRvUnknown* boss) : CRvUnknown(boss) { fInks.SetDataBase(::GetDataBase(boss)); }

  UIDList GetInkUIDs() const override { return fInks; }
  int32 CountInks() const override { return fInks.Length(); }
  int32 GetColorModel() const override { return fModel; }
  void SetInkUIDs(const UIDList& inks) override {
    fInks.Clear();
    static_cast<UIDList&>(fInks) = inks;
    // Raised even if the list equals the old one, so setting an empty list still differs from
    // setting none.
    Raise(kColorCmdFlagInkList);
  }
  void SetColorModel(int32 model) override {
    fModel = model;
    Raise(kColorCmdFlagColorModel);
  }
  bool16 IsEqual(const IInkData* other) const override {
    if (!other || other->GetColorModel() != GetColorModel()) return kFalse;
    return other->GetInkUIDs() == GetInkUIDs() ? kTrue : kFalse;
  }
  // The values live only as long as the command, so nothing is streamed.
  void ReadWrite(IRvStream*, const ImplementationID&) override {}

 private:
  void Raise(int32 bit) {
    InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
    if (flags) flags->AddFlags(bit);
  }

  int32 fModel = kNoColorModel;
  PersistUIDList fInks;
};

// Equal means closer than kColorTolerance; a difference of exactly the tolerance counts as a
// change.
bool SameReal(RvReal a, RvReal b) { return std::fabs(a - b) < kColorTolerance; }

// Holds the attributes of one ink, both on a stored ink and as the command data the ink commands
// read. Each setter returns early if the value is unchanged and otherwise calls PreDirty before it
// writes; a new setter has to keep that order.
class RvInkBossData : public CRvUnknown<IRvInkBossData> {
 public:
  explicit RvInkBossData(IRvUnknown* boss) : CRvUnknown(boss), fDisplayRGB{0.0, 0.0, 0.0} {}

  const RvString& GetInkName() const override { return fName; }
  bool16 IsProcessInk() const override { return fProcess; }
  bool16 GetOutputFlag() const override { return fOutput; }
  bool16 GetInkFlag1() const override { return fFlag1; }
  RvReal GetInkReal1() const override { return fReal1; }
  RvReal GetNeutralDensity() const override { return fDensity; }
  int32 GetInkInt1() const override { return fInt1; }
  int32 GetInkOrder() const override { return fOrder; }
  bool16 GetInkFlag2() const override { return fFlag2; }
  RvReal GetInkReal2() const override { return fReal2; }
  RvReal GetInkReal3() const override { return fReal3; }
  const Q7Vector<RvReal>& GetDisplayRGB() const override { return fDisplayRGB; }
  RvReal GetInkReal4() const override { return fReal4; }
  bool16 GetInkFlag3() const override { return fFlag3; }
  UID GetAliasInkUID() const override { return fAlias; }

  void SetInkName(const RvString& name) override {
    // Nullness is compared as well, so replacing a null name by an empty one, or the reverse,
    // still counts as a change.
    if (name == fName && name.IsNull() == fName.IsNull()) return;
    PreDirty();
    fName = name;
    // Reported after the new name is in place, and only when it differs.
    NoteInkNameChange(::GetDataBase(this), ::GetUID(this));
  }
  void SetProcessInk(bool16 v) override { Set(fProcess, v); }
  void SetOutputFlag(bool16 v) override { Set(fOutput, v); }
  void SetInkFlag1(bool16 v) override { Set(fFlag1, v); }
  void SetInkReal1(const RvReal& v) override { SetReal(fReal1, v); }
  void SetNeutralDensity(const RvReal& v) override { SetReal(fDensity, v); }
  void SetInkInt1(int32 v) override { Set(fInt1, v); }
  void SetInkOrder(int32 v) override { Set(fOrder, v); }
  void SetInkFlag2(bool16 v) override { Set(fFlag2, v); }
  void SetInkReal2(const RvReal& v) override { SetReal(fReal2, v); }
  void SetInkReal3(const RvReal& v) override { SetReal(fReal3, v); }
  // The stored form holds exactly three components.
  void SetDisplayRGB(const Q7Vector<RvReal>& rgb) override {
    // Any other size is ignored, which keeps the indexing below and the three-component loop in
    // ReadWrite within bounds.
    if (rgb.size() != 3) return;
    if (SameReal(rgb[0], fDisplayRGB[0]) && SameReal(rgb[1], fDisplayRGB[1]) && SameReal(rgb[2], fDisplayRGB[2]))
      return;
    PreDirty();
    fDisplayRGB = rgb;
  }
  void SetInkReal4(const RvReal& v) override { SetReal(fReal4, v); }
  void SetInkFlag3(bool16 v) override { Set(fFlag3, v); }
  void SetAliasInkUID(const UID& v) override { Set(fAlias, v); }

  // Copies all fifteen attributes at once, order and alias included. Unlike the setters it
  // compares nothing, so it calls PreDirty and reports the name even if the source is identical.
  void CopyInkData(const IRvInkBossData* other) override {
    if (!other) return;
    PreDirty();
    fName = other->GetInkName();
    fProcess = other->IsProcessInk();
    fOutput = other->GetOutputFlag();
    fFlag1 = other->GetInkFlag1();
    fReal1 = other->GetInkReal1();
    fDensity = other->GetNeutralDensity();
    fInt1 = other->GetInkInt1();
    fOrder = other->GetInkOrder();
    fFlag2 = other->GetInkFlag2();
    fReal2 = other->GetInkReal2();
    fReal3 = other->GetInkReal3();
    // A display color of another size is skipped and the present one kept, the same rule as in
    // SetDisplayRGB.
    if (other->GetDisplayRGB().size() == 3) fDisplayRGB = other->GetDisplayRGB();
    fReal4 = other->GetInkReal4();
    fFlag3 = other->GetInkFlag3();
    fAlias = other->GetAliasInkUID();
    NoteInkNameChange(::GetDataBase(this), ::GetUID(this));
  }

  // The sequence of calls is the stored layout and differs from the order of the fields: output
  // comes before process, and the display color is last, as three bare numbers without a count.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    fName.ReadWrite(stream);
    stream->XferBool(fOutput);
    stream->XferBool(fProcess);
    stream->XferBool(fFlag1);
    stream->XferRealNumber(fReal1);
    stream->XferRealNumber(fDensity);
    stream->XferInt32(fInt1);
    stream->XferInt32(fOrder);
    stream->XferBool(fFlag2);
    stream->XferRealNumber(fReal2);
    stream->XferRealNumber(fReal3);
    stream->XferRealNumber(fReal4);
    stream->XferBool(fFlag3);
    stream->XferReference(fAlias);
    for (size_t i = 0; i < 3; ++i) stream->XferRealNumber(fDisplayRGB[i]);
  }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    PreDirty();
    field = value;
  }
  void SetReal(RvReal& field, const RvReal& value) {
    // A change within the tolerance is dropped: the old value stays and the object is not marked
    // as changed.
    if (SameReal(field, value)) return;
    PreDirty();
    field = value;
  }

  RvString fName;
  bool16 fProcess = kFalse;
  bool16 fOutput = kTrue;
  bool16 fFlag1 = kFalse;
  RvReal fReal1 = 0.0;
  RvReal fDensity = -1.0;
  int32 fInt1 = 0;
  // AddInkCmd reads -1 as no order asked for and puts the ink last.
  int32 fOrder = -1;
  bool16 fFlag2 = kFalse;
  RvReal fReal2 = 1.0;
  RvReal fReal3 = 0.0;
  Q7Vector<RvReal> fDisplayRGB;
  RvReal fReal4 = 0.0;
  bool16 fFlag3 = kFalse;
  // kInvalidUID means no alias; the alias walks in the ink commands end on it.
  UID fAlias = kInvalidUID;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(PersistInkData, kPersistInkDataImpl);
QUIRE_IMPLEMENTATION(InkData, kInkDataImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(RvInkBossData, kInkBossDataImpl);
