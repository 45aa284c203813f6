// Turns a reference to an object of one database into the UID that stands for it in
// another. The session carries the generic converter, which hands each reference to the
// converter announced for the referenced object's class; those are found as providers of
// kReferenceConverterService and answer this interface on the provider's boss.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kReferenceConverterIID{0x12e};
constexpr ServiceID kReferenceConverterService{0x105};

class VL_API IReferenceConverter : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kReferenceConverterIID;

  // Whether this converter converts references to objects of the class.
  virtual bool16 CanConvert(const ClassID& cls) = 0;
  // The full conversion: what the target lacks may be made there. context is the object
  // on whose behalf the copy runs (a command boss), or nil. kInvalidUID: no counterpart.
  virtual UID ConvertReferenceEx(IDataBase* sourceDB, const UID& source, IDataBase* targetDB,
                                 IRvUnknown* context) = 0;
  // True: called even when the session's transfer map names a target for the source.
  virtual bool16 AlwaysConvert() = 0;
  // The conversion without a context, which only looks the counterpart up.
  virtual UID ConvertReference(IDataBase* sourceDB, const UID& source, IDataBase* targetDB) = 0;
};
