// Converters of document log data written by older versions, one step each.
#include "documents/DocumentLogConverters.h"

#include <algorithm>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/DocErrorIDs.h"
#include "vellora/GlobalTime.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/InterfacePtr.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace {

// One of these two values becomes the fifth Int16 of each entry converted from 4.1.
constexpr int16 kRomanFeatureSet = 0x100;
constexpr int16 kJapaneseFeatureSet = 0x101;
constexpr int32 kJapaneseLegacyMajor = 2;

// Data from 4.1 stores no flag count, so the number to read is fixed here. The later steps read
// the count from the stream.
constexpr int32 kFlagsOf41 = 9;
constexpr int32 kFlagsWrittenFrom41 = 13;
constexpr int32 kFlagsWrittenFrom515 = 14;
constexpr int32 kFlagsWrittenFrom516 = 15;

// The least bytes one old entry takes: four Int32 and a time (4.1), or eight Int16 and a
// time (4.2 to 5.16).
constexpr int32 kEntryBytes41 = 4 * 4 + 8;
constexpr int32 kEntryBytes42 = 8 * 2 + 8;
constexpr int32 kFlagBytes = 2;

// A bad state on either stream ends the conversion and is put on out, so a caller looking only at
// out sees a read failure too.
bool Failed(IRvStream* in, IRvStream* out) {
  if (in->GetStreamState() < kStreamStateBad && out->GetStreamState() < kStreamStateBad) return false;
  out->SetError(kStreamBadData);
  return true;
}

// A count read from in, bounded by what remains of it, written to out.
int32 CopyCount(IRvStream* in, IRvStream* out, int32 bytesPerElement) {
  int32 n = 0;
  in->XferCount(n, bytesPerElement);
  out->XferInt32(n);
  return n;
}

int16 CopyInt16(IRvStream* in, IRvStream* out) {
  int16 value = 0;
  in->XferInt16(value);
  out->XferInt16(value);
  return value;
}

void CopyTime(IRvStream* in, IRvStream* out) {
  GlobalTime time;
  time.ReadWrite(in);
  time.ReadWrite(out);
}

// Taking the value by copy gives XferInt16 a variable to refer to, so callers can pass a cast.
void WriteInt16(IRvStream* out, int16 value) { out->XferInt16(value); }

// Writes exactly `written` flags: the first of the stored ones, then false; stored
// flags past that are read and dropped.
void CopyFlags(IRvStream* in, IRvStream* out, int32 stored, int32 written) {
  // With 9 stored and 13 written, flags 0 to 8 are copied and 9 to 12 are false. With 16 stored
  // and 14 written, the last two are still read, which leaves in just past the flags.
  for (int32 i = 0; i < std::max(stored, written); ++i) {
    bool16 flag = kFalse;
    if (i < stored) in->XferBool(flag);
    if (i < written) out->XferBool(flag);
  }
}

void CopyStoredFlags(IRvStream* in, IRvStream* out, int32 written) {
  int32 stored = 0;
  in->XferCount(stored, kFlagBytes);
  // The count written is the new one, not the stored one, and must match the number of flags
  // CopyFlags writes next.
  out->XferInt32(written);
  CopyFlags(in, out, stored, written);
}

// A minor below 5 becomes a third number: 4 and 2 give "4.0.2", while 5 and 16 give "5.16".
RvString VersionText(int16 major, int16 minor) {
  RvString text;
  text.AppendNumber(major);
  text.Append(".");
  if (minor < 5) text.Append("0.");
  text.AppendNumber(minor);
  return text;
}

// The major version of the legacy plug-in that the content record of the database being
// converted holds; none outside a conversion, or when the record has no such plug-in.
std::optional<int32> RecordedLegacyMajor() {
  ISession* session = GetExecutionContextSession();
  if (!session) return std::nullopt;
  InterfacePtr<IConversionMgr> conversion(session, UseDefaultIID());
  IDataBase* db = conversion ? conversion->GetDataBase() : nullptr;
  if (!db) return std::nullopt;
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  InterfacePtr<IContentMgr> content(access ? access->QueryContentMgr() : nullptr);
  PluginContentInfo info;
  if (!content || !content->GetPluginInfo(kQuireLegacyPluginID, &info)) return std::nullopt;
  return info.major;
}

}  // namespace

// An empty optional equals no number, so an unknown major gives the Roman set, as does any major
// other than 2.
int16 FeatureSetOfLegacyContent(std::optional<int32> recordedLegacyMajor) {
  return recordedLegacyMajor == kJapaneseLegacyMajor ? kJapaneseFeatureSet : kRomanFeatureSet;
}

bool16 ConvertDocumentLogFrom41(IRvStream* in, IRvStream* out) {
  return ConvertDocumentLogFrom41(in, out, FeatureSetOfLegacyContent(RecordedLegacyMajor()));
}

bool16 ConvertDocumentLogFrom41(IRvStream* in, IRvStream* out, int16 featureSet) {
  // The leading Int16 has no place in the newer layout; it is read only to reach the count.
  int16 ignored = 0;
  in->XferInt16(ignored);
  const int32 n = CopyCount(in, out, kEntryBytes41);
  for (int32 i = 0; i < n && !Failed(in, out); ++i) {
    int32 kind = 0, platform = 0, appMajor = 0, appMinor = 0;
    in->XferInt32(kind);
    in->XferInt32(platform);
    in->XferInt32(appMajor);
    in->XferInt32(appMinor);
    GlobalTime time;
    time.ReadWrite(in);
    // The order is the eight-Int16 layout that the later steps read; the version sits sixth and
    // seventh, where ConvertDocumentLogFrom516 picks it up.
    for (int32 value : {kind, platform, 0, 0, static_cast<int32>(featureSet), appMajor, appMinor, 0})
      WriteInt16(out, static_cast<int16>(value));
    time.ReadWrite(out);
    // Entries of kind 3 carry two more Int32 after the time. They must be consumed, or the next
    // entry would be read 8 bytes early.
    if (kind != 3) continue;
    int32 dropped = 0;
    in->XferInt32(dropped);
    in->XferInt32(dropped);
  }
  int32 flags = kFlagsWrittenFrom41;
  out->XferInt32(flags);
  CopyFlags(in, out, kFlagsOf41, kFlagsWrittenFrom41);
  // The loop tests the streams only before an entry, so this call catches a failure in the last
  // entry or the flags.
  return Failed(in, out) ? kFalse : kTrue;
}

bool16 ConvertDocumentLogFrom515(IRvStream* in, IRvStream* out) {
  const int32 n = CopyCount(in, out, kEntryBytes42);
  for (int32 i = 0; i < n && !Failed(in, out); ++i) {
    // Entries pass through unchanged in this step; only the flags grow, so 13 stored ones gain a
    // false fourteenth.
    for (int field = 0; field < 8; ++field) CopyInt16(in, out);
    CopyTime(in, out);
  }
  CopyStoredFlags(in, out, kFlagsWrittenFrom515);
  return Failed(in, out) ? kFalse : kTrue;
}

bool16 ConvertDocumentLogFrom516(IRvStream* in, IRvStream* out) {
  const int32 n = CopyCount(in, out, kEntryBytes42);
  for (int32 i = 0; i < n && !Failed(in, out); ++i) {
    // The new entry is five Int16, the version as a string in place of its two numbers, the
    // remaining Int16 and the time.
    for (int field = 0; field < 5; ++field) CopyInt16(in, out);
    int16 major = 0, minor = 0;
    in->XferInt16(major);
    in->XferInt16(minor);
    RvString version = VersionText(major, minor);
    version.ReadWrite(out);
    CopyInt16(in, out);
    CopyTime(in, out);
  }
  CopyStoredFlags(in, out, kFlagsWrittenFrom516);
  return Failed(in, out) ? kFalse : kTrue;
}
