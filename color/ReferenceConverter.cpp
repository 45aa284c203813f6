// The session's generic reference converter and the provider that announces each class's
// converter. For a reference the generic converter finds the converter announced for the
// referenced object's class (the last provider in the registry that accepts it), keeps the
// choice in a cache stored with the session, and consults the session's transfer map.
#include <boost/container/small_vector.hpp>

#include "color/ReferenceConverterIDs.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace {

// The converter that the provider at a position of the registry announces; nil past the
// registry's end.
InterfacePtr<IReferenceConverter> ConverterAt(IServiceRegistry* registry, int32 position) {
  if (!registry || position < 0) return InterfacePtr<IReferenceConverter>();
  InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kReferenceConverterService, position));
  return InterfacePtr<IReferenceConverter>(provider, kReferenceConverterIID);
}

class ReferenceConverter : public IReferenceConverter {
 public:
  explicit ReferenceConverter(IRvUnknown* boss) : fBoss(boss) {}
  virtual ~ReferenceConverter() = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }
  void AddRef() const override { AddRefBoss(fBoss); }
  void Release() const override { ReleaseBoss(fBoss); }

  bool16 CanConvert(const ClassID& cls) override { return FindConverterIndex(cls) >= 0 ? kTrue : kFalse; }

  UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context) override {
    return ConvertReferenceByClass(sourceDB, source, targetDB, context, true);
  }

  bool16 AlwaysConvert() override { return kTrue; }

  UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) override {
    return ConvertReferenceByClass(sourceDB, source, targetDB, nullptr, false);
  }

  // A count, then per entry its class and the provider's position (-1: none converts it).
  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    int32 count = static_cast<int32>(fKeys.size());
    if (stream->IsReading()) {
      fKeys.clear();
      fValues.clear();
      fChecked.clear();
      stream->XferCount(count, kEntryBytes);
      fKeys.reserve(static_cast<size_t>(count));
      fValues.reserve(static_cast<size_t>(count));
      for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
        ClassID key{0};
        int32 value = 0;
        stream->XferID(key);
        stream->XferInt32(value);
        if (stream->GetError() != kStreamOK) break;
        // A key stored twice would hide its second entry: the first is kept.
        if (Find(key) >= 0) continue;
        fKeys.push_back(key);
        fValues.push_back(value);
      }
      fChecked.assign(fKeys.size(), false);
      return;
    }
    stream->XferCount(count, kEntryBytes);
    for (size_t i = 0; i < fKeys.size(); ++i) {
      stream->XferID(fKeys[i]);
      stream->XferInt32(fValues[i]);
    }
  }

 private:
  static constexpr int32 kEntryBytes = 8;

  int32 Find(ClassID cls) const {
    for (size_t i = 0; i < fKeys.size(); ++i)
      if (fKeys[i] == cls) return static_cast<int32>(i);
    return -1;
  }

  // The position of the last provider whose converter accepts the class, -1 for none.
  static int32 Scan(IServiceRegistry* registry, ClassID cls) {
    const int32 n = registry ? registry->GetServiceProviderCount(kReferenceConverterService) : 0;
    for (int32 i = n - 1; i >= 0; --i) {
      InterfacePtr<IReferenceConverter> converter = ConverterAt(registry, i);
      if (converter && converter->CanConvert(cls)) return i;
    }
    return -1;
  }

  int32 FindConverterIndex(ClassID cls) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    const int32 at = Find(cls);
    if (at >= 0) {
      const auto i = static_cast<size_t>(at);
      const int32 stored = fValues[i];
      if (stored < 0) return stored;
      // A position stored by an earlier session names a provider of the registry as it
      // was then: it is trusted once it has been seen to accept the class in this one.
      const int32 providers = registry ? registry->GetServiceProviderCount(kReferenceConverterService) : 0;
      if (providers != fProvidersChecked) {
        fChecked.assign(fKeys.size(), false);
        fProvidersChecked = providers;
      }
      if (fChecked[i]) return stored;
      InterfacePtr<IReferenceConverter> converter = stored < providers ? ConverterAt(registry.get(), stored)
                                                                       : InterfacePtr<IReferenceConverter>();
      if (converter && converter->CanConvert(cls)) {
        fChecked[i] = true;
        return stored;
      }
      const int32 found = Scan(registry.get(), cls);
      ::PreDirty(fBoss, this, kInvalidImpl, kTrue);
      fValues[i] = found;
      fChecked[i] = true;
      return found;
    }
    const int32 found = Scan(registry.get(), cls);
    ::PreDirty(fBoss, this, kInvalidImpl, kTrue);
    fKeys.push_back(cls);
    fValues.push_back(found);
    fChecked.push_back(true);
    return found;
  }

  UID ConvertReferenceByClass(IDataBase* sourceDB, const UID& source, IDataBase* targetDB, IRvUnknown* context,
                              bool full) {
    const ClassID cls = sourceDB ? sourceDB->GetClass(source) : kInvalidClass;
    if (cls == kInvalidClass) return kInvalidUID;
    const int32 index = FindConverterIndex(cls);
    InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
    if (index < 0) return map ? map->LookupUID(sourceDB, targetDB, source) : kInvalidUID;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    InterfacePtr<IReferenceConverter> converter = ConverterAt(registry.get(), index);
    if (!converter) return kInvalidUID;
    if (map && !converter->AlwaysConvert()) {
      const UID recorded = map->LookupUID(sourceDB, targetDB, source);
      if (recorded != kInvalidUID) return recorded;
    }
    return full ? converter->ConvertReferenceEx(sourceDB, source, targetDB, context)
                : converter->ConvertReference(sourceDB, source, targetDB);
  }

  // The class cache: keys and positions in parallel, in the order they were found.
  boost::container::small_vector<ClassID, 8> fKeys;
  boost::container::small_vector<int32, 8> fValues;
  // Not stored: whether an entry's position was seen to accept its class in this session.
  boost::container::small_vector<bool, 8> fChecked;
  int32 fProvidersChecked = -1;
  IRvUnknown* fBoss;
};

// Announces a class converter under kReferenceConverterService; the converter itself is
// on the same boss.
class ReferenceConverterProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString&) override {}
  ServiceID GetServiceID() override { return kReferenceConverterService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(ReferenceConverter, kReferenceConverterImpl);
QUIRE_IMPLEMENTATION(ReferenceConverterProvider, kReferenceConverterProviderImpl);
