// The error trap's states and the errors and texts it hands on.
#include "textio/core/trap.h"

#include <gtest/gtest.h>

#include "textio/core/errors.h"

namespace {

using namespace textio;

// Takes the error trap through its states and checks what an error carries: its number, step and
// call site. This helper raises an error under a given step and site and hands back the caught
// object, which the trap test then gives to enter_error_trap. It leaves the step set, and both the
// step and the trap's state outlive each call, so the order of the calls matters.
RuntimeError raised_at(int number, std::int32_t step, const Where& where = Where::current()) {
    set_step(step);
    SiteScope scope(where);
    try {
        raise_error(ErrorNumber(number));
    } catch (const RuntimeError& error) {
        return error;
    }
    return RuntimeError(error::none, 0, {});
}

// Gives 0 when nothing was raised. The plain function pointer takes lambdas without captures.
int number_raised_by(void (*action)()) {
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

// The trap is one per process, so the whole life of it is one test.
TEST(Trap, ArmRunResumeAndDisarm) {
    RuntimeError before = raised_at(53, 20);
    EXPECT_FALSE(enter_error_trap(before)) << "a disarmed trap takes nothing";
    EXPECT_EQ(number_raised_by([] { resume_next(); }), 20);

    arm_error_trap();
    ASSERT_TRUE(enter_error_trap(raised_at(53, 20)));
    EXPECT_EQ(error_number(), error::file_not_found);
    EXPECT_EQ(error_step(), 20);
    EXPECT_FALSE(enter_error_trap(raised_at(5, 20))) << "never re-entered while it runs";
    ResumePoint next = resume_next();
    EXPECT_EQ(next.kind, ResumePoint::Kind::next_statement);
    EXPECT_EQ(next.step, 20);
    EXPECT_EQ(error_number(), error::none);
    EXPECT_EQ(error_step(), 20) << "the step keeps its last value";

    ASSERT_TRUE(enter_error_trap(raised_at(64, 21)));
    ResumePoint again = resume_at(10);
    EXPECT_EQ(again.kind, ResumePoint::Kind::step_start);
    EXPECT_EQ(again.step, 10);
    // The resume before this one ended the trap's run, so a further resume raises error 20.
    EXPECT_EQ(number_raised_by([] { resume_at(10); }), 20);

    RuntimeError pending = raised_at(62, 21);
    ASSERT_TRUE(enter_error_trap(pending));
    // A step other than the pending error's 21 shows that disarming raises the error with its
    // stored step, not the current one.
    set_step(8);
    try {
        disarm_error_trap();
        FAIL() << "disarming a running trap must raise the pending error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 62);
        EXPECT_EQ(error.step(), 21);
        EXPECT_EQ(error.site(), pending.site());
    }
    EXPECT_FALSE(enter_error_trap(raised_at(53, 20)));
    stop_trapping();
    arm_error_trap();
    EXPECT_FALSE(enter_error_trap(raised_at(53, 20))) << "trapping stops for good at the end";
}

TEST(Errors, MessagesAndAddresses) {
    EXPECT_STREQ(error_message(62), "Input past end of file");
    EXPECT_STREQ(error_message(75), "Path/File access error");
    EXPECT_STREQ(error_message(1), "Unprintable error");
    EXPECT_STREQ(error_message(255), "Unprintable error");
    RuntimeError a = raised_at(5, 21);
    RuntimeError b = raised_at(5, 21);
    // The default argument of raised_at is evaluated at each call, so two calls on two lines give
    // two places, while the loop below repeats one.
    EXPECT_NE(a.site(), b.site()) << "two call sites, two addresses";
    EXPECT_EQ(format_call_site({0x0a1b, 0xC}), "0A1B:000C");
    CallSite seen[2];
    for (auto& site : seen) site = raised_at(5, 21).site();
    EXPECT_EQ(seen[0], seen[1]) << "one call site, one address";
}

TEST(Errors, OuterSiteWins) {
    auto inner = [](const Where& where = Where::current()) {
        SiteScope scope(where);
        raise_error(error::illegal_function_call);
    };
    CallSite outer_site{};
    try {
        Where here = Where::current();
        outer_site = call_site_of(here);
        // The inner function opens a scope of its own, yet the error carries the place of this
        // one, which was opened first.
        SiteScope outer(here);
        inner();
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.site(), outer_site);
    }
}

// A function that runs under a step of its own raises its errors in that step and gives the
// caller's step back on every way out.
TEST(Errors, StepScopeRaisesInItsStepAndRestoresTheCallers) {
    set_step(21);
    try {
        StepScope scope(1600);
        EXPECT_EQ(current_step(), 1600);
        raise_error(error::illegal_function_call);
    } catch (const RuntimeError& error) {
        // The scope has ended by the time the handler runs, so 1600 can only come from the error
        // itself.
        EXPECT_EQ(error.step(), 1600);
    }
    EXPECT_EQ(current_step(), 21);
    { StepScope scope(1600); }
    EXPECT_EQ(current_step(), 21);
    set_step(0);
}

}  // namespace
