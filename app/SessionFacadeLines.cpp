// The lines that go through the swatch facade: what it answers about a swatch, the
// unused swatches of a document, and the journal of recorded user actions.
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "facade/ISwatchFacade.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vlhost/ActionRecording.h"

namespace vlapp {
namespace {

// Prints what the swatch facade says about swatches and controls the journal of recorded actions.
// PrintFacadeQueryLines puts a fixed series of questions to one swatch, and RunSwatchUnusedLine
// lists the swatches of a document that nothing uses. Both pass their answers through the small
// text helpers here, which write "none" for an empty list or an invalid UID. RunRecordLine touches
// no document: its switch and its events belong to the host and outlast the line.
std::string Number(double value) {
  char buffer[32];
  // Negative zero compares equal to 0, so it is replaced and prints as "0" instead of "-0". Six
  // significant digits turn 0.3333333 into 0.333333.
  std::snprintf(buffer, sizeof buffer, "%.6g", value == 0 ? 0.0 : value);
  return buffer;
}

std::string ValuesText(const Q7Vector<RvReal>& values) {
  std::string text;
  // The separator goes before each value except the first, so 0.5 and 1 give "0.5 1" with no
  // trailing space.
  for (RvReal v : values) text += (text.empty() ? "" : " ") + Number(v);
  return text.empty() ? "none" : text;
}

std::string UIDsText(const UIDList& list) {
  std::string text;
  for (UID uid : list) text += (text.empty() ? "" : " ") + Hex(uid);
  return text.empty() ? "none" : text;
}

std::string UIDText(UID uid) { return uid == kInvalidUID ? "none" : Hex(uid); }

}  // namespace

// Returns without printing when the facade is missing or the swatch can't be opened; the caller
// gets no sign of it.
void PrintFacadeQueryLines(IDataBase* db, UID swatch) {
  Utils<ISwatchFacade> facade;
  InterfacePtr<IRvUnknown> boss(db && swatch != kInvalidUID ? db->Instantiate(swatch, kRvUnknownIID) : nullptr);
  if (!facade || !boss) return;
  // A borrowed pointer: boss holds the object and must stay in scope until the last question is
  // answered.
  IRvUnknown* s = boss.get();
  // The questions are the same for every swatch, whatever its kind, which keeps the set of printed
  // lines constant.
  std::printf("color model: %d\n", facade->GetColorModel(s));
  std::printf("color space: %d  values: %s\n", facade->GetColorSpace(s), ValuesText(facade->GetColorValues(s)).c_str());
  std::printf("tint value: %s\n", Number(facade->GetTintValue(s)).c_str());
  std::printf("alternate space: %d  values: %s\n", facade->GetAlternateColorSpace(s),
              ValuesText(facade->GetAlternateColorValues(s)).c_str());
  std::printf("tint base: %s\n", UIDText(facade->GetTintBase(s)).c_str());
  std::printf("mixed inks: %s  group: %s\n", UIDsText(facade->GetMixedInkInks(s)).c_str(),
              UIDText(facade->GetMixedInkGroup(s)).c_str());
  std::printf("gradient type: %d  stops: %s\n", facade->GetGradientType(s),
              UIDsText(facade->GetGradientStopColors(s)).c_str());
}

// swatch N unused: the named swatches nothing uses, then the unused unnamed colors.
LineOutcome RunSwatchUnusedLine(Session& session, const LineWords& words) {
  if (words.size() != 2) return LineOutcome::Failed(kFailure, "swatch N unused");
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  Utils<ISwatchFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "the swatch facade is missing");
  IDataBase* db = ::GetDataBase(document);
  // Both lists are bound to the document's database, where the named UIDs are opened again below.
  UIDList named(db), unnamed(db);
  facade->GetUnusedSwatches(db, &named, &unnamed);
  std::string names;
  for (UID uid : named) {
    InterfacePtr<IRvUnknown> boss(db->Instantiate(uid, kRvUnknownIID));
    // Names are joined with a comma because they may contain spaces: "Red, Dark Blue" is still
    // readable as two swatches. The unnamed ones are shown by UID instead.
    names += (names.empty() ? "" : ", ") + facade->GetSwatchName(boss.get()).GetUTF8String();
  }
  std::printf("unused: %s\n", names.empty() ? "none" : names.c_str());
  std::printf("unused unnamed: %s\n", UIDsText(unnamed).c_str());
  return LineOutcome::Done();
}

// record on|off|show|clear
LineOutcome RunRecordLine(Session&, const LineWords& words) {
  // The verb stays empty unless there is exactly one word, so a bare line or one with extra words
  // falls through to the usage message at the end.
  const std::string verb = words.size() == 1 ? std::string(words[0]) : std::string();
  if (verb == "on" || verb == "off") {
    // Changes the host's shared settings in place. Events recorded so far are kept, as only
    // "clear" removes them.
    vlhost::GetActionRecordingSettings().shouldRecord = verb == "on";
    std::printf("recording: %s\n", verb.c_str());
    return LineOutcome::Done();
  }
  if (verb == "clear") {
    vlhost::ClearRecordedEvents();
    std::printf("recorded events: 0\n");
    return LineOutcome::Done();
  }
  if (verb == "show") {
    // A reference to the host's own journal, not a copy, so nothing in the loop may record or
    // clear events. Showing them leaves the journal as it is.
    const auto& events = vlhost::RecordedEvents();
    std::printf("recording: %s  events: %zu\n", vlhost::GetActionRecordingSettings().shouldRecord ? "on" : "off",
                events.size());
    for (const vlhost::RecordedEvent& event : events) {
      std::printf("event: %s\n", event.name.empty() ? "(unnamed)" : event.name.c_str());
      for (const vlhost::RecordedAtom& atom : event.atoms) std::printf("  %s\n", vlhost::DescribeAtom(atom).c_str());
    }
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure, "record on|off|show|clear");
}

}  // namespace vlapp
