// The UI colors of documents, from each document's UI color list, and of the
// application, from the session workspace's list (the session database's objects). UIDs
// stored before the application's colors were objects named them by index + 1; such a
// UID, which the application's list does not hold, reads as the entry at its index.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include "color/ColorIDs.h"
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
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kUIColorUtilsImpl{0xf1902};

// The script names of the first of the UI colors, by index; index 8 is black.
constexpr const char* kScriptNames[] = {"Light Blue", "Red", "Green", "Blue", "Yellow",
                                        "Magenta", "Cyan", "Gray", "Black", "Orange"};
constexpr int32 kNamedCount = static_cast<int32>(std::size(kScriptNames));
// How many UI colors there were when the application's were named by index.
constexpr uint32 kIndexNamedCount = 10;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

InterfacePtr<ISwatchList> ListOf(IRvUnknown* workspace) { return InterfacePtr<ISwatchList>(workspace, kUIColorListIID); }

// The document's UI color list, else the application's.
InterfacePtr<ISwatchList> ColorsOf(IDocument* document) {
  if (!document) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
    return ListOf(workspace.get());
  }
  const UIDRef workspace = document->GetDocWorkSpace();
  IDataBase* db = workspace.GetDataBase();
  InterfacePtr<IRvUnknown> owner(db ? db->Instantiate(workspace.GetUID(), kRvUnknownIID) : nullptr);
  return ListOf(owner.get());
}

UIColorRGB ValueOf(IDataBase* db, UID color) {
  if (!db || color == kInvalidUID || db->GetClass(color) != kUIColorBoss) return {};
  InterfacePtr<IColorData> value(static_cast<IColorData*>(db->Instantiate(color, kColorDataIID)));
  if (!value || value->GetColorSpace() != kRGBColorSpace || value->CountComponents() != 3) return {};
  return {value->GetNthComponent(0), value->GetNthComponent(1), value->GetNthComponent(2)};
}

class UIColorUtils : public CRvUnknown<IUIColorUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  UID GetNthUIColor(int32 index, IDocument* document) override {
    InterfacePtr<ISwatchList> list(ColorsOf(document));
    return list ? list->GetNthSwatch(index).GetUID() : kInvalidUID;
  }
  // Any UID may come from stored data: compared unsigned, so a damaged one is no color.
  int32 GetUIColorIndex(UID color, IDocument* document) override {
    if (color == kInvalidUID) return -1;
    InterfacePtr<ISwatchList> list(ColorsOf(document));
    const int32 index = list ? list->IndexOf(color) : -1;
    if (index >= 0 || document) return index;
    const uint32 value = color.Get();
    return value <= kIndexNamedCount ? static_cast<int32>(value - 1) : -1;
  }
  // A stored value; black for anything that is no UI color.
  UIColorRGB GetUIColorRGB(IDataBase* db, UID color) override {
    if (db) return ValueOf(db, color);
    InterfacePtr<ISwatchList> list(ColorsOf(nullptr));
    const int32 index = GetUIColorIndex(color, nullptr);
    if (!list || index < 0) return {};
    const UIDRef entry = list->GetNthSwatch(index);
    return ValueOf(entry.GetDataBase(), entry.GetUID());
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
      for (int32 i = 0; i < kNamedCount; ++i)
        if (Lower(kScriptNames[i]) == wanted) {
          out = GetNthUIColor(i, nullptr);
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
    if (index >= 0 && index < kNamedCount) value.SetRvString(RvString(kScriptNames[index], RvString::kNoTranslate));
    else value.SetEnumeration(MakeScriptID("none"));
    request->AddReturnValue(script, property, value);
    return 0;
  }
};
VL_HOST_IMPLEMENTATION(UIColorUtils, kUIColorUtilsImpl);

}  // namespace
