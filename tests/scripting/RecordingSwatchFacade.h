// A recording seam on the swatch facade: the utilities boss answers a facade that notes
// the name of each outermost call and hands it to the real facade on a boss of its own.
#pragma once
#include <string>
#include <vector>

#include "facade/ISwatchFacade.h"
#include "support/QuireTestHost.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ImplementationCallbacks.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace facadeseam {

// The definitions text in InstallRecordingFacade repeats the two numbers below as literals. A
// change to either constant has to be made in that text too, or the boss and the registered code
// no longer meet.
constexpr PluginID kSeamPlugin{0xf7e60};
constexpr ImplementationID kRecordingFacadeImpl{0xf7e61};
// A boss that carries the real facade alone. The recorder creates its target from here, because
// asking the utilities boss would give back a recorder again and the forwarding would never end.
constexpr ClassID kRealFacadeBoss{0xfbe61};

// The outermost facade calls since the last Clear, in order.
inline std::vector<std::string>& Calls() {
  // A static local of an inline function is one object for the whole program, so the recorder and
  // each test file that includes this header share the same list. It also outlives a single test,
  // so callers must clear it.
  static std::vector<std::string> calls;
  return calls;
}

// Each method has the same two steps: a Depth object notes the call if it is the outermost, then
// the arguments go unchanged to real and its answer comes back unchanged. Behaviour is therefore
// that of the real facade, and a test can check both the calls and the document.
class RecordingSwatchFacade : public CRvUnknown<ISwatchFacade> {
 public:
  explicit RecordingSwatchFacade(IRvUnknown* boss)
      : CRvUnknown(boss), real(static_cast<ISwatchFacade*>(CreateObject(kRealFacadeBoss, kSwatchFacadeIID))) {}

  // The facade's own calls through the utilities boss are part of the outer one.
  struct Depth {
    // The old level is tested before it is raised. A call from a test finds 0 and is noted; if the
    // real facade then calls another method through the utilities boss, that one finds 1 and
    // leaves no entry.
    Depth(RecordingSwatchFacade*, const char* name) {
      if (Level()++ == 0) Calls().push_back(name);
    }
    // Lowering the level in the destructor covers every way out of a method, including an
    // exception. A level left raised would silence all later calls.
    ~Depth() { --Level(); }
    // The counter is shared by all recorder objects and not held in each, so a nested call counts
    // as nested even if it arrives at a different recorder.
    static int& Level() {
      static int level = 0;
      return level;
    }
  };

  ErrorCode AddSwatch(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch, int32 flags) override {
    // The object must have a name. An unnamed temporary would be destroyed at the end of this
    // statement, the level would be back at 0 while the real call runs, and its inner calls would
    // be noted as well. As a named local it lives until the return value has been computed.
    const Depth depth(this, "AddSwatch");
    return real->AddSwatch(owner, renderingObject, outSwatch, flags);
  }
  ErrorCode NewTintSwatch(ISwatchList* list, const UID& base, RvReal* tint, UID* outSwatch, int32 flags) override {
    const Depth depth(this, "NewTintSwatch");
    return real->NewTintSwatch(list, base, tint, outSwatch, flags);
  }
  ErrorCode NewMixedInkSwatch(IRvUnknown* ignored, const RvString& name, const UID& group, const UIDList& inks, const Q7Vector<RvReal>& tints, UID* outSwatch) override {
    const Depth depth(this, "NewMixedInkSwatch");
    return real->NewMixedInkSwatch(ignored, name, group, inks, tints, outSwatch);
  }
  // starts and increments have the same type, so the compiler would not notice if they were
  // swapped in the forwarding; the order here has to follow the interface.
  ErrorCode NewMixedInkGroup(ISwatchList* list, const RvString& name, const UIDList& inks, const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeats, const Q7Vector<RvReal>& increments, UID* outGroup) override {
    const Depth depth(this, "NewMixedInkGroup");
    return real->NewMixedInkGroup(list, name, inks, starts, repeats, increments, outGroup);
  }
  ErrorCode AddSwatchAlias(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch, int32 flags) override {
    const Depth depth(this, "AddSwatchAlias");
    return real->AddSwatchAlias(owner, renderingObject, outSwatch, flags);
  }
  // target and source are of one type as well, and their order decides which swatch is
  // overwritten.
  ErrorCode ReplaceSwatchColor(const UIDRef& target, const UIDRef& source, uint32 flags) override {
    const Depth depth(this, "ReplaceSwatchColor");
    return real->ReplaceSwatchColor(target, source, flags);
  }
  ErrorCode RenameSwatch(IRvUnknown* swatch, const RvString& name) override {
    const Depth depth(this, "RenameSwatch");
    return real->RenameSwatch(swatch, name);
  }
  // The name is noted before the real call, whatever that call then does. A set to the model the
  // swatch already has therefore still leaves an entry, although no undo step follows.
  ErrorCode SetColorModel(const UIDList& swatches, int32 model) override {
    const Depth depth(this, "SetColorModel");
    return real->SetColorModel(swatches, model);
  }
  ErrorCode SetColorSpace(const UIDList& swatches, int32 space) override {
    const Depth depth(this, "SetColorSpace");
    return real->SetColorSpace(swatches, space);
  }
  ErrorCode SetColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) override {
    const Depth depth(this, "SetColorValues");
    return real->SetColorValues(swatches, values);
  }
  ErrorCode SetAlternateColorSpace(const UIDList& swatches, int32 space) override {
    const Depth depth(this, "SetAlternateColorSpace");
    return real->SetAlternateColorSpace(swatches, space);
  }
  ErrorCode SetAlternateColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) override {
    const Depth depth(this, "SetAlternateColorValues");
    return real->SetAlternateColorValues(swatches, values);
  }
  // This is the call a script's ink names lead to when the target is a group; for an ungrouped
  // swatch the same property arrives at ChangeMixedInk.
  ErrorCode ReplaceMixedInkGroupInks(IRvUnknown* group, const UIDList& inks) override {
    const Depth depth(this, "ReplaceMixedInkGroupInks");
    return real->ReplaceMixedInkGroupInks(group, inks);
  }
  ErrorCode SetTintValue(const UIDList& swatches, const RvReal& tint) override {
    const Depth depth(this, "SetTintValue");
    return real->SetTintValue(swatches, tint);
  }
  ErrorCode SetGradientType(const UIDList& swatches, int32 type) override {
    const Depth depth(this, "SetGradientType");
    return real->SetGradientType(swatches, type);
  }
  int32 Reserved18() override {
    const Depth depth(this, "Reserved18");
    return real->Reserved18();
  }
  // Getters are noted just like changes. A test that compares the record must do so before it
  // reads anything through the facade itself, or clear the record afterwards.
  RvString GetSwatchName(IRvUnknown* swatch) override {
    const Depth depth(this, "GetSwatchName");
    return real->GetSwatchName(swatch);
  }
  int32 GetColorModel(IRvUnknown* swatch) override {
    const Depth depth(this, "GetColorModel");
    return real->GetColorModel(swatch);
  }
  int32 GetColorSpace(IRvUnknown* swatch) override {
    const Depth depth(this, "GetColorSpace");
    return real->GetColorSpace(swatch);
  }
  Q7Vector<RvReal> GetColorValues(IRvUnknown* swatch) override {
    const Depth depth(this, "GetColorValues");
    return real->GetColorValues(swatch);
  }
  int32 GetAlternateColorSpace(IRvUnknown* swatch) override {
    const Depth depth(this, "GetAlternateColorSpace");
    return real->GetAlternateColorSpace(swatch);
  }
  Q7Vector<RvReal> GetAlternateColorValues(IRvUnknown* swatch) override {
    const Depth depth(this, "GetAlternateColorValues");
    return real->GetAlternateColorValues(swatch);
  }
  RvReal GetTintValue(IRvUnknown* swatch) override {
    const Depth depth(this, "GetTintValue");
    return real->GetTintValue(swatch);
  }
  UID GetTintBase(IRvUnknown* swatch) override {
    const Depth depth(this, "GetTintBase");
    return real->GetTintBase(swatch);
  }
  UIDList GetMixedInkInks(IRvUnknown* swatch) override {
    const Depth depth(this, "GetMixedInkInks");
    return real->GetMixedInkInks(swatch);
  }
  UID GetMixedInkGroup(IRvUnknown* swatch) override {
    const Depth depth(this, "GetMixedInkGroup");
    return real->GetMixedInkGroup(swatch);
  }
  int32 GetGradientType(IRvUnknown* swatch) override {
    const Depth depth(this, "GetGradientType");
    return real->GetGradientType(swatch);
  }
  int32 GetGradientStopCount(IRvUnknown* swatch) override {
    const Depth depth(this, "GetGradientStopCount");
    return real->GetGradientStopCount(swatch);
  }
  UID GetGradientStopColor(IRvUnknown* swatch, int32 index) override {
    const Depth depth(this, "GetGradientStopColor");
    return real->GetGradientStopColor(swatch, index);
  }
  UIDList GetGradientStopColors(IRvUnknown* swatch) override {
    const Depth depth(this, "GetGradientStopColors");
    return real->GetGradientStopColors(swatch);
  }
  UID FindGradientStopColor(IRvUnknown* swatch, const RvString& name) override {
    const Depth depth(this, "FindGradientStopColor");
    return real->FindGradientStopColor(swatch, name);
  }
  // The pointer goes on as it came, so the real facade works on the caller's own list and not on a
  // copy.
  bool16 RemoveUndeletableSwatches(UIDList* swatches) override {
    const Depth depth(this, "RemoveUndeletableSwatches");
    return real->RemoveUndeletableSwatches(swatches);
  }
  bool16 CanMergeSwatches(UIDList* sources, const UID& target) override {
    const Depth depth(this, "CanMergeSwatches");
    return real->CanMergeSwatches(sources, target);
  }
  bool16 RemoveNonDuplicableSwatches(UIDList* swatches) override {
    const Depth depth(this, "RemoveNonDuplicableSwatches");
    return real->RemoveNonDuplicableSwatches(swatches);
  }
  // The optional arguments are not looked at here: a null replacement reaches the real facade as
  // null.
  ErrorCode DeleteSwatches(ISwatchList* list, UIDList* swatches, const UID* replacement, int16 mode, int16 dialogOption) override {
    const Depth depth(this, "DeleteSwatches");
    return real->DeleteSwatches(list, swatches, replacement, mode, dialogOption);
  }
  ErrorCode DuplicateSwatches(ISwatchList* list, const UIDList& swatches, UIDList* outNew) override {
    const Depth depth(this, "DuplicateSwatches");
    return real->DuplicateSwatches(list, swatches, outNew);
  }
  ErrorCode MergeSwatches(ISwatchList* list, UIDList* sources, const UID& target) override {
    const Depth depth(this, "MergeSwatches");
    return real->MergeSwatches(list, sources, target);
  }
  ErrorCode LoadSwatches(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts) override {
    const Depth depth(this, "LoadSwatches");
    return real->LoadSwatches(target, file, outLoaded, noAlerts);
  }
  ErrorCode GetUnusedSwatches(IDataBase* db, UIDList* outUnusedNamed, UIDList* outUnusedUnnamed) override {
    const Depth depth(this, "GetUnusedSwatches");
    return real->GetUnusedSwatches(db, outUnusedNamed, outUnusedUnnamed);
  }
  ErrorCode AddAllUnnamedColors(IDataBase* db, UIDList* outNew) override {
    const Depth depth(this, "AddAllUnnamedColors");
    return real->AddAllUnnamedColors(db, outNew);
  }
  // Every argument after the list is a pointer and is passed on without being read, so a null
  // stays null. Many neighbours share a type, such as visible, canDelete and canEdit, or
  // colorModel and colorSpace; a swap among them would compile, so the order must be kept exactly.
  ErrorCode ChangeColor(const UIDList& swatches, const UID* alias, const RvString* name, const int32* colorModel, const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType, const bool16* visible, const bool16* canDelete, const bool16* canEdit, const int32* specialEditInfo, const UIDList* inks, const int32* creatorID, const int32* option, const int32* altColorSpace, const Q7Vector<RvReal>* altValues) override {
    const Depth depth(this, "ChangeColor");
    return real->ChangeColor(swatches, alias, name, colorModel, colorSpace, values, colorType, visible, canDelete, canEdit, specialEditInfo, inks, creatorID, option, altColorSpace, altValues);
  }
  ErrorCode ChangeGradient(const UIDList& swatches, const RvString* name, const int32* type, const UIDList* stopColors, const Q7Vector<RvReal>* stopLocations, const Q7Vector<RvReal>* midpoints, const bool16* visible, const bool16* canDelete, const bool16* canEdit) override {
    const Depth depth(this, "ChangeGradient");
    return real->ChangeGradient(swatches, name, type, stopColors, stopLocations, midpoints, visible, canDelete, canEdit);
  }
  ErrorCode ChangeTint(const UIDList& swatches, const RvReal* tint, const UID* base) override {
    const Depth depth(this, "ChangeTint");
    return real->ChangeTint(swatches, tint, base);
  }
  // One call can carry several changes at once, which is why a request that sets model and tints
  // together shows up as this single entry. The three bool16 pointers and the int32 pointers are
  // again told apart only by position.
  ErrorCode ChangeMixedInk(const UIDList& swatches, const RvString* name, const UID* group, const int32* colorModel, const UIDList* inks, const int32* colorSpace, const Q7Vector<RvReal>* inkTints, const int32* option, const bool16* visible, const bool16* canDelete, const bool16* canEdit, const int32* processOption) override {
    const Depth depth(this, "ChangeMixedInk");
    return real->ChangeMixedInk(swatches, name, group, colorModel, inks, colorSpace, inkTints, option, visible, canDelete, canEdit, processOption);
  }
  ErrorCode ChangeMixedInkGroup(const UIDList& groups, const RvString* name, int16 convertToProcess, const UIDList* inks) override {
    const Depth depth(this, "ChangeMixedInkGroup");
    return real->ChangeMixedInkGroup(groups, name, convertToProcess, inks);
  }
  ErrorCode SaveSwatchesToFile(const VlFile& file, const UIDList& swatches, bool16 ignored) override {
    const Depth depth(this, "SaveSwatchesToFile");
    return real->SaveSwatchesToFile(file, swatches, ignored);
  }
  // Holds a reference for as long as the recorder lives. It is filled once in the constructor, and
  // every method uses it without a check, so the boss of the real facade must be defined before a
  // recorder is created.
  InterfacePtr<ISwatchFacade> real;
};

// Before anything asks the utilities boss for the facade.
inline bool InstallRecordingFacade(vlhost::Host& host, std::string& error) {
  // Collects the loader's messages; only the first is passed on to the caller.
  std::vector<std::string> errors;
  // The text does three things: it names the recorder's implementation, defines a new boss that
  // maps the interface to the real implementation, and extends the existing boss so that the same
  // interface now leads to the recorder. The real code stays reachable only because the second
  // entry gives it a boss of its own.
  if (!host.GetObjectModel().LoadDefinitions("implementation 0xf7e61 TestRecordingSwatchFacade\n"
                                             "boss 0xfbe61 kTestRealFacadeBoss {\n  0x1f22 -> 0x1f55\n}\n"
                                             "extend 0xf8004 {\n  0x1f22 -> 0xf7e61\n}\n",
                                             kSeamPlugin, "facadeseam.bosses", errors)) {
    // If loading fails without a message, a fixed text is used, so the caller's assertion still
    // has something to print.
    error = errors.empty() ? "not loaded" : errors.front();
    return false;
  }
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  // This failure leaves error as the caller passed it in; only the return value tells of it.
  if (!registry) return false;
  // The definitions only name the implementation; this ties its ID to the functions that create,
  // destroy and measure the class. The plug-in and implementation IDs must be those used when the
  // definitions were loaded.
  registry->InstallImplementation(kSeamPlugin, kRecordingFacadeImpl,
                                  &ImplementationCallbacks<RecordingSwatchFacade>::Create,
                                  &ImplementationCallbacks<RecordingSwatchFacade>::Destroy,
                                  &ImplementationCallbacks<RecordingSwatchFacade>::SizeOf, nullptr, nullptr, nullptr);
  // The list may still hold entries from a test that ran earlier in the same program.
  Calls().clear();
  return true;
}

}  // namespace facadeseam
