// A small lit scene shown at start until the play session exists: ground, a few blocks, a puff and a line.
#pragma once

namespace DemoScene {

void Build();

}  // namespace DemoScene
