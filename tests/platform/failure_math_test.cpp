#include <gtest/gtest.h>

#include <cstdint>

#include "platform/array.h"
#include "platform/failure.h"
#include "platform/vb_math.h"

using namespace platform;

TEST(Rounding, StoresIntoIntegersRoundHalfToEven) {
    struct Case {
        double value;
        int16_t expected;
    };
    const Case cases[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},     {-0.5, 0},   {-1.5, -2},
                          {437.5, 438}, {37.5, 38}, {48.5, 48},   {0.49, 0},   {712.51, 713},
                          {32767.4, 32767}, {-32768.4, -32768}};
    for (const Case& c : cases) EXPECT_EQ(cint(c.value), c.expected) << c.value;
    EXPECT_EQ(clng(2147483647.4), 2147483647);
    EXPECT_EQ(clng(-2.5), -2);
}

TEST(Rounding, ValuesOutsideTheTypeRaiseOverflow) {
    for (double v : {32767.5, 32768.0, -32768.6, 1e9}) {
        try {
            cint(v);
            ADD_FAILURE() << v << " did not overflow";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Overflow);
        }
    }
    EXPECT_THROW(clng(2147483647.5), Failure);
    EXPECT_THROW(narrow16(40000), Failure);
    EXPECT_THROW(narrowByte(-1), Failure);
    EXPECT_EQ(narrow16(-32768), -32768);
    EXPECT_EQ(cll(9007199254740993.0), 9007199254740992LL);
}

TEST(Failures, ProgramEndPassesThroughEverythingThatSkipsFailures) {
    int after = 0;
    try {
        skipFailure([] { endProgram(3); });
        after = 1;
        FAIL() << "skipFailure swallowed the program end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 3);
    }
    EXPECT_EQ(after, 0);
    // A handler written as the client writes them (catch every failure, free, return).
    auto guarded = [] {
        try {
            endProgram(0);
        } catch (const std::exception&) {
        }
    };
    EXPECT_THROW(guarded(), ProgramEnd);
    // A failure is skipped and the next statement runs.
    int next = 0;
    skipFailure([] { fail(FailureKind::Subscript, "x"); });
    skipFailure([&] { next = 1; });
    EXPECT_EQ(next, 1);
}

TEST(Failures, EndAtAnEventEdgeGoesToTheInstalledHandler) {
    int status = -1;
    std::string reason;
    setProgramEndHandler([&](int s, const std::string& r) {
        status = s;
        reason = r;
    });
    guardEvent([] { endProgram(0); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reason, "");
    guardEvent([] { fail(FailureKind::Overflow, "too big"); });
    EXPECT_EQ(status, 1);
    EXPECT_NE(reason.find("too big"), std::string::npos);
    setProgramEndHandler({});
}

TEST(CheckedArray, IndexesOutsideTheBoundsRaiseSubscript) {
    Array<int16_t, 0, 3> byRelSeat;
    Array<int, 1, 8> flowers;
    byRelSeat(3) = 7;
    flowers[1] = 1;
    flowers[8] = 8;
    EXPECT_EQ(byRelSeat[3], 7);
    for (long bad : {-1L, 4L, 255L}) {
        try {
            byRelSeat(bad) = 1;
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Subscript);
        }
    }
    EXPECT_THROW(flowers(0), Failure);
    EXPECT_THROW(flowers(9), Failure);
}
