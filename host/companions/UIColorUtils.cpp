// The UI colors of documents, from each document's UI color list, and of the
// application. The application's list keeps nothing until the session has a database;
// until then its colors are the default UI colors, each named by UID index + 1.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include "UIColorDefaults.h"

#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CScriptProvider.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IScriptRequestData.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/IUIColorUtils.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kUIColorUtilsImpl{0xf1902};

struct DefaultUIColor {
  const char* name;
  UIColorRGB rgb;
};

// The first of the application's default UI colors, by their script names; index 8 is
// black.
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

// The document's UI color list; nil for the application's.
InterfacePtr<ISwatchList> DocumentColors(IDocument* document) {
  if (!document) return {};
  const UIDRef workspace = document->GetDocWorkSpace();
  IDataBase* db = workspace.GetDataBase();
  return InterfacePtr<ISwatchList>(db ? static_cast<ISwatchList*>(db->Instantiate(workspace.GetUID(), kUIColorListIID))
                                      : nullptr);
}

class UIColorUtils : public CRvUnknown<IUIColorUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  UID GetNthUIColor(int32 index, IDocument* document) override {
    if (document) {
      InterfacePtr<ISwatchList> list(DocumentColors(document));
      return list ? list->GetNthSwatch(index).GetUID() : kInvalidUID;
    }
    return index >= 0 && index < kCount ? UID(static_cast<uint32>(index + 1)) : kInvalidUID;
  }
  // Any UID may come from stored data: compared unsigned, so a damaged one is no color.
  int32 GetUIColorIndex(UID color, IDocument* document) override {
    if (document) {
      InterfacePtr<ISwatchList> list(DocumentColors(document));
      return list && color != kInvalidUID ? list->IndexOf(color) : -1;
    }
    const uint32 value = color.Get();
    return value >= 1 && value <= static_cast<uint32>(kCount) ? static_cast<int32>(value - 1) : -1;
  }
  // A document's color is its stored value; black for anything that is no UI color.
  UIColorRGB GetUIColorRGB(IDataBase* db, UID color) override {
    if (db) {
      if (color == kInvalidUID || db->GetClass(color) != kUIColorBoss) return {};
      InterfacePtr<IColorData> value(static_cast<IColorData*>(db->Instantiate(color, kColorDataIID)));
      if (!value || value->GetColorSpace() != kRGBColorSpace || value->CountComponents() != 3) return {};
      return {value->GetNthComponent(0), value->GetNthComponent(1), value->GetNthComponent(2)};
    }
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

namespace vlhost {
int32 CountDefaultUIColors() { return kCount; }
UIColorRGB DefaultUIColor(int32 index) { return index >= 0 && index < kCount ? kDefaults[index].rgb : UIColorRGB{}; }
}  // namespace vlhost
