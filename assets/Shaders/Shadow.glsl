// Depth from the sun, for the shadow map.
#include "Common.glsl"

#ifdef VERTEX
void main() { gl_Position = uViewProjection * (InstanceModel() * vec4(aPosition, 1.0)); }
#endif

#ifdef FRAGMENT
void main() {}
#endif
