// The access mode of a host database, read for tests.
#include "vlhost/DataBaseAccessMode.h"

#include "DataBase.h"

namespace vlhost {

int32 GetDataBaseAccessMode(IDataBase* db) {
  auto* access = db ? dynamic_cast<DataBaseAccess*>(db->GetAccess()) : nullptr;
  return access ? access->GetMode() : -1;
}

}  // namespace vlhost
