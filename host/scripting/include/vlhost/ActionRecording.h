// The session's journal of recorded user actions, which tests and the command line read,
// and the switch that turns recording on.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vellora/ScriptData.h"
#include "vellora/UIDList.h"

class ISwatchList;

namespace vlhost {

// One atom as journaled: its targets and its request.
struct RecordedAtom {
  int32 bindPolicy = 0;
  bool byIndex = false;
  int16 index = 0;
  std::vector<std::vector<std::pair<ScriptID, std::string>>> specifiers;
  std::string workspace;
  ScriptID method;
  ScriptID objectType;
  std::vector<ScriptID> properties;
  std::vector<std::pair<ScriptID, ScriptData>> parameters;
  int32 creationFlag = 0;
};

struct RecordedEvent {
  std::string name;
  uint32 category = 0;
  std::vector<RecordedAtom> atoms;
};

struct ActionRecordingSettings {
  bool shouldRecord = false;  // FacadeAutomationContext::ShouldRecord
};

// Each host starts with recording off and an empty journal.
VL_API ActionRecordingSettings& GetActionRecordingSettings();
VL_API const std::vector<RecordedEvent>& RecordedEvents();
VL_API void ClearRecordedEvents();

// An atom as one line: method, type, properties, key=value parameters, specifiers.
VL_API std::string DescribeAtom(const RecordedAtom& atom);

// Whether the delete and duplicate filters may offer anything for documents (the root
// stand-in's answer; true unless a test or the command line says otherwise).
VL_API bool& SwatchRemovalAllowed();

// What the stand-in of the replacement hook (0x16423 on the utilities boss) does when an
// interactive deletion of swatches in use reaches it: nothing set, it answers false and
// leaves the deletion to its caller.
using SwatchReplacementHandler = std::function<bool(UIDList* swatches, int16* dialogOption, ISwatchList* list,
                                                    const UID* defaultReplacement, ErrorCode* outError)>;
VL_API SwatchReplacementHandler& SwatchReplacementHook();

}  // namespace vlhost
