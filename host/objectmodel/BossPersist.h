// The persistence a boss answers when its class names none. Writing whole objects is the
// databases' business, so they register how to make it; the object model only holds it.
#pragma once
#include "vellora/IRvUnknown.h"

namespace vlhost {

class Boss;

struct BossPersistMaker {
  IRvUnknown* (*make)(Boss* boss) = nullptr;
  void (*destroy)(IRvUnknown* persist) = nullptr;
};

void SetBossPersistMaker(BossPersistMaker maker);

}  // namespace vlhost
