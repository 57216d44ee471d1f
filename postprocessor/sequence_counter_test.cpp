#include "postprocessor/sequence_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "model/errors.h"
#include "model/number_text.h"
#include "postprocessor/format_settings.h"
#include "testing/thrown_message.h"

namespace pelk {
namespace {

// Counted in place or through the value, the shown text is the letter and the decimal
// digits of start + k x step, cut to 16 characters, as the job variable would hold them.
TEST(SequenceCounterTest, ShowsWhatTheNumberItselfWouldShow) {
  struct Case {
    const char* Letter;
    const char* Start;
    const char* Step;
  };
  for (const Case c : {Case{"N", "1", "1"}, Case{"N", "98", "1"}, Case{"", "007", "1"}, Case{"O", "9", "10"},
                       Case{"N", "999999999999999990", "1"}, Case{"N", "999999999999997", "5"},
                       Case{"", "9999999999999997", "1"}, Case{"N", "12", "0"}}) {
    SCOPED_TRACE(std::string(c.Letter) + " " + c.Start + " + " + c.Step);
    std::string step;
    step = c.Step;
    SequenceCounter counter(c.Letter, c.Start, step);
    EXPECT_EQ(counter.ShownText(), (std::string(c.Letter) + c.Start).substr(0, 16));
    std::int64_t value = ParseInteger(c.Start);
    for (int k = 0; k < 25; ++k) {
      counter.Advance();
      value += ParseInteger(c.Step);
      const std::string digits = std::to_string(value);
      ASSERT_EQ(counter.Digits(), digits);
      ASSERT_EQ(counter.ShownText(), (std::string(c.Letter) + digits).substr(0, 16));
      ASSERT_EQ(std::string(counter.Shown(), counter.ShownLength()), counter.ShownText());
    }
  }
}

TEST(SequenceCounterTest, ANumberOrStepThatIsNoWholeNumberAndAnOverflowFailAndChangeNothing) {
  std::string step;
  step = "1";
  SequenceCounter empty("N", "", step);
  EXPECT_EQ(ThrownMessage<ConvertError>([&] { empty.Advance(); }), "'' is not a valid integer value");
  EXPECT_EQ(empty.ShownText(), "N");

  step = "x";
  SequenceCounter noStep("N", "5", step);
  EXPECT_EQ(ThrownMessage<ConvertError>([&] { noStep.Advance(); }), "'x' is not a valid integer value");
  EXPECT_EQ(noStep.Digits(), "5");

  step = "10";
  SequenceCounter largest("", "9223372036854775800", step);
  EXPECT_EQ(ThrownMessage<OverflowError>([&] { largest.Advance(); }), "Integer overflow");
  EXPECT_EQ(largest.Digits(), "9223372036854775800");
}

// A local count shows, after every advance, what the counter itself shows after as many,
// through carries, new digits, other steps, 16 shown characters and the largest number;
// stored midway, used by the counter and loaded again, it goes on from there; it fails
// where the counter fails and leaves the counter as the counter would be.
TEST(SequenceCounterTest, ALocalCountShowsWhatTheCounterShows) {
  struct Case {
    const char* Letter;
    const char* Start;
    const char* Step;
    int Advances;
  };
  for (const Case c : {Case{"N", "1", "1", 2500}, Case{"", "0", "1", 1200}, Case{"N", "007", "1", 300},
                       Case{"O", "989", "1", 300}, Case{"N", "9", "10", 40}, Case{"N", "99999999999989", "1", 300},
                       Case{"", "9999999999999989", "1", 40}, Case{"N", "999999999999999990", "1", 40},
                       Case{"", "9223372036854775790", "1", 40}, Case{"N", "12", "0", 20}}) {
    SCOPED_TRACE(std::string(c.Letter) + " " + c.Start + " + " + c.Step);
    std::string step;
    step = c.Step;
    SequenceCounter counted(c.Letter, c.Start, step);
    SequenceCounter plain(c.Letter, c.Start, step);
    std::string failure;
    {
      SequenceCounter::Local local(counted);
      for (int k = 0; k < c.Advances; ++k) {
        try {
          plain.Advance();
        } catch (const OverflowError&) {
          failure = "plain";
        }
        try {
          local.Advance();
        } catch (const OverflowError&) {
          ASSERT_EQ(failure, "plain") << "after " << k << " advances";
          failure = "both";
          break;
        }
        ASSERT_EQ(failure, "") << "after " << k << " advances";
        ASSERT_EQ(std::string(local.Shown(), local.ShownLength()), plain.ShownText()) << "after " << k << " advances";
        if (k % 97 == 0) {
          local.Store();
          EXPECT_EQ(counted.Digits(), plain.Digits());
          counted.Advance();
          plain.Advance();
          local.Load();
          ASSERT_EQ(std::string(local.Shown(), local.ShownLength()), plain.ShownText());
        }
      }
    }
    EXPECT_EQ(failure == "both", c.Start == std::string("9223372036854775790"));
    EXPECT_EQ(counted.Digits(), plain.Digits());
    EXPECT_EQ(counted.ShownText(), plain.ShownText());
    // The counter goes on from what the local count left.
    if (failure.empty()) {
      counted.Advance();
      plain.Advance();
      EXPECT_EQ(counted.ShownText(), plain.ShownText());
    }
  }
}

// Many advances at once end where as many single advances end, from any start (leading
// zeros, other steps, counted in place or not), and fail as the single advance that fails
// would, changing nothing: so the number before a move can be known without counting up
// to it one move at a time.
TEST(SequenceCounterTest, AdvancesAtOnceEndWhereSingleAdvancesEnd) {
  struct Case {
    const char* Start;
    const char* Step;
  };
  for (const Case c : {Case{"1", "1"}, Case{"007", "1"}, Case{"98", "1"}, Case{"9", "10"}, Case{"12", "0"},
                       Case{"5", "-3"}, Case{"999999999999999990", "1"}}) {
    for (const std::int64_t first : {0, 1, 3}) {
      for (const std::int64_t count : {0, 1, 2, 11, 250}) {
        SCOPED_TRACE(std::string(c.Start) + " + " + c.Step + ", " + std::to_string(first) + " then " +
                     std::to_string(count));
        std::string step;
        step = c.Step;
        SequenceCounter one("N", c.Start, step), many("N", c.Start, step);
        for (std::int64_t k = 0; k < first; ++k) one.Advance(), many.Advance();
        for (std::int64_t k = 0; k < count; ++k) one.Advance();
        many.AdvanceTimes(count);
        ASSERT_EQ(many.Digits(), one.Digits());
        ASSERT_EQ(many.ShownText(), one.ShownText());
        one.Advance();
        many.Advance();
        ASSERT_EQ(many.ShownText(), one.ShownText());
      }
    }
  }
  std::string step;
  step = "10";
  SequenceCounter largest("", "9223372036854775700", step);
  EXPECT_EQ(ThrownMessage<OverflowError>([&] { largest.AdvanceTimes(11); }), "Integer overflow");
  EXPECT_EQ(largest.Digits(), "9223372036854775700");
  largest.AdvanceTimes(10);
  EXPECT_EQ(largest.Digits(), "9223372036854775800");
  SequenceCounter empty("N", "", step);
  EXPECT_EQ(ThrownMessage<ConvertError>([&] { empty.AdvanceTimes(2); }), "'' is not a valid integer value");
  step = "x";
  SequenceCounter noStep("N", "5", step);
  EXPECT_EQ(ThrownMessage<ConvertError>([&] { noStep.AdvanceTimes(2); }), "'x' is not a valid integer value");
  EXPECT_EQ(noStep.Digits(), "5");
}

}  // namespace
}  // namespace pelk
