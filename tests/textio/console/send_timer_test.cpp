#include "textio/console/send_timer.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace {

using namespace std::chrono_literals;
using textio::send_interval_over;
using textio::start_send_interval;
using textio::start_send_timer;
using textio::stop_send_timer;

// Sleeps the whole time, as the program's own pauses do, whatever signals come.
void sleep_for(std::chrono::milliseconds time) {
    timespec left{0, static_cast<long>(std::chrono::nanoseconds(time).count())};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void (*handler_now())(int) {
    struct sigaction now {};
    sigaction(SIGALRM, nullptr, &now);
    return now.sa_handler;
}

TEST(SendTimer, TheMarkGoesUpOnceTheIntervalIsOverAndEachStartRenewsIt) {
    ASSERT_TRUE(start_send_timer());
    EXPECT_TRUE(send_interval_over());  // no interval yet: the first item goes at once
    ASSERT_TRUE(start_send_interval(200ms));
    EXPECT_FALSE(send_interval_over());
    sleep_for(100ms);
    // Started again before it ran out: the earlier interval's end no longer counts.
    ASSERT_TRUE(start_send_interval(200ms));
    auto renewed = std::chrono::steady_clock::now();
    sleep_for(150ms);
    // Only a machine that stalled past the renewed end could see the mark up already.
    if (std::chrono::steady_clock::now() - renewed < 190ms) {
        EXPECT_FALSE(send_interval_over());
    }
    sleep_for(100ms);
    EXPECT_TRUE(send_interval_over());
    stop_send_timer();
}

TEST(SendTimer, StoppingDisarmsBeforeTheEarlierHandlerIsBack) {
    std::signal(SIGALRM, SIG_DFL);
    ASSERT_TRUE(start_send_timer());
    EXPECT_NE(handler_now(), SIG_DFL);
    ASSERT_TRUE(start_send_interval(20ms));
    stop_send_timer();
    EXPECT_EQ(handler_now(), SIG_DFL);
    EXPECT_TRUE(send_interval_over());  // nothing waits for a signal that will not come
    // By default SIGALRM would end this process: a timer still armed would show here.
    sleep_for(60ms);
    EXPECT_FALSE(start_send_interval(20ms));
    stop_send_timer();  // a second time does nothing
}

TEST(SendTimer, ABlockedSignalIsRefused) {
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm_only, nullptr);
    EXPECT_FALSE(start_send_timer());
    EXPECT_FALSE(start_send_interval(20ms));
    EXPECT_TRUE(send_interval_over());
    sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
}

}  // namespace
