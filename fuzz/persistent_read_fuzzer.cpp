// Arbitrary bytes read by every registered persistent implementation, the host's and the
// plug-in's, through a read stream, then written back: nothing may crash, hang or
// allocate beyond the bytes. The first two bytes pick the implementation, the third the
// byte order; the rest is its stored data. Every seed names its implementation instead,
// so that new implementations move none onto another:
// 0xff 0xff, the implementation ID (four bytes, low first), then the byte order and data;
// 0xff 0xfe instead picks the second stream function of a record that carries both, which
// transfers the object's complete state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzHost.h"
#include "vellora/DBUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"


namespace {

struct Target {
  ImplementationID impl;
  ClassID cls;  // a class that carries it
  ImplReadWriteFn readWrite;
  bool fullState;  // the record's second stream function
};

std::vector<Target>* gTargets = nullptr;
vlhost::Host* gHost = nullptr;

// The class defined first that carries the implementation.
ClassID CarrierOf(vlhost::ObjectModel& model, ImplementationID impl) {
  for (ClassID cls : model.ClassesInOrder())
    for (const vlhost::InterfacePair& pair : model.Resolve(cls))
      if (pair.impl == impl) return cls;
  return kInvalidClass;
}

// Records that boss definitions of other parts will place (a base UID, a lock count)
// may have no carrier yet: each gets a class of its own here, so that it is read too.
ClassID AddCarrier(vlhost::ObjectModel& model, ImplementationID impl, uint32 n) {
  constexpr uint32 kFirstCarrierClass = 0xfbf80;
  char text[128];
  snprintf(text, sizeof text, "boss 0x%x kFuzzCarrier%u { 0xfdfe0 -> 0x%x }", kFirstCarrierClass + n, n, impl.Get());
  std::vector<std::string> errors;
  if (!model.LoadDefinitions(text, PluginID(0xf7fe0), "fuzz.bosses", errors)) return kInvalidClass;
  return ClassID(kFirstCarrierClass + n);
}

void Collect(vlhost::ObjectModel& model) {
  gTargets = new std::vector<Target>();
  std::vector<ImplementationID> seen;
  uint32 carriers = 0;
  for (const vlhost::InstallCall& call : model.GetInstallLog()) {
    const vlhost::ImplementationRecord* record = model.FindImplementation(call.impl);
    if (!record || !record->StreamFunction()) continue;
    if (std::find(seen.begin(), seen.end(), call.impl) != seen.end()) continue;
    seen.push_back(call.impl);
    ClassID cls = CarrierOf(model, call.impl);
    if (!cls.IsValid()) cls = AddCarrier(model, call.impl, carriers++);
    if (cls.IsValid()) gTargets->push_back({call.impl, cls, record->StreamFunction(), false});
  }
  // After the others, so that adding one shifts no seed of a stored form.
  const std::size_t stored = gTargets->size();
  for (std::size_t i = 0; i < stored; ++i) {
    const Target target = (*gTargets)[i];
    const vlhost::ImplementationRecord* record = model.FindImplementation(target.impl);
    if (record && record->FullStateFunction())
      gTargets->push_back({target.impl, target.cls, record->FullStateFunction(), true});
  }
}

// For seeding the corpus: what every stored implementation of the document's objects
// writes, each under the implementation's ID (of the objects that carry it, the one that
// writes the most), as seeds named after the implementation.
void WriteSeeds(vlhost::ObjectModel& model, const char* document, const std::filesystem::path& folder) {
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  if (db->Open(VlFile(std::filesystem::path(document)), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) {
    fprintf(stderr, "%s does not open\n", document);
    return;
  }
  std::map<std::filesystem::path, std::string> seeds;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    InterfacePtr<IRvUnknown> object(db->Instantiate(uid, kRvUnknownIID));
    vlhost::Boss* boss = object ? vlhost::Boss::FromUnknown(object.get()) : nullptr;
    if (!boss) continue;
    for (const Target& target : *gTargets) {
      void* impl = boss->GetImplementation(target.impl);
      if (!impl) continue;
      MemXferBytes bytes;
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
      target.readWrite(impl, out.get(), target.impl);
      out->Close();
      std::string seed = {'\xff', target.fullState ? '\xfe' : '\xff'};
      for (int i = 0; i < 4; ++i) seed += static_cast<char>((target.impl.Get() >> (8 * i)) & 0xff);
      seed += '\0';  // the byte order as written
      std::string data(static_cast<size_t>(bytes.GetLength()), '\0');
      bytes.Seek(0, StreamSeek::kFromStart);
      bytes.Read(data.data(), static_cast<int64>(data.size()));
      std::string name = model.ImplementationName(target.impl);
      if (name.empty()) name = ToString(target.impl);
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      char id[16];
      snprintf(id, sizeof id, "%x", target.impl.Get());
      const std::filesystem::path file = folder / ("form-" + std::string(id) + "-" + name + (target.fullState ? "-complete" : ""));
      if (seeds[file].size() < seed.size() + data.size()) seeds[file] = seed + data;
    }
  }
  for (const auto& [file, seed] : seeds)
    if (FILE* f = fopen(file.c_str(), "wb")) {
      fwrite(seed.data(), 1, seed.size(), f);
      fclose(f);
    }
  DBUtils::DeleteDataBase(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  Collect(gHost->GetObjectModel());
  fprintf(stderr, "%zu persistent implementations\n", gTargets->size());
  // For seeding the corpus: which first two bytes pick which implementation.
  if (getenv("VELLORA_FUZZ_LIST_TARGETS"))
    for (size_t i = 0; i < gTargets->size(); ++i)
      fprintf(stderr, "target %zu: %s%s\n", i, ToString((*gTargets)[i].impl).c_str(),
              (*gTargets)[i].fullState ? " (complete state)" : "");
  if (const char* folder = getenv("VELLORA_FUZZ_WRITE_SEEDS")) {
    if (const char* document = getenv("VELLORA_FUZZ_SEED_DOCUMENT")) WriteSeeds(gHost->GetObjectModel(), document, folder);
    std::_Exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gTargets || gTargets->empty() || size < 3) return 0;
  const Target* chosen = &(*gTargets)[(data[0] | (data[1] << 8)) % gTargets->size()];
  // A seed that names its implementation keeps reaching it when others are added.
  if (size >= 7 && data[0] == 0xff && (data[1] == 0xff || data[1] == 0xfe)) {
    const uint32 id = data[2] | (data[3] << 8) | (data[4] << 16) | (uint32(data[5]) << 24);
    const bool fullState = data[1] == 0xfe;
    for (const Target& t : *gTargets)
      if (t.impl.Get() == id && t.fullState == fullState) chosen = &t;
    if (chosen->impl.Get() == id) {
      data += 4;
      size -= 4;
    }
  }
  const Target& target = *chosen;
  const bool16 swap = (data[2] & 1) ? kTrue : kFalse;
  vlhost::Boss* boss = vlhost::Boss::Create(target.cls);
  if (!boss) return 0;
  if (void* object = boss->GetImplementation(target.impl)) {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data + 3, static_cast<int64>(size - 3)));
    if (in) {
      in->SetSwapping(swap);
      target.readWrite(object, in.get(), target.impl);
    }
    // What was read must write out again.
    MemXferBytes bytes;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    if (out) {
      out->SetSwapping(swap);
      target.readWrite(object, out.get(), target.impl);
    }
  }
  boss->Release();
  return 0;
}
