// An object's persistence as a whole: its stored data written to or read from any stream,
// whole or one implementation at a time. Every boss answers it, the host supplying it
// where a class names none.
#pragma once
#include "vellora/ImplementationCallbacks.h"
#include "vellora/InterfacePtr.h"

class IContentTracker;
class IRvStream;

constexpr RvIID kRvPersistIID{0x130};

// What the registry hands out for one persistent implementation: the function that
// streams it. Handed back when done with it.
struct ImplementationStreamingEntry {
  ImplementationID impl;
  ImplReadWriteFn readWrite = nullptr;
};

class VL_API IRvPersist : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvPersistIID;

  // Makes every persistent implementation live (read from the stored data) so that what
  // follows sees current data; the two values are the callers' and are not used.
  virtual void Prepare(int32 a, int32 b) = 0;
  // The whole object as one class item at the stream's position, owned objects nested
  // when the stream copies them. impl is 0 (kInvalidImpl) for the whole object.
  virtual void WriteObject(IRvStream* stream, ImplementationID impl) = 0;
  // One implementation of the object as an implementation item. iface is the object's
  // interface served by that implementation; the tracker, when given, is the stream's.
  virtual void WriteImplementation(const ImplementationStreamingEntry* entry, IRvUnknown* iface, IRvStream* stream,
                                   ImplementationID impl, IContentTracker* tracker) = 0;
  // Reads a whole-object stream (as WriteObject writes it) into this object: every
  // implementation item that names an implementation of this object replaces its data.
  // markChanged non-zero marks each one changed first (so a database saves and journals
  // it). Answers false for damaged data; what was read whole before the damage stays.
  virtual bool16 ReadObject(IRvStream* stream, int16 markChanged, int32 reserved) = 0;
};
