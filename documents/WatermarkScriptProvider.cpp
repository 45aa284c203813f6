// Scripting the watermark: the preferences object "WMpf" with one property per field.
#include "documents/IDocument.h"
#include "documents/IWatermarkData.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptFrame.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IFontMgr.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/IUIColorUtils.h"
#include "vellora/PrefsScriptProvider.h"

namespace {

// Answers script reads and writes of single watermark fields by working on a whole
// WatermarkSettings record. AccessProperty picks out the watermark codes and hands them to
// QueryWatermarkSettings, which finds the workspace the request aims at and loads its record. A
// set changes one field in that local copy and then writes the whole record back; a get turns one
// field into a script value. The record travels through the watermark facade, or directly through
// IWatermarkData when the workspace has no database. Fonts and colours take longer paths, since
// they must be looked up against the target's document or the session.
constexpr ImplementationID kWatermarkScriptProviderImpl{0x16349};
constexpr ScriptID kWatermarkPrefsType = MakeScriptID("WMpf");
constexpr ScriptID kWatermarkPrefsProperty = MakeScriptID("pPrf");
constexpr ClassID kWatermarkPrefsScriptClass{0x770a};
constexpr RvIID kDocumentFontsIID{0x3e04};
constexpr ErrorCode kFontStyleNotAvailableError = 0x3e02;
constexpr ErrorCode kFontFamilyNotAvailableError = 0x3e03;

constexpr ScriptID kVisible = MakeScriptID("pVis");
constexpr ScriptID kPrint = MakeScriptID("pPrn");
constexpr ScriptID kDrawInBack = MakeScriptID("pDBk");
constexpr ScriptID kText = MakeScriptID("pTxt");
constexpr ScriptID kFontFamily = MakeScriptID("pFFm");
constexpr ScriptID kFontStyle = MakeScriptID("pFSt");
constexpr ScriptID kPointSize = MakeScriptID("pPtS");
constexpr ScriptID kColor = MakeScriptID("pCol");
constexpr ScriptID kOpacity = MakeScriptID("pOpc");
constexpr ScriptID kRotation = MakeScriptID("pRot");
constexpr ScriptID kHorizontalPosition = MakeScriptID("pHps");
constexpr ScriptID kHorizontalOffset = MakeScriptID("pHof");
constexpr ScriptID kVerticalPosition = MakeScriptID("pVPs");
constexpr ScriptID kVerticalOffset = MakeScriptID("pVof");
// The directions of the offsets' measurements.
constexpr int32 kHorizontalUnits = 0;
constexpr int32 kVerticalUnits = 1;

// The index in each table is the number kept in the settings, so the order must not change: "pHPc"
// is stored as 1 and "pVPb" as 2, and CodeOf maps them back the same way.
constexpr ScriptID kHorizontalCodes[] = {MakeScriptID("pHPl"), MakeScriptID("pHPc"), MakeScriptID("pHPr")};
constexpr ScriptID kVerticalCodes[] = {MakeScriptID("pVPt"), MakeScriptID("pVPc"), MakeScriptID("pVPb")};

// This list decides what AccessProperty keeps for itself. A new property needs an entry here and a
// branch in both SetWatermarkProperty and GetWatermarkProperty. Without the entry it goes to the
// base class; with only the entry, a set reports success without changing a field and a get
// returns an empty value.
constexpr ScriptID kProperties[] = {kVisible,  kPrint,   kDrawInBack, kText,     kFontFamily,
                                    kFontStyle, kPointSize, kColor,      kOpacity,  kRotation,
                                    kHorizontalPosition, kHorizontalOffset, kVerticalPosition, kVerticalOffset};

bool IsWatermarkProperty(ScriptID code) {
  for (ScriptID p : kProperties)
    if (p == code) return true;
  return false;
}

// Points into the given record, so the result is valid only as long as s is. Null means the code
// is not one of the boolean fields, which lets the get and set code use the call as a type test as
// well.
bool16* BooleanField(WatermarkSettings& s, ScriptID code) {
  return code == kVisible ? &s.visible : code == kPrint ? &s.print : code == kDrawInBack ? &s.drawInBack : nullptr;
}
int32* IntegerField(WatermarkSettings& s, ScriptID code) {
  return code == kPointSize ? &s.pointSize : code == kOpacity ? &s.opacity : code == kRotation ? &s.rotation : nullptr;
}

// The stored position of an enumeration; -1 for a code of neither table.
int32 PositionOf(const ScriptID (&codes)[3], ScriptID code) {
  for (int32 i = 0; i < 3; ++i)
    if (codes[i] == code) return i;
  return -1;
}

class WatermarkScriptProvider : public QuireScriptProvider<PrefsScriptProvider> {
 public:
  explicit WatermarkScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {
    DefinePreference(kWatermarkPrefsType, kWatermarkPrefsProperty, kWatermarkPrefsScriptClass);
  }

  // The preferences object has no methods of its own.
  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* script) override {
    // The qualified call goes straight to RepresentScriptProvider's version, passing over any
    // override in the classes between.
    return RepresentScriptProvider::HandleMethod(method, request, script);
  }

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* script) override {
    if (IsWatermarkProperty(property)) return QueryWatermarkSettings(property, request, script);
    // Codes outside the watermark list, such as those the base class serves itself, must still
    // reach it.
    return PrefsScriptProvider::AccessProperty(property, request, script);
  }

  // A set is a read, change and write of the full record, because both stores exchange only whole
  // WatermarkSettings. All changes are made to a local copy, so an error before the write leaves
  // the stored watermark as it was.
  ErrorCode QueryWatermarkSettings(const ScriptID& property, IScriptRequestData* request, IScript* script) {
    Utils<IScriptUtils> utils;
    InterfacePtr<IRvUnknown> workspace(utils ? utils->QueryRequestTarget(request->GetRequestContext(), script)
                                             : nullptr);
    if (!workspace) return kScriptNoTargetObjectError;
    Utils<IWatermarkDataFacade> facade;
    if (!facade) return 1;
    WatermarkSettings settings;
    const UIDRef owner = GetUIDRef(workspace.get());
    // The session's workspace lives in no database, so no command can name it: its
    // record is read and changed in place.
    InterfacePtr<IWatermarkData> inMemory(owner.GetDataBase() ? nullptr : workspace.get(), kWatermarkDataIID);
    // inMemory is set only when the owner has no database and its workspace offers IWatermarkData;
    // every other case reads through the facade, whose non-zero result ends the request.
    if (inMemory) settings = *inMemory->GetData();
    else if (int32 result = facade->GetWatermarkData(owner, settings)) return result;
    if (request->IsSetRequest()) {
      if (ErrorCode error = SetWatermarkProperty(settings, property, request, script)) return error;
      if (inMemory) {
        inMemory->SetData(settings);
        return 0;
      }
      // With a database the owner can be named by its UIDRef, so the facade does the writing and
      // its result becomes the script's.
      return facade->SetWatermarkData(owner, settings);
    }
    if (request->IsGetRequest()) return GetWatermarkProperty(settings, property, request, script);
    // Reached when the request is neither a set nor a get.
    return kFailure;
  }

  // Changes only the caller's copy and saves nothing. A non-zero result makes the caller drop that
  // copy; zero makes it write the record back, even if no field changed.
  ErrorCode SetWatermarkProperty(WatermarkSettings& settings, const ScriptID& property, IScriptRequestData* request,
                                 IScript* script) {
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(property, &value)) return error;
    if (bool16* field = BooleanField(settings, property)) {
      int16 b = 0;
      // Any non-zero boolean is stored as exactly kTrue. A value that does not convert leaves the
      // field alone and still counts as success.
      if (value.GetBoolean(&b) == 0) *field = b ? kTrue : kFalse;
      return 0;
    }
    if (int32* field = IntegerField(settings, property)) return value.GetInt32(field);
    if (property == kText) return value.GetWideString(settings.text);
    if (property == kHorizontalOffset)
      return value.GetUnit(&settings.horizontalOffset, kHorizontalUnits, script, &request->GetRequestContext(), 0);
    if (property == kVerticalOffset)
      return value.GetUnit(&settings.verticalOffset, kVerticalUnits, script, &request->GetRequestContext(), 0);
    if (property == kHorizontalPosition || property == kVerticalPosition) {
      ScriptID code;
      if (value.GetEnumeration(&code) != 0) return 0;
      bool horizontal = property == kHorizontalPosition;
      int32 position = PositionOf(horizontal ? kHorizontalCodes : kVerticalCodes, code);
      // An unknown code gives -1 and keeps the old position. For example, "pVPb" sent for the
      // horizontal position is not in kHorizontalCodes, so nothing changes.
      if (position >= 0) (horizontal ? settings.horizontalPosition : settings.verticalPosition) = position;
      return 0;
    }
    if (property == kColor) {
      Utils<IUIColorUtils> colors;
      if (!colors) return 1;
      UID color = kInvalidUID;
      ErrorCode error = colors->GetUIColorFromScriptValue(request, script, property, color);
      // Assigned before the error is looked at, but on an error the caller discards the copy, so
      // this colour is then never stored.
      settings.color = color;
      return error;
    }
    if (property == kFontFamily || property == kFontStyle) {
      WideString text;
      if (ErrorCode error = value.GetWideString(text)) return error;
      InterfacePtr<IFontMgr> fonts = QueryScriptFontMgr(script);
      return property == kFontFamily ? SetWatermarkFontFamily(fonts.get(), text, settings)
                                     : SetWatermarkFontStyle(fonts.get(), text, settings);
    }
    return 0;
  }

  // Tries the new family with the current style first, so that the style survives where the family
  // has it. Failing that, it asks again with a default-constructed style name and accepts the font
  // that comes back.
  ErrorCode SetWatermarkFontFamily(IFontMgr* fonts, const WideString& family, WatermarkSettings& settings) {
    if (!fonts) return kFontFamilyNotAvailableError;
    InterfacePtr<IFontFace> font(fonts->QueryFont(family.ToRvString(), settings.fontStyle.ToRvString()));
    if (!font) font.reset(fonts->QueryFont(family.ToRvString(), RvString()));
    if (!font) return kFontFamilyNotAvailableError;
    // Both names are taken from the font found, not from the script's text, because the second
    // lookup may have changed the style. This keeps family and style a pair that belongs to one
    // font.
    settings.fontFamily = WideString(font->GetFamilyName());
    settings.fontStyle = WideString(font->GetStyleName());
    return 0;
  }

  // The style is checked against the family already in the record, with no second attempt. A
  // script changing both should therefore set the family first, or the new style is looked up in
  // the old family.
  ErrorCode SetWatermarkFontStyle(IFontMgr* fonts, const WideString& style, WatermarkSettings& settings) {
    if (!fonts) return kFontStyleNotAvailableError;
    InterfacePtr<IFontFace> font(fonts->QueryFont(settings.fontFamily.ToRvString(), style.ToRvString()));
    if (!font) return kFontStyleNotAvailableError;
    settings.fontStyle = style;
    return 0;
  }

  ErrorCode GetWatermarkProperty(const WatermarkSettings& settings, const ScriptID& property,
                                 IScriptRequestData* request, IScript* script) {
    if (!request || !script) return 0;
    if (property == kColor) return GetColor(settings, property, request, script);
    // BooleanField and IntegerField take a non-const record, so the const settings are copied to
    // let the get share them with the set.
    WatermarkSettings s = settings;
    ScriptData value;
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    // The literals 0 and 1 passed for the offsets below equal kHorizontalUnits and kVerticalUnits
    // and must stay the same as those used when setting, or an offset would be read back in the
    // other direction's units.
    if (bool16* field = BooleanField(s, property)) value.SetBoolean(*field);
    else if (int32* number = IntegerField(s, property)) value.SetInt32(*number);
    else if (property == kText) value.SetWideString(s.text);
    else if (property == kFontFamily) value.SetWideString(s.fontFamily);
    else if (property == kFontStyle) value.SetWideString(s.fontStyle);
    else if (property == kHorizontalOffset) value.SetUnit(s.horizontalOffset, 0, script, &context);
    else if (property == kVerticalOffset) value.SetUnit(s.verticalOffset, 1, script, &context);
    else if (property == kHorizontalPosition) value.SetEnumeration(CodeOf(kHorizontalCodes, s.horizontalPosition));
    else if (property == kVerticalPosition) value.SetEnumeration(CodeOf(kVerticalCodes, s.verticalPosition));
    request->AddReturnValue(script, property, value);
    return 0;
  }

 private:
  // Another stored value reads back as the enumeration 0.
  static ScriptID CodeOf(const ScriptID (&codes)[3], int32 position) {
    return position >= 0 && position < 3 ? codes[position] : ScriptID();
  }

  ErrorCode GetColor(const WatermarkSettings& settings, const ScriptID& property, IScriptRequestData* request,
                     IScript* script) {
    InterfacePtr<IRvUnknown> object(script->QueryTargetInterface(kScriptIID, request->GetRequestContext()));
    if (!object) {
      // The request still receives an empty value for the property before the error is returned.
      request->AddReturnValue(script, property, ScriptData());
      return 1;
    }
    // The target object serves only to find its database, whose root object is asked for as the
    // document. Without a database the document is nil and the colour index is looked up with no
    // document.
    IDataBase* db = ::GetDataBase(object.get());
    InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID))
                                        : nullptr);
    Utils<IUIColorUtils> colors;
    if (!colors) return 1;
    int32 index = colors->GetUIColorIndex(settings.color, document.get());
    // The colour is passed on by its index, with kInvalidUID in the UID's place.
    return colors->AppendUIColorScriptValue(request, script, property, kInvalidUID, index);
  }

  // The document's font manager when the target reaches one, else the session's.
  static InterfacePtr<IFontMgr> QueryScriptFontMgr(IScript* script) {
    InterfacePtr<IRvUnknown> fontsOfTarget(script ? script->QueryInterface(kDocumentFontsIID) : nullptr);
    // The interface obtained from the script is used only to reach a database; the font manager
    // itself comes from that database's root object.
    IDataBase* db = fontsOfTarget ? ::GetDataBase(fontsOfTarget.get()) : nullptr;
    if (db) {
      InterfacePtr<IRvUnknown> document(db->Instantiate(db->GetRootUID(), kDocumentIID));
      InterfacePtr<IFontMgr> fonts(document, UseDefaultIID());
      if (fonts) return fonts;
    }
    // Used when there is no script, no database behind it, or no font manager on the document.
    return InterfacePtr<IFontMgr>(GetExecutionContextSession(), UseDefaultIID());
  }
};
QUIRE_IMPLEMENTATION(WatermarkScriptProvider, kWatermarkScriptProviderImpl);

}  // namespace
