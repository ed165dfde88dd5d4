// The depth of the ground that opens (cliffs), laid before its colours: GroundCutAway's openings and no shading, so
// that Ground then shades the colours only where this depth shows them (see Material::depthShader).
#define CUT_AWAY 1
#define DEPTH_ONLY 1
#include "Ground.glsl"
