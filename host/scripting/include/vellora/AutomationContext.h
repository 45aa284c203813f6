// Action recording: what a user did, recorded as script events a script could replay.
// A context lives for one user operation; its atoms become one event when the
// operation asks for it, and are dropped otherwise.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "vellora/IScriptRequestData.h"
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"

namespace vlhost {
struct RecordedAtom;
}

// 'name' or 'indx'.
using SpecifierForm = ScriptID;
using AutomationSpecifier = std::pair<SpecifierForm, RvString>;
using AutomationSpecifierList = Q7Vector<AutomationSpecifier>;
using AutomationSpecifierLists = Q7Vector<std::shared_ptr<AutomationSpecifierList>>;

// Which objects an atom is about: one specifier list per object in a workspace, or an
// index under a bind policy.
class VL_API AutomationTargetingData {
 public:
  AutomationTargetingData(int32 bindPolicy, const AutomationSpecifierLists& specifiers, const RvString& workspace);
  AutomationTargetingData(int32 bindPolicy, int16 index);

  int32 GetBindPolicy() const { return fBindPolicy; }
  bool HasIndex() const { return fHasIndex; }
  int16 GetIndex() const { return fIndex; }
  const std::vector<AutomationSpecifierList>& GetSpecifiers() const { return fSpecifiers; }
  const RvString& GetWorkspace() const { return fWorkspace; }

 private:
  int32 fBindPolicy = 0;
  bool fHasIndex = false;
  int16 fIndex = 0;
  // Copies: the caller frees its lists once the targeting data is made.
  std::vector<AutomationSpecifierList> fSpecifiers;
  RvString fWorkspace;
};

// One request on its targets.
class VL_API AutomationEventAtom {
 public:
  AutomationEventAtom(const AutomationTargetingData& targeting, const InterfacePtr<IScriptRequestData>& request);

  const AutomationTargetingData& GetTargeting() const { return fTargeting; }
  IScriptRequestData* GetRequest() const { return fRequest.get(); }

 private:
  AutomationTargetingData fTargeting;
  InterfacePtr<IScriptRequestData> fRequest;
};

class VL_API AutomationContext {
 public:
  AutomationContext() = default;
  AutomationContext(const AutomationContext&) = delete;
  AutomationContext& operator=(const AutomationContext&) = delete;
  virtual ~AutomationContext();

  void AddEventAtom(const AutomationEventAtom& atom);
  void SetEventName(const RvString& name);
  // Journals the atoms added since the last call as one event; none added, no event.
  void RecordUserEvent();
  // The workspace of the object's script object and its specifier in the form; both
  // empty for an object without one.
  void GenerateWorkspaceSpecifier(IRvUnknown* object, RvString& workspace, RvString& specifier,
                                  const SpecifierForm& form);

 protected:
  UserActionCategoryID fCategory;

 private:
  std::vector<AutomationEventAtom> fAtoms;
  // Each atom as the journal keeps it, taken when it was added: the objects it names are
  // described then, while they are as the user saw them, and not held beyond.
  std::vector<std::shared_ptr<const vlhost::RecordedAtom>> fJournaled;
  size_t fRecorded = 0;  // atoms already journaled
  RvString fName;
};

// The context of one facade operation.
class VL_API FacadeAutomationContext : public AutomationContext {
 public:
  explicit FacadeAutomationContext(const UserActionCategoryID& category);
  // Whether the host records user actions now (settable).
  bool16 ShouldRecord() const;
  // A new request for a recorder, with one reference that the caller owns.
  IScriptRequestData* CreateScriptRequestData() const;
};

// Brackets one change a recorder describes; it holds nothing.
class VL_API AutomationEvent {
 public:
  explicit AutomationEvent(AutomationContext* context) : fContext(context) {}
  AutomationEvent(const AutomationEvent&) = delete;
  AutomationEvent& operator=(const AutomationEvent&) = delete;
  ~AutomationEvent() = default;
  AutomationContext* GetContext() const { return fContext; }

 private:
  AutomationContext* fContext;
};
