// Session lines of a document's pages and data: the watermark, rendering a page to PNG,
// and black-box data.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>

#include "SessionLines.h"
#include "documents/IBlackBoxData.h"
#include "documents/IDocument.h"
#include "documents/IWatermarkData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Drawing.h"
#include "vlhost/Render.h"

namespace vlapp {
namespace {

// Runs the session lines that set or print a watermark, draw a page into a PNG and keep black-box
// data under a numeric key. Each handler first resolves word 0, to a document or, for the
// watermark lines, to a workspace, and returns the failure filled in by that step when there is
// none. The words are checked before anything is stored or drawn, so a mistyped line changes
// nothing. Handlers read fixed word positions without testing the size, so the least word count in
// their table row must cover those positions. The helpers turn words into settings and keys, and
// stored bytes into printable text.
int32 PositionOf(const std::string& word, const char* first, const char* last) {
  if (word == first) return kWatermarkLeftOrTop;
  if (word == "center") return kWatermarkCenter;
  if (word == last) return kWatermarkRightOrBottom;
  return -1;
}

// One option word: a switch (front, back, print, noprint, hide) or key=value.
bool ApplyOption(const std::string& option, WatermarkSettings& s, std::string& why) {
  // The comma operator does the assignment and then returns true, so each accepted option is a
  // single statement.
  if (option == "front" || option == "back") return s.drawInBack = option == "back", true;
  if (option == "print" || option == "noprint") return s.print = option == "print", true;
  if (option == "hide") return s.visible = kFalse, true;
  // Only the first '=' splits the option, so "font=A=B" gives the key "font" and the value "A=B".
  const size_t eq = option.find('=');
  if (eq == std::string::npos) return why = "unknown option '" + option + "'", false;
  const std::string key = option.substr(0, eq), value = option.substr(eq + 1);
  int32 number = 0;
  double real = 0;
  // A known key with a value out of range matches none of the tests and reaches the end: "size=0"
  // is reported as a bad option, just like an unknown key.
  if (key == "size" && ParseInt32(value, number) && number > 0) return s.pointSize = number, true;
  if (key == "opacity" && ParseInt32(value, number) && number >= 0 && number <= 100) return s.opacity = number, true;
  if (key == "rotation" && ParseInt32(value, number)) return s.rotation = number, true;
  if (key == "hoffset" && ParseReal(value, real)) return s.horizontalOffset = real, true;
  if (key == "voffset" && ParseReal(value, real)) return s.verticalOffset = real, true;
  // PositionOf gives -1 for a word of the wrong axis, so "h=top" fails here and is reported as a
  // bad option.
  if (key == "h" && (number = PositionOf(value, "left", "right")) >= 0) return s.horizontalPosition = number, true;
  if (key == "v" && (number = PositionOf(value, "top", "bottom")) >= 0) return s.verticalPosition = number, true;
  if (key == "font") return s.fontFamily = WideString(RvString(value, RvString::kNoTranslate)), true;
  if (key == "style") return s.fontStyle = WideString(RvString(value, RvString::kNoTranslate)), true;
  why = "bad option '" + option + "'";
  return false;
}

// A black-box key: a class ID in decimal or 0x hex, not 0.
bool ParseKey(const std::string& text, ClassID& key) {
  int32 value = 0;
  // ParseInt32 takes a sign and a 0x prefix, so "0x10" and "16" name the same key.
  if (!ParseInt32(text, value) || value == 0) return false;
  key = ClassID(static_cast<uint32>(value));
  return true;
}

// The length of the UTF-8 sequence at text[i], 0 when the bytes there are not one.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1f for two bytes, 0x0f for three and
  // 0x07 for four. The bytes e2 82 ac start with 2 and end as 0x20ac.
  uint32 code = lead & (0xff >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    // Bytes after the lead must have 10 as their top bits; otherwise the sequence is broken off.
    if ((next & 0xc0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3f);
  }
  // Refuses a code written in more bytes than it needs, such as e0 80 80 for 0. Two-byte forms
  // need no test, since leads below 0xc2 were given length 0.
  const bool shortest = (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
  return shortest && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff) ? length : 0;
}

// The bytes as text: UTF-8 as it stands; control bytes, backslashes and bytes that are no
// UTF-8 as \xHH.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // Control bytes, 0x7f and the backslash are below 0x80 or equal to no sequence start, so they
    // get length 0 and go on to the hex form.
    if (const size_t length = c >= 0x80 ? Utf8Length(bytes, i) : 0) {
      out.append(bytes, i, length);
      i += length;
      continue;
    }
    char hex[8];
    // One byte is escaped at a time and the next is looked at afresh: e2 41 prints as \xe2A. A
    // backslash itself becomes \x5c, so a \x in the output is always an escape.
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
    ++i;
  }
  return out;
}

// Whether the document's black-box data has an entry under the key, empty or not.
bool HasEntry(IDocument* document, const ClassID& key) {
  InterfacePtr<IBlackBoxData> store(document, UseDefaultIID());
  if (!store) return false;
  // kInvalidClass both starts the walk and marks its end, so it can't be found as a key itself.
  for (ClassID k = store->GetNextKey(kInvalidClass); k != kInvalidClass; k = store->GetNextKey(k))
    if (k == key) return true;
  return false;
}

}  // namespace

// The workspace a line names: document N's, or the session's for "app".
bool ResolveWorkspace(Session& session, const std::string& word, UIDRef& workspace, LineOutcome& failure) {
  if (word == kSessionWord) {
    InterfacePtr<IRvUnknown> boss(GetExecutionContextSession()->QueryWorkspace());
    workspace = GetUIDRef(boss.get());
    // The session's workspace counts as found only if its reference carries a database; failure is
    // filled in just on the ways out that return false.
    if (workspace.GetDataBase()) return true;
    failure = LineOutcome::Failed(kFailure, "the session has no database");
    return false;
  }
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return false;
  workspace = document->GetDocWorkSpace();
  return true;
}

LineOutcome RunShowWatermarkLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  UIDRef workspace;
  if (!ResolveWorkspace(session, words[0], workspace, failure)) return failure;
  Utils<IWatermarkDataFacade> facade;
  WatermarkSettings settings;
  // An unavailable facade and a failed read give the same message.
  if (!facade || facade->GetWatermarkData(workspace, settings) != 0)
    return LineOutcome::Failed(kFailure, "no watermark for " + words[0]);
  std::printf("watermark %s: \"%s\" %s\n", words[0].c_str(), RvString(settings.text).GetUTF8String().c_str(),
              settings.visible ? "shown" : "hidden");
  return LineOutcome::Done();
}

LineOutcome RunWatermarkLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  UIDRef workspace;
  if (!ResolveWorkspace(session, words[0], workspace, failure)) return failure;
  Utils<IWatermarkDataFacade> facade;
  if (!facade) return LineOutcome::Failed(kFailure, "watermarks are not available");
  WatermarkSettings settings;
  // The present settings are read first because the write below hands over the whole set; without
  // this, options the line does not name would lose their values.
  if (facade->GetWatermarkData(workspace, settings) != 0)
    return LineOutcome::Failed(kFailure, "the document has no watermark");
  // Set before the options are applied, so that "hide" can still turn it off; a hidden watermark
  // is shown again by any line without "hide".
  settings.visible = kTrue;
  settings.text = WideString(RvString(words[1], RvString::kNoTranslate));
  std::string why;
  // Options work on the local settings, so a bad one leaves the stored watermark as it was. Of two
  // that clash, the later wins: "front back" ends as back. The table's limit of 14 words leaves
  // room for 12 options, one for each setting that can be named.
  for (size_t i = 2; i < words.size(); ++i)
    if (!ApplyOption(words[i], settings, why)) return LineOutcome::Failed(kFailure, why);
  if (ErrorCode error = facade->SetWatermarkData(workspace, settings)) return LineOutcome::FromGlobalError(
      "the watermark was not changed (" + std::to_string(error) + ")");
  return LineOutcome::Done();
}

LineOutcome RunRenderLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  int32 page = 0;
  if (!ParseInt32(words[1], page) || page < 1) return LineOutcome::Failed(kFailure, "PAGE counts from 1: " + words[1]);
  // What follows OUT.png is [SCALE] [trace]. For "1 2 out.png 2 trace" rest is {"2", "trace"};
  // trace is taken off the end and "2" is left as the scale.
  LineWords rest(words.begin() + 3, words.end());
  const bool trace = !rest.empty() && rest.back() == "trace";
  if (trace) rest.pop_back();
  // More than one word left means that trace was not last, or that there was a word too many.
  if (rest.size() > 1) return LineOutcome::Failed(kFailure, "render N PAGE OUT.png [SCALE] [trace]");
  double scale = 1.0;
  if (!rest.empty() && (!ParseReal(rest[0], scale) || !(scale > 0) || scale > 16))
    return LineOutcome::Failed(kFailure, "SCALE is pixels per point, above 0 and at most 16: " + rest[0]);
  vlhost::PageLocation where;
  // Clears errors left from earlier work, so that the code tested after the PNG is written comes
  // from this line. PAGE counts from 1, while the page functions get it less one.
  ErrorUtils::RvClearGlobalError();
  if (!vlhost::FindPage(GetDataBase(document), page - 1, where))
    return LineOutcome::Failed(kFailure, "document " + words[0] + " has no page " + words[1]);
  if (trace)
    vlhost::SetItemDrawTrace([](UID item, int32 value, bool interruptible) {
      std::fprintf(stderr, "item 0x%x override %d interrupt %d\n", item.Get(), value, interruptible ? 1 : 0);
    });
  InterfacePtr<IGraphicsPort> port(vlhost::RenderPage(GetDataBase(document), page - 1, scale));
  // The trace hook outlives the call that sets it, so it is taken off before any return; otherwise
  // later drawing would go on printing.
  if (trace) vlhost::SetItemDrawTrace(nullptr);
  if (!port) {
    const RvRect& r = where.bounds;
    char bounds[200];
    std::snprintf(bounds, sizeof bounds, "its bounds (%g %g %g %g) are no page's at scale %g", r.Left(), r.Top(),
                  r.Right(), r.Bottom(), scale);
    return LineOutcome::Failed(kFailure, "page " + words[1] + " of document " + words[0] + " cannot be drawn: " + bounds +
                                             " (the document may be damaged)");
  }
  // Zeroed so that a nonzero errno after a failed write belongs to that write; if it stays 0, the
  // message gives no reason.
  errno = 0;
  if (!vlhost::WritePng(port.get(), words[2]))
    return LineOutcome::Failed(kFailure, "the page could not be written to " + words[2] +
                                             (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  // Drawn from what did read: the page is written, and the damage met is told.
  if (ErrorUtils::RvGetGlobalErrorCode() == kDBObjectDataError) {
    // The error is passed on in the outcome, so the global one is cleared and does not linger for
    // later work.
    ErrorUtils::RvClearGlobalError();
    return LineOutcome::Failed(kDBObjectDataError,
                               "rendered " + words[2] + ", but stored data of the page does not read (the message log "
                               "names it)");
  }
  std::printf("rendered: %s\n", words[2].c_str());
  return LineOutcome::Done();
}

// The key is checked before the verb, so a bad key is reported even when the verb is unknown. The
// table lets through 3 or 4 words; each verb then tests its own count, and a mismatch such as
// "set" without a value falls through to the usage message.
LineOutcome RunBlackBoxLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  const std::string& verb = words[1];
  ClassID key;
  if (!ParseKey(words[2], key)) return LineOutcome::Failed(kFailure, "KEY is a number other than 0: " + words[2]);
  InterfacePtr<IBlackBoxCommands> commands(CreateObject<IBlackBoxCommands>(kBlackBoxCommandsBoss));
  if (!commands) return LineOutcome::Failed(kFailure, "black-box data is not available");
  const UIDRef target = GetUIDRef(document);
  if (verb == "set" && words.size() == 4) {
    const std::string& value = words[3];
    // The length goes with the bytes, so no terminating null is counted in the data; an empty
    // value is passed as length 0.
    if (ErrorCode error = commands->ProcessAddData(target, key, value.data(), static_cast<int32>(value.size())))
      return LineOutcome::Failed(error, "the data was not stored");
    return LineOutcome::Done();
  }
  if (verb == "remove" && words.size() == 3) {
    if (ErrorCode error = commands->ProcessRemoveData(target, key)) return LineOutcome::Failed(error, "not removed");
    return LineOutcome::Done();
  }
  if (verb == "get" && words.size() == 3) {
    // Called first without a buffer to learn the length, then again with a buffer of that size.
    const int32 length = commands->GetData(target, key, nullptr, 0);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0) commands->GetData(target, key, bytes.data(), length);
    // Length 0 can mean an empty entry or none at all, so the key list decides: the first prints
    // "" and the second none.
    const bool kept = length > 0 || HasEntry(document, key);
    std::printf("blackbox %s: %s\n", words[2].c_str(), kept ? ("\"" + Printable(bytes) + "\"").c_str() : "none");
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure, "blackbox N set KEY VALUE | get KEY | remove KEY");
}

}  // namespace vlapp
