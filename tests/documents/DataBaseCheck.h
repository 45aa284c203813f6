// The database check that `vellora check` runs, in the test's own host: the check stream
// walked from the root, then the damage the database found while reading. A sound database
// has no findings.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/IUIDCheckStreamData.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ObjectModel.h"

namespace checktest {

inline std::string Hex(uint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// One line a finding, "KIND: UID (class CLASS)"; "check did not run" when it could not.
inline std::vector<std::string> CheckFindings(IDataBase* db) {
  InterfacePtr<IRvStream> stream(static_cast<IRvStream*>(::CreateObject(kUIDCheckStreamBoss, kRvStreamIID)));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  if (!stream || !data) return {"check did not run"};
  data->SetDataBase(db);
  if (!stream->Open()) return {"check did not run"};
  UID root = db->GetRootUID();
  stream->XferObject(root);
  stream->Flush();
  std::vector<std::string> found;
  auto line = [db](const char* kind, UID uid) {
    return std::string(kind) + ": " + Hex(uid.Get()) + " (class " + Hex(db->GetClass(uid).Get()) + ")";
  };
  for (int32 i = 0; i < data->CountProblemUIDs(); ++i) found.push_back(line("unowned", data->GetNthProblemUID(i)));
  for (int32 i = 0; i < data->CountReferencedUIDs(); ++i) {
    UID from, to;
    ImplementationID impl;
    data->GetNthReferencedUID(i, from, impl, to);
    found.push_back("missing object: " + Hex(to.Get()) + " named by " + Hex(from.Get()));
  }
  for (int32 i = 0; i < data->CountOwnedUIDs(); ++i) {
    UID owner, owned;
    ImplementationID impl;
    data->GetNthOwnedUID(i, owner, impl, owned);
    found.push_back(line("owned twice", owned));
  }
  for (int32 i = 0; i < data->CountUnreadableItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthUnreadableItem(i, uid, impl);
    found.push_back(line("unreadable", uid));
  }
  for (int32 i = 0; i < data->CountForeignItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthForeignItem(i, uid, impl);
    found.push_back(line("not of its class", uid));
  }
  for (int32 i = 0; i < db->CountDamagedItems(); ++i) {
    UID uid;
    ImplementationID impl;
    db->GetNthDamagedItem(i, uid, impl);
    found.push_back(line("damaged", uid));
  }
  return found;
}

// The findings of a saved file, read whole as a copy.
inline std::vector<std::string> CheckFile(const std::filesystem::path& path) {
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  if (!db) return {"no database"};
  std::vector<std::string> found;
  if (db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy) != kSuccess)
    found.push_back("does not open");
  else
    found = CheckFindings(db);
  DBUtils::DeleteDataBase(db);
  return found;
}

}  // namespace checktest
