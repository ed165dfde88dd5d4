// The ground that opens where it stands between the camera and what the camera follows (cliffs): Ground with the
// opening compiled in, a shader of its own so that the rest of the ground keeps its early depth test.
#define CUT_AWAY 1
#include "Ground.glsl"
