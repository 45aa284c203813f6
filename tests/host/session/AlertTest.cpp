// Alerts: scripted answers, the asker, the default button, UI flags and the record.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "vellora/CAlert.h"
#include "vellora/UIDRef.h"
#include "vlhost/AlertService.h"
#include "vlhost/Strings.h"
#include "vltest/TestHost.h"

namespace {

using vlhost::AlertRecord;
using vlhost::AlertService;
using AnsweredBy = AlertRecord::AnsweredBy;

// Runs scripted alerts through CAlert and reads back what AlertService recorded. An answer comes
// from the queue first, then from an asker if one is set, then from the default button; suppressed
// UI goes straight to the default button. The fixture builds a new host before each test body and
// destroys it afterwards, so the queue, asker and listener are set up inside each test that needs
// them.
class AlertTest : public ::testing::Test {
 protected:
  vltest::TestHost fHost;
};

// One row of the table below: the arguments of a single ModalAlert call and what must be seen
// afterwards. Buttons are numbered from 1, and an empty label means there is no button at that
// place.
struct AnswerCase {
  const char* name;
  const char* labels[3];
  int16 defaultButton;
  std::vector<int16> queued;
  Q7::UIFlags uiFlags;
  int16 expected;
  AnsweredBy by;
  // Answers still waiting after the one alert: {3, 1} leaves 1, since an alert takes a single
  // answer.
  size_t queueLeft;
};

TEST_F(AlertTest, ModalAlertAnswers) {
  // A queued answer that names no button is used up and replaced by the default, yet still counts
  // as kQueue: 3 on OK/Cancel with default 2 gives 2 and leaves nothing queued. If the default
  // names no button either, the first non-empty label wins, so {"", "No", ""} with default 1 gives
  // 2. With no labels at all the answer is 1.
  const AnswerCase cases[] = {
      {"queued answer", {"OK", "Cancel", ""}, 1, {2}, Q7::kFullUI, 2, AnsweredBy::kQueue, 0},
      {"queue taken in order", {"Yes", "No", "Cancel"}, 1, {3, 1}, Q7::kFullUI, 3, AnsweredBy::kQueue, 1},
      {"third button on a two-button alert", {"OK", "Cancel", ""}, 2, {3}, Q7::kFullUI, 2, AnsweredBy::kQueue, 0},
      {"answer 0", {"OK", "Cancel", ""}, 2, {0}, Q7::kFullUI, 2, AnsweredBy::kQueue, 0},
      {"answer naming an empty middle label", {"Yes", "", "Cancel"}, 3, {2}, Q7::kFullUI, 3, AnsweredBy::kQueue, 0},
      {"empty queue takes the default", {"Save", "Don't Save", "Cancel"}, 3, {}, Q7::kFullUI, 3,
       AnsweredBy::kDefault, 0},
      {"default naming no button", {"OK", "Cancel", ""}, 3, {}, Q7::kFullUI, 1, AnsweredBy::kDefault, 0},
      {"default naming an empty first label", {"", "No", ""}, 1, {}, Q7::kFullUI, 2, AnsweredBy::kDefault, 0},
      {"no labels at all", {"", "", ""}, 2, {}, Q7::kFullUI, 1, AnsweredBy::kDefault, 0},
      {"UI flags 0 keep the queue", {"OK", "Cancel", ""}, 2, {1}, Q7::kSuppressUI, 2, AnsweredBy::kDefault, 1},
      {"UI flags 1 show the alert", {"OK", "Cancel", ""}, 2, {1}, Q7::kMinimalUI, 1, AnsweredBy::kQueue, 0},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record and the queue outlive an alert, and the checks below expect exactly one record
    // per row. The suppressed row also ends with an answer still queued.
    AlertService::Reset();
    AlertService::QueueAnswers(c.queued);
    int16 answer = CAlert::ModalAlert(RvString("Question"), RvString(c.labels[0]), RvString(c.labels[1]),
                                      RvString(c.labels[2]), c.defaultButton, 4, c.uiFlags);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(AlertService::CountQueuedAnswers(), c.queueLeft);
    std::vector<AlertRecord> record = AlertService::GetRecord();
    // Stops here on a wrong size, because the lines below index the first element.
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].answer, c.expected);
    EXPECT_EQ(record[0].answeredBy, c.by);
    EXPECT_EQ(record[0].shown, c.uiFlags != Q7::kSuppressUI);
    // The cancel button is recorded as passed, even though 4 is beyond the three buttons.
    EXPECT_EQ(record[0].cancelButton, 4);
  }
}

TEST_F(AlertTest, RecordKeepsTranslatedTextsAndKinds) {
  std::vector<std::string> errors;
  // Message and labels go through the same table, so "Yes" is recorded as "Oui". The ^1 has no
  // value put in for it and stays in the recorded text.
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7e01), "en",
                                      "kDamaged = ^1 may be damaged.\nYes = Oui\nNo = Non\n", "test", errors));
  fHost.QueueAlertAnswers({2});
  EXPECT_EQ(CAlert::ModalAlert(RvString("kDamaged"), RvString("Yes"), RvString("No"), RvString(""), 1, 2), 2);
  // kNoTranslate keeps the words as given, and the last argument comes back as the record's code.
  CAlert::WarningAlert(RvString("Plain words", RvString::kNoTranslate), UIDRef::gNull, 0x16301);
  CAlert::ErrorAlert(RvString("kDamaged"));
  CAlert::InformationAlert(RvString("Done"));

  std::vector<AlertRecord> record = fHost.GetAlerts();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[0].kind, CAlert::kModalAlert);
  EXPECT_EQ(record[0].text, "^1 may be damaged.");
  EXPECT_EQ(record[0].labels, (std::vector<std::string>{"Oui", "Non", ""}));
  EXPECT_EQ(record[0].defaultButton, 1);
  EXPECT_EQ(record[0].answer, 2);
  EXPECT_EQ(record[1].kind, CAlert::kWarningAlert);
  EXPECT_EQ(record[1].text, "Plain words");
  // Alerts without labels of their own are recorded with a single OK button and two empty places.
  EXPECT_EQ(record[1].labels, (std::vector<std::string>{"OK", "", ""}));
  EXPECT_EQ(record[1].code, 0x16301);
  EXPECT_EQ(record[2].kind, CAlert::kErrorAlert);
  EXPECT_EQ(record[3].kind, CAlert::kInformationAlert);
  EXPECT_EQ(fHost.GetAlertTexts(),
            (std::vector<std::string>{"^1 may be damaged.", "Plain words", "^1 may be damaged.", "Done"}));
}

TEST_F(AlertTest, AskerAnswersOnlyWhenTheQueueIsEmpty) {
  std::vector<std::string> asked;
  // Captured by reference, so changing it between calls changes what the asker returns next.
  std::optional<int16> reply = 2;
  AlertService::SetAsker([&](const AlertRecord& pending) {
    asked.push_back(pending.text);
    return reply;
  });
  auto ask = [](const char* text) {
    return CAlert::ModalAlert(RvString(text), RvString("Yes"), RvString("No"), RvString(""), 1, 0);
  };

  fHost.QueueAlertAnswers({1});
  EXPECT_EQ(ask("first"), 1);  // from the queue
  EXPECT_EQ(ask("second"), 2);
  reply = 3;  // names no button
  // An asker's reply that names no button falls back to the default and is recorded as kDefault,
  // unlike a bad queued answer, which stays kQueue.
  EXPECT_EQ(ask("third"), 1);
  // An empty optional means the asker declines, which also leads to the default.
  reply = std::nullopt;
  EXPECT_EQ(ask("fourth"), 1);
  {
    CAlert::UIFlagsScope quiet(Q7::kSuppressUI);
    EXPECT_EQ(ask("fifth"), 1);
  }
  // "first" was met by the queue and "fifth" was suppressed, so the asker saw neither.
  EXPECT_EQ(asked, (std::vector<std::string>{"second", "third", "fourth"}));

  std::vector<AlertRecord> record = AlertService::GetRecord();
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[1].answeredBy, AnsweredBy::kInteractive);
  EXPECT_EQ(record[2].answeredBy, AnsweredBy::kDefault);
  EXPECT_EQ(record[4].shown, false);
}

TEST_F(AlertTest, UIFlagsScopesNestAndStayOnTheirThread) {
  EXPECT_EQ(CAlert::GetUIFlags(), Q7::kFullUI);
  {
    CAlert::UIFlagsScope outer(Q7::kSuppressUI);
    {
      // The innermost scope wins, even when it allows more than the one around it; leaving it
      // brings back the outer value.
      CAlert::UIFlagsScope inner(Q7::kMinimalUI);
      EXPECT_EQ(CAlert::GetUIFlags(), Q7::kMinimalUI);
    }
    EXPECT_EQ(CAlert::GetUIFlags(), Q7::kSuppressUI);
    // Starts at a value different from the expected one, so the check proves that the thread wrote
    // it. The join makes reading it afterwards well ordered.
    Q7::UIFlags other = Q7::kSuppressUI;
    std::thread([&] { other = CAlert::GetUIFlags(); }).join();
    EXPECT_EQ(other, Q7::kFullUI);

    fHost.QueueAlertAnswers({2});
    // No flags are passed, so the scope's apply: the default 1 is returned and the queued 2 stays
    // in place.
    EXPECT_EQ(CAlert::ModalAlert(RvString("m"), RvString("OK"), RvString("Cancel"), RvString(""), 1, 0), 1);
    EXPECT_EQ(AlertService::CountQueuedAnswers(), 1u);
  }
  EXPECT_EQ(CAlert::GetUIFlags(), Q7::kFullUI);
}

TEST_F(AlertTest, ListenerHearsEveryAlertInTheSharedFormat) {
  std::vector<std::string> lines;
  AlertService::SetListener([&](const AlertRecord& r) { lines.push_back(vlhost::FormatAlert(r)); });
  fHost.QueueAlertAnswers({2});
  // The line break in the text becomes a space in the formatted line, which keeps one alert to one
  // line.
  CAlert::ModalAlert(RvString("Do you want to start\nautomatic recovery?"), RvString("Yes"), RvString("No"),
                     RvString("Cancel"), 1, 4);
  CAlert::WarningAlert(RvString("Careful"));
  CAlert::ModalAlert(RvString("Quiet"), RvString("OK"), RvString(""), RvString("Stop"), 3, 0, Q7::kSuppressUI);
  // The star marks the default button. Empty labels are left out without renumbering, so the third
  // alert lists 1 and 3.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "alert: Do you want to start automatic recovery? [1 Yes*, 2 No, 3 Cancel] -> 2",
                       "alert: Careful [1 OK*] -> 1",
                       "alert: Quiet [1 OK, 3 Stop*] -> 3 (not shown)",
                   }));
}

}  // namespace
