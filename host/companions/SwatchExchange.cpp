// The swatch exchange service: the file format, the load of a file into a swatch list and
// the write of swatches to a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchExchange.h"
#include "BoundedReader.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/NoFollow.h"
#include "vlhost/Strings.h"
#include "vlhost/SwatchExchangeFile.h"

namespace fs = std::filesystem;

namespace vlhost {
namespace {

// Parse requires these four bytes at the start, and BeginsAsOurs uses them to recognize a file
// whatever its extension.
constexpr char kMagic[4] = {'V', 'L', 'S', 'W'};
// The smallest swatch: a one-byte name, three bytes of type, model and space, a value
// count, a tint, an empty base name and an ink count. Counts are never trusted beyond
// what that many bytes could hold.
constexpr size_t kSmallestSwatch = 2 + 1 + 3 + 4 + 8 + 2 + 4;

using Reader = BoundedReader;

// Reads the fields in the order in which WriteSwatchExchange puts them, so a change to one needs
// the same change in the other. On false the reader holds the reason, and the record may be partly
// filled.
bool ParseSwatch(Reader& in, SwatchExchangeRecord& s, uint32_t index) {
  uint8_t type = 0, model = 0, space = 0;
  uint32_t values = 0, inks = 0;
  if (!in.String(s.name, "a swatch's name")) return false;
  // The index counts from 0 and the message from 1, so index 0 is reported as swatch 1. Later
  // messages can use the name instead.
  if (s.name.empty()) return in.Fail("swatch " + std::to_string(index + 1) + " has no name");
  const std::string who = "swatch “" + s.name + "”";
  if (!in.U8(type, "a swatch's type") || !in.U8(model, "a swatch's color model") ||
      !in.U8(space, "a swatch's color space"))
    return false;
  s.type = type;
  s.model = model;
  s.space = space;
  if (type > kMixedInkGroupColorType) return in.Fail(who + " has an unknown type " + std::to_string(type));
  if (model > kMixedInkColorModel) return in.Fail(who + " has an unknown color model " + std::to_string(model));
  const bool mixed = model == kMixedInkColorModel;
  // A mixed ink must have the mixed ink space. Any other model needs a space with a known number
  // of stored values, where a count of 0 means the space is not known.
  if (mixed ? space != kMixedInkColorSpace : StoredValueCount(space) == 0)
    return in.Fail(who + " has a color space " + std::to_string(space) + " that does not go with its model");
  // Each value takes eight bytes. The count is checked against that before the resize, so a
  // damaged count cannot ask for a huge allocation.
  if (!in.Count(values, 8, "values")) return false;
  s.values.resize(values);
  for (uint32_t i = 0; i < values; ++i) {
    if (!in.Real(s.values[i], "a color value")) return false;
    // A mixed ink holds one value per ink and not the channels of a color space, so its values are
    // checked against the range for RGB.
    if (!StoredValueInRange(mixed ? kRGBColorSpace : s.space, i, s.values[i]))
      return in.Fail(who + " has a color value out of its range");
  }
  if (!in.Real(s.tint, "a swatch's tint") || !in.String(s.baseName, "a swatch's base name")) return false;
  // Exactly -1 means no tint. The exact comparison holds because Describe sets that very value
  // before a record is written.
  const bool noTint = s.tint == -1;
  if (!noTint && !(std::isfinite(s.tint) && s.tint >= 0 && s.tint <= 100))
    return in.Fail(who + " has a tint out of its range");
  // Tint and base come together or not at all: 50 with a base and -1 without one pass, while 50
  // without a base and -1 with one are refused.
  if (noTint != s.baseName.empty()) return in.Fail(who + " has a tint without a base, or a base without a tint");
  // An ink's name takes at least the two bytes of its length, which bounds the count.
  if (!in.Count(inks, 2, "inks")) return false;
  s.inkNames.resize(inks);
  for (uint32_t i = 0; i < inks; ++i) {
    if (!in.String(s.inkNames[i], "an ink's name")) return false;
    if (s.inkNames[i].empty()) return in.Fail(who + " names an ink without a name");
  }
  // A mixed ink needs at least one ink and as many values as inks, so two inks with three values
  // are refused. Other models may name no inks.
  if (mixed ? inks == 0 || values != inks : inks != 0)
    return in.Fail(who + (mixed ? " has not one value per ink" : " names inks but is no mixed ink"));
  // This can only be tested once the space is known to be valid; a mixed ink has had its count
  // compared with its inks above.
  if (!mixed && values != StoredValueCount(s.space)) return in.Fail(who + " has not the values of its color space");
  return true;
}

// Tells three failures apart by code: a wrong mark, another version, and damage. Swatches are
// appended as they are read, so content can be partly filled on failure; callers pass a local one
// and hand it on only after success.
ErrorCode Parse(std::span<const uint8_t> bytes, SwatchExchangeContent& content, std::string& why) {
  Reader in(bytes);
  char magic[4] = {};
  if (!in.Bytes(magic, 4, "its mark") || std::memcmp(magic, kMagic, 4) != 0) {
    why = "it is not a swatch exchange file";
    return kSwatchExchangeNotOursError;
  }
  uint16_t version = 0;
  if (!in.U16(version, "its version")) {
    why = in.Why();
    return kSwatchExchangeDamagedError;
  }
  if (version != kSwatchExchangeVersion) {
    why = "its version " + std::to_string(version) + " is newer than this one";
    return kSwatchExchangeNewerError;
  }
  uint32_t count = 0;
  // A swatch takes at least 2+1+3+4+8+2+4 = 24 bytes, so ten swatches need at least 240 bytes
  // after the count.
  bool read = in.Count(count, kSmallestSwatch, "swatches");
  for (uint32_t i = 0; read && i < count; ++i) {
    SwatchExchangeRecord swatch;
    read = ParseSwatch(in, swatch, i);
    if (read) content.swatches.push_back(std::move(swatch));
  }
  // Leftover bytes mean that the count and the data disagree, so the whole file is refused even
  // though every swatch was read.
  if (read && in.Remaining() != 0) read = in.Fail("bytes follow its last swatch");
  if (read) return kSuccess;
  why = in.Why();
  return kSwatchExchangeDamagedError;
}

// Numbers are stored low byte first whatever the machine's own order: 0x0102 becomes the bytes 02
// 01.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The bit pattern of the double is stored unchanged in eight bytes, low half first, so a value
// reads back exactly.
void PutReal(std::vector<uint8_t>& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  PutU32(out, static_cast<uint32_t>(bits));
  PutU32(out, static_cast<uint32_t>(bits >> 32));
}
// The length goes first in two bytes and counts bytes, not characters, so at most 65535 bytes of
// the string are written.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
  const size_t n = std::min<size_t>(s.size(), 0xffff);
  PutU16(out, static_cast<uint16_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Sets the global error with its message and returns the same code, so callers can refuse in one
// return statement. outWhy may be null.
ErrorCode Refuse(ErrorCode code, const std::string& what, const std::string& why, std::string* outWhy) {
  const std::string text = what + (code == kSwatchExchangeDamagedError ? " is damaged: " : " cannot be loaded: ") + why;
  if (outWhy) *outWhy = text;
  RvString message(text, RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(code, &message);
  return code;
}

}  // namespace

// Parses into a local content, so the caller gets either all the swatches or an empty content,
// never part of a file.
ErrorCode ReadSwatchExchange(std::span<const uint8_t> bytes, SwatchExchangeContent* out, std::string* why) {
  SwatchExchangeContent content;
  std::string reason;
  if (const ErrorCode code = Parse(bytes, content, reason); code != kSuccess) {
    if (out) *out = SwatchExchangeContent{};
    return Refuse(code, "the swatch exchange file", reason, why);
  }
  if (out) *out = std::move(content);
  return kSuccess;
}

ErrorCode ReadSwatchExchangeFile(const fs::path& file, SwatchExchangeContent* out, std::string* why) {
  // Emptied before anything can fail, so each refusal below leaves the caller with no swatches.
  if (out) *out = SwatchExchangeContent{};
  const std::string what = "the swatch exchange file “" + file.filename().string() + "”";
  const int fd = OpenWithoutLinks(file, O_RDONLY | O_CLOEXEC);
  // The text in what is built before the file is opened, so no other call comes between the failed
  // open and this use of errno.
  if (fd < 0) return Refuse(kSwatchExchangeReadError, what, std::strerror(errno), why);
  struct stat info {};
  std::vector<uint8_t> bytes;
  bool ok = ::fstat(fd, &info) == 0;
  // The size is compared with the limit before the buffer is allocated.
  const bool tooLarge = ok && static_cast<std::uintmax_t>(info.st_size) > kLargestSwatchExchangeFile;
  if (ok && !tooLarge) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t at = 0;
    while (ok && at < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
      // A read interrupted by a signal has taken nothing and is tried again; other errors end the
      // loop.
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 bytes before the buffer is full means that the file became shorter after
      // fstat, and this counts as a failure. An empty file skips the loop and is refused by Parse
      // for its missing mark.
      ok = n > 0;
      if (ok) at += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  // The refusals wait until the descriptor is closed, so no path leaks it.
  if (tooLarge) return Refuse(kSwatchExchangeReadError, what, "it is too large for a swatch exchange file", why);
  if (!ok) return Refuse(kSwatchExchangeReadError, what, "it cannot be read", why);
  SwatchExchangeContent content;
  std::string reason;
  if (const ErrorCode code = Parse(bytes, content, reason); code != kSuccess) return Refuse(code, what, reason, why);
  if (out) *out = std::move(content);
  return kSuccess;
}

// Writes the content without checking it; Describe makes sure beforehand that a record can be read
// back. With no swatches the result is the 10 bytes of mark, version and count.
std::vector<uint8_t> WriteSwatchExchange(const SwatchExchangeContent& content) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  PutU16(out, kSwatchExchangeVersion);
  PutU32(out, static_cast<uint32_t>(content.swatches.size()));
  for (const SwatchExchangeRecord& s : content.swatches) {
    PutString(out, s.name);
    out.push_back(static_cast<uint8_t>(s.type));
    out.push_back(static_cast<uint8_t>(s.model));
    out.push_back(static_cast<uint8_t>(s.space));
    PutU32(out, static_cast<uint32_t>(s.values.size()));
    for (double v : s.values) PutReal(out, v);
    PutReal(out, s.tint);
    PutString(out, s.baseName);
    PutU32(out, static_cast<uint32_t>(s.inkNames.size()));
    for (const std::string& ink : s.inkNames) PutString(out, ink);
  }
  return out;
}

}  // namespace vlhost

namespace {

using vlhost::SwatchExchangeContent;
using vlhost::SwatchExchangeRecord;

constexpr ImplementationID kSwatchExchangeImpl{0xf3e00};

// A null database or an invalid UID gives a null pointer, so a caller can ask for the interfaces
// of a base that may not exist and test only the result.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

RvString Text(const std::string& s) { return RvString(s, RvString::kNoTranslate); }

bool IsExchangeName(const VlFile& file) {
  std::string ext = file.GetPath().extension().string();
  // The cast to unsigned char matters because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char. An extension of .VLSW is matched too.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".vlsw";
}

bool BeginsAsOurs(const VlFile& file) {
  const int fd = vlhost::OpenWithoutLinks(file.GetPath(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  // A file shorter than four bytes gives a short read and is not recognized.
  const bool ours = ::read(fd, magic, 4) == 4 && std::memcmp(magic, vlhost::kMagic, 4) == 0;
  ::close(fd);
  return ours;
}

// One record of a swatch: its color as it is, its tint and base, a mixed ink's inks.
bool Describe(IDataBase* db, UID uid, SwatchExchangeRecord& out) {
  if (db->GetClass(uid) != kColorBoss) return false;
  InterfacePtr<IRenderingObject> rendering = At<IRenderingObject>(db, uid);
  InterfacePtr<IColorData> color = At<IColorData>(db, uid);
  InterfacePtr<IInkData> inks = At<IInkData>(db, uid);
  InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, uid);
  if (!rendering || !color || !inks || !overrides) return false;
  out.name = RvString(rendering->GetSwatchName()).GetUTF8String();
  InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(db, uid, kBaseUIDDataIID);
  // For a color without a base this is null, which matters only in the tint branch below.
  InterfacePtr<IRenderingObject> baseRendering = At<IRenderingObject>(db, base ? base->GetUID() : kInvalidUID);
  out.type = overrides->GetColorType();
  out.model = inks->GetColorModel();
  out.space = color->GetColorSpace();
  out.values.assign(color->GetComponents().begin(), color->GetComponents().end());
  out.tint = overrides->GetTint();
  // The stored tint may be slightly off -1, so it is compared with a tolerance and set to exactly
  // -1, as ParseSwatch expects. A tint of -0.999999999 is off by 1e-9 and counts as none.
  if (std::fabs(out.tint + 1) < 1e-8) {
    out.tint = -1;
  } else {
    // A tint is loaded by the name of its base, so one whose base cannot be found is not written.
    if (!baseRendering) return false;
    out.baseName = RvString(baseRendering->GetSwatchName()).GetUTF8String();
    // A tint is named after its base and carries the base's color.
    if (out.name.empty()) out.name = out.baseName;
    InterfacePtr<IColorData> baseColor = At<IColorData>(db, base->GetUID());
    InterfacePtr<IInkData> baseInks = At<IInkData>(db, base->GetUID());
    if (!baseColor || !baseInks) return false;
    out.model = baseInks->GetColorModel();
    out.space = baseColor->GetColorSpace();
    out.values.assign(baseColor->GetComponents().begin(), baseColor->GetComponents().end());
  }
  // Only normal colors are written, just as Loader skips records of other types.
  if (out.name.empty() || out.type != kNormalColorType) return false;
  if (out.model < kProcessColorModel || out.model > kMixedInkColorModel) return false;
  if (out.model == kMixedInkColorModel)
    for (UID ink : inks->GetInkUIDs()) {
      InterfacePtr<IRvInkBossData> data = At<IRvInkBossData>(db, ink);
      if (!data) return false;
      out.inkNames.push_back(RvString(data->GetInkName()).GetUTF8String());
    }
  // What the file could not read back is left out.
  const std::vector<uint8_t> bytes = vlhost::WriteSwatchExchange(SwatchExchangeContent{{out}});
  SwatchExchangeContent check;
  // Reading back a bad record sets the global error. This restores the earlier state, so a swatch
  // that is left out does not put the caller under an error.
  GlobalErrorStatePreserver keep;
  return vlhost::ReadSwatchExchange(bytes, &check) == kSuccess;
}

class Writer {
 public:
  Writer(IDataBase* db, ISwatchList* list) : fDB(db), fList(list) {}

  // Bases before their tints, and the spot colors of a mixed ink's inks before it.
  void Add(UID uid, int depth = 0) {
    // The list of finished UIDs keeps a swatch from being written twice, and the depth limit
    // bounds the recursion along a long chain of bases.
    if (depth > 64 || std::find(fDone.begin(), fDone.end(), uid) != fDone.end()) return;
    // Marked before the recursion below, so swatches that refer to each other in a circle end it.
    // A swatch that Describe turns down is not tried again either.
    fDone.push_back(uid);
    SwatchExchangeRecord record;
    if (!Describe(fDB, uid, record)) return;
    if (!record.baseName.empty()) {
      InterfacePtr<IPersistUIDData> base = At<IPersistUIDData>(fDB, uid, kBaseUIDDataIID);
      if (base) Add(base->GetUID(), depth + 1);
    }
    if (record.model == kMixedInkColorModel) {
      Utils<IInkUtils> inkUtils;
      InterfacePtr<IInkData> inks = At<IInkData>(fDB, uid);
      for (UID ink : inks ? inks->GetInkUIDs() : UIDList()) {
        // A null list is passed on as it is; a spot color counts only if it lies in the same
        // database and is not the swatch being added.
        const UIDRef spot = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(fDB, ink), fList) : UIDRef::gNull;
        if (spot.GetDataBase() == fDB && spot.GetUID() != kInvalidUID && spot.GetUID() != uid)
          Add(spot.GetUID(), depth + 1);
      }
    }
    // Appended after the recursion, which gives the order Loader needs. If a tint is added first,
    // its base is written, then the tint, and a later Add of the base returns at once.
    fContent.swatches.push_back(std::move(record));
  }
  const SwatchExchangeContent& Content() const { return fContent; }

 private:
  IDataBase* fDB;
  ISwatchList* fList;
  std::vector<UID> fDone;
  SwatchExchangeContent fContent;
};

// Compares a swatch in the list with a record that has no base. A tint in the list never matches,
// even if its values agree.
bool SameColor(IDataBase* db, UID uid, const SwatchExchangeRecord& r, const UIDList& inkUIDs) {
  if (db->GetClass(uid) != kColorBoss) return false;
  InterfacePtr<IColorData> color = At<IColorData>(db, uid);
  InterfacePtr<IInkData> inks = At<IInkData>(db, uid);
  InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, uid);
  if (!color || !inks || !overrides) return false;
  if (overrides->GetColorType() != kNormalColorType || std::fabs(overrides->GetTint() + 1) >= 1e-8) return false;
  if (inks->GetColorModel() != r.model || color->GetColorSpace() != r.space) return false;
  const Q7Vector<RvReal>& values = color->GetComponents();
  if (values.size() != r.values.size()) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (std::fabs(values[i] - r.values[i]) >= 1e-8) return false;
  // Equal values are not enough for a mixed ink, since the same amounts of other inks make another
  // color.
  return r.model != kMixedInkColorModel || inks->GetInkUIDs() == inkUIDs;
}

class Loader {
 public:
  Loader(ISwatchList* list, const std::string& file) : fList(list), fDB(::GetDataBase(list)), fFile(file) {
    fInks = InterfacePtr<IInkList>(list, kInkListIID);
  }

  // Works through the records in file order and stops at the first failure. A base must come
  // before its tints unless the list already has it. Swatches made before a failure are not
  // removed here; that is left to the caller's command sequence.
  ErrorCode Load(const SwatchExchangeContent& content) {
    Utils<ISwatchUtils> utils;
    if (!utils || !fDB || !fInks) return Fail(kFailure, "the list cannot take swatches");
    for (const SwatchExchangeRecord& r : content.swatches) {
      // The list's own reserved swatches stay as they are.
      if (r.type != kNormalColorType) continue;
      const ErrorCode code = r.baseName.empty() ? LoadColor(*utils.get(), r) : LoadTint(*utils.get(), r);
      if (code != kSuccess) return code;
    }
    return kSuccess;
  }

 private:
  ErrorCode Fail(ErrorCode code, const std::string& why) {
    // An error already set by a failing command is kept, since it tells more than the general text
    // here. An unresolved name always replaces it. The code returned is the global one, so it can
    // differ from the one passed in.
    if (code == kSwatchExchangeUnresolvedError || ErrorUtils::RvGetGlobalErrorCode() == kSuccess) {
      RvString message(
          "the swatch exchange file “" + fFile + "” cannot be loaded: " + why, RvString::kNoTranslate);
      ErrorUtils::RvSetGlobalErrorCode(code, &message);
    }
    return ErrorUtils::RvGetGlobalErrorCode();
  }

  // The file's own colors come first, because a loaded color may have received another name. If
  // the list has a different “Red”, the file's “Red” is made under a unique name, and a tint of
  // “Red” must still find that new swatch and not the old one.
  UID Named(const std::string& name) {
    if (auto it = fLoaded.find(name); it != fLoaded.end()) return it->second;
    const UIDRef found = fList->FindSwatchByName(Text(name));
    return found.GetDataBase() == fDB ? found.GetUID() : kInvalidUID;
  }

  ErrorCode LoadTint(ISwatchUtils& utils, const SwatchExchangeRecord& r) {
    const UID base = Named(r.baseName);
    if (base == kInvalidUID) return Fail(kSwatchExchangeUnresolvedError, "it tints “" + r.baseName + "”, which is not there");
    // Only the base and the amount are passed on; the name and the values that the file gives for
    // the tint are not used.
    if (utils.GetOrCreateTintSwatch(UIDRef(fDB, base), r.tint) == kInvalidUID)
      return Fail(kFailure, "a tint of “" + r.baseName + "” could not be made");
    return kSuccess;
  }

  ErrorCode LoadColor(ISwatchUtils& utils, const SwatchExchangeRecord& r) {
    UIDList inkUIDs(fDB);
    for (const std::string& name : r.inkNames) {
      // Inks are looked up and not made here. That is why Writer puts the spot colors of a mixed
      // ink before it.
      const UIDRef ink = fInks->FindInkByName(Text(name));
      if (ink.GetUID() == kInvalidUID)
        return Fail(kSwatchExchangeUnresolvedError, "“" + r.name + "” mixes the ink “" + name + "”, which is not there");
      inkUIDs.Append(ink.GetUID());
    }
    // The swatch of the name, when it is this color, is the one loaded.
    const UIDRef existing = fList->FindSwatchByName(Text(r.name));
    if (existing.GetDataBase() == fDB && existing.GetUID() != kInvalidUID &&
        SameColor(fDB, existing.GetUID(), r, inkUIDs)) {
      // A reused swatch is recorded as well, so that later tints resolve to it by the file's name.
      fLoaded[r.name] = existing.GetUID();
      return kSuccess;
    }
    // The name is kept if it is free. If another color has it, a unique one is made from it, so
    // the swatch in the list is neither changed nor replaced.
    const RvString name = existing.GetUID() == kInvalidUID
                              ? Text(r.name)
                              : utils.GetUniqueSwatchName(fList, Text(r.name), Text(""), kFalse, kFalse, nullptr);
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<IRenderingObject> object(paint ? paint->CreateRenderingObject(kColorBoss, 0) : nullptr);
    InterfacePtr<IColorData> color(object, kColorDataIID);
    InterfacePtr<IInkData> inkData(object, kInkDataIID);
    if (!object || !color || !inkData) return Fail(kFailure, "no color could be made");
    color->SetColorData(r.space, Q7Vector<RvReal>(r.values.begin(), r.values.end()));
    inkData->SetColorModel(r.model);
    // The UIDs are those found in the target list, in the order of the file's ink names, which is
    // also the order of the values.
    if (r.model == kMixedInkColorModel) inkData->SetInkUIDs(inkUIDs);
    object->SetSwatchName(name);
    object->SetVisibility(kTrue);
    const UID made = utils.CreateSwatch(kColorBoss, object.get(), fDB, kFalse, 0);
    if (made == kInvalidUID) return Fail(kFailure, "“" + r.name + "” could not be made");
    // The key is the name in the file, not the name the swatch was given, because tints in the
    // file refer to the former.
    fLoaded[r.name] = made;
    return kSuccess;
  }

  ISwatchList* fList;
  IDataBase* fDB;
  std::string fFile;
  InterfacePtr<IInkList> fInks;
  std::map<std::string, UID> fLoaded;  // the file's names of the colors loaded
};

class SwatchExchange : public CRvUnknown<ISwatchExchange> {
 public:
  using CRvUnknown::CRvUnknown;

  // Either sign is enough. A file with the extension but other content is accepted here and then
  // refused with a message when it is loaded.
  bool16 AcceptsFile(const VlFile& file) override { return BeginsAsOurs(file) || IsExchangeName(file) ? kTrue : kFalse; }

  ErrorCode LoadSwatches(const VlFile& file, ISwatchList* target) override {
    SwatchExchangeContent content;
    // The file is read and checked in full before the command sequence begins, so a damaged one
    // changes nothing in the list.
    if (const ErrorCode code = vlhost::ReadSwatchExchangeFile(file.GetPath(), &content); code != kSuccess) return code;
    if (!target) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kFailure;
    }
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(RvString("Load Swatches", RvString::kTranslateDuringCall));
    const ErrorCode code = Loader(target, file.GetPath().filename().string()).Load(content);
    // The sequence ends under the error, which rolls back what was loaded.
    if (code != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(code);
    CmdUtils::EndCommandSequence(sequence);
    return code;
  }

  // Swatches that cannot be described are left out without an error; the result tells only whether
  // the file was written.
  bool16 WriteSwatches(const VlFile& file, const UIDList& swatches) override {
    IDataBase* db = swatches.GetDataBase();
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
    Writer writer(db, list.get());
    if (db)
      for (UID uid : swatches) writer.Add(uid);
    return Write(file.GetPath(), vlhost::WriteSwatchExchange(writer.Content())) ? kTrue : kFalse;
  }

 private:
  // A whole new file takes the old one's place, or nothing changes.
  static bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The temporary file lies in the target's own directory, so the rename stays within one file
    // system and replaces the old file in one step. For a.vlsw it is .a.vlsw.vlsw-new.
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".vlsw-new");
    const int fd = vlhost::OpenWithoutLinks(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t at = 0;
    while (ok && at < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
      if (n < 0 && errno == EINTR) continue;
      // A write may take only part of the bytes, so the loop goes on from where it stopped; a
      // result of 0 ends it as a failure.
      ok = n > 0;
      if (ok) at += static_cast<size_t>(n);
    }
    if (fd >= 0) {
      // The data is flushed before the rename, so the final name does not come to stand for
      // unwritten content. The calls stand to the left of ok so that they run even after a failed
      // write, and the descriptor is closed in any case.
      ok = ::fsync(fd) == 0 && ok;
      ok = ::close(fd) == 0 && ok;
    }
    std::error_code ec;
    if (ok && !vlhost::IsRefusedLink(path)) {
      fs::rename(temporary, path, ec);
      ok = !ec;
    } else {
      ok = false;
    }
    if (ok) return true;
    // Removed only if this call opened it; the error code of the removal is ignored, as the write
    // has failed already.
    if (fd >= 0) fs::remove(temporary, ec);
    RvString message("the swatch exchange file “" + path.filename().string() + "” could not be written",
                     RvString::kNoTranslate);
    ErrorUtils::RvSetGlobalErrorCode(kSwatchExchangeWriteError, &message);
    return false;
  }
};

VL_HOST_IMPLEMENTATION(SwatchExchange, kSwatchExchangeImpl);

}  // namespace
