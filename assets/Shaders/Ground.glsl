// The ground: lit like a model, with patches, grain and pebbles laid out by the logical world position (the scene
// position plus the floating origin), wrapped to the world's size. So the pattern holds still when the origin
// moves and runs on without a seam where the world wraps around. Only GroundCutAway opens the surface (see
// HidesFocus): a shader that may discard a fragment is shaded before its depth test, so ground that never opens
// keeps the early test.
#include "WorldSurface.glsl"

#ifdef FRAGMENT
uniform float _Plain;       // 1 leaves out the pattern
uniform float _CutAway;     // 1 opens the surface where it stands between the camera and what the camera follows
uniform vec4 _CameraFocus;  // the point that the camera follows (xyz) and the radius of the opening (w, 0 for none)
out vec4 fragColor;

// Whether the point stands above the followed point and within the opening's radius of the line of sight to it,
// on the camera's side: a cliff just in front of the camera would hide the vehicle there. The outer quarter of the
// opening is dithered, so that its rim reads as a soft edge. The renderer draws a cliff's part that this cannot
// reach with Ground itself (Renderer::SetOpening), so the shape here and there must agree.
bool HidesFocus(vec3 world) {
    if (_CutAway <= 0.0 || _CameraFocus.w <= 0.0 || world.y < _CameraFocus.y + 0.5) return false;
    vec3 sight = _CameraFocus.xyz - uCameraPosition;
    float distance = length(sight);
    if (distance <= 0.0) return false;
    vec3 direction = sight / distance;
    float along = dot(world - uCameraPosition, direction);
    if (along <= 0.0 || along >= distance) return false;
    float off = length(world - uCameraPosition - direction * along) / _CameraFocus.w;
    if (off >= 1.0) return false;
    if (off < 0.75) return true;
    ivec2 pixel = ivec2(gl_FragCoord.xy) & 1;
    return (pixel.x ^ pixel.y) == 0 || off < 0.875;
}

void main() {
#ifdef CUT_AWAY
    if (HidesFocus(vWorld)) discard;
#endif
    vec2 logical = mod(vLogical, _WorldSize);
    float cells = max(1.0, floor(_WorldSize / 24.0 + 0.5));
    float patches = PeriodicNoise(logical, cells) * 0.65 + PeriodicNoise(logical, cells * 4.0) * 0.35;
    float grain = PeriodicNoise(logical, floor(_WorldSize / 1.5 + 0.5));
    float pebbles = smoothstep(0.9, 0.96, PeriodicNoise(logical, floor(_WorldSize / 0.22 + 0.5)));
    float strength = 1.0 - _Plain;
    // Patches lean toward a paler, dustier tone on one side and a deeper one on the other, so that they read as
    // ground and not as shadows; grain and pebbles add a fine texture that shows movement up close.
    vec3 pale = mix(vColor.rgb, vec3(dot(vColor.rgb, vec3(0.333))), 0.3) * 1.1;
    vec3 deep = vColor.rgb * vec3(0.86, 0.8, 0.78);
    float p = (patches - 0.5) * 2.0 * strength;
    vec3 albedo = p > 0.0 ? mix(vColor.rgb, pale, p) : mix(vColor.rgb, deep, -p);
    albedo *= 1.0 + strength * ((grain - 0.5) * 0.1 + pebbles * 0.12);
    vec3 color = LightAt(albedo, vNormal, vWorld, vShadow);
    fragColor = vec4(Haze(color, vWorld), 1.0);
}
#endif
