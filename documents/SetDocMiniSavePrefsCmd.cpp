// The command that sets the mini-save interval of a document, or of the application
// defaults when it names no document.
#include "documents/DocPrefsIDs.h"
#include "documents/IDocMiniSavePrefs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISubject.h"
#include "vellora/Preferences.h"

namespace {

// Writes the interval carried by the command data into the mini-save preference, then announces
// the change. The target named in that data decides the place: the document's workspace when it
// can be reached, otherwise the session preferences. Do and DoNotify each look up their own
// interface through the same helper, so both follow the same order of choice.
constexpr ImplementationID kSetDocMiniSavePrefsCmdImpl{0xe15};

// An interface of the target document's workspace; nil without a target or workspace.
template <class T>
InterfacePtr<T> OnTargetWorkspace(IRvUnknown* target) {
  InterfacePtr<IDocument> document(target, UseDefaultIID());
  if (!document) return {};
  const UIDRef workspace = document->GetDocWorkSpace();
  if (!workspace.IsValid()) return {};
  return InterfacePtr<T>(static_cast<T*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), T::kDefaultIID)));
}

// The target's workspace, else the application defaults.
template <class T>
InterfacePtr<T> OnWorkspaceOf(IRvUnknown* target) {
  InterfacePtr<T> own = target ? OnTargetWorkspace<T>(target) : InterfacePtr<T>();
  // The fallback also covers a target that is no document and a workspace that yields no T, so a
  // non-null target alone does not mean the document's own setting is the one used.
  return own ? own : InterfacePtr<T>(QuerySessionPreferences<T>());
}

class SetDocMiniSavePrefsCmd : public Command {
 public:
  explicit SetDocMiniSavePrefsCmd(IRvUnknown* boss) : Command(boss) {}

 protected:
  RvString* CreateName() override { return new RvString("USet Mini Save Interval"); }

  void SetUpTarget() override {
    IRvUnknown* target = Target();
    // Missing command data and data without a target both come back from Target() as null, and
    // both make the session the target.
    if (target)
      SetTarget(GetUIDRef(target));
    else
      SetTarget(kSessionTarget);
  }

  void Do() override {
    InterfacePtr<IDocMiniSavePrefsCmdData> data(fBoss, UseDefaultIID());
    // Tested before the preference is looked up, so missing or invalid data sets the global error
    // and leaves the interval as it was.
    if (!data || !data->IsValid()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<IDocMiniSavePrefs> prefs = OnWorkspaceOf<IDocMiniSavePrefs>(data->GetTarget());
    if (!prefs) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    prefs->SetInterval(data->GetInterval());
  }

  void DoNotify() override {
    InterfacePtr<ISubject> subject = OnWorkspaceOf<ISubject>(Target());
    if (subject) subject->Change(kDocMiniSavePrefsChange, kDocMiniSavePrefsIID, this);
  }

 private:
  IRvUnknown* Target() const {
    InterfacePtr<IDocMiniSavePrefsCmdData> data(fBoss, UseDefaultIID());
    return data ? data->GetTarget() : nullptr;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SetDocMiniSavePrefsCmd, kSetDocMiniSavePrefsCmdImpl);
