// The session's profiles (built-in sRGB and L*a*b* D50, the CMYK profile of the host's
// ink model, the ICC files of <data>/Profiles) and the cache of lcms2 transforms.
#include "ColorProfiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "vellora/FileUtils.h"
#include "vlhost/ColorManagement.h"

namespace vlcm {
namespace {

// ---- The ink model --------------------------------------------------------------------
// Four process inks on white paper: each ink's coverage grows by dot gain, each absorbs
// a share of red, green and blue light (linear), and the light left multiplies.

constexpr double kDotGain = 0.12;  // at 50 %: 62 % coverage
// Rows are inks and columns are red, green and blue. At coverage e an ink lets 1 - share * e of a
// channel through, so full cyan leaves 6 % of red and 94 % of blue. Each share stays below 1, so
// no ink takes a channel to zero and the logarithms in SolveCMY stay finite.
constexpr double kAbsorb[4][3] = {
    {0.94, 0.55, 0.06},  // cyan
    {0.08, 0.90, 0.30},  // magenta
    {0.02, 0.08, 0.92},  // yellow
    {0.97, 0.97, 0.97},  // black
};

// NaN and both infinities become 0, so even positive infinity gives 0 and not 1.
double Clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
// Ink 0.5 gives 0.5 + 0.48 * 0.25 = 0.62. Zero and full ink are unchanged, and the curve rises all
// the way between them, which is what lets Ungain invert it.
double Gain(double v) { return v + 4 * kDotGain * v * (1 - v); }
double Ungain(double e) {
  const double b = 1 + 4 * kDotGain;
  // The smaller root of 0.48 v² - 1.48 v + e = 0; the larger one lies outside the ink range. For e
  // = 0.62 the square root is of 2.1904 - 1.1904 = 1, and (1.48 - 1) / 0.96 gives back 0.5.
  return Clamp01((b - std::sqrt(std::max(0.0, b * b - 16 * kDotGain * e))) / (8 * kDotGain));
}

void LinearToLab(const double rgb[3], double lab[3]) {
  // Linear sRGB light to XYZ relative to D50. The rows add up to the D50 white, so light 1, 1, 1
  // (bare paper) comes out as L* 100 with a* and b* near 0. LabToLinear holds the inverse matrix;
  // the two must change together.
  cmsCIEXYZ xyz{0.4360747 * rgb[0] + 0.3850649 * rgb[1] + 0.1430804 * rgb[2],
                0.2225045 * rgb[0] + 0.7168786 * rgb[1] + 0.0606169 * rgb[2],
                0.0139322 * rgb[0] + 0.0971045 * rgb[1] + 0.7141733 * rgb[2]};
  cmsCIELab out;
  cmsXYZ2Lab(cmsD50_XYZ(), &out, &xyz);
  lab[0] = out.L;
  lab[1] = out.a;
  lab[2] = out.b;
}

void LabToLinear(const cmsCIELab& lab, double rgb[3]) {
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  // Colours outside the sRGB range give values below 0 or above 1 here; the caller has to clamp
  // them.
  rgb[0] = 3.1338561 * xyz.X - 1.6168667 * xyz.Y - 0.4906146 * xyz.Z;
  rgb[1] = -0.9787684 * xyz.X + 1.9161415 * xyz.Y + 0.0334540 * xyz.Z;
  rgb[2] = 0.0719453 * xyz.X - 0.2289914 * xyz.Y + 1.4052427 * xyz.Z;
}

// Takes coverages with dot gain already applied, not ink values. Full cyan and magenta together
// leave 0.06 * 0.92 = 0.0552 of red.
void CoverageToLinear(const double e[4], double rgb[3]) {
  for (int ch = 0; ch < 3; ++ch) {
    double light = 1;
    for (int ink = 0; ink < 4; ++ink) light *= 1 - kAbsorb[ink][ch] * e[ink];
    rgb[ch] = light;
  }
}

// The coverage of cyan, magenta and yellow that leaves the light target (with black's
// share fixed), by Newton's method on the logarithms.
void SolveCMY(const double target[3], double e[4]) {
  // Dividing by black's share k turns each channel into a sum over three inks: the logarithms of
  // what cyan, magenta and yellow let through must add up to want.
  double want[3];
  for (int ch = 0; ch < 3; ++ch) {
    const double k = 1 - kAbsorb[3][ch] * e[3];
    // The darkest light that all three inks at full coverage can leave beside this black. Without
    // black, red goes down to 0.06 * 0.92 * 0.98, about 0.054. Targets darker than that, or
    // lighter than k, are pulled to the nearest reachable value, which also keeps the logarithm
    // away from zero.
    double floor = k;
    for (int ink = 0; ink < 3; ++ink) floor *= 1 - kAbsorb[ink][ch];
    want[ch] = std::log(std::clamp(target[ch], floor + 1e-9, k) / k);
  }
  // Starts from the coverages the caller put in e and improves them in place. If 30 rounds are not
  // enough, the last estimate stands.
  for (int iteration = 0; iteration < 30; ++iteration) {
    double f[3], j[3][3];
    for (int ch = 0; ch < 3; ++ch) {
      f[ch] = -want[ch];
      for (int ink = 0; ink < 3; ++ink) {
        // With e held in 0 to 1, keep is at least 0.06, so neither the logarithm nor the division
        // below meets a zero.
        const double keep = 1 - kAbsorb[ink][ch] * e[ink];
        f[ch] += std::log(keep);
        j[ch][ink] = -kAbsorb[ink][ch] / keep;
      }
    }
    // Cramer's rule on the 3x3 system j * d = f.
    const double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) -
                       j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                       j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
    // With an almost singular matrix the division by det would blow up, so the estimate reached so
    // far is kept.
    if (std::fabs(det) < 1e-12) break;
    double d[3];
    for (int col = 0; col < 3; ++col) {
      double m[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = c == col ? f[r] : j[r][c];
      d[col] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
               det;
    }
    // The largest move after clamping, so an ink held at 0 or 1 counts as settled and does not
    // keep the loop running.
    double step = 0;
    for (int ink = 0; ink < 3; ++ink) {
      const double next = std::clamp(e[ink] - d[ink], 0.0, 1.0);
      step = std::max(step, std::fabs(next - e[ink]));
      e[ink] = next;
    }
    if (step < 1e-7) break;
  }
}

// Called by lcms2 for each node of the CMYK table: 65535 means full ink, and the result is written
// in the 16-bit L*a*b* encoding of version 4 profiles. Returning TRUE lets the sampling go on.
int AToBSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  double cmyk[4], lab[3];
  for (int i = 0; i < 4; ++i) cmyk[i] = in[i] / 65535.0;
  InkModelToLab(cmyk, lab);
  cmsCIELab value{lab[0], lab[1], lab[2]};
  cmsFloat2LabEncoded(out, &value);
  return TRUE;
}

// The way back for each node of the L*a*b* table: linear light, then a black coverage chosen from
// the lightness, then the other three inks solved around it, and last the dot gain taken out.
int BToASampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double rgb[3];
  LabToLinear(lab, rgb);
  for (double& v : rgb) v = Clamp01(v);
  // Black takes over the darkest part of the range.
  const double lightest = std::max({rgb[0], rgb[1], rgb[2]});
  // Black coverage is 0 while the lightest channel is 0.45 or more, 0.5 at 0.225 and 1 at 0. It
  // must be set before SolveCMY, which reads e[3] as fixed and starts the other inks from zero.
  double e[4] = {0, 0, 0, std::clamp((0.45 - lightest) / 0.45, 0.0, 1.0)};
  SolveCMY(rgb, e);
  // SolveCMY works in coverages, while the table holds ink values: coverage 0.62 is stored as ink
  // 0.5.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<cmsUInt16Number>(std::lround(Ungain(e[i]) * 65535));
  return TRUE;
}

cmsStage* IdentityCurves(int32 n) {
  std::vector<cmsToneCurve*> curves(static_cast<size_t>(n));
  for (cmsToneCurve*& c : curves) c = cmsBuildGamma(nullptr, 1.0);
  cmsStage* stage = cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(n), curves.data());
  // The stage keeps its own copies of the curves, so these are freed here.
  for (cmsToneCurve* c : curves) cmsFreeToneCurve(c);
  return stage;
}

// The result belongs to the caller, who frees it with cmsPipelineFree; the stages inserted into it
// go with it.
cmsPipeline* Lut(int32 in, int32 out, int32 grid, cmsSAMPLER16 sampler) {
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(in), static_cast<cmsUInt32Number>(out));
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(grid),
                                          static_cast<cmsUInt32Number>(in), static_cast<cmsUInt32Number>(out), nullptr);
  // Fills the table by calling the sampler once for each node; between nodes lcms2 interpolates.
  cmsStageSampleCLut16bit(clut, sampler, nullptr, 0);
  // Curves, table, curves is a stage order that the ICC table tags can hold. The curves change no
  // value; they are there for the layout.
  cmsPipelineInsertStage(lut, cmsAT_END, IdentityCurves(in));
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  cmsPipelineInsertStage(lut, cmsAT_END, IdentityCurves(out));
  return lut;
}

void Describe(cmsHPROFILE profile, const char* name) {
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", name);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUsetASCII(text, "en", "US", "No copyright, use freely");
  cmsWriteTag(profile, cmsSigCopyrightTag, text);
  cmsMLUfree(text);
}

cmsHPROFILE BuildInkProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  // Set before any tag is written, because lcms2 picks the stored type of a tag by the profile's
  // version.
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  Describe(profile, vlhost::kInkCMYKProfileName);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // 17 nodes on each of four axes make 83,521 samples, and 33 on three axes make 35,937. A finer
  // CMYK grid grows with the fourth power and lengthens the first use of the store.
  cmsPipeline* aToB = Lut(4, 3, 17, AToBSampler);
  cmsPipeline* bToA = Lut(3, 4, 33, BToASampler);
  // Only the tables numbered 0 are written; lcms2 falls back to them for intents that have no
  // table of their own.
  cmsWriteTag(profile, cmsSigAToB0Tag, aToB);
  cmsWriteTag(profile, cmsSigBToA0Tag, bToA);
  cmsPipelineFree(aToB);
  cmsPipelineFree(bToA);
  return profile;
}

// ---- The store ------------------------------------------------------------------------

int32 KindOf(cmsHPROFILE profile) {
  // A profile of another colour space, such as gray, gets -1. It is still listed and can be found
  // by name, but FloatFormat gives 0 for it, so no transform is made.
  switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
      return 0;
    case cmsSigCmykData:
      return 1;
    case cmsSigLabData:
      return kLabKind;
    default:
      return -1;
  }
}

// Profiles are never closed while the session runs: transforms made from them stay.
struct Store {
  // Guards the lists, the defaults and the transform cache. Find and Refresh do not lock; their
  // callers must hold it.
  std::recursive_mutex mutex;
  std::vector<std::unique_ptr<Profile>> builtIn;
  std::vector<std::unique_ptr<Profile>> files;   // every file profile ever read
  std::vector<Profile*> visible;                 // the files of the folder as it is now
  std::string folderSignature;
  // Keyed by the kind as text. Names are kept instead of pointers, so DefaultProfile looks the
  // profile up each time and notices when its file has gone.
  std::map<std::string, std::string> defaults{{"0", vlhost::kSRGBProfileName},
                                              {"1", vlhost::kInkCMYKProfileName}};
  // The key is source number, target number, intent, black point compensation and whether CMYK
  // runs in 0 to 1.
  std::map<std::tuple<int32, int32, int32, bool, bool>, cmsHTRANSFORM> transforms;
  int32 transformsMade = 0;
  // The built-in profiles take 1, 2 and 3, so 0, the initial Profile::value, never names a stored
  // profile.
  int32 nextValue = 1;
  Settings settings;
};

Store& TheStore();

// Kept outside the store and atomic, so it can be read without taking the store's mutex.
std::atomic<uint64> gGeneration{1};

// Takes over the open handle. The store is passed in because TheStore calls this while building
// its static object, when calling TheStore again would re-enter that initialisation. Each Profile
// has its own allocation, so the returned pointer stays valid when the vector grows.
Profile* Add(std::vector<std::unique_ptr<Profile>>& into, Store& s, std::string name, cmsHPROFILE handle,
             std::string file) {
  auto profile = std::make_unique<Profile>();
  profile->name = std::move(name);
  profile->kind = KindOf(handle);
  profile->file = std::move(file);
  profile->handle = handle;
  profile->value = s.nextValue++;
  cmsGetHeaderProfileID(handle, profile->id.data());
  // Many profiles carry an all-zero ID in the header, which means none was computed; then lcms2
  // works out the MD5 and it is read again.
  if (std::all_of(profile->id.begin(), profile->id.end(), [](uint8 b) { return b == 0; }) &&
      cmsMD5computeID(handle))
    cmsGetHeaderProfileID(handle, profile->id.data());
  into.push_back(std::move(profile));
  return into.back().get();
}

Store& TheStore() {
  // Built once, on first use, and never deleted, so profile pointers and handles remain usable up
  // to the end of the process.
  static Store* store = [] {
    auto* s = new Store;
    Add(s->builtIn, *s, vlhost::kSRGBProfileName, cmsCreate_sRGBProfile(), {});
    Add(s->builtIn, *s, vlhost::kLabD50ProfileName, cmsCreateLab4Profile(nullptr), {});
    Add(s->builtIn, *s, vlhost::kInkCMYKProfileName, BuildInkProfile(), {});
    return s;
  }();
  return *store;
}

std::filesystem::path ProfilesFolder() { return FileUtils::GetDataFolder().GetPath() / "Profiles"; }

// 64 MiB.
constexpr std::uintmax_t kMaxProfileBytes = 64u << 20;

std::string DescriptionOf(cmsHPROFILE profile) {
  // A description is cut at 255 characters. If none can be read, the zeroed buffer yields an empty
  // string, and Refresh takes the file name instead.
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  return text;
}

// The folder's profile files, by name; read again when their names, sizes or times change.
void Refresh(Store& s) {
  std::error_code ec;
  const std::filesystem::path folder = ProfilesFolder();
  std::vector<std::filesystem::path> paths;
  // Starting with the folder's path makes the signature differ from the empty initial one, so the
  // first call always gets past the comparison.
  std::string signature = folder.string();
  // A missing folder only sets ec and ends the loop: the list of files is then empty, and no
  // exception is thrown.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".icc" && ext != ".icm") continue;
    paths.push_back(it->path());
  }
  // Directory order is unspecified. Sorting keeps the signature stable between calls and settles
  // which of two files with the same description is listed: the first by path.
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    signature += "\n" + path.filename().string() + " " + std::to_string(std::filesystem::file_size(path, ec)) + " " +
                 std::to_string(std::filesystem::last_write_time(path, ec).time_since_epoch().count());
  }
  if (signature == s.folderSignature) return;
  s.folderSignature = signature;
  ProfilesChanged();
  // Only the visible list is emptied. The Profile objects stay in files, so pointers and numbers
  // handed out earlier still work; every file accepted below is opened anew and gets a new number.
  s.visible.clear();
  for (const auto& path : paths) {
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so an empty or huge file costs nothing.
    if (ec || size == 0 || size > kMaxProfileBytes) continue;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(static_cast<size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) continue;
    // lcms2 copies the block, so bytes may go out of scope while the handle lives on.
    cmsHPROFILE handle = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(size));
    if (!handle) continue;
    std::string name = DescriptionOf(handle);
    if (name.empty()) name = path.stem().string();
    auto taken = [&](const std::string& n) {
      for (const auto& p : s.builtIn)
        if (p->name == n) return true;
      for (const Profile* p : s.visible)
        if (p->name == n) return true;
      return false;
    };
    // Built-in names win over files. Closing is fine at this point, because the handle has not
    // been stored and no transform has been made from it.
    if (taken(name)) {
      cmsCloseProfile(handle);
      continue;
    }
    s.visible.push_back(Add(s.files, s, name, handle, path.string()));
  }
}

// Searches the built-in profiles and the current folder only; a file profile from an earlier
// reading is reached by its number, not by its name.
const Profile* Find(Store& s, const std::string& name) {
  for (const auto& p : s.builtIn)
    if (p->name == name) return p.get();
  for (const Profile* p : s.visible)
    if (p->name == name) return p;
  return nullptr;
}

}  // namespace

uint64 ProfilesGeneration() { return gGeneration.load(); }
void ProfilesChanged() { ++gGeneration; }

void InkModelToLab(const double cmyk[4], double lab[3]) {
  double e[4], rgb[3];
  // Ink values outside 0 to 1 are clamped before the gain is applied, since the gain curve is
  // meant for that range only.
  for (int i = 0; i < 4; ++i) e[i] = Gain(Clamp01(cmyk[i]));
  CoverageToLinear(e, rgb);
  LinearToLab(rgb, lab);
}

const Profile* FindProfile(const std::string& name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  // A known name is answered without touching the disk. A file removed from the folder is
  // therefore still found until an unknown name or AllProfiles causes a new reading.
  if (const Profile* found = Find(s, name)) return found;
  Refresh(s);
  return Find(s, name);
}

const Profile* FindProfileByValue(int32 value) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  // Every profile ever read stays open, so a number given once keeps naming its profile.
  for (const auto& p : s.builtIn)
    if (p->value == value) return p.get();
  for (const auto& p : s.files)
    if (p->value == value) return p.get();
  return nullptr;
}

std::vector<const Profile*> AllProfiles() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  Refresh(s);
  std::vector<const Profile*> all;
  for (const auto& p : s.builtIn) all.push_back(p.get());
  all.insert(all.end(), s.visible.begin(), s.visible.end());
  return all;
}

const Profile* DefaultProfile(int32 kind) {
  if (kind == kLabKind) return FindProfile(vlhost::kLabD50ProfileName);
  if (kind != 0 && kind != 1) return nullptr;
  std::string name;
  {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Copied under the lock, which is released before FindProfile takes it again. Both keys exist
    // from the start, so the lookup adds no entry.
    name = s.defaults[std::to_string(kind)];
  }
  const Profile* p = FindProfile(name);
  // The chosen default may have left the folder, or its name may now belong to a profile of
  // another kind; then the built-in one of the kind steps in.
  if (p && p->kind == kind) return p;
  return FindProfile(kind == 0 ? vlhost::kSRGBProfileName : vlhost::kInkCMYKProfileName);
}

bool SetDefault(int32 kind, const std::string& name) {
  const Profile* p = FindProfile(name);
  // L*a*b* is refused, as is a name of the wrong kind: a CMYK profile offered for kind 0 returns
  // false and changes neither the default nor the generation.
  if (!p || p->kind != kind || (kind != 0 && kind != 1)) return false;
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.defaults[std::to_string(kind)] = name;
  ProfilesChanged();
  return true;
}

cmsUInt32Number FloatFormat(int32 kind) {
  switch (kind) {
    case 0:
      return TYPE_RGB_FLT;
    case 1:
      return TYPE_CMYK_FLT;
    case kLabKind:
      return TYPE_Lab_FLT;
    default:
      // Doubles as the mark of an unsupported kind, which CachedTransform tests for.
      return 0;
  }
}

int32 Channels(int32 kind) { return kind == 1 ? 4 : kind == 0 || kind == kLabKind ? 3 : 0; }

namespace {

// CMYK in 0 to 1: a format of no named space is no ink space to lcms2, which then neither
// multiplies nor divides by 100.
cmsUInt32Number UnitFormat(int32 kind) {
  // Only CMYK differs from FloatFormat: half cyan goes in as 0.5 here and as 50 there.
  return kind == 1 ? FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(4) | BYTES_SH(4) : FloatFormat(kind);
}

cmsHTRANSFORM CachedTransform(const Profile* from, const Profile* to, int32 intent, bool bpc, bool units) {
  // The four ICC rendering intents are 0 to 3.
  if (!from || !to || !FloatFormat(from->kind) || !FloatFormat(to->kind) || intent < 0 || intent > 3) return nullptr;
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  auto key = std::make_tuple(from->value, to->value, intent, bpc, units);
  auto it = s.transforms.find(key);
  if (it != s.transforms.end()) return it->second;
  // Made while the lock is held, so two threads asking for the same transform do not both build
  // it. cmsFLAGS_NOCACHE switches off the transform's one-pixel cache, which matters because one
  // handle is shared by all callers.
  cmsHTRANSFORM transform =
      cmsCreateTransform(from->handle, units ? UnitFormat(from->kind) : FloatFormat(from->kind), to->handle,
                         units ? UnitFormat(to->kind) : FloatFormat(to->kind), static_cast<cmsUInt32Number>(intent),
                         (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0) | cmsFLAGS_NOCACHE);
  if (transform) ++s.transformsMade;
  // A failure is stored as well: the same request then returns null at once and lcms2 is not asked
  // again.
  s.transforms[key] = transform;
  return transform;
}

}  // namespace

cmsHTRANSFORM Transform(const Profile* from, const Profile* to, int32 intent, bool bpc) {
  return CachedTransform(from, to, intent, bpc, false);
}

cmsHTRANSFORM UnitTransform(const Profile* from, const Profile* to, int32 intent, bool bpc) {
  return CachedTransform(from, to, intent, bpc, true);
}

int32 TransformsMade() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.transformsMade;
}

Settings& CurrentSettings() { return TheStore().settings; }

}  // namespace vlcm

namespace vlhost {

std::vector<ProfileInfo> KnownProfiles() {
  std::vector<ProfileInfo> out;
  for (const vlcm::Profile* p : vlcm::AllProfiles()) out.push_back({p->name, p->kind, p->file});
  return out;
}

void* LcmsProfileOf(const std::string& name) {
  const vlcm::Profile* p = vlcm::FindProfile(name);
  // The handle still belongs to the store and is shared with cached transforms, so the caller must
  // not close it.
  return p ? p->handle : nullptr;
}

bool SetDefaultWorkingProfile(int32 kind, const std::string& name) { return vlcm::SetDefault(kind, name); }

std::string GetDefaultWorkingProfile(int32 kind) {
  const vlcm::Profile* p = vlcm::DefaultProfile(kind);
  return p ? p->name : std::string();
}

std::string GetWorkingProfile(IDataBase* db, int32 kind) {
  const vlcm::Profile* p = vlcm::WorkingProfile(db, kind);
  return p ? p->name : std::string();
}

void SetNoColorManagement(bool none) { vlcm::CurrentSettings().noColorManagement = none; }
bool GetNoColorManagement() { return vlcm::CurrentSettings().noColorManagement; }
void SetConversionSuppressed(bool suppressed) { vlcm::CurrentSettings().conversionSuppressed = suppressed; }
void SetColorSettings(int32 intent, bool kptc) {
  vlcm::CurrentSettings().intent = intent;
  vlcm::CurrentSettings().kptc = kptc;
}
int32 CountTransformsMade() { return vlcm::TransformsMade(); }

bool ToDisplayRGB(int32 family, const std::string& profile, const float* values, int32 count, float rgb[3]) {
  if (!values || !rgb) return false;
  if (family == 0) {
    if (count < 1) return false;
    // Gray is converted as three equal sRGB channels; the profile argument is not used for it.
    const float gray[3] = {values[0], values[0], values[0]};
    return ToDisplayRGB(1, vlhost::kSRGBProfileName, gray, 3, rgb);
  }
  // Families 1, 2 and 3 become kinds 0, 1 and 2; any other family is refused. Extra values are
  // ignored, too few return false.
  const int32 kind = family == 1 ? 0 : family == 2 ? 1 : family == 3 ? vlcm::kLabKind : -1;
  if (kind < 0 || count < vlcm::Channels(kind)) return false;
  const vlcm::Profile* from = profile.empty() ? nullptr : vlcm::FindProfile(profile);
  // An empty or unknown name, or a profile of another kind, falls back to the session's default,
  // so the values always match the channel layout of the source.
  if (!from || from->kind != kind) from = vlcm::DefaultProfile(kind);
  const vlcm::Profile* to = vlcm::FindProfile(vlhost::kSRGBProfileName);
  // Fixed to relative colorimetric with black point compensation, whatever the current settings
  // say.
  cmsHTRANSFORM t = vlcm::Transform(from, to, 1, true);
  if (!t) return false;
  float in[4];
  for (int32 i = 0; i < vlcm::Channels(kind); ++i) {
    const float v = std::isfinite(values[i]) ? values[i] : 0.0f;
    // This transform takes CMYK in 0 to 100, so 0.5 becomes 50. RGB stays in 0 to 1, and L*a*b*
    // passes unclamped because its range is different.
    in[i] = kind == 1 ? std::clamp(v, 0.0f, 1.0f) * 100 : kind == 0 ? std::clamp(v, 0.0f, 1.0f) : v;
  }
  cmsDoTransform(t, in, rgb, 1);
  // Float transforms can overshoot for colours the display space cannot hold, hence the clamp on
  // the way out.
  for (int i = 0; i < 3; ++i) rgb[i] = std::isfinite(rgb[i]) ? std::clamp(rgb[i], 0.0f, 1.0f) : 0.0f;
  return true;
}

}  // namespace vlhost
