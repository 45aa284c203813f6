// The command that sets the protection level of the application defaults; a level out
// of range is dropped by the preference without an error.
#include "documents/DocPrefsIDs.h"
#include "documents/IDocProtectionPrefs.h"
#include "documents/IDocProtectionPrefsCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISubject.h"
#include "vellora/Preferences.h"

namespace {

// Copies the level from the command data into the session's protection preference, then notifies
// the subject found among the session preferences. No document is involved, so the target is fixed
// in the constructor instead of being worked out from the data.
constexpr ImplementationID kSetDocProtectionPrefsCmdImpl{0xe13};

class SetDocProtectionPrefsCmd : public Command {
 public:
  explicit SetDocProtectionPrefsCmd(IRvUnknown* boss) : Command(boss) { SetTarget(kSessionTarget); }

 protected:
  RvString* CreateName() override { return new RvString("Set Doc Protection Prefs"); }

  void Do() override {
    InterfacePtr<IDocProtectionPrefsCmdData> data(fBoss, UseDefaultIID());
    // Missing data, like a missing preference below, sets the global error code and returns before
    // a level is written.
    if (!data) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<IDocProtectionPrefs> prefs(QuerySessionPreferences<IDocProtectionPrefs>());
    if (!prefs) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    prefs->SetLevel(data->GetLevel());
  }

  void DoNotify() override {
    InterfacePtr<ISubject> subject(QuerySessionPreferences<ISubject>());
    // Sent without comparing levels, so observers can also hear of a command that left the level
    // unchanged.
    if (subject) subject->Change(kDocProtectionPrefsChange, kDocProtectionPrefsIID, this);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SetDocProtectionPrefsCmd, kSetDocProtectionPrefsCmdImpl);
