// A conversion provider: the steps by which one plug-in's stored content is brought from
// one version to the next, and the renumberings those steps make.
#pragma once
#include "vellora/IRvStream.h"
#include "vellora/VersionID.h"

constexpr RvIID kConversionProviderIID{0x162};
// The service under which the session's service registry lists conversion providers.
constexpr ServiceID kConversionProviderService{268};

// What a provider says of one ID for one of its steps.
enum ConversionCheck : int32 { kNotConverted = 0, kConverted = 1, kConvertedFinal = 2 };

// Where a step stands in its chain, handed to every conversion.
enum ConversionStepPosition : int32 { kFirstStep = 0, kMiddleStep = 1, kLastStep = 2 };

class VL_API IConversionProvider : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConversionProviderIID;

  virtual int32 CountConversions() = 0;
  // Leaves from and to as they are for an n out of range.
  virtual void GetNthConversion(int32 n, VersionID& from, VersionID& to) = 0;
  virtual int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID& forClass, int32 n) = 0;
  virtual int32 CheckClassConversion(const ClassID& cls, const ImplementationID& enclosing, int32 n) = 0;
  // Reads length bytes of the item's data from in, writes the converted data to out and
  // answers the item's ID after the step: 0 drops the item, another ID renumbers it.
  virtual ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID& forClass, int32 n,
                                                     int32 length, IRvStream* in, IRvStream* out,
                                                     int32 position = kLastStep) = 0;
  virtual ClassID ConvertClassData(const ClassID& cls, const ImplementationID& enclosing, int32 n, int32 length,
                                   IRvStream* in, IRvStream* out, int32 position = kLastStep) = 0;

  // Plug-ins whose content a step removes, or leaves for others to ignore.
  virtual int32 CountRemovedPlugins(const VersionID& from, const VersionID& to) = 0;
  virtual PluginID GetNthRemovedPlugin(const VersionID& from, const VersionID& to, int32 n) = 0;
  virtual int32 CountIgnoredPlugins(const VersionID& from, const VersionID& to) = 0;
  virtual PluginID GetNthIgnoredPlugin(const VersionID& from, const VersionID& to, int32 n) = 0;

  // Renumberings: the old ID at version from is the new ID at version to.
  virtual int32 CountClassAliases() = 0;
  virtual void GetNthClassAlias(int32 n, ClassID& oldClass, VersionID& from, ClassID& newClass, VersionID& to) = 0;
  virtual int32 CountImplementationAliases() = 0;
  virtual void GetNthImplementationAlias(int32 n, ImplementationID& oldImpl, VersionID& from,
                                         ImplementationID& newImpl, VersionID& to) = 0;

  // The plug-ins whose content this provider converts.
  virtual int32 CountPlugins() = 0;
  virtual PluginID GetNthPlugin(int32 n) = 0;

  virtual bool16 DoesConversionRenumberClass(int32 n) = 0;
  virtual bool16 DoesConversionRenumberImplementation(int32 n) = 0;
};
