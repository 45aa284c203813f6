// The script object of an XML element names its element; exporting it hands providers a
// selection of that element.
#pragma once
#include "vellora/ScriptID.h"
#include "vellora/XMLReference.h"

constexpr RvIID kXMLReferenceDataIID{0xbf08};
constexpr RvIID kXMLSelectionDataIID{0xbf50};
constexpr ClassID kXMLElementScriptBoss{0xbf74};
constexpr ClassID kXMLSelectionBoss{0xbf28};
// The script object type of an XML element.
constexpr ScriptID kXMLElementObjectType = MakeScriptID("XMLe");

class VL_API IXMLReferenceData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kXMLReferenceDataIID;
  virtual void SetReference(const XMLReference& element) = 0;
  virtual XMLReference GetReference() const = 0;
};

class VL_API IXMLSelectionData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kXMLSelectionDataIID;
  virtual void SetElement(const XMLReference& element) = 0;
  virtual XMLReference GetElement() const = 0;
};
