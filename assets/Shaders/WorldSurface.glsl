// Shared by the world's surface shaders: the vertex stage that hands on the logical world position (the scene
// position plus the floating origin), and wrapped value noise over it, so patterns hold still when the origin
// moves and run on without a seam where the world wraps around.
#include "Common.glsl"

#ifdef VERTEX
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vLogical;
out vec3 vShadow;

void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLogical = world.xz + _WorldOriginOffset.xz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vShadow = ShadowCoord(vWorld, normalize(vNormal));
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
#endif

#ifdef FRAGMENT
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vLogical;
in vec3 vShadow;

float Hash(uvec2 cell) {
    uint h = cell.x * 0x8da6b343u ^ cell.y * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0;
}

// Value noise with cells that divide the world evenly, wrapped so the last cell joins the first. The position is
// one already wrapped into the world (0 to its size, the size itself where the wrap rounds up), so a cell's index
// is at most the count of cells and wraps with one comparison, with no division.
float PeriodicNoise(vec2 logical, float cellsPerWorld) {
    vec2 p = logical / _WorldSize * cellsPerWorld;
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    uint n = uint(cellsPerWorld);
    uvec2 a = uvec2(i);
    a = uvec2(a.x >= n ? a.x - n : a.x, a.y >= n ? a.y - n : a.y);
    uvec2 b = a + 1u;
    b = uvec2(b.x == n ? 0u : b.x, b.y == n ? 0u : b.y);
    float v00 = Hash(a);
    float v10 = Hash(uvec2(b.x, a.y));
    float v01 = Hash(uvec2(a.x, b.y));
    float v11 = Hash(b);
    return mix(mix(v00, v10, u.x), mix(v01, v11, u.x), u.y);
}
#endif
