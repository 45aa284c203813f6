// The session's content iterator registry and the iterator register base.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "vellora/CContentIteratorRegister.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DataBlobIterator.h"
#include "vellora/IContentIteratorRegistry.h"
#include "vellora/SchemaBasedWriteIterator.h"
#include "vellora/StandardBossIterator.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/StoredItems.h"

namespace {

// Picks the content iterator that reads or writes the data of a class or implementation ID.
// Registers are added first; the next lookup asks each one for its IDs and indexes them, and the
// New calls then hand the work to the register found, by the position it gives that ID. Where a
// register supplies nothing, a plain iterator over the stream stands in, except for reading
// implementation data, where the caller gets null. The register defaults at the end read through
// schemas and write with a schema-based writer.
constexpr ImplementationID kContentIteratorRegistryImpl{0xf0e00};

class ContentIteratorRegistry : public CRvUnknown<IContentIteratorRegistry> {
 public:
  using CRvUnknown::CRvUnknown;

  CContentIterator* NewClassReadIterator(const ClassID& cls, const VersionID& version, IRvStream* stream) override {
    if (!stream) return nullptr;
    const Entry entry = Find(true, cls.Get());
    CContentIterator* reader = entry.reg ? entry.reg->NewNthClassReadIterator(entry.n, version, stream) : nullptr;
    // Reached also when a register is found but declines: the default class read method yields
    // null, because schemas cover implementation data only.
    return reader ? reader : NewPlainClassIterator(cls, stream);
  }
  CContentIterator* NewImplementationReadIterator(const ImplementationID& impl, const VersionID& version,
                                                  IRvStream* stream) override {
    const Entry entry = Find(false, impl.Get());
    // No plain iterator stands in here, so a caller must expect null when no register lists the ID
    // or the one found has no fitting schema.
    return entry.reg && stream ? entry.reg->NewNthImplementationReadIterator(entry.n, version, stream) : nullptr;
  }
  CContentIterator* NewClassWriteIterator(const ClassID& cls, const VersionID& version, IRvStream* stream) override {
    if (!stream) return nullptr;
    const Entry entry = Find(true, cls.Get());
    CContentIterator* writer = entry.reg ? entry.reg->NewNthClassWriteIterator(entry.n, version, stream) : nullptr;
    return writer ? writer : NewPlainClassIterator(cls, stream);
  }
  CContentIterator* NewImplementationWriteIterator(const ImplementationID& impl, const VersionID& version,
                                                   IRvStream* stream) override {
    if (!stream) return nullptr;
    const Entry entry = Find(false, impl.Get());
    CContentIterator* writer =
        entry.reg ? entry.reg->NewNthImplementationWriteIterator(entry.n, version, stream) : nullptr;
    return writer ? writer : new StandardBossIterator(stream, 0);
  }

  // Drops only the index. The registers stay, and the next lookup asks them for their IDs again.
  void EndConversion() override { fIndex.clear(); }

  void AddRegister(IContentIteratorRegister* reg) override {
    // Adding a register twice keeps its first place, and so its precedence over the others.
    if (!reg || std::find(fRegisters.begin(), fRegisters.end(), reg) != fRegisters.end()) return;
    fRegisters.push_back(reg);
    fIndex.clear();
  }
  void RemoveRegister(IContentIteratorRegister* reg) override {
    std::erase(fRegisters, reg);
    // Entries hold the raw register pointer, so an index kept past this point could still call the
    // removed register.
    fIndex.clear();
  }

 private:
  // A class item's body is always items of the host's own format (a blob's raw bytes), so
  // it can be walked without a register.
  static CContentIterator* NewPlainClassIterator(ClassID cls, IRvStream* stream) {
    if (cls == vlhost::kDataBlobClass) return new DataBlobIterator(nullptr, stream);
    // A length of 0 gives the walk no end of its own: it runs from the stream's present position
    // to the stream's end.
    return new StandardBossIterator(stream, 0);
  }

  // The default entry, with a null register, means that nothing was found; n counts within that
  // one register.
  struct Entry {
    IContentIteratorRegister* reg = nullptr;
    uint32 n = 0;
  };
  using Key = std::pair<bool, uint32>;

  // The flag keeps the two ID spaces apart: class 0x10 and implementation 0x10 are separate keys.
  // An empty index counts as not built, so while no register lists a valid ID, each lookup builds
  // it again.
  Entry Find(bool isClass, uint32 id) {
    if (fIndex.empty()) BuildIndex();
    auto found = fIndex.find({isClass, id});
    return found == fIndex.end() ? Entry{} : found->second;
  }

  // Earlier registers first, so a later one overwrites them.
  void BuildIndex() {
    // If A lists class 7 at position 0 and B, added later, lists it at 3, the entry ends as {B,
    // 3}.
    for (IContentIteratorRegister* reg : fRegisters) {
      const int32 classes = reg->GetClassIDCount();
      for (int32 n = 0; n < classes; ++n) {
        // Reset in each round, so that a position the register leaves unset is skipped instead of
        // repeating the previous ID.
        ClassID cls = kInvalidClass;
        reg->GetNthClassID(static_cast<uint32>(n), cls);
        if (cls.IsValid()) fIndex[{true, cls.Get()}] = {reg, static_cast<uint32>(n)};
      }
      const int32 impls = reg->GetImplementationIDCount();
      for (int32 n = 0; n < impls; ++n) {
        ImplementationID impl = kInvalidImpl;
        reg->GetNthImplementationID(static_cast<uint32>(n), impl);
        if (impl.IsValid()) fIndex[{false, impl.Get()}] = {reg, static_cast<uint32>(n)};
      }
    }
  }

  // Kept without a reference, in order of adding: a register must be removed before it is
  // destroyed.
  std::vector<IContentIteratorRegister*> fRegisters;
  std::map<Key, Entry> fIndex;
};
VL_HOST_IMPLEMENTATION(ContentIteratorRegistry, kContentIteratorRegistryImpl);

}  // namespace

// Asks for the ID again because only the position is passed in. A register that wants its own
// class reader must override this.
CContentIterator* CContentIteratorRegister::NewNthClassReadIterator(uint32 n, const VersionID& version,
                                                                    IRvStream* stream) {
  ClassID cls = kInvalidClass;
  GetNthClassID(n, cls);
  return cls.IsValid() ? NewClosestSchemaReadIterator(kTrue, cls.Get(), version, stream) : nullptr;
}

CContentIterator* CContentIteratorRegister::NewNthClassWriteIterator(uint32, const VersionID&, IRvStream* stream) {
  return stream ? new SchemaBasedWriteIterator(stream) : nullptr;
}

// The schema lookup takes the ID and the stored version; an unset ID or the lack of a close schema
// gives null.
CContentIterator* CContentIteratorRegister::NewNthImplementationReadIterator(uint32 n, const VersionID& version,
                                                                             IRvStream* stream) {
  ImplementationID impl = kInvalidImpl;
  GetNthImplementationID(n, impl);
  return impl.IsValid() ? NewClosestSchemaReadIterator(kFalse, impl.Get(), version, stream) : nullptr;
}

CContentIterator* CContentIteratorRegister::NewNthImplementationWriteIterator(uint32, const VersionID&,
                                                                              IRvStream* stream) {
  return stream ? new SchemaBasedWriteIterator(stream) : nullptr;
}
