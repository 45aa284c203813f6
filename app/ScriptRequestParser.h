// The words of a `script` line after its verb, read into a request: paths of elements,
// codes and values. Pure text work; SessionScriptLines.cpp turns the result into
// requests of the scripting frame.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellora/ScriptID.h"

namespace vlapp {

// How one step of a path picks its elements.
struct ScriptSelector {
  enum class Kind { kIndex, kLast, kName, kID, kAll };
  Kind kind = Kind::kAll;
  int32 number = 0;  // the 1-based index, or the ID
  std::string name;
};

// An element step (TYPE[SEL]), or a property whose value is an object (CODE alone).
struct ScriptPathStep {
  ScriptID type;
  ScriptSelector selector;
  bool property = false;
};
using ScriptPath = std::vector<ScriptPathStep>;

struct ScriptFieldWord;

// A value as a line writes it.
struct ScriptValueWord {
  enum class Kind { kInteger, kReal, kText, kEnumeration, kBoolean, kList, kRecord, kFile, kObject, kNothing };
  Kind kind = Kind::kNothing;
  int32 integer = 0;
  double real = 0;
  bool boolean = false;
  std::string text;  // kText, and the path of kFile
  ScriptID code;     // kEnumeration
  std::vector<ScriptValueWord> items;
  std::vector<ScriptFieldWord> fields;  // kRecord
  int32 document = 0;  // kObject: the session's document number, 0 for the application
  ScriptPath path;     // kObject: from that root
};

// One CODE: VALUE of a record, and one CODE=VALUE of a line.
struct ScriptFieldWord {
  ScriptID first;
  ScriptValueWord second;
};

using ScriptAssignments = std::vector<ScriptFieldWord>;

struct ScriptRequestWords {
  enum class Verb { kGet, kSet, kDo, kMake, kCount, kList };
  Verb verb = Verb::kGet;
  ScriptPath path;               // from the line's root; empty: the root itself
  std::vector<ScriptID> codes;   // get: the properties
  ScriptID code;                 // do: the method; make, count, list: the type
  ScriptAssignments values;      // set: the properties; do and make: the parameters
  ScriptAssignments with;        // make: the new object's properties, after "with"
};

// The verb and the words after it; false with a refusal that names the word at fault.
bool ParseScriptRequest(std::string_view verb, std::string_view text, ScriptRequestWords& out, std::string& error);

// One code as lines write it: four characters, 'in quotes' when they end in spaces, or
// 0xHHHHHHHH.
bool ParseScriptCode(std::string_view word, ScriptID& out);
// A code as a line would write it back.
std::string ScriptCodeWord(ScriptID code);
// A path as a line writes it: docu[1]/pPrf, docu[-1]/swch["Red"].
std::string ScriptPathText(const ScriptPath& path);
std::string ScriptSelectorText(const ScriptSelector& selector);

}  // namespace vlapp
