// Session lines of the outside clipboard: the flavors the scrap offers and accepts and
// what the clipboard holds, the scrap written as a flavor (through the flavor helpers)
// into the clipboard and a file, and a file's data put on the clipboard and read into
// the scrap.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SessionLines.h"
#include "scrap/IPageItemScrapData.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Clipboard.h"

namespace vlapp {
namespace {

// The most a file put on the clipboard may hold.
constexpr std::streamoff kMaxClipboardFile = std::streamoff{64} << 20;

// A flavor word: one to four printable characters, padded with spaces.
bool ParseFlavor(const std::string& word, uint32& flavor) {
  if (word.empty() || word.size() > 4) return false;
  flavor = 0;
  for (size_t i = 0; i < 4; ++i) {
    const unsigned char c = i < word.size() ? static_cast<unsigned char>(word[i]) : ' ';
    if (c < 0x20 || c > 0x7e) return false;
    flavor = (flavor << 8) | c;
  }
  return true;
}

std::string FlavorText(uint32 flavor) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((flavor >> shift) & 0xff);
    text += (c >= 0x20 && c <= 0x7e) ? c : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string FlavorList(const Q7Vector<uint32>& flavors) {
  std::string text;
  for (uint32 f : flavors) text += (text.empty() ? "" : " ") + FlavorText(f);
  return text.empty() ? "none" : text;
}

std::string ScrapItems(IDataExchangeHandler* handler) {
  InterfacePtr<IPageItemScrapData> scrap(handler, kPageItemScrapDataIID);
  std::unique_ptr<UIDList> items(scrap ? scrap->CreateItemListCopy() : nullptr);
  std::string text;
  for (int32 i = 0; items && i < items->Length(); ++i) text += (text.empty() ? "" : " ") + Hex(items->At(i));
  return text.empty() ? "none" : text;
}

LineOutcome Show(IDataExchangeHandler* handler) {
  Q7Vector<uint32> offered, accepted;
  handler->AddExternalizeableFlavorsToList(offered);
  handler->AddInternalizeableFlavorsToList(accepted);
  IRvDataObject* clipboard = vlhost::OutsideClipboard();
  std::string held;
  for (int32 n = 0; n < clipboard->CountFlavors(); ++n) {
    const uint32 flavor = clipboard->GetNthFlavor(n);
    std::vector<uint8> bytes;
    const bool has = clipboard->GetFlavorData(flavor, bytes);
    held += (held.empty() ? "" : ", ") + FlavorText(flavor) +
            (has ? " " + std::to_string(bytes.size()) + " bytes" : std::string(" promised"));
  }
  std::printf("clipboard: offers %s  accepts %s  holds %s\n", FlavorList(offered).c_str(), FlavorList(accepted).c_str(),
              held.empty() ? "nothing" : held.c_str());
  return LineOutcome::Done();
}

LineOutcome Export(IDataExchangeHandler* handler, uint32 flavor, const std::string& word, const std::string& file) {
  if (handler->IsScrapEmpty()) return LineOutcome::Failed(kFailure, "the scrap holds no page items");
  if (!handler->CanConvertExternalFlavor(flavor))
    return LineOutcome::Failed(kFailure, "the scrap is not offered as " + word);
  MemXferBytes bytes;
  {
    InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
    ErrorUtils::RvSetGlobalErrorCode(kSuccess);
    if (!stream || handler->Externalize(vlhost::OutsideClipboard(), flavor, stream.get()) != kSuccess)
      return LineOutcome::FromGlobalError("the scrap was not written as " + word);
  }
  const std::vector<uint8> data = bytes.GetData();
  vlhost::ClearOutsideClipboard();
  vlhost::OutsideClipboard()->SetFlavorData(flavor, data);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out.flush()) return LineOutcome::Failed(kFailure, "cannot write " + file);
  std::printf("clipboard export: %s %zu bytes -> %s\n", FlavorText(flavor).c_str(), data.size(), file.c_str());
  return LineOutcome::Done();
}

LineOutcome Import(IDataExchangeHandler* handler, uint32 flavor, const std::string& word, const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return LineOutcome::Failed(kFailure, "cannot read " + file);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxClipboardFile)
    return LineOutcome::Failed(kFailure, file + " is larger than the clipboard takes (64 MiB)");
  in.seekg(0);
  std::vector<uint8> data(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size))
    return LineOutcome::Failed(kFailure, "cannot read " + file);
  vlhost::ClearOutsideClipboard();
  vlhost::OutsideClipboard()->SetFlavorData(flavor, data);
  if (!handler->CanInternalizeData(vlhost::OutsideClipboard()))
    return LineOutcome::Failed(kFailure, "the scrap does not accept " + word);
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  if (handler->Internalize(vlhost::OutsideClipboard()) != kSuccess)
    return LineOutcome::FromGlobalError("the " + word + " data was not read into the scrap");
  std::printf("clipboard import: %s %zu bytes  scrap items: %s\n", FlavorText(flavor).c_str(), data.size(),
              ScrapItems(handler).c_str());
  return LineOutcome::Done();
}

}  // namespace

LineOutcome RunClipboardLine(Session&, const LineWords& words) {
  InterfacePtr<IScrapController> controller(
      static_cast<IScrapController*>(GetExecutionContextSession()->QueryInterface(kScrapControllerIID)));
  InterfacePtr<IDataExchangeHandler> handler(controller ? controller->QueryCurrentScrapHandler() : nullptr);
  if (!handler) return LineOutcome::Failed(kFailure, "there is no scrap");
  const std::string& verb = words[0];
  if (verb == "show" && words.size() == 1) return Show(handler.get());
  if ((verb == "export" || verb == "import") && words.size() == 3) {
    uint32 flavor = 0;
    if (!ParseFlavor(words[1], flavor))
      return LineOutcome::Failed(kFailure, "a flavor is one to four printable characters: " + words[1]);
    return verb == "export" ? Export(handler.get(), flavor, words[1], words[2])
                            : Import(handler.get(), flavor, words[1], words[2]);
  }
  return LineOutcome::Failed(kFailure, "clipboard show | export FLAVOR FILE | import FLAVOR FILE");
}

}  // namespace vlapp
