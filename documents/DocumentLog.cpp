// The document's log of events: adding entries within the cap, the stored form, and the
// report text.
#include <algorithm>
#include <array>
#include <memory>

#include "documents/IDocumentLog.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ISessionLocaleInfo.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/ObjectModel.h"
#include "vellora/Q7Vector.h"
#include "vellora/StringUtils.h"

namespace {

// Keeps a list of timestamped entries and, beside it, one flag per event kind telling whether that
// kind ever occurred. AddEvent marks the object dirty, makes room under the cap, then appends a
// new entry and sets its flag. Trimming removes entries but not flags, so the two may disagree and
// queries must pick the right one. ReadWrite moves both through a stream, with one shared routine
// per entry for both directions. The report prints the flags first and then the surviving entries.
constexpr ImplementationID kDocumentLogImpl{0x1d8};
// Serves as the starting cap and as the capacity reserved up front; SetMaxEvents changes only the
// cap.
constexpr int32 kDefaultMaxEvents = 256;
constexpr int16 kNewEntryBuild = 333;
// Kind, platform, platform major and minor, feature set, the version string's count,
// build and time: the least one stored entry takes.
constexpr int32 kStoredEntryMinBytes = 5 * 2 + 4 + 2 + 8;
constexpr int32 kStoredFlagBytes = 2;

// Indexed by event kind. Kinds are stored as numbers and flags by position, so new names go at the
// end; reordering would relabel entries in saved documents. The strings are also translation keys,
// so changing a spelling changes the key.
constexpr std::array<const char*, kDocumentLogEventKindCount> kEventNames{
    "NoEvent",
    "RecoveredFile",
    "RecoveredMiniSave",
    "Converted",
    "Open As Copy",
    "Open Missing Plug-ins",
    "Save As",
    "Created",
    "Transfered",
    "Converted from Quadrant Press",
    "Converted from Typeloom",
    "Book - sync",
    "Book -  repaginate",
    "Opened from Vellora Interchange",
    "Most recent Save",
    "Book - update cross reference",
    "Open a Clone",
};

// Indexed by the stored platform number, so the order is fixed by saved entries.
constexpr std::array<const char*, 4> kPlatformNames{"Macintosh", "Windows", "Macintosh x64", "Windows x64"};

struct FeatureSetName {
  int32 code;
  const char* name;
};
constexpr std::array<FeatureSetName, 9> kFeatureSetNames{{
    {0x100, "Vellora Roman"},
    {0x101, "Vellora Japanese"},
    {0x103, "Vellora R2L"},
    {0x200, "Scribant Roman"},
    {0x201, "Scribant Japanese"},
    {0x203, "Scribant R2L"},
    {0x400, "Vellora Server FS"},
    {0x401, "Vellora Server FS"},
    {0x403, "Vellora Server FS"},
}};

bool IsKnownKind(int32 kind) { return kind >= 0 && kind < kDocumentLogEventKindCount; }

RvString Translated(const char* key) {
  RvString text;
  text.SetKey(key, RvString::kTranslateDuringCall);
  return text;
}

RvString Untranslatable(int32 number) {
  RvString text;
  text.AppendNumber(number);
  text.SetTranslatable(kFalse);
  return text;
}

// A code not in the table is shown as a decimal number: 0x102 prints as 258.
RvString GetFeatureSetName(int32 code) {
  for (const FeatureSetName& entry : kFeatureSetNames)
    if (entry.code == code) return Translated(entry.name);
  return Untranslatable(code);
}

RvString GetPlatformName(int32 platform) {
  if (platform < 0 || platform >= static_cast<int32>(kPlatformNames.size())) return Untranslatable(platform);
  return Translated(kPlatformNames[static_cast<size_t>(platform)]);
}

// Without locale info from the session the version is 0 and 0, which the report prints as 0.00.
std::pair<int16, int16> PlatformVersion() {
  InterfacePtr<ISessionLocaleInfo> info(GetExecutionContextSession(), UseDefaultIID());
  if (!info) return {0, 0};
  return {static_cast<int16>(info->GetMajorVersion()), static_cast<int16>(info->GetMinorVersion())};
}

std::unique_ptr<EventRecord> NewEntry(int32 kind) {
  auto entry = std::make_unique<EventRecord>();
  entry->kind = kind;
  entry->platform = 0;
  entry->build = kNewEntryBuild;
  entry->appVersion = GetAppVersionString();
  std::tie(entry->platformMajor, entry->platformMinor) = PlatformVersion();
  entry->time.CurrentTime();
  entry->featureSet = static_cast<int16>(MLocaleSetting::GetLocale().GetFeatureSet());
  return entry;
}

// Runs for reading and writing alike, so the order of these calls is the stored layout. Kind and
// platform are int32 in memory but 16 bits in the stream; they pass through locals that are copied
// back, which is what fills the entry on a read. A kind unknown to this log is kept as read.
void TransferEntry(IRvStream* stream, EventRecord& entry) {
  int16 kind = static_cast<int16>(entry.kind);
  int16 platform = static_cast<int16>(entry.platform);
  stream->XferInt16(kind);
  stream->XferInt16(platform);
  entry.kind = kind;
  entry.platform = platform;
  stream->XferInt16(entry.platformMajor);
  stream->XferInt16(entry.platformMinor);
  stream->XferInt16(entry.featureSet);
  entry.appVersion.ReadWrite(stream);
  stream->XferInt16(entry.build);
  entry.time.ReadWrite(stream);
}

class DocumentLog : public CRvUnknown<IDocumentLog> {
 public:
  explicit DocumentLog(IRvUnknown* boss) : CRvUnknown(boss) { fEvents.reserve(kDefaultMaxEvents); }
  ~DocumentLog() override {
    while (!fEvents.empty()) fEvents.pop_back();
  }

  // Trims nothing by itself: a lower cap takes effect at the next AddEvent. The cap is not part of
  // the stored form.
  void SetMaxEvents(int32 max) override { fMaxEvents = max; }
  bool16 IsValid() const override { return fValid; }

  void AddEvent(int32 kind) override {
    if (!IsKnownKind(kind)) return;
    // Comes before the first change to the list, and after the kind check, so an ignored kind does
    // not dirty the document.
    PreDirty(kDocumentLogImpl, kFalse);
    RemoveForRoom();
    // Keeps at most one entry of this kind after an add, so repeated saves do not fill the log.
    if (kind == kMostRecentSaveEvent) RemoveAllOfKind(kMostRecentSaveEvent);
    fEvents.push_back(NewEntry(kind));
    fValid = kTrue;
    fSeen[static_cast<size_t>(kind)] = kTrue;
  }

  int32 CountEvents() const override { return static_cast<int32>(fEvents.size()); }
  int32 CountEventsOfKind(int32 kind) const override {
    int32 count = 0;
    for (const std::unique_ptr<EventRecord>& entry : fEvents)
      if (entry->kind == kind) ++count;
    return count;
  }

  bool16 GetNthEvent(int32 n, EventRecord& out) const override {
    if (n < 0 || n >= CountEvents()) return kFalse;
    out = *fEvents[static_cast<size_t>(n)];
    return kTrue;
  }
  // Counts only entries of the given kind, oldest first. With n = 1 the first match is skipped and
  // the second returned. A negative n is taken as 0, whereas GetNthEvent refuses it.
  bool16 GetNthEventOfKind(int32 kind, int32 n, EventRecord& out) const override {
    int32 left = n < 0 ? 0 : n;
    for (const std::unique_ptr<EventRecord>& entry : fEvents) {
      if (entry->kind != kind) continue;
      if (left-- > 0) continue;
      out = *entry;
      return kTrue;
    }
    return kFalse;
  }

  // Answers from the flags, so it stays true after the entries of that kind were trimmed.
  bool16 WasEventSeen(int32 kind) const override {
    return IsKnownKind(kind) ? fSeen[static_cast<size_t>(kind)] : kFalse;
  }

  const char* GetEventName(int32 kind) const override {
    // Kinds outside the table, which a stored log can contain, get the name at kNoEvent instead of
    // indexing past the end.
    return kEventNames[static_cast<size_t>(IsKnownKind(kind) ? kind : kNoEvent)];
  }

  void WriteLogReport(IRvStream* out, int32 lineEnding) const override {
    const char lineEnd = lineEnding == 0 ? '\r' : '\n';
    // Starts at 1 because kind 0 stands for no event.
    for (int32 kind = 1; kind < kDocumentLogEventKindCount; ++kind) {
      RvString line = Translated(GetEventName(kind));
      line.Append(Translated(fSeen[static_cast<size_t>(kind)] ? " - yes" : " - no"));
      WriteLine(out, line, lineEnd);
    }
    WriteLine(out, RvString(), lineEnd);
    for (const std::unique_ptr<EventRecord>& entry : fEvents) WriteLine(out, ReportLine(*entry), lineEnd);
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    fValid = kTrue;
    if (stream->IsReading()) {
      Read(stream);
      return;
    }
    int32 count = CountEvents();
    stream->XferInt32(count);
    for (const std::unique_ptr<EventRecord>& entry : fEvents) TransferEntry(stream, *entry);
    // The number of flags is stored ahead of them, so a log knowing more or fewer kinds can still
    // read them all.
    int32 flags = kDocumentLogEventKindCount;
    stream->XferInt32(flags);
    for (bool16& seen : fSeen) stream->XferBool(seen);
  }

 private:
  // A stored log is read whole before it replaces this one; damaged data leaves an empty
  // log, valid as every read leaves it, which the next save stores in place of the damage
  // (the database names the damage when it sees the read fail).
  void Read(IRvStream* stream) {
    int32 count = 0;
    stream->XferCount(count, kStoredEntryMinBytes);
    Q7Vector<std::unique_ptr<EventRecord>> events;
    // The larger of the two keeps the usual capacity for a short log, and a negative count cannot
    // turn into a huge size.
    events.reserve(static_cast<size_t>(std::max(count, kDefaultMaxEvents)));
    for (int32 i = 0; i < count && stream->GetStreamState() < kStreamStateBad; ++i) {
      auto entry = std::make_unique<EventRecord>();
      TransferEntry(stream, *entry);
      events.push_back(std::move(entry));
    }
    // Starts from the current flags, so kinds beyond a shorter stored list keep their value. With
    // 15 stored flags, positions 15 and up are left as they were.
    std::array<bool16, kDocumentLogEventKindCount> seen = fSeen;
    int32 flags = 0;
    stream->XferCount(flags, kStoredFlagBytes);
    for (int32 i = 0; i < flags; ++i) {
      bool16 flag = kFalse;
      stream->XferBool(flag);
      // Flags past the kinds this log knows are read and dropped.
      if (i < kDocumentLogEventKindCount) seen[static_cast<size_t>(i)] = flag ? kTrue : kFalse;
    }
    // Checked once after both parts, before anything is assigned, so entries and flags are
    // replaced together or emptied together.
    if (stream->GetStreamState() >= kStreamStateBad) {
      fEvents.clear();
      fSeen.fill(kFalse);
      return;
    }
    fEvents = std::move(events);
    fSeen = seen;
  }

  // Removes the oldest removable entries while the log is at its cap; an entry found not
  // removable stays for the rest of this call.
  void RemoveForRoom() {
    size_t from = 0;
    while (CountEvents() >= fMaxEvents) {
      size_t i = from;
      while (i < fEvents.size() && !IsEventRemovable(*fEvents[i])) ++i;
      if (i == fEvents.size()) return;
      fEvents.erase(fEvents.begin() + static_cast<std::ptrdiff_t>(i));
      // The next entry has slid into position i, so the scan resumes there. Earlier entries need
      // no second look, since removals only lower the counts that protect them.
      from = i;
    }
  }

  void RemoveAllOfKind(int32 kind) {
    // Runs backwards so that an erase shifts only entries already visited.
    for (size_t i = fEvents.size(); i-- > 0;)
      if (fEvents[i]->kind == kind) fEvents.erase(fEvents.begin() + static_cast<std::ptrdiff_t>(i));
  }

  bool IsEventRemovable(const EventRecord& entry) const {
    const uint32 kind = static_cast<uint32>(entry.kind);
    // The unsigned cast sends negative kinds here too, and the shift below stays within 32 bits.
    if (kind > 13) return true;
    // 0x2680 has bits 7, 9, 10 and 13 set: entries of these kinds are never trimmed for room.
    if ((0x2680u >> kind) & 1u) return false;
    // The last three of each of these kinds are kept: with four present the oldest may go, and
    // then the other three are protected. Kind 3 works the same way with fifteen.
    if (kind == 1 || kind == 2) return CountEventsOfKind(entry.kind) > 3;
    if (kind == 3) return CountEventsOfKind(entry.kind) > 15;
    return true;
  }

  RvString ReportLine(const EventRecord& entry) const {
    RvString platform = GetPlatformName(entry.platform);
    platform.Append(" ");
    platform.AppendNumber(entry.platformMajor);
    platform.Append(".");
    // Pads the minor version to two digits, so 10 and 5 print as 10.05.
    if (entry.platformMinor < 10) platform.Append("0");
    platform.AppendNumber(entry.platformMinor);
    RvString build;
    build.AppendNumber(entry.build);
    RvString date, time;
    entry.time.DateToString(date, 0);
    entry.time.TimeToString(time);
    // A stored empty version reads as a null string, which would leave its marker.
    const RvString version = entry.appVersion.IsNull() ? RvString("", RvString::kNoTranslate) : entry.appVersion;
    RvString line = Translated("^1 on ^2 in app version ^3 FS ^4 build ^5 on ^6 at ^7");
    // The arguments fill ^1 to ^7 by position, so their order must follow the numbering in the
    // text.
    StringUtils::ReplaceStringParameters(&line, Translated(GetEventName(entry.kind)), platform, version,
                                         GetFeatureSetName(entry.featureSet), build, date, time);
    return line;
  }

  static void WriteLine(IRvStream* out, const RvString& line, char lineEnd) {
    // A local copy gives XferByte a writable buffer and room for the line end; no terminating zero
    // is written.
    std::string bytes = line.GetPlatformString();
    bytes.push_back(lineEnd);
    out->XferByte(reinterpret_cast<uchar*>(bytes.data()), static_cast<int32>(bytes.size()));
  }

  int32 fMaxEvents = kDefaultMaxEvents;
  // Turns true with the first added event or any ReadWrite, and nothing here sets it back.
  bool16 fValid = kFalse;
  Q7Vector<std::unique_ptr<EventRecord>> fEvents;
  std::array<bool16, kDocumentLogEventKindCount> fSeen{};
};
QUIRE_PERSISTENT_IMPLEMENTATION(DocumentLog, kDocumentLogImpl);

}  // namespace
