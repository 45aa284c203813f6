// Told which classes and implementations pass through a stream, and inside which open
// class or implementation; a stream's boss may carry one (plug-ins add it to the host's
// stream classes). Every Begin… and BeginTracking is ended by one EndItem or EndTracking.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kContentTrackerIID{0x163};

class VL_API IContentTracker : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentTrackerIID;

  virtual void TrackImplementation(const ImplementationID& impl) = 0;
  virtual void TrackClass(const ClassID& cls) = 0;
  virtual void BeginClass(const ClassID& cls) = 0;
  virtual void BeginImplementation(const ImplementationID& impl) = 0;
  virtual void EndItem() = 0;
  // skip: the UID of an object whose data records nothing (kInvalidUID for none).
  virtual void BeginTracking(IDataBase* db, const UID& skip) = 0;
  virtual void EndTracking() = 0;
};
