// The content checks behind check-content, also run by the tests on the shipped assets. Each check family adds
// what it looked at and every problem it found; an error logged while checking is a problem too.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct ContentReport {
    int checked = 0;
    std::vector<std::string> problems;
    std::vector<std::string> notes;  // what is known to be unfinished: listed, but not a failure
};

// A family of checks over the asset folder set in AssetPaths.
using ContentCheck = std::function<void(ContentReport&)>;

struct ContentCheckRegistration {
    ContentCheckRegistration(std::string name, ContentCheck check);
};

// Runs every registered family in registration order, in a fresh scene; only the named ones when names are given.
ContentReport CheckContent(const std::vector<std::string>& families = {});

// The addresses of the asset files with one of the extensions (".json"), relative to the asset folder, sorted.
std::vector<std::string> AssetAddressesWith(std::initializer_list<std::string_view> extensions);
