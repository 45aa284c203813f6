// The data that travels with a document signal: what caused it, the document and its
// file, how much user interface the responders may show, and one flag of the raiser's.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

constexpr RvIID kDocumentSignalDataIID{0xe1e};

class IDocumentSignalData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentSignalDataIID;

  // The initiator is kept without a reference and must outlive the signal. The flag
  // keeps its value.
  virtual void Set(IRvUnknown* initiator, const VlFile& file, const UIDRef& document, Q7::UIFlags uiFlags) = 0;
  // No reference is added.
  virtual IRvUnknown* GetInitiator() = 0;
  virtual const VlFile& GetFile() = 0;
  virtual const UIDRef& GetDocument() = 0;
  virtual Q7::UIFlags GetUIFlags() = 0;
  virtual void SetUIFlags(Q7::UIFlags uiFlags) = 0;
  virtual bool16 GetFlag() = 0;
  virtual void SetFlag(bool16 flag) = 0;
};
