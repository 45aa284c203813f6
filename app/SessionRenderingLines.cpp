// Session lines of a document's display overrides: one value per object, a setting, and
// the clear stamp that hides the values set before it.
#include <cstdio>
#include <cstdlib>

#include "SessionLines.h"
#include "documents/IDocument.h"
#include "vellora/IDisplayOverrideMgr.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

namespace vlapp {
namespace {

bool ParseInt32(const std::string& word, int32& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 0);
  if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32>(value);
  return true;
}

bool ParseUID(const std::string& word, UID& out) {
  if (word.empty() || word[0] == '-') return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(word.c_str(), &end, 0);
  if (*end != '\0' || value > UINT32_MAX) return false;
  out = UID(static_cast<uint32>(value));
  return true;
}

}  // namespace

LineOutcome RunOverrideLine(Session& session, const LineWords& words) {
  LineOutcome failure;
  IDocument* document = session.ResolveDocument(words[0], failure);
  if (!document) return failure;
  InterfacePtr<IDisplayOverrideMgr> overrides(document, kDisplayOverrideMgrIID);
  if (!overrides) return LineOutcome::Failed(kFailure, "the document keeps no display overrides");
  const std::string& verb = words[1];
  UID uid;
  int32 value = 0;
  if (verb == "set" && words.size() == 4 && ParseUID(words[2], uid) && ParseInt32(words[3], value)) {
    overrides->SetOverride(&uid, value);
    return LineOutcome::Done();
  }
  if (verb == "get" && words.size() == 3 && ParseUID(words[2], uid)) {
    std::printf("override %u: %d\n", uid.Get(), overrides->GetOverride(&uid));
    return LineOutcome::Done();
  }
  if (verb == "clear" && words.size() == 3 && (words[2] == "on" || words[2] == "off")) {
    overrides->SetCleared(words[2] == "on" ? kTrue : kFalse);
    return LineOutcome::Done();
  }
  if (verb == "setting" && words.size() <= 3) {
    if (words.size() == 2) {
      std::printf("override setting: %d\n", overrides->GetSetting());
      return LineOutcome::Done();
    }
    if (ParseInt32(words[2], value)) {
      overrides->SetSetting(value);
      return LineOutcome::Done();
    }
  }
  if (verb == "collect" && words.size() == 3 && ParseInt32(words[2], value)) {
    UIDList found;
    overrides->CollectUIDsWithValue(value, &found);
    for (int32 i = 0; i < found.Length(); ++i) std::printf("%u\n", found[i].Get());
    return LineOutcome::Done();
  }
  return LineOutcome::Failed(kFailure,
                             "override N set UID VALUE | get UID | clear on|off | setting [VALUE] | collect VALUE");
}

}  // namespace vlapp
