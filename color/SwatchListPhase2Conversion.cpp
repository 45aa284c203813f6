// Phase-2 repair of the swatch list of content stored by older versions: color models and
// ink references, the name order, the reserved swatches Black, Paper and Registration and
// what refers to them, the Registration values, the process-color swatches with their
// process inks, and a swatch that bears the reserved name "All". The repairs run in this
// order, each only for content stored below its version; none tests a result, so one
// that fails leaves the later ones to run.
#include <vector>

#include "Phase2Versions.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CAlert.h"
#include "vellora/CmdUtils.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/IAttributeHolder.h"
#include "vellora/IAttributeHolderRef.h"
#include "vellora/ICommand.h"
#include "vellora/IOwnerAttributes.h"
#include "vellora/IPageList.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"

namespace {

using phase2::At;
using phase2::IsBelow;

constexpr ImplementationID kSwatchListPhase2ConversionImpl{0x1f38};

// Reserved and process names are literal; only the two lookups that say so translate.
RvString Literal(const char* name) { return RvString(name, RvString::kNoTranslate); }
// Serves the by-name lookups of Registration and All, which search for the translated form of the
// name; names taken from the two tables below go through Literal instead.
RvString Translated(const char* name) { return RvString(name, RvString::kTranslateDuringCall); }

// Name and color type together identify a reserved swatch: EnsureReservedSwatch accepts one only
// when both match. The values are CMYK components from 0 to 1. createdModel is used only when the
// swatch has to be made by a command; one converted in place keeps the ink model it has.
struct ReservedRow {
  const char* name;
  int32 colorType;
  double values[4];
  bool16 canEdit;
  int32 specialEditInfo;
  int32 createdModel;
};
// Paper carries no ink at all and is the one row that stays editable, while Registration is full
// strength in all four components and has a color model of its own. The rows are worked through
// from top to bottom, each with a fresh lookup.
constexpr ReservedRow kReservedRows[] = {
    {"Black", kBlackColorType, {0, 0, 0, 1}, kFalse, 0, kProcessColorModel},
    {"Paper", kPaperColorType, {0, 0, 0, 0}, kTrue, 3, kProcessColorModel},
    {"Registration", kRegistrationColorType, {1, 1, 1, 1}, kFalse, 0, kRegistrationColorModel},
};

// swatchName is looked up among the swatches. inkName is looked up in both lists: a swatch may not
// bear it, and the ink list must have it. density and order go only to an ink that is newly made;
// an existing ink keeps its own.
struct ProcessRow {
  const char* swatchName;
  const char* inkName;
  double values[4];
  double rgb[3];
  double density;
  int32 order;
};
// Display colors are fractions of 255, so the green of Cyan is 178 / 255, about 0.698, and its
// blue 235 / 255, about 0.922. Black has to stay the fourth row, because FixProcessColorNames
// recognises it by the address of kProcessRows[3].
constexpr ProcessRow kProcessRows[] = {
    {"Cyan", "Process Cyan", {1, 0, 0, 0}, {0, 178 / 255.0, 235 / 255.0}, 0.61, 0},
    {"Magenta", "Process Magenta", {0, 1, 0, 0}, {226 / 255.0, 0, 127 / 255.0}, 0.76, 1},
    {"Yellow", "Process Yellow", {0, 0, 1, 0}, {249 / 255.0, 244 / 255.0, 0}, 0.16, 2},
    {"Black", "Process Black", {0, 0, 0, 1}, {0, 0, 0}, 1.7, 3},
};

// N comes from the argument, so one function serves the three display components and the four CMYK
// ones, and also a braced list such as the one FixRegistrationValues passes.
template <size_t N>
Q7Vector<RvReal> Values(const double (&v)[N]) {
  Q7Vector<RvReal> out;
  for (double d : v) out.push_back(d);
  return out;
}

// A swatch without color overrides has no type to compare and gives kFalse, so the repairs treat
// it as not being the reserved or process color, whatever its name.
bool16 HasColorType(IDataBase* db, UID swatch, int32 type) {
  InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, swatch);
  return overrides && overrides->GetColorType() == type;
}

// Validity is tested before the class, so a stale UID is not asked for its class. The answer also
// chooses the way of renaming: colors get a name from their values, swatches of another class a
// unique variant of their name.
bool IsColor(IDataBase* db, UID swatch) {
  return db && swatch != kInvalidUID && db->IsValidUID(swatch) && db->GetClass(swatch) == kColorBoss;
}

// The first swatch a new-color command made; kInvalidUID when it made none, or when the
// command failed and what it made was rolled back.
UID MadeSwatch(ICommand* cmd, IDataBase* db) {
  const UIDList* made = cmd->GetItemList();
  // A command may still list a UID whose object is gone, so the listed UID counts only once
  // IsColor has confirmed it in the database.
  const UID uid = made && made->Length() > 0 ? (*made)[0] : kInvalidUID;
  return IsColor(db, uid) ? uid : kInvalidUID;
}

// The class keeps no state of its own; its helpers are static and get the database and the list as
// arguments. What one repair tells another travels in return values: whether a reserved swatch
// changed, and whether the user has been warned already.
class SwatchListPhase2Conversion : public CResponder {
 public:
  using CResponder::CResponder;

  // Content stored at 5.12, for example, gets the color model repair (below 5.15), the reserved
  // swatches and the name All (both below 6.1), but not the Registration values (5.1) or the
  // process colors (5.11). The sort runs for it only if the names are found out of order.
  void Respond(ISignalMgr* signalMgr) override {
    // A repair whose command fails leaves no error behind: the conversion goes on.
    GlobalErrorStatePreserver preserver;
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (!p) return;
    const UIDRef root = p->GetConvertedRoot();
    IDataBase* db = root.GetDataBase();
    InterfacePtr<IRvUnknown> workspace = At<IRvUnknown>(db, root.GetUID(), kWorkspaceIID);
    InterfacePtr<IDocument> document = At<IDocument>(db, root.GetUID(), kDocumentIID);
    const int32 kind = p->GetConvertedKind();
    // Only a workspace, a document or a root announced as a list holder is converted. A document
    // normally reaches its list through its own workspace, which is why a missing list on the root
    // is not yet the end.
    if (!workspace && !document && kind != phase2::kConvertedListHolder) return;

    InterfacePtr<ISwatchList> list = At<ISwatchList>(db, root.GetUID());
    if (!list && document) list = At<ISwatchList>(document->GetDocWorkSpace());
    if (!list) return;

    const phase2::StoredVersion stored = phase2::GetStoredVersion(p.get());
    VersionPair target;
    // The target version only has to be available; the comparisons below all use the stored one.
    if (!stored.found || !p->GetTargetPluginVersion(kQuirePluginID, target)) return;
    const VersionPair& v = stored.version;

    if (IsBelow(v, 5, 15)) NormalizeColorModels(db, list.get());
    if (IsBelow(v, 4, 6) || IsNamedPartUnsorted(list.get())) ResortSwatchList(db, list.get());
    // The references are visited only when a reserved swatch was changed or made, and only
    // afterwards, since they are pointed at the Paper and Black the list then reports.
    if (IsBelow(v, 6, 1) && FixReservedSwatches(db, list.get())) RepointReservedReferences(root, list.get());
    if (IsBelow(v, 5, 1)) FixRegistrationValues(list.get());
    // Carries the warning from the process colors to the last repair, so that the user sees it
    // once at most. For a list holder the process colors are skipped, and the name All then warns
    // by itself.
    bool16 shown = kFalse;
    if (IsBelow(v, 5, 11) && kind != phase2::kConvertedListHolder) shown = FixProcessColorNames(list.get());
    if (IsBelow(v, 6, 1)) FixSwatchNamedAll(db, list.get(), !shown);
  }

 private:
  // ---- color models, name order and Registration values ---------------------------------

  static bool16 IsNamedPartUnsorted(ISwatchList* list) {
    // Compares neighbours only, which is enough to prove the order. Equal names count as sorted,
    // and a list with fewer than two named swatches has no pair to compare.
    for (int32 i = 0; i < list->CountNamedSwatches() - 1; ++i)
      if (NameOf(list->GetNthNamedSwatch(i)) > NameOf(list->GetNthNamedSwatch(i + 1))) return kTrue;
    return kFalse;
  }

  // A swatch without a rendering object compares as one with an empty name.
  static RvString NameOf(const UIDRef& swatch) {
    InterfacePtr<IRenderingObject> object = At<IRenderingObject>(swatch);
    return object ? object->GetSwatchName() : RvString();
  }

  // Rebuilds the order by taking every swatch out and adding it again. The UIDs are collected
  // first, because the list can no longer be walked once it is empty. Swatches that
  // IsUnaliasedGlobalSwatch accepts are then returned to the front in the order they were
  // displayed.
  static void ResortSwatchList(IDataBase* db, ISwatchList* list) {
    Utils<ISwatchUtils> utils;
    const int32 displayed = list->CountDisplayed();
    UIDList all(db);
    for (int32 i = 0; i < list->CountSwatches(); ++i) all.Append(list->GetNthSwatch(i).GetUID());
    // Has to be filled before the removal, while the old display order can still be read. Without
    // the swatch utilities it stays empty, and the swatches remain where adding them puts them.
    std::vector<UID> keep;
    for (int32 i = 0; i < displayed; ++i) {
      const UID uid = list->GetNthDisplayedSwatch(i).GetUID();
      if (utils && utils->IsUnaliasedGlobalSwatch(db, uid)) keep.push_back(uid);
    }
    list->RemoveSwatches(all);
    for (int32 i = 0; i < all.Length(); ++i) list->AddSwatch(all[i]);
    // Entry j goes to place j, in ascending order, so earlier moves are not disturbed: with keep =
    // {P, Q} and Q now at 6, P goes to 0 first, then Q from 6 to 1. The position is asked anew
    // each time because every move shifts others.
    for (size_t j = 0; j < keep.size(); ++j) {
      const int32 from = list->GetDisplayPosition(keep[j]);
      if (from >= 0) list->MoveSwatch(from, static_cast<int32>(j));
    }
    list->InitializeList();
  }

  // Brings model and ink list into agreement for each color. One derived from a base has neither,
  // a process color has no ink list, and one without model or base becomes a process color. Other
  // models, such as spot, are left as they are.
  static void NormalizeColorModels(IDataBase* db, ISwatchList* list) {
    for (int32 i = 0; i < list->CountSwatches(); ++i) {
      const UID s = list->GetNthSwatch(i).GetUID();
      if (!IsColor(db, s)) continue;
      InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(db, s, kBaseUIDDataIID);
      InterfacePtr<IInkData> ink = At<IInkData>(db, s);
      if (!ink) continue;
      // A valid base UID marks a derived color, which takes its inks from that base. It must leave
      // the loop here, or the test below would see kNoColorModel and turn it into a process color.
      if (base && base->GetUID() != kInvalidUID) {
        if (InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, s)) {
          object->SetCanDelete(kTrue);
          object->SetCanEdit(kTrue);
        }
        ink->SetInkUIDs(UIDList(db));
        ink->SetColorModel(kNoColorModel);
        continue;
      }
      // Runs before the process test on purpose, so a color that gets its model here also loses
      // its ink references in the same pass.
      if (ink->GetColorModel() == kNoColorModel) ink->SetColorModel(kProcessColorModel);
      if (ink->GetColorModel() == kProcessColorModel) {
        UIDList inks = ink->GetInkUIDs();
        inks.Clear();
        ink->SetInkUIDs(inks);
      }
    }
  }

  // EnsureReservedSwatch accepts a Registration swatch by name and type without looking at its
  // values, so wrong values or edit settings on an accepted one are put right here.
  static void FixRegistrationValues(ISwatchList* list) {
    const UIDRef r = list->FindSwatchByName(Translated("Registration"));
    if (!r.GetDataBase() || r.GetUID() == kInvalidUID) return;
    if (InterfacePtr<IColorData> color = At<IColorData>(r)) color->SetColorData(kCMYKColorSpace, Values({1., 1., 1., 1.}));
    if (InterfacePtr<IRenderingObject> object = At<IRenderingObject>(r)) {
      object->SetSpecialEditInfo(0);
      object->SetCanEdit(kFalse);
    }
  }

  // ---- reserved swatches -----------------------------------------------------------------

  static bool16 FixReservedSwatches(IDataBase* db, ISwatchList* list) {
    bool16 changed = kFalse;
    for (const ReservedRow& row : kReservedRows) {
      UID out = kInvalidUID;
      if (EnsureReservedSwatch(db, list, row, out)) changed = kTrue;
    }
    // Once for all rows, and before the caller asks the list for its Paper and Black swatches.
    if (changed) list->InitializeList();
    return changed;
  }

  // Writes the name and the edit settings but neither the color type nor the values. When the name
  // changes, the caller has to take the swatch out of the list first and add it again afterwards,
  // as the list is ordered by name.
  static void MakeReserved(IRenderingObject* object, const ReservedRow& row) {
    object->SetSwatchName(Literal(row.name));
    object->SetCanDelete(kFalse);
    object->SetCanEdit(row.canEdit);
    object->SetSpecialEditInfo(row.specialEditInfo);
  }

  // Tries the mildest remedy first: accept the swatch that has both name and type, give the name
  // back to a color of the type, convert the swatch that holds the name, and only then make a new
  // one. The result is kTrue if the list or a swatch was changed, and out receives the reserved
  // swatch or kInvalidUID.
  static bool16 EnsureReservedSwatch(IDataBase* db, ISwatchList* list, const ReservedRow& row, UID& out) {
    const UIDRef found = list->FindSwatchByName(Literal(row.name));
    const UID named = found.GetDataBase() ? found.GetUID() : kInvalidUID;
    if (named != kInvalidUID && HasColorType(db, named, row.colorType)) {
      out = named;
      return kFalse;
    }
    // From here on a swatch under the name is known to have the wrong type. It is remembered
    // because the scan below may find the right color, and then this one has to lose the name.
    const UID holder = named;
    out = kInvalidUID;
    bool16 changed = kFalse;

    // A color of the reserved type under another name takes the name back, where it stood.
    for (int32 i = 0; out == kInvalidUID && i < list->CountNamedSwatches(); ++i) {
      const UID s = list->GetNthNamedSwatch(i).GetUID();
      if (!IsColor(db, s) || !HasColorType(db, s, row.colorType)) continue;
      InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, s);
      if (!object) continue;
      out = s;
      // Read before the removal, after which the swatch has no position any more.
      const int32 p = list->GetDisplayPosition(s);
      list->RemoveSwatch(s);
      MakeReserved(object.get(), row);
      list->AddSwatch(s);
      MoveBack(list, s, p);
      changed = kTrue;
    }

    if (holder != kInvalidUID) {
      InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, holder);
      InterfacePtr<IRenderingObject> object = At<IRenderingObject>(db, holder);
      InterfacePtr<IColorData> color = At<IColorData>(db, holder);
      // All three interfaces are checked before the first write, so a holder is converted
      // completely or not at all. It was found under the name already, so it can stay in the list
      // while it is changed.
      if (out == kInvalidUID && overrides && object && color) {
        // The list has no color of the type: the holder becomes it.
        out = holder;
        overrides->SetColorType(row.colorType);
        MakeReserved(object.get(), row);
        color->SetColorData(kCMYKColorSpace, Values(row.values));
        return kTrue;
      }
      // Either the reserved swatch exists, or the holder cannot be made one: it gives way.
      if (IsColor(db, holder)) RenameColorToValueName(list, UIDRef(db, holder));
      else RenameSwatchInList(list, UIDRef(db, holder), kFalse);
      // With the reserved swatch found by the scan, the work is done. Otherwise the holder was
      // asked to give up the name and a new swatch follows, so even a failed creation must report
      // a change.
      if (out != kInvalidUID) return kTrue;
      changed = kTrue;
    }
    if (out != kInvalidUID) return changed;

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
    InterfacePtr<ITargetUIDData> targetData(cmd, kTargetUIDDataIID);
    InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
    InterfacePtr<IColorData> color(cmd, kColorDataIID);
    InterfacePtr<IInkData> ink(cmd, kInkDataIID);
    if (!cmd || !targetData || !data || !color || !ink) return changed;
    targetData->Set(list);
    data->SetSwatchName(Literal(row.name));
    data->SetVisibility(kTrue);
    data->SetCanDelete(kFalse);
    data->SetCanEdit(row.canEdit);
    data->SetSpecialEditInfo(row.specialEditInfo);
    color->SetColorData(kCMYKColorSpace, Values(row.values));
    ink->SetColorModel(row.createdModel);
    phase2::ProcessRepair(cmd.get());
    out = MadeSwatch(cmd.get(), db);
    if (out == kInvalidUID) return changed;
    // The data given to the command holds no color type, so it is set on the finished swatch.
    // Without it HasColorType would not recognise the swatch as the reserved one later.
    if (InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, out)) overrides->SetColorType(row.colorType);
    list->AddSwatch(out);
    return kTrue;
  }

  // A swatch that was not displayed has no place to go back to.
  static void MoveBack(ISwatchList* list, UID swatch, int32 position) {
    if (position < 0) return;
    // Adding may have put the swatch anywhere, so its current place is asked for. One taken from
    // place 5 and added at 2 is moved from 2 to 5.
    const int32 now = list->GetDisplayPosition(swatch);
    if (now >= 0) list->MoveSwatch(now, position);
  }

  static void RepointReservedReferences(const UIDRef& root, ISwatchList* list) {
    const UID paper = list->GetPaperSwatchUID();
    IDataBase* db = root.GetDataBase();
    if (!db) return;
    // Objects without a base reference are passed over, and a reference that is already right is
    // not written again.
    auto repoint = [&](UID object) {
      if (InterfacePtr<IPersistUIDData> ref = At<IPersistUIDData>(db, object, kBaseUIDDataIID))
        if (ref->GetUID() != paper) ref->SetUID(paper);
    };
    // Master pages are reached through their spreads, ordinary pages directly through the page
    // list. A root without these interfaces skips both loops and has only its attributes repaired.
    if (InterfacePtr<ISpreadUIDList> masters = At<ISpreadUIDList>(db, root.GetUID(), kMasterSpreadUIDListIID)) {
      for (int32 e = 0; e < masters->GetCount(); ++e) {
        InterfacePtr<ISpread> spread = At<ISpread>(db, masters->GetNthUID(e), kSpreadIID);
        if (!spread) continue;
        for (int32 f = 0; f < spread->GetNumPages(); ++f) repoint(spread->GetNthPageUID(f));
      }
    }
    if (InterfacePtr<IPageList> pages = At<IPageList>(db, root.GetUID(), kPageListIID))
      for (int32 e = 0; e < pages->GetPageCount(); ++e) repoint(pages->GetNthPageUID(e));
    RepointDanglingAttributes(db, list);
  }

  // The default attributes that name a swatch no longer there are replaced by ones naming
  // Black, in the holder and in the list owner's own attributes alike.
  static void RepointDanglingAttributes(IDataBase* db, ISwatchList* list) {
    InterfacePtr<IAttributeHolderRef> holderRef(list, kAttributeHolderRefIID);
    // Without a reference to a holder neither place is touched, since the replacements are worked
    // out from the holder's attributes.
    if (!holderRef) return;
    const UID black = list->GetBlackSwatchUID();
    InterfacePtr<IAttributeHolder> holder = At<IAttributeHolder>(db, holderRef->GetHolderUID());
    AttributeBossList fixes;
    if (holder) {
      const AttributeBossList& attrs = holder->GetAttributes();
      for (ClassID cls : kSwatchReferringAttrClasses) {
        InterfacePtr<IUIDAttrData> a(static_cast<IUIDAttrData*>(attrs.QueryByClassID(cls, kUIDAttrDataIID)));
        // Only attributes that are present and name an invalid UID are replaced; a reference to a
        // living swatch keeps its choice.
        if (!a || db->IsValidUID(a->GetUID())) continue;
        // A new attribute of the same class is made instead of changing the one found, because the
        // list it came from is only read here and the change goes in through ApplyAttributes.
        InterfacePtr<IUIDAttrData> fixed(::CreateObject<IUIDAttrData>(cls, kUIDAttrDataIID));
        if (!fixed) continue;
        fixed->SetUID(black);
        fixes.ApplyAttribute(fixed.get(), kInvalidClass);
      }
      holder->ApplyAttributes(fixes);
    }
    if (InterfacePtr<IOwnerAttributes> owner(list, kOwnerAttributesIID); owner) owner->ApplyAttributes(fixes);
  }

  // ---- renaming --------------------------------------------------------------------------

  static void RenameSwatchInList(ISwatchList* list, const UIDRef& swatch, bool16 clearName) {
    // The unique name is worked out while the swatch is still in the list; then it is removed,
    // renamed and added, so that the list never holds it under a name it was not placed by. With
    // clearName the name becomes empty and the old display place is not restored.
    InterfacePtr<IRenderingObject> object = At<IRenderingObject>(swatch);
    if (!object) return;
    RvString newName;
    if (!clearName) {
      Utils<ISwatchUtils> utils;
      if (!utils) return;
      newName = utils->GetUniqueSwatchName(list, object->GetSwatchName(), RvString(), kTrue, kFalse, nullptr);
    }
    const int32 p = list->GetDisplayPosition(swatch.GetUID());
    list->RemoveSwatch(swatch.GetUID());
    object->SetSwatchName(newName);
    list->AddSwatch(swatch.GetUID());
    if (!clearName) MoveBack(list, swatch.GetUID(), p);
  }

  // Names a color after its values and makes it a process color, whatever model it had. All parts
  // are checked before the command is filled, so kFailure from that check means nothing has
  // changed.
  static ErrorCode RenameColorToValueName(ISwatchList* list, const UIDRef& swatch) {
    InterfacePtr<IColorData> value = At<IColorData>(swatch);
    Utils<ISwatchUtils> utils;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
    InterfacePtr<ITargetUIDData> targetData(cmd, kTargetUIDDataIID);
    InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
    InterfacePtr<IInkData> ink(cmd, kInkDataIID);
    if (!value || !utils || !cmd || !targetData || !data || !ink) return kFailure;
    targetData->Set(list);
    data->SetSwatchName(utils->GetValueSwatchName(list, value->GetColorSpace(), value->GetComponents(), kTrue));
    ink->SetColorModel(kProcessColorModel);
    cmd->SetItemList(UIDList(swatch));
    return phase2::ProcessRepair(cmd.get());
  }

  // ---- process colors and the name "All" -------------------------------------------------

  static void Warn() { CAlert::WarningAlert(RvString("kDocHasReservedSwatchErr")); }

  static bool16 FixProcessColorNames(ISwatchList* list) {
    bool16 shown = kFalse;
    // Each row receives the flag from the row before, so four clashes still give one warning.
    for (const ProcessRow& row : kProcessRows) shown = FixProcessColorName(list, row, &row == &kProcessRows[3], shown);
    return shown;
  }

  // Names the swatch of the list that bears a process name without being its process
  // color anew; warns first unless the warning was shown.
  static bool16 GiveWay(ISwatchList* list, const UIDRef& swatch, bool16 clearName, bool16 shown) {
    if (!shown) {
      Warn();
      shown = kTrue;
    }
    // clearName has a meaning only for swatches that are not colors; a color gets a name from its
    // values in either case.
    if (IsColor(swatch.GetDataBase(), swatch.GetUID())) RenameColorToValueName(list, swatch);
    else RenameSwatchInList(list, swatch, clearName);
    return shown;
  }

  // Frees the swatch name, makes the hidden process swatch if needed, frees the ink name and then
  // sees to the ink itself. Black is never created here, since the reserved Black swatch bears
  // that name; a swatch called Black of a foreign type still has to give way.
  static bool16 FixProcessColorName(ISwatchList* list, const ProcessRow& row, bool16 isBlack, bool16 shown) {
    IDataBase* db = ::GetDataBase(list);
    bool16 create = !isBlack;
    const UIDRef h = list->FindSwatchByName(Literal(row.swatchName));
    if (h.GetDataBase() && h.GetUID() != kInvalidUID) {
      // Either type means that the name is in rightful hands, so nothing is renamed and no second
      // swatch is made.
      if (HasColorType(db, h.GetUID(), kProcessInkColorType) || HasColorType(db, h.GetUID(), kBlackColorType))
        create = kFalse;
      else
        shown = GiveWay(list, h, kFalse, shown);
    }
    if (create) {
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
      InterfacePtr<ITargetUIDData> targetData(cmd, kTargetUIDDataIID);
      InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
      InterfacePtr<IColorData> color(cmd, kColorDataIID);
      InterfacePtr<IInkData> ink(cmd, kInkDataIID);
      if (cmd && targetData && data && color && ink) {
        targetData->Set(list);
        data->SetSwatchName(Literal(row.swatchName));
        data->SetVisibility(kFalse);
        data->SetCanEdit(kFalse);
        data->SetCanDelete(kFalse);
        color->SetColorData(kCMYKColorSpace, Values(row.values));
        ink->SetColorModel(kProcessColorModel);
        phase2::ProcessRepair(cmd.get());
        const UID made = MadeSwatch(cmd.get(), db);
        if (made != kInvalidUID) {
          if (InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, made))
            overrides->SetColorType(kProcessInkColorType);
          list->AddSwatch(made);
        }
      }
    }
    // Looks for a swatch, not an ink, under a name like Process Cyan. One that is not a color
    // loses its name altogether.
    const UIDRef t = list->FindSwatchByName(Literal(row.inkName));
    if (t.GetDataBase() && t.GetUID() != kInvalidUID) shown = GiveWay(list, t, kTrue, shown);
    EnsureProcessInk(list, row);
    return shown;
  }

  // An ink found by name is repaired where it is, and a missing one is made by command. A repaired
  // ink is marked as process, loses any alias and gets the table's display color.
  static void EnsureProcessInk(ISwatchList* list, const ProcessRow& row) {
    InterfacePtr<IInkList> inks(list, kInkListIID);
    if (!inks) return;
    IDataBase* db = ::GetDataBase(inks.get());
    const Q7Vector<RvReal> rgb = Values(row.rgb);
    const UIDRef found = inks->FindInkByName(Literal(row.inkName));
    if (InterfacePtr<IRvInkBossData> ink = At<IRvInkBossData>(found)) {
      if (!SameRGB(ink->GetDisplayRGB(), rgb)) ink->SetDisplayRGB(rgb);
      ink->SetProcessInk(kTrue);
      ink->SetAliasInkUID(kInvalidUID);
      // In one step: a stored count may be near the top of its range.
      if (InterfacePtr<IUIDRefCount> count = At<IUIDRefCount>(db, found.GetUID(), kInkRefCountIID))
        if (count->GetCount() > 1) count->SetCount(1);
      // Taken out and added again after its data was changed, so the list takes the ink in with
      // its new settings.
      inks->RemoveInk(found.GetUID());
      inks->AddInk(found.GetUID());
      return;
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
    InterfacePtr<ITargetUIDData> targetData(cmd, kTargetUIDDataIID);
    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
    if (!cmd || !targetData || !data) return;
    targetData->Set(inks.get());
    data->SetInkName(Literal(row.inkName));
    data->SetProcessInk(kTrue);
    data->SetDisplayRGB(rgb);
    data->SetInkOrder(row.order);
    data->SetNeutralDensity(row.density);
    phase2::ProcessRepair(cmd.get());
  }

  static bool SameRGB(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
    if (a.size() != b.size()) return false;
    // The test is written as a negation so that a value that is not a number counts as different
    // and the display color is written again.
    for (size_t i = 0; i < a.size(); ++i)
      if (!(a[i] - b[i] < kColorTolerance && b[i] - a[i] < kColorTolerance)) return false;
    return true;
  }

  // Runs last and renames whatever swatch bears the name. For a spot color the ink has to be taken
  // out of mixed inks first, because the renaming turns it into a process color.
  static void FixSwatchNamedAll(IDataBase* db, ISwatchList* list, bool16 warn) {
    const UIDRef s = list->FindSwatchByName(Translated("All"));
    if (!s.GetDataBase() || s.GetUID() == kInvalidUID) return;
    if (warn) Warn();
    if (!IsColor(db, s.GetUID())) {
      RenameSwatchInList(list, s, kFalse);
      return;
    }
    if (InterfacePtr<IInkData> ink = At<IInkData>(s); ink && ink->GetColorModel() == kSpotColorModel) {
      const UIDList inks = ink->GetInkUIDs();
      // A spot color without an ink has none to take out of mixed inks.
      if (inks.Length() > 0) RemoveInkFromMixedInks(db, list, inks[0]);
    }
    RenameColorToValueName(list, s);
  }

  // Works in two passes: the displayed swatches are only sorted into two lists, then the commands
  // run. Changing swatches during the walk could disturb the indexes it relies on.
  static void RemoveInkFromMixedInks(IDataBase* db, ISwatchList* list, const UID& ink) {
    Utils<IColorSystemUtils> colorUtils;
    Utils<IPrivateSwatchCommands> commands;
    if (!colorUtils || !commands) return;
    UIDList groups(db), mixed(db);
    for (int32 i = 0; i < list->CountDisplayed(); ++i) {
      const UID s = list->GetNthDisplayedSwatch(i).GetUID();
      if (!IsColor(db, s)) continue;
      // The inks are read from the root color, so a color derived from another is judged by the
      // inks of the one it is based on.
      InterfacePtr<IInkData> root(static_cast<IInkData*>(colorUtils->QueryRootColorInterface(db, s, kInkDataIID)));
      if (!root) continue;
      const UIDList inks = root->GetInkUIDs();
      const bool uses = inks.Contains(ink);
      InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, s);
      const int32 type = overrides ? overrides->GetColorType() : kNormalColorType;
      if (type == kMixedInkGroupColorType) {
        if (uses) groups.Append(s);
        continue;
      }
      InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(db, s, kBaseUIDDataIID);
      // A mixed ink with a base is left out, as it follows the root color it is derived from.
      if (root->GetColorModel() == kMixedInkColorModel && (!base || base->GetUID() == kInvalidUID) && uses)
        mixed.Append(s);
    }
    // The two lists are matched by position: the ink at index 0 is replaced by kInvalidUID, that
    // is, by none.
    UIDList oldInks(db), newInks(db);
    oldInks.Append(ink);
    newInks.Append(kInvalidUID);
    for (int32 i = 0; i < mixed.Length(); ++i) phase2::Repaired(commands->ReplaceInksInColor(UIDRef(db, mixed[i]), oldInks, newInks));
    for (int32 i = 0; i < groups.Length(); ++i)
      phase2::Repaired(commands->ReplaceInksInMixedInkGroup(UIDRef(db, groups[i]), oldInks, newInks));
  }
};
QUIRE_IMPLEMENTATION(SwatchListPhase2Conversion, kSwatchListPhase2ConversionImpl);

}  // namespace
