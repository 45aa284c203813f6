// The ranked sequence against a plain vector, on insert patterns that exhaust the room
// between labels: many entries at one place, at the front, at random places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "vellora/RankedSequence.h"

namespace {

// Runs RankedSequence beside a std::vector that gets the same inserts and erases, and compares
// their size, order and lookups by index and by value. Where selects the place of each insert, and
// ExpectSame runs after every 250 inserts and once more at the end of a pattern. A separate test
// covers refused calls and their return values.
enum class Where { kRandom, kFront, kOnePlace, kAfterLast, kBack };

void ExpectSame(const RankedSequence<std::uint32_t>& seq, const std::vector<std::uint32_t>& model) {
  ASSERT_EQ(seq.size(), model.size());
  ASSERT_EQ(seq.values(), model);
  // Lookups are sampled, as values() has already compared the whole order. With 3010 values the
  // step is 48, which makes 63 lookups.
  for (std::size_t i = 0; i < model.size(); i += 1 + model.size() / 64) {
    EXPECT_EQ(seq.at(i), model[i]);
    EXPECT_EQ(seq.position(model[i]), static_cast<std::ptrdiff_t>(i));
  }
}

TEST(RankedSequence, FollowsAVectorWhateverTheInsertPattern) {
  struct Case {
    const char* name;
    Where where;
    int eraseEvery;  // an erase after so many inserts; 0 for none
  };
  const Case cases[] = {
      {"random places", Where::kRandom, 3},
      {"always at the front", Where::kFront, 0},
      {"always at one place in the middle", Where::kOnePlace, 0},
      {"always after the last one inserted", Where::kAfterLast, 7},
      {"appends", Where::kBack, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed seed gives the same places on each run, so a failure can be repeated.
    std::mt19937 random(42);
    RankedSequence<std::uint32_t> seq;
    std::vector<std::uint32_t> model;
    for (std::uint32_t v = 0; v < 10; ++v) {
      // The sequence refuses repeats, so these stay clear of the inserted values, which end at
      // 3000 * 7 + 1 = 21001.
      seq.push_back(1000000 + v);
      model.push_back(1000000 + v);
    }
    std::size_t last = 5;
    for (std::uint32_t n = 1; n <= 3000; ++n) {
      std::size_t at = 0;
      switch (c.where) {
        // The + 1 lets the place be the end as well.
        case Where::kRandom: at = random() % (model.size() + 1); break;
        case Where::kFront: at = 0; break;
        case Where::kOnePlace: at = 5; break;
        // An erase since the last insert can leave last + 1 past the end, where an insert would be
        // refused.
        case Where::kAfterLast: at = std::min(last + 1, model.size()); break;
        case Where::kBack: at = model.size(); break;
      }
      last = at;
      ASSERT_TRUE(seq.insert(at, n * 7 + 1));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), n * 7 + 1);
      if (c.eraseEvery && n % c.eraseEvery == 0) {
        const std::size_t gone = random() % model.size();
        EXPECT_EQ(seq.erase(model[gone]), static_cast<std::ptrdiff_t>(gone));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(gone));
      }
      if (n % 250 == 0) ExpectSame(seq, model);
    }
    ExpectSame(seq, model);
  }
}

TEST(RankedSequence, RefusesRepeatsAndPositionsPastTheEnd) {
  RankedSequence<std::uint32_t> seq;
  EXPECT_TRUE(seq.push_back(1));
  EXPECT_FALSE(seq.push_back(1));
  // One value is held, so the places for an insert are 0 and 1.
  EXPECT_FALSE(seq.insert(3, 2));
  EXPECT_FALSE(seq.erase_at(1));
  EXPECT_EQ(seq.erase(9), -1);
  EXPECT_EQ(seq.position(9), -1);
  // The second 4 is dropped and the first keeps its place.
  seq.assign(std::vector<std::uint32_t>{4, 5, 4, 6});
  EXPECT_EQ(seq.values(), (std::vector<std::uint32_t>{4, 5, 6}));
  EXPECT_TRUE(seq.erase_at(0));
  EXPECT_EQ(seq.values(), (std::vector<std::uint32_t>{5, 6}));
}

}  // namespace
