// Documents with page items, the session's scrap, and stored forms written and read back,
// for the scrap tests; test bosses that carry the scrap's records.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/DocumentFixture.h"
#include "scrap/IScrapUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IScrapController.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/LayoutIDs.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Render.h"

namespace scraptest {

namespace fs = std::filesystem;

// Test bosses: a tint-like object naming a base, a base with a lock count, every record
// together, and a scrap boss without the state record.
constexpr ClassID kTintBoss{0xf9bf0};
constexpr ClassID kBaseBoss{0xf9bf1};
constexpr ClassID kRecordsBoss{0xf9bf2};
constexpr ClassID kScrapWithoutStateBoss{0xf9bf3};
constexpr PluginID kTestPlugin{0xf9bf0};

inline const char* kDefinitions = R"(
boss 0xf9bf0 kTestTintBoss {
  0x133 -> 0x119
}
boss 0xf9bf1 kTestBaseBoss {
  0x1f20 -> 0x118
}
boss 0xf9bf2 kTestRecordsBoss {
  0x133 -> 0x119
  0x1f20 -> 0x118
  0x1634c -> 0x7508
  0xf05 -> 0xf10
  0xf03 -> 0xf03
}
boss 0xf9bf3 kTestScrapWithoutStateBoss {
  0xfde20 -> 0xf04
  0xf03 -> 0xf03
  0xf05 -> 0xf10
  0x1016 -> 0xf2011
  0xf06 -> 0xf2014
  0x1631f -> 0xf2012
}
)";

template <class T>
InterfacePtr<T> Instantiate(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// What an object's ReadWrite writes, and a read of those bytes back into another.
template <class T>
std::vector<uint8> Written(T* object) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  object->ReadWrite(out.get(), kInvalidImpl);
  return bytes.GetData();
}
template <class T>
int32 ReadInto(T* object, const std::vector<uint8>& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  object->ReadWrite(in.get(), kInvalidImpl);
  return in->GetError();
}

// Builds stored bytes by hand.
class Bytes {
 public:
  Bytes() : fStream(StreamUtil::CreateMemoryStreamWrite(&fBytes)) {}
  Bytes& Int32(int32 v) { return fStream->XferInt32(v), *this; }
  Bytes& Bool(bool16 v) { return fStream->XferBool(v), *this; }
  Bytes& Real(double v) { return fStream->XferReal(v), *this; }
  Bytes& Text(const char* s) {
    RvString text(s, RvString::kNoTranslate);
    text.ReadWrite(fStream.get());
    return *this;
  }
  std::vector<uint8> Get() const { return fBytes.GetData(); }

 private:
  MemXferBytes fBytes;
  InterfacePtr<IRvStream> fStream;
};

// Counts the PreDirty calls made while it lives, by implementation and flag.
class DirtyRecord {
 public:
  DirtyRecord() {
    vlhost::RecordPreDirtyCalls(true);
    (void)vlhost::TakePreDirtyCalls();
  }
  ~DirtyRecord() { vlhost::RecordPreDirtyCalls(false); }
  // The calls since the last Take.
  std::vector<vlhost::PreDirtyCall> Take() { return vlhost::TakePreDirtyCalls(); }
  size_t Count() { return Take().size(); }
};

class ScrapFixture : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "scraptest.bosses", errors))
        << (errors.empty() ? "" : errors.front());
  }

  // A document with one page.
  IDataBase* NewPageDocument() {
    IDocument* doc = NewDocument();
    IDataBase* db = GetDataBase(doc);
    EXPECT_TRUE(vlhost::AddFirstSpread(db).IsValid());
    return db;
  }

  // The item layer of the document's first page.
  static UID ItemLayer(IDataBase* db) {
    vlhost::PageLocation where;
    if (!vlhost::FindPage(db, 0, where)) return kInvalidUID;
    InterfacePtr<ISpread> spread = Instantiate<ISpread>(db, where.spread.GetUID(), kSpreadIID);
    InterfacePtr<IHierarchy> layer(spread ? spread->QueryLayer(spread->GetNumLayers() - 1) : nullptr);
    return layer ? GetUID(layer.get()) : kInvalidUID;
  }

  // A page item made through the undoable new-page-item command.
  static UID NewItem(IDataBase* db, ClassID cls = kSplineItemBoss, UID parent = kInvalidUID,
                     RvPoint from = {10, 20}, RvPoint to = {110, 70}) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    if (!data) return kInvalidUID;
    data->Set(db, cls, {from, to}, parent);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return kInvalidUID;
    return command->GetItemList()->First();
  }

  static InterfacePtr<IScrapController> Scrap() {
    return InterfacePtr<IScrapController>(GetExecutionContextSession(), kScrapControllerIID);
  }
  static InterfacePtr<IDataExchangeHandler> Handler() {
    InterfacePtr<IScrapController> scrap = Scrap();
    return InterfacePtr<IDataExchangeHandler>(scrap ? scrap->QueryCurrentScrapHandler() : nullptr);
  }
};

}  // namespace scraptest
