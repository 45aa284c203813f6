// Error texts: the CErrorStringService base, the host's own error-string service, the
// session's error-state interface, and the lookup through every registered service.
#include <climits>
#include <cstdio>

#include "vellora/CErrorStringService.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IGlobalErrorState.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Strings.h"

namespace {

// Turns error codes into texts a user can read and puts the thread's error state behind an
// interface. RvGetErrorString is the centre: it asks the registered error-string services first,
// then the built-in tables, and last makes a generic text that carries the code in hex.
// CErrorStringService is a base for services whose texts sit in a plug-in's string resources,
// while the host's own service answers from a constant table. GlobalErrorState holds no data of
// its own; it forwards to ErrorUtils and uses the same lookup when an error was set without a
// message.
constexpr ImplementationID kGlobalErrorStateImpl{0xf0201};
constexpr ImplementationID kHostErrorStringProviderImpl{0xf0202};
constexpr ImplementationID kHostErrorStringServiceImpl{0xf0203};

// Packs four characters into one code, the first in the highest byte: "gen " gives 0x67656e20. The
// parameter type takes only literals of exactly four characters plus the terminator. The cast
// through uchar keeps a character above 0x7F from sign-extending into the other bytes.
constexpr ErrorCode FourChars(const char (&c)[5]) {
  return static_cast<ErrorCode>((static_cast<uint32>(static_cast<uchar>(c[0])) << 24) |
                                (static_cast<uint32>(static_cast<uchar>(c[1])) << 16) |
                                (static_cast<uint32>(static_cast<uchar>(c[2])) << 8) |
                                static_cast<uint32>(static_cast<uchar>(c[3])));
}

struct HostErrorText {
  ErrorCode code;
  const char* text;
};

// The host's own codes. The texts are translatable keys.
constexpr HostErrorText kHostErrorTexts[] = {
    {4, "There is not enough memory to complete the operation."},
    {8, "The operation is not supported."},
    {260, "The file could not be found."},
    {262, "The document could not be recovered."},
    {275, "The command could not be created."},
    {0x2513, "The file is open or cannot be written."},
    {0x3e02, "The font style is not available."},
    {0x3e03, "The font family is not available."},
    {0x770b, "No object of that name was found."},
    {0x770d, "The value cannot be used for this parameter or property."},
    {0x770e, "A required parameter is missing."},
    {0x770f, "The property is read-only."},
    {0x7796, "The method or property does not apply to this object."},
    {0x7797, "The property or operation is not available for this object."},
    {0x7798, "The property value does not apply to this object."},
    {0x7799, "The object no longer exists."},
    {0x779a, "The object could not be found."},
    {0x779b, "The object is locked and cannot be changed."},
    {0x779c, "The request is not supported for this object."},
    {0x779d, "The object belongs to another document."},
    {0x77a0, "A swatch cannot be replaced by itself."},
    {0xa40b, "This operation is not available in this edition."},
    {0xfd3e1, "The file is not a swatch exchange file."},
    {0xfd3e2, "The swatch exchange file is damaged."},
    {0xfd3e3, "The swatch exchange file was written by a newer version."},
    {0xfd3e4, "The swatch exchange file names a swatch or an ink that is not there."},
    {0xfd3e5, "The swatch exchange file cannot be read."},
    {0xfd3e6, "The swatch exchange file could not be written."},
    {FourChars("gen "), "A general error occurred."},
};

// Texts for codes no service answers.
constexpr HostErrorText kFallbackTexts[] = {
    {kFailure, "The operation failed."},
    {kCancel, "The operation was cancelled."},
};

template <std::size_t N>
const char* FindText(const HostErrorText (&table)[N], ErrorCode code) {
  // The first match wins, so a code listed twice would only ever give its first text.
  for (const HostErrorText& entry : table)
    if (entry.code == code) return entry.text;
  return nullptr;
}

RvString Translated(const char* key) { return RvString(key, RvString::kTranslateDuringCall); }

// The host's error-string service: the host's own codes.
class HostErrorStringService : public CRvUnknown<IErrorStringService> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 HasUserErrorString(ErrorCode code, IRvUnknown*) override { return FindText(kHostErrorTexts, code) ? kTrue : kFalse; }
  RvString GetUserErrorString(ErrorCode code, IRvUnknown*) override {
    const char* text = FindText(kHostErrorTexts, code);
    // An unknown code gives an empty string; HasUserErrorString tells that case apart, from the
    // same table.
    return text ? Translated(text) : RvString();
  }
  bool16 HasUserErrorDescription(ErrorCode, IRvUnknown*) override { return kFalse; }
  RvString GetUserErrorDescription(ErrorCode, IRvUnknown*) override { return RvString(); }
};
VL_HOST_IMPLEMENTATION(HostErrorStringService, kHostErrorStringServiceImpl);

class HostErrorStringProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString& name) override { name.SetCString("HostErrorStringService"); }
  // Must be the ID that AskServices counts by, or the host's texts are not found through the
  // registry.
  ServiceID GetServiceID() override { return kErrorStringService; }
};
VL_HOST_IMPLEMENTATION(HostErrorStringProvider, kHostErrorStringProviderImpl);

class GlobalErrorState : public CRvUnknown<IGlobalErrorState> {
 public:
  using CRvUnknown::CRvUnknown;
  ErrorCode GetErrorCode() const override { return ErrorUtils::RvGetGlobalErrorCode(); }
  RvString GetErrorMessage() const override {
    ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    if (code == kSuccess) return RvString();
    // A message set along with the error wins over the looked-up text, even if that message is
    // empty.
    const RvString* message = ErrorUtils::RvGetGlobalErrorString();
    return message ? *message : ErrorUtils::RvGetErrorString(code);
  }
  RvString GetErrorMessage2() const override {
    const RvString* message = ErrorUtils::RvGetGlobalErrorString2();
    return message ? *message : RvString();
  }
  // ErrorUtils hands out its pointer without a new reference, so one is added here; the caller
  // must release it.
  IRvUnknown* QueryErrorInfo() const override {
    IRvUnknown* info = ErrorUtils::RvGetGlobalErrorInfo();
    if (info) info->AddRef();
    return info;
  }
  // Replaces the whole state, not just the code. With kSuccess the messages and the information
  // object are dropped, which makes it the same as ClearError.
  void SetError(ErrorCode code, const RvString* message, IRvUnknown* errorInfo, const RvString* message2) override {
    ErrorUtils::RvSetGlobalErrorCode(code, message, errorInfo, message2);
  }
  void ClearError() override { ErrorUtils::RvClearGlobalError(); }
};
VL_HOST_IMPLEMENTATION(GlobalErrorState, kGlobalErrorStateImpl);

// Asks each registered error-string service in registry order; false when none answers.
bool AskServices(ErrorCode code, IRvUnknown* errorInfo, RvString& text) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return false;
  int32 count = registry->GetServiceProviderCount(kErrorStringService);
  for (int32 n = 0; n < count; ++n) {
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kErrorStringService, n));
    InterfacePtr<IErrorStringService> service(provider.get(), UseDefaultIID());
    // A provider that does not offer IErrorStringService is passed over. The first service that
    // claims the code ends the search, so registry order decides between two that know it, and
    // text stays untouched when none does.
    if (!service || !service->HasUserErrorString(code, errorInfo)) continue;
    text = service->GetUserErrorString(code, errorInfo);
    return true;
  }
  return false;
}

// The cast to unsigned prints a negative code as its eight hex digits. The longest result, "0x"
// and eight digits, fits the buffer easily.
std::string CodeText(ErrorCode code) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(code));
  return buffer;
}

}  // namespace

// Goes from the most specific text to the least. An information object is passed on only if code
// is the one now set on this thread; for another code it would describe the wrong error.
RvString ErrorUtils::RvGetErrorString(ErrorCode code) {
  if (code == kSuccess) return RvString();
  // The state's information object goes with the code it was set with.
  IRvUnknown* info = code == RvGetGlobalErrorCode() ? RvGetGlobalErrorInfo() : nullptr;
  RvString text;
  // Services come before the tables below, so one of them can give its own text even for kFailure
  // or kCancel.
  if (AskServices(code, info, text)) return text;
  if (!GetExecutionContextSession()) {
    // Without a running host the host's own table still answers.
    if (const char* own = FindText(kHostErrorTexts, code)) return Translated(own);
  }
  if (const char* fallback = FindText(kFallbackTexts, code)) return Translated(fallback);
  // The text is translated while it still holds the ^1 mark, because the whole sentence is the
  // key. The number goes in afterwards: for an unknown code 0x1234, untranslated, the result ends
  // in "(code 0x1234)."
  RvString generic = Translated("An error occurred (code ^1).");
  RvString number;
  number.SetCString(CodeText(code));
  generic.ReplaceAll(RvString("^1", RvString::kNoTranslate), number);
  return generic;
}

// Answers the resource text as a key that is still to be translated; callers that show it call
// Translate() themselves, as the two getters below do. If the resource has no entry for the code
// the result is an empty string.
RvString ErrorUtils::RvLoadErrorStringFromRsrc(PluginID plugin, int32 resID, int32 code) {
  std::u16string text;
  if (!vlhost::LookUpStringResource(plugin, resID, code, text)) return RvString();
  RvString result;
  result.SetString(std::u16string_view(text), RvString::kDontTranslateDuringCall);
  return result;
}

// ---- CErrorStringService ----

CErrorStringService::CErrorStringService(IRvUnknown* boss, PluginID plugin, int32 resID)
    : CRvUnknown(boss), fPlugin(plugin), fResID(resID) {}

bool16 CErrorStringService::HasUserErrorString(ErrorCode code, IRvUnknown*) {
  std::u16string text;
  return vlhost::LookUpStringResource(fPlugin, fResID, code, text) ? kTrue : kFalse;
}

RvString CErrorStringService::GetUserErrorString(ErrorCode code, IRvUnknown*) {
  RvString text = ErrorUtils::RvLoadErrorStringFromRsrc(fPlugin, fResID, code);
  text.Translate();
  return text;
}

// Descriptions are kept in the resource right after the one with the error strings: with fResID
// 200 they are looked up in 201.
bool16 CErrorStringService::HasUserErrorDescription(ErrorCode code, IRvUnknown*) {
  // fResID + 1 would overflow a signed int here, so the last possible ID simply has no
  // descriptions. GetUserErrorDescription needs the same check, as it can be called on its own.
  if (fResID == INT32_MAX) return kFalse;
  std::u16string text;
  return vlhost::LookUpStringResource(fPlugin, fResID + 1, code, text) ? kTrue : kFalse;
}

RvString CErrorStringService::GetUserErrorDescription(ErrorCode code, IRvUnknown*) {
  if (fResID == INT32_MAX) return RvString();
  RvString text = ErrorUtils::RvLoadErrorStringFromRsrc(fPlugin, fResID + 1, code);
  text.Translate();
  return text;
}
