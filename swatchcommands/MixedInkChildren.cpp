// The children of a changed mixed-ink group, rewritten in place: their tints follow the
// group's new inks (through the tint transform when inks became colors), they become
// plain colors when the group is converted or dissolves, and they are renamed with it.
#include <algorithm>
#include <array>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "scripting/ScriptCodes.h"
#include "swatchcommands/ChangeMixedInkGroupCmd.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ISession.h"

namespace {

// Gives the children of a group their new color, ink model, base, scripting type and name in one
// pass. For a change, the ink-list step has to run first: it leaves the old inks, the tint
// transform with its maps and factors, and the dissolve flag in the command's members, and these
// select the branch that computes a child's values. The helpers answer null or zero instead of
// failing. What was decided for a child is also recorded in member lists that run parallel to the
// list of children.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// The position maps use -1 for an absent ink, so a position outside the list reads as tint 0.
RvReal ValueAt(const Q7Vector<RvReal>& values, int32 i) {
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0.0;
}

}  // namespace

// The record lists are appended to and not cleared here, so they must be empty on entry if entry n
// is to belong to child n.
void ChangeMixedInkGroupCmd::RegenerateMixedInkChildren(ISwatchList* list, const UIDList& kids,
                                                        ChildRegenerationMode mode) {
  const size_t count = static_cast<size_t>(kids.Length());
  childNames.reserve(count);
  if (renameRequested) formerChildNames.reserve(count);
  childCacheFlags.reserve(count);
  childLeavesGroup.reserve(count);
  // Indexed by old ink position. With old inks A, B, C and a second list of A and kInvalidUID it
  // becomes false, true, true, and tints 0.5, 0.2, 0.8 shrink to 0.5. It stays empty without a
  // second list, and then no tint is erased.
  std::vector<bool> dropped;
  // A position past the end of a shorter second list drops its ink too, so the tints
  // stay parallel to the group's inks.
  if (mode == kRegenerateForChange && fOptions)
    if (const UIDList* second = fOptions->GetSecondList())
      for (int32 i = 0; i < std::max(second->Length(), oldInks.Length()); ++i)
        dropped.push_back(i >= second->Length() || (*second)[i] == kInvalidUID);
  IDataBase* db = kids.GetDataBase();
  InterfacePtr<IDocument> document(db ? Open<IDocument>(db, db->GetRootUID(), kDocumentIID) : InterfacePtr<IDocument>());
  Utils<IColorSystemUtils> colors;
  Utils<ISwatchUtils> swatchUtils;
  Utils<IColorTransformUtils> transformUtils;
  const RvString suffix(" copy");

  // The transform's buffers, sized to its channels once for every child.
  TintTransform* transform = tintTransform.Get();
  std::vector<float> in(transform ? static_cast<size_t>(transform->CountChannelValues()) : 0);
  // At least three values, because the Lab branch hands this buffer over as one color.
  std::vector<float> out(transform ? static_cast<size_t>(std::max<int32>(transform->CountOutputValues(), 3)) : 0);
  // The map is flat: an input channel followed by the source of its value.
  const size_t pairs = transformInputMap.size() / 2;

  for (const UID& kid : kids) {
    auto base = Open<IPersistUIDData>(db, kid, kBaseUIDDataIID);
    auto render = Open<IRenderingObject>(db, kid, kRenderingObjectIID);
    auto color = Open<IColorData>(db, kid, kColorDataIID);
    auto inkData = Open<IInkData>(db, kid, kInkDataIID);
    // A child that lacks one of the interfaces is left untouched, but still gets placeholder
    // entries so that the record lists stay aligned with the children.
    if (!base || !render || !color || !inkData) {
      childCacheFlags.push_back(kFalse);
      childLeavesGroup.push_back(kFalse);
      if (renameRequested) {
        childNames.push_back(RvString());
        formerChildNames.emplace_back();
      }
      continue;
    }
    const Q7Vector<RvReal> old = color->GetComponents();
    Q7Vector<RvReal> values = old;
    bool16 cacheFlag = kFalse, leaves = kFalse;
    int32 space = kMixedInkColorSpace;
    UID newBase = kInvalidUID;
    int32 model = kProcessColorModel;

    if (mode == kRegenerateForConversion) {
      cacheFlag = leaves = kTrue;
      space = kCMYKColorSpace;
      values = colors ? colors->ConvertColor(document.get(), old, kMixedInkColorSpace, kCMYKColorSpace, &oldInks, nullptr)
                      : Q7Vector<RvReal>(4, 0.0);
    } else if (transform) {
      cacheFlag = colorSpaceCachesStale;
      // The buffer is shared by all children, so an input without a source must not keep the
      // previous child's value.
      std::fill(in.begin(), in.end(), 0.0f);
      for (size_t p = 0; p < pairs; ++p) {
        const int32 i = transformInputMap[2 * p], s = transformInputMap[2 * p + 1];
        if (i < 0 || static_cast<size_t>(i) >= in.size()) continue;
        if (s >= 0) {
          const RvReal t = ValueAt(old, s);
          // A source of zero or more is a tint position, and the tint scales the replacing color's
          // component. RGB also needs the paper's share: component 0.2 at tint 0.4 gives 0.08 +
          // 0.6 = 0.68.
          RvReal v = t * transformFactors[static_cast<size_t>(i)];
          if (groupDissolves && targetColorSpace == kRGBColorSpace) v += 1 - t;
          // In Lab only the lightness, the first component of each colorant, moves toward white:
          // 50 at tint 0.4 gives 20 + 60 = 80.
          if (groupDissolves && targetColorSpace == kLABColorSpace && componentsPerColorant > 0 &&
              i % componentsPerColorant == 0)
            v += (1 - t) * 100;
          in[static_cast<size_t>(i)] = static_cast<float>(v);
        } else {
          // A negative source is a complemented position, whose tint passes through unscaled.
          in[static_cast<size_t>(i)] = static_cast<float>(ValueAt(old, -1 - s));
        }
      }
      if (groupDissolves && targetColorSpace == kLABColorSpace && componentsPerColorant > 0 && transformUtils)
        for (size_t b = 0; b < pairs && b + 3 <= in.size(); b += static_cast<size_t>(componentsPerColorant)) {
          // Copied out first because the result is written over the same three inputs.
          std::array<float, 3> lab{in[b], in[b + 1], in[b + 2]};
          transformUtils->LabToTransformValues(lab.data(), &in[b]);
        }
      std::fill(out.begin(), out.end(), 0.0f);
      // A negative answer means failure; the outputs are zeroed again so that no partial result
      // gets into the color.
      if (transform->ConvertValues(in.data(), static_cast<int32>(in.size()), out.data(), static_cast<int32>(out.size())) < 0)
        std::fill(out.begin(), out.end(), 0.0f);
      auto output = [&](int32 k) { return k >= 0 && static_cast<size_t>(k) < out.size() ? RvReal(out[static_cast<size_t>(k)]) : 0.0; };
      values.clear();
      if (!groupDissolves) {
        // The group survives: one tint per new ink, in the order of the group's new ink list.
        for (int32 k : newInkOutputMap) values.push_back(output(k));
        newBase = group.GetUID();
        model = -1;
      } else {
        leaves = kTrue;
        space = targetColorSpace;
        if (targetColorSpace == kLABColorSpace) {
          std::array<float, 3> lab{};
          if (transformUtils) transformUtils->TransformValuesToLab(out.data(), lab.data());
          values.assign(lab.begin(), lab.end());
        } else if (targetColorSpace == kCMYKColorSpace) {
          for (size_t p = 0; p < 4; ++p) values.push_back(p < cmykOutputMap.size() ? output(cmykOutputMap[p]) : 0.0);
        } else {
          for (int32 k = 0; k < componentsPerColorant; ++k) values.push_back(output(k));
        }
      }
    } else if (groupDissolves) {
      cacheFlag = leaves = kTrue;
      space = kCMYKColorSpace;
      // The tints sit where the inks were in the old list, not where they are now.
      values.clear();
      // With old inks spot, black, cyan and the spot dropped, the source positions are 2, -1, -1,
      // 1, so tints 0.3, 0.5, 0.2 become CMYK 0.2, 0, 0, 0.5.
      for (size_t p = 0; p < 4; ++p)
        values.push_back(p < processInkSourcePositions.size() ? ValueAt(old, processInkSourcePositions[p]) : 0.0);
    } else {
      cacheFlag = colorSpaceCachesStale;
      newBase = group.GetUID();
      // Back to front, so that an erase does not shift the positions still to be tested.
      for (int32 i = static_cast<int32>(dropped.size()) - 1; i >= 0; --i)
        if (dropped[static_cast<size_t>(i)] && static_cast<size_t>(i) < values.size()) values.erase(values.begin() + i);
      model = -1;
    }
    childCacheFlags.push_back(cacheFlag);
    childLeavesGroup.push_back(leaves);

    if (cacheFlag)
      if (auto cache = Open<IPrivateColorSpaceCache>(db, kid, kPrivateColorSpaceCacheIID)) cache->Invalidate();
    color->SetColorData(space, values);
    // A child that stays has model -1 and the group as its base; one that leaves is a process
    // color without a base.
    inkData->SetColorModel(model);
    base->SetUID(newBase);
    if (leaves)
      if (auto script = Open<IScript>(db, kid, kScriptIID)) script->SetObjectType(ScriptCodes::kColor, ScriptInfo::RequestContext{});
    if (renameRequested) {
      RvString name = render->GetSwatchName();
      formerChildNames.push_back(name);
      // Only the one occurrence found is replaced: with "Duo" for "Group 1", "Group 1 Swatch 3"
      // becomes "Duo Swatch 3".
      const int32 at = name.IndexOfString(oldGroupName, 0);
      if (at >= 0 && !oldGroupName.IsEmpty()) {
        name.Remove(at, oldGroupName.CharCount());
        name.Insert(newGroupName, at);
        name = RvString(name.GetUTF8String(), RvString::kNoTranslate);
        if (swatchUtils) name = swatchUtils->GetUniqueSwatchName(list, name, suffix, kTrue, kTrue, nullptr);
      }
      // A name without the old group name stays, and still takes its place in the list.
      childNames.push_back(name);
      // Set before the next child's turn, so the next unique name is sought with this one already
      // in place.
      render->SetSwatchName(name);
    }
  }
}
