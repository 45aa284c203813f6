// The texts of the document error codes 0xe00 to 0xeff: the entry of the code's low 8
// bits, with the document's name and the database's own error text filled in from the
// error information passed with the code.
#include "documents/DocErrorIDs.h"
#include "documents/IDBErrorInfo.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CErrorStringService.h"
#include "vellora/ErrorUtils.h"
#include "vellora/StringUtils.h"

namespace {

constexpr ImplementationID kDocErrorStringServiceImpl{0xe24};

// The entry of a document code that has no text of its own.
constexpr int32 kGenericDocErrorEntry = 0;

bool IsDocError(ErrorCode code) { return (code & ~0xff) == kFirstDocError; }

RvString Untranslatable(RvString text) {
  text.SetTranslatable(kFalse);
  return text;
}

RvString LoadDocErrorText(ErrorCode code) {
  RvString text = ErrorUtils::RvLoadErrorStringFromRsrc(kQuireLegacyPluginID, kDocErrorStringsRsrcID, code & 0xff);
  if (text.IsEmpty())
    text = ErrorUtils::RvLoadErrorStringFromRsrc(kQuireLegacyPluginID, kDocErrorStringsRsrcID, kGenericDocErrorEntry);
  text.Translate();
  return text;
}

class DocErrorStringService : public CErrorStringService {
 public:
  explicit DocErrorStringService(IRvUnknown* boss)
      : CErrorStringService(boss, kQuireLegacyPluginID, kDocErrorStringsRsrcID) {}

  bool16 HasUserErrorString(ErrorCode code, IRvUnknown*) override { return IsDocError(code) ? kTrue : kFalse; }

  RvString GetUserErrorString(ErrorCode code, IRvUnknown* errorData) override {
    if (!IsDocError(code)) return RvString();
    RvString documentName("unknown document", RvString::kTranslateDuringCall);
    RvString databaseInfo("Database error information not available", RvString::kTranslateDuringCall);
    // The error data is whatever the failing part passed; only an IDBErrorInfo is read.
    InterfacePtr<IDBErrorInfo> info(errorData, UseDefaultIID());
    if (info) {
      RvString name = info->GetFileName();
      if (!name.IsEmpty()) documentName = Untranslatable(name);
      RvString message = info->BuildErrorMessage();
      if (!message.IsEmpty()) databaseInfo = Untranslatable(message);
    }
    RvString text = LoadDocErrorText(code);
    // One pass, so a name that holds "^2" is not filled in again.
    if (text.IndexOfWChar(u'^') != RvString::kNotFound)
      StringUtils::ReplaceStringParameters(text, documentName, databaseInfo);
    return text;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(DocErrorStringService, kDocErrorStringServiceImpl);
