// The session's decimal separator and platform version, settable by the host side, and
// the user's numeric locale's separator.
#include <langinfo.h>
#include <locale.h>

#include <mutex>
#include "vellora/CRvUnknown.h"
#include "vellora/IApplication.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

// Answers for the session's decimal separator and version from values the host can override,
// falling back to "." and to the application's own version. The host-side setters reach the
// session's object through Current and do nothing when it yields none. Apart from that object,
// LocaleDecimalSeparator asks the C library for the numeric locale's separator, unless a
// replacement reader has been installed.
constexpr ImplementationID kSessionLocaleInfoImpl{0xf0c02};

class SessionLocaleInfo : public CRvUnknown<ISessionLocaleInfo> {
 public:
  using CRvUnknown::CRvUnknown;

  RvString GetDecimalSeparator() const override { return fSeparator; }
  // Without an override the application is asked on each call, so a later change of its version
  // shows here too.
  int32 GetMajorVersion() const override { return fVersionSet ? fMajor : ApplicationVersion().first; }
  int32 GetMinorVersion() const override { return fVersionSet ? fMinor : ApplicationVersion().second; }

  void SetSeparator(const RvString& separator) {
    // An empty separator means the default, so the stored one is not empty. Otherwise the string
    // is rebuilt from its UTF-16 text alone.
    fSeparator = separator.IsEmpty() ? Default() : RvString(std::u16string_view(separator.GetUTF16()));
  }
  void SetVersion(int32 major, int32 minor) {
    fMajor = major;
    fMinor = minor;
    fVersionSet = true;
  }
  void Reset() {
    fSeparator = Default();
    // fMajor and fMinor may keep old values, since they are not read while this flag is false.
    fVersionSet = false;
  }

 private:
  static RvString Default() { return RvString(".", RvString::kNoTranslate); }
  static std::pair<int32, int32> ApplicationVersion() {
    ISession* session = GetExecutionContextSession();
    // QueryApplication hands over a counted reference, which this pointer releases on return. With
    // no session or no application the version comes out as 0 and 0.
    InterfacePtr<IRvUnknown> boss(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IApplication> application(boss.get(), UseDefaultIID());
    return application ? std::pair(application->GetMajorVersion(), application->GetMinorVersion()) : std::pair(0, 0);
  }

  RvString fSeparator = Default();
  int32 fMajor = 0;
  int32 fMinor = 0;
  bool fVersionSet = false;
};
VL_HOST_IMPLEMENTATION(SessionLocaleInfo, kSessionLocaleInfoImpl);

// The running session's object; nil when no host runs.
SessionLocaleInfo* Current() {
  ISession* session = GetExecutionContextSession();
  // This check is what makes the static_cast below valid: another implementation of the interface
  // would not be a SessionLocaleInfo.
  if (GetImplementationID(session, kSessionLocaleInfoIID) != kSessionLocaleInfoImpl) return nullptr;
  InterfacePtr<ISessionLocaleInfo> info(session, UseDefaultIID());
  // The boss keeps the object; the reference is not needed past this call.
  return static_cast<SessionLocaleInfo*>(info.get());
}

}  // namespace

namespace vlhost {

void SetDecimalSeparator(const RvString& separator) {
  if (SessionLocaleInfo* info = Current()) info->SetSeparator(separator);
}

void SetSessionVersion(int32 major, int32 minor) {
  if (SessionLocaleInfo* info = Current()) info->SetVersion(major, minor);
}

void ResetSessionLocale() {
  if (SessionLocaleInfo* info = Current()) info->Reset();
}

namespace {
std::mutex gReaderMutex;
std::function<RvString()> gReader;

RvString ReadLocaleSeparator() {
  // Builds a separate locale object, so the process's current locale, which other threads may be
  // using, is left unchanged.
  const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return RvString(".", RvString::kNoTranslate);
  const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
  // The text belongs to the locale object, so the string has to be built before freelocale. A
  // missing or empty radix becomes ".".
  RvString separator(radix && *radix ? radix : ".", RvString::kNoTranslate);
  ::freelocale(numeric);
  return separator;
}
}  // namespace

RvString LocaleDecimalSeparator() {
  std::function<RvString()> reader;
  {
    std::lock_guard lock(gReaderMutex);
    // The reader is copied under the lock and called after it, so a slow reader blocks nobody and
    // a reader may itself install another one without deadlock.
    reader = gReader;
  }
  return reader ? reader() : ReadLocaleSeparator();
}

// Passing an empty function brings back the C library lookup.
void SetLocaleDecimalSeparatorReader(std::function<RvString()> reader) {
  std::lock_guard lock(gReaderMutex);
  gReader = std::move(reader);
}

}  // namespace vlhost
