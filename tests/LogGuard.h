// Every test fails on an error it did not expect to be logged. A test that provokes one says so first.
#pragma once

#include <string>

// The next error containing this text is expected; warnings are always allowed.
void ExpectLoggedError(std::string fragment);

// Whether every expected error has been seen; the guard also reports this when the test ends.
bool AllExpectedErrorsLogged();

// While set, any error may be logged: for feeding a reader with input that is broken on purpose.
void AllowLoggedErrors(bool allowed);

// Drops the expectations not met yet, for a step that provokes an error only in some of its runs.
void ForgetExpectedErrors();

// Stops or resumes showing warnings and errors in the test's output (info lines are never shown); the guard still
// hears them.
void EchoLogged(bool shown);
