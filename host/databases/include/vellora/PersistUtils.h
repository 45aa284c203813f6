// Whole-object writing: a database object hands all of its persistent data to a stream,
// as the stored-item format lays it out.
#pragma once
#include <functional>

#include "vellora/IRvStream.h"

class IDataBase;

namespace PersistUtils {

// Writes the object as one class item at the stream's position: one implementation item
// per persistent implementation of its class, in the class's order (each read from the
// stored data first when it is not live), then whatever beforeEnd writes (the nested class
// items of the objects it owns), and patches the item's length. The stream's content
// tracker is told of every item. False, with nothing written, for a UID that is not a live
// object of db; false too when the stream failed.
VL_API bool16 WriteObject(IDataBase* db, UID uid, IRvStream* stream, const std::function<void()>& beforeEnd = {});

}  // namespace PersistUtils
