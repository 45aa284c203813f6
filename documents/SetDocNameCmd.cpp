// The command that names a document and announces the new name on its subject.
#include "SetDocNameCmd.h"

#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IStringData.h"
#include "vellora/ISubject.h"

namespace {

// Sets a document's name from string data, then reports the change through the document's own
// ISubject. ProcessSetDocNameCmd makes the command, puts the document in its item list and the
// name in its string data, and processes it. Do and DoNotify each find the document again from
// that list.
constexpr ImplementationID kSetDocNameCmdImpl{0xe0b};

class SetDocNameCmd : public Command {
 public:
  explicit SetDocNameCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  // An empty item list or an item that is no document leaves nothing to name.
  void Do() override {
    InterfacePtr<IDocument> document(Instantiate<IDocument>());
    InterfacePtr<IStringData> name(fBoss, UseDefaultIID{});
    if (!document || !name) return;
    document->SetName(name->Get());
  }

  void DoNotify() override {
    InterfacePtr<ISubject> subject(Instantiate<ISubject>());
    if (subject) subject->Change(kSetDocNameCmdBoss, kDocumentIID, this);
  }

 private:
  template <class T>
  T* Instantiate() const {
    // Just the first item counts; further items in the list are ignored.
    const UIDRef ref = GetItemListReference().GetRef(0);
    if (!ref.GetDataBase() || ref.GetUID() == kInvalidUID) return nullptr;
    // The cast relies on asking for T's own default interface ID, so the result can be taken as a
    // T.
    return static_cast<T*>(ref.GetDataBase()->Instantiate(ref.GetUID(), T::kDefaultIID));
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SetDocNameCmd, kSetDocNameCmdImpl);

ErrorCode ProcessSetDocNameCmd(IDocument* document, const RvString& name) {
  // A null document becomes the null reference, so the one validity test below covers it too.
  const UIDRef ref = document ? GetUIDRef(document) : UIDRef::gNull;
  if (!ref.IsValid()) return kFailure;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocNameCmdBoss));
  InterfacePtr<IStringData> data(cmd, UseDefaultIID{});
  if (!cmd || !data) return kFailure;
  // The item list and the name must both be in place before processing, as Do reads them from the
  // command.
  cmd->SetItemList(UIDList(ref));
  data->Set(name);
  return CmdUtils::ProcessCommand(cmd.get());
}
