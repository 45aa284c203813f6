// Turns the document signals into script events on the document (or, before it exists
// and after it is gone, on the application), and tells other applications of each save.
#include <array>
#include <stdexcept>
#include <string>

#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CResponder.h"
#include "vellora/IDataBase.h"
#include "vellora/IFileUriUtils.h"
#include "vellora/IInterAppEventService.h"
#include "vellora/IScript.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/IScriptUtils.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vellora/StringUtils.h"
#include "vellora/WideString.h"

namespace {

// The service provider and the responder share the kSignalEvents table: the first registers its
// signals, the second looks a received signal up in it to find the script event. Respond
// dispatches that event, with CopyDocumentSignalData carrying data between the signal and the
// event object around the handlers. For rows marked afterSave it then sends a small XML message
// through the inter-application event service, composed in UTF-16 and converted to UTF-8 at the
// end.
constexpr ImplementationID kDocumentScriptEventServiceProviderImpl{0x16337};
constexpr ImplementationID kDocumentScriptEventResponderImpl{0x16338};

struct SignalEvent {
  ServiceID signal;
  ScriptID event;
  bool afterSave;
};
// The size is written out, so a new row needs a higher count. A count above the number of rows
// would add zero-filled entries, which the provider would register as well.
constexpr std::array<SignalEvent, 14> kSignalEvents{{
    {ServiceID(0xe0a), ScriptID(0x16300), false},  // before new
    {ServiceID(0xe0c), ScriptID(0x16301), false},  // after new
    {ServiceID(0xe0d), ScriptID(0x16302), false},  // before open
    {ServiceID(0xe0f), ScriptID(0x16303), false},  // after open
    {ServiceID(0xe10), ScriptID(0x16304), false},  // before save
    {ServiceID(0xe11), ScriptID(0x16305), true},   // after save
    {ServiceID(0xe12), ScriptID(0x16306), false},  // before save as
    {ServiceID(0xe13), ScriptID(0x16307), true},   // after save as
    {ServiceID(0xe14), ScriptID(0x16308), false},  // before save a copy
    {ServiceID(0xe16), ScriptID(0x16309), true},   // after save a copy
    {ServiceID(0xe17), ScriptID(0x1630a), false},  // before revert
    {ServiceID(0xe18), ScriptID(0x1630b), false},  // after revert
    {ServiceID(0xe19), ScriptID(0x1630c), false},  // before close
    {ServiceID(0xe1a), ScriptID(0x1630d), false},  // after close
}};

// The result points into the constant table and stays valid; null means the signal has no script
// event.
const SignalEvent* FindSignal(ServiceID signal) {
  for (const SignalEvent& row : kSignalEvents)
    if (row.signal == signal) return &row;
  return nullptr;
}

class DocumentScriptEventServiceProvider : public CServiceProvider {
 public:
  explicit DocumentScriptEventServiceProvider(IRvUnknown* boss) : CServiceProvider(boss) {
    for (const SignalEvent& row : kSignalEvents) fServiceIDs.push_back(row.signal);
  }

  void GetName(RvString& name) override { name.SetKey("Document Script Event Responder Service"); }
  // No single ID can stand for the whole table, so this answers kInvalidService, and
  // HasMultipleIDs announces the list from GetServiceIDs.
  ServiceID GetServiceID() override { return kInvalidService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  bool16 HasMultipleIDs() const override { return kTrue; }
  // The IDs are appended, so entries already in the caller's list are kept.
  void GetServiceIDs(Q7Vector<ServiceID>& ids) override { ids.insert(ids.end(), fServiceIDs.begin(), fServiceIDs.end()); }
  int32 GetProviderKind() override { return 2; }

 private:
  Q7Vector<ServiceID> fServiceIDs;
};
QUIRE_IMPLEMENTATION(DocumentScriptEventServiceProvider, kDocumentScriptEventServiceProviderImpl);

// Before the handlers the event gets the signal's data; after them the signal takes
// back the user interaction, which a handler may have changed.
void CopyDocumentSignalData(IRvUnknown* eventObject, int32 direction, void* clientData) {
  // The void pointer is the one Respond gives to DispatchScriptEvent. Both sides must agree on
  // IDocumentSignalData, as the cast checks nothing.
  auto* signalData = static_cast<IDocumentSignalData*>(clientData);
  if (!eventObject || !signalData) return;
  InterfacePtr<IDocumentSignalData> eventData(eventObject, UseDefaultIID());
  if (!eventData) return;
  if (direction == kCopyToEvent)
    eventData->Set(nullptr, signalData->GetFile(), signalData->GetDocument(), signalData->GetUIFlags());
  else if (direction == kCopyFromEvent)
    signalData->SetUIFlags(eventData->GetUIFlags());
}

// RFC 2781 decoding, RFC 3629 encoding; an unpaired surrogate stops the conversion.
std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint32 code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF) {
      // The length is tested first, so a high surrogate at the very end of the text throws instead
      // of being paired with a unit beyond it.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        throw std::runtime_error("unicode: utf16 high surrogate found without low surrogate");
      // The low surrogate must be read before i moves on. For 0xD83D 0xDE00 the parts are 0x3D
      // shifted to 0xF400 and 0x200, and adding 0x10000 gives 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      throw std::runtime_error("unicode: utf16 low surrogate found without high surrogate");
    } else {
      ++i;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      // For 0xE9 the upper bits are 3 and the lower six are 0x29, which gives the bytes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      // Only code points joined from a surrogate pair get here: 0x1F600 becomes 0xF0 0x9F 0x98
      // 0x80.
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// Each byte becomes one UTF-16 unit, which is correct for ASCII only; multi-byte text would be
// garbled.
std::u16string Utf16Of(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The url is that of the document's own database file, whatever file the signal names.
void SendAfterSaveMessage(IDocumentSignalData* signalData) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IInterAppEventService> service(session, UseDefaultIID());
  if (!service) return;
  const UIDRef& ref = signalData->GetDocument();
  IDataBase* db = ref.GetDataBase();
  InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(db->Instantiate(ref.GetUID(), kDocumentIID)) : nullptr);
  if (!document) return;

  const std::u16string eventName = u"documentAfterSave";
  std::u16string body = u"<" + eventName + u">" + u"<url>";
  // The database cannot be null here, because without it no document would have been found. If
  // there is no file or no URI for it, the url element stays empty and the message is still sent.
  if (const VlFile* file = db->GetSysFile()) {
    Utils<IFileUriUtils> uris;
    URI uri;
    if (uris && uris->FileToURI(*file, uri)) body += Utf16Of(uri.GetURI());
  }
  body += u"</url><name>";
  RvString name;
  document->GetName(name);
  WideString wide(name);
  // The name is free text, so characters that XML reserves, such as an ampersand or an angle
  // bracket, are escaped before it is placed between the tags.
  StringUtils::ConvertToUIString(wide, StringUtils::kXMLPredefinedEntitiesCharsTable);
  body += wide.GetUTF16();
  body += u"</name></" + eventName + u">";

  InterAppEventRecord record;
  // Both conversions throw on an unpaired surrogate, and catching that here keeps the exception
  // from leaving Respond.
  try {
    record.eventName = Utf16ToUtf8(eventName);
    record.body = Utf16ToUtf8(body);
  } catch (const std::runtime_error&) {
    // A name that is no valid text sends nothing; the event went out all the same.
    return;
  }
  record.first = 1;
  record.creatorCode = "VLRX";
  record.second = 0;
  service->SendEvent(record);
}

class DocumentScriptEventResponder : public CResponder {
 public:
  explicit DocumentScriptEventResponder(IRvUnknown* boss) : CResponder(boss) {}

  void Respond(ISignalMgr* signalMgr) override {
    if (!signalMgr) return;
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    if (!data) return;
    const SignalEvent* row = FindSignal(signalMgr->GetSignalID());
    if (!row) return;
    InterfacePtr<IScriptEventTarget> target;
    const UIDRef& ref = data->GetDocument();
    if (IDataBase* db = ref.GetDataBase())
      target.reset(static_cast<IScriptEventTarget*>(db->Instantiate(ref.GetUID(), kScriptEventTargetIID)));
    // The target is empty when the signal carries no database as well as when the document offers
    // no event target; both cases go to the application.
    if (!target) {
      Utils<IScriptUtils> utils;
      InterfacePtr<IScript> application(utils ? utils->QueryApplicationScript() : nullptr);
      if (application) target = InterfacePtr<IScriptEventTarget>(application, UseDefaultIID());
    }
    // The callback gets a bare pointer that the local data keeps alive during the dispatch, so it
    // must not be used after Respond returns.
    if (target) target->DispatchScriptEvent(row->event, &CopyDocumentSignalData, data.get());
    // This depends on the row alone: the message is attempted after the handlers have run, and
    // also when no event target was found.
    if (row->afterSave) SendAfterSaveMessage(data.get());
  }
  void SignalFailed(ISignalMgr*) override {}
};
QUIRE_IMPLEMENTATION(DocumentScriptEventResponder, kDocumentScriptEventResponderImpl);

}  // namespace
