// The host's copying stream: what a source object writes through it becomes the data of
// an object of another database.
#pragma once
#include "vellora/IRvStream.h"

namespace PrivateStreamUtil {

// A write stream, open and at its start, whose content goes into the object uid of dstDb
// when it is closed (or flushed). Whole-object writes (IRvPersist::WriteObject) replace
// the object's data; implementation items alone (IRvPersist::WriteImplementation)
// replace those implementations and leave the rest. Owned objects the source names
// (XferObject) are copied as new objects of dstDb, nested in the stream after their
// owner's data; UIDs the data refers to are translated through the session's transfer
// map. context is kept for callers and not used. Nil when dstDb has no object uid.
VL_API IRvStream* CreateDBStreamCopyOfIRvPersistObject(IDataBase* srcDb, IDataBase* dstDb, UID uid,
                                                       IRvUnknown* context);

}  // namespace PrivateStreamUtil
