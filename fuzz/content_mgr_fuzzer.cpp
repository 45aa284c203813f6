// Arbitrary bytes read as a content manager's stored data of every format version it
// reads, then written back: nothing may crash, hang or allocate beyond the bytes. The
// first byte names the version, its major number in the high four bits and its minor in
// the low (any other byte takes the header from the bytes themselves), the second the
// byte order; the rest follows the header.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "fuzz/FuzzHost.h"
#include "conversion/IContentMgr.h"
#include "vellora/IPlugIn.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"


namespace {

constexpr ImplementationID kContentMgrImpl{0x191};

// Every version whose layout differs from its neighbours, and the first refused one.
constexpr std::array<std::pair<int32, int32>, 19> kVersions{{{0, 9}, {1, 0}, {1, 1}, {3, 9}, {4, 0}, {4, 1},
                                                             {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7},
                                                             {5, 1}, {5, 2}, {5, 3}, {6, 0}, {6, 1}, {6, 2},
                                                             {6, 3}}};

vlhost::Host* gHost = nullptr;
ImplReadWriteFn gReadWrite = nullptr;

void Transfer(void* object, IRvStream* stream) { gReadWrite(object, stream, kContentMgrImpl); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  const vlhost::ImplementationRecord* record = gHost->GetObjectModel().FindImplementation(kContentMgrImpl);
  gReadWrite = record ? record->StreamFunction() : nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gReadWrite || size < 2) return 0;
  const bool16 swap = (data[1] & 1) ? kTrue : kFalse;
  MemXferBytes input;
  {
    InterfacePtr<IRvStream> header(StreamUtil::CreateMemoryStreamWrite(&input));
    header->SetSwapping(swap);
    for (const auto& [major, minor] : kVersions)
      if (data[0] == ((major << 4) | minor)) {
        int32 words[4] = {7, 5, major, minor};
        for (int32& word : words) header->XferInt32(word);
      }
    header->XferByte(const_cast<uchar*>(data + 2), static_cast<int32>(size - 2));
    header->Close();
  }
  vlhost::Boss* boss = vlhost::Boss::Create(kContentMgrBoss);
  if (!boss) return 0;
  if (void* object = boss->GetImplementation(kContentMgrImpl)) {
    const std::vector<uint8>& bytes = input.GetData();
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
    if (in) {
      in->SetSwapping(swap);
      Transfer(object, in.get());
    }
    MemXferBytes output;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&output));
    if (out) Transfer(object, out.get());
  }
  boss->Release();
  return 0;
}
