// The command that sets the session's save-preview values, unchecked.
#include "documents/DocPrefsIDs.h"
#include "documents/IDocSavePrefs.h"
#include "documents/IDocSavePrefsCmdData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISubject.h"
#include "vellora/Preferences.h"

namespace {

// Copies three preview values from the command data into the session preferences and announces the
// change there. The presence of that data governs each stage: without it no target is set, Do
// reports failure and DoNotify stays silent.
constexpr ImplementationID kSetDocSavePrefsCmdImpl{0xe66};

class SetDocSavePrefsCmd : public Command {
 public:
  explicit SetDocSavePrefsCmd(IRvUnknown* boss) : Command(boss) {}
  ~SetDocSavePrefsCmd() override = default;

 protected:
  RvString* CreateName() override { return new RvString("Set Doc Preview Pref"); }

  void SetUpTarget() override {
    if (HasData()) SetTarget(kSessionTarget);
  }

  void Do() override {
    InterfacePtr<IDocSavePrefsCmdData> data(fBoss, UseDefaultIID());
    if (!data) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<IDocSavePrefs> prefs(QuerySessionPreferences<IDocSavePrefs>());
    if (!prefs) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // Both interfaces are known to be present here, so a missing one can't leave just some of the
    // three values written.
    prefs->SetPreviewValue3(data->GetValue3());
    prefs->SetPreviewValue1(data->GetValue1());
    prefs->SetPreviewValue2(data->GetValue2());
  }

  void DoNotify() override {
    if (!HasData()) return;
    InterfacePtr<ISubject> subject(QuerySessionPreferences<ISubject>());
    if (subject) subject->Change(kDocSavePrefsChange, kDocSavePrefsIID, this);
  }

 private:
  // The interface pointer is a temporary that lives just for this test, so Do has to query the
  // data again for itself.
  bool HasData() const { return static_cast<bool>(InterfacePtr<IDocSavePrefsCmdData>(fBoss, UseDefaultIID())); }
};

}  // namespace

QUIRE_IMPLEMENTATION(SetDocSavePrefsCmd, kSetDocSavePrefsCmdImpl);
