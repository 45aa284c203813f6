// Black-box data on documents and XML elements through its commands with undo, stored
// in a real file; place options and the last output time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents/IBlackBoxData.h"
#include "documents/IPlaceOptions.h"
#include "DocumentFixture.h"
#include "vellora/CmdUtils.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "StoredFormSupport.h"

namespace {

using doctest::DocumentFixture;

// Exercises keyed byte data kept on documents and XML elements, along with place options and the
// time a document was last output. The black-box tests change data through commands or directly on
// the store interface, then read it back through the store or the commands. Undo and redo go
// through the host's command manager, and two tests save to a file and reopen it to see what was
// kept. The stored form is compared byte for byte, and damaged variants must leave the target as
// it was.
constexpr ClassID kKeyA{0x51};
constexpr ClassID kKeyB{0x52};

// Asks for the length first so the buffer fits the whole entry. An entry of length 0 comes back as
// an empty string.
std::string Read(IBlackBoxData* store, ClassID key) {
  std::string bytes(static_cast<size_t>(store->GetDataLength(key)), '\0');
  store->GetData(key, bytes.data(), static_cast<int32>(bytes.size()));
  return bytes;
}

std::vector<ClassID> Keys(IBlackBoxData* store) {
  std::vector<ClassID> keys;
  // kInvalidClass both starts and ends the walk. Each key found is passed back to get the next
  // one, and an absent key answers kInvalidClass, so removing the current key inside such a loop
  // would end it early.
  for (ClassID key = store->GetNextKey(kInvalidClass); key != kInvalidClass; key = store->GetNextKey(key))
    keys.push_back(key);
  return keys;
}

class BlackBoxTest : public DocumentFixture {
 protected:
  InterfacePtr<IBlackBoxCommands> Commands() {
    return InterfacePtr<IBlackBoxCommands>(CreateObject<IBlackBoxCommands>(kBlackBoxCommandsBoss));
  }
  static InterfacePtr<IBlackBoxData> StoreOf(IDocument* doc) { return InterfacePtr<IBlackBoxData>(doc, UseDefaultIID{}); }
};

TEST_F(BlackBoxTest, CommandsChangeTheStoreUndoablyAndItIsSavedWithTheDocument) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  UIDRef root = GetUIDRef(doc);
  InterfacePtr<IBlackBoxCommands> commands = Commands();
  ASSERT_TRUE(commands);

  ASSERT_EQ(commands->ProcessAddData(root, kKeyA, "abc", 3), kSuccess);
  // Null data with length 0 is a valid entry: the key is listed afterwards and its length is 0.
  ASSERT_EQ(commands->ProcessAddData(root, kKeyB, nullptr, 0), kSuccess);
  ASSERT_EQ(commands->ProcessAddData(root, kKeyA, "wxyz", 4), kSuccess);  // replaced in its place
  InterfacePtr<IBlackBoxData> store = StoreOf(doc);
  // Replacing kKeyA keeps its position. Removing and appending it would give kKeyB, kKeyA instead.
  EXPECT_EQ(Keys(store.get()), (std::vector<ClassID>{kKeyA, kKeyB}));
  EXPECT_EQ(Read(store.get(), kKeyA), "wxyz");
  EXPECT_EQ(store->GetDataLength(kKeyB), 0);

  char two[2] = {};
  EXPECT_EQ(commands->GetData(root, kKeyA, two, 2), 4);  // full length, two bytes copied
  EXPECT_EQ(std::string(two, 2), "wx");

  // Three commands make three undo steps, so one undo takes back the replacement alone: "abc"
  // returns and neither key disappears.
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), 3);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(Read(store.get(), kKeyA), "abc");
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(Read(store.get(), kKeyA), "wxyz");

  ASSERT_EQ(commands->ProcessRemoveData(root, kKeyA), kSuccess);
  EXPECT_EQ(Keys(store.get()), (std::vector<ClassID>{kKeyB}));

  auto path = folder / "blackbox.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  store.reset();
  IDocument* reopened = OpenDocument(path);
  InterfacePtr<IBlackBoxData> read = StoreOf(reopened);
  ASSERT_TRUE(read);
  // The key removed before saving is not in the file, while the entry without bytes survives the
  // round trip.
  EXPECT_EQ(Keys(read.get()), (std::vector<ClassID>{kKeyB}));
  EXPECT_EQ(read->GetNextKey(kKeyA), kInvalidClass);  // a key that is not there
}

TEST_F(BlackBoxTest, RemovingAnAbsentKeyLeavesTheDocumentUnchanged) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  // Clears the flag first, so that the next answer of IsModified comes from RemoveData and not
  // from creating the document.
  db->SetModified(kFalse);
  InterfacePtr<IBlackBoxData> store = StoreOf(doc);
  store->RemoveData(kKeyA);
  EXPECT_FALSE(db->IsModified());
  // Writing straight to the store, without a command, also marks the database as modified.
  store->SetData(kKeyA, "x", 1);
  EXPECT_TRUE(db->IsModified());
}

TEST_F(BlackBoxTest, XMLElementsCarryAStoreAndACommandDataWithoutTargetHasNone) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  UID element = db->NewUID(kXMLElementBoss);
  XMLReference ref(db, element);
  InterfacePtr<IBlackBoxCommands> commands = Commands();
  ASSERT_EQ(commands->ProcessAddDataXML(ref, kKeyB, "xml", 3), kSuccess);
  // Eight zero bytes, of which three are overwritten, leave the terminator that the string
  // comparison needs.
  char buffer[8] = {};
  EXPECT_EQ(commands->GetDataXML(ref, kKeyB, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "xml");
  ASSERT_EQ(commands->ProcessRemoveDataXML(ref, kKeyB), kSuccess);
  // A removed key answers length 0, the same as an entry without bytes, so the length alone does
  // not tell whether a key exists.
  EXPECT_EQ(commands->GetDataXML(ref, kKeyB, buffer, sizeof buffer), 0);

  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBlackBoxAddDataCmdBoss));
  InterfacePtr<IBlackBoxCmdData> data(cmd, UseDefaultIID{});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->QueryBlackBoxData(), nullptr);
  // A reference that names no element counts as no target, so the command data still has no store
  // to hand out.
  data->SetXMLTarget(XMLReference(), kKeyA, nullptr, 0);
  EXPECT_EQ(data->QueryBlackBoxData(), nullptr);
}

// The stored form: count, then key, length and bytes per entry; damaged forms change
// nothing.
TEST_F(BlackBoxTest, StoredFormIsReadWholeOrNotAtAll) {
  IDocument* doc = NewDocument();
  InterfacePtr<IBlackBoxData> store = StoreOf(doc);
  store->SetData(kKeyA, "abc", 3);
  store->SetData(kKeyB, nullptr, 0);
  std::vector<uint8> written = storedtest::WriteStored(store.get(), ImplementationID{0x1632f});
  const std::vector<uint8> expected =
      storedtest::StoredBytes().Int32(2).Class(0x51).Int32(3).Raw({'a', 'b', 'c'}).Class(0x52).Int32(0).Take();
  EXPECT_EQ(written, expected);

  IDocument* other = NewDocument();
  InterfacePtr<IBlackBoxData> target = StoreOf(other);
  target->SetData(kKeyB, "keep", 4);
  struct Case {
    const char* what;
    std::vector<uint8> bytes;
  };
  // The cut at 14 keeps the count, the first key and its length, 12 bytes together, plus two of
  // the three data bytes. The last case claims 0x40 bytes and supplies one.
  const Case damaged[] = {
      {"cut in the bytes", std::vector<uint8>(expected.begin(), expected.begin() + 14)},
      {"huge count", storedtest::StoredBytes().Int32(0x7fffffff).Class(0x51).Take()},
      {"negative length", storedtest::StoredBytes().Int32(1).Class(0x51).Int32(-1).Take()},
      {"length beyond the data", storedtest::StoredBytes().Int32(1).Class(0x51).Int32(0x40).Raw({'a'}).Take()},
  };
  // The cases share one target, so anything a failed read left behind would also show in the cases
  // after it.
  for (const Case& c : damaged) {
    EXPECT_NE(storedtest::ReadStored(target.get(), ImplementationID{0x1632f}, c.bytes), kSuccess) << c.what;
    EXPECT_EQ(Keys(target.get()), (std::vector<ClassID>{kKeyB})) << c.what;
    EXPECT_EQ(Read(target.get(), kKeyB), "keep") << c.what;
  }
  ASSERT_EQ(storedtest::ReadStored(target.get(), ImplementationID{0x1632f}, expected), kSuccess);
  // A successful read replaces the content and takes the order of the stored form. Merging into
  // the old entries would have left kKeyB first.
  EXPECT_EQ(Keys(target.get()), (std::vector<ClassID>{kKeyA, kKeyB}));
  EXPECT_EQ(Read(target.get(), kKeyA), "abc");
}

TEST_F(BlackBoxTest, PlaceOptionsStartWithTheirDefaults) {
  InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IPlaceOptions> options(workspace, UseDefaultIID{});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->GetFlag1() + options->GetFlag2() + options->GetFlag3() + options->GetFlag4() +
                options->GetFlag5() + options->GetFlag6() + options->GetFlag7(),
            0);
  EXPECT_EQ(options->GetFlag8(), 1);
  EXPECT_EQ(options->GetFlag9(), 1);
  EXPECT_TRUE(options->GetOptionString().IsEmpty());
  // Both flags are set to the opposite of their defaults; flag 4 is read to see that a neighbour
  // did not change with them.
  options->SetFlag7(1);
  options->SetFlag8(0);
  EXPECT_EQ(options->GetFlag7(), 1);
  EXPECT_EQ(options->GetFlag4(), 0);
  EXPECT_EQ(options->GetFlag8(), 0);
}

TEST_F(BlackBoxTest, LastOutputTimeIsStampedWithoutChangingAnUnchangedDocument) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  InterfacePtr<ILastOutputTime> time(doc, UseDefaultIID{});
  ASSERT_TRUE(time);
  // A document that was never output has the time 0.
  EXPECT_EQ(time->GetTime().GetTime(), 0);

  auto stamp = [&] {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLastOutputTimeCmdBoss));
    InterfacePtr<ITargetUIDData> data(cmd, UseDefaultIID{});
    data->SetRef(GetUIDRef(doc));
    return CmdUtils::ProcessCommand(cmd.get());
  };
  db->SetModified(kFalse);
  ASSERT_EQ(stamp(), kSuccess);
  EXPECT_NE(time->GetTime().GetTime(), 0);
  EXPECT_FALSE(db->IsModified());

  // The second stamp starts from a modified document. The flag must stay set, so a command that
  // simply cleared it after stamping would fail here.
  db->SetModified(kTrue);
  ASSERT_EQ(stamp(), kSuccess);
  EXPECT_TRUE(db->IsModified());

  auto path = folder / "stamped.vldb";
  // Taken before saving, so the reopened document is compared with the stamp itself.
  VlTime stamped = time->GetTime();
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  IDocument* reopened = OpenDocument(path);
  InterfacePtr<ILastOutputTime> read(reopened, UseDefaultIID{});
  EXPECT_EQ(read->GetTime(), stamped);

}

}  // namespace
