// The set-measure-units command: applies the fields of its data that are not marked
// unchanged to the unit settings of the session workspace or of a document's workspace,
// one setter per field, so that undo restores exactly what changed.
#include <cmath>

#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "units/IMeasureUnitsCmdData.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vellora/Command.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"

namespace {

// Moves unit choices and numbers from the data interface on the command's own object to the unit
// settings of one workspace. SetUpTarget, Do and DoNotify each fetch the data again and work out
// from its target whether the session or a document is meant, so they agree as long as the data
// stays the same between them. Do writes through the settings' single setters, and DoNotify then
// announces the change on the same workspace. If the data or the interface needed on the workspace
// is missing, the step ends without an error.
constexpr ImplementationID kSetMeasureUnitsCmdImpl{0x120a};
constexpr RvReal kTolerance = 1e-8;

// The marker is a floating-point number, so it is matched within 1e-8 and not exactly. NaN
// compares false and therefore counts as a change, but the setters in UnitOfMeasureSettings ignore
// it.
bool IsUnchanged(RvReal value) { return std::fabs(value - IMeasureUnitsCmdData::kUnchangedValue) < kTolerance; }

// The workspace of the document at the target's root; nil when any step is missing.
InterfacePtr<IRvUnknown> QueryDocumentWorkspace(const UIDRef& target) {
  IDataBase* db = target.GetDataBase();
  if (!db) return {};
  // The target's UID has to be that of the document itself, since it is asked for the document
  // interface directly; otherwise there is no workspace to find.
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(target.GetUID(), kDocumentIID)));
  if (!document) return {};
  const UIDRef workspace = document->GetDocWorkSpace();
  if (!workspace.GetDataBase()) return {};
  return InterfacePtr<IRvUnknown>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), kWorkspaceIID));
}

InterfacePtr<IRvUnknown> QuerySessionWorkspace() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IRvUnknown>(session ? session->QueryWorkspace() : nullptr);
}

// The session workspace for a target without a UID, else the target document's.
InterfacePtr<IRvUnknown> QueryTargetWorkspace(const UIDRef& target) {
  return target.GetUID() == kInvalidUID ? QuerySessionWorkspace() : QueryDocumentWorkspace(target);
}

class SetMeasureUnitsCmd : public Command {
 public:
  using Command::Command;
  ~SetMeasureUnitsCmd() override = default;

 protected:
  void SetUpTarget() override {
    InterfacePtr<IMeasureUnitsCmdData> data(this, UseDefaultIID());
    if (!data) return;
    const UIDRef& target = data->GetTarget();
    // The same test as in QueryTargetWorkspace. The two must stay alike, or the command would name
    // one object as its target and change another.
    if (target.GetUID() == kInvalidUID)
      SetTarget(static_cast<int32>(kSessionTarget));
    else
      SetTarget(target);
  }

  // A document whose workspace has no unit settings changes nothing: the session's
  // settings are no stand-in for a document's.
  void Do() override {
    InterfacePtr<IMeasureUnitsCmdData> data(this, UseDefaultIID());
    if (!data) return;
    InterfacePtr<IRvUnknown> workspace = QueryTargetWorkspace(data->GetTarget());
    InterfacePtr<IUnitOfMeasureSettings> settings(workspace, UseDefaultIID());
    if (!settings) return;
    Apply(*data, *settings);
  }

  void DoNotify() override {
    InterfacePtr<IMeasureUnitsCmdData> data(this, UseDefaultIID());
    if (!data) return;
    InterfacePtr<IRvUnknown> workspace = QueryTargetWorkspace(data->GetTarget());
    InterfacePtr<ISubject> subject(workspace, UseDefaultIID());
    if (!subject) return;
    // Sent on the workspace that holds the settings, under the settings' interface ID, with the
    // command as the source. It does not depend on whether a setter found a real difference, so
    // observers may be told of a change that left the values equal.
    subject->Change(kSetMeasureUnitsCmdBoss, kUnitOfMeasureSettingsIID, static_cast<ICommand*>(this),
                    static_cast<void*>(nullptr));
  }

  RvString* CreateName() override { return new RvString("Set Measure Units", RvString::kDontTranslateDuringCall); }

 private:
  static void Apply(IMeasureUnitsCmdData& data, IUnitOfMeasureSettings& settings) {
    using UnitGetter = ClassID (IMeasureUnitsCmdData::*)();
    using UnitSetter = void (IUnitOfMeasureSettings::*)(const ClassID&);
    using ValueGetter = RvReal (IMeasureUnitsCmdData::*)();
    using ValueSetter = void (IUnitOfMeasureSettings::*)(const RvReal&);
    // One loop serves all six units through these pairs. Each getter must stand beside the setter
    // of the same field: the pointer types are alike, so the compiler would accept a mismatched
    // pair.
    static constexpr std::pair<UnitGetter, UnitSetter> kUnits[] = {
        {&IMeasureUnitsCmdData::GetXUnit, &IUnitOfMeasureSettings::SetXUnit},
        {&IMeasureUnitsCmdData::GetYUnit, &IUnitOfMeasureSettings::SetYUnit},
        {&IMeasureUnitsCmdData::GetTextUnit, &IUnitOfMeasureSettings::SetTextUnit},
        {&IMeasureUnitsCmdData::GetTextSizeUnit, &IUnitOfMeasureSettings::SetTextSizeUnit},
        {&IMeasureUnitsCmdData::GetPrintUnit, &IUnitOfMeasureSettings::SetPrintUnit},
        {&IMeasureUnitsCmdData::GetLineUnit, &IUnitOfMeasureSettings::SetLineUnit},
    };
    static constexpr std::pair<ValueGetter, ValueSetter> kValues[] = {
        {&IMeasureUnitsCmdData::GetXValue, &IUnitOfMeasureSettings::SetXValue},
        {&IMeasureUnitsCmdData::GetYValue, &IUnitOfMeasureSettings::SetYValue},
        {&IMeasureUnitsCmdData::GetIncrement, &IUnitOfMeasureSettings::SetIncrement},
        {&IMeasureUnitsCmdData::GetPointsPerInch, &IUnitOfMeasureSettings::SetPointsPerInch},
    };
    // kInvalidClass marks a unit to leave alone. Any other class still has to pass the setter's
    // own check, which ignores a unit that is not allowed for that kind.
    for (const auto& [get, set] : kUnits)
      if (const ClassID unit = (data.*get)(); unit != kInvalidClass) (settings.*set)(unit);
    // Numbers have no invalid class to serve as a marker, so the unchanged value does that job. A
    // field holding it never reaches its setter and keeps what the workspace has.
    for (const auto& [get, set] : kValues)
      if (const RvReal value = (data.*get)(); !IsUnchanged(value)) (settings.*set)(value);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SetMeasureUnitsCmd, kSetMeasureUnitsCmdImpl);
