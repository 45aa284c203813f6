// Every live object of a database as its class and stored bytes: two snapshots are equal
// exactly when undo, redo or a rollback left the database as it was.
#pragma once
#include <map>
#include <vector>

#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/InterfacePtr.h"
#include "vellora/MemXferBytes.h"
#include "vellora/PersistUtils.h"
#include "vellora/StreamUtil.h"

namespace quiretest {

using Snapshot = std::map<uint32, std::vector<uint8>>;

inline Snapshot TakeSnapshot(IDataBase* db) {
  Snapshot snapshot;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      PersistUtils::WriteObject(db, uid, out.get());
      out->Flush();
    }
    std::vector<uint8> bytes = buffer.GetData();
    const uint32 cls = db->GetClass(uid).Get();
    bytes.insert(bytes.begin(), reinterpret_cast<const uint8*>(&cls), reinterpret_cast<const uint8*>(&cls) + 4);
    snapshot[uid.Get()] = std::move(bytes);
  }
  return snapshot;
}

}  // namespace quiretest
