// Between the host's whole-object writing and the streams that copy: a copying stream
// learns which object and which implementation is writing, and nests what it owns.
#pragma once
#include <functional>

#include "vellora/IRvStream.h"

namespace vlhost {

class Boss;

class CopyingStream {
 public:
  // A class item of the source object begins (nested objects included).
  virtual void BeginObjectFrame(UID source) = 0;
  // An implementation item alone begins, outside any class item.
  virtual void BeginImplementationFrame() = 0;
  // Which implementation writes next.
  virtual void ImplementationBegins(ImplementationID impl) = 0;
  // The objects the frame's data owns, written now as class items (inside the owner's
  // class item, or after a lone implementation item).
  virtual void WriteOwnedObjects() = 0;
  virtual void EndFrame() = 0;

 protected:
  virtual ~CopyingStream() = default;
};

// The whole boss as one class item (see PersistUtils::WriteObject), in memory or in a
// database: its live and stored persistent implementations, then beforeEnd.
bool16 WriteBossObject(Boss* boss, IRvStream* stream, const std::function<void()>& beforeEnd);

}  // namespace vlhost
