// Swatch values between documents' color settings: the decision for a copied swatch (with
// the host's conversion question), the lookup of a converted color in the target list
// through the color engine, and the host's conversion command per copy.
#include "swatchutils/ProfileConversion.h"

#include <cstring>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IColorProfile.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IConvertSwatchColorCmdData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/ISwatchConversionQuery.h"
#include "vellora/Kol.h"
#include "vellora/ObjectModel.h"

namespace swatchutils {
namespace {

// Decides whether a swatch copied between documents keeps its values, is converted, or gives way
// to a matching swatch in the target. The decision compares the two documents' profiles for the
// color's device space, then tries an engine conversion and a search of the target list, and asks
// the user only if that finds nothing. The engine result is a temporary color used for that search
// alone. Copies already in the target are converted separately, through one host command per
// swatch. Colors outside RGB and CMYK have no profile here and are left as they are.
constexpr ClassID kTransientColorBoss{0x16312};
// The transform step's failure when the engine's table cannot be loaded.
constexpr ErrorCode kEngineMissingError = KolCode("gen ");

// The profile kind of a device color space; -1 for a space no profile governs.
int32 ProfileKindOf(int32 space) {
  switch (space) {
    case kRGBColorSpace:
      return kRGBProfileKind;
    case kCMYKColorSpace:
      return kCMYKProfileKind;
    default:
      return -1;
  }
}

// Opens the database's root object as a document; nil without a database, which ProfileOf then
// passes on as a nil profile.
InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
  return db ? Open<IDocument>(db, db->GetRootUID(), kDocumentIID) : InterfacePtr<IDocument>();
}

// Accepts a nil provider or document, so callers can chain the lookups and test just the resulting
// profile.
InterfacePtr<IRvUnknown> ProfileOf(IDocumentProfileProvider* provider, int32 kind, IDocument* document) {
  if (!provider || !document) return InterfacePtr<IRvUnknown>();
  return InterfacePtr<IRvUnknown>(provider->QueryDocumentProfile(kind, document, 1));
}

// The option list both engine calls take.
void BuildOptions(IColorSettings* settings, uint8 (&list)[kKolOptionListBytes]) {
  // Clears the whole list first, because the words copied below fill only its start.
  std::memset(list, 0, sizeof list);
  // A count of 3 followed by three key and value pairs, seven words in all. Another option means
  // raising the count and the array size together.
  const int32 words[7] = {3,
                          kKolBlackPointKey,
                          settings->GetKptcFlag() ? 1 : 0,
                          kKolEngineKey,
                          settings->GetEngineID(),
                          kKolModuleKey,
                          settings->GetModuleID()};
  // Copied as bytes, since the list is a byte array and need not be aligned for int32 access.
  std::memcpy(list, words, sizeof words);
}

// The source's color converted through the engine, 8 bits a channel; nil when no
// transform or conversion could be made.
InterfacePtr<IColorData> ConvertThroughEngine(IRvUnknown* sourceProfile, IRvUnknown* targetProfile,
                                              const UIDRef& source) {
  InterfacePtr<IColorProfile> from(sourceProfile, kColorProfileIID), to(targetProfile, kColorProfileIID);
  if (!from || !to) return InterfacePtr<IColorData>();
  // From here on both references are owned by this function and have to be given back on each way
  // out.
  KolProfileRef fromEngine = from->GetEngineProfile();
  KolProfileRef toEngine = to->GetEngineProfile();
  const KolInterface2* kol = LoadKolInterface2();
  if (!kol) {
    // Without the engine the references go back to the host directly, not leaked.
    ReleaseEngineProfile(fromEngine);
    ReleaseEngineProfile(toEngine);
    return InterfacePtr<IColorData>();
  }
  Utils<IColorSettingsUtils> settingsUtils;
  Utils<ISwatchScriptUtils> scriptUtils;
  InterfacePtr<IColorSettings> settings(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
  InterfacePtr<IColorData> converted;
  KolTransformRef transform = nullptr;
  ErrorCode code = kEngineMissingError;
  if (settings && scriptUtils) {
    uint8 options[kKolOptionListBytes];
    BuildOptions(settings.get(), options);
    // The engine takes its own intent numbering, so the settings' value is mapped first; the host
    // command further down gets it unmapped.
    const int32 intent = scriptUtils->ConvertColorModelIndex(settings->GetIntent());
    code = kol->Kol_MakeColorTransformProc2(&transform, fromEngine, toEngine, intent, options);
    InterfacePtr<IColorData> color = Open<IColorData>(source);
    if (code == kKolNoErr && transform && color) {
      ColorEngineRecord record{};
      scriptUtils->GetColorRecord(color.get(), &record);
      // The record is converted in place, with the same type for input and output. That holds only
      // while both profiles belong to one device space, as they do when ConvertSwatchForTarget
      // picks them by a single kind.
      if (kol->Kol_ApplyTransformProc2(transform, record.bytes, record.bytes, 1, static_cast<int32>(record.type),
                                       static_cast<int32>(record.type), options) == kKolNoErr) {
        converted = InterfacePtr<IColorData>(CreateObject<IColorData>(kTransientColorBoss, kColorDataIID));
        if (converted) scriptUtils->SetColorFromRecord(&record, converted.get());
      }
    }
  }
  // Failures above merely leave converted nil and still arrive here. An early return added between
  // the engine load and this point would leak the references. The transform goes before the
  // profiles it was made from.
  kol->Kol_UnReferenceTransformProc2(transform);
  kol->Kol_UnReferenceProfileProc2(fromEngine);
  kol->Kol_UnReferenceProfileProc2(toEngine);
  return converted;
}

}  // namespace

// Converts first and searches second, so a nil target list still costs a conversion. outMatch is
// left untouched if there was nothing to search with.
bool16 ConvertColorToTargetSettings(IRvUnknown* sourceProfile, IRvUnknown* targetProfile, const UIDRef& source,
                                    ISwatchList* targetList, UIDRef* outMatch) {
  if (!sourceProfile || !targetProfile) return kFalse;
  InterfacePtr<IColorData> converted = ConvertThroughEngine(sourceProfile, targetProfile, source);
  if (!converted || !targetList) return kFalse;
  const UIDRef found = targetList->FindSwatchByColorData(converted.get());
  // Written on a miss as well, then holding an invalid UID, so callers must go by the return
  // value.
  if (outMatch) *outMatch = found;
  return found.GetUID() != kInvalidUID ? kTrue : kFalse;
}

// Passes through the tests in order of cost: state, color space, host suppression, profiles,
// counterpart search, then the question. An incoming kMakeConvertedSwatch is not binding; for a
// LAB color it comes back as kMakeNewSwatch.
int32 ConvertSwatchForTarget(int32 state, bool16 mayAsk, const UIDRef& source, ISwatchList* targetList,
                             UIDRef* outMatch, bool16 questionFlag) {
  // Other states were settled by the caller and pass through unchanged.
  if (state != kMakeNewSwatch && state != kMakeConvertedSwatch) return state;
  InterfacePtr<IColorData> color = Open<IColorData>(source);
  if (!color) return kMakeNewSwatch;
  const int32 space = color->GetColorSpace();
  const int32 kind = ProfileKindOf(space);
  if (kind < 0) return kMakeNewSwatch;
  Utils<IColorSettingsUtils> settingsUtils;
  // With conversion suppressed the copy keeps its numbers, even if the profiles differ.
  if (!settingsUtils || settingsUtils->IsConversionSuppressed()) return kMakeNewSwatch;

  InterfacePtr<IDocumentProfileProvider> provider(settingsUtils->QueryProfileProvider(kInvalidClass, 0));
  IDataBase* targetDb = targetList ? ::GetDataBase(targetList) : nullptr;
  InterfacePtr<IDocument> sourceDocument = DocumentOf(source.GetDataBase());
  InterfacePtr<IDocument> targetDocument = DocumentOf(targetDb);
  InterfacePtr<IRvUnknown> sourceProfile = ProfileOf(provider.get(), kind, sourceDocument.get());
  InterfacePtr<IRvUnknown> targetProfile = ProfileOf(provider.get(), kind, targetDocument.get());
  if (!sourceProfile || !targetProfile) return kMakeNewSwatch;
  // The provider needs no test of its own: ProfileOf returns nil without one, and the line above
  // has then returned already. Equal profiles mean the same numbers already give the same color.
  if (provider->AreProfilesEqual(sourceProfile.get(), targetProfile.get())) return kMakeNewSwatch;

  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(source);
  const RvString name = object ? RvString(object->GetSwatchName()) : RvString();
  UIDRef scratch;
  // An unnamed swatch skips the counterpart search and goes straight on to the question. The
  // scratch reference stands in when the caller wants no match back.
  if (!name.IsEmpty() && ConvertColorToTargetSettings(sourceProfile.get(), targetProfile.get(), source, targetList,
                                                      outMatch ? outMatch : &scratch))
    return kTakeCounterpart;

  // If asking is not allowed, or the host has no prompt, the result is conversion without a
  // question.
  if (mayAsk) {
    Utils<IColorConversionPrompt> prompt;
    if (prompt) {
      switch (prompt->AskConvertSwatch(space, sourceProfile.get(), targetProfile.get(), questionFlag)) {
        case ISwatchConversionQuery::kConvert:
          return kMakeConvertedSwatch;
        case ISwatchConversionQuery::kCancel:
          return kConversionCancelled;
        // Any answer but convert or cancel keeps the source's numbers in the new swatch.
        default:
          return kMakeNewSwatch;
      }
    }
  }
  return kMakeConvertedSwatch;
}

// The swatches are reached through the database of targets, while the target profile comes from
// targetDatabase. The source list serves only to find the source document; its swatches are not
// read.
ErrorCode ConvertSwatchValuesToTarget(IRvUnknown* owner, const UIDList& sources, const UIDList& targets,
                                      IDataBase* targetDatabase) {
  Utils<IColorSettingsUtils> settingsUtils;
  InterfacePtr<IDocumentProfileProvider> provider(settingsUtils ? settingsUtils->QueryProfileProvider(kInvalidClass, 0)
                                                                : nullptr);
  // Fetched once but tested inside the loop, so a list without RGB or CMYK colors succeeds even
  // when there are no settings.
  InterfacePtr<IColorSettings> settings(settingsUtils ? settingsUtils->QueryColorSettings() : nullptr);
  InterfacePtr<IDocument> sourceDocument = DocumentOf(sources.GetDataBase());
  InterfacePtr<IDocument> targetDocument = DocumentOf(targetDatabase);
  IDataBase* targetsDb = targets.GetDataBase();
  for (UID target : targets) {
    InterfacePtr<IColorData> color = Open<IColorData>(targetsDb, target);
    // The kind is read from each copy, so a list mixing RGB and CMYK swatches gets the fitting
    // pair of profiles for each one.
    const int32 kind = color ? ProfileKindOf(color->GetColorSpace()) : -1;
    if (kind < 0) continue;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertSwatchColorCmdBoss));
    InterfacePtr<IConvertSwatchColorCmdData> data(cmd, kConvertSwatchColorCmdDataIID);
    if (!cmd || !data || !settings) return kFailure;
    // One swatch per command, because profiles depend on the swatch's own color space.
    cmd->SetItemList(UIDList(targetsDb, target));
    // A document that is not there has no profile of its own to convert from or to.
    InterfacePtr<IRvUnknown> sourceProfile = ProfileOf(provider.get(), kind, sourceDocument.get());
    InterfacePtr<IRvUnknown> targetProfile = ProfileOf(provider.get(), kind, targetDocument.get());
    InterfacePtr<IStringData> sourceValue(sourceProfile, kStringDataIID), targetValue(targetProfile, kStringDataIID);
    if (!sourceValue || !targetValue) return kFailure;
    // Both documents exist at this point, as a profile value cannot be had without its document.
    data->SetConversion(::GetDataBase(sourceDocument.get()), sourceValue->GetProfileValue(),
                        ::GetDataBase(targetDocument.get()), targetValue->GetProfileValue(), settings->GetIntent(),
                        settings->GetKptcFlag() ? 1 : 0, settings->GetEngineID(), settings->GetModuleID(), owner);
    // The first failure ends the walk: the swatches after it keep their values.
    if (const ErrorCode code = CmdUtils::ProcessCommand(cmd.get()); code != kSuccess) return code;
  }
  // Also the result for an empty list and for one whose swatches were all skipped.
  return kSuccess;
}

}  // namespace swatchutils
