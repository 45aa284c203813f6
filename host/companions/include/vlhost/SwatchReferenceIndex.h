// A database's reverse-reference index: from a swatch or ink to the objects that refer to
// it and the implementation through which they do. Derived from the rows, never stored.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vellora/ISwatchUsageUtils.h"
#include "vellora/InterfacePtr.h"
#include "vellora/IRvStream.h"

class MemXferBytes;

namespace vlhost {

class VL_API SwatchReferenceIndex {
 public:
  struct Reference {
    UID referred;
    ImplementationID through;
    friend bool operator==(const Reference&, const Reference&) = default;
  };

  // The index of the database, made empty at first; dropped when the database closes.
  static SwatchReferenceIndex& Of(IDataBase* db);
  static void Drop(IDataBase* db);
  // The indexes held now, of every database.
  static int32 CountLive();

  // Builds it from every row; answers the references found.
  int32 Rebuild(IDataBase* db);
  // Brought up to date first; built again when it names a gone object.
  std::vector<SwatchReferrer> Referrers(IDataBase* db, const UIDList& objects);
  int32 CountReferences() const;
  int32 CountRebuilds() const { return fRebuilds; }
  // Makes the reverse half name a referrer the forward half lacks (tests).
  void DamageForTest(UID referrer, UID referred, ImplementationID through);

 private:
  void Clear();
  void Refresh(IDataBase* db);
  void Forget(UID referrer);
  void Add(UID referrer, std::vector<Reference>&& refs);
  std::vector<Reference> Derive(IDataBase* db, UID uid);
  const std::unordered_map<ImplementationID, RvIID>& CarriersOf(ClassID cls);

  bool fBuilt = false;
  bool fTracked = false;
  uint64 fEpoch = 0;
  int32 fRebuilds = 0;
  std::unordered_map<uint32, std::vector<Reference>> fForward;
  std::unordered_map<uint32, std::set<std::pair<uint32, uint32>>> fReverse;
  std::unordered_map<ClassID, std::unordered_map<ImplementationID, RvIID>> fCarriers;
  MemXferBytes* fBytes = nullptr;  // the stream's
  InterfacePtr<IRvStream> fStream;
};

}  // namespace vlhost
