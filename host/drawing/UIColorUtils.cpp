// The UI colors until the color lists exist: the application's default colors, each
// named by UID index + 1. Documents have no UI colors yet: a UID must name an object of
// the document's database, and none does.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include "vellora/CRvUnknown.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/IScriptUtils.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/ISession.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kUIColorUtilsImpl{0xf1902};

struct DefaultUIColor {
  const char* name;
  UIColorRGB rgb;
};

// The order of the application's default UI colors; index 8 is black.
constexpr DefaultUIColor kDefaults[] = {
    {"Light Blue", {0.31, 0.6, 1.0}}, {"Red", {1.0, 0.0, 0.0}},     {"Green", {0.31, 1.0, 0.31}},
    {"Blue", {0.0, 0.0, 1.0}},        {"Yellow", {1.0, 1.0, 0.31}}, {"Magenta", {1.0, 0.31, 1.0}},
    {"Cyan", {0.0, 1.0, 1.0}},        {"Gray", {0.5, 0.5, 0.5}},    {"Black", {0.0, 0.0, 0.0}},
    {"Orange", {1.0, 0.4, 0.0}},
};
constexpr int32 kCount = static_cast<int32>(std::size(kDefaults));

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class UIColorUtils : public CRvUnknown<IUIColorUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  UID GetNthUIColor(int32 index, IDocument* document) override {
    if (document) return kInvalidUID;
    return index >= 0 && index < kCount ? UID(static_cast<uint32>(index + 1)) : kInvalidUID;
  }
  // Any UID may come from stored data: compared unsigned, so a damaged one is no color.
  int32 GetUIColorIndex(UID color, IDocument* document) override {
    if (document) return -1;
    const uint32 value = color.Get();
    return value >= 1 && value <= static_cast<uint32>(kCount) ? static_cast<int32>(value - 1) : -1;
  }
  UIColorRGB GetUIColorRGB(IDataBase*, UID color) override {
    int32 index = GetUIColorIndex(color, nullptr);
    return index < 0 ? UIColorRGB{} : kDefaults[index].rgb;
  }

  // Script values are the colors' names, in any case.
  ErrorCode GetUIColorFromScriptValue(IScriptRequestData* request, IScript*, const ScriptID& property,
                                      UID& out) override {
    ScriptData value;
    if (!request) return kInvalidScriptValueError;
    if (ErrorCode error = request->GetRequestValue(property, &value)) return error;
    RvString name;
    if (value.GetRvString(name) == 0) {
      std::string wanted = Lower(name.GetUTF8String());
      for (int32 i = 0; i < kCount; ++i)
        if (Lower(kDefaults[i].name) == wanted) {
          out = UID(static_cast<uint32>(i + 1));
          return 0;
        }
    }
    Utils<IScriptErrorUtils> errors;
    return errors ? errors->InvalidParameterError(request, property, kInvalidScriptValueError)
                  : kInvalidScriptValueError;
  }

  ErrorCode AppendUIColorScriptValue(IScriptRequestData* request, IScript* script, const ScriptID& property, UID color,
                                     int32 index) override {
    if (!request) return kFailure;
    if (color != kInvalidUID) index = GetUIColorIndex(color, nullptr);
    ScriptData value;
    if (index >= 0 && index < kCount) value.SetRvString(RvString(kDefaults[index].name, RvString::kNoTranslate));
    else value.SetEnumeration(MakeScriptID("none"));
    request->AddReturnValue(script, property, value);
    return 0;
  }
};
VL_HOST_IMPLEMENTATION(UIColorUtils, kUIColorUtilsImpl);

}  // namespace
