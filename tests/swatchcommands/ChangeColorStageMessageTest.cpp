// A full color change whose ink stage fails ends with the failing command's own error
// state: its code and the message it gave, not the code alone.
#include <gtest/gtest.h>

#include "color/ColorTestSupport.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vlhost/ObjectModel.h"

namespace {

using colortest::ColorFixture;

constexpr ErrorCode kRefusedInk{0x1f0a};
constexpr ImplementationID kRefusingAddInkCmdImpl{0xf9c71};

// Stands in for the add-ink command: refuses every ink, saying why.
class RefusingAddInkCmd : public Command {
 public:
  using Command::Command;

 protected:
  void Do() override {
    const RvString message("the ink list is full", RvString::kNoTranslate);
    ErrorUtils::RvSetGlobalErrorCode(kRefusedInk, &message);
  }
  RvString* CreateName() override { return new RvString("Add Ink", RvString::kNoTranslate); }
};
QUIRE_IMPLEMENTATION(RefusingAddInkCmd, kRefusingAddInkCmdImpl);

class ChangeColorStageMessageTest : public ColorFixture {};

TEST_F(ChangeColorStageMessageTest, AFailingStageKeepsTheMessageItsCommandGave) {
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions("extend 0x1f08 {\n  0x1001 -> 0xf9c71\n}\n",
                                                                PluginID{0xf9c70}, "refusing.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  const UID swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0}, kProcessColorModel);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  // A process swatch made spot needs a new ink: stage 3 asks for it and is refused.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  ASSERT_TRUE(cmd);
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches.get());
  InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(kSpotColorModel);
  InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString("Spot", RvString::kNoTranslate));
  cmd->SetItemList(UIDList(db, swatch));
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kRefusedInk);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kRefusedInk);
  const RvString* message = ErrorUtils::RvGetGlobalErrorString();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetUTF8String(), "the ink list is full");
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

}  // namespace
