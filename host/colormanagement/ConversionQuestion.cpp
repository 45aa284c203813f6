// The conversion question on the utilities boss: an alert with Convert, Keep Values and
// Cancel, asked with the global error state kept.
#include <atomic>
#include <mutex>
#include <optional>

#include "vellora/CAlert.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorProfile.h"
#include "vellora/ISwatchConversionQuery.h"
#include "vellora/StringUtils.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Host.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kSwatchConversionQueryImpl{0xf2d00};

std::mutex gAnswerMutex;
// While this holds a value, no alert is shown and that value is the answer.
std::optional<int32> gFixedAnswer;

RvString ProfileName(IRvUnknown* object) {
  InterfacePtr<IColorProfile> profile(object, kColorProfileIID);
  RvString name = profile ? profile->GetProfileName() : RvString();
  // Keeps the profile's name from being treated as a string key and translated.
  name.SetTranslatable(kFalse);
  return name;
}

class SwatchConversionQuery : public CRvUnknown<ISwatchConversionQuery> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 AskConvertSwatch(int32 space, IRvUnknown* sourceProfile, IRvUnknown* targetProfile,
                         bool16 oncePerPaste) override {
    {
      // The lock covers only this read. Held during the modal alert, it would block
      // SetConversionQuestionAnswer until the user replied. A fixed answer goes before a kept one
      // and is not kept itself.
      std::lock_guard lock(gAnswerMutex);
      if (gFixedAnswer) return *gFixedAnswer;
    }
    // -1 means nothing has been kept since the paste began.
    if (oncePerPaste && fKept >= 0) return fKept;
    GlobalErrorStatePreserver keep;
    RvString message("SwatchConversionQuestion");
    message.Translate();
    // Space 6 is named as CMYK, any other value as RGB.
    RvString spaceName(space == 6 ? "SwatchConversionCMYK" : "SwatchConversionRGB");
    spaceName.Translate();
    spaceName.SetTranslatable(kFalse);
    StringUtils::ReplaceStringParameters(&message, spaceName, ProfileName(sourceProfile), ProfileName(targetProfile));
    constexpr int16 kConvertButton = 1, kCancelButton = 3;
    const int16 button =
        CAlert::ModalAlert(message, RvString("ConvertSwatchButton"), RvString("KeepSwatchValuesButton"),
                           RvString("CancelSwatchConversionButton"), kConvertButton, kCancelButton);
    const int32 answer = button - 1;  // buttons 1 to 3 are the answers 0 to 2
    // Cancel is kept too: after it, later questions of the same paste return 2 without an alert.
    if (oncePerPaste) fKept = answer;
    return answer;
  }

  // Has to run at the start of each paste, or the answer of the previous one would be reused.
  void NotifyPasteStart() override { fKept = -1; }

 private:
  std::atomic<int32> fKept{-1};
};
VL_HOST_IMPLEMENTATION(SwatchConversionQuery, kSwatchConversionQueryImpl);

}  // namespace

namespace vlhost {

void SetConversionQuestionOffered(bool offered) {
  // Offered is the reverse of withdrawn. Without a current host the call does nothing, and the
  // getter below returns false.
  if (Host* host = Host::Current()) host->SetUtilsWithdrawn(kSwatchConversionQueryIID, !offered);
}
bool GetConversionQuestionOffered() {
  Host* host = Host::Current();
  return host && !host->IsUtilsWithdrawn(kSwatchConversionQueryIID);
}
void SetConversionQuestionAnswer(std::optional<int32> answer) {
  std::lock_guard lock(gAnswerMutex);
  // An empty value brings the alert back.
  gFixedAnswer = answer;
}

}  // namespace vlhost
