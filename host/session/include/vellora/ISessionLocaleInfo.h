// The session's locale facts that text handling needs: the decimal separator, and the
// version of the platform the session runs on.
#pragma once
#include <functional>
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

constexpr RvIID kSessionLocaleInfoIID{0x10d};

class VL_API ISessionLocaleInfo : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSessionLocaleInfoIID;
  // The separator of the integer and fractional parts of numbers the user types and
  // reads; "." unless the host set another.
  virtual RvString GetDecimalSeparator() const = 0;
  // The application's version unless the host set another pair.
  virtual int32 GetMajorVersion() const = 0;
  virtual int32 GetMinorVersion() const = 0;
};

// The name callers use when they ask only for the version.
using IApplicationVersion = ISessionLocaleInfo;

// Host side (tests and the command line): the values of the running session. They last
// as long as the session does; a new host starts from the defaults.
namespace vlhost {
// A null or empty separator goes back to ".".
VL_API void SetDecimalSeparator(const RvString& separator);
VL_API void SetSessionVersion(int32 major, int32 minor);
// Back to "." and the application's version.
VL_API void ResetSessionLocale();
// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG), read
// without changing the process's own locale; "." when it names none the system has.
VL_API RvString LocaleDecimalSeparator();
// Tests replace the reading; nil goes back to the environment.
VL_API void SetLocaleDecimalSeparatorReader(std::function<RvString()> reader);
}  // namespace vlhost
