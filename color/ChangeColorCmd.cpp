// The change-color command's boss carries the color data a change sets, with the bits
// that say which fields were set. Changing the swatches comes later; until then the
// command refuses, changing nothing.
#include "color/ColorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/ErrorUtils.h"
#include "vellora/SwatchCommand.h"

namespace {

constexpr ImplementationID kChangeColorCmdImpl{0x1f18};

class ChangeColorCmd : public SwatchCommand {
 public:
  explicit ChangeColorCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindChange, kChangeColorCmdBoss) {}

 protected:
  void Do() override { ErrorUtils::RvSetGlobalErrorCode(kFailure); }
};

}  // namespace

QUIRE_IMPLEMENTATION(ChangeColorCmd, kChangeColorCmdImpl);
