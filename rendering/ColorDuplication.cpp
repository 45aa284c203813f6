// Duplicating color swatches, into their own database or another: the per-item options,
// the transfer of references, the naming of the copies, and the copying of plain colors,
// Black, tints, spot colors, mixed inks and mixed-ink groups.
#include <cmath>
#include <unordered_map>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/NewDocSwatchesFlag.h"
#include "documents/IDocument.h"
#include "rendering/ColorRenderObjectService.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchLoops.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/IBoolListData.h"
#include "vellora/ICommand.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vellora/PersistUIDList.h"

namespace rendering {
namespace {

constexpr RvReal kTolerance = 1e-8;
constexpr RvIID kDuplicateKeepNamedIID{0x1021};
constexpr RvIID kDuplicateUnlockIID{0x1f1c};
constexpr RvIID kDuplicateToProcessIID{0x1f16};

// A null database or an invalid UID gives a null pointer, so callers can pass on the result of a
// failed lookup and test only once.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// Gives kInvalidUID both for a swatch without base data and for one whose base is not set; the
// callers here treat the two alike.
UID BaseOf(IDataBase* db, UID swatch) {
  InterfacePtr<IPersistUIDData> base = Open<IPersistUIDData>(db, swatch, kBaseUIDDataIID);
  return base ? base->GetUID() : kInvalidUID;
}

int32 ColorTypeOf(IDataBase* db, UID swatch) {
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
  return overrides ? overrides->GetColorType() : -1;
}

UID FirstInk(const IInkData* inks) {
  if (!inks) return kInvalidUID;
  const UIDList list = inks->GetInkUIDs();
  return list.IsEmpty() ? kInvalidUID : list.First();
}

UID FirstInkOf(IDataBase* db, UID swatch) {
  InterfacePtr<IInkData> inks = Open<IInkData>(db, swatch);
  return FirstInk(inks.get());
}

// The entry of the option list under iid for the item at index; false where the list is
// not to be read or has no entry there, so that nothing past its end is read.
bool ReadEntry(ICommand* command, RvIID iid, bool16 use, int32 index, bool16* value) {
  // On each false return *value is untouched, so the default the caller put there stays in force.
  if (!use || index < 0) return false;
  InterfacePtr<IBoolListData> list(command, iid);
  if (!list) return false;
  const Q7Vector<bool16>& values = list->Get();
  if (static_cast<size_t>(index) >= values.size()) return false;
  *value = values[static_cast<size_t>(index)];
  return true;
}

// Unlocking makes the copy deletable and editable whatever the source says; otherwise the source's
// three settings are carried over. Both pointers are used unchecked, so callers must have tested
// them.
void ApplyLock(IRenderingObject* copy, IRenderingObject* source, bool16 unlock) {
  if (unlock) {
    copy->SetCanDelete(kTrue);
    copy->SetCanEdit(kTrue);
    copy->SetSpecialEditInfo(0);
    return;
  }
  copy->SetCanDelete(source->GetCanDelete());
  copy->SetCanEdit(source->GetCanEdit());
  copy->SetSpecialEditInfo(source->GetSpecialEditInfo());
}

const RvString& EmptyName() {
  static const RvString empty("", RvString::kNoTranslate);
  return empty;
}

// The ink correspondence of one copy: old inks[i] in the source stands for new inks[i]
// in the target.
struct InkMap {
  // The two lists grow in step, one pair per component, so an index found in oldInks is valid in
  // newInks.
  Q7Vector<UID> oldInks;
  Q7Vector<UID> newInks;
  IDataBase* target = nullptr;
};

// The mode of the target's spot representation: a document's is on its workspace, any
// other database's on its root. False when the target has no such setting.
bool SpotRepresentationMode(IDataBase* target, int32* mode) {
  if (!target) return false;
  InterfacePtr<IBookColorModePref> pref;
  if (InterfacePtr<IDocument> document = Open<IDocument>(target, target->GetRootUID(), kDocumentIID)) {
    const UIDRef workspace = document->GetDocWorkSpace();
    if (workspace.GetDataBase())
      pref = Open<IBookColorModePref>(workspace.GetDataBase(), workspace.GetUID(), kSpotRepresentationIID);
  } else {
    pref = Open<IBookColorModePref>(target, target->GetRootUID(), kBookColorModeRootIID);
  }
  // Also reached when a document was found but its workspace has no database; the root setting is
  // not tried in that case.
  if (!pref) return false;
  *mode = pref->GetBookColorMode();
  return true;
}

// Mode 0 prefers the LAB value over CMYK, every other mode CMYK over LAB.
void ApplySpotRepresentation(IDataBase* target, IRvUnknown* copy) {
  // The two color values change places only if the copy shows the less preferred space and its
  // alternate holds the preferred one. In mode 0 a CMYK color with a LAB alternate becomes a LAB
  // color with a CMYK alternate. Other combinations stay as they are, so a copy that is already
  // right is not swapped back.
  int32 mode = 0;
  if (!SpotRepresentationMode(target, &mode)) return;
  InterfacePtr<IColorData> color(copy, kColorDataIID), alt(copy, kAltColorDataIID);
  if (!color || !alt) return;
  const int32 from = mode == 0 ? kCMYKColorSpace : kLABColorSpace;
  const int32 to = mode == 0 ? kLABColorSpace : kCMYKColorSpace;
  if (color->GetColorSpace() != from || alt->GetColorSpace() != to) return;
  // Kept as a copy, because the next line overwrites the color they were read from.
  const Q7Vector<RvReal> values = color->GetComponents();
  color->SetColorData(alt->GetColorSpace(), alt->GetComponents());
  alt->SetColorData(from, values);
}

}  // namespace

// The option lists run parallel to the command's item list, not to colorItems, which may be a part
// of it. With command items A, X, B and colors A, B, the options of B are read at index 2.
void ReadDuplicateOptions(const UIDList& colorItems, ICommand* command, bool16 useKeepNamedList,
                          bool16 useUnlockList, bool16 useToProcessList, Q7Vector<DuplicateOptions>* options,
                          RvString* suffix) {
  const UIDList* items = command ? command->GetItemList() : nullptr;
  // Each item's first position, found once: a search per item would grow with the square.
  std::unordered_map<uint32, int32> firstIndex;
  // emplace leaves an existing key alone, so an item listed at 1 and again at 4 keeps position 1.
  for (int32 i = 0; items && i < items->Length(); ++i) firstIndex.emplace((*items)[i].Get(), i);
  for (UID item : colorItems) {
    DuplicateOptions o;
    const auto found = firstIndex.find(item.Get());
    const int32 index = found != firstIndex.end() ? found->second : -1;
    if (index >= 0) {
      // A list that is not read keeps the copy named and locked, and as it is.
      bool16 keepNamed = kTrue;
      // The list says keep named while the option says make unnamed, so the value is turned round.
      // A missing entry leaves the option at its default.
      if (ReadEntry(command, kDuplicateKeepNamedIID, useKeepNamedList, index, &keepNamed))
        o.makeUnnamed = keepNamed ? kFalse : kTrue;
      ReadEntry(command, kDuplicateUnlockIID, useUnlockList, index, &o.unlock);
      ReadEntry(command, kDuplicateToProcessIID, useToProcessList, index, &o.toProcess);
    }
    // Pushed even for an item the command does not list, because DuplicateSwatches reads the
    // options by the color's own index.
    if (options) options->push_back(o);
  }
  if (suffix) {
    InterfacePtr<IStringData> text(command, kDuplicateSuffixIID);
    *suffix = text ? RvString(text->Get()) : RvString("", RvString::kNoTranslate);
  }
}

// Sorts the items into colors, which are copied here, and others, which go to passedOn. The result
// is a new list that the caller takes over, with one entry per color in the order given and
// kInvalidUID where no copy was made. It is null when there are no colors or no target; the other
// items have been passed on by then.
UIDList* ColorRenderObjectService::DuplicateSwatches(IDataBase* target, const UIDList& swatches, UIDList* passedOn,
                                                     ICommand* command, bool16 useKeepNamedList, bool16 useUnlockList,
                                                     bool16 useToProcessList) {
  IDataBase* source = swatches.GetDataBase();
  UIDList colors(source);
  for (UID uid : swatches) {
    if (source && source->GetClass(uid) == kColorBoss)
      colors.Append(uid);
    else if (passedOn)
      passedOn->Append(uid);
  }
  if (colors.IsEmpty() || !target) return nullptr;
  // A copy copies the base, components and alias of a color before it: a loop of them,
  // which only a damaged document holds, would never end. It is refused before anything
  // is made, and the colors are not handed on to be copied another way.
  if (swatchutils::RefersInALoop(source, colors)) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    auto* refused = new UIDList(target);
    // One invalid entry per color, so the caller can still match results to items by position.
    for (int32 i = 0; i < colors.Length(); ++i) refused->Append(kInvalidUID);
    return refused;
  }

  // Pairs are kept only for the transfer of these two databases that runs now: outside
  // one, a second duplication must make new copies.
  InterfacePtr<IUIDTransferMap> session(GetExecutionContextSession(), kUIDTransferMapIID);
  IUIDTransferMap* map =
      session && session->GetSourceDataBase() == source && session->GetTargetDataBase() == target ? session.get()
                                                                                                  : nullptr;
  Q7Vector<DuplicateOptions> options;
  CopyContext c;
  c.source = source;
  c.target = target;
  c.map = map;
  ReadDuplicateOptions(colors, command, useKeepNamedList, useUnlockList, useToProcessList, &options, &c.suffix);
  InterfacePtr<ISwatchList> targetList(QueryTargetSwatchList(target));
  // Shared by all copies of this call, so that two copies made in one run do not end up with the
  // same name. It is a local, so the context that points to it must not outlive the call.
  swatchutils::CopyNames names(targetList.get());
  c.names = &names;

  auto* result = new UIDList(target);
  for (int32 i = 0; i < colors.Length(); ++i) {
    const UID item = colors[i];
    const DuplicateOptions& o = options[static_cast<size_t>(i)];
    // A color may have been copied already as a reference of an earlier one. If tint T comes
    // before its base B, copying T converts B and records the pair, and B's own turn then finds
    // that copy instead of making a second.
    UID copy = map ? map->FindMapping(source, target, item) : kInvalidUID;
    if (copy == kInvalidUID) {
      switch (ColorTypeOf(source, item)) {
        case kNormalColorType: {
          const UID base = BaseOf(source, item);
          // Mixed-ink group members and tints are both normal colors with a base; the type of the
          // base tells them apart.
          if (base != kInvalidUID) {
            copy = ColorTypeOf(source, base) == kMixedInkGroupColorType ? DuplicateMixedInk(c, item, o)
                                                                        : DuplicateTint(c, item, o);
            break;
          }
          InterfacePtr<IInkData> inks = Open<IInkData>(source, item);
          // A color without ink data counts as a process color and is copied as a plain one.
          const int32 model = inks ? inks->GetColorModel() : kProcessColorModel;
          if (model == kMixedInkColorModel)
            copy = DuplicateMixedInk(c, item, o);
          else if (model == kSpotColorModel)
            copy = DuplicateSpotColor(c, item, o);
          else
            copy = DuplicatePlainColor(c, item, o);
          break;
        }
        case kMixedInkGroupColorType:
          copy = DuplicateMixedInkGroup(c, item);
          break;
        case kBlackColorType:
          copy = DuplicateBlackSwatch(c, item, o);
          break;
        default:
          break;  // Paper, Registration and process-ink swatches are not copied.
      }
      // Recorded at once, so that later colors in this loop that refer to the item find its copy.
      if (copy != kInvalidUID && map) map->AddMapping(source, target, item, copy);
    }
    // Appended even when invalid, to keep the result in step with the colors.
    result->Append(copy);
  }
  return result;
}

// Looks in the map first, so a reference already converted is not converted again. An invalid
// mapping counts as not found, so a reference that failed before is tried once more.
UID ColorRenderObjectService::ConvertReferenceToTarget(IDataBase* source, const UID& uid, IDataBase* target,
                                                       IUIDTransferMap* map) {
  if (map) {
    const UID found = map->FindMapping(source, target, uid);
    if (found != kInvalidUID) return found;
  }
  // Within one database a reference stands for itself; between two the session's
  // reference converter finds or makes its counterpart, on behalf of this service.
  UID converted = source && source == target ? uid : kInvalidUID;
  if (source && target && source != target) {
    InterfacePtr<IReferenceConverter> converter(GetExecutionContextSession(), kReferenceConverterIID);
    if (converter) converted = converter->ConvertReferenceEx(source, uid, target, this);
  }
  if (map) map->AddMapping(source, target, uid, converted);
  return converted;
}

// Unlike ConvertReferenceToTarget, this neither reads nor fills a map and does not name this
// service to the converter. MapInksToTarget uses it for process inks.
UID ColorRenderObjectService::LookUpReferenceInTarget(IDataBase* source, const UID& uid, IDataBase* target) {
  if (!source || !target) return kInvalidUID;
  if (source == target) return uid;
  InterfacePtr<IReferenceConverter> converter(GetExecutionContextSession(), kReferenceConverterIID);
  return converter ? converter->ConvertReference(source, uid, target) : kInvalidUID;
}

// The last step of each Duplicate method. The object must be complete by now, above all its
// visibility, which decides between an unnamed swatch and one that goes through the naming below.
UID ColorRenderObjectService::CreateSwatchFromObject(IRvUnknown* object, IDataBase* target, const RvString& suffix,
                                                     swatchutils::CopyNames* names) {
  InterfacePtr<IRenderingObject> render(object, kRenderingObjectIID);
  if (!render || !target) return kInvalidUID;
  InterfacePtr<ISwatchList> list(QueryTargetSwatchList(target));
  if (!render->GetVisibility()) return CreateUnnamedSwatch(target, render.get());
  // While a new document's list is filled its copies keep the names creation gives them.
  if (!color::IsFillingNewDocSwatches() && !render->GetSwatchName().IsNull()) {
    // The name is first made unique against the target's list, with the suffix, and then against
    // the names of this run. It must be set on the object before CreateSwatch reads it.
    Utils<ISwatchUtils> utils;
    RvString name = utils ? utils->GetUniqueSwatchName(list.get(), render->GetSwatchName(), suffix, kTrue, kTrue,
                                                        nullptr)
                          : RvString(render->GetSwatchName());
    if (names) names->MakeUnique(name);
    render->SetSwatchName(name);
  }
  return CreateSwatch(target, render.get());
}

// The alias is converted first, the copy is made and named, and the alias is attached last. The
// copy becomes unnamed if the options ask for it or if the source has no name; it then takes the
// default creator ID in place of the source's.
UID ColorRenderObjectService::DuplicatePlainColor(const CopyContext& c, const UID& swatch, const DuplicateOptions& o) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  if (!source) return kInvalidUID;
  const UID alias = source->GetSwatchAliasUID();
  const UID newAlias = alias != kInvalidUID ? ConvertReferenceToTarget(c.source, alias, c.target, c.map) : kInvalidUID;
  InterfacePtr<IRenderingObject> copy(NewRenderingObject(source.get()));
  if (!copy) return kInvalidUID;
  copy->SetCreatorID(source->GetCreatorID());
  if (!o.makeUnnamed && !source->GetSwatchName().IsEmpty()) {
    copy->SetVisibility(kTrue);
    copy->SetSwatchName(source->GetSwatchName());
  } else {
    copy->SetVisibility(kFalse);
    copy->SetSwatchName(EmptyName());
    copy->SetCreatorID(kDefaultSwatchCreatorID);
  }
  // An alias that came across overrides the hiding above, so the copy is created as a visible
  // swatch. When unlocking is asked for, the choice made above stands.
  if (!o.unlock && newAlias != kInvalidUID) copy->SetVisibility(kTrue);
  ApplyLock(copy.get(), source.get(), o.unlock);
  const UID made = CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);
  // The alias is set by UID, so it has to wait until the swatch exists in the target.
  if (made != kInvalidUID && newAlias != kInvalidUID) {
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(QueryTargetSwatchList(c.target));
    if (utils) utils->SetSwatchAlias(list.get(), made, newAlias);
  }
  return made;
}

// A named copy of Black becomes a normal color, so that it is no longer handled as the special
// Black type; an unnamed one is hidden and loses its name.
UID ColorRenderObjectService::DuplicateBlackSwatch(const CopyContext& c, const UID& swatch, const DuplicateOptions& o) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  InterfacePtr<IRenderingObject> copy(source ? NewRenderingObject(source.get()) : nullptr);
  if (!copy) return kInvalidUID;
  if (!o.makeUnnamed) {
    InterfacePtr<IColorOverrides> overrides(copy, kColorOverridesIID);
    if (overrides) overrides->SetColorType(kNormalColorType);
    RvString name(source->GetSwatchName());
    // The name is translated once and then marked as not translatable, so the copy keeps it as
    // plain text instead of having it looked up again.
    name.SetTranslatable(kTrue);
    name.Translate();
    name.SetTranslatable(kFalse);
    copy->SetSwatchName(name);
  } else {
    copy->SetVisibility(kFalse);
    copy->SetSwatchName(EmptyName());
  }
  // Without unlocking, the copy keeps the settings NewRenderingObject gave it; the source's are
  // not carried over as they are for other colors.
  if (o.unlock) ApplyLock(copy.get(), source.get(), kTrue);
  return CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);
}

// Makes one of two things. With neither option set, the copy stays a tint: it refers to the
// converted base and stores the tint value. Otherwise the tint is worked into the color values and
// the copy has no base, so it no longer follows changes to one.
UID ColorRenderObjectService::DuplicateTint(const CopyContext& c, const UID& swatch, const DuplicateOptions& o) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  InterfacePtr<IColorOverrides> overrides(source, kColorOverridesIID);
  if (!source || !overrides) return kInvalidUID;
  const UID base = BaseOf(c.source, swatch);
  InterfacePtr<IColorData> baseColor = Open<IColorData>(c.source, base);
  const UID newBase = ConvertReferenceToTarget(c.source, base, c.target, c.map);
  // Started from no source object, unlike the other copies, so whatever the copy needs from the
  // tint has to be set below.
  InterfacePtr<IRenderingObject> copy(NewRenderingObject(nullptr));
  InterfacePtr<IColorData> color(copy, kColorDataIID);
  if (!copy || !color || !baseColor) return kInvalidUID;
  RvReal t = overrides->GetTint();
  // A stored -1 means no tint, which is full strength: |-1 + 1| = 0 is below the tolerance, so t
  // becomes 100. A tint of 40 is left alone.
  if (std::abs(t + 1) < kTolerance) t = 100;

  if (!o.makeUnnamed && !o.toProcess) {
    // A tint whose base did not come across would become an unrelated color.
    if (newBase == kInvalidUID) return kInvalidUID;
    copy->SetVisibility(kTrue);
    InterfacePtr<IPersistUIDData> copyBase(copy, kBaseUIDDataIID);
    InterfacePtr<IColorOverrides> copyOverrides(copy, kColorOverridesIID);
    if (copyBase) copyBase->SetUID(newBase);
    if (copyOverrides) copyOverrides->SetTint(t);
    // At 100 % the copy is made a plain color: it then has its base's values.
    color->SetColorData(baseColor->GetColorSpace(), baseColor->GetComponents());
    copy->SetSwatchName(source->GetSwatchName());
  } else {
    Utils<IColorSystemUtils> colors;
    if (!colors) return kInvalidUID;
    // The base's values are read from the source, so this route does not depend on the base having
    // reached the target.
    color->SetColorData(baseColor->GetColorSpace(),
                        colors->ApplyTint(baseColor->GetColorSpace(), baseColor->GetComponents(), t));
    if (!o.makeUnnamed) {
      copy->SetVisibility(kTrue);
    } else {
      copy->SetVisibility(kFalse);
      copy->SetSwatchName(EmptyName());
    }
  }
  ApplyLock(copy.get(), source.get(), o.unlock);
  return CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);
}

namespace {

// True when a component did not come across into the target.
bool BuildInkMap(ColorRenderObjectService* service, IDataBase* source, IUIDTransferMap* map,
                 const UIDList& components, InkMap* inkMap) {
  for (UID component : components) {
    // A component swatch stands for its first ink, so the pair is the first ink of the component
    // and the first ink of its counterpart.
    const UID oldInk = FirstInkOf(source, component);
    const UID counterpart = service->ConvertReferenceToTarget(source, component, inkMap->target, map);
    if (counterpart == kInvalidUID) continue;
    inkMap->oldInks.push_back(oldInk);
    inkMap->newInks.push_back(FirstInkOf(inkMap->target, counterpart));
  }
  // A component without a counterpart was skipped above and shows up as a difference in count: 3
  // components with 2 pairs give true.
  return static_cast<size_t>(components.Length()) != inkMap->oldInks.size();
}

// False when an ink has no counterpart: a spot ink that is the first ink of none of the
// components, or one that did not come across.
bool MapInksToTarget(ColorRenderObjectService* service, IDataBase* source, const InkMap& inkMap,
                     const UIDList& inks, UIDList* out) {
  // The result keeps the order of inks. With old inks 7, 9 and new inks 21, 24, spot ink 9 becomes
  // 24. A process ink belongs to no component and is looked up in the target directly. After a
  // false return the output may be partly filled, so callers must drop it.
  for (UID ink : inks) {
    InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(source, ink);
    UID mapped = kInvalidUID;
    if (data && data->IsProcessInk()) {
      mapped = service->LookUpReferenceInTarget(source, ink, inkMap.target);
    } else {
      for (size_t i = 0; i < inkMap.oldInks.size(); ++i)
        if (inkMap.oldInks[i] == ink) {
          mapped = inkMap.newInks[i];
          break;
        }
    }
    if (mapped == kInvalidUID) return false;
    out->Append(mapped);
  }
  return true;
}

}  // namespace

// Works in two stages. The swatch is copied and created in the target first; then, if it is still
// a spot color without a swatch alias, a command carries the source ink's properties over to the
// ink of the new swatch. The alias references are converted before the copy is made.
UID ColorRenderObjectService::DuplicateSpotColor(const CopyContext& c, const UID& swatch, const DuplicateOptions& o) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  InterfacePtr<IInkData> sourceInks(source, kInkDataIID);
  if (!source || !sourceInks) return kInvalidUID;
  const UID spotInk = FirstInk(sourceInks.get());
  const UID alias = source->GetSwatchAliasUID();
  const UID newAlias = alias != kInvalidUID ? ConvertReferenceToTarget(c.source, alias, c.target, c.map) : kInvalidUID;

  UID newAliasInk = kInvalidUID;
  // The ink's own alias matters only if no swatch alias came across and the copy is to stay a
  // named spot color.
  if (newAlias == kInvalidUID && !o.makeUnnamed && !o.toProcess) {
    InterfacePtr<IRvInkBossData> spot = Open<IRvInkBossData>(c.source, spotInk);
    const UID aliasInk = spot ? spot->GetAliasInkUID() : kInvalidUID;
    Utils<IInkUtils> inkUtils;
    if (aliasInk != kInvalidUID && inkUtils) {
      // An aliased ink is reached through the swatch that carries it: that swatch is converted and
      // its first ink in the target is taken. An ink without such a swatch is converted directly,
      // and only if it is a process ink.
      const UIDRef carrier = inkUtils->GetSwatchForInk(UIDRef(c.source, aliasInk), nullptr);
      if (carrier.GetUID() == kInvalidUID) {
        InterfacePtr<IRvInkBossData> aliasData = Open<IRvInkBossData>(c.source, aliasInk);
        if (aliasData && aliasData->IsProcessInk())
          newAliasInk = ConvertReferenceToTarget(c.source, aliasInk, c.target, c.map);
      } else {
        const UID counterpart = ConvertReferenceToTarget(c.source, carrier.GetUID(), c.target, c.map);
        if (counterpart != kInvalidUID) newAliasInk = FirstInkOf(c.target, counterpart);
      }
    }
  }

  InterfacePtr<IRenderingObject> copy(NewRenderingObject(source.get()));
  if (!copy) return kInvalidUID;
  copy->SetCreatorID(source->GetCreatorID());
  copy->SetVisibility(kTrue);
  // Either option turns the copy into a process color: no alternate color, no inks, the process
  // model and the default creator. Only makeUnnamed also hides it and clears its name.
  if (o.makeUnnamed || o.toProcess) {
    InterfacePtr<IColorData> alt(copy, kAltColorDataIID);
    InterfacePtr<IInkData> inks(copy, kInkDataIID);
    if (alt) alt->SetColorData(kNoColorSpace, Q7Vector<RvReal>());
    copy->SetCreatorID(kDefaultSwatchCreatorID);
    if (inks) {
      inks->SetColorModel(kProcessColorModel);
      inks->SetInkUIDs(UIDList(c.target));
    }
    if (o.makeUnnamed) {
      copy->SetVisibility(kFalse);
      copy->SetSwatchName(EmptyName());
    }
  }
  if (!o.unlock && newAlias != kInvalidUID) copy->SetVisibility(kTrue);
  ApplyLock(copy.get(), source.get(), o.unlock);
  // Comes after the alternate color of a process copy has been cleared. Such a copy has no
  // alternate in LAB or CMYK, so nothing is swapped and it keeps its color.
  ApplySpotRepresentation(c.target, copy.get());
  const UID made = CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);

  InterfacePtr<ISwatchList> list(QueryTargetSwatchList(c.target));
  // A copy with a swatch alias is finished here; its ink does not take over the source ink's
  // properties.
  if (newAlias != kInvalidUID) {
    Utils<ISwatchUtils> utils;
    if (made != kInvalidUID && utils) utils->SetSwatchAlias(list.get(), made, newAlias);
    return made;
  }
  InterfacePtr<IInkData> madeInks = Open<IInkData>(c.target, made);
  // This also ends the method when no swatch was made, since an invalid UID opens no ink data.
  if (!madeInks || madeInks->GetColorModel() != kSpotColorModel) return made;
  // The copy's new ink takes the source ink's properties but its own order, name and color.
  const UID newInk = FirstInk(madeInks.get());
  InterfacePtr<IRvInkBossData> fromInk = Open<IRvInkBossData>(c.source, spotInk);
  InterfacePtr<IRvInkBossData> ownInk = Open<IRvInkBossData>(c.target, newInk);
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  // The swatch exists by now, so a missing part costs only the ink properties and the copy is
  // still returned.
  if (!fromInk || !ownInk || !inkList || !cmd || !target || !data) return made;
  const int32 order = ownInk->GetInkOrder();
  const RvString name(ownInk->GetInkName());
  const Q7Vector<RvReal> rgb = ownInk->GetDisplayRGB();
  target->Set(inkList.get());
  // Must come before the setters: it brings in all of the source ink's data, and they then replace
  // what may not be taken over. The alias in particular is a UID of the source database, so it
  // gives way to the converted one, or to kInvalidUID if there is none.
  data->CopyInkData(fromInk.get());
  data->SetAliasInkUID(newAliasInk);
  data->SetInkOrder(order);
  data->SetInkName(name);
  data->SetDisplayRGB(rgb);
  cmd->SetItemList(UIDList(c.target, newInk));
  CmdUtils::ProcessCommand(cmd.get());
  return made;
}

// Handles a mixed ink on its own and a member of a mixed-ink group. Kept as mixed inks, the first
// gets its inks mapped through its components, and the second refers to its converted group. With
// either option set, both become CMYK process colors without base or inks.
UID ColorRenderObjectService::DuplicateMixedInk(const CopyContext& c, const UID& swatch, const DuplicateOptions& o) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  InterfacePtr<IInkData> sourceInks(source, kInkDataIID);
  if (!source || !sourceInks) return kInvalidUID;
  const UIDList inks = sourceInks->GetInkUIDs();
  UIDList newInks(c.target);
  const UID base = BaseOf(c.source, swatch);
  UID newBase = kInvalidUID;
  if (base != kInvalidUID) {
    // For a member newInks stays empty; its inks are those of its group.
    newBase = ConvertReferenceToTarget(c.source, base, c.target, c.map);
  } else if (!o.makeUnnamed && !o.toProcess) {
    InterfacePtr<IComponentSwatchListData> componentData(source, kComponentSwatchListDataIID);
    const UIDList* components = componentData ? componentData->GetComponentSwatches() : nullptr;
    if (components && !components->IsEmpty()) {
      InkMap inkMap;
      inkMap.target = c.target;
      // One missing component or ink gives up the whole copy, before any object is made for it.
      if (BuildInkMap(this, c.source, c.map, *components, &inkMap)) return kInvalidUID;
      if (!MapInksToTarget(this, c.source, inkMap, inks, &newInks)) return kInvalidUID;
    }
  }

  InterfacePtr<IRenderingObject> copy(NewRenderingObject(source.get()));
  InterfacePtr<IInkData> copyInks(copy, kInkDataIID);
  InterfacePtr<IColorData> color(copy, kColorDataIID);
  InterfacePtr<IPersistUIDData> copyBase(copy, kBaseUIDDataIID);
  if (!copy || !copyInks || !color || !copyBase) return kInvalidUID;
  // Replaces the ink UIDs in any case, because those read from the source have no meaning in the
  // target database.
  copyInks->SetInkUIDs(newInks);

  if (!o.makeUnnamed && !o.toProcess) {
    // A member whose group did not come across would lose what it is made of.
    if (base != kInvalidUID && newBase == kInvalidUID) return kInvalidUID;
    copyBase->SetUID(newBase);
    if (newBase != kInvalidUID) {
      Utils<ISwatchUtils> utils;
      InterfacePtr<IRenderingObject> group = Open<IRenderingObject>(c.target, newBase);
      Q7Vector<RvReal> values;
      // The components change only if the utility finds the converted group and the source color
      // equivalent; otherwise those of the new object stay.
      if (utils && group && utils->AreColorsEquivalent(c.target, c.source, group.get(), source.get(), &values))
        color->SetComponents(values);
    }
  } else {
    copyInks->SetColorModel(kProcessColorModel);
    copy->SetVisibility(kTrue);
    if (o.makeUnnamed && o.toProcess) {
      copy->SetVisibility(kFalse);
      copy->SetSwatchName(EmptyName());
    }
    copyBase->SetUID(kInvalidUID);
    // The conversion reads source components, so it needs the inks of the source database and not
    // the mapped ones. A member's inks come from its group.
    UIDList mixInks = inks;
    if (base != kInvalidUID)
      if (InterfacePtr<IInkData> groupInks = Open<IInkData>(c.source, base); groupInks)
        mixInks = groupInks->GetInkUIDs();
    Utils<IColorSystemUtils> colors;
    InterfacePtr<IColorData> sourceColor(source, kColorDataIID);
    // Null when the root of the source is not a document; the conversion is then called without
    // one.
    InterfacePtr<IDocument> document = Open<IDocument>(c.source, c.source->GetRootUID(), kDocumentIID);
    if (!colors || !sourceColor) return kInvalidUID;
    color->SetColorData(kCMYKColorSpace, colors->ConvertColor(document.get(), sourceColor->GetComponents(),
                                                              kMixedInkColorSpace, kCMYKColorSpace, &mixInks, nullptr));
    InterfacePtr<IColorData> alt(copy, kAltColorDataIID);
    if (alt) alt->SetColorData(kNoColorSpace, Q7Vector<RvReal>());
    copyInks->SetInkUIDs(UIDList(c.target));
  }
  ApplyLock(copy.get(), source.get(), o.unlock);
  return CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);
}

// Takes no options, so a group stays a group. All of its components and inks must have a
// counterpart, otherwise no copy is made, because members refer to the group for their inks.
UID ColorRenderObjectService::DuplicateMixedInkGroup(const CopyContext& c, const UID& swatch) {
  InterfacePtr<IRenderingObject> source = Open<IRenderingObject>(c.source, swatch);
  InterfacePtr<IInkData> sourceInks(source, kInkDataIID);
  if (!source || !sourceInks) return kInvalidUID;
  UIDList newInks(c.target);
  InterfacePtr<IComponentSwatchListData> componentData(source, kComponentSwatchListDataIID);
  const UIDList* components = componentData ? componentData->GetComponentSwatches() : nullptr;
  if (components && !components->IsEmpty()) {
    InkMap inkMap;
    inkMap.target = c.target;
    if (BuildInkMap(this, c.source, c.map, *components, &inkMap)) return kInvalidUID;
    if (!MapInksToTarget(this, c.source, inkMap, sourceInks->GetInkUIDs(), &newInks)) return kInvalidUID;
  }
  InterfacePtr<IRenderingObject> copy(NewRenderingObject(source.get()));
  InterfacePtr<IColorOverrides> overrides(copy, kColorOverridesIID);
  InterfacePtr<IInkData> copyInks(copy, kInkDataIID);
  if (!copy || !overrides || !copyInks) return kInvalidUID;
  // DuplicateSwatches recognises a group by this type, and the members of a group by the type of
  // their base.
  overrides->SetColorType(kMixedInkGroupColorType);
  copyInks->SetInkUIDs(newInks);
  return CreateSwatchFromObject(copy.get(), c.target, c.suffix, c.names);
}

}  // namespace rendering
