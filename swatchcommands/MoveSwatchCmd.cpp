// The move-swatch command: puts a swatch of the display order directly in front of an
// anchor swatch, or last without one. Only the display order changes.
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "vellora/IDataBase.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/SwatchCommand.h"

namespace {

class MoveSwatchCmd : public SwatchCommand {
 public:
  explicit MoveSwatchCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindMove, kMoveSwatchCmdBoss) {}

 protected:
  void Do() override {
    InterfacePtr<ISwatchList> list(QueryTargetList());
    const UIDList& items = GetItemListReference();
    if (list && !items.IsEmpty()) {
      const UID swatch = items.First();
      const int32 from = list->GetDisplayPosition(swatch);
      InterfacePtr<ITargetUIDData> anchorData(this, kMoveSwatchAnchorIID);
      const UID anchor = anchorData ? anchorData->GetUID() : kInvalidUID;
      const int32 count = list->CountDisplayed();
      int32 to = anchor == kInvalidUID ? count : list->GetDisplayPosition(anchor);
      fToPosition = to;
      // The list takes the entry out before it inserts it: one moving down lands one
      // place earlier.
      if (to <= count && from < to) fToPosition = --to;
      // A hidden swatch or anchor has no place in the display order: nothing moves.
      if (from >= 0 && to >= 0) MoveFirstItem(swatch, to, &fFromPosition);
    }
    SwatchCommand::Do();
  }

  void DoNotify() override { SwatchCommand::DoNotify(); }

  RvString* CreateName() override { return new RvString("Move Swatch", RvString::kDontTranslateDuringCall); }

 private:
  ISwatchList* QueryTargetList() {
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    const UIDRef ref = target ? target->GetRef() : UIDRef::gNull;
    return ref.GetDataBase() ? static_cast<ISwatchList*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kSwatchListIID))
                             : nullptr;
  }

  void MoveFirstItem(const UID& swatch, int32 to, int32* from) {
    InterfacePtr<ISwatchList> list(QueryTargetList());
    if (!list) return;
    const int32 position = list->GetDisplayPosition(swatch);
    list->MoveSwatch(position, to);
    if (from) *from = position;
  }

  int32 fToPosition = -1;
  int32 fFromPosition = -1;
};

}  // namespace

QUIRE_IMPLEMENTATION(MoveSwatchCmd, kMoveSwatchCmdImpl);
