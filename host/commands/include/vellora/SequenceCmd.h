// Base of commands that bracket what they process in a sequence of their own.
#pragma once
#include "vellora/Command.h"

class ICommandSequence;

class VL_API SequenceCmd : public Command {
 public:
  explicit SequenceCmd(IRvUnknown* boss) : Command(boss) {}
  ~SequenceCmd() override;

 protected:
  // A second BeginSequence before EndSequence is ignored; a sequence still open when Do
  // returns is ended by the manager.
  void BeginSequence();
  void EndSequence();

 private:
  ICommandSequence* fSequence = nullptr;
  uint64 fSerial = 0;  // tells the sequence apart from a later one at the same address
};
