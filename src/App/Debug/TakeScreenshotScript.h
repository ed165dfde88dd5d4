// A developer's screenshot key: releasing the key saves the next frame as a numbered PNG ("screenshot0.png",
// "screenshot1.png", ...) in the data folder.
// Rule: the counter lives with the component, so a new start overwrites the files of the last one.
#pragma once

#include <string>

#include "Engine/Scene/Component.h"

class TakeScreenshotScript : public Component {
public:
    void Describe(Fields& fields) override { fields("key", key)("filename", filename)("counter", counter); }

    // Saves the next frame under the next numbered name.
    void TakeScreenshot();
    // The name the next capture gets.
    std::string NextFileName() const;

    std::string key = "F2";
    std::string filename;  // "screenshot" when empty
    int counter = 0;

protected:
    void OnFrame() override;
};
