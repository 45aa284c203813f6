// The notification object of an operation on swatches that the usage utilities hand to
// the reference handlers: what goes, what replaces it, the caller's mode; and the helper
// that replays the recorded replacements to registered clients.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"

constexpr ClassID kSwatchesRIDXNotificationDataBoss{0x1f37};
constexpr RvIID kSwatchesRIDXNotificationDataIID{0x1f24};
constexpr RvIID kSwatchesRIDXNotificationUpdateHelperIID{0x1f25};
constexpr RvIID kSwatchesRIDXUpdateClientIID{0x1f26};
constexpr ImplementationID kColorSwatchesRIDXNotifierHandlerImpl{0x1f57};
constexpr ImplementationID kSwatchesRIDXNotificationDataImpl{0x1f58};
constexpr ImplementationID kSwatchesRIDXNotificationUpdateHelperImpl{0x1f59};
constexpr ImplementationID kInksRIDXNotifierHandlerImpl{0x1f5a};

class ISwatchesRIDXNotificationData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchesRIDXNotificationDataIID;
  // UIDRef::gNull: nothing replaces the swatches.
  virtual void SetTargetRef(const UIDRef& replacement) = 0;
  virtual UIDRef GetTargetRef() const = 0;
  virtual void SetUIDList(const UIDList& swatches) = 0;
  virtual const UIDList* GetUIDList() const = 0;
  virtual void SetMode(const int32& mode) = 0;
  virtual int32 GetMode() const = 0;
  virtual ~ISwatchesRIDXNotificationData() = default;
};

class ISwatchesRIDXNotificationUpdateHelper : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchesRIDXNotificationUpdateHelperIID;
  virtual int32 Replay(int32 phase) = 0;
  virtual void RegisterClient(IRvUnknown* client) = 0;
  virtual void RecordSwatchChange(IDataBase* db, const UID& oldSwatch, const UID& newSwatch) = 0;
  virtual void GetRecordedChanges(UIDList& oldSwatches, UIDList& newSwatches) = 0;
  virtual ~ISwatchesRIDXNotificationUpdateHelper() = default;
};

class ISwatchesRIDXUpdateClient : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchesRIDXUpdateClientIID;
  // Non-zero stops the replay.
  virtual int32 HandleUpdate(int32 phase, ISwatchesRIDXNotificationUpdateHelper* helper) = 0;
  virtual ~ISwatchesRIDXUpdateClient() = default;
};
