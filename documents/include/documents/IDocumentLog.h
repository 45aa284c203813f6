// The log each document keeps of what happened to it: created, opened as a copy,
// recovered, converted, saved, and the like, with where and when.
#pragma once
#include "vellora/GlobalTime.h"
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

class IRvStream;

constexpr RvIID kDocumentLogIID{0x16f};

// Kinds of log entries, as stored.
enum DocumentLogEventKind : int32 {
  kNoEvent = 0,
  kRecoveredFileEvent = 1,
  kRecoveredMiniSaveEvent = 2,
  kConvertedEvent = 3,
  kOpenAsCopyEvent = 4,
  kOpenMissingPluginsEvent = 5,
  kSaveAsEvent = 6,
  kCreatedEvent = 7,
  kTransferedEvent = 8,
  kConvertedFromQuadrantPressEvent = 9,
  kConvertedFromTypeloomEvent = 10,
  kBookSyncEvent = 11,
  kBookRepaginateEvent = 12,
  kOpenedFromInterchangeEvent = 13,
  kMostRecentSaveEvent = 14,
  kBookUpdateCrossReferenceEvent = 15,
  kOpenACloneEvent = 16,
};
constexpr int32 kDocumentLogEventKindCount = 17;

// One entry of the log.
struct EventRecord {
  int32 kind = kNoEvent;
  int32 platform = 0;  // 0 Macintosh, 1 Windows, 2 Macintosh x64, 3 Windows x64
  int16 platformMajor = 0;
  int16 platformMinor = 0;
  int16 featureSet = 0;
  int16 build = 0;
  GlobalTime time;
  RvString appVersion;
};

class IDocumentLog : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentLogIID;

  virtual void SetMaxEvents(int32 max) = 0;
  // False until the log was read or written with its document, or an entry was added.
  virtual bool16 IsValid() const = 0;
  // Adds an entry of the kind, stamped now; a kind outside 0 to 16 adds nothing.
  virtual void AddEvent(int32 kind) = 0;
  virtual int32 CountEvents() const = 0;
  virtual int32 CountEventsOfKind(int32 kind) const = 0;
  // Copies the n-th entry (0 the oldest); false, out unchanged, when there is none.
  virtual bool16 GetNthEvent(int32 n, EventRecord& out) const = 0;
  // The n-th entry of the kind (a negative n counts as 0); false, out unchanged, when
  // there are not that many.
  virtual bool16 GetNthEventOfKind(int32 kind, int32 n, EventRecord& out) const = 0;
  // Whether an entry of the kind was ever added, even if it was removed since.
  virtual bool16 WasEventSeen(int32 kind) const = 0;
  // The report text: 0 ends lines with a carriage return, 1 (or any other) a line feed.
  virtual void WriteLogReport(IRvStream* out, int32 lineEnding) const = 0;
  // The kind's translation key; kind 0's for a kind outside 0 to 16.
  virtual const char* GetEventName(int32 kind) const = 0;
};

// The application version stamped into new entries: worked out from the plug-in list
// once per process.
RvString GetAppVersionString();
// Forgets the worked-out version string, so the next entry works it out again (tests).
void ResetAppVersionString();
