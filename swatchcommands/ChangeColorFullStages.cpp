// The full change's ink updates, its application and its rollback.
#include "swatchcommands/ChangeColorCmd.h"

#include "vellora/ErrorUtils.h"

ErrorCode ChangeColorCmd::UpdateInksForFullChange(IDataBase*, const UIDList&) { return kFailure; }
ErrorCode ChangeColorCmd::ApplyChange(ISwatchList* list, const UIDList& items) { return ApplyFullChange(list, items); }
ErrorCode ChangeColorCmd::ApplyFullChange(ISwatchList*, const UIDList&) { return kFailure; }
ErrorCode ChangeColorCmd::RollBackFullChange(ISwatchList*, const UIDList&) { return kSuccess; }

UID ChangeColorCmd::AddSpotInk(IDocument*, IInkList*, IRvInkBossData*, RvString, int32, Q7Vector<RvReal>) {
  return kInvalidUID;
}
void ChangeColorCmd::ClearInkAliases(IInkList*, const UID&) {}
void ChangeColorCmd::InvalidateColorSpaceCache(IDataBase*, const UID&) {}
void ChangeColorCmd::UpdateSwatchScriptType(IDataBase*, const UID&) {}
void ChangeColorCmd::RefileSwatchAndTints(IDataBase*, ISwatchList*, const UID&) {}
