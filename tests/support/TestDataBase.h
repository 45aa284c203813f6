// A database a test makes and owns: deleted when its pointer goes.
#pragma once
#include <memory>

#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"

namespace quiretest {

struct DBDeleter {
  void operator()(IDataBase* db) const { DBUtils::DeleteDataBase(db); }
};
using DBPtr = std::unique_ptr<IDataBase, DBDeleter>;

}  // namespace quiretest
