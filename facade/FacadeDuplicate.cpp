// Duplicating swatches: plain colors with their tints, then mixed inks and the other
// swatches, copied in the same list with the suffix " copy" in one sequence.
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/ICommandSequence.h"

namespace facade {

namespace {

constexpr ScriptID kDuplicateMethod{0x7777};
// How CopySwatches settles what it copies when duplicating.
constexpr int32 kDuplicateResolveMode = 1;

void RecordDuplicate(FacadeAutomationContext& context, const UIDList& colors, const UIDList& mixedInks) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  request->SetRequestMethod(kDuplicateMethod);
  UIDList targets = colors;
  for (UID uid : mixedInks) targets.Append(uid);
  RvString workspace;
  AutomationSpecifierLists* lists = RecordSwatchEvent(targets, &context, workspace);
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
  delete lists;
}

}  // namespace

ErrorCode DuplicateSwatches(ISwatchList* list, const UIDList& swatches, UIDList* outNew) {
  if (swatches.IsEmpty()) return kSuccess;
  Utils<IColorSystemUtils> colorUtils;
  Utils<IPrivateSwatchCommands> copier;
  if (!list || !colorUtils || !copier) return kFailure;
  const RvString suffix(" copy", RvString::kTranslateDuringCall);
  IDataBase* db = swatches.GetDataBase();
  UIDList scratch(db);
  UIDList* made = outNew ? outNew : &scratch;
  *made = UIDList(db);

  // Colors whose root has inks of another model than a mixed ink's go with their tints;
  // everything else is copied as a mixed ink is.
  UIDList colors(db), mixedInks(db);
  for (UID swatch : swatches) {
    InterfacePtr<IInkData> root(
        static_cast<IInkData*>(colorUtils->QueryRootColorInterface(db, swatch, kInkDataIID)));
    if (!root || root->GetColorModel() == kMixedInkColorModel) {
      mixedInks.Append(swatch);
      continue;
    }
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, swatch));
    if (!overrides || overrides->GetColorType() != kMixedInkGroupColorType) colors.Append(swatch);
  }
  const bool anything = !colors.IsEmpty() || !mixedInks.IsEmpty();

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool recording = context.ShouldRecord() && anything;
  if (recording) RecordDuplicate(context, colors, mixedInks);

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Duplicate Swatches", RvString::kTranslateDuringCall));
  ErrorCode result = kSuccess;
  if (!colors.IsEmpty())
    result = copier->CopySwatches(colors, list, suffix, made, kDuplicateResolveMode, kDuplicatePlainSwatches, kFalse, 0);
  if (!mixedInks.IsEmpty() && result == kSuccess)
    result = copier->CopySwatches(mixedInks, list, suffix, made, kDuplicateResolveMode, kDuplicateMixedInkSwatches,
                                  kFalse, 0);
  if (result != kSuccess) return FailSequence(sequence, result);
  CmdUtils::EndCommandSequence(sequence);
  if (recording) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
