// The plug-in object: its identity, plug-in ID, resource record and the load hooks that
// start and stop the run-time library client.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "PlugInTestSupport.h"
#include "plugin/PlugInIDs.h"
#include "plugin/PluginResource.h"
#include "plugin/QuirePlugin.h"
#include "vellora/Zeb.h"
#include "vlhost/Zeb.h"

namespace {

using quiretest::kLibrary;
using quiretest::kResourceFolder;

// The library opened on its own, without a host.
class OpenedLibrary {
 public:
  // RTLD_NOW resolves every symbol while opening, so an undefined one gives a null handle here
  // instead of a failure at some later call. RTLD_LOCAL keeps the library's symbols from serving
  // libraries opened afterwards.
  OpenedLibrary() : fHandle(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~OpenedLibrary() {
    if (fHandle) dlclose(fHandle);
  }
  // The destructor closes the handle, so a copy would close it a second time.
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;
  GetPlugInFn Entry() const { return fHandle ? reinterpret_cast<GetPlugInFn>(dlsym(fHandle, "GetPlugIn")) : nullptr; }

  static bool IsLoaded() {
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
    // That handle counts as a reference, so it is closed at once; otherwise the question itself
    // would keep the library loaded.
    void* handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }

 private:
  void* fHandle;
};

TEST(QuirePluginObject, AFreshLibraryAnswersTheSameObjectBeforeAndAfterLoad) {
  ASSERT_FALSE(OpenedLibrary::IsLoaded()) << "a loaded library would not start from its initial state";
  OpenedLibrary library;
  GetPlugInFn entry = library.Entry();
  ASSERT_NE(entry, nullptr) << dlerror();
  IPlugIn* plugIn = entry();
  ASSERT_NE(plugIn, nullptr);
  EXPECT_EQ(entry(), plugIn);
  // The object answers kInvalidPlugin until SetPlugInID hands it an ID, which this test does only
  // after Load.
  EXPECT_EQ(plugIn->GetPlugInID(), kInvalidPlugin);
  EXPECT_EQ(plugIn->HostQueryA(), 0);
  EXPECT_EQ(plugIn->HostQueryB(), 1);
  // There is no result to check: the call has to return normally when given a null pointer.
  plugIn->NotifyDocumentContent(nullptr);

  EXPECT_TRUE(plugIn->Load(nullptr));
  EXPECT_EQ(entry(), plugIn);
  plugIn->SetPlugInID(kQuirePluginID);
  EXPECT_EQ(plugIn->GetPlugInID(), kQuirePluginID);
  EXPECT_TRUE(plugIn->Unload());
  EXPECT_EQ(entry(), plugIn);
}

// The linked plug-in object's record, started from its initial state and put back after.
class PluginResourceRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is shared by the whole process, so it is set aside before a fresh one takes its
    // place. The copy takes over the pluginFile pointer, not the file, which therefore must not be
    // deleted while the test runs.
    fSaved = Record();
    Record() = PluginResourceRecord{};
  }
  void TearDown() override {
    // SetUp left pluginFile null, so this is either null or a file made during the test, never the
    // saved one. It has to go before the next line overwrites the only pointer to it.
    delete Record().pluginFile;
    Record() = fSaved;
  }
  static PluginResourceRecord& Record() { return GetPluginResourceRecord(); }

 private:
  PluginResourceRecord fSaved;
};

TEST_F(PluginResourceRecordTest, StartsWithoutAHandle) {
  EXPECT_EQ(Record().noHandle, 1);
  EXPECT_EQ(Record().reservedA, 0);
  EXPECT_EQ(Record().reservedB, 0xffff);
  EXPECT_EQ(Record().handleSet, 0);
  EXPECT_EQ(Record().pluginFile, nullptr);
  EXPECT_EQ(Record().resourceHandle, 0u);
  EXPECT_TRUE(GetPlugIn()->GetResourceFile().IsEmpty());
}

// A zero handle makes a new file but leaves the other fields alone. For {7, 0}, the 7 clears
// noHandle, sets handleSet to 1 and moves the reserved words from 5 and 3 to 0 and 0xffff; the 0
// that follows changes none of this, so the handle stays 7.
TEST_F(PluginResourceRecordTest, SetResourceHandleRecordsOnlyANonZeroHandle) {
  struct Case {
    const char* name;
    std::vector<uint32> handles;
    uint16 noHandle, reservedA, reservedB, handleSet;
    uint32 handle;
  };
  // The reserved words start at 5 and 3 so that recording a handle shows it resets them.
  const Case cases[] = {
      {"zero", {0}, 1, 5, 3, 0, 0},
      {"non-zero", {7}, 0, 0, 0xffff, 1, 7},
      {"zero after non-zero", {7, 0}, 0, 0, 0xffff, 1, 7},
      {"non-zero after non-zero", {7, 9}, 0, 0, 0xffff, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file from the case before is freed here, since the fresh record on the next line drops
    // the pointer to it.
    delete Record().pluginFile;
    Record() = PluginResourceRecord{};
    Record().reservedA = 5;
    Record().reservedB = 3;
    for (uint32 handle : c.handles) {
      // A path is planted in the file of the call before, so an empty path afterwards shows that
      // the file did not carry over. For {7, 9} the path is "stale" just before the 9 and empty
      // after it.
      if (Record().pluginFile) Record().pluginFile->SetPath("stale");
      GetPlugIn()->SetResourceHandle(handle);
      ASSERT_NE(Record().pluginFile, nullptr);
      EXPECT_TRUE(Record().pluginFile->IsEmpty()) << "each call makes a new, empty file";
    }
    EXPECT_EQ(Record().noHandle, c.noHandle);
    EXPECT_EQ(Record().reservedA, c.reservedA);
    EXPECT_EQ(Record().reservedB, c.reservedB);
    EXPECT_EQ(Record().handleSet, c.handleSet);
    EXPECT_EQ(Record().resourceHandle, c.handle);
  }
}

TEST_F(PluginResourceRecordTest, GetResourceFileNeedsAHandleTheRunningHostKnows) {
  GetPlugIn()->SetResourceHandle(0);
  EXPECT_TRUE(GetPlugIn()->GetResourceFile().IsEmpty()) << "no handle";
  GetPlugIn()->SetResourceHandle(41);
  EXPECT_TRUE(GetPlugIn()->GetResourceFile().IsEmpty()) << "no host";
  // The record still holds 41 when the host starts, so both a handle and a host are present and
  // only the unknown handle can explain the empty answer.
  vlhost::Host host;
  EXPECT_TRUE(GetPlugIn()->GetResourceFile().IsEmpty()) << "a handle the host never gave";
}

TEST_F(PluginResourceRecordTest, GetResourceFileAnswersTheFolderOfTheLinkedPlugIn) {
  vlhost::Host host;
  std::string error;
  // The linked object is loaded here instead of the library, so that Record() reads the very
  // record the load fills in.
  const vlhost::LoadedPlugIn* loaded = host.LoadLinkedPlugIn(GetPlugIn(), kResourceFolder, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(Record().handleSet, 1);
  EXPECT_EQ(Record().resourceHandle, loaded->resourceHandle);
  EXPECT_EQ(GetPlugIn()->GetResourceFile().GetPath(), kResourceFolder);
  EXPECT_EQ(Record().pluginFile->GetPath(), kResourceFolder) << "the host keeps the answer in the record";
}

TEST(QuirePluginResources, TheLoadedLibraryFindsItsResourceFolder) {
  quiretest::HostWithPlugIn loaded;
  ASSERT_NE(loaded.plugIn, nullptr) << loaded.error;
  const VlFile file = loaded.plugIn->plugIn->GetResourceFile();
  // This compares what the two paths lead to, not how they are spelled, so a path through a
  // symbolic link still matches.
  EXPECT_TRUE(std::filesystem::equivalent(file.GetPath(), kResourceFolder)) << file.GetPath();
  EXPECT_TRUE(std::filesystem::exists(file.GetPath() / "manifest"));
}

// A table the client can reach once it runs.
const int kProbeTable = 0;
constexpr const char* kProbeTableName = "QuireProbeInterface";

class ZebProbeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts of the client are counted, so one left open by another test would keep it running
    // after this test's Unload. A fatal failure here skips the test body.
    ASSERT_FALSE(ZebClientIsRunning()) << "an earlier start was not shut down";
    vlhost::PublishZebTable(kProbeTableName, 2, &kProbeTable);
  }
  void TearDown() override { vlhost::WithdrawZebTable(kProbeTableName, 2); }
};

TEST_F(ZebProbeTable, LoadStartsTheClientAndUnloadStopsIt) {
  IPlugIn* plugIn = GetPlugIn();
  // The table is already published at this point, so the null answer comes from the client not
  // running.
  EXPECT_EQ(ZebClientGetTable(kProbeTableName, 2), nullptr);
  ASSERT_TRUE(plugIn->Load(nullptr));
  EXPECT_TRUE(ZebClientIsRunning());
  EXPECT_EQ(ZebClientGetTable(kProbeTableName, 2), &kProbeTable);
  EXPECT_TRUE(plugIn->Unload());
  EXPECT_FALSE(ZebClientIsRunning());
  EXPECT_EQ(ZebClientGetTable(kProbeTableName, 2), nullptr);
  EXPECT_TRUE(plugIn->Unload()) << "unloading with the client stopped";
}

TEST_F(ZebProbeTable, LoadAnswersFalseWhenTheClientCannotStart) {
  IPlugIn* plugIn = GetPlugIn();
  {
    // The block bounds the switch: its end lets the client start again, which the Load after it
    // relies on.
    vlhost::ZebStartupFailureScope failing;
    EXPECT_FALSE(plugIn->Load(nullptr));
    EXPECT_FALSE(ZebClientIsRunning());
    EXPECT_EQ(ZebClientGetTable(kProbeTableName, 2), nullptr);
    // Unload answers true after a failed Load too, so its result does not tell whether a client
    // was stopped.
    EXPECT_TRUE(plugIn->Unload());
  }
  EXPECT_TRUE(plugIn->Load(nullptr)) << "the switch is off again";
  // This closes the start made by the Load above; left open, it would fail the check in the next
  // SetUp.
  EXPECT_TRUE(plugIn->Unload());
}

TEST_F(ZebProbeTable, TheHostKeepsAPlugInWhoseClientCannotStartAsNotLoaded) {
  // The switch must be declared before the host, because HostWithPlugIn loads the library while it
  // is being constructed.
  vlhost::ZebStartupFailureScope failing;
  quiretest::HostWithPlugIn loaded;
  ASSERT_NE(loaded.plugIn, nullptr) << loaded.error;
  // A failed Load does not make the result null: the host still answers an entry for the plug-in,
  // with loaded false and the reason in the error text.
  EXPECT_FALSE(loaded.plugIn->loaded);
  EXPECT_NE(loaded.error.find("Load answered false"), std::string::npos) << loaded.error;
}

}  // namespace
