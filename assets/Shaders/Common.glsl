// Shared by the lit shaders: the frame's uniforms, the per-instance inputs, sun and sky light, the sun's shadow
// and the haze.

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec3 uFog;     // start, end, strength at the end
uniform vec4 uShadow;  // strength (0 for none), texel size in the map, distance, texel size in the world
uniform vec4 _WorldOriginOffset;
uniform float _WorldSize;

// Where a point lies in the shadow map (xy) and its depth there (z), pushed out along its normal by about a texel so
// that faces do not shadow themselves. The sun's projection is orthographic, so this is affine in the point: worked
// out at the vertices and interpolated, it is what each pixel would work out for itself on a flat face.
vec3 ShadowCoord(vec3 worldPosition, vec3 normal) {
    vec4 clip = uShadowMatrix * vec4(worldPosition + normal * (uShadow.w * 1.5 + 0.02), 1.0);
    return clip.xyz / clip.w * 0.5 + 0.5;
}

#ifdef VERTEX
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
in vec2 aUv;
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec4 aTint;

mat4 InstanceModel() { return mat4(aModel0, aModel1, aModel2, aModel3); }
#endif

#ifdef FRAGMENT
uniform mediump sampler2DShadow uShadowMap;

// How much sun reaches a point at p in the shadow map (ShadowCoord): 1 in the open, less in shadow. Four blended
// lookups around the point soften the edge; the shadow fades out toward the end of the shadow distance.
float SunVisibilityAt(vec3 p, vec3 worldPosition) {
    if (uShadow.x <= 0.0) return 1.0;
    float texel = uShadow.y;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * texel, p.z));
    lit *= 0.25;
    float fade = clamp((distance(worldPosition, uCameraPosition) - uShadow.z * 0.8) / (uShadow.z * 0.2), 0.0, 1.0);
    return mix(1.0 - uShadow.x * (1.0 - lit), 1.0, fade);
}

// Sun (with its shadow, its place in the shadow map at shadowCoord) plus the sky's fill from above and the
// ground's bounce from below.
vec3 LightAt(vec3 albedo, vec3 normal, vec3 worldPosition, vec3 shadowCoord) {
    vec3 n = normalize(normal);
    float facing = max(dot(n, -uSunDirection), 0.0);
    float sun = facing > 0.0 ? facing * SunVisibilityAt(shadowCoord, worldPosition) : 0.0;
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    return albedo * (uSunColor * sun + ambient);
}

// The same, the place in the shadow map worked out for each pixel (the models' shader).
vec3 Light(vec3 albedo, vec3 normal, vec3 worldPosition) {
    return LightAt(albedo, normal, worldPosition, ShadowCoord(worldPosition, normalize(normal)));
}

// Haze that thickens with distance from the camera.
vec3 Haze(vec3 color, vec3 worldPosition) {
    float d = distance(worldPosition, uCameraPosition);
    float t = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    return mix(color, uFogColor, t * t * (3.0 - 2.0 * t) * uFog.z);
}
#endif
