// The record of changed rows that indexes derived from the rows read.
#include "DataBase.h"
#include "vlhost/DataBaseHost.h"

namespace vlhost {

bool TakeTouchedRows(IDataBase* db, uint64& epoch, std::vector<UID>& touched) {
  touched.clear();
  DataBase* base = DataBase::From(db);
  if (!base) return false;
  base->TrackTouchedRows();
  epoch = base->GetContentEpoch();
  touched = base->TakeTouchedRows();
  return true;
}

}  // namespace vlhost
