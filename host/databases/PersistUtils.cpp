// Whole-object writing of database objects through any stream.
#include "vellora/PersistUtils.h"

#include <algorithm>
#include <vector>

#include "ObjectCopying.h"
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/StoredItems.h"

namespace vlhost {

// Null arguments or no current model give kFalse with nothing written. After that, the writer's
// state alone decides the result: an implementation without a stream function, or one the boss
// does not hand out, is left out without failing.
bool16 WriteBossObject(Boss* boss, IRvStream* stream, const std::function<void()>& beforeEnd) {
  vlhost::ObjectModel* model = vlhost::ObjectModel::Current();
  if (!boss || !stream || !model) return kFalse;
  auto* copying = dynamic_cast<CopyingStream*>(stream);
  const ClassID cls = boss->GetClass();
  // Pairs (I1, A), (I2, A), (I3, B) write A once, then B.
  std::vector<ImplementationID> written;
  vlhost::StoredItemWriter writer(stream);
  writer.BeginClass(cls);
  for (const vlhost::InterfacePair& pair : model->Resolve(cls)) {
    const vlhost::ImplementationRecord* record = model->FindImplementation(pair.impl);
    ImplReadWriteFn fn = record ? record->StreamFunction() : nullptr;
    // One class may serve an implementation under several interfaces.
    if (!fn || std::find(written.begin(), written.end(), pair.impl) != written.end()) continue;
    void* implementation = boss->GetImplementation(pair.impl);
    if (!implementation) continue;
    written.push_back(pair.impl);
    if (copying) copying->ImplementationBegins(pair.impl);
    writer.BeginImplementation(pair.impl);
    fn(implementation, stream, pair.impl);
    writer.EndImplementation();
  }
  // From here no implementation is the writer, so what beforeEnd adds is not taken for the last
  // one's data. It still lands inside the class item, where ReadObject skips nested class items.
  if (copying) copying->ImplementationBegins(kInvalidImpl);
  if (beforeEnd) beforeEnd();
  writer.EndClass();
  return writer.IsGood() ? kTrue : kFalse;
}

}  // namespace vlhost

namespace PersistUtils {

bool16 WriteObject(IDataBase* db, UID uid, IRvStream* stream, const std::function<void()>& beforeEnd) {
  if (!db || !stream || !vlhost::ObjectModel::Current() || !uid.IsValid() || db->GetClass(uid) == kInvalidClass)
    return kFalse;
  // Held until the return, since boss is a plain pointer into this object.
  InterfacePtr<IRvUnknown> object(db->Instantiate(uid, kRvUnknownIID));
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(object.get());
  if (!boss) return kFalse;
  return vlhost::WriteBossObject(boss, stream, beforeEnd);
}

}  // namespace PersistUtils
