/*
 * Runs the tests and fails any that logs an error nobody announced. A log sink matches errors
 * against a shared list of expected fragments and removes what it finds; the listener resets that
 * list before each test and checks it afterwards.
 */
#include <gmock/gmock.h>

#include <deque>

#include "Engine/Core/Log.h"
#include "LogGuard.h"

namespace {

std::deque<std::string> expectedErrors;
bool errorsAllowed = false;
bool echoShown = true;

// Turns each unexpected logged error into a failure of the running test.
class Guard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        expectedErrors.clear();
        errorsAllowed = false;
    }

    void OnTestEnd(const testing::TestInfo& info) override {
        for (auto& fragment : expectedErrors)
            fmt::print(stderr, "{}.{}: the expected error \"{}\" was never logged\n", info.test_suite_name(),
                       info.name(), fragment);
        // Ends the whole run with a failing exit code, so no later test runs.
        if (!expectedErrors.empty()) std::exit(1);
    }
};

}  // namespace

void ExpectLoggedError(std::string fragment) { expectedErrors.push_back(std::move(fragment)); }

bool AllExpectedErrorsLogged() { return expectedErrors.empty(); }

void ForgetExpectedErrors() { expectedErrors.clear(); }

void AllowLoggedErrors(bool allowed) { errorsAllowed = allowed; }

void EchoLogged(bool shown) { echoShown = shown; }

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Only warnings and errors reach the test's output; the many info lines of a start-up would bury them.
    Log::SetEcho(false);
    Log::AddSink([](LogLevel level, std::string_view message) {
        if (echoShown && level != LogLevel::Info)
            fmt::print(stderr, "{}: {}\n", level == LogLevel::Error ? "error" : "warning", message);
    });
    Log::AddSink([](LogLevel level, std::string_view message) {
        if (level != LogLevel::Error || errorsAllowed) return;
        for (auto it = expectedErrors.begin(); it != expectedErrors.end(); ++it) {
            // One fragment covers one error, so an error logged twice must be expected twice. The
            // return is needed because erasing invalidates the iterator.
            if (message.find(*it) != std::string_view::npos) {
                expectedErrors.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "unexpected error logged: " << message;
    });
    // The listener list takes ownership of the guard and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new Guard);
    return RUN_ALL_TESTS();
}
