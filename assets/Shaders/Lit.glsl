// Flat-shaded models coloured by their vertex colours, the draw's tint and an optional texture, lit by the sun and
// the sky, in haze.
#include "Common.glsl"

#ifdef VERTEX
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;

void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor * aTint;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;

void main() {
    vec4 albedo = vColor * texture(_MainTex, vUv);
    vec3 color = Light(albedo.rgb, vNormal, vWorld);
    fragColor = vec4(Haze(color, vWorld), albedo.a);
}
#endif
