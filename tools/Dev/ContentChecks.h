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

enum class GameResourceType;
enum class DravikRegion;

// The most of a resource that the bases of the regions before `beyond` can store with their storage buildings at
// the top tier, from the balance in the asset folder; infinite when none of them can store it.
float NearSideStorage(GameResourceType type, DravikRegion beyond);

// The texts of one key over the objects of an array under a JSON document's root ("lines", "lineId"), in document
// order; none when the document or the array is missing.
std::vector<std::string> IdsIn(const std::string& document, const char* arrayKey, const char* key);

// What code names by itself, which no document or template names, so that the checks can hold the assets to it:
// the asset addresses that code loads (settings documents under Resources/), and the terms that code shows.
const std::vector<std::string>& CodeAddresses();
const std::vector<std::string>& CodeTerms();

// What check-content measures of one baked sound.
struct SoundLevels {
    std::string address;
    std::string kind;   // the folder under Audio/: Effects, Ui, Story, Music
    std::string error;  // set when the file cannot be read; nothing else is then
    float seconds = 0;
    float peakDb = 0;       // the loudest sample
    float loudnessDb = 0;   // the RMS of the loudest 400 ms
    float seamStep = 0;     // the jump from the last sample back to the first
    float largestStep = 0;  // the largest jump between neighbouring samples inside the sound
    bool oneShot = false;   // starts and ends in silence
    bool joins = false;     // a one-shot, or a loop whose seam jumps no further than its largest step
};

// Every sound under Audio/ in the asset folder set in AssetPaths, measured, in address order.
std::vector<SoundLevels> MeasureBakedSounds();
