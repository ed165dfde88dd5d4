// Lava: a glow that slowly flows under dark crust. Bright vertex colours are molten and glow by themselves, dark ones
// are crust, lit like the ground, with faint embers. The pattern is laid out by the logical world position (the scene
// position plus the floating origin), wrapped to the world's size, and drifts with _LavaTime (seconds), so it holds
// still when the origin moves and has no seam where the world wraps around.
#include "WorldSurface.glsl"

#ifdef FRAGMENT
uniform float _LavaTime;
out vec4 fragColor;

void main() {
    vec2 logical = mod(vLogical, _WorldSize);
    float t = mod(_LavaTime, 600.0);
    // Two layers drifting against each other, so the glow swells and wanders rather than sliding as one sheet.
    float wide = max(1.0, floor(_WorldSize / 7.0 + 0.5));
    float fine = max(1.0, floor(_WorldSize / 3.0 + 0.5));
    float a = PeriodicNoise(mod(logical + vec2(t * 0.35, t * 0.13), _WorldSize), wide);
    float b = PeriodicNoise(mod(logical + vec2(-t * 0.18, t * 0.29), _WorldSize), fine);
    // The cracks follow the middle line of each layer at a width measured against the noise's own slope, so that
    // where the noise runs flat they stay thin lines instead of spreading into bright sheets; a softer halo around
    // them is the glow seen through the crust.
    float da = abs(a - 0.5), db = abs(b - 0.5);
    float wa = max(fwidth(a), 1e-4), wb = max(fwidth(b), 1e-4);
    float cracks = max(1.0 - smoothstep(wa * 1.2, wa * 3.5, da), (1.0 - smoothstep(wb * 0.8, wb * 2.5, db)) * 0.9);
    float halo = max(1.0 - smoothstep(0.0, wa * 16.0, da), (1.0 - smoothstep(0.0, wb * 10.0, db)) * 0.7);
    float pulse = 0.5 + 0.5 * sin(t * 1.1 + a * 6.2831);
    float molten = smoothstep(0.45, 0.7, max(vColor.r, max(vColor.g, vColor.b)) - min(vColor.b, vColor.g) * 0.5);
    // Molten ground: dark cooling crust over a dull red glow, broken by bright moving cracks.
    vec3 cooled = vec3(0.2, 0.06, 0.03) * (0.8 + 0.5 * b);
    vec3 under = vec3(0.75, 0.16, 0.03) * (0.7 + 0.3 * pulse);
    vec3 hot = mix(vec3(1.0, 0.36, 0.04), vec3(1.0, 0.78, 0.3), cracks);
    vec3 pool = mix(mix(cooled, under, smoothstep(0.4, 0.8, a) * 0.5 + halo * 0.45), hot, cracks);
    // The solid rim: lit like the ground, with faint embers.
    vec3 rim = LightAt(vColor.rgb, vNormal, vWorld, vShadow) + vec3(1.0, 0.3, 0.05) * cracks * 0.25;
    vec3 color = mix(rim, pool, molten);
    fragColor = vec4(Haze(color, vWorld), 1.0);
}
#endif
