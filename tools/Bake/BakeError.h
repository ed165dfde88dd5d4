// The one error a broken source raises. Its text names the JSON key (or token) at fault; the baker puts the file in
// front, so that every failure is one line that says where to look.
#pragma once

#include <stdexcept>
#include <string>

struct BakeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
