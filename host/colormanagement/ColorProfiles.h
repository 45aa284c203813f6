// The profiles the session knows and the lcms2 transforms between them (private to the
// host).
#pragma once
#include <lcms2.h>

#include <array>
#include <string>
#include <vector>

#include "vellora/Types.h"

class IDataBase;

// What an engine profile reference points at: the session's lcms2 profile, which stays
// open while the session runs.
struct ColorEngineProfile {
  cmsHPROFILE handle;
};

namespace vlcm {

struct Profile {
  std::string name;
  int32 kind = -1;  // 0 RGB, 1 CMYK, 2 L*a*b*, -1 another class
  std::string file;
  cmsHPROFILE handle = nullptr;
  std::array<uint8, 16> id{};
  int32 value = 0;  // the session's number for it
};

constexpr int32 kLabKind = 2;

// Looks in <data>/Profiles again when the name is not known yet.
const Profile* FindProfile(const std::string& name);
// The profile the session numbered so (Profile::value); nil for a number never given.
const Profile* FindProfileByValue(int32 value);
// Every profile, built-in first; reads <data>/Profiles again when it changed.
std::vector<const Profile*> AllProfiles();
// The session default of a kind (RGB, CMYK; L*a*b* is always the built-in one).
const Profile* DefaultProfile(int32 kind);
// A database's working profile of the kind: its own when it names a known one of that
// kind, else the session's default.
const Profile* WorkingProfile(IDataBase* db, int32 kind);
bool SetDefault(int32 kind, const std::string& name);

// Changes whenever a working profile, a default or the folder's profiles may have
// changed: what was resolved under an older number is looked up again.
uint64 ProfilesGeneration();
void ProfilesChanged();

// Cached; nil when lcms2 cannot make it. Float formats; the transform is shared.
cmsHTRANSFORM Transform(const Profile* from, const Profile* to, int32 intent, bool blackPointCompensation);
// The same in the data model's units (CMYK 0 to 1, RGB 0 to 1, L*a*b* as lcms2 has it), so
// that callers hand their values to lcms2 as they are.
cmsHTRANSFORM UnitTransform(const Profile* from, const Profile* to, int32 intent, bool blackPointCompensation);
int32 TransformsMade();

// The lcms2 float formats of a kind (CMYK in 0 to 100, as lcms2 takes it).
cmsUInt32Number FloatFormat(int32 kind);
int32 Channels(int32 kind);

// The host's ink model, from which its CMYK profile is built: CMYK (0 to 1) to
// L*a*b* (D50).
void InkModelToLab(const double cmyk[4], double lab[3]);

// The current settings.
struct Settings {
  int32 intent = 1;
  bool kptc = true;
  bool conversionSuppressed = false;
  bool noColorManagement = false;
};
Settings& CurrentSettings();

}  // namespace vlcm
