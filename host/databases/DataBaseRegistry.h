// What the databases of this process share: the list of open ones and their close
// listeners.
#pragma once
#include "vellora/IDataBase.h"

namespace vlhost {

void NoteDataBaseOpened(IDataBase* db);
// Tells the close listeners, then drops the database from the open list.
void NoteDataBaseClosing(IDataBase* db);

}  // namespace vlhost
