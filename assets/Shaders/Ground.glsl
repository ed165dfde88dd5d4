// The ground: lit like a model, with patches, grain and pebbles laid out by the logical world position (the scene
// position plus the floating origin), wrapped to the world's size. So the pattern holds still when the origin
// moves and runs on without a seam where the world wraps around.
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
uniform float _Plain;  // 1 leaves out the pattern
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

void main() {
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
    vec3 color = Light(albedo, vNormal, vWorld);
    fragColor = vec4(Haze(color, vWorld), 1.0);
}
#endif
