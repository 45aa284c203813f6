// The UI colors of the application and of documents, by index, with their RGB values
// and their script values.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/ScriptID.h"

class IDataBase;
class IDocument;
class IScript;
class IScriptRequestData;

constexpr RvIID kUIColorUtilsIID{0x16106};

struct UIColorRGB {
  RvReal red = 0, green = 0, blue = 0;  // 0 to 1
};

class IUIColorUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIColorUtilsIID;
  // The UI color of the index among the document's UI colors (the application's for a
  // nil document); kInvalidUID outside the list.
  virtual UID GetNthUIColor(int32 index, IDocument* document) = 0;
  // The index of a UI color; -1 when it is none of them.
  virtual int32 GetUIColorIndex(UID color, IDocument* document) = 0;
  // Black for a UID that names no UI color.
  virtual UIColorRGB GetUIColorRGB(IDataBase* db, UID color) = 0;
  // The color the request's value under the property names; out stays as given when the
  // value names none, and the error is answered.
  virtual ErrorCode GetUIColorFromScriptValue(IScriptRequestData* request, IScript* script, const ScriptID& property,
                                              UID& out) = 0;
  // Adds the script value of the color (or of the index, when color is kInvalidUID) as a
  // result under the property.
  virtual ErrorCode AppendUIColorScriptValue(IScriptRequestData* request, IScript* script, const ScriptID& property,
                                             UID color, int32 index) = 0;
};
