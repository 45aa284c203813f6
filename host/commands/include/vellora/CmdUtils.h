// Creating, processing and scheduling commands, and bracketing them in sequences.
#pragma once
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"

class VL_API CmdUtils {
 public:
  // A new command of the class with the caller's reference; nil when the class is
  // unknown or carries no command.
  static ICommand* CreateCommand(const ClassID& cls);
  // Runs the command now: inside a running command or sequence it becomes part of that
  // step. Answers the code it leaves as the global error code, 0 for success; a failed
  // command is rolled back before this returns. Inside a command or sequence, a command
  // given while an error is pending is not run and answers that error; nor is one given
  // while DoNotify runs again for an undo, a redo or a roll-back (kFailure).
  static ErrorCode ProcessCommand(ICommand* cmd);
  // Queues the command (with a reference of its own) to run after the current command,
  // sequence, signal or request; at once when none runs. Answers 0 when queued.
  static ErrorCode ScheduleCommand(ICommand* cmd, int32 priority = ICommand::kMediumPriority);

  static ICommandSequence* BeginCommandSequence();
  // Ends the sequence as one step, or rolls it back under a non-zero global error
  // code; answers that code. The sequence object is gone afterwards.
  static ErrorCode EndCommandSequence(ICommandSequence* sequence);
  static IAutoUndoSequence* BeginAutoUndoSequence(IDataBase* db);
  static ErrorCode EndAutoUndoSequence(IAutoUndoSequence* sequence);
};

class VL_API CmdPrivateUtils {
 public:
  // While disabled, commands and direct changes join one step instead of each making
  // its own; the pairs nest.
  static void DisableSettingSequenceMarks();
  static void EnableSettingSequenceMarks();
};
