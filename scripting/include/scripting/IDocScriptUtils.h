// The document script utilities: open a document file for a script, read a request's
// print parameters, print a document or a document file, and find a script object
// through a host command.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"
#include "vellora/VlFile.h"

class IDocument;
class IScript;
class IScriptRequestData;

constexpr RvIID kDocScriptUtilsIID{0x16306};
// A print the user cancelled.
constexpr ErrorCode kDocScriptError = 0x1630c;

class IDocScriptUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocScriptUtilsIID;

  // Opens the file; scriptObject then holds the document's script object (what it held
  // before is released), and is left alone when the open gave no document.
  virtual ErrorCode OpenDocument(IScriptRequestData* request, const VlFile& file, InterfacePtr<IScript>& scriptObject,
                                 bool16 openFlag, int32 openOption) = 0;
  // "prno", "usng" and "Jpwg" of the request.
  virtual ErrorCode GetPrintParameters(IScriptRequestData* request, bool16& showDialog, RvString& presetName,
                                       bool16& jpwgOption) = 0;
  virtual ErrorCode PrintDocument(IScriptRequestData* request, IDocument* document, bool16 closeAfter) = 0;
  // Prints the document of the file; one the call opened is closed again, one that was
  // open already stays open.
  virtual ErrorCode PrintFile(IScriptRequestData* request, const VlFile& file) = 0;
  // The script object of what the host's command made from the value finds; the request
  // must carry a direct parameter. scriptObject as for OpenDocument.
  virtual ErrorCode ScriptObjectFromCommand(IScriptRequestData* request, uint32 value,
                                            InterfacePtr<IScript>& scriptObject) = 0;
};
