// Arbitrary bytes as a database file: opening answers an error or a database whose every
// object reads without a crash, a hang or an allocation beyond the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

constexpr PluginID kFuzzPlugin{0xf7f42};
constexpr RvIID kCountsIID{0xfd3d0};
constexpr RvIID kTextIID{0xfd3d1};
constexpr ClassID kFuzzObjectBoss{0xf84d0};

// Two stored forms that real implementations use: a counted list and counted text.
class Counts final : public CRvUnknown<IRvUnknown> {
 public:
  explicit Counts(IRvUnknown* boss) : CRvUnknown(boss) {}
  void ReadWrite(IRvStream* s, ImplementationID) {
    int32 count = static_cast<int32>(fItems.size());
    s->XferCount(count, 4);
    if (s->IsReading()) fItems.assign(static_cast<std::size_t>(count), 0);
    for (int32& item : fItems) s->XferInt32(item);
  }

 private:
  std::vector<int32> fItems;
};

class Text final : public CRvUnknown<IRvUnknown> {
 public:
  explicit Text(IRvUnknown* boss) : CRvUnknown(boss) {}
  void ReadWrite(IRvStream* s, ImplementationID) {
    int32 count = static_cast<int32>(fText.size());
    s->XferCount(count, 2);
    if (s->IsReading()) fText.assign(static_cast<std::size_t>(count), 0);
    if (count > 0) s->XferInt16(reinterpret_cast<uint16*>(fText.data()), count);
  }

 private:
  std::u16string fText;
};

const char* kDefinitions = R"(
implementation 0xf05d0 FuzzCounts
implementation 0xf05d1 FuzzText
boss 0xf84d0 kFuzzObjectBoss {
  0xfd3d0 -> 0xf05d0
  0xfd3d1 -> 0xf05d1
}
)";

template <class T>
void Install(IImplementationRegistry* registry, uint32 id) {
  registry->InstallImplementation(kFuzzPlugin, ImplementationID(id), &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf,
                                  &ImplementationCallbacks<T>::ReadWrite, nullptr, nullptr);
}

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = new vlhost::Host();
  std::vector<std::string> errors;
  gHost->GetObjectModel().LoadDefinitions(kDefinitions, kFuzzPlugin, "fuzz.bosses", errors);
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  Install<Counts>(registry.get(), 0xf05d0);
  Install<Text>(registry.get(), 0xf05d1);
  gFile = new std::filesystem::path(gHost->GetProfileFolder() / "fuzz.vldoc");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen(gFile->c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::error_code ec;
  std::filesystem::remove(gFile->string() + "-journal", ec);
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  if (db->Open(VlFile(*gFile), Q7::kSuppressUI, IDataBase::kOpenOriginal) == kSuccess) {
    // Rows are read as they are first used: a few chosen by the input's last bytes come
    // first, in no order, then the walk of every object.
    const uint32 bound = db->GetUIDBound();
    for (size_t i = 0; bound > 0 && i < 8 && 2 * i + 2 <= size; ++i) {
      const uint32 pick = 1 + (uint32(data[size - 1 - 2 * i]) << 8 | data[size - 2 - 2 * i]) % bound;
      InterfacePtr<IRvUnknown> counts(db->Instantiate(UID(pick), kCountsIID));
      db->GetClass(UID(pick + 1));
    }
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
      InterfacePtr<IRvUnknown> counts(db->Instantiate(uid, kCountsIID));
      InterfacePtr<IRvUnknown> text(db->Instantiate(uid, kTextIID));
    }
    // A copy takes the rows it did not change from the file as they are.
    if (size % 4 == 0) db->SaveAs(VlFile(gFile->string() + ".copy"), kTrue);
  }
  DBUtils::DeleteDataBase(db);
  return 0;
}
