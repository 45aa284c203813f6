// Preferences: the session workspace's, and a document's through the document model's
// finders, never the session's in place of a document's.
#include <gtest/gtest.h>

#include "vellora/IApplication.h"
#include "vellora/ISubject.h"
#include "vellora/Preferences.h"
#include "vlhost/Host.h"
#include "vlhost/Preferences.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vlhost::SetDocumentWorkspaceFinder({});
    vlhost::SetContextDocumentFinder({});
  }
  vlhost::Host fHost;
};

TEST_F(PreferencesTest, WhoseWorkspaceAnswers) {
  // Only their addresses matter here.
  int places[2] = {};
  IDocument* document = reinterpret_cast<IDocument*>(&places[0]);
  IActiveContext* context = reinterpret_cast<IActiveContext*>(&places[1]);
  IRvUnknown* sessionWorkspace = fHost.GetWorkspaceBoss();
  // The document's workspace in this test: the application boss, which has a subject
  // but no workspace interface.
  IRvUnknown* documentWorkspace = fHost.GetApplicationBoss();

  auto answer = [](IRvUnknown* prefs) {
    InterfacePtr<IRvUnknown> held(prefs);
    InterfacePtr<IRvUnknown> boss(held.get(), kRvUnknownIID);
    return boss.get();
  };
  EXPECT_EQ(answer(QuerySessionPreferences(kWorkspaceIID)), sessionWorkspace);
  EXPECT_EQ(answer(QueryPreferences(kWorkspaceIID, nullptr)), sessionWorkspace);
  EXPECT_EQ(answer(QueryPreferences(kWorkspaceIID, context)), sessionWorkspace);  // no document in it
  EXPECT_EQ(answer(QueryPreferences(kWorkspaceIID, document)), nullptr);          // its workspace is unknown

  vlhost::SetDocumentWorkspaceFinder([&](IDocument* d) -> IRvUnknown* {
    if (d != document) return nullptr;
    documentWorkspace->AddRef();
    return documentWorkspace;
  });
  vlhost::SetContextDocumentFinder([&](IActiveContext* c) { return c == context ? document : nullptr; });
  EXPECT_EQ(answer(QueryPreferences(kSubjectIID, document)), documentWorkspace);
  EXPECT_EQ(answer(QueryPreferences(kSubjectIID, context)), documentWorkspace);
  EXPECT_EQ(answer(QueryPreferences(kWorkspaceIID, document)), nullptr);  // not the session's instead
  InterfacePtr<IWorkspace> typed(QuerySessionPreferences<IWorkspace>());
  ASSERT_TRUE(typed);
  EXPECT_TRUE(typed->IsSessionWorkspace());
}

}  // namespace
