// Duplicating swatches: conflicts with the target list resolved first on request, the
// duplicate command on what is left, the copies added to the target list and, on request,
// their values converted to the target document's settings, all in one sequence.
#include "swatchutils/SwatchDuplicate.h"

#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/ISwatchList.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBoolListData.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandIntData.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IStringData.h"
#include "vellora/ITargetUIDData.h"

namespace swatchutils {
namespace {

// The list is set as the command's target when the command carries the data for it; the result may
// be null, so callers test it before use.
InterfacePtr<ICommand> CommandOn(ClassID cls, ISwatchList* list) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  InterfacePtr<ITargetUIDData> owner(cmd, kTargetUIDDataIID);
  if (owner) owner->Set(list);
  return cmd;
}

// The list holds one flag per swatch, so n has to be the length of the command's item list. A
// command without that flag list is left as it is.
void SetFlags(ICommand* cmd, RvIID iid, int32 n, bool16 value) {
  InterfacePtr<IBoolListData> list(cmd, iid);
  if (list) list->Set(Q7Vector<bool16>(static_cast<size_t>(n), value));
}

}  // namespace

// Answers the copies that were added to the target list, as UIDs of the target database, or an
// empty list when the sequence ends in an error. Failures are reported through the global error
// code, not through the result.
UIDList DuplicateSwatches(ISwatchUtils* utils, const UIDList& swatches, IRvUnknown* targetOwner,
                          bool16 unnamedCopies, bool16 processCopies, bool16 resolveConflicts, int32 mode,
                          const RvString& nameSuffix, bool16 convertValues, bool16 unlockedCopies,
                          int32 addOption) {
  // A null owner, or one without a swatch list, falls back to the list of the database the
  // swatches come from, so the copies then land beside their sources.
  InterfacePtr<ISwatchList> targetList(targetOwner ? InterfacePtr<ISwatchList>(targetOwner, kSwatchListIID)
                                                   : InterfacePtr<ISwatchList>());
  if (!targetList) targetList = InterfacePtr<ISwatchList>(utils->QuerySwatchList(swatches.GetDataBase()));
  IDataBase* targetDb = targetList ? ::GetDataBase(targetList.get()) : nullptr;

  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  // Resolving conflicts shortens this copy; the caller's list stays whole and is read again for
  // the value conversion.
  UIDList working = swatches;
  ErrorCode running = kSuccess;
  bool replaced = false;

  // From the last swatch to the first, so that the user is asked about the last one first.
  if (resolveConflicts && targetList && !working.IsEmpty()) {
    // Going backwards also keeps the indices good while entries are removed: with three swatches,
    // taking out index 2 leaves 0 and 1 where they were.
    for (int32 i = working.Length() - 1; i >= 0; --i) {
      UIDRef match(nullptr, kInvalidUID);
      int32 state = 0;
      const UIDRef source(working.GetDataBase(), working[i]);
      const int32 answer = utils->ResolveSwatchInTarget(source, targetList.get(), kTrue, mode, &match, &state);
      if (answer == kResolveCancelled) {
        working.Clear();
        break;
      }
      if (answer == kResolveDropSwatch) {
        working.Remove(i);
      } else if (answer == kResolveReplaceSwatch) {
        // The outcome of the replacement is read from the global error code. A failure leaves the
        // loop and, through running, also keeps the duplicate command from being made.
        utils->ReplaceSwatch(source, targetList.get(), match, answer, state);
        replaced = true;
        working.Remove(i);
        running = ErrorUtils::RvGetGlobalErrorCode();
        if (running != kSuccess) break;
      }
    }
  }

  // Named only now because the count may have dropped: three swatches with two of them dropped
  // give the singular name.
  if (sequence)
    sequence->SetName(RvString(working.Length() == 1 ? "Duplicate Swatch" : "Duplicate Swatches",
                               RvString::kDontTranslateDuringCall));

  UIDList result(targetDb);
  bool duplicated = false;
  if (!working.IsEmpty() && running == kSuccess && targetList) {
    InterfacePtr<ICommand> cmd(CommandOn(kDuplicateSwatchCmdBoss, targetList.get()));
    if (cmd) {
      duplicated = true;
      const int32 n = working.Length();
      cmd->SetItemList(working);
      // Flags are written only on request, otherwise the command keeps its own defaults. The first
      // one is inverted: asking for unnamed copies clears the flag that keeps names.
      if (unnamedCopies) SetFlags(cmd.get(), kDuplicateKeepNamedFlagsIID, n, kFalse);
      if (processCopies) SetFlags(cmd.get(), kDuplicateToProcessFlagsIID, n, kTrue);
      if (unlockedCopies) SetFlags(cmd.get(), kDuplicateUnlockFlagsIID, n, kTrue);
      InterfacePtr<IStringData> suffix(cmd, kDuplicateSuffixIID);
      if (suffix && !nameSuffix.IsEmpty()) suffix->Set(nameSuffix);
      InterfacePtr<ICommandIntData> modeData(cmd, kCommandIntDataIID);
      if (modeData) modeData->Set(mode);
      running = CmdUtils::ProcessCommand(cmd.get());
      if (running == kSuccess) {
        // After processing, the command's item list is read as the copies. Invalid UIDs, swatches
        // the target list already has and repeats are passed over, so the add command gets each
        // new swatch once.
        std::unordered_set<UID> taken;
        for (UID copy : cmd->GetItemListReference())
          if (copy != kInvalidUID && targetList->IndexOf(copy) < 0 && taken.insert(copy).second) result.Append(copy);
        if (!result.IsEmpty()) {
          InterfacePtr<ICommand> add(CommandOn(kAddSwatchesCmdBoss, targetList.get()));
          if (add) {
            add->SetItemList(result);
            InterfacePtr<IBooleanCmdData> option(add, kAddSwatchesOptionIID);
            // Only the lowest bit of addOption counts, and it is inverted: 0 and 2 give kTrue, 1
            // and 3 give kFalse.
            if (option) option->Set((addOption & 1) == 0 ? kTrue : kFalse);
            running = CmdUtils::ProcessCommand(add.get());
          } else {
            // Copies that could not be listed must not survive, so this counts as a failure and
            // the sequence is rolled back.
            running = kFailure;
          }
        }
      }
      if (running == kSuccess && convertValues && !result.IsEmpty())
        running = utils->ConvertSwatchValuesToTarget(targetList.get(), swatches, result, targetDb);
    }
  }

  // Having neither started a duplicate nor replaced anything, as when every swatch was dropped, is
  // set as kFailure too. The error has to be in place before the sequence is ended below.
  if (!(duplicated || replaced) || running != kSuccess)
    ErrorUtils::RvSetGlobalErrorCode(running != kSuccess ? running : kFailure);
  // A sequence ending under an error is rolled back whole: its copies are gone.
  if (CmdUtils::EndCommandSequence(sequence) != kSuccess) result.Clear();
  return result;
}

}  // namespace swatchutils
