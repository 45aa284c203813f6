// Implementation and class records, and the boss-definition reader.
#include "vlhost/ObjectModel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <unordered_set>

namespace vlhost {
namespace {
// Keeps the tables that say which implementation answers an interface of a class, and fills them
// from definition text and installed records. LoadDefinitions tokenizes and parses the text into
// local lists, checks them against the tables, and commits them only when no error was found.
// ImplementationFor answers queries from fLookups, falling back on Resolve, which merges a class
// with its ancestors. Both caches hold only derived data, and a change to the classes must call
// Invalidate. The tables are guarded by fMutex, which some methods lock again while holding it, so
// it has to be recursive.
std::atomic<ObjectModel*> gCurrent{nullptr};

// Whitespace-separated tokens with their line numbers; '#' starts a comment.
struct Token {
  std::string text;
  int line;
};

// Only whitespace, braces and '#' end a word. "a{b}" gives four tokens, but "0x1->0x2" stays one,
// so the arrow of a pair needs space on both sides.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '{' || c == '}') {
      // A brace is a token by itself, with or without space around it.
      tokens.push_back({std::string(1, c), line});
      ++i;
    } else {
      std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#' &&
             text[i] != '{' && text[i] != '}')
        ++i;
      tokens.push_back({text.substr(start, i - start), line});
    }
  }
  return tokens;
}

// Base 0 lets the prefix choose the radix: "0x10" is 16, "16" is 16 and "010" is 8. Out is written
// only on success.
bool ParseNumber(const std::string& s, uint32& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  // strtoull would take a sign or leading space, so the first character must be a digit. The end
  // check refuses trailing text such as "12ab", and the range check keeps the value within 32
  // bits.
  if (errno != 0 || *end != '\0' || v > 0xffffffffULL || !std::isdigit(static_cast<unsigned char>(s[0])))
    return false;
  out = static_cast<uint32>(v);
  return true;
}
}  // namespace

ObjectModel::ObjectModel() = default;
ObjectModel::~ObjectModel() {
  ObjectModel* self = this;
  // Clears the current model only if it is still this one; a model made current since then stays.
  gCurrent.compare_exchange_strong(self, nullptr);
}

ObjectModel* ObjectModel::Current() { return gCurrent.load(); }
void ObjectModel::SetCurrent(ObjectModel* model) { gCurrent.store(model); }

void ObjectModel::Install(const ImplementationRecord& record) {
  std::lock_guard lock(fMutex);
  // A second record with the same ID replaces the first, while the log gains an entry for each
  // call. The caches need no clearing, because they hold implementation IDs and not records.
  fImplementations[record.id] = record;
  fInstallLog.push_back({record.plugin, record.id, record.StreamFunction() != nullptr});
}

bool ObjectModel::RemoveImplementation(ImplementationID impl) {
  std::lock_guard lock(fMutex);
  return fImplementations.erase(impl) > 0;
}

// The pointer leads into the table and is good only until RemoveImplementation erases the entry.
const ImplementationRecord* ObjectModel::FindImplementation(ImplementationID impl) const {
  std::lock_guard lock(fMutex);
  auto it = fImplementations.find(impl);
  return it == fImplementations.end() ? nullptr : &it->second;
}

std::vector<ImplementationID> ObjectModel::ImplementationsOf(PluginID plugin) const {
  std::lock_guard lock(fMutex);
  std::vector<ImplementationID> ids;
  for (const auto& [id, record] : fImplementations)
    if (record.plugin == plugin) ids.push_back(id);
  // Sorted so that the answer does not depend on the order of the table.
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool ObjectModel::LoadDefinitions(const std::string& text, PluginID plugin, const std::string& source,
                                  std::vector<std::string>& errors) {
  const std::vector<Token> tokens = Tokenize(text);
  // The caller's list may already hold errors from other sources, so success is judged by growth
  // and not by emptiness.
  std::size_t errorsBefore = errors.size();
  auto fail = [&](int line, const std::string& what) {
    errors.push_back(source + ":" + std::to_string(line) + ": " + what);
  };
  // Everything read is gathered in these lists first, so a text with an error leaves the model as
  // it was.
  std::vector<ClassRecord> defined;
  std::vector<std::pair<ClassID, std::vector<InterfacePair>>> extensions;
  std::vector<std::pair<ImplementationID, std::string>> names;
  std::vector<ImplementationID> referenceStreaming;
  std::vector<std::pair<ImplementationID, ImplementationID>> bases;
  std::vector<std::pair<ImplementationID, int32>> levels;

  std::size_t i = 0;
  auto at = [&](std::size_t k) -> const Token* { return k < tokens.size() ? &tokens[k] : nullptr; };
  auto number = [&](std::size_t k, uint32& out, const char* what) {
    const Token* t = at(k);
    if (!t || !ParseNumber(t->text, out)) {
      fail(t ? t->line : (tokens.empty() ? 1 : tokens.back().line), std::string("expected ") + what);
      return false;
    }
    return true;
  };
  // Reads "{ IID -> IMPL ... }" starting at the brace.
  auto pairs = [&](std::size_t& k, std::vector<InterfacePair>& out) {
    const Token* open = at(k);
    if (!open || open->text != "{") {
      fail(open ? open->line : 0, "expected '{'");
      return false;
    }
    ++k;
    while (true) {
      const Token* t = at(k);
      if (!t) {
        fail(open->line, "unclosed '{'");
        return false;
      }
      if (t->text == "}") {
        ++k;
        return true;
      }
      uint32 iid = 0, impl = 0;
      if (!number(k, iid, "an interface ID")) return false;
      const Token* arrow = at(k + 1);
      if (!arrow || arrow->text != "->") {
        fail(t->line, "expected '->'");
        return false;
      }
      if (!number(k + 2, impl, "an implementation ID")) return false;
      out.push_back({RvIID(iid), ImplementationID(impl), plugin});
      k += 3;
    }
  };

  while (i < tokens.size()) {
    const Token& keyword = tokens[i];
    if (keyword.text == "implementation") {
      uint32 id = 0;
      const Token* name = at(i + 2);
      // A syntax error ends the reading, since the next keyword could not be found reliably; the
      // checks further down still run on what was read.
      if (!number(i + 1, id, "an implementation ID")) break;
      if (!name) {
        fail(keyword.line, "expected an implementation name");
        break;
      }
      names.emplace_back(ImplementationID(id), name->text);
      i += 3;
      // Optional clauses after the name, in any order: base 0x…, level N, references.
      bool bad = false;
      for (;;) {
        const Token* clause = at(i);
        uint32 value = 0;
        if (clause && clause->text == "base") {
          if (!number(i + 1, value, "a base implementation ID")) {
            bad = true;
            break;
          }
          bases.emplace_back(ImplementationID(id), ImplementationID(value));
        } else if (clause && clause->text == "references") {
          // Its owned-object transfers name objects it does not own.
          referenceStreaming.push_back(ImplementationID(id));
          // This clause has no value, so it steps over one token and skips the two-token step at
          // the end of the loop.
          ++i;
          continue;
        } else if (clause && clause->text == "level") {
          // number has already reported a missing value, so only a value out of range adds its own
          // message.
          if (!number(i + 1, value, "a content level") || value > 2) {
            if (value > 2) fail(clause->line, "a content level is 0, 1 or 2");
            bad = true;
            break;
          }
          levels.emplace_back(ImplementationID(id), static_cast<int32>(value));
        } else {
          // Any other word belongs to the next statement and is left for the outer loop.
          break;
        }
        i += 2;
      }
      if (bad) break;
    } else if (keyword.text == "boss") {
      uint32 id = 0;
      if (!number(i + 1, id, "a class ID")) break;
      const Token* name = at(i + 2);
      // A brace or "parent" here means the name was left out; taking it as the name would misread
      // the rest.
      if (!name || name->text == "{" || name->text == "parent") {
        fail(keyword.line, "expected a class name");
        break;
      }
      ClassRecord record{ClassID(id), name->text, kInvalidClass, plugin, {}, kNormalContentLevel};
      // The order is fixed: parent, then level, then the pairs. With both clauses present, k moves
      // from i + 3 to i + 5 and then i + 7, where the brace must be.
      std::size_t k = i + 3;
      if (at(k) && at(k)->text == "parent") {
        uint32 parent = 0;
        if (!number(k + 1, parent, "a parent class ID")) break;
        record.parent = ClassID(parent);
        k += 2;
      }
      if (at(k) && at(k)->text == "level") {
        uint32 level = 0;
        if (!number(k + 1, level, "a content level")) break;
        if (level > 2) {
          fail(at(k)->line, "a content level is 0, 1 or 2");
          break;
        }
        record.level = static_cast<int32>(level);
        k += 2;
      }
      if (!pairs(k, record.own)) break;
      defined.push_back(std::move(record));
      i = k;
    } else if (keyword.text == "extend") {
      uint32 id = 0;
      if (!number(i + 1, id, "a class ID")) break;
      std::size_t k = i + 2;
      std::vector<InterfacePair> added;
      if (!pairs(k, added)) break;
      extensions.emplace_back(ClassID(id), std::move(added));
      i = k;
    } else {
      fail(keyword.line, "unknown keyword '" + keyword.text + "'");
      break;
    }
  }

  // Locked from the checks through the commit, so the tables cannot change between the two.
  std::lock_guard lock(fMutex);
  std::unordered_set<ClassID> seen;
  for (const ClassRecord& record : defined) {
    if (!record.id.IsValid()) fail(0, "class 0 cannot be defined");
    // Defining a known class again is an error, whether it came from an earlier load or from this
    // text. Replacing a class's interfaces is left to "extend".
    if (fClasses.count(record.id) || !seen.insert(record.id).second)
      fail(0, ToString(record.id) + " is defined twice");
    std::unordered_set<RvIID> iids;
    for (const InterfacePair& p : record.own)
      if (!iids.insert(p.iid).second) fail(0, ToString(record.id) + " names " + ToString(p.iid) + " twice");
  }
  // The class may be defined anywhere in the same text, even after the statement that extends it.
  for (const auto& [cls, added] : extensions)
    if (!fClasses.count(cls) && !seen.count(cls)) fail(0, "extend of undefined " + ToString(cls));
  // A parent chain that loops would make every lookup of its classes fail.
  auto parentOf = [&](ClassID c) {
    for (const ClassRecord& r : defined)
      if (r.id == c) return r.parent;
    auto it = fClasses.find(c);
    // An unknown parent ends the chain without an error, so a class may be loaded before its
    // parent.
    return it == fClasses.end() ? kInvalidClass : it->second.parent;
  };
  for (const ClassRecord& record : defined) {
    std::unordered_set<ClassID> chain;
    // Classes of this text and of the model are followed alike, so a loop that a new class closes
    // through older ones is found too.
    for (ClassID c = record.id; c.IsValid(); c = parentOf(c)) {
      if (!chain.insert(c).second) {
        fail(0, ToString(record.id) + " has a parent chain that loops");
        break;
      }
    }
  }
  if (errors.size() != errorsBefore) return false;

  // Classes go in before the extensions, which may extend a class of this same text.
  for (ClassRecord& record : defined) {
    fClassOrder.push_back(record.id);
    fClasses.emplace(record.id, std::move(record));
  }
  for (auto& [cls, added] : extensions) {
    // The check above made sure the class exists, so the subscript does not create an empty
    // record.
    auto& own = fClasses[cls].own;
    for (const InterfacePair& p : added) {
      // An interface the class already names gets the new implementation in its old place; a new
      // one goes to the end.
      auto it = std::find_if(own.begin(), own.end(), [&](const InterfacePair& o) { return o.iid == p.iid; });
      if (it != own.end())
        *it = p;
      else
        own.push_back(p);
    }
  }
  for (auto& [id, name] : names) fImplementationNames[id] = name;
  fReferenceStreaming.insert(referenceStreaming.begin(), referenceStreaming.end());
  for (auto& [id, base] : bases) fImplementationBases[id] = base;
  for (auto& [id, level] : levels) fImplementationLevels[id] = level;
  Invalidate();
  return errors.size() == errorsBefore;
}

ImplementationID ObjectModel::ImplementationBase(ImplementationID impl) const {
  std::lock_guard lock(fMutex);
  auto it = fImplementationBases.find(impl);
  return it == fImplementationBases.end() ? kInvalidImpl : it->second;
}

int32 ObjectModel::ImplementationLevel(ImplementationID impl) const {
  std::lock_guard lock(fMutex);
  auto it = fImplementationLevels.find(impl);
  return it == fImplementationLevels.end() ? kNormalContentLevel : it->second;
}

bool ObjectModel::RemoveClass(ClassID cls) {
  std::lock_guard lock(fMutex);
  if (!fClasses.erase(cls)) return false;
  // MissingImplementations looks up each class of fClassOrder with at(), which would throw for one
  // left behind here.
  std::erase(fClassOrder, cls);
  Invalidate();
  return true;
}

const ClassRecord* ObjectModel::FindClass(ClassID cls) const {
  std::lock_guard lock(fMutex);
  auto it = fClasses.find(cls);
  return it == fClasses.end() ? nullptr : &it->second;
}

// The reference points into the cache and is good only until Invalidate clears it.
const std::vector<InterfacePair>& ObjectModel::Resolve(ClassID cls) const {
  std::lock_guard lock(fMutex);
  auto cached = fResolved.find(cls);
  if (cached != fResolved.end()) return cached->second;
  std::vector<const ClassRecord*> chain;
  std::unordered_set<ClassID> visited;
  for (ClassID c = cls; c.IsValid() && visited.insert(c).second;) {
    auto it = fClasses.find(c);
    if (it == fClasses.end()) break;
    chain.push_back(&it->second);
    c = it->second.parent;
  }
  std::vector<InterfacePair> resolved;
  // The chain runs from the class up to its ancestors, so walking it backwards lets the nearer
  // class win. A parent with 1 -> 10 and 2 -> 20 and a child with 2 -> 21 and 3 -> 30 give 1 ->
  // 10, 2 -> 21, 3 -> 30.
  for (auto r = chain.rbegin(); r != chain.rend(); ++r) {
    for (const InterfacePair& p : (*r)->own) {
      auto it = std::find_if(resolved.begin(), resolved.end(), [&](const InterfacePair& o) { return o.iid == p.iid; });
      if (it != resolved.end())
        *it = p;
      else
        resolved.push_back(p);
    }
  }
  return fResolved.emplace(cls, std::move(resolved)).first->second;
}

ImplementationID ObjectModel::ImplementationFor(ClassID cls, RvIID iid) const {
  // Every query of every boss comes here: one look-up of the pair, the class's pairs
  // searched once per pair until the model changes.
  const uint64 key = (static_cast<uint64>(cls.Get()) << 32) | iid.Get();
  std::lock_guard lock(fMutex);
  auto found = fLookups.find(key);
  if (found != fLookups.end()) return found->second;
  ImplementationID impl = kInvalidImpl;
  for (const InterfacePair& p : Resolve(cls)) {
    if (p.iid != iid) continue;
    impl = p.impl;
    break;
  }
  // A miss is stored as well, so asking again for an interface the class lacks costs one look-up.
  fLookups.emplace(key, impl);
  return impl;
}

std::string ObjectModel::ImplementationName(ImplementationID impl) const {
  std::lock_guard lock(fMutex);
  auto it = fImplementationNames.find(impl);
  return it == fImplementationNames.end() ? std::string() : it->second;
}

bool ObjectModel::StreamsReferencesAsObjects(ImplementationID impl) const {
  std::lock_guard lock(fMutex);
  return fReferenceStreaming.contains(impl);
}

// Goes through each class's own pairs in order of definition, so an implementation missing from a
// parent is not reported again for its children.
std::vector<std::string> ObjectModel::MissingImplementations() const {
  std::lock_guard lock(fMutex);
  std::vector<std::string> missing;
  for (ClassID cls : fClassOrder) {
    const ClassRecord& record = fClasses.at(cls);
    for (const InterfacePair& p : record.own) {
      if (fImplementations.count(p.impl)) continue;
      std::ostringstream line;
      line << ToString(cls) << " (" << record.name << ") " << ToString(p.iid) << " -> " << ToString(p.impl);
      std::string name = ImplementationName(p.impl);
      if (!name.empty()) line << " (" << name << ")";
      missing.push_back(line.str());
    }
  }
  return missing;
}

// Takes no lock itself: callers hold fMutex. Both caches go together, since fLookups is derived
// from fResolved.
void ObjectModel::Invalidate() {
  fResolved.clear();
  fLookups.clear();
}

}  // namespace vlhost
