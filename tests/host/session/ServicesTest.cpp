// The small services: message log, counters, thread domains and thread-local storage,
// the clock, product and locale, and the protective shutdown.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <atomic>
#include <cstdlib>
#include <barrier>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "vellora/GlobalTime.h"
#include "vellora/IXferBytes.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/MemXferBytes.h"
#include "vellora/MessageLog.h"
#include "vellora/PerformanceStats.h"
#include "vellora/Product.h"
#include "vellora/ProtectiveShutdown.h"
#include "vellora/StreamUtil.h"
#include "vellora/VlThreading.h"
#include "vlhost/Services.h"
#include "vlhost/Strings.h"
#include "vltest/TestHost.h"

namespace {

// Checks the host's small services through the interfaces plug-in code uses, with vlhost functions
// setting up the state behind them. Tests that depend on time pin the clock and the local offset
// first, then compare exact text or tick counts. The thread tests use barriers and joins to fix
// the order of events across threads. The fixture supplies a new host and reads the message log
// from its profile folder; the unload handler tests run without the fixture.
class ServicesTest : public ::testing::Test {
 protected:
  // Reads the whole file anew at each call. Lines are split at line breaks, so a break left inside
  // a message would show up as an extra element.
  std::vector<std::string> LogLines() const {
    std::ifstream in(fHost.GetProfileFolder() / "MessageLog.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  vltest::TestHost fHost;
};

// ---- Message log ----

TEST_F(ServicesTest, MessageLogWritesOneLinePerMessage) {
  vlhost::SetClock(vlhost::MicrosecondsFromUTC(2024, 3, 5, 14, 7, 9));
  // Makes the stamps in the log equal to the UTC time set above, whatever the time zone of the
  // machine.
  vlhost::SetLocalTimeOffset(0);
  std::vector<std::string> errors;
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7e02), "en", "kConverted = The document was converted\n", "t",
                                      errors));

  // The last argument decides about translation: with 1 the log gets the table's text, with 0 the
  // next call logs the key itself.
  MessageLog::Write(gWarnLog, RvString("kConverted"), "server", 1);
  MessageLog::Write(gErrorLog, RvString("kConverted"), "server", 0);
  // 61 seconds take 14:07:09 to 14:08:10.
  vlhost::AdvanceClock(61 * 1000000LL);
  // Both kinds at once still make one line, labelled as an error. The line feed and the carriage
  // return each become a space, hence the blank at the end of the expected line.
  MessageLog::Write(gWarnLog | gErrorLog, RvString("two\nlines\r"), RvString("open", RvString::kNoTranslate));

  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "2024-03-05 14:07:09 warning server: The document was converted",
                            "2024-03-05 14:07:09 error server: kConverted",
                            "2024-03-05 14:08:10 error open: two lines ",
                        }));
}

// ---- Counters ----

struct OpenDocuments {
  uint64 count = 0;
  uint64 maximum = 0;
};

// Serves both counters: the metric picks the field, and user points to the struct that holds it. A
// reset clears the field before the return, so it answers 0 rather than the old value.
uint64 CountDocuments(int32 kind, void* user, uint32 metric) {
  auto* docs = static_cast<OpenDocuments*>(user);
  // A reference, so that a reset changes the caller's struct and not a copy.
  uint64& value = metric == 0x16301 ? docs->count : docs->maximum;
  if (kind == PerformanceStats::kResetCounter) value = 0;
  return value;
}

TEST_F(ServicesTest, CountersAreListedReadResetAndRemoved) {
  // Registered by address, so it must live until both counters are removed, which happens at the
  // end of this test.
  OpenDocuments docs{3, 7};
  int32 open = PerformanceStats::RegisterCounter(0x16301, &CountDocuments, &docs, "Open document count",
                                                 "Number of Vellora documents currently open");
  int32 most = PerformanceStats::RegisterCounter(0x16302, &CountDocuments, &docs, "Maximum open document count",
                                                 "Maximum number of Vellora Documents opened");
  ASSERT_NE(open, 0);
  ASSERT_NE(most, open);
  // A counter without a callback is refused, and 0 is the answer that means no counter.
  EXPECT_EQ(PerformanceStats::RegisterCounter(1, nullptr, nullptr, "none", ""), 0);

  std::vector<vlhost::CounterInfo> listed = vlhost::ListCounters();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].metricID, 0x16301u);
  EXPECT_EQ(listed[0].name, "Open document count");
  EXPECT_EQ(listed[1].description, "Maximum number of Vellora Documents opened");

  EXPECT_EQ(vlhost::ReadCounter(open), 3u);
  EXPECT_EQ(vlhost::ReadCounter(most), 7u);
  EXPECT_EQ(vlhost::ReadCounter(most, PerformanceStats::kResetCounter), 0u);
  EXPECT_EQ(docs.maximum, 0u);
  // Resetting the maximum leaves the other counter's field alone.
  EXPECT_EQ(docs.count, 3u);

  PerformanceStats::DeRegisterCounter(open);
  PerformanceStats::DeRegisterCounter(open);  // twice is harmless
  // A removed counter reads as no value, which is distinct from a counter that stands at 0.
  EXPECT_EQ(vlhost::ReadCounter(open), std::nullopt);
  PerformanceStats::DeRegisterCounter(most);
  EXPECT_TRUE(vlhost::ListCounters().empty());
}

// ---- Threads ----

TEST_F(ServicesTest, MainThreadDomainIsTheHostsThread) {
  EXPECT_TRUE(VlThreading::IsMainThreadDomain());
  // Starts as true so that the check fails unless the thread really answers false.
  bool16 other = kTrue;
  std::thread([&] { other = VlThreading::IsMainThreadDomain(); }).join();
  EXPECT_FALSE(other);
}

TEST_F(ServicesTest, ThreadLocalValuesArePerThread) {
  VlThreading::TLSKey key = VlThreading::PublicThreadLocalStorageAllocKey();
  VlThreading::TLSKey second = VlThreading::PublicThreadLocalStorageAllocKey();
  ASSERT_NE(key, VlThreading::kInvalidTLSKey);
  ASSERT_NE(second, key);

  // An entry never set on this thread gives back the caller's fallback, here 42.
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(key, 42), 42u);
  EXPECT_TRUE(VlThreading::PublicThreadLocalStorageSet(key, 1));
  // The largest 64-bit value must survive storage, so it cannot double as a mark for "not set".
  EXPECT_TRUE(VlThreading::PublicThreadLocalStorageSet(second, 0xffffffffffffffffull));

  constexpr int kThreads = 4;
  // Sized before the threads start; each thread writes just its own element, so no lock is needed.
  std::vector<uint64> before(kThreads), after(kThreads);
  // Without this meeting point one thread could finish before another has set its value, and a
  // shared entry might go unnoticed.
  std::barrier sync(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The 1 set on the main thread is not inherited, so the fallback 0 is seen.
      before[t] = VlThreading::PublicThreadLocalStorageGet(key, 0);
      VlThreading::PublicThreadLocalStorageSet(key, 100 + t);
      sync.arrive_and_wait();  // every thread has set its own value
      after[t] = VlThreading::PublicThreadLocalStorageGet(key, 0);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(before, (std::vector<uint64>(kThreads, 0)));
  EXPECT_EQ(after, (std::vector<uint64>{100, 101, 102, 103}));
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(key, 0), 1u);
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(second, 0), 0xffffffffffffffffull);

  // After the release a read gives the fallback, as if nothing had been set, and a write is
  // refused.
  VlThreading::PublicThreadLocalStorageRealeaseKey(key);
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(key, 9), 9u);
  EXPECT_FALSE(VlThreading::PublicThreadLocalStorageSet(key, 1));
  EXPECT_FALSE(VlThreading::PublicThreadLocalStorageSet(VlThreading::kInvalidTLSKey, 1));
  VlThreading::PublicThreadLocalStorageRealeaseKey(key);  // twice is harmless
  EXPECT_NE(VlThreading::PublicThreadLocalStorageAllocKey(), key);  // never handed out again
  VlThreading::PublicThreadLocalStorageRealeaseKey(second);
}

// Counts its own destruction in a counter owned by the test, which must outlive the object.
struct Tracked {
  explicit Tracked(std::atomic<int>& gone) : fGone(gone) {}
  ~Tracked() { ++fGone; }
  std::atomic<int>& fGone;
  std::vector<int> fDatabases;
};

TEST_F(ServicesTest, SmartPointerKeysDeleteAtThreadExitAndAtRelease) {
  // Atomic because objects are destroyed on other threads too.
  std::atomic<int> gone{0};
  auto key = std::make_unique<ThreadLocalSmartPointerKey<boost::shared_ptr<Tracked>>>();
  EXPECT_FALSE(key->Get());

  // A thread's pointer goes when the thread ends; a copy held elsewhere keeps the object.
  boost::shared_ptr<Tracked> kept;
  // The first object survives through kept, while the second is owned by the thread's entry alone
  // and is destroyed when the thread ends: the count is 1. Letting go of kept makes it 2.
  std::thread([&] {
    key->Set(boost::shared_ptr<Tracked>(new Tracked(gone)));
    key->Get()->fDatabases.push_back(1);
    kept = key->Get();
    key->Set(boost::shared_ptr<Tracked>(new Tracked(gone)));  // replaces and drops its pointer
  }).join();
  EXPECT_EQ(gone.load(), 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->fDatabases, std::vector<int>{1});
  kept.reset();
  EXPECT_EQ(gone.load(), 2);

  // A release reaches the pointers of threads still running.
  std::barrier sync(2);
  std::thread holder([&] {
    key->Set(boost::shared_ptr<Tracked>(new Tracked(gone)));
    sync.arrive_and_wait();  // set
    sync.arrive_and_wait();  // released
    EXPECT_FALSE(key->Get());
  });
  key->Set(boost::shared_ptr<Tracked>(new Tracked(gone)));
  sync.arrive_and_wait();
  // Still 2: both new objects are alive, one on each thread.
  EXPECT_EQ(gone.load(), 2);
  // Taken before the release so that the old number can be asked about afterwards.
  VlThreading::TLSKey number = key->GetKey();
  key->Release();
  // The release destroyed this thread's object and the one of the thread that is still waiting: 2
  // + 2 = 4.
  EXPECT_EQ(gone.load(), 4);
  EXPECT_FALSE(key->Set(boost::shared_ptr<Tracked>(new Tracked(gone))));
  EXPECT_EQ(gone.load(), 5);  // refused, so deleted at once
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGetObject(number), nullptr);
  sync.arrive_and_wait();
  // The thread uses key, so it must end before the key is destroyed below.
  holder.join();
  key.reset();
}

TEST_F(ServicesTest, NumbersAndObjectsShareAnEntry) {
  VlThreading::TLSKey key = VlThreading::PublicThreadLocalStorageAllocKey();
  std::atomic<int> gone{0};
  // Objects are stored through their base class; the overridden destructor lets the test see when
  // the entry drops one.
  struct Held : VlThreading::ThreadLocalObject {
    explicit Held(std::atomic<int>& g) : fGone(g) {}
    ~Held() override { ++fGone; }
    std::atomic<int>& fGone;
  };
  VlThreading::PublicThreadLocalStorageSetObject(key, std::make_unique<Held>(gone));
  EXPECT_NE(VlThreading::PublicThreadLocalStorageGetObject(key), nullptr);
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(key, 5), 5u);  // an object is not a number
  // Storing a number replaces the object and destroys it at once, without waiting for a release or
  // the thread's end.
  VlThreading::PublicThreadLocalStorageSet(key, 8);
  EXPECT_EQ(gone.load(), 1);
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGetObject(key), nullptr);
  EXPECT_EQ(VlThreading::PublicThreadLocalStorageGet(key, 5), 8u);
  VlThreading::PublicThreadLocalStorageRealeaseKey(key);
}

// Global because the handler is a lambda without captures and cannot reach a local counter.
int gLinkedHandlerRuns = 0;

TEST(UnloadHandlerTest, HandlersRunBeforeTheirLibraryIsUnloaded) {
  // Handlers may already be registered in this process, so later counts are compared with this
  // one.
  const size_t before = vlhost::CountLibraryUnloadHandlers();
  VlThreading::RegisterLibraryUnloadHandler([](void*) { ++gLinkedHandlerRuns; });
  // A handler whose code lies in a shared library: the C library's free.
  void (*release)(void*) = ::free;
  // The block of memory is the handler's argument: when free runs, it releases it.
  VlThreading::RegisterLibraryUnloadHandler(release, std::malloc(16));
  Dl_info info{};
  // Finds which loaded library holds the code of free, so that its file name can be used below.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(release), &info), 0);
  // RTLD_NOLOAD gives a handle only if the library is already loaded. It still adds a reference,
  // which the dlclose below gives back.
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);

  // Runs and removes the handlers whose code lies in this library. Two were added and one is left,
  // so the count is one above the start.
  vlhost::RunLibraryUnloadHandlers(library);
  dlclose(library);
  EXPECT_EQ(vlhost::CountLibraryUnloadHandlers(), before + 1);  // free ran; the linked one waits for exit
  EXPECT_EQ(gLinkedHandlerRuns, 0);
  // A null library matches no handler; the linked one stays registered.
  vlhost::RunLibraryUnloadHandlers(nullptr);
  EXPECT_EQ(vlhost::CountLibraryUnloadHandlers(), before + 1);
}

TEST(UnloadHandlerTest, HandlersOfLinkedCodeRunAtExit) {
  ::testing::FLAGS_gtest_death_test_style = "fast";
  // The statement runs in a child process, so leaving it does not end the test run. Asking for the
  // host library's handlers must leave the count as it was; otherwise _Exit(3) ends the child
  // without running exit handlers. The normal exit runs the handler, whose text on stderr is then
  // matched.
  EXPECT_EXIT(
      {
        VlThreading::RegisterLibraryUnloadHandler([](void* text) { fprintf(stderr, "%s\n", static_cast<char*>(text)); },
                                                  const_cast<char*>("key given back"));
        // The handler's code is in this executable, not in the host library.
        const size_t waiting = vlhost::CountLibraryUnloadHandlers();
        void* host = dlopen("libvellora-host.so", RTLD_NOW | RTLD_NOLOAD);
        vlhost::RunLibraryUnloadHandlers(host);
        if (!host || vlhost::CountLibraryUnloadHandlers() != waiting) std::_Exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "key given back");
}

// ---- Clock ----

TEST_F(ServicesTest, EveryTimeSourceReadsTheOneClock) {
  const int64 moment = vlhost::MicrosecondsFromUTC(2001, 1, 1, 23, 30, 5);
  // The second argument sets the tick count apart from the calendar time, so ticks start at 0
  // here.
  vlhost::SetClock(moment, 0);
  vlhost::SetLocalTimeOffset(3600);  // one hour east: already the next day

  GlobalTime now;
  now.CurrentTime();
  EXPECT_EQ(now.GetTime(), moment);
  VlTime stamp;
  stamp.CurrentTime();
  EXPECT_EQ(stamp.GetTime(), moment);
  RvString date, time;
  now.DateToString(date, 0);
  now.TimeToString(time);
  EXPECT_EQ(date.GetUTF8String(), "2001-01-02");
  EXPECT_EQ(time.GetUTF8String(), "00:30:05");
  // This time counts seconds from the start of 2001 in UTC, so the result is the time of day
  // alone, 84605, and the local offset plays no part.
  EXPECT_DOUBLE_EQ(CFAbsoluteTimeGetCurrent(), 23 * 3600 + 30 * 60 + 5);

  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(HostClock::Ticks(), 0u);
  // 1016667 microseconds times 60 is 61.00002 sixtieths; one microsecond less would fall short of
  // 61.
  vlhost::AdvanceClock(1000000 + 16667);  // just past 61 sixtieths
  EXPECT_EQ(TickCount(), 61u);
  EXPECT_EQ(HostClock::Ticks(), 1016667u);
  vlhost::AdvanceClock(-5);  // ignored
  EXPECT_EQ(TickCount(), 61u);
  now.CurrentTime();
  // The calendar time moved by the same amount as the ticks, and the negative step changed
  // neither.
  EXPECT_EQ(now.GetTime(), moment + 1016667);

  // The processor clock wraps at 32 bits; differences stay right in unsigned arithmetic.
  vlhost::SetClock(moment, (int64(1) << 32) - 10);
  uint32 start = HostClock::Ticks();
  vlhost::AdvanceClock(25);
  EXPECT_EQ(HostClock::Ticks(), 15u);
  EXPECT_EQ(HostClock::Ticks() - start, 25u);

  // Gives up the pinned clock; any date after 2020 shows that real time is being read.
  vlhost::UseRealClock();
  now.CurrentTime();
  EXPECT_GT(now.GetTime(), vlhost::MicrosecondsFromUTC(2020, 1, 1));
}

TEST_F(ServicesTest, TimeValuesOutsideTheCalendarPrintAsZeros) {
  vlhost::SetLocalTimeOffset(0);
  // One microsecond before 1970 belongs to the second before it, 23:59:59, so negative values
  // round down and not towards zero. Month 14 of 2023 becomes February 2024. The two extreme
  // values have no calendar date and print as zeros instead of failing.
  const struct {
    int64 micros;
    const char* date;
    const char* time;
  } cases[] = {
      {0, "1970-01-01", "00:00:00"},
      {-1, "1969-12-31", "23:59:59"},
      {vlhost::MicrosecondsFromUTC(2024, 2, 29, 12), "2024-02-29", "12:00:00"},
      {vlhost::MicrosecondsFromUTC(2023, 14, 1), "2024-02-01", "00:00:00"},  // months carry over
      {INT64_MAX, "0000-00-00", "00:00:00"},
      {INT64_MIN, "0000-00-00", "00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.micros);
    RvString date, time;
    GlobalTime(c.micros).DateToString(date);
    GlobalTime(c.micros).TimeToString(time);
    EXPECT_EQ(date.GetUTF8String(), c.date);
    EXPECT_EQ(time.GetUTF8String(), c.time);
  }
}

TEST_F(ServicesTest, TimeValuesStreamAsOneInt64) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  ASSERT_TRUE(out);
  GlobalTime written(vlhost::MicrosecondsFromUTC(2010, 6, 1));
  VlTime stamp(-7);
  written.ReadWrite(out.get());
  stamp.ReadWrite(out.get());
  out->Close();
  // Two values of 8 bytes each, with no header around them.
  ASSERT_EQ(bytes.GetData().size(), 16u);

  // 12 bytes hold the first value whole and 4 bytes of the second, so the second read runs out
  // halfway.
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.GetData().data(), 12));  // cut short
  GlobalTime read;
  // Starts at 99 so that the zero checked below is seen to come from the failed read.
  VlTime readStamp(99);
  read.ReadWrite(in.get());
  readStamp.ReadWrite(in.get());
  EXPECT_EQ(read, written);
  EXPECT_EQ(in->GetError(), kStreamTruncated);
  EXPECT_EQ(readStamp.GetTime(), 0);  // a truncated read yields zero
}

// ---- Product and locale ----

TEST_F(ServicesTest, ProductAndLocaleAreSettable) {
  EXPECT_EQ(Product::Get(), kVelloraProductCode);
  EXPECT_EQ(MLocaleSetting::GetLocale().GetFeatureSet(), kVelloraRomanFS);
  EXPECT_EQ(MLocaleSetting::GetLocale().fUserInterface, RvLocaleId{});

  vlhost::SetProductCode(kServerProductCode);
  vlhost::SetFeatureSet(kServerRomanFS);
  EXPECT_EQ(Product::Get(), 0x103u);
  // The product byte is derived from the feature set, so it changes without being set itself.
  EXPECT_EQ(MLocaleSetting::GetLocale().GetProductByte(), 0x04);
  vlhost::SetLocale(VlLocale{kUndeterminedFS, RvLocaleId{3, 4}});
  // The mask picks the upper byte, which is 0xff for an undetermined feature set.
  EXPECT_EQ((MLocaleSetting::GetLocale().GetFeatureSet() & 0xff00), 0xff00);
  EXPECT_EQ(MLocaleSetting::GetLocale().fUserInterface.fRegion, 4);

  // Puts both the product and the locale back to their defaults in one call.
  vltest::ResetServiceSeams();
  EXPECT_EQ(Product::Get(), kVelloraProductCode);
  EXPECT_EQ(MLocaleSetting::GetLocale(), VlLocale{});
}

// ---- Protective shutdown ----

TEST_F(ServicesTest, ProtectiveShutdownLogsRunsHooksAndEndsWith70) {
  vlhost::SetClock(vlhost::MicrosecondsFromUTC(2022, 8, 9, 10, 11, 12));
  vlhost::SetLocalTimeOffset(0);
  // Removed again before the shutdown. If it still ran, the child would end with 5 instead of the
  // expected 70.
  int32 dropped = ProtectiveShutdown::AddHook([](void*) { std::_Exit(5); }, nullptr);
  ProtectiveShutdown::RemoveHook(dropped);
  // Hooks run in reverse order of registration, so "last hook" is printed first. The middle one
  // throws; the failure is reported and the remaining hook still runs.
  const int32 hooks[] = {
      ProtectiveShutdown::AddHook([](void*) { fprintf(stderr, "first hook\n"); }, nullptr),
      ProtectiveShutdown::AddHook([](void*) { throw std::runtime_error("cannot write"); }, nullptr),
      ProtectiveShutdown::AddHook([](void*) { fprintf(stderr, "last hook\n"); }, nullptr),
  };

  ::testing::FLAGS_gtest_death_test_style = "fast";  // the child writes into this test's profile
  // The shutdown ends the process, so it happens in a child. The log is a file in the profile
  // folder, which is why the parent can read the child's entry afterwards.
  EXPECT_EXIT(ProtectiveShutdown(RvString("Unexpected recovery needed", RvString::kNoTranslate)),
              ::testing::ExitedWithCode(70), "last hook\n.*a recovery hook failed\nfirst hook");
  EXPECT_EQ(LogLines(),
            std::vector<std::string>{"2022-08-09 10:11:12 error shutdown: Unexpected recovery needed"});
  // The child had its own copy of the hooks; here in the parent they are still registered and have
  // to be removed.
  for (int32 hook : hooks) ProtectiveShutdown::RemoveHook(hook);
}

}  // namespace
