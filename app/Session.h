// One host session of "vellora session": the documents it numbers, and the running of
// script lines through the line table (SessionLines.h).
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vellora/Types.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

class IDocument;
class IDocumentList;

namespace vlapp {

// What a line answers. A failure with no message of its own is described by the global
// error state the operation left.
struct LineOutcome {
  ErrorCode code = kSuccess;
  std::string message;

  static LineOutcome Done() { return {}; }
  static LineOutcome Failed(ErrorCode code, std::string message) { return {code, std::move(message)}; }
  // The global error the operation left; the fallback when it left none (as kFailure), or
  // only a generic failure without a text of its own (with its code).
  static LineOutcome FromGlobalError(const std::string& fallback);
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the lines read from fd until its end; false when any failed. A signal ends the
  // process there, as the protective shutdown does (EndForSignal).
  bool RunScript(int fd);
  // Runs one line (comments and blank lines do nothing); false when it failed, after
  // printing "error 0xCODE: MESSAGE" on stderr.
  bool RunLine(const std::string& line);

  // How a modified document is closed: asked about (Save / Don't Save / Cancel) when an
  // answer can come, from --answer or the terminal; otherwise kept for recovery (its
  // recovery data written, its recovery entry kept, "doc N: kept for recovery" on stderr),
  // so that the next session recovers it. A close at the end of the session that is
  // cancelled, or whose save fails, keeps the document for recovery too, and fails (the
  // session exits 1); one that cannot be kept either is written to a rescue copy
  // (Rescue.h) and closed. A close answered Save prints "saved: PATH".
  enum class Closing { kByLine, kAtEnd };
  LineOutcome Close(IDocument* document, Closing closing);
  // Every document the session still has open, the last opened first; stops at the
  // first that stays open.
  LineOutcome CloseAll(Closing closing);

  // A document the session just made, opened or recovered starts with no undo history;
  // one not recovered starts unmodified too.
  static void StartHistory(IDocument* document, bool keepModified);
  // Opens the file through the list (nil on failure); a document the open made starts
  // its history, one that was open already (the open found it) keeps its own.
  static IDocument* OpenDocument(IDocumentList& list, const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                                 int32 conversionMode, bool16 useLockFile, int32 undoSupport);

  // The protective end after a signal: recovery data for every modified document (a
  // rescue copy when it cannot be written), its recovery entry updated, lock files
  // removed, exit status 128 + the signal's number.
  [[noreturn]] void EndForSignal(int number);

  // ---- for the lines ----

  // The document list of the running application, with a reference; nil before the
  // plug-in installed it.
  IDocumentList* GetDocumentList() const;
  // The open document numbered index; nil when none is.
  IDocument* GetDocument(int32 index) const;
  // The index of a document the list holds, numbered now when it has none yet. Numbers
  // are never given twice in one session.
  int32 Number(IDocument* document);
  // Numbers documents the list opened by itself (recovery) and forgets closed ones; tells
  // the recovery list about recovery data that documents wrote since.
  void Refresh();
  // The document now numbered index in place of the one it had (a revert's).
  void Replace(int32 index, IDocument* document);
  // Indexes in order, with the documents.
  std::vector<std::pair<int32, IDocument*>> GetDocuments() const;

  // The document named by a line's word, or a failure to answer.
  IDocument* ResolveDocument(const std::string& word, LineOutcome& failure) const;
  // The text of the line running now, for lines that read more than its words.
  const std::string& CurrentLine() const { return fLine; }

 private:
  struct Slot {
    IDocument* document = nullptr;  // no reference: the document list holds the documents
    int32 storageKind = 0;          // what the recovery list last heard about it
    VlFile secondFile;
  };

  void UpdateRecoveryEntries();
  // Fails, leaving the document open, when its recovery data cannot be written.
  LineOutcome KeepForRecovery(IDocument* document);

  std::vector<Slot> fSlots;  // index - 1
  std::string fLine;
};

// A word of a line; one written in "double quotes" is always a name, never a keyword,
// a KEY=VALUE or a UID.
struct LineWord : std::string {
  LineWord() = default;
  LineWord(std::string text, bool inQuotes = false) : std::string(std::move(text)), quoted(inQuotes) {}
  LineWord(const char* text) : std::string(text) {}
  // Paths take only strings themselves.
  operator std::filesystem::path() const { return std::filesystem::path(static_cast<const std::string&>(*this)); }
  bool quoted = false;
};

// Splits a line into words at white space; "double quotes" keep spaces, \" and \\ inside
// them stand for themselves. False when a quote is left open.
bool SplitWords(const std::string& line, std::vector<LineWord>& words);

}  // namespace vlapp
