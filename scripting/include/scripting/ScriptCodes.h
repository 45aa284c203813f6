// The script codes several parts of the plug-in share: object types, specifier forms,
// enumerations, and the methods, parameters and properties more than one provider uses.
#pragma once
#include "vellora/ScriptID.h"

namespace ScriptCodes {

// Object types.
constexpr ScriptID kSwatch = MakeScriptID("swch");
constexpr ScriptID kColor = MakeScriptID("colr");
constexpr ScriptID kTint = MakeScriptID("tint");
constexpr ScriptID kGradient = MakeScriptID("grad");
constexpr ScriptID kMixedInkSwatch = MakeScriptID("MxSw");
constexpr ScriptID kMixedInkGroup = MakeScriptID("MxSg");
constexpr ScriptID kContentBasedSwatch = MakeScriptID("ctbb");
constexpr ScriptID kDocument = MakeScriptID("docu");
constexpr ScriptID kWindow = MakeScriptID("cwin");
constexpr ScriptID kStoryWindow = MakeScriptID("Swin");
constexpr ScriptID kLayoutWindow = MakeScriptID("Lwin");

// Object-specifier forms.
constexpr ScriptID kFormName = MakeScriptID("name");
constexpr ScriptID kFormID = MakeScriptID("ID  ");
constexpr ScriptID kFormIndex = MakeScriptID("indx");

// Enumerations.
constexpr ScriptID kNone = MakeScriptID("none");
constexpr ScriptID kProcess = MakeScriptID("prss");
constexpr ScriptID kSpot = MakeScriptID("spot");
constexpr ScriptID kRegistration = MakeScriptID("regs");
constexpr ScriptID kMixedInk = MakeScriptID("inmx");
constexpr ScriptID kSpaceNotApplicable = MakeScriptID("nasp");
constexpr ScriptID kSpaceRGB = MakeScriptID("cRGB");
constexpr ScriptID kSpaceCMYK = MakeScriptID("CMYK");
constexpr ScriptID kSpaceLAB = MakeScriptID("cLAB");
constexpr ScriptID kSpaceMixedInk = MakeScriptID("cMIX");
constexpr ScriptID kAxial = MakeScriptID("axlg");
constexpr ScriptID kRadial = MakeScriptID("radg");
constexpr ScriptID kOverrideNormal = MakeScriptID("norm");
constexpr ScriptID kOverrideP = MakeScriptID("eOvP");
constexpr ScriptID kOverrideB = MakeScriptID("eOvB");
constexpr ScriptID kOverrideR = MakeScriptID("eOvR");
constexpr ScriptID kOverrideH = MakeScriptID("eOvH");
constexpr ScriptID kOverrideM = MakeScriptID("eOvM");
constexpr ScriptID kInteractNever = MakeScriptID("eNvr");
constexpr ScriptID kInteractAlerts = MakeScriptID("eInB");
constexpr ScriptID kInteractAll = MakeScriptID("eInA");
constexpr ScriptID kYes = MakeScriptID("yes ");
constexpr ScriptID kNo = MakeScriptID("no  ");
constexpr ScriptID kAsk = MakeScriptID("ask ");
constexpr ScriptID kCustom = MakeScriptID("Cstm");
constexpr ScriptID kDefault = MakeScriptID("Dflt");

// Methods, parameters and properties.
constexpr ScriptID kCreate = MakeScriptID("crel");
constexpr ScriptID kName = MakeScriptID("pnam");
constexpr ScriptID kFullName = MakeScriptID("fnam");
constexpr ScriptID kFile = MakeScriptID("kfil");
constexpr ScriptID kVersionComments = MakeScriptID("vcmt");
constexpr ScriptID kVersionCommentsFlag = MakeScriptID("vclb");
constexpr ScriptID kColorModel = MakeScriptID("clmd");
constexpr ScriptID kColorSpace = MakeScriptID("clsp");
constexpr ScriptID kColorValue = MakeScriptID("clvl");
constexpr ScriptID kBaseColor = MakeScriptID("clbs");
constexpr ScriptID kTintValue = MakeScriptID("tntv");
constexpr ScriptID kOverride = MakeScriptID("ovrd");
constexpr ScriptID kVisible = MakeScriptID("pvis");
constexpr ScriptID kEditable = MakeScriptID("edbl");
constexpr ScriptID kRemovable = MakeScriptID("rmbl");
constexpr ScriptID kMixedInkInks = MakeScriptID("mxim");
constexpr ScriptID kMixedInkTints = MakeScriptID("mxtt");
constexpr ScriptID kMixedInkRepeats = MakeScriptID("mxrv");
constexpr ScriptID kMixedInkIncrements = MakeScriptID("mxsv");
constexpr ScriptID kReplaceWith = MakeScriptID("rplc");
constexpr ScriptID kMergeWith = MakeScriptID("with");
constexpr ScriptID kColorBookKind = MakeScriptID("swbk");
constexpr ScriptID kUserInteraction = MakeScriptID("UIAc");
constexpr ScriptID kUsing = MakeScriptID("usng");
constexpr ScriptID kPrintPreset = MakeScriptID("cPsy");
constexpr ScriptID kExportOption = MakeScriptID("Jpwg");
constexpr ScriptID kGradientType = MakeScriptID("grdt");
constexpr ScriptID kGradientStops = MakeScriptID("gstp");
constexpr ScriptID kStopColor = MakeScriptID("gcls");
constexpr ScriptID kStopLocation = MakeScriptID("loca");
constexpr ScriptID kStopMidpoint = MakeScriptID("mids");
constexpr ScriptID kCut = MakeScriptID("cut ");

}  // namespace ScriptCodes

// The plug-in's own script error; the host's shared ones are in vellora/CScriptProvider.h.
constexpr ErrorCode kScriptValueOutOfRangeError = 0x16314;
