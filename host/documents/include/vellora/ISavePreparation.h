// What the host prepares before a document is saved: text composition and previews on
// the document, and two utilities that ready its database.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/VlFile.h"

class IDataBase;

constexpr RvIID kTextCompositionPrepIID{0x253};
constexpr RvIID kSavePreparationUtilsIID{0x1351f};
constexpr RvIID kSaveCleanupUtilsIID{0x20540};
constexpr RvIID kDocPreviewsIID{0x1260d};

// On the document boss: composes pending text so that the saved file holds it.
class VL_API ITextCompositionPrep : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextCompositionPrepIID;
  virtual void PrepareForSave() = 0;
};

// On the utilities boss.
class VL_API ISavePreparationUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSavePreparationUtilsIID;
  virtual void PrepareDataBase(IDataBase* db, int32 value) = 0;
  virtual void FinishDataBase(IDataBase* db) = 0;
};

// On the utilities boss.
class VL_API ISaveCleanupUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSaveCleanupUtilsIID;
  virtual void CleanUpDataBase(IDataBase* db) = 0;
};

// On the document boss: the previews saved with the file.
class VL_API IDocPreviews : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocPreviewsIID;
  virtual void SetFile(const VlFile& file) = 0;
  virtual void GeneratePreviews(UID page, int32 value) = 0;
};
