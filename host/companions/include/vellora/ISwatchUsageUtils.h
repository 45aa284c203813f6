// The host's swatch usage utilities: which objects of a database refer to swatches and
// inks, read from the database's reverse-reference index, and the notification of the
// reference handlers of those objects when swatches go or are replaced.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/IRIDXNotifierHandler.h"
#include "vellora/IUsageIterator.h"

#include <vector>

class IDataBase;

constexpr RvIID kSwatchUsageUtilsIID{0x1612a};
// Providers that look for uses of a swatch in content the index does not cover.
constexpr ServiceID kSwatchUsageService{0x16104};
constexpr RvIID kSwatchUsageProviderIID{0x16129};

// How an object refers to a swatch or an ink: the referring implementation of the index.
constexpr ImplementationID kReferToBaseImpl{0x117};        // a swatch's base under 0x133
constexpr ImplementationID kReferToComponentsImpl{0x102d};  // a mixed ink's component swatches
constexpr ImplementationID kReferToAliasInkImpl{0x1f0d};    // an ink's alias ink
// A swatch that names another through its ISwatchReferenceData and no row reference.
constexpr ImplementationID kReferToSwatchDataImpl{0xf0b70};

// One object that refers to one of the objects asked about.
struct SwatchReferrer {
  UID referred;               // the swatch or ink referred to
  UID referrer;               // the object that refers to it
  ClassID referrerClass;      // the referrer's class in the database
  ImplementationID through;   // the referring implementation
  friend bool operator==(const SwatchReferrer&, const SwatchReferrer&) = default;
};

// What a usage query found: every referrer it counted, in index order.
struct SwatchUsageDetail {
  std::vector<SwatchReferrer> referrers;
};

// A piece of content the usage providers are offered: what the content iterator gives.
using SwatchUsageItem = UsageItem;

class ISwatchUsageProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchUsageProviderIID;
  virtual bool16 HandlesAttributeClass(int32 kind, const ClassID& attributeClass) = 0;
  // 2: the item uses the swatch.
  virtual int32 FindUsage(int32 kind, IDataBase* db, const UID& swatch, const SwatchUsageItem& item,
                          IRvUnknown* query) = 0;
  virtual ~ISwatchUsageProvider() = default;
};

class ISwatchUsageUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchUsageUtilsIID;

  // True when an object of the database refers to the swatch (its index, the swatches'
  // ISwatchReferenceData) or a usage provider finds it used. `query` is a notification
  // object whose mode is the caller's scope, or nil; `detail`, when given, receives the
  // referrers counted.
  virtual bool16 IsSwatchInUse(IDataBase* db, const UID& swatch, IRvUnknown* query,
                               SwatchUsageDetail* detail) = 0;
  // Tell the reference handlers of every object referring to one of the swatches, phase
  // by phase, with `notification` (a kSwatchesRIDXNotificationDataBoss object). Answers
  // the global error code when it returns.
  virtual ErrorCode ReplaceSwatchListUses(IDataBase* db, const UIDList& swatches, IRvUnknown* notification) = 0;
  virtual ErrorCode ReplaceSwatchUses(IDataBase* db, const UID& swatch, IRvUnknown* notification) = 0;
  // Told of an ink about to go with its spot swatches: the inks aliased to it are told
  // through their handlers, as for a deleted swatch.
  virtual void ReleaseInkUses(IDataBase* db, const UID& ink, IRvUnknown* context) = 0;

  // The referrer protocol: the objects that refer to any of `objects`, from the index
  // (rebuilt first when missing or damaged), each (referred, referrer, through) once.
  virtual void CollectReferrers(IDataBase* db, const UIDList& objects, std::vector<SwatchReferrer>* out) = 0;
  // Rebuilds the database's index from its rows; the number of references found.
  virtual int32 RebuildIndex(IDataBase* db) = 0;

  // Makes each of the unnamed colors a named swatch of its value name, or, where a named
  // process color of that name has its value, hands that color its uses; each (color,
  // swatch) pair goes to the update helper of `notification`. Within the caller's command
  // or sequence; answers the global error code when it returns.
  virtual ErrorCode AddUnnamedColorsToSwatchList(IDataBase* db, const UIDList& colors, IRvUnknown* notification) = 0;

  bool16 IsUsed(IDataBase* db, const UID& swatch, IRvUnknown* query, SwatchUsageDetail* detail) {
    return IsSwatchInUse(db, swatch, query, detail);
  }
  virtual ~ISwatchUsageUtils() = default;
};

using IUsageUtils = ISwatchUsageUtils;
