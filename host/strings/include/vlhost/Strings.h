// Host-side string API: string tables and string resources, the translation locale,
// and the UTF conversions the host's strings use.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vellora/IDType.h"
#include "vellora/RvString.h"

class IRvStream;

namespace vlhost {

// ---- Resource files ----
// A plug-in's resource folder holds strings/<locale>.strings (translation tables) and
// strings/rsrc-<resID>.strings or strings/rsrc-<resID>.<locale>.strings (string
// resources). The host calls LoadPlugInStrings (Host.h) for each plug-in it loads.
// Errors are appended as "<source>:<line>: <text>"; bad lines are skipped, good lines
// are still taken.

// Adds a translation table ("key = text" lines) for the locale, after every table
// loaded before it. Answers false when a line was bad.
VL_API bool LoadStringTable(PluginID plugin, const std::string& locale, std::string_view text,
                            const std::string& source, std::vector<std::string>& errors);
// Adds a string resource ("index = text" lines, optional "@plugin ID" line before them
// naming the plug-in the resource is filed under instead of plugin). locale empty: the
// resource for every locale.
VL_API bool LoadStringResource(PluginID plugin, int32 resID, std::string_view text, const std::string& source,
                               std::vector<std::string>& errors, const std::string& locale = std::string());

// The locale translations are taken from; "en" until set. A key missing from the
// locale's tables is looked up in the "en" tables, then translates to itself.
VL_API void SetTranslationLocale(const std::string& locale);
VL_API std::string GetTranslationLocale();

// The translation of a key; false (text untouched) when no table has it.
VL_API bool LookUpTranslation(std::u16string_view key, std::u16string& text);
// Entry index of string resource resID filed under plugin: the locale's own resource
// first, then the one for every locale, then the "en" one. False when none has it.
VL_API bool LookUpStringResource(PluginID plugin, int32 resID, int32 index, std::u16string& text);
VL_API bool HasStringResource(PluginID plugin, int32 resID);

// Messages of the files read by LoadPlugInStrings since the last UnloadAllStrings.
VL_API std::vector<std::string> GetStringLoadErrors();

// ---- UTF conversions ----
// Invalid input becomes U+FFFD; the answer says whether the input was valid.
VL_API bool UTF8ToUTF16(std::string_view in, std::u16string& out);
VL_API bool UTF16ToUTF8(std::u16string_view in, std::string& out);
// The stored form of a string: a 32-bit count of UTF-16 units, then the units. Reading
// answers false (text left empty) when the count does not fit what remains.
VL_API bool XferUTF16(IRvStream* stream, std::u16string& text);
inline std::u16string ToUTF16(std::string_view in) {
  std::u16string out;
  UTF8ToUTF16(in, out);
  return out;
}
inline std::string ToUTF8(std::u16string_view in) {
  std::string out;
  UTF16ToUTF8(in, out);
  return out;
}

}  // namespace vlhost
