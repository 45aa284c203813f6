// The change-color command: its frame, the mode decision and the tint, base and alias
// changes.
#include "swatchcommands/ChangeColorCmd.h"

#include "color/ColorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"

namespace {

constexpr ImplementationID kChangeColorCmdImpl{0x1f18};

}  // namespace

SwatchUIDListTable::SwatchUIDListTable(IDataBase* db, int32 itemCount)
    : fScratchList(new PersistUIDList(db)), fCapacity(itemCount) {
  if (itemCount > 0) fLists.reserve(static_cast<size_t>(itemCount));
}

SwatchUIDListTable::~SwatchUIDListTable() { delete fScratchList; }

void SwatchUIDListTable::Append(const UIDList& list) {
  Q7Vector<UID> entry;
  entry.reserve(static_cast<size_t>(list.Length()));
  for (int32 i = 0; i < list.Length(); ++i) entry.push_back(list[i]);
  fLists.push_back(std::move(entry));
  ++fCount;
}

UIDList SwatchUIDListTable::GetList(int32 i) {
  fScratchList->Clear();
  if (i >= 0 && i < fCount)
    for (const UID& uid : fLists[static_cast<size_t>(i)]) fScratchList->Append(uid);
  return UIDList(*fScratchList);
}

ChangeColorCmd::ChangeColorCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindChange, kChangeColorCmdBoss) {
  SetName(RvString("Change Color"));
}

ChangeColorCmd::~ChangeColorCmd() {
  delete oldInkLists;
  delete newInkLists;
  delete oldComponentLists;
  delete newComponentLists;
}

// Until the stages are in place the command refuses, changing nothing.
void ChangeColorCmd::Do() { ErrorUtils::RvSetGlobalErrorCode(kFailure); }

void ChangeColorCmd::DoNotify() { SwatchCommand::DoNotify(); }

RvString* ChangeColorCmd::CreateName() { return new RvString("Change Color"); }

ErrorCode ChangeColorCmd::PrepareFullChange(IDataBase*, const UIDList&) { return kFailure; }
ErrorCode ChangeColorCmd::ValidateFullChange(const UIDList&) { return kFailure; }

QUIRE_IMPLEMENTATION(ChangeColorCmd, kChangeColorCmdImpl);
