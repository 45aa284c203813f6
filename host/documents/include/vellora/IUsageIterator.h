// The content iterator of a document database: for one swatch, the pieces of content that
// may use it (page items and text runs naming it in their paint, directly or through a
// gradient stop), for the usage providers to judge. Reached from the root's 0x1ac.
#pragma once
#include <cstdint>

#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kUsageIteratorIID{0xfdb31};
constexpr RvIID kContentIteratorFactoryIID{0xfdb32};
// The class of the factory object the root's accessor hands out.
constexpr ClassID kContentIteratorFactoryBoss{0xf9d12};
constexpr ClassID kUsageIteratorBoss{0xf9d13};

// One piece of content: first the UID of a page item or story, second 0 for a page item
// or a story's run index plus one. Zeroed before each walk.
struct UsageItem {
  intptr_t first = 0;
  intptr_t second = 0;
};

class IUsageIterator : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUsageIteratorIID;
  // Begins a walk over what may use the swatch; the kind is 0 (paint uses).
  virtual void Start(int32 kind, const UID& swatch) = 0;
  // The next item; false (the item left as it is) when the walk is over.
  virtual uint8 Next(UsageItem* item) = 0;
  virtual ~IUsageIterator() = default;
};

class IContentIteratorFactory : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentIteratorFactoryIID;
  // The database whose content the iterators walk (the accessor sets it).
  virtual void SetDataBase(IDataBase* db) = 0;
  // A new iterator, one reference for the caller; (0, 0) asks for the usage iterator.
  virtual IUsageIterator* CreateIterator(int32 kind, int32 options) = 0;
  virtual ~IContentIteratorFactory() = default;
};
