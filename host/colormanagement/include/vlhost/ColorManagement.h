// Host side of color management: the profiles the session knows (built-in sRGB and
// L*a*b* D50, the CMYK profile of the host's ink model, the ICC files of
// <data>/Profiles), documents' working profiles, the session's defaults and the test
// switches.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vellora/IColorProfile.h"
#include "vellora/Kol.h"
#include "vellora/RvString.h"
#include "vellora/Types.h"

class IDataBase;

namespace vlhost {

constexpr const char* kSRGBProfileName = "sRGB IEC61966-2.1";
constexpr const char* kLabD50ProfileName = "Lab D50";
constexpr const char* kInkCMYKProfileName = "Vellora Ink CMYK";

struct ProfileInfo {
  std::string name;
  int32 kind = -1;   // 0 RGB, 1 CMYK, 2 L*a*b*, -1 another class of profile
  std::string file;  // empty for the built-in ones
};
// Built-in first, then <data>/Profiles in the order of their names; read again when the
// folder changes. A file that is no profile is left out.
VL_API std::vector<ProfileInfo> KnownProfiles();
// The lcms2 profile (cmsHPROFILE) of a known profile, kept by the session: do not close
// it. Nil for an unknown name.
VL_API void* LcmsProfileOf(const std::string& name);
// The lcms2 profile behind an engine profile (IColorProfile::GetEngineProfile).
VL_API void* LcmsProfileOf(ColorEngineProfileRef profile);

// The session's default working profiles (kind 0 RGB, 1 CMYK); false for an unknown
// name or a profile of another kind.
VL_API bool SetDefaultWorkingProfile(int32 kind, const std::string& name);
VL_API std::string GetDefaultWorkingProfile(int32 kind);
// The profile a database's document works in now: its own, else the session's default.
VL_API std::string GetWorkingProfile(IDataBase* db, int32 kind);
// Sets a document's working profile through the undoable command; the error code
// (kFailure for an unknown name or a profile of another kind; the command's otherwise).
VL_API ErrorCode SetWorkingProfile(IDataBase* db, int32 kind, const std::string& name);

// While set, the utilities answer no color-management context.
VL_API void SetNoColorManagement(bool none);
VL_API bool GetNoColorManagement();
class NoColorManagementScope {
 public:
  NoColorManagementScope() : fBefore(GetNoColorManagement()) { SetNoColorManagement(true); }
  ~NoColorManagementScope() { SetNoColorManagement(fBefore); }
  NoColorManagementScope(const NoColorManagementScope&) = delete;
  NoColorManagementScope& operator=(const NoColorManagementScope&) = delete;

 private:
  bool fBefore;
};

// What IColorSettingsUtils::IsConversionSuppressed answers (false to start with).
VL_API void SetConversionSuppressed(bool suppressed);
// The intent and black-point compensation of the color settings (1 and true to start).
VL_API void SetColorSettings(int32 intent, bool kptc);

// How many lcms2 transforms the session has made (each cached one is made once).
VL_API int32 CountTransformsMade();
// Engine profiles handed out and not given back.
VL_API int32 CountLiveEngineProfiles();

// The color engine's table "KolInterface2": published (true, the default) or withdrawn
// from the interface container, so that LoadKolInterface2 fails.
VL_API void SetKolInterfaceLoaded(bool loaded);
VL_API bool GetKolInterfaceLoaded();
class KolUnloadedScope {
 public:
  KolUnloadedScope() : fBefore(GetKolInterfaceLoaded()) { SetKolInterfaceLoaded(false); }
  ~KolUnloadedScope() { SetKolInterfaceLoaded(fBefore); }
  KolUnloadedScope(const KolUnloadedScope&) = delete;
  KolUnloadedScope& operator=(const KolUnloadedScope&) = delete;

 private:
  bool fBefore;
};
// The table itself, for host code, loaded or not.
VL_API const KolInterface2& GetKolTable();
// The engine profile of the profile the session numbered so (a profile object's value
// under 0x1007), with one reference for the caller and its kind in *kind (0 RGB, 1 CMYK,
// 2 L*a*b*); nil for a number never given.
VL_API ColorEngineProfileRef QueryEngineProfileByValue(int32 value, int32* kind);
// Transform references handed out and not given back; lcms2 transforms the engine made.
VL_API int32 CountLiveKolTransforms();
VL_API int32 CountKolTransformsMade();

// The conversion question (utils 0x7e06): whether the utilities boss offers it (true to
// start with), and an answer it gives without asking (nullopt: it asks through the
// alerts).
VL_API void SetConversionQuestionOffered(bool offered);
VL_API bool GetConversionQuestionOffered();
VL_API void SetConversionQuestionAnswer(std::optional<int32> answer);

// A color of a device or L*a*b* space family (0 gray, 1 RGB, 2 CMYK, 3 L*a*b*) in the
// named profile (empty: the session default of the family) to display sRGB, 0 to 1 each;
// false for another family or too few values.
VL_API bool ToDisplayRGB(int32 family, const std::string& profile, const float* values, int32 count, float rgb[3]);

}  // namespace vlhost
