// Host-side control of the host's plain document commands: the document command (0x133)
// and the three of the private document utilities (shared data 0xe68, a document made
// from shared data 0xe66, the quiet command 0xe67). Each records its run and answers
// what a test set. The state belongs to the running host. For tests.
#pragma once
#include <vector>

#include "vellora/IDataBase.h"
#include "vellora/UIDList.h"

namespace vlhost {

struct DocumentCommandRun {
  ClassID command;
  int16 value = 0;   // the document command's data
  int32 item = 0;
  int32 priority = 0;
  std::vector<UID> items;  // the item list
  bool withSharedData = false;  // whether its shared data was set when it ran
};

VL_API std::vector<DocumentCommandRun> DocumentCommandRuns();
VL_API void ClearDocumentCommandRuns();
// What the command of the class answers (and sets as the global error code); 0 at start.
VL_API void SetDocumentCommandResult(ClassID command, ErrorCode result);
// The database whose root the document made from shared data is (nil: none is made).
VL_API void SetDocumentFromSharedData(IDataBase* db);

}  // namespace vlhost
