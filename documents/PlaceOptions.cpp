// Place options, the document's last output time, and the command that stamps it.
#include "documents/IDocument.h"
#include "documents/IPlaceOptions.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ITargetUIDData.h"

namespace {

// Holds three separate parts: an option object that keeps flags and a string in memory, an object
// that reads and writes a time through a stream, and a command that sets that time. The command
// finds its database in SetUpTarget, and Do then reaches the time object through the database's
// root document, so SetUpTarget has to run first; without a database Do changes nothing.
constexpr ImplementationID kPlaceOptionsImpl{0xe22};
constexpr ImplementationID kLastOutputTimeImpl{0x16335};
constexpr ImplementationID kSetLastOutputTimeCmdImpl{0x16336};

// Forwards itself to its boss; 0x132 answers the boss.
class PlaceOptions : public IPlaceOptions {
 public:
  explicit PlaceOptions(IRvUnknown* boss) : fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  // Flag n of 1 to 7 sits at index n - 1, so flag 7 is fFlag[6]; flags 8 and 9 have their own
  // fields, which start at 1 while the array starts at 0.
  bool16 GetFlag1() const override { return fFlag[0]; }
  void SetFlag1(bool16 value) override { fFlag[0] = value; }
  void SetFlag2(bool16 value) override { fFlag[1] = value; }
  bool16 GetFlag2() const override { return fFlag[1]; }
  void SetFlag3(bool16 value) override { fFlag[2] = value; }
  bool16 GetFlag3() const override { return fFlag[2]; }
  void SetFlag4(bool16 value) override { fFlag[3] = value; }
  void SetFlag7(bool16 value) override { fFlag[6] = value; }
  bool16 GetFlag4() const override { return fFlag[3]; }
  bool16 GetFlag7() const override { return fFlag[6]; }
  void SetOptionString(const RvString& value) override { fOptionString = value; }
  // Returns the member itself, so a kept reference sees later SetOptionString calls and must not
  // outlive this object.
  const RvString& GetOptionString() const override { return fOptionString; }
  void SetFlag8(bool16 value) override { fFlag8 = value; }
  bool16 GetFlag8() const override { return fFlag8; }
  void SetFlag9(bool16 value) override { fFlag9 = value; }
  bool16 GetFlag9() const override { return fFlag9; }
  void SetFlag5(bool16 value) override { fFlag[4] = value; }
  bool16 GetFlag5() const override { return fFlag[4]; }
  void SetFlag6(bool16 value) override { fFlag[5] = value; }
  bool16 GetFlag6() const override { return fFlag[5]; }

 private:
  bool16 fFlag[7] = {0, 0, 0, 0, 0, 0, 0};
  RvString fOptionString;
  bool16 fFlag8 = 1;
  bool16 fFlag9 = 1;
  IRvUnknown* fBoss;
};
QUIRE_IMPLEMENTATION(PlaceOptions, kPlaceOptionsImpl);

class LastOutputTime : public CRvUnknown<ILastOutputTime> {
 public:
  using CRvUnknown::CRvUnknown;

  VlTime GetTime() const override { return fTime; }
  void SetToNow() override {
    PreDirty(kInvalidImpl, kTrue);
    fTime.CurrentTime();
  }
  // One call serves both directions, as the stream decides whether fTime is read or written; its
  // layout is the stored format.
  void ReadWrite(IRvStream* stream, const ImplementationID&) { fTime.ReadWrite(stream); }

 private:
  VlTime fTime;
};
QUIRE_PERSISTENT_IMPLEMENTATION(LastOutputTime, kLastOutputTimeImpl);

// Stamps the time without leaving an unchanged document changed, and keeps no undo step.
class SetLastOutputTimeCmd : public Command {
 public:
  explicit SetLastOutputTimeCmd(IRvUnknown* boss) : Command(boss) { SetUndoability(kNoUndo); }

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> data(fBoss, UseDefaultIID{});
    if (!data || !data->GetDataBase()) return;
    fDataBase = data->GetDataBase();
    SetTarget(fDataBase);
  }

  void Do() override {
    // An error already pending, or no database from SetUpTarget, leaves the time as it was.
    if (ErrorUtils::RvGetGlobalErrorCode() != kSuccess || !fDataBase) return;
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(fDataBase->Instantiate(fDataBase->GetRootUID(), kDocumentIID)));
    InterfacePtr<ILastOutputTime> time(document, UseDefaultIID{});
    if (!document || !time) return;
    // Must be read before SetToNow, which can itself mark the document modified.
    bool16 wasModified = document->IsModified();
    time->SetToNow();
    // A document that was unmodified goes back to unmodified; one with unsaved changes keeps its
    // flag, so those changes still count as unsaved.
    if (!wasModified) fDataBase->SetModified(kFalse);
  }

 private:
  // Set in SetUpTarget and not owned; nil tells Do there is nothing to stamp.
  IDataBase* fDataBase = nullptr;
};
QUIRE_IMPLEMENTATION(SetLastOutputTimeCmd, kSetLastOutputTimeCmdImpl);

}  // namespace
