// Lava: a glow that slowly flows under dark crust. Bright vertex colours are molten and glow by themselves, dark ones
// are crust, lit like the ground, with faint embers. The pattern is laid out by the logical world position (the scene
// position plus the floating origin), wrapped to the world's size, and drifts with _LavaTime (seconds), so it holds
// still when the origin moves and has no seam where the world wraps around.
#include "Common.glsl"

#ifdef VERTEX
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vLogical;

void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLogical = world.xz + _WorldOriginOffset.xz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
#endif

#ifdef FRAGMENT
uniform float _LavaTime;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vLogical;
out vec4 fragColor;


float Hash(uvec2 cell) {
    uint h = cell.x * 0x8da6b343u ^ cell.y * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0;
}

// Value noise with cells that divide the world evenly, wrapped so the last cell joins the first.
float PeriodicNoise(vec2 logical, float cellsPerWorld) {
    vec2 p = logical / _WorldSize * cellsPerWorld;
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    float n = cellsPerWorld;
    vec2 a = mod(i, n), b = mod(i + 1.0, n);
    float v00 = Hash(uvec2(a));
    float v10 = Hash(uvec2(b.x, a.y));
    float v01 = Hash(uvec2(a.x, b.y));
    float v11 = Hash(uvec2(b));
    return mix(mix(v00, v10, u.x), mix(v01, v11, u.x), u.y);
}

// 1 on the middle line of the noise, falling off to both sides: thin, winding cracks.
float Ridge(float n) { return 1.0 - abs(n * 2.0 - 1.0); }

void main() {
    vec2 logical = mod(vLogical, _WorldSize);
    float t = mod(_LavaTime, 600.0);
    // Two layers drifting against each other, so the glow swells and wanders rather than sliding as one sheet.
    float wide = max(1.0, floor(_WorldSize / 7.0 + 0.5));
    float fine = max(1.0, floor(_WorldSize / 3.0 + 0.5));
    float a = PeriodicNoise(mod(logical + vec2(t * 0.35, t * 0.13), _WorldSize), wide);
    float b = PeriodicNoise(mod(logical + vec2(-t * 0.18, t * 0.29), _WorldSize), fine);
    float cracks = smoothstep(0.86, 0.98, max(Ridge(a), Ridge(b) * 0.97)) * (1.0 - smoothstep(0.47, 0.5, 0.5 - abs(a - 0.5)) * 0.6);
    float pulse = 0.5 + 0.5 * sin(t * 1.1 + a * 6.2831);
    float molten = smoothstep(0.45, 0.7, max(vColor.r, max(vColor.g, vColor.b)) - min(vColor.b, vColor.g) * 0.5);
    // Molten ground: dark cooling crust over a dull red glow, broken by bright moving cracks.
    vec3 cooled = vec3(0.2, 0.06, 0.03) * (0.8 + 0.5 * b);
    vec3 under = vec3(0.75, 0.16, 0.03) * (0.7 + 0.3 * pulse);
    vec3 hot = mix(vec3(1.0, 0.42, 0.06), vec3(1.0, 0.9, 0.45), cracks);
    vec3 pool = mix(mix(cooled, under, smoothstep(0.35, 0.75, a) * 0.6), hot, cracks);
    // The solid rim: lit like the ground, with faint embers.
    vec3 rim = Light(vColor.rgb, vNormal, vWorld) + vec3(1.0, 0.3, 0.05) * cracks * 0.25;
    vec3 color = mix(rim, pool, molten);
    fragColor = vec4(Haze(color, vWorld), 1.0);
}
#endif
