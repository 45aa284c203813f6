// The content iterator adapters: plain forwarding to the host iterator each one wraps.
#include "conversion/ContentIterators.h"

bool16 CContentReadIterator::IsClassItem() const { return fHost->IsClassItem(); }
ClassID CContentReadIterator::GetClassID() const { return fHost->GetClassID(); }
ImplementationID CContentReadIterator::GetImplementationID() const { return fHost->GetImplementationID(); }
int32 CContentReadIterator::GetItemLength() const { return fHost->GetItemLength(); }
bool16 CContentReadIterator::Next() { return fHost->Next(); }
bool16 CContentReadIterator::IsDone() const { return fHost->IsDone(); }
void CContentReadIterator::Start() { fHost->Start(); }
int32 CContentReadIterator::SharedHostOperation() { return fHost->SharedHostOperation(); }
IRvStream* CContentReadIterator::QueryItemStream() { return fHost->QueryItemStream(); }
bool CContentReadIterator::HasError() const { return fHost->HasError(); }

int32 CContentWriteIterator::ExtraWriteOperationA() { return fHost->ExtraWriteOperationA(); }
int32 CContentWriteIterator::ExtraWriteOperationB() { return fHost->ExtraWriteOperationB(); }
void CContentWriteIterator::BeginClass(const ClassID& cls) { fHost->BeginClass(cls); }
void CContentWriteIterator::EndClass(const ClassID& cls) { fHost->EndClass(cls); }
void CContentWriteIterator::BeginImplementation(const ImplementationID& impl) { fHost->BeginImplementation(impl); }
void CContentWriteIterator::EndImplementation(const ImplementationID& impl) { fHost->EndImplementation(impl); }
int32 CContentWriteIterator::ExtraWriteOperationC() { return fHost->ExtraWriteOperationC(); }
int32 CContentWriteIterator::ExtraWriteOperationD() { return fHost->ExtraWriteOperationD(); }
int32 CContentWriteIterator::SharedHostOperation() { return fHost->SharedHostOperation(); }
IRvStream* CContentWriteIterator::QueryItemStream() { return fHost->QueryItemStream(); }
bool CContentWriteIterator::HasError() const { return fHost->HasError(); }

StandardBossReadIterator::StandardBossReadIterator(IRvStream* stream, int32 length)
    : CContentReadIterator(&fIterator), fIterator(stream, length) {}
StandardBossWriteIterator::StandardBossWriteIterator(IRvStream* stream)
    : CContentWriteIterator(&fIterator), fIterator(stream, 0) {}
DataBlobReadIterator::DataBlobReadIterator(IRvStream* stream)
    : CContentReadIterator(&fIterator), fIterator(nullptr, stream) {}
DataBlobWriteIterator::DataBlobWriteIterator(IRvStream* stream)
    : CContentWriteIterator(&fIterator), fIterator(nullptr, stream) {}
