// CopySwatches: the source swatches sorted by kind, then, in one "Duplicate Swatches"
// sequence, base colors with their tints, mixed-ink components, groups and members, and
// the other swatches brought into the target list, reusing counterparts the transfer map
// or the resolution names.
#include <optional>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/PrivateSwatchCommands.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchLoops.h"
#include "swatchutils/TintIndex.h"
#include "vellora/CAlert.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/HostIDs.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

using namespace swatchcopy;

namespace {

constexpr int32 kKeepDecision = 0;
constexpr int32 kCopyDecision = 1;
constexpr int32 kCancelDecision = 3;
constexpr int32 kReplaceDecision = 5;
constexpr int32 kSameNameEqualKind = 2;
constexpr int32 kSameNameOtherKind = 3;
constexpr int32 kColorBookKind = 7;
constexpr ErrorCode kCancelled = 2;

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// Runs one step from a clean error state and answers the code it left: a code set before
// the step is not the step's.
template <class F>
ErrorCode Step(F&& run) {
  ErrorUtils::RvClearGlobalError();
  run();
  return ErrorUtils::RvGetGlobalErrorCode();
}

int32 ColorTypeOf(IDataBase* db, UID uid) {
  auto overrides = Open<IColorOverrides>(db, uid, kColorOverridesIID);
  return overrides ? overrides->GetColorType() : -1;
}

const UIDList* ComponentsOf(IDataBase* db, UID uid, InterfacePtr<IComponentSwatchListData>& holder) {
  holder = Open<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID);
  return holder ? holder->GetComponentSwatches() : nullptr;
}

// The mode of base colors and entries: copyKind, but resolveMode when the first group
// component is the UID 1.
int32 EntryMode(const CopyContext& c, const UIDList& groupComponents) {
  if (!groupComponents.IsEmpty() && groupComponents.First() == UID(1)) return c.resolveMode;
  return c.copyKind;
}

void Record(const CopyContext& c, UID from, UID to) {
  if (c.transferMap) c.transferMap->AddMapping(c.source, c.target, from, to);
}

UID Mapped(const CopyContext& c, UID from) {
  return c.transferMap ? c.transferMap->FindMapping(c.source, c.target, from) : kInvalidUID;
}

// The resolution of one source swatch, with the same-name warning at most once per call.
int32 Resolve(const CopyContext& c, UID swatch, bool16 ask, int32 mode, UIDRef* match, int32* kind) {
  *match = UIDRef::gNull;
  *kind = 0;
  const int32 decision = c.utils->ResolveSwatchInTarget(UIDRef(c.source, swatch), c.targetList, ask, mode, match, kind);
  if (c.showSameNameAlert && !SameNameAlertShown() && (*kind == kSameNameEqualKind || *kind == kSameNameOtherKind) &&
      decision != kKeepDecision && decision != kCancelDecision) {
    SameNameAlertShown() = true;
    CAlert::WarningAlert(RvString("kLoadSwatchesSameNameError"));
  }
  return decision;
}

UID DuplicateOne(const CopyContext& c, UID swatch, const RvString& suffix, ErrorCode* code) {
  UIDList made(c.target);
  *code = Step([&] {
    made = c.utils->DuplicateSwatches(UIDList(c.source, swatch), c.targetList, kFalse, kFalse, kFalse, 1, suffix,
                                      kFalse, kTrue, 0);
  });
  const UID copy = made.IsEmpty() ? kInvalidUID : made.First();
  if (auto* names = swatchutils::CopyNames::ListNames::OpenFor(c.targetList); names && copy != kInvalidUID)
    names->Listed(copy);
  return copy;
}

// known, when given, indexes the target list's tints: a search of the list per tint grew
// with the square of the copy.
void MakeMissingTints(const CopyContext& c, UID counterpart, const std::vector<RvReal>& tints, UIDList& out,
                      swatchutils::TintIndex* known = nullptr) {
  for (RvReal t : tints) {
    if (known) {
      if (!known->Holds(counterpart, t)) out.Append(known->GetOrCreateTint(c.utils, UIDRef(c.target, counterpart), t));
    } else if (!c.utils->FindTintSwatch(counterpart, t, c.targetList, nullptr)) {
      out.Append(c.utils->GetOrCreateTintSwatch(UIDRef(c.target, counterpart), t));
    }
  }
}

// The target swatch named by the source's color-book name; the null reference when none.
UIDRef ColorBookCounterpart(const CopyContext& c, UID source) {
  auto render = Open<IRenderingObject>(c.source, source, kRenderingObjectIID);
  if (!render) return UIDRef::gNull;
  const RvString bookName = c.utils->GetColorBookName(render->GetSwatchName());
  return bookName.IsNull() ? UIDRef::gNull : c.targetList->FindSwatchByName(bookName);
}

void RebaseDependentsOfLockedSwatch(const CopyContext& c, const UIDRef& counterpart, const UID& replacement) {
  if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess || !counterpart.GetDataBase()) return;
  const UIDList dependents = c.utils->GetDependentSwatches(counterpart.GetDataBase(), counterpart.GetUID());
  if (dependents.IsEmpty() || !c.utils->IsSwatchLocked(counterpart.GetDataBase(), counterpart.GetUID())) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  if (!cmd) return;
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(c.targetList);
  if (InterfacePtr<IPersistUIDData> base(cmd, kBaseUIDDataIID); base) base->SetUID(replacement);
  cmd->SetItemList(dependents);
  CmdUtils::ProcessCommand(cmd.get());
}

using NamedEntry = std::pair<UID, const std::vector<RvReal>*>;

ErrorCode ReuseColorBookMatches(const CopyContext& c, const std::vector<NamedEntry>& entries, UIDList& out) {
  for (const auto& [source, tints] : entries) {
    const UIDRef counterpart = ColorBookCounterpart(c, source);
    Record(c, source, counterpart.GetUID());
    if (counterpart.GetUID() != kInvalidUID && tints) MakeMissingTints(c, counterpart.GetUID(), *tints, out);
  }
  return kSuccess;
}

ErrorCode ReplaceColorBookMatches(const CopyContext& c, const std::vector<NamedEntry>& entries, UIDList& out) {
  ErrorCode result = kSuccess;
  for (size_t i = 0; i < entries.size() && result == kSuccess; ++i) {
    const auto& [source, tints] = entries[i];
    const UIDRef counterpart = ColorBookCounterpart(c, source);
    UID replaced = kInvalidUID;
    ErrorUtils::RvClearGlobalError();
    replaced = c.utils->ReplaceSwatch(UIDRef(c.source, source), c.targetList, counterpart, kReplaceDecision,
                                      kColorBookKind);
    out.Append(replaced);
    RebaseDependentsOfLockedSwatch(c, counterpart, replaced);
    Record(c, source, replaced);
    if (replaced != kInvalidUID && tints) MakeMissingTints(c, replaced, *tints, out);
    result = ErrorUtils::RvGetGlobalErrorCode();
  }
  return result;
}

}  // namespace

bool& swatchcopy::SameNameAlertShown() {
  static bool shown = false;
  return shown;
}

void PrivateSwatchCommands::ClassifyColorSwatchForCopy(IDataBase* db, UID s, Partition& p, ISwatchUtils* utils) {
  InterfacePtr<IComponentSwatchListData> holder;
  if (!utils->IsDerivedSwatch(UIDRef(db, s))) {
    auto ink = Open<IInkData>(db, s, kInkDataIID);
    if (ink && ink->GetColorModel() == kMixedInkColorModel) {
      if (const UIDList* parts = ComponentsOf(db, s, holder))
        for (UID part : *parts) p.componentSwatches.Append(part);
      p.otherSwatches.Append(s);
    } else if (ColorTypeOf(db, s) == kMixedInkGroupColorType) {
      // A group stands for its members; it comes along with them.
    } else if (!p.tintsByBase.Find(s)) {
      p.tintsByBase.Add(s);
      p.baseColors.Append(s);
    }
    return;
  }
  const UID b = utils->GetBaseSwatchUID(UIDRef(db, s));
  if (ColorTypeOf(db, b) == kMixedInkGroupColorType) {
    if (MembersByGroup::Entry* members = p.membersByGroup.Find(b)) {
      if (std::find(members->values.begin(), members->values.end(), s) == members->values.end())
        members->values.push_back(s);
      return;
    }
    MembersByGroup::Entry& added = p.membersByGroup.Add(b);
    added.hasList = true;
    added.values.push_back(s);
    if (p.groupsSeen.insert(b.Get()).second) p.mixedInkGroups.Append(b);
    if (const UIDList* parts = ComponentsOf(db, b, holder))
      for (UID part : *parts) {
        p.componentSwatches.Append(part);
        p.groupComponents.Append(part);
      }
    return;
  }
  auto base = Open<IPersistUIDData>(db, s, kBaseUIDDataIID);
  const UID tintBase = base ? base->GetUID() : b;
  auto overrides = Open<IColorOverrides>(db, s, kColorOverridesIID);
  const RvReal tint = overrides ? overrides->GetTint() : -1.0;
  TintsByBase::Entry* entry = p.tintsByBase.Find(tintBase);
  if (!entry) {
    entry = &p.tintsByBase.Add(tintBase);
    p.baseColors.Append(tintBase);
  }
  entry->hasList = true;
  entry->values.push_back(tint);
}

void PrivateSwatchCommands::PartitionSwatchesForCopy(const UIDList& sourceWork, Partition& p, ISwatchUtils* utils) {
  IDataBase* db = sourceWork.GetDataBase();
  for (UID uid : sourceWork) {
    const ClassID cls = db->GetClass(uid);
    if (cls == kColorBoss) {
      ClassifyColorSwatchForCopy(db, uid, p, utils);
    } else if (cls == kGradientSwatchBoss) {
      auto gradient = Open<IGradientData>(db, uid, kGradientDataIID);
      const int16 stops = gradient && p.copyKind != kDuplicateMixedInkSwatches ? gradient->GetStopCount() : 0;
      for (int16 i = 0; i < stops; ++i) {
        const UID stop = gradient->GetStopColor(i);
        // A stop names any UID a document holds: only its color swatches are sorted.
        if (stop != kInvalidUID && db->IsValidUID(stop) && db->GetClass(stop) == kColorBoss &&
            utils->IsGlobalSwatch(db, stop))
          ClassifyColorSwatchForCopy(db, stop, p, utils);
      }
      p.otherSwatches.Append(uid);
    } else {
      p.otherSwatches.Append(uid);
    }
  }
  // Base colors and components are copied by their own steps, not as other swatches;
  // components stand before the groups in mixedInkGroups.
  p.componentSwatches.Filter([&](UID uid) { return !p.baseColors.Contains(uid); });
  p.otherSwatches.Filter([&](UID uid) {
    return !p.baseColors.Contains(uid) && !p.groupsSeen.count(uid.Get()) && !p.componentSwatches.Contains(uid);
  });
  UIDList ordered(db);
  for (UID uid : p.componentSwatches.List()) ordered.Append(uid);
  for (UID uid : p.mixedInkGroups) ordered.Append(uid);
  p.mixedInkGroups = ordered;
}

ErrorCode PrivateSwatchCommands::CopyBaseColors(const CopyContext& c, const UIDList& groupComponents,
                                                UniqueUIDs& baseColors, TintsByBase& tintsByBase, UIDList& outColors,
                                                int32 resolveFlags) {
  if (baseColors.IsEmpty()) return kSuccess;
  struct Stayed {
    UID base;
    size_t slot;  // its place in the counterpart list; npos for a map hit listed before
    UID counterpart;
    const std::vector<RvReal>* tints;
  };
  constexpr size_t kShared = static_cast<size_t>(-1);
  std::vector<UID> counterparts;
  std::unordered_set<uint32> listed;
  std::vector<Stayed> stayed;
  std::vector<size_t> copies;
  std::vector<NamedEntry> reuseByName, replaceByName;
  const bool16 ask = (resolveFlags & kResolveBaseColorsSilently) ? kFalse : kTrue;
  const int32 mode = EntryMode(c, groupComponents);
  for (UID b : baseColors.List()) {
    TintsByBase::Entry* entry = tintsByBase.Find(b);
    const std::vector<RvReal>* tints = entry && entry->hasList ? &entry->values : nullptr;
    if (const UID mapped = Mapped(c, b); mapped != kInvalidUID) {
      size_t slot = kShared;
      if (listed.insert(mapped.Get()).second) {
        slot = counterparts.size();
        counterparts.push_back(mapped);
      }
      stayed.push_back({b, slot, mapped, tints});
      continue;
    }
    auto render = Open<IRenderingObject>(c.source, b, kRenderingObjectIID);
    if (render && render->GetSwatchAliasUID() != kInvalidUID) continue;
    UIDRef match;
    int32 kind = 0;
    const int32 decision = Resolve(c, b, ask, mode, &match, &kind);
    if (decision == kKeepDecision && kind == kColorBookKind) {
      reuseByName.push_back({b, tints});
    } else if (decision == kKeepDecision) {
      listed.insert(match.GetUID().Get());
      stayed.push_back({b, counterparts.size(), match.GetUID(), tints});
      counterparts.push_back(match.GetUID());
      Record(c, b, match.GetUID());
    } else if (decision == kReplaceDecision) {
      replaceByName.push_back({b, tints});
    } else if (decision == kCancelDecision) {
      baseColors.Clear();
      tintsByBase.Clear();
      return kCancelled;
    } else {
      copies.push_back(stayed.size());
      stayed.push_back({b, counterparts.size(), kInvalidUID, tints});
      counterparts.push_back(kInvalidUID);
    }
  }
  std::unordered_set<uint32> kept;
  for (const Stayed& s : stayed) kept.insert(s.base.Get());
  baseColors.Filter([&](UID uid) { return kept.count(uid.Get()) != 0; });

  ErrorCode result = kSuccess;
  for (size_t index : copies) {
    Stayed& s = stayed[index];
    const UID made = DuplicateOne(c, s.base, c.nameSuffix, &result);
    if (result != kSuccess) break;
    s.counterpart = made;
    counterparts[s.slot] = made;
    Record(c, s.base, made);
  }
  if (result == kSuccess) {
    if (!counterparts.empty()) {
      outColors = UIDList(c.target);
      for (UID uid : counterparts) outColors.Append(uid);
    }
    // Read once the copies are listed; from here on only these tints change the list.
    std::optional<swatchutils::TintIndex> known;
    for (const Stayed& s : stayed)
      if (s.counterpart != kInvalidUID && s.tints) {
        if (!known) known.emplace(c.targetList);
        MakeMissingTints(c, s.counterpart, *s.tints, outColors, &*known);
      }
    if (!replaceByName.empty()) result = ReplaceColorBookMatches(c, replaceByName, outColors);
    if (result == kSuccess && !reuseByName.empty()) result = ReuseColorBookMatches(c, reuseByName, outColors);
  }
  tintsByBase.Clear();
  return result;
}

ErrorCode PrivateSwatchCommands::CopyMixedInkGroups(const CopyContext& c, const UIDList& groupComponents,
                                                    UIDList& mixedInkGroups, MembersByGroup& membersByGroup,
                                                    UIDList& outGroups) {
  if (membersByGroup.IsEmpty() && mixedInkGroups.IsEmpty()) return kSuccess;
  const int32 mode = EntryMode(c, groupComponents);
  UIDList copyList(c.source);
  std::unordered_map<uint32, UID> groupTargets;
  std::unordered_set<uint32> inOut;
  for (UID uid : outGroups) inOut.insert(uid.Get());
  auto appendOut = [&](UID uid) {
    outGroups.Append(uid);
    inOut.insert(uid.Get());
  };
  ErrorCode result = kSuccess;

  // Phase 1: the counterpart of every entry.
  for (UID e : mixedInkGroups) {
    if (result != kSuccess) break;
    UID counterpart = kInvalidUID;
    if (const UID mapped = Mapped(c, e); mapped != kInvalidUID) {
      counterpart = mapped;
      if (!inOut.count(mapped.Get())) appendOut(mapped);
    } else {
      UIDRef match;
      int32 kind = 0;
      const int32 decision = Resolve(c, e, kTrue, mode, &match, &kind);
      if (decision == kKeepDecision && kind == kColorBookKind) {
        UIDList unused(c.target);
        result = ReuseColorBookMatches(c, {{e, nullptr}}, unused);
        counterpart = ColorBookCounterpart(c, e).GetUID();
        appendOut(counterpart);
      } else if (decision == kKeepDecision) {
        counterpart = match.GetUID();
        appendOut(counterpart);
        Record(c, e, counterpart);
      } else if (decision == kReplaceDecision) {
        UIDList replaced(c.target);
        result = ReplaceColorBookMatches(c, {{e, nullptr}}, replaced);
        if (result == kSuccess) {
          counterpart = replaced.IsEmpty() ? kInvalidUID : replaced.First();
          appendOut(counterpart);
        }
      } else if (decision == kCancelDecision) {
        mixedInkGroups.Clear();
        membersByGroup.Clear();
        outGroups.Clear();
        return kCancelled;
      } else {
        copyList.Append(e);
      }
    }
    if (membersByGroup.Find(e)) groupTargets.emplace(e.Get(), counterpart);
  }

  // Phase 2: the copies; groups keep their names, components take the suffix.
  for (UID d : copyList) {
    if (result != kSuccess) break;
    const bool group = membersByGroup.Find(d) != nullptr;
    const UID made = DuplicateOne(c, d, group ? RvString("", RvString::kNoTranslate) : c.nameSuffix, &result);
    if (result == kSuccess) {
      appendOut(made);
      Record(c, d, made);
    }
    if (group) groupTargets[d.Get()] = result == kSuccess ? made : kInvalidUID;
  }

  // Phase 3: the selected members, made in their group's counterpart.
  if (result == kSuccess && !membersByGroup.IsEmpty()) {
    InterfacePtr<IRvUnknown> owner(c.targetList, kWorkspaceIID);
    Utils<IPaintAttributeUtils> paint;
    for (MembersByGroup::Entry& g : membersByGroup.Entries()) {
      if (result != kSuccess) break;
      auto found = groupTargets.find(g.key.Get());
      const UID tg = found == groupTargets.end() ? kInvalidUID : found->second;
      if (tg == kInvalidUID || !g.hasList) continue;
      auto sourceGroup = Open<IRenderingObject>(c.source, g.key, kRenderingObjectIID);
      auto targetGroup = Open<IRenderingObject>(c.target, tg, kRenderingObjectIID);
      const RvString sourceName = sourceGroup ? sourceGroup->GetSwatchName() : RvString();
      const RvString targetName = targetGroup ? targetGroup->GetSwatchName() : RvString();
      std::vector<UID> toCreate;
      for (UID m : g.values) {
        UIDRef match;
        int32 kind = 0;
        if (Resolve(c, m, kTrue, c.resolveMode, &match, &kind) == kCopyDecision) toCreate.push_back(m);
      }
      for (UID m : toCreate) {
        auto src = Open<IRenderingObject>(c.source, m, kRenderingObjectIID);
        InterfacePtr<IRenderingObject> made(src && paint ? paint->NewRenderingObjectFrom(kColorBoss, src.get()) : nullptr);
        // Without a template the member cannot be made; the others still are.
        if (!made) continue;
        if (InterfacePtr<IPersistUIDData> base(made, kBaseUIDDataIID); base) base->SetUID(tg);
        Q7Vector<RvReal> values;
        if (c.utils->AreColorsEquivalent(c.target, c.source, made.get(), src.get(), &values))
          if (InterfacePtr<IColorData> color(made, kColorDataIID); color) color->SetComponents(values);
        RvString name = src->GetSwatchName();
        const int32 at = sourceName.IsEmpty() ? -1 : name.IndexOfString(sourceName, 0);
        if (at >= 0) {
          name.Remove(at, sourceName.CharCount());
          name.Insert(targetName, at);
          // The target group may already hold a member of that name.
          name = c.utils->GetUniqueSwatchName(c.targetList, name, RvString("", RvString::kNoTranslate), kFalse,
                                              kFalse, nullptr);
          name.SetTranslatable(kFalse);
          made->SetSwatchName(name);
        }
        UID created = kInvalidUID;
        result = Step([&] { created = c.utils->CreateSwatchForOwner(kColorBoss, made.get(), owner.get(), kFalse, 0); });
        if (result == kSuccess && created == kInvalidUID) result = kFailure;
        if (result != kSuccess) break;
        appendOut(created);
        Record(c, m, created);
      }
    }
  }
  membersByGroup.Clear();
  return result;
}

ErrorCode PrivateSwatchCommands::CopySwatches(const UIDList& sourceSwatches, ISwatchList* targetList,
                                              const RvString& nameSuffix, UIDList* outNewSwatches, int32 resolveMode,
                                              int32 copyKind, bool16 showSameNameAlert, int32 resolveFlags) {
  SameNameAlertShown() = false;
  Utils<ISwatchUtils> utils;
  IDataBase* target = targetList ? ::GetDataBase(targetList) : nullptr;
  IDataBase* source = sourceSwatches.GetDataBase();
  if (!utils || !target || (!source && !sourceSwatches.IsEmpty())) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }
  if (!source) source = target;
  // The copy is judged by its own steps, not by a code left from before it.
  ErrorUtils::RvClearGlobalError();

  CopyContext c;
  c.targetList = targetList;
  c.source = source;
  c.target = target;
  c.utils = utils.get();
  c.resolveMode = resolveMode;
  c.copyKind = copyKind;
  c.showSameNameAlert = showSameNameAlert;
  c.nameSuffix = nameSuffix;
  // One swatch is duplicated at a time: each duplication would read every name of the list.
  swatchutils::CopyNames::ListNames listNames(targetList);
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  bool transferStarted = false;
  if (map) {
    if (map->GetSourceDataBase() != source || map->GetTargetDataBase() != target) {
      map->BeginTransfer(source, target);
      transferStarted = true;
    }
    c.transferMap = map.get();
  }

  // The reserved swatches are the source's own: a target UID may name any source swatch.
  InterfacePtr<ISwatchList> sourceList(utils->QuerySwatchList(source));
  const UID none = sourceList ? sourceList->GetNoneSwatchUID() : kInvalidUID;
  const UID paper = sourceList ? sourceList->GetPaperSwatchUID() : kInvalidUID;
  const UID registration = sourceList ? sourceList->GetRegistrationSwatchUID() : kInvalidUID;
  UIDList sourceWork(source);
  for (UID uid : sourceSwatches) {
    if (uid == kInvalidUID || uid == none || uid == paper || uid == registration) continue;
    if (source == target && registration != kInvalidUID && utils->GetBaseSwatchUID(UIDRef(source, uid)) == registration)
      continue;
    if (!source->IsValidUID(uid)) continue;
    sourceWork.Append(uid);
  }
  // A swatch that refers to itself in a loop cannot be copied: the copy fails before it
  // starts, before anyone is asked about it.
  if (swatchutils::RefersInALoop(source, sourceWork)) {
    if (transferStarted) map->EndTransfer();
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kFailure;
  }

  Partition p(source);
  p.copyKind = copyKind;
  PartitionSwatchesForCopy(sourceWork, p, utils.get());
  UIDList outColors(target), outGroups(target), made(target);

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Duplicate Swatches"));
  ErrorCode result = CopyBaseColors(c, p.groupComponents.List(), p.baseColors, p.tintsByBase, outColors, resolveFlags);
  if (result == kSuccess) {
    made.Append(outColors);
    result = CopyMixedInkGroups(c, p.groupComponents.List(), p.mixedInkGroups, p.membersByGroup, outGroups);
  }
  if (result == kSuccess) {
    made.Append(outGroups);
    const UIDList& others = p.otherSwatches.List();
    std::vector<bool> keep(static_cast<size_t>(others.Length()), true);
    for (int32 i = others.Length() - 1; i >= 0 && result == kSuccess; --i) {
      UIDRef match;
      int32 kind = 0;
      const int32 decision = Resolve(c, others[i], kTrue, resolveMode, &match, &kind);
      if (decision == kKeepDecision) {
        if (match != UIDRef::gNull) Record(c, others[i], match.GetUID());
        keep[static_cast<size_t>(i)] = false;
      } else if (decision == kCancelDecision) {
        result = kCancelled;
      }
    }
    UIDList copies(source);
    for (int32 i = 0; i < others.Length(); ++i)
      if (keep[static_cast<size_t>(i)]) copies.Append(others[i]);
    if (result == kSuccess && !copies.IsEmpty()) {
      UIDList duplicated(target);
      result = Step([&] {
        duplicated = utils->DuplicateSwatches(copies, targetList, kFalse, kFalse, kFalse, 1, nameSuffix, kFalse, kTrue, 0);
      });
      if (result == kSuccess) made.Append(duplicated);
    }
  }
  if (result != kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
  const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
  if (result == kSuccess && ended != kSuccess) result = ended;
  // A failed sequence took back what it made: nothing of it is handed out.
  if (result == kSuccess && outNewSwatches) outNewSwatches->Append(made);
  if (transferStarted) map->EndTransfer();
  return result;
}
