// Arbitrary text as session lines of colors and inks on two new documents: swatches made,
// tinted, changed, copied, converted and shown with any values and names, inks added,
// aliased and deleted, UI colors, paint defaults, undo and redo. Nothing may crash or
// hang, and each document is then saved and opened again: the database check must find
// it sound.
//
// Lines of other kinds are left out, as are the lines that delete swatches or write files
// (swatch N delete, swatch N chip).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFile.h"
#include "DocumentHandlers.h"
#include "Session.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "documents/IUIDCheckStreamData.h"
#include "fuzz/FuzzHost.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/SessionStart.h"

namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFolder = nullptr;

// Bounds that keep one input quick; a line itself may be as long as the input.
constexpr size_t kMaxLines = 96;

bool Taken(const std::vector<vlapp::LineWord>& words) {
  if (words.empty()) return false;
  const std::string& line = words[0];
  const std::string verb = words.size() > 2 ? std::string(words[2]) : std::string();
  if (line == "swatch") return verb != "delete" && verb != "chip";
  return line == "ink" || line == "uicolor" || line == "color" || line == "defaults" || line == "undo" || line == "redo";
}

// What the database check finds wrong with the file; empty when it is sound.
std::vector<std::string> Findings(const std::filesystem::path& file) {
  ErrorCode code = kSuccess;
  std::string error;
  std::unique_ptr<vlapp::DocumentFile> opened = vlapp::DocumentFile::Open(file, code, error);
  if (!opened) return {"not opened: " + error};
  IDataBase* db = opened->GetDataBase();
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  if (!stream || !data) return {"no check stream"};
  data->SetDataBase(db);
  if (!stream->Open()) return {"the check did not open"};
  UID root = db->GetRootUID();
  stream->XferObject(root);
  stream->Flush();
  std::vector<std::string> found;
  for (int32 i = 0; i < data->CountProblemUIDs(); ++i)
    found.push_back("unowned " + std::to_string(data->GetNthProblemUID(i).Get()));
  for (int32 i = 0; i < data->CountReferencedUIDs(); ++i) {
    UID from, to;
    ImplementationID impl;
    data->GetNthReferencedUID(i, from, impl, to);
    found.push_back("missing " + std::to_string(to.Get()) + " named by " + std::to_string(from.Get()));
  }
  for (int32 i = 0; i < data->CountOwnedUIDs(); ++i) {
    UID owner, owned;
    ImplementationID impl;
    data->GetNthOwnedUID(i, owner, impl, owned);
    found.push_back("owned twice " + std::to_string(owned.Get()));
  }
  for (int32 i = 0; i < data->CountUnreadableItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthUnreadableItem(i, uid, impl);
    found.push_back("unreadable " + std::to_string(uid.Get()));
  }
  for (int32 i = 0; i < data->CountForeignItems(); ++i) {
    UID uid;
    ImplementationID impl;
    data->GetNthForeignItem(i, uid, impl);
    found.push_back("not of its class " + std::to_string(uid.Get()));
  }
  for (int32 i = 0; i < db->CountDamagedItems(); ++i) {
    UID uid;
    ImplementationID impl;
    db->GetNthDamagedItem(i, uid, impl);
    found.push_back("damaged " + std::to_string(uid.Get()));
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  // What the lines print is not looked at; the findings go to standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  vlapp::InstallDocumentHandlers();
  vlhost::StartSession();
  gFolder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                      ("session-lines-fuzz-" + std::to_string(::getpid())));
  std::filesystem::create_directories(*gFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vlapp::Session session;
  session.RunLine("new");
  session.RunLine("new");
  size_t lines = 0;
  for (size_t at = 0; at <= text.size() && lines < kMaxLines;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    std::vector<vlapp::LineWord> words;
    if (line.find('\0') != std::string::npos || !vlapp::SplitWords(line, words) || !Taken(words)) continue;
    session.RunLine(line);
    ++lines;
  }
  // Each document saved, closed, opened again and checked.
  InterfacePtr<IDocumentList> list(session.GetDocumentList());
  std::vector<std::filesystem::path> files;
  for (const auto& [index, document] : session.GetDocuments()) {
    const std::filesystem::path file = *gFolder / ("doc" + std::to_string(index) + ".vldb");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ErrorUtils::RvClearGlobalError();
    if (document->SaveAs(VlFile(file)) == kSuccess) files.push_back(file);
    ErrorUtils::RvClearGlobalError();
    if (list) list->CloseDoc(document);
  }
  session.Refresh();
  for (const std::filesystem::path& file : files) {
    const std::vector<std::string> found = Findings(file);
    for (const std::string& finding : found) std::fprintf(stderr, "%s: %s\n", file.string().c_str(), finding.c_str());
    if (!found.empty()) std::abort();
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  ErrorUtils::RvClearGlobalError();
  return 0;
}
