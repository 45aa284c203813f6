// Color management on lcms2.
#include "vellora/IColorProfile.h"
#include "vlhost/ColorManagement.h"

void ReleaseEngineProfile(ColorEngineProfileRef) {}

namespace vlhost {

std::vector<ProfileInfo> KnownProfiles() { return {}; }
void* LcmsProfileOf(const std::string&) { return nullptr; }
bool SetDefaultWorkingProfile(int32, const std::string&) { return false; }
std::string GetDefaultWorkingProfile(int32) { return {}; }
std::string GetWorkingProfile(IDataBase*, int32) { return {}; }
ErrorCode SetWorkingProfile(IDataBase*, int32, const std::string&) { return kFailure; }
void SetNoColorManagement(bool) {}
bool GetNoColorManagement() { return false; }
void SetConversionSuppressed(bool) {}
void SetColorSettings(int32, bool) {}
int32 CountTransformsMade() { return 0; }
int32 CountLiveEngineProfiles() { return 0; }
bool ToDisplayRGB(int32, const std::string&, const float*, int32, float*) { return false; }

}  // namespace vlhost
