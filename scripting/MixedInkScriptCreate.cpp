// The percent rule, the ink readers and "crel" of mixed-ink swatches and groups.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/MixedInkScriptProvider.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace mixedinkscript {

namespace {

// The two limits work together in ValidateMixedInkInkList: the first caps process and spot inks
// together, the second the spot inks alone.
constexpr int32 kMaxMixedInkInks = 32;
constexpr int32 kMaxMixedInkSpotInks = 27;

// The bare code is the fallback when the error utilities can't be had, so the caller gets an error
// code either way.
ErrorCode MissingParameter(IScriptRequestData* request, const ScriptID& code) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->MissingParameterError(request, code) : kScriptMissingParameterError;
}

bool IsListKind(const ScriptData& value) {
  const ScriptData::Type type = value.GetType();
  return type == ScriptData::kList || type == ScriptData::kObjectList || type == ScriptData::kObjectListOfOne;
}

// One real per element, each through the percent check; the first failure ends the reading.
ErrorCode ReadPercents(const ScriptList& items, bool toFraction, Q7Vector<RvReal>& out) {
  // Values read before a failure stay in out, and CreateMixedInkSwatch counts them. With
  // toFraction, 50, 200, 10 leaves the single value 0.5 and returns the range error.
  for (const ScriptData& item : items) {
    RvReal value = 0;
    if (ErrorCode error = item.GetRvReal(&value)) return error;
    if (ErrorCode error = CheckScriptPercent(value, toFraction)) return error;
    out.push_back(value);
  }
  return 0;
}

// A new group's series values of one code: one element per ink, stored over the defaults.
template <class T>
ErrorCode ReadSeries(IScriptRequestData* request, const ScriptID& code, bool percents, Q7Vector<T>& values) {
  // The caller must size values to the number of inks and fill in the defaults first, since that
  // size is what the script's list is measured against. A failure part way leaves the earlier
  // elements already overwritten.
  ScriptData value;
  ScriptList items;
  if (ErrorCode error = request->GetRequestValue(code, &value)) return error;
  if (ErrorCode error = value.GetList(items)) return error;
  if (items.size() != values.size()) return InvalidParameter(request, code);
  for (size_t i = 0; i < items.size(); ++i) {
    // The percents flag has no effect on an int32 series; it is looked at in the branch for reals
    // alone.
    if constexpr (std::is_same_v<T, int32>) {
      if (ErrorCode error = items[i].GetInt32(&values[i])) return error;
    } else {
      // The number goes through a local, so one that fails the percent check doesn't reach values.
      // Series stay on the 0 to 100 scale, unlike a swatch's tints, which are turned into
      // fractions.
      RvReal read = 0;
      if (ErrorCode error = items[i].GetRvReal(&read)) return error;
      if (percents)
        if (ErrorCode error = CheckScriptPercent(read, false)) return error;
      values[i] = read;
    }
  }
  return 0;
}

// Algorithm: a new mixed-ink swatch, a member of a group or a mix of its own inks.
ErrorCode CreateMixedInkSwatch(IScriptRequestData* request, IDataBase* db, UID& made) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  UID group = kInvalidUID;
  UIDList inks(db);
  ScriptData value;
  // Remembers which parameter value came from, because the list branch below picks its reader by
  // it.
  ScriptID read = ScriptCodes::kBaseColor;
  bool haveValue = request->GetRequestValue(ScriptCodes::kBaseColor, &value) == 0;
  if (haveValue && value.GetType() == ScriptData::kObject) {
    InterfacePtr<IScript> object(value.QueryObject());
    if (object && object->GetObjectType(context) == ScriptCodes::kMixedInkGroup) {
      // A group of another document is never read as a UID of this one.
      if (object->GetDataBase(context) != db) return InvalidParameter(request, ScriptCodes::kBaseColor);
      group = ::GetUID(object.get());
    } else {
      // An object that is not a mixed-ink group is dropped here, so the search goes on with the
      // ink names and then the ink objects.
      haveValue = false;
    }
  }
  // The parameters are tried in a fixed order, and an error for a missing one is raised when the
  // last of them is absent too.
  if (!haveValue) {
    read = kInkNames;
    if (request->GetRequestValue(kInkNames, &value) != 0) {
      read = ScriptCodes::kMixedInkInks;
      if (request->GetRequestValue(ScriptCodes::kMixedInkInks, &value) != 0)
        return MissingParameter(request, ScriptCodes::kMixedInkInks);
    }
  }
  if (value.GetType() == ScriptData::kObject) {
    // A group already found through the base colour was checked above and is kept. Otherwise the
    // object must be a mixed-ink group of this same document.
    if (group == kInvalidUID) {
      InterfacePtr<IScript> object(value.QueryObject());
      if (!object || object->GetObjectType(context) != ScriptCodes::kMixedInkGroup ||
          object->GetDataBase(context) != db)
        return InvalidParameter(request, ScriptCodes::kMixedInkInks);
      group = ::GetUID(object.get());
    }
  } else if (value.GetType() == ScriptData::kString) {
    // The name has to match exactly one group: no match and several matches are both refused, so a
    // swatch is not tied to an arbitrary one of them.
    RvString name;
    UIDList found(db);
    Utils<ISwatchScriptUtils> scriptUtils;
    if (value.GetRvString(name) != 0 || !scriptUtils ||
        !scriptUtils->GetSwatchesByName(request, db, ScriptCodes::kMixedInkGroup, name, found) || found.Length() != 1)
      return InvalidParameter(request, ScriptCodes::kMixedInkInks);
    group = found.First();
  } else if (IsListKind(value)) {
    // Both readers fetch their parameter from the request again; value has served to choose the
    // branch.
    const ErrorCode error = read == ScriptCodes::kMixedInkInks ? ReadInkObjectsParameter(request, db, inks)
                                                                : ReadInkNamesParameter(request, db, inks);
    if (error) return error;
  } else {
    return InvalidParameter(request, ScriptCodes::kMixedInkInks);
  }
  if (group != kInvalidUID) {
    // A member takes its inks from the group, in the group's order, so the tints are matched
    // against that list. A group without ink data gives an empty list.
    InterfacePtr<IInkData> groupInks(static_cast<IInkData*>(db->Instantiate(group, kInkDataIID)));
    inks = groupInks ? groupInks->GetInkUIDs() : UIDList(db);
  }

  Q7Vector<RvReal> tints;
  ErrorCode tintError = 0;
  ScriptData tintValue;
  ScriptList items;
  if ((tintError = request->GetRequestValue(ScriptCodes::kMixedInkTints, &tintValue)) == 0 &&
      (tintError = tintValue.GetList(items)) == 0)
    tintError = ReadPercents(items, true, tints);
  // A count that does not fit the inks says so, whatever stopped the reading.
  if (static_cast<int32>(tints.size()) != inks.Length()) return kColorValuesNotApplicableError;
  // Reached with an error when the count still fits. For two inks, the tints 50, 20, 130 store two
  // values before the third fails, so the range error is returned; for three inks the same tints
  // give the count error instead.
  if (tintError) return tintError;
  // With neither inks nor tints nothing is made, yet the call succeeds and made stays kInvalidUID.
  if (inks.IsEmpty()) return 0;

  Utils<ISwatchUtils> utils;
  Utils<ISwatchFacade> facade;
  if (!utils || !facade) return kFailure;
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  return facade->NewMixedInkSwatch(list.get(), RvString(), group, inks, tints, &made);
}

// Algorithm: a new mixed-ink group, with the series of its members when "mxtt" is given.
ErrorCode CreateMixedInkGroup(IScriptRequestData* request, IDataBase* db, UID& made) {
  UIDList inks(db);
  // Absent names return 0 and leave inks empty, which leads on to the ink objects. Names that are
  // given but empty fail validation, so they end the call here.
  if (ErrorCode error = ReadInkNamesParameter(request, db, inks)) return error;
  if (inks.IsEmpty())
    if (ErrorCode error = ReadInkObjectsParameter(request, db, inks)) return error;

  Q7Vector<RvReal> starts, increments;
  Q7Vector<int32> repeats;
  ScriptData present;
  // Repeats and increments are looked at when tints are given; without tints all three series go
  // to the facade empty. The defaults for each ink are start 0, repeat 0 and increment 10.
  if (request->GetRequestValue(ScriptCodes::kMixedInkTints, &present) == 0) {
    const size_t count = static_cast<size_t>(inks.Length());
    starts.assign(count, 0.0);
    repeats.assign(count, 0);
    increments.assign(count, 10.0);
    ErrorCode first = ReadSeries(request, ScriptCodes::kMixedInkTints, true, starts);
    // The null pointer asks whether the parameter is there without fetching it. Later series are
    // still read after a failure, but the earliest error is the one returned.
    if (request->GetRequestValue(ScriptCodes::kMixedInkRepeats, nullptr) == 0) {
      const ErrorCode error = ReadSeries(request, ScriptCodes::kMixedInkRepeats, false, repeats);
      if (!first) first = error;
    }
    if (request->GetRequestValue(ScriptCodes::kMixedInkIncrements, nullptr) == 0) {
      const ErrorCode error = ReadSeries(request, ScriptCodes::kMixedInkIncrements, true, increments);
      if (!first) first = error;
    }
    if (first) return first;
  }

  Utils<ISwatchUtils> utils;
  Utils<ISwatchFacade> facade;
  if (!utils || !facade) return kFailure;
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  // The key is translated before the number is appended, since a key with " 1" on its end would be
  // a different key. The finished text is then marked as not translatable and serves as the
  // starting point for a unique name.
  RvString name("kNewMixedInkGroupName", RvString::kTranslateDuringCall);
  name.Translate();
  name.Append(" ");
  name.AppendNumber(1);
  name.SetTranslatable(kFalse);
  const RvString unique = utils->GetUniqueSwatchName(list.get(), name, RvString(), kTrue, kTrue, nullptr);
  return facade->NewMixedInkGroup(list.get(), unique, inks, starts, repeats, increments, &made);
}

}  // namespace

ErrorCode InvalidParameter(IScriptRequestData* request, const ScriptID& code) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->InvalidParameterError(request, code, kInvalidScriptValueError) : kInvalidScriptValueError;
}

ErrorCode CheckScriptPercent(RvReal& value, bool toFraction) {
  // The test is written as a negation so that NaN, which fails both comparisons, is refused. The
  // small tolerance admits rounding noise without clamping it: -1e-09 passes and stays negative. A
  // refused value is left unchanged.
  if (!(value >= -1e-08 && value <= 100.00000001)) return kScriptValueOutOfRangeError;
  if (toFraction) value /= 100.0;
  return 0;
}

ErrorCode ValidateMixedInkInkList(const UIDList& inks) {
  IDataBase* db = inks.GetDataBase();
  int32 process = 0, spot = 0;
  // A null database skips the loop, so both counts stay 0 and the list is refused below. An entry
  // that yields no ink data is not counted either.
  for (int32 i = 0; db && i < inks.Length(); ++i) {
    InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(db->Instantiate(inks[i], kInkBossDataIID)));
    if (!ink) continue;
    if (ink->IsProcessInk()) ++process;
    else ++spot;
  }
  // 27 spot and 5 process inks make 32 and pass; 28 spot inks alone are too many although they are
  // under 32.
  if (process + spot > kMaxMixedInkInks || spot > kMaxMixedInkSpotInks) return kTooManyMixedInkInksError;
  // One spot and one process ink are enough, as are two spot inks; two process inks are refused
  // for want of a spot ink.
  if (process + spot < 2 || spot == 0) return kMixedInkGroupNotCreatedError;
  return 0;
}

ErrorCode ReadObjects(const ScriptData& value, ScriptObjectList& out) {
  out.clear();
  // A value that can't be had as an object list is read as a general list, element by element.
  // ReadInkObjectsParameter tests each entry for null before using it.
  if (value.GetObjectList(out) == 0) return 0;
  ScriptList items;
  if (ErrorCode error = value.GetList(items)) return error;
  for (const ScriptData& item : items) out.emplace_back(item.QueryObject());
  return 0;
}

ErrorCode ReadInkObjectsParameter(IScriptRequestData* request, IDataBase* db, UIDList& inks) {
  ScriptData value;
  ScriptObjectList objects;
  if (ErrorCode error = request->GetRequestValue(ScriptCodes::kMixedInkInks, &value)) return error;
  if (ErrorCode error = ReadObjects(value, objects)) return error;
  if (objects.size() < 2) return kMixedInkGroupNotCreatedError;
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  bool skipped = false;
  for (const auto& object : objects) {
    InterfacePtr<IRvInkBossData> ink(object ? static_cast<IRvInkBossData*>(object->QueryInterface(kInkBossDataIID))
                                            : nullptr);
    if (!ink) {
      skipped = true;
      continue;
    }
    // A repeated ink ends the reading with an error at once, whereas ReadInkNamesParameter passes
    // it over and lets its count refuse the list.
    const UID uid = ::GetUID(object.get());
    // An ink of another document is never read as a UID of this one.
    if (object->GetDataBase(context) != db || inks.Contains(uid))
      return InvalidParameter(request, ScriptCodes::kMixedInkInks);
    inks.Append(uid);
  }
  return skipped ? 0 : ValidateMixedInkInkList(inks);
}

ErrorCode ReadInkNamesParameter(IScriptRequestData* request, IDataBase* db, UIDList& inks) {
  ScriptData value;
  // Absence is no error here: inks is left as it was, and the caller judges by its being empty.
  if (request->GetRequestValue(kInkNames, &value) != 0) return 0;
  ScriptList items;
  if (ErrorCode error = value.GetList(items)) return error;
  Utils<IInkUtils> inkUtils;
  InterfacePtr<IInkList> list(inkUtils && db ? inkUtils->QueryInkList(db) : nullptr);
  if (!list) return kFailure;
  for (const ScriptData& item : items) {
    RvString name;
    if (item.GetRvString(name) != 0) break;
    const UIDRef ink = list->FindInkByName(name);
    // An unknown or repeated name is passed over here and refused by the count below.
    if (ink.GetUID() != kInvalidUID && !inks.Contains(ink.GetUID())) inks.Append(ink.GetUID());
  }
  // The comparison needs inks to be empty on entry. The names A, A, B append two inks for three
  // items and are refused, as is a list cut short by an element that is not a string.
  if (inks.Length() != static_cast<int32>(items.size())) return InvalidParameter(request, kInkNames);
  return ValidateMixedInkInkList(inks);
}

ErrorCode CreateMixedInkObject(IScriptRequestData* request, IScript* parent) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  IDataBase* db = parent ? parent->GetDataBase(context) : nullptr;
  const ScriptID type = request->GetRequestedObjectType();
  UID made = kInvalidUID;
  // Starting from kFailure refuses a requested type that is neither of the two below.
  ErrorCode error = kFailure;
  if (!db) return kFailure;
  if (type == ScriptCodes::kMixedInkSwatch) error = CreateMixedInkSwatch(request, db, made);
  else if (type == ScriptCodes::kMixedInkGroup) error = CreateMixedInkGroup(request, db, made);
  if (error) return error;
  // When the swatch path succeeded without making anything, made is still kInvalidUID, and the
  // reply carries a null object.
  InterfacePtr<IScript> object(db && made != kInvalidUID ? static_cast<IScript*>(db->Instantiate(made, kScriptIID))
                                                          : nullptr);
  ScriptData value;
  value.SetObject(object.get());
  request->AddReturnValue(parent, ScriptCodes::kCreate, value);
  return 0;
}

}  // namespace mixedinkscript
