// A bounded log of ink name changes, so that an ink list can keep a name index without
// reading every ink's name at each lookup: the list asks what changed since it last
// looked, and reads its whole list again only when the log has moved on too far.
#pragma once
#include <cstdint>
#include <vector>

#include "vellora/IDataBase.h"

// Notes that the name of the ink uid of db may have changed.
void NoteInkNameChange(const IDataBase* db, UID ink);

// The log's position now.
std::uint64_t InkNameChangesNow();

// The inks of db whose names changed after position since; false when the log no longer
// reaches back that far.
bool InkNameChangesSince(std::uint64_t since, const IDataBase* db, std::vector<UID>& inks);

