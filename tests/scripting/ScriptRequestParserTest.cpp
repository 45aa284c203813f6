// The request words of a `script` line: what each verb reads from its words, kept
// together across brackets, braces and quotes, and the refusals that name the bad word.
#include <gtest/gtest.h>

#include <string>

#include "app/ScriptRequestParser.h"

namespace {

using vlapp::ScriptRequestWords;
using vlapp::ScriptValueWord;

// Writes a value as text that shows its kind as well as its content, so that the integer 12, the
// real 12 and the text "12" cannot pass for one another. Lists and records call this function
// again for each item, which makes nesting visible in the expected strings.
std::string ValueText(const ScriptValueWord& value) {
  using Kind = ScriptValueWord::Kind;
  switch (value.kind) {
    case Kind::kInteger: return "int " + std::to_string(value.integer);
    // std::to_string writes six decimals, which is why 1.5 is expected as 1.500000.
    case Kind::kReal: return "real " + std::to_string(value.real);
    case Kind::kText: return "text <" + value.text + ">";
    case Kind::kEnumeration: return "enum <" + ScriptIDText(value.code) + ">";
    case Kind::kBoolean: return value.boolean ? "true" : "false";
    case Kind::kNothing: return "nothing";
    case Kind::kFile: return "file <" + value.text + ">";
    case Kind::kObject:
      // Document 0 stands for the application and is written as "app"; other numbers are written
      // as they are. The space before the path stays even when the path is empty, so @app gives
      // "object @app " with a trailing space.
      return "object @" + (value.document ? std::to_string(value.document) : std::string("app")) + " " +
             vlapp::ScriptPathText(value.path);
    case Kind::kList: {
      std::string text = "list(";
      for (size_t i = 0; i < value.items.size(); ++i) text += (i ? "; " : "") + ValueText(value.items[i]);
      return text + ")";
    }
    case Kind::kRecord: {
      std::string text = "record(";
      for (size_t i = 0; i < value.fields.size(); ++i)
        text += (i ? "; " : "") + ScriptIDText(value.fields[i].first) + "=" + ValueText(value.fields[i].second);
      return text + ")";
    }
  }
  // The switch has no default, so a kind added to the enumeration but not here comes out as "?".
  return "?";
}

// Everything the parse gave, in one line.
std::string Summary(const ScriptRequestWords& words) {
  // The path is written even when empty, as "path{}", so a word wrongly taken for a path shows up
  // in each comparison. Codes to get, the single code, the values and the values after "with"
  // follow in a fixed order.
  std::string text = "path{" + vlapp::ScriptPathText(words.path) + "}";
  for (ScriptID code : words.codes) text += " get<" + ScriptIDText(code) + ">";
  // Only some verbs fill the single code; get and set leave it invalid and it is left out of the
  // text.
  if (words.code.IsValid()) text += " code<" + ScriptIDText(words.code) + ">";
  for (const auto& [code, value] : words.values) text += " " + ScriptIDText(code) + "=" + ValueText(value);
  if (!words.with.empty()) text += " with";
  for (const auto& [code, value] : words.with) text += " " + ScriptIDText(code) + "=" + ValueText(value);
  return text;
}

TEST(ScriptRequestParser, EachVerbReadsItsWordsAndKeepsGroupsTogether) {
  struct Case {
    const char* verb;
    const char* text;
    const char* expected;
  };
  // The rows also fix how a bare code is told from a path. For get, "pPrf pTxt" would be two
  // codes, so a path of one step needs its slash: "pPrf/ pTxt". For set and do, a first bare code
  // followed by the words the verb needs is the path: "pPrf save" has path pPrf and code save. An
  // integer too large for 32 bits, such as 3000000000, becomes a real.
  const Case cases[] = {
      {"get", "pnam", "path{} get<pnam>"},
      {"get", "pnam  fnam\t'ID  '", "path{} get<pnam> get<fnam> get<ID  >"},
      {"get", "docu[2]/swch[\"Red one\"] pnam", "path{docu[2]/swch[\"Red one\"]} get<pnam>"},
      {"get", "docu[-1] 0x706e616d", "path{docu[-1]} get<pnam>"},
      {"get", "docu[id=12] pnam", "path{docu[id=12]} get<pnam>"},
      {"get", "docu[all]/pPrf pTxt", "path{docu[all]/pPrf} get<pTxt>"},
      {"get", "pPrf/ pTxt", "path{pPrf/} get<pTxt>"},
      {"get", "docu[\"a \\\"b\\\" ]c\"] pnam", "path{docu[\"a \\\"b\\\" ]c\"]} get<pnam>"},
      {"set", "pPrf pTxt=\"Draft copy\" pVis=true", "path{pPrf/} pTxt=text <Draft copy> pVis=true"},
      {"set", "pnam=12 zero=[1.5, -2] prdt={pnam: \"x\", 'ID  ': 'yes '}",
       "path{} pnam=int 12 zero=list(real 1.500000; int -2) prdt=record(pnam=text <x>; ID  =enum <yes >)"},
      {"set", "zero=[ [1, [2]], {} ] pnam=nothing",
       "path{} zero=list(list(int 1; list(int 2)); record()) pnam=nothing"},
      {"set", "bigg=3000000000", "path{} bigg=real 3000000000.000000"},
      {"do", "save kfil=file:\"/tmp/a b/x.vl\"", "path{} code<save> kfil=file </tmp/a b/x.vl>"},
      {"do", "docu[1] clos svop='no  '", "path{docu[1]} code<clos> svop=enum <no  >"},
      {"do", "pPrf save", "path{pPrf/} code<save>"},
      {"do", "dupl 'to'=@2/swch[\"Gold\"] what=@app", "path{} code<dupl> to  =object @2 swch[\"Gold\"] what=object @app "},
      {"make", "docu", "path{} code<docu>"},
      {"make", "docu pnam=\"x\" with psiw=false", "path{} code<docu> pnam=text <x> with psiw=false"},
      {"make", "docu[1] colr with cDsy=nothing", "path{docu[1]} code<colr> with cDsy=nothing"},
      {"count", "docu", "path{} code<docu>"},
      {"list", "docu[1] swch", "path{docu[1]} code<swch>"},
  };
  for (const Case& c : cases) {
    ScriptRequestWords words;
    std::string error;
    // ASSERT and not EXPECT: after a failed parse the words are not worth comparing, and the
    // message already holds the reason.
    ASSERT_TRUE(vlapp::ParseScriptRequest(c.verb, c.text, words, error)) << c.verb << " " << c.text << ": " << error;
    EXPECT_EQ(Summary(words), c.expected) << c.verb << " " << c.text;
  }
}

TEST(ScriptRequestParser, RefusalsNameTheWordAtFault) {
  struct Case {
    const char* verb;
    const char* text;
    const char* expected;  // part of the refusal
  };
  // The word is quoted as far as the fault is known. In "docu]1]" the message stops at the first
  // bracket that closes nothing, and an open bracket takes the rest of the line into the word.
  // Three words after count are one too many: docu is the path, swch the type and colr has no
  // place. 1e999 is beyond the range of a double.
  const Case cases[] = {
      {"fetch", "pnam", "bad word fetch: expected get, set"},
      {"get", "", "missing CODE: get [PATH] CODE..."},
      {"get", "pnam toolong", "bad word toolong: expected a code of four characters"},
      {"get", "docu[0] pnam", "bad word docu[0]: indexes count from 1"},
      {"get", "docu[-2] pnam", "bad word docu[-2]: indexes count from 1"},
      {"get", "docu[id=] pnam", "bad word docu[id=]: expected a number"},
      {"get", "docu[1 pnam", "a bracket is left open in docu[1 pnam"},
      {"get", "docu]1] pnam", "a closing ] opens nothing in docu]"},
      {"get", "docu[\"open pnam", "a quote is left open in docu[\"open pnam"},
      {"get", "docu[1]x pnam", "bad word docu[1]x: unexpected text at \"x\""},
      {"set", "pnam", "bad word pnam: expected CODE=VALUE"},
      {"set", "pnam=", "bad word pnam=: expected a value"},
      {"set", "pnam=maybe", "bad word pnam=maybe: expected a value"},
      {"set", "zero=[1,,2]", "bad word zero=[1,,2]: expected a value"},
      {"set", "zero=[1 2]", "bad word zero=[1 2]: expected , or ] in a list"},
      {"set", "prdt={pnam \"x\"}", "expected : after a record's code"},
      {"set", "pnam='toolong'", "a code is one to four characters"},
      {"set", "kfil=file:\"\"", "a file needs a path"},
      {"set", "pnam=@0/docu[1]", "expected @N or @app"},
      {"set", "pnam=1e999", "expected a number"},
      {"do", "", "missing CODE: do [PATH] CODE"},
      {"make", "docu with psiw", "bad word psiw: expected CODE=VALUE"},
      {"count", "docu swch colr", "bad word colr: nothing follows TYPE"},
  };
  for (const Case& c : cases) {
    ScriptRequestWords words;
    std::string error;
    EXPECT_FALSE(vlapp::ParseScriptRequest(c.verb, c.text, words, error)) << c.verb << " " << c.text;
    // The expected text is searched for inside the message, so wording around it can change
    // without breaking the row.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.verb << " " << c.text << ": " << error;
  }
}

TEST(ScriptRequestParser, NestingIsBoundedAndCodesWriteBackAsTheyRead) {
  ScriptRequestWords words;
  std::string error;
  // Forty balanced brackets are well formed, so only the depth limit can refuse them. The three
  // levels in the table above must still be accepted.
  const std::string deep = "zero=" + std::string(40, '[') + "1" + std::string(40, ']');
  EXPECT_FALSE(vlapp::ParseScriptRequest("set", deep, words, error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  // Covers a plain code, quoted codes with spaces, a code of unprintable bytes and one made only
  // of quote characters, which cannot simply be put in quotes.
  for (const char* code : {"pnam", "'ID  '", "'a b'", "0x00000001", "0x27272727"}) {
    ScriptID parsed;
    ASSERT_TRUE(vlapp::ParseScriptCode(code, parsed)) << code;
    ScriptID again;
    // The written form is parsed again and the values are compared, not the spelling: a code may
    // come back in another notation as long as it means the same.
    ASSERT_TRUE(vlapp::ParseScriptCode(vlapp::ScriptCodeWord(parsed), again)) << code;
    EXPECT_EQ(again, parsed) << code << " -> " << vlapp::ScriptCodeWord(parsed);
  }
}

}  // namespace
