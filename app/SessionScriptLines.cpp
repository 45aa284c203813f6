// The `script` lines: the words after the verb go to the request parser; paths are
// walked through collection requests, values become script values, and each request
// runs through the scripting frame as a script engine would run it.
#include "SessionScriptLines.h"

#include <algorithm>
#include <cstdio>

#include "AppHost.h"
#include "ScriptRequestParser.h"
#include "vlhost/ScriptServices.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/Scripting.h"
#include "vlhost/Services.h"
#include "vellora/MLocaleSetting.h"

namespace vlapp {
namespace {

constexpr ScriptID kApplicationType = MakeScriptID("capp");
// The method that a "make" line runs. RunWords passes the wanted type with it as the parameter
// kNewType.
constexpr ScriptID kCreate = MakeScriptID("crel");
constexpr ScriptID kNewType = MakeScriptID("kocl");

// The engine of the session's requests; `script context interactive=` sets it.
class LineEngine : public IScriptEngine {
 public:
  // Answers to its own interface ID alone. The cast is needed because the method is const while
  // callers expect a pointer they can change.
  IRvUnknown* QueryInterface(RvIID iid) const override {
    return iid == kScriptEngineIID ? const_cast<LineEngine*>(this) : nullptr;
  }
  // Counting does nothing because the engine is a member of the static LineContext: its life does
  // not depend on who holds a reference, and a Release must not delete it.
  void AddRef() const override {}
  void Release() const override {}
  bool16 IsInteractive() const override { return interactive ? kTrue : kFalse; }
  bool interactive = false;
};

// Settings that stay in force from one script line to the next until a context line changes them.
struct LineContext {
  ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion;
  LineEngine engine;
};
LineContext& Context() {
  // Built on first use and kept until the program exits, so the engine pointer that Prepare puts
  // into requests does not dangle.
  static LineContext context;
  return context;
}

// Must run on a request before it is executed. Version and engine are read at this moment, so a
// handler registered earlier runs with the context in force when its event arrives.
void Prepare(vlhost::ScriptRequest& request) {
  request.SetVersion(Context().version);
  request.Context().SetScriptEngine(&Context().engine);
}

std::string ErrorText(ErrorCode code) {
  RvString text = ErrorUtils::RvGetErrorString(code);
  // The string is translated before it is read, since otherwise the message would show the
  // untranslated key.
  text.Translate();
  const std::string message = text.GetUTF8String();
  return message.empty() ? "failed" : message;
}

// Builds "what: error text" and adds one "(kind code)" for each error the request recorded.
// Without a request the message ends after the error text. The code goes into the outcome
// unchanged.
LineOutcome Refused(const std::string& what, ErrorCode code, const vlhost::ScriptRequest* request = nullptr) {
  std::string message = what + ": " + ErrorText(code);
  if (request)
    for (const vlhost::ScriptRequestError& error : request->GetErrors())
      message += " (" + error.kind + " " + ScriptCodeWord(error.code) + ")";
  return LineOutcome::Failed(code, message);
}

InterfacePtr<IScript> ApplicationScript() {
  Utils<IScriptUtils> utils;
  return InterfacePtr<IScript>(utils ? utils->QueryApplicationScript() : nullptr);
}

InterfacePtr<IScript> DocumentScript(IDocument* document) {
  return InterfacePtr<IScript>(document ? static_cast<IScript*>(document->QueryInterface(kScriptIID)) : nullptr);
}

// A script object as a path: "app", a document's own specifier, another object's after
// its document's.
std::string ObjectPath(IScript* object) {
  if (!object) return "nothing";
  const ScriptInfo::RequestContext context(Context().version);
  const ScriptID type = object->GetObjectType(context);
  if (type == kApplicationType) return "app";
  // The object itself says how it wants to be named. A form other than name or index is read as an
  // ID.
  const ScriptObjectSpecifier specifier = object->GetScriptObject(context);
  ScriptSelector selector;
  if (specifier.form == ScriptObjectSpecifier::kByName) {
    RvString name;
    specifier.value.GetRvString(name);
    selector.kind = ScriptSelector::Kind::kName;
    selector.name = name.GetUTF8String();
  } else if (specifier.form == ScriptObjectSpecifier::kByIndex) {
    specifier.value.GetInt32(&selector.number);
    selector.kind = ScriptSelector::Kind::kIndex;
    // Specifiers count from 0 and paths from 1, so a specifier of 0 is printed as 1. Step
    // subtracts the 1 again, which lets a printed path be used as input.
    ++selector.number;
  } else {
    specifier.value.GetInt32(&selector.number);
    selector.kind = ScriptSelector::Kind::kID;
  }
  std::string path = ScriptPathText({{type, selector}});
  // A document is the start of a path and gets no prefix.
  if (type == MakeScriptID("docu")) return path;
  // Other objects are traced to their document through the database they live in. If no open
  // document has that database, the path stands without a prefix.
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  IDocument* document = list ? list->FindDocByDataBase(object->GetDataBase(context)) : nullptr;
  InterfacePtr<IScript> owner = DocumentScript(document);
  // The comparison with the object itself stops the recursion when an object is its document's own
  // script.
  return owner && owner.get() != object ? ObjectPath(owner.get()) + "/" + path : path;
}

// Turns a value into text, calling itself for lists and records, so nested values come out nested,
// as in [1, [2, 3]].
std::string ValueText(const ScriptData& value) {
  switch (value.GetType()) {
    case ScriptData::kObject: {
      InterfacePtr<IScript> object(value.QueryObject());
      return ObjectPath(object.get());
    }
    // A list of one object keeps its brackets, so the output tells it from a single object.
    case ScriptData::kObjectList:
    case ScriptData::kObjectListOfOne: {
      ScriptObjectList objects;
      value.GetObjectList(objects);
      std::string text = "[";
      for (size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + ObjectPath(objects[i].get());
      return text + "]";
    }
    case ScriptData::kList: {
      ScriptList items;
      value.GetList(items);
      std::string text = "[";
      for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + ValueText(items[i]);
      return text + "]";
    }
    case ScriptData::kRecord: {
      ScriptRecord fields;
      value.GetRecord(fields);
      std::string text = "{";
      for (size_t i = 0; i < fields.size(); ++i)
        text += (i ? ", " : "") + ScriptCodeWord(fields[i].first) + ": " + ValueText(fields[i].second);
      return text + "}";
    }
    case ScriptData::kFile: {
      VlFile file;
      // Reading a file value takes a request context, so the version set by the context line
      // applies here too.
      value.GetFile(file, ScriptInfo::RequestContext(Context().version));
      return "file:\"" + file.GetPathString() + "\"";
    }
    default:
      return value.Describe();
  }
}

void PrintResults(const vlhost::ScriptRequest& request) {
  for (const vlhost::ScriptResult& result : request.GetResults())
    std::printf("%s %s = %s\n", ObjectPath(result.target.get()).c_str(), ScriptCodeWord(result.code).c_str(),
                ValueText(result.value).c_str());
}

// The objects one step picks out of each of the parents.
LineOutcome Step(const ScriptObjectList& parents, const ScriptPathStep& step, ScriptObjectList& out) {
  // Each parent gets a request of its own, and the first refusal ends the whole step. The order of
  // out follows the order of the parents.
  for (const auto& parent : parents) {
    if (step.property) {
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, step.type);
      Prepare(request);
      request.AddTarget(parent.get());
      if (ErrorCode error = vlhost::RunScriptRequest(request))
        return Refused(ScriptCodeWord(step.type), error, &request);
      // Results that hold no object are passed over. A step through a property with a plain value
      // therefore finds nothing and ends in the "names no object" failure below.
      for (const vlhost::ScriptResult& result : request.GetResults())
        if (InterfacePtr<IScript> one{result.value.QueryObject()}) out.push_back(std::move(one));
      continue;
    }
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kElements, step.type);
    Prepare(request);
    request.AddTarget(parent.get());
    ScriptData specifier;
    switch (step.selector.kind) {
      case ScriptSelector::Kind::kAll:
        request.SetElement(step.type, vlhost::ScriptElementForm::kAll);
        break;
      case ScriptSelector::Kind::kIndex:
      case ScriptSelector::Kind::kLast:
        // The path counts from 1 and the request from 0, so element 3 is asked for as 2; the last
        // element is asked for as -1.
        specifier.SetInt32(step.selector.kind == ScriptSelector::Kind::kLast ? -1 : step.selector.number - 1);
        request.SetElement(step.type, vlhost::ScriptElementForm::kIndex, specifier);
        break;
      case ScriptSelector::Kind::kName:
        specifier.SetRvString(RvString(step.selector.name, RvString::kNoTranslate));
        request.SetElement(step.type, vlhost::ScriptElementForm::kName, specifier);
        break;
      case ScriptSelector::Kind::kID:
        specifier.SetInt32(step.selector.number);
        request.SetElement(step.type, vlhost::ScriptElementForm::kID, specifier);
        break;
    }
    const std::string what = ScriptPathText({step});
    if (ErrorCode error = vlhost::RunScriptRequest(request)) return Refused(what, error, &request);
    for (const vlhost::ScriptResult& result : request.GetResults()) {
      // A result may hold one object or a list of them. The single form is tried first, and the
      // list is opened only when that yields nothing.
      if (InterfacePtr<IScript> one{result.value.QueryObject()}) {
        out.push_back(std::move(one));
        continue;
      }
      ScriptObjectList many;
      // Zero is the success code here, not a count of objects.
      if (result.value.GetObjectList(many) == 0)
        for (auto& object : many)
          if (object) out.push_back(std::move(object));
    }
  }
  // Each object once, however many parents named it: a path cannot multiply its objects.
  ScriptObjectList distinct;
  // Sameness is judged by the IScript pointer, and the first occurrence keeps its place. If two
  // parents both name page p, out goes from [p, p] to [p].
  for (auto& object : out)
    if (std::none_of(distinct.begin(), distinct.end(), [&](const auto& held) { return held.get() == object.get(); }))
      distinct.push_back(std::move(object));
  out = std::move(distinct);
  // Finding nothing is a failure, so a step that succeeds always leaves at least one object for
  // the next one.
  if (out.empty()) return LineOutcome::Failed(kFailure, ScriptPathText({step}) + " names no object");
  return LineOutcome::Done();
}

// Goes through the path level by level: what one step finds are the parents of the next. An empty
// path yields the root itself. The result is written only after the last step, so a failed walk
// leaves out as it was.
LineOutcome Walk(InterfacePtr<IScript> root, const ScriptPath& path, ScriptObjectList& out) {
  if (!root) return LineOutcome::Failed(kFailure, "no script object to start from");
  ScriptObjectList current;
  current.push_back(std::move(root));
  for (const ScriptPathStep& step : path) {
    ScriptObjectList next;
    if (LineOutcome outcome = Step(current, step, next); outcome.code != kSuccess) return outcome;
    current = std::move(next);
  }
  out = std::move(current);
  return LineOutcome::Done();
}

// Turns the first word of a request into its starting object, either the application or a
// document. An empty pointer means failure, and only then does the failure argument matter.
InterfacePtr<IScript> RootOf(Session& session, const std::string& word, LineOutcome& failure) {
  if (word == kSessionWord) {
    InterfacePtr<IScript> application = ApplicationScript();
    if (!application) failure = LineOutcome::Failed(kFailure, "the application has no script object");
    return application;
  }
  IDocument* document = session.ResolveDocument(word, failure);
  if (!document) return {};
  InterfacePtr<IScript> script = DocumentScript(document);
  if (!script) failure = LineOutcome::Failed(kFailure, "document " + word + " has no script object");
  return script;
}

// Converts a parsed word into the value a request carries. Lists and records convert their parts
// by recursion and are stored only when complete, so one bad part leaves out untouched.
LineOutcome ToScriptData(Session& session, const ScriptValueWord& word, ScriptData& out) {
  using Kind = ScriptValueWord::Kind;
  switch (word.kind) {
    case Kind::kInteger:
      out.SetInt32(word.integer);
      return LineOutcome::Done();
    case Kind::kReal:
      out.SetRvReal(word.real);
      return LineOutcome::Done();
    case Kind::kText:
      // The text is marked as not translatable, so what the user typed is passed on literally even
      // if it matches a string key.
      out.SetRvString(RvString(word.text, RvString::kNoTranslate));
      return LineOutcome::Done();
    case Kind::kEnumeration:
      out.SetEnumeration(word.code);
      return LineOutcome::Done();
    case Kind::kBoolean:
      out.SetBoolean(word.boolean ? kTrue : kFalse);
      return LineOutcome::Done();
    case Kind::kNothing:
      out.Clear();
      return LineOutcome::Done();
    case Kind::kFile:
      out.SetFile(VlFile(std::filesystem::path(word.text)));
      return LineOutcome::Done();
    case Kind::kList: {
      ScriptList items;
      for (const ScriptValueWord& item : word.items) {
        ScriptData value;
        if (LineOutcome outcome = ToScriptData(session, item, value); outcome.code != kSuccess) return outcome;
        items.push_back(std::move(value));
      }
      out.SetList(items);
      return LineOutcome::Done();
    }
    case Kind::kRecord: {
      ScriptRecord fields;
      for (const auto& [code, item] : word.fields) {
        ScriptData value;
        if (LineOutcome outcome = ToScriptData(session, item, value); outcome.code != kSuccess) return outcome;
        fields.emplace_back(code, std::move(value));
      }
      out.SetRecord(fields);
      return LineOutcome::Done();
    }
    case Kind::kObject: {
      LineOutcome failure;
      InterfacePtr<IScript> root =
          RootOf(session, word.document ? std::to_string(word.document) : std::string(kSessionWord), failure);
      if (!root) return failure;
      ScriptObjectList objects;
      if (LineOutcome outcome = Walk(std::move(root), word.path, objects); outcome.code != kSuccess) return outcome;
      // One object is passed as an object, several as a list. The list cannot be empty, because
      // Walk fails when a step finds nothing.
      if (objects.size() == 1) out.SetObject(objects.front().get());
      else out.SetObjectList(objects);
      return LineOutcome::Done();
    }
  }
  // Each kind above returns from its own case, so only a kind outside the list gets this far.
  return LineOutcome::Failed(kFailure, "a value of no kind");
}

// Stops at the first value that cannot be converted. Parameters set before it stay on the request,
// so callers must drop the request on failure, as they do by returning.
LineOutcome SetParameters(Session& session, vlhost::ScriptRequest& request, const ScriptAssignments& values) {
  for (const auto& [code, word] : values) {
    ScriptData value;
    if (LineOutcome outcome = ToScriptData(session, word, value); outcome.code != kSuccess) return outcome;
    request.SetParameter(code, value);
  }
  return LineOutcome::Done();
}

// The common path for a request that prints. Results are printed before the error is looked at, so
// whatever the request produced before it was refused is still shown.
LineOutcome RunRequest(vlhost::ScriptRequest& request, const std::string& what) {
  Prepare(request);
  const ErrorCode error = vlhost::RunScriptRequest(request);
  PrintResults(request);
  if (error) return Refused(what, error, &request);
  return LineOutcome::Done();
}

void AddTargets(vlhost::ScriptRequest& request, const ScriptObjectList& targets) {
  for (const auto& target : targets) request.AddTarget(target.get());
}

// A parsed request on its targets. A set is one step of undo, whatever it changes.
LineOutcome RunWords(Session& session, const ScriptRequestWords& words, const ScriptObjectList& targets) {
  using Verb = ScriptRequestWords::Verb;
  switch (words.verb) {
    case Verb::kGet:
      // Each code is a request of its own on all the targets. With three codes of which the second
      // is refused, the first one's results are printed and the third is not asked for.
      for (ScriptID code : words.codes) {
        vlhost::ScriptRequest request(vlhost::ScriptAccess::kGet, code);
        AddTargets(request, targets);
        if (LineOutcome outcome = RunRequest(request, "get " + ScriptCodeWord(code)); outcome.code != kSuccess)
          return outcome;
      }
      return LineOutcome::Done();
    case Verb::kSet: {
      // From here to the end of the sequence the code leaves its loops with break and does not
      // return; a return would leave the sequence open and draw later commands into it.
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      LineOutcome outcome;
      if (words.values.size() > 1) {
        // Several properties are one request, so that a provider makes them one change.
        vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, words.values.front().first);
        AddTargets(request, targets);
        // Keeps the codes in the order in which they were typed, beside the parameters that hold
        // their values. The property run takes both.
        std::vector<ScriptID> codes;
        for (const auto& [code, word] : words.values) {
          ScriptData value;
          outcome = ToScriptData(session, word, value);
          if (outcome.code != kSuccess) break;
          request.SetParameter(code, value);
          codes.push_back(code);
        }
        if (outcome.code == kSuccess) {
          Prepare(request);
          // Starts at the first code, so the refusal has a property to name even if the run does
          // not report one.
          ScriptID failed = codes.front();
          const ErrorCode error = vlhost::RunScriptPropertySets(request, codes, &failed);
          PrintResults(request);
          if (error) outcome = Refused("set " + ScriptCodeWord(failed), error, &request);
        }
      }
      for (const auto& [code, word] : words.values) {
        // Several values have been dealt with above, so this loop does its work only for a single
        // one. With two values it stops on its first pass and keeps the outcome.
        if (words.values.size() > 1) break;
        vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, code);
        AddTargets(request, targets);
        ScriptData value;
        outcome = ToScriptData(session, word, value);
        if (outcome.code != kSuccess) break;
        request.SetValue(value);
        outcome = RunRequest(request, "set " + ScriptCodeWord(code));
        if (outcome.code != kSuccess) break;
      }
      // A failure can come from this code alone, for instance a value that did not convert, and
      // leave no global error. It is set before the sequence ends so that the end can see it. An
      // error already set is kept, as it is the earlier one.
      if (outcome.code != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess)
        ErrorUtils::RvSetGlobalErrorCode(outcome.code);
      CmdUtils::EndCommandSequence(sequence);
      // Cleared so that this line's failure does not carry over into the next; the outcome already
      // holds the code and the message.
      ErrorUtils::RvClearGlobalError();
      return outcome;
    }
    case Verb::kDo: {
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, words.code);
      AddTargets(request, targets);
      // The parameters are converted before the method runs, so a value that fails to convert
      // means the method is not called.
      if (LineOutcome outcome = SetParameters(session, request, words.values); outcome.code != kSuccess) return outcome;
      return RunRequest(request, "do " + ScriptCodeWord(words.code));
    }
    case Verb::kMake: {
      // The words before "with" are the creation's parameters, those after it the new
      // object's properties, set on it as one request: the line is one step of undo.
      vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCreate);
      AddTargets(request, targets);
      // The new type is given twice, as the request's object type and as an enumeration parameter
      // of the creation method.
      request.SetRequestedObjectType(words.code);
      ScriptData type;
      type.SetEnumeration(words.code);
      request.SetParameter(kNewType, type);
      if (LineOutcome outcome = SetParameters(session, request, words.values); outcome.code != kSuccess) return outcome;
      // The request needs a code even when there is no "with". kCreate then only fills the place,
      // as an empty list of codes keeps this request from being run.
      vlhost::ScriptRequest sets(vlhost::ScriptAccess::kSet, words.with.empty() ? kCreate : words.with.front().first);
      std::vector<ScriptID> codes;
      for (const auto& [code, word] : words.with) codes.push_back(code);
      // The properties are converted before anything is created, so a value that cannot be
      // converted is refused without a new object to take back.
      if (LineOutcome outcome = SetParameters(session, sets, words.with); outcome.code != kSuccess) return outcome;
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      LineOutcome outcome = RunRequest(request, "make " + ScriptCodeWord(words.code));
      if (outcome.code == kSuccess && !codes.empty()) {
        // The targets of the second request are the objects the creation has just returned, so it
        // can be completed only now. The words' own targets are the parents.
        for (const vlhost::ScriptResult& result : request.GetResults()) {
          ScriptObjectList made;
          if (result.value.GetObjectList(made) == kSuccess)
            for (const auto& object : made) sets.AddTarget(object.get());
        }
        Prepare(sets);
        ScriptID failed = codes.front();
        const ErrorCode error = vlhost::RunScriptPropertySets(sets, codes, &failed);
        if (error) outcome = Refused("make " + ScriptCodeWord(words.code) + " with " + ScriptCodeWord(failed), error, &sets);
      }
      // The same rule as for a set: the end of the sequence must find the failure in the global
      // error, even when it came from the properties and the creation itself went well.
      if (outcome.code != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess)
        ErrorUtils::RvSetGlobalErrorCode(outcome.code);
      CmdUtils::EndCommandSequence(sequence);
      ErrorUtils::RvClearGlobalError();
      return outcome;
    }
    case Verb::kCount:
    case Verb::kList: {
      const bool count = words.verb == Verb::kCount;
      // Asking target by target keeps the answers apart. A count over two documents with 3 and 5
      // pages prints two lines, each with its own path, and not a total of 8.
      for (const auto& target : targets) {
        vlhost::ScriptRequest request(vlhost::ScriptAccess::kElements, words.code);
        request.AddTarget(target.get());
        request.SetElement(words.code, count ? vlhost::ScriptElementForm::kCount : vlhost::ScriptElementForm::kAll);
        Prepare(request);
        const std::string what = (count ? "count " : "list ") + ScriptCodeWord(words.code);
        if (ErrorCode error = vlhost::RunScriptRequest(request)) return Refused(what, error, &request);
        for (const vlhost::ScriptResult& result : request.GetResults()) {
          if (count) {
            std::printf("%s %s = %s\n", ObjectPath(target.get()).c_str(), ScriptCodeWord(words.code).c_str(),
                        result.value.Describe().c_str());
            continue;
          }
          ScriptObjectList objects;
          if (result.value.GetObjectList(objects) == 0)
            for (const auto& object : objects) std::printf("%s\n", ObjectPath(object.get()).c_str());
        }
      }
      return LineOutcome::Done();
    }
  }
  return LineOutcome::Failed(kFailure, "no such verb");
}

LineOutcome ParseAndRun(Session& session, InterfacePtr<IScript> root, std::string_view verb, std::string_view text) {
  ScriptRequestWords words;
  std::string error;
  // The text is parsed in full before the path is walked, so a syntax error is reported without a
  // single request having run.
  if (!ParseScriptRequest(verb, text, words, error)) return LineOutcome::Failed(kFailure, error);
  ScriptObjectList targets;
  if (LineOutcome outcome = Walk(std::move(root), words.path, targets); outcome.code != kSuccess) return outcome;
  // The targets are fixed here, before the verb runs, so objects that the request itself creates
  // are not added to them.
  return RunWords(session, words, targets);
}

// The text of the line after its first count words (plain words, none in quotes).
bool RestOfLine(const std::string& line, size_t count, std::string_view& rest) {
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  for (size_t word = 0; word < count; ++word) {
    skipSpace();
    // A quoted word may contain spaces, and counting by white space would then cut in the wrong
    // place, so the line is refused.
    if (i < line.size() && line[i] == '"') return false;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
  }
  // For "script 2 get name" and a count of 3, i stops at 12 and the rest is " name" with its
  // leading space. A line with fewer words gives an empty rest. The view points into line and is
  // good only as long as that string lives.
  rest = std::string_view(line).substr(std::min(i, line.size()));
  return true;
}

LineOutcome RunContextLine(const LineWords& words) {
  LineContext& context = Context();
  // Index 0 is the word "context" itself. Without further words the loop does nothing and the line
  // just prints the settings. Words take effect from left to right.
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.starts_with("version=")) {
      int major = 0, minor = 0;
      char tail = 0;
      // The 8 skips "version=". The extra %c catches trailing characters: "3.2" converts two
      // fields and is accepted, "3.2x" converts three and "3" only one, and both are refused.
      if (std::sscanf(word.c_str() + 8, "%d.%d%c", &major, &minor, &tail) != 2 || major < 1 || major > 99 ||
          minor < 0 || minor > 99)
        return LineOutcome::Failed(kFailure, "version=M.N takes two numbers: " + word);
      context.version = {major, minor};
    } else if (word == "interactive=yes" || word == "interactive=no") {
      context.engine.interactive = word == "interactive=yes";
    } else if (word == "restricted=yes" || word == "restricted=no") {
      // This one is a setting of the script host and not of the line context, so it is written
      // there and read back from there below.
      vlhost::GetScriptHostSettings().restrictTargets = word == "restricted=yes";
    } else if (word.starts_with("features=0x") && word.size() == 15 &&
               word.find_first_not_of("0123456789abcdefABCDEF", 11) == std::string::npos) {
      // A length of 15 is the 11 characters of the prefix and exactly four hex digits, so the
      // number cannot exceed 0xFFFF and the cast loses nothing. For example, "000A" becomes 10.
      vlhost::SetFeatureSet(static_cast<uint16>(std::stoul(word.substr(11), nullptr, 16)));
    } else {
      return LineOutcome::Failed(
          kFailure, "script context [version=M.N] [interactive=yes|no] [restricted=yes|no] [features=0xHHHH], not " + word);
    }
  }
  std::printf("script context: version=%d.%d interactive=%s", context.version.major, context.version.minor,
              context.engine.interactive ? "yes" : "no");
  // The edition's answers only once a line has asked for them, so older sessions read as they did.
  const bool restricted = vlhost::GetScriptHostSettings().restrictTargets;
  // Asked of the locale and not remembered from the word, so the line prints the feature set that
  // is in force.
  const uint16 features = MLocaleSetting::GetLocale().GetFeatureSet();
  if (restricted || features != kVelloraRomanFS)
    std::printf(" restricted=%s features=0x%04x", restricted ? "yes" : "no", features);
  std::printf("\n");
  return LineOutcome::Done();
}

// `script N on 0xEVENT VERB …`: the request runs on the event object each time the event
// is dispatched on N; its failure is the handler's answer.
LineOutcome RunOnLine(Session& session, const LineWords& words, std::string_view text) {
  if (words.size() < 4) return LineOutcome::Failed(kFailure, "script N|app on 0xEVENT get|set|do ...");
  ScriptID event;
  uint32 number = 0;
  // Allows one to eight hex digits after "0x", which is what 32 bits hold, so the conversion below
  // cannot overflow. "0x1A" passes and becomes 26.
  const bool hex = words[2].size() > 2 && words[2].size() <= 10 && words[2].starts_with("0x") &&
                   words[2].find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
  // The number 0 is not taken as an event. Such a word goes on to ParseScriptCode, like a word
  // that is not hex.
  if (hex && (number = static_cast<uint32>(std::stoul(words[2].substr(2), nullptr, 16))) != 0) event = ScriptID(number);
  else if (!ParseScriptCode(words[2], event)) return LineOutcome::Failed(kFailure, "not an event code: " + words[2]);
  const std::string verb = words[3];
  if (verb != "get" && verb != "set" && verb != "do")
    return LineOutcome::Failed(kFailure, "an event's request is get, set or do, not " + verb);
  ScriptRequestWords parsed;
  std::string error;
  // Parsed at registration, so a mistake in the request is reported on this line and not at the
  // first event. The handler keeps its own copy of the result.
  if (!ParseScriptRequest(verb, text, parsed, error)) return LineOutcome::Failed(kFailure, error);
  LineOutcome failure;
  InterfacePtr<IScript> root = RootOf(session, words[0], failure);
  if (!root) return failure;
  // Events are matched to an object, not to its script interface, so the plain interface of the
  // document's script is asked for here and the application object itself is used below.
  InterfacePtr<IRvUnknown> target(root->QueryInterface(kRvUnknownIID));
  if (words[0] == kSessionWord) {
    ISession* current = GetExecutionContextSession();
    target.reset(current ? current->QueryApplication() : nullptr);
  }
  // The handler keeps this bare pointer and uses it on each dispatch, so the session has to live
  // as long as the handler can be called.
  Session* owner = &session;
  vlhost::AddScriptEventHandler(
      event,
      [owner, parsed](IScript* eventObject, IRvUnknown*) -> ErrorCode {
        ScriptObjectList targets;
        // The event object is only lent to the handler. InterfacePtr releases what it is given
        // when it goes away, and this AddRef supplies the reference it will release.
        eventObject->AddRef();
        InterfacePtr<IScript> object(eventObject);
        // The path is walked anew on each dispatch, from the event object and not from N, so it
        // finds the objects that exist at that time.
        LineOutcome outcome = Walk(std::move(object), parsed.path, targets);
        if (outcome.code == kSuccess) outcome = RunWords(*owner, parsed, targets);
        // The message has to be written here, since only the code goes back to the dispatcher.
        if (outcome.code != kSuccess) std::fprintf(stderr, "%s\n", DescribeError(outcome.code, outcome.message).c_str());
        return outcome.code;
      },
      target.get());
  // For blank text the search gives npos, and the minimum turns that into the text's length, so
  // substr returns an empty string and does not throw.
  const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  std::printf("on %s: %s %s\n", ScriptCodeWord(event).c_str(), verb.c_str(), std::string(text.substr(start)).c_str());
  return LineOutcome::Done();
}

}  // namespace

// The entry for callers that have already split off the starting word and the verb. It resolves
// the root first, so an unknown document is reported before a syntax error in the text.
LineOutcome RunScriptRequestText(Session& session, const std::string& root, std::string_view verb,
                                 std::string_view text) {
  LineOutcome failure;
  InterfacePtr<IScript> start = RootOf(session, root, failure);
  if (!start) return failure;
  return ParseAndRun(session, std::move(start), verb, text);
}

LineOutcome RunScriptLine(Session& session, const LineWords& words) {
  // From a session's first script line on, what the host's print commands and
  // inter-application messages would have done is said on stderr: a script asked for them.
  vlhost::SetScriptServiceListener([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  // Comes before the test for two words, since "script context" alone is a valid line.
  if (words[0] == "context") return RunContextLine(words);
  if (words.size() < 2) return LineOutcome::Failed(kFailure, "script N|app VERB ... (or script context ...)");
  std::string_view rest;
  if (words[1] == "on") {
    // CurrentLine still has the leading "script", which words lacks, so the count is one more than
    // the words used: script, N, on, event and verb make 5. The plain request below skips 3.
    if (!RestOfLine(session.CurrentLine(), 5, rest) || words.size() < 4)
      return LineOutcome::Failed(kFailure, "script N|app on 0xEVENT get|set|do ...");
    return RunOnLine(session, words, rest);
  }
  if (!RestOfLine(session.CurrentLine(), 3, rest))
    return LineOutcome::Failed(kFailure, "script N|app VERB: the words before the request are plain");
  return RunScriptRequestText(session, words[0], words[1], rest);
}

}  // namespace vlapp
