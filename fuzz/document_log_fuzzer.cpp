// Arbitrary bytes as document log data of every stored form. The first byte names the
// form: 0 the current one, read by the log itself; 1, 2 and 3 the forms of 4.1, 5.15 and
// 5.16, run through their converter and every later step (other bytes name none). Nothing may crash, hang or
// allocate beyond the input; a conversion that succeeds gives data the next step and
// finally the log read without an error, and a log that was read writes back to bytes
// that read and write again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "documents/DocumentLogConverters.h"
#include "documents/IDocument.h"
#include "documents/IDocumentLog.h"
#include "vellora/IPlugIn.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"


namespace {

using Bytes = std::vector<uint8>;
using Converter = bool16 (*)(IRvStream*, IRvStream*);

constexpr ImplementationID kDocumentLogImpl{0x1d8};

vlhost::Host* gHost = nullptr;
ImplReadWriteFn gReadWrite = nullptr;

bool16 From41(IRvStream* in, IRvStream* out) { return ConvertDocumentLogFrom41(in, out); }

// The converters from a form on, in the order they run.
const Converter kSteps[] = {From41, ConvertDocumentLogFrom515, ConvertDocumentLogFrom516};

// Each stored form's ID (the input's first byte) and the step that converts it: a new
// form gets an ID of its own, so no seed moves onto another form.
struct Form {
  uint8_t id;
  size_t firstStep;
};
constexpr size_t kCurrent = ~size_t{0};
constexpr Form kForms[] = {{0, kCurrent}, {1, 0}, {2, 1}, {3, 2}};

int32 Read(IDocumentLog* log, const uint8* data, size_t size) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  if (!in) std::abort();
  gReadWrite(log, in.get(), kDocumentLogImpl);
  return in->GetError();
}

Bytes Write(IDocumentLog* log) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    if (!out) std::abort();
    gReadWrite(log, out.get(), kDocumentLogImpl);
    out->Flush();
  }
  return buffer.GetData();
}

void Report(IDocumentLog* log) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  if (out) log->WriteLogReport(out.get(), 1);
}

bool Convert(Converter step, const Bytes& in, Bytes& out) {
  MemXferBytes buffer;
  bool16 ok = kFalse;
  {
    InterfacePtr<IRvStream> input(StreamUtil::CreateMemoryStreamRead(in.data(), static_cast<int64>(in.size())));
    InterfacePtr<IRvStream> output(StreamUtil::CreateMemoryStreamWrite(&buffer));
    if (!input || !output) std::abort();
    ok = step(input.get(), output.get());
    if (!ok && output->GetError() == kStreamOK) std::abort();  // a failure always leaves its error
    output->Flush();
  }
  out = buffer.GetData();
  return ok;
}

void CheckCurrentForm(const Bytes& bytes, bool mustRead) {
  InterfacePtr<IDocumentLog> log(CreateObject<IDocumentLog>(kDocBoss));
  if (!log) std::abort();
  const int32 error = Read(log.get(), bytes.data(), bytes.size());
  if (mustRead && error != kStreamOK) std::abort();
  Report(log.get());
  if (error != kStreamOK) return;
  const Bytes first = Write(log.get());
  InterfacePtr<IDocumentLog> again(CreateObject<IDocumentLog>(kDocBoss));
  if (Read(again.get(), first.data(), first.size()) != kStreamOK || Write(again.get()) != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  const vlhost::ImplementationRecord* record = gHost->GetObjectModel().FindImplementation(kDocumentLogImpl);
  if (!record || !record->readWrite) std::abort();
  gReadWrite = record->readWrite;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Form* form = nullptr;
  for (const Form& f : kForms)
    if (f.id == data[0]) form = &f;
  if (!form) return 0;
  Bytes bytes(data + 1, data + size);
  if (form->firstStep == kCurrent) {
    CheckCurrentForm(bytes, false);
    return 0;
  }
  for (size_t step = form->firstStep; step < std::size(kSteps); ++step) {
    Bytes next;
    if (!Convert(kSteps[step], bytes, next)) return 0;
    bytes = std::move(next);
  }
  CheckCurrentForm(bytes, true);
  return 0;
}
