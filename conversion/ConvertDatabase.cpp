// Converting a whole database in one undo step: phase 1 rewrites every object's stored
// data through the planned chains, phase 2 raises the phase-2 signal, and the content
// record then names the versions the content now has.
#include <algorithm>
#include <limits>
#include <memory>

#include "conversion/ContentIterators.h"
#include "conversion/ConversionMgr.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IPhase2Conversion.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IApplication.h"
#include "vellora/IAutoUndoSequence.h"
#include "vellora/IContentTracker.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IConvertedObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IPhase2ResponderRecord.h"
#include "vellora/IResponder.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProgressBar.h"
#include "vellora/StreamUtil.h"

namespace {

constexpr ClassID kConvertStreamBoss{0x16305};
// Room made once for every object's converted data; larger data grows it.
constexpr int64 kTransferBufferSize = 0x800000;

bool ErrorPending() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

void Fail(ErrorCode code = kFailure) {
  if (!ErrorPending()) ErrorUtils::RvSetGlobalErrorCode(code);
}

int32 ClampToInt32(int64 value) {
  return static_cast<int32>(std::clamp<int64>(value, 0, std::numeric_limits<int32>::max()));
}

InterfacePtr<IContentMgr> ContentOf(IDataBase* db) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  if (!access) return {};
  return InterfacePtr<IContentMgr>(access->QueryContentMgr());
}

}  // namespace

void ConversionMgr::ConvertDatabase(IDataBase* db) {
  if (fStatus != kConversionAvailable) return;
  if (!db) {
    Fail();
    return;
  }
  IAutoUndoSequence* sequence = CmdUtils::BeginAutoUndoSequence(db);
  InterfacePtr<IContentMgr> content = ContentOf(db);
  BeginConversion(content.get());
  {
    TaskProgressBar progress(RvString("Converting", RvString::kTranslateDuringCall), 2, kTrue, kTrue, nullptr, 0);
    fDataBase = db;
    fByteSwap = db->GetByteOrder() != GetPlatformSwap() ? kTrue : kFalse;
    if (fContent) {
      for (PluginID plugin : fIgnored) fContent->ClearPluginLevel(plugin);
    }
    progress.DoTask(RvString("", RvString::kTranslateDuringCall), 1);
    ConvertAllObjects();
    if (!ErrorPending()) {
      progress.DoTask(RvString("", RvString::kTranslateDuringCall), 1);
      SignalPhase2Conversion();
      if (!ErrorPending()) UpdateContentAfterConversion();
    }
    EndConversion();
  }
  content.reset();
  if (sequence) CmdUtils::EndAutoUndoSequence(sequence);
}

void ConversionMgr::ConvertAllObjects() {
  // The content record's own data is not converted: the conversion keeps it up to date.
  const UID skip = fContent ? ::GetUID(fContent.get()) : kInvalidUID;
  const int64 total = static_cast<int64>(fDataBase->GetUIDBound()) + 1;
  RangeProgressBar progress(RvString("", RvString::kTranslateDuringCall), 0, ClampToInt32(total), kFalse, kTrue,
                            nullptr, 0);
  const int64 step = total > 19 ? total / 10 : 1;
  if (fContent) fContent->ClearUsedFlags();

  auto buffer = std::make_unique<MemXferBytes>(kTransferBufferSize);
  if (!OpenConversionStream(buffer.get())) {
    // Without the stream there is nowhere to convert into: nothing is touched.
    Fail();
    progress.Abort();
    return;
  }
  int64 count = 0;
  for (UID uid = fDataBase->GetFirstUID(); uid != kInvalidUID; uid = fDataBase->GetNextUID(uid)) {
    if (uid == skip) continue;
    const bool tick = ++count >= step;
    if (tick) progress.SetPosition(ClampToInt32(uid.Get()));
    fConvertStream->Seek(0, StreamSeek::kFromStart);
    fConvertStream->SetEndOfStream();
    ConvertObject(uid);
    if (tick) {
      progress.WasCancelled(kTrue);  // asked, as a person expects; the conversion goes on
      count = 0;
    }
    if (ErrorPending()) break;
  }
  CloseConversionStream();
  if (ErrorPending())
    progress.Abort();
  else
    progress.SetPosition(ClampToInt32(total));
}

bool ConversionMgr::OpenConversionStream(MemXferBytes* buffer) {
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kConvertStreamBoss, kRvStreamIID));
  if (!stream) return false;
  InterfacePtr<IXferBytesAttachment> attachment(stream, UseDefaultIID());
  if (!attachment) return false;
  attachment->AttachBuffer(buffer, kFalse);
  if (!stream->Open()) return false;
  stream->SetSwapping(fByteSwap);
  if (InterfacePtr<IContentTracker> tracker(stream, kContentTrackerIID); tracker) {
    tracker->BeginTracking(fDataBase, kInvalidUID);
  }
  fConvertStream = std::move(stream);
  fBufferAttachment = std::move(attachment);
  return true;
}

void ConversionMgr::CloseConversionStream() {
  fBufferAttachment.reset();
  if (fConvertStream) fConvertStream->Close();
  fConvertStream.reset();
}

void ConversionMgr::ConvertObject(UID uid) {
  fCurrentUID = uid;
  ConvertObjectData(uid);
  fCurrentUID = kInvalidUID;
}

void ConversionMgr::ConvertObjectData(UID uid) {
  const ClassID cls = fDataBase->GetClass(uid);
  InterfacePtr<IRvStream> in(StreamUtil::CreateDBStreamRead(fDataBase, uid));
  const int64 length = in ? in->Seek(0, StreamSeek::kFromEnd) : -1;
  if (length < 0 || length > std::numeric_limits<int32>::max()) {
    Fail(kDBObjectDataError);
    return;
  }
  in->Seek(0, StreamSeek::kFromStart);
  fConversionApplied = false;
  const ClassID newClass = ConvertClass(cls, kInvalidImpl, in.get(), fConvertStream.get(), static_cast<int32>(length));
  in->Close();
  // An object whose conversion failed keeps its stored data as it was.
  if (ErrorPending()) return;
  if (newClass == kInvalidClass) {
    fDataBase->DeleteUID(uid);
    return;
  }
  if (StoreConvertedData(uid, newClass) && fConversionApplied) TellBracketObject(uid);
}

bool ConversionMgr::StoreConvertedData(UID uid, ClassID cls) {
  if (cls != fDataBase->GetClass(uid)) {
    fDataBase->DeleteUID(uid);
    if (fDataBase->NewUID(cls, uid) != uid) {
      Fail(kDBObjectDataError);
      return false;
    }
  }
  fConvertStream->Flush();
  fConvertStream->SetEndOfStream();
  const int64 n = fConvertStream->Seek(0, StreamSeek::kFromEnd);
  InterfacePtr<IRvStream> w(StreamUtil::CreateDBStreamWrite(fDataBase, uid));
  if (!w) {
    Fail(kDBObjectDataError);
    return false;
  }
  if (n > 0) {
    IXferBytes* bytes = fBufferAttachment->GetBuffer();
    bytes->Seek(0, StreamSeek::kFromStart);
    InterfacePtr<IRvStream> converted(StreamUtil::CreateMemoryStreamRead(bytes, kFalse, 1));
    if (!converted || StreamUtil::CopyData(converted.get(), w.get(), n) != n) Fail(kDBObjectDataError);
    if (converted) converted->Close();
  } else {
    // Stored data is always a class item: empty data is one with nothing in it.
    StandardBossWriteIterator empty(w.get());
    empty.BeginClass(cls);
    empty.EndClass(cls);
  }
  w->SetEndOfStream();
  w->Close();
  return !ErrorPending();
}

// The open operation's bracket object learns which objects a conversion step rewrote.
void ConversionMgr::TellBracketObject(UID uid) {
  InterfacePtr<IConversionBracket> bracket(
      static_cast<IConversionBracket*>(fDataBase->Instantiate(fDataBase->GetRootUID(), kConversionBracketIID)));
  if (!bracket) return;
  const UID bracketUID = bracket->GetBracketUID();
  if (bracketUID == kInvalidUID) return;
  InterfacePtr<IConvertedObjects> objects(
      static_cast<IConvertedObjects*>(fDataBase->Instantiate(bracketUID, kConvertedObjectsIID)));
  if (!objects) return;
  objects->AddObject(uid);
  objects->ObjectChanged(uid);
}

void ConversionMgr::SignalPhase2Conversion() {
  InterfacePtr<ISignalMgr> signalMgr(CreateObject<ISignalMgr>(kPhase2SignalMgrBoss));
  if (!signalMgr) return;
  InterfacePtr<IPhase2Conversion> data(signalMgr, UseDefaultIID());
  if (data) data->SetConvertedRoot(UIDRef(fDataBase, fDataBase->GetRootUID()));
  if (InterfacePtr<IResponder> first(CreateObject<IResponder>(kFirstPhase2ResponderBoss)); first) {
    first->Respond(signalMgr.get());
  }
  if (!ErrorPending()) signalMgr->Signal(kPhase2ConversionSignal, ISignalMgr::kStopOnError);
}

void ConversionMgr::UpdateContentAfterConversion() {
  if (!fContent) return;
  for (const ClassID& cls : fClassesWritten) UpdateContentFor(true, cls.Get());
  for (const ImplementationID& impl : fImplementationsWritten) UpdateContentFor(false, impl.Get());
  fContent->RemoveUnusedPlugins();
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> appBoss(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplication> application(appBoss, UseDefaultIID());
  if (!application) return;
  RvString name;
  application->GetApplicationName(name);
  fContent->SetAppName(name);
}

// The plug-in that supplies the ID after conversion is recorded at its target version,
// which also marks it used; an ignored plug-in that still owns the ID is marked used.
void ConversionMgr::UpdateContentFor(bool isClass, uint32 id) {
  const PluginID target = TargetPluginOf(isClass, id);
  if (target != kInvalidPlugin) {
    VersionPair version;
    if (GetTargetPluginVersion(target, version)) fContent->SetPluginVersion(target, version);
    return;
  }
  const PluginID owner = IDConversionInfoFor(isClass, id).owner.plugin;
  if (owner == kInvalidPlugin) return;
  PluginContentInfo info;
  if (fContent->GetPluginInfo(owner, &info) && info.level == kPluginLevelIgnored) {
    fContent->SetPluginVersion(owner, VersionPair{info.major, info.minor});
  }
}
