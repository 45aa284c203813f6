// A bracket around commands (and direct changes) that makes them one undo step; a
// sequence that ends under a non-zero global error code is rolled back completely.
#pragma once
#include "vellora/RvString.h"

class IDataBase;

class VL_API ICommandSequence {
 public:
  // The undo name; translated when the step is kept. Without one the step takes the
  // name of the first command processed in it.
  virtual void SetName(const RvString& name) = 0;
  virtual const RvString& GetName() const = 0;

 protected:
  virtual ~ICommandSequence() = default;
};

// A sequence whose step goes into the history of the database it was begun on.
class VL_API IAutoUndoSequence : public ICommandSequence {
 public:
  virtual IDataBase* GetDataBase() const = 0;
};
