// What the phase-2 responders of the color lists share: the version the converted
// content was stored with, and the way to the lists of the converted root.
#pragma once
#include "conversion/IPhase2Conversion.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"

namespace phase2 {

// Kind 4: a database whose root is neither a document nor a workspace, yet holds lists.
constexpr int32 kConvertedListHolder = 4;

struct StoredVersion {
  bool found = false;
  PluginID plugin;
  VersionPair version;
};

// Of the plug-ins whose version speaks for the color lists, the first the content
// records decides.
inline StoredVersion GetStoredVersion(IPhase2Conversion* p) {
  constexpr PluginID kVersionedPlugins[] = {PluginID{0x101}, PluginID{0x16301}, PluginID{0x16101}};
  for (PluginID plugin : kVersionedPlugins) {
    VersionPair version;
    if (p->GetDocumentPluginVersion(plugin, version)) return {true, plugin, version};
  }
  return {};
}

// Major first, then minor, both as integers: 5.2 is below 5.11.
constexpr bool IsBelow(const VersionPair& v, int32 major, int32 minor) {
  return v.major != major ? v.major < major : v.minor < minor;
}

// Stored data may name any UID; only objects that exist are instantiated.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return {};
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}
template <class T>
InterfacePtr<T> At(const UIDRef& ref, RvIID iid = T::kDefaultIID) {
  return At<T>(ref.GetDataBase(), ref.GetUID(), iid);
}

// A repair's command, whose failure stops none of the repairs after it: commands do not
// run while an error is pending.
inline ErrorCode ProcessRepair(ICommand* cmd) {
  const ErrorCode code = CmdUtils::ProcessCommand(cmd);
  ErrorUtils::RvClearGlobalError();
  return code;
}
inline void Repaired(ErrorCode) { ErrorUtils::RvClearGlobalError(); }

}  // namespace phase2
