// Service providers and the session's service registry.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

class RvString;

class VL_API IServiceProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kServiceProviderIID;
  virtual void GetName(RvString& name) = 0;
  virtual ServiceID GetServiceID() = 0;
  virtual bool16 IsDefault() = 0;
  virtual int32 GetSecondaryFlag() = 0;
  virtual bool16 HasMultipleIDs() const = 0;
  // Appends every service ID the provider announces.
  virtual void GetServiceIDs(Q7Vector<ServiceID>& ids) = 0;
  virtual int32 GetProviderKind() = 0;

  // Other names the pieces use for the same answers.
  int32 GetProviderFlag() { return GetSecondaryFlag(); }
  int32 GetProviderValue() { return GetProviderKind(); }
};

// Base of service providers: an empty name, one service ID and neutral answers.
class VL_API CServiceProvider : public IServiceProvider {
 public:
  explicit CServiceProvider(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void GetName(RvString&) override {}
  ServiceID GetServiceID() override = 0;
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  bool16 HasMultipleIDs() const override { return kFalse; }
  void GetServiceIDs(Q7Vector<ServiceID>& ids) override { ids.push_back(GetServiceID()); }
  int32 GetProviderKind() override { return 0; }

 protected:
  IRvUnknown* fBoss;
};

class VL_API IServiceRegistry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kServiceRegistryIID;
  // Providers of a service in registry order: the host's resources first, then each
  // plug-in's in load order, each in definition order.
  virtual int32 GetServiceProviderCount(ServiceID service) = 0;
  // The n-th provider's IServiceProvider, with a reference added; nil past the end.
  virtual IServiceProvider* QueryNthServiceProvider(ServiceID service, int32 n) = 0;
  // The provider of the service whose boss is of the class, nil when none.
  virtual IServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID cls) = 0;
};
