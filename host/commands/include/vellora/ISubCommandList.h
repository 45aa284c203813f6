// The commands a command processed, in the order it added them.
#pragma once
#include "vellora/InterfacePtr.h"

class ICommand;

constexpr RvIID kSubCommandListIID{0x100f};
constexpr ImplementationID kSubCommandListImpl{0xf0604};
// The command that processes the commands of its ISubCommandList as one step.
constexpr ClassID kSequenceCmdBoss{0x1017};

class VL_API ISubCommandList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSubCommandListIID;
  virtual int32 Length() const = 0;
  // Without a reference; nil outside the list.
  virtual IRvUnknown* GetNthCommand(int32 n) const = 0;
  // Takes over the caller's reference; nil is ignored.
  virtual void AddCommand(ICommand* cmd) = 0;

  void AppendCommand(ICommand* cmd) { AddCommand(cmd); }
};

using ICommandList = ISubCommandList;
