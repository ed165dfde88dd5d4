/*
 * Completes request operations and inspects the response their callback receives, then checks
 * cloning and printing of the message types. An operation can be completed once; afterwards it has
 * let go of its request.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Clock.h"
#include "Vantle/Core/Data/RequestOperation.h"

TEST(RequestOperation, CompletesOnceThroughItsCallbackAndThenEmpties) {
    auto request = std::make_shared<VantleRequest>();
    request->requestId = 7;
    request->opCode = 3;
    int calls = 0;
    RequestOperation operation(request, [&](RequestOperation& op) {
        ++calls;
        EXPECT_FALSE(op.Success());
        EXPECT_EQ(op.Id(), 7);
        EXPECT_EQ(op.response->returnCode, 5);
        // The failed response takes its operation code from the request, while the return code and
        // message come from Fail.
        EXPECT_EQ(op.response->opCode, 3);
        EXPECT_EQ(op.response->debugMessage, "busy");
    });
    operation.Fail(5, "busy");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(operation.Id(), 0);
    EXPECT_FALSE(operation.Success());
    // The first completion has emptied the operation, so a second one throws and does not run the
    // callback again.
    EXPECT_THROW(operation.CompleteOk(), std::logic_error);

    RequestOperation silent(std::make_shared<VantleRequest>(), nullptr);
    silent.CompleteOk();
    EXPECT_EQ(silent.request, nullptr);
}

TEST(RequestOperation, ClonesCarryTheSourceTimeAndPrintTheirFields) {
    Clock::UseVirtual(Clock::UnixEpochTicks);
    VantleResponse response;
    response.opCode = 2;
    response.roomId = "r1";
    response.requestId = 9;
    response.returnCode = -1;
    response.debugMessage = "no";
    // Time moves on between building the response and cloning it, so a clone that took the current
    // time would differ from its source.
    Clock::Advance(5);
    auto copy = response.MakeClone();
    // The clock is shared by the whole process, so it goes back to real time before later tests
    // run.
    Clock::UseReal();
    EXPECT_EQ(copy->ts, response.ts);
    EXPECT_EQ(copy->ToString(), "[VantleResponse opCode=2, roomId=r1, requestId=9, returnCode=-1, debugMessage=no]");
    VantleEvent event;
    event.eventType = 4;
    EXPECT_EQ(event.ToString(), "[VantleEvent eventType=4, roomId=]");
}
