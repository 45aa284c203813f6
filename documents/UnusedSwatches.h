// The swatches of a database that nothing uses, as saving and optimizing look for them.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/ISession.h"
#include "vellora/UIDList.h"

// Empty when the swatch utilities are not there.
inline UIDList CollectUnusedSwatches(IDataBase* db) {
  UIDList used(db);
  UIDList unused(db);
  Utils<ISwatchUtils> utils;
  if (utils) utils->GetUsedAndUnusedSwatches(db, &used, &unused, 0, kTrue, 0);
  return unused;
}
