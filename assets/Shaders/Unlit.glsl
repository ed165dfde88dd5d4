// Lines, particles and billboard text: vertex colour times texture, already in world space, blended.
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;

#ifdef VERTEX
in vec3 aPosition;
in vec4 aColor;
in vec2 aUv;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;

void main() {
    vColor = aColor;
    vUv = aUv;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
out vec4 fragColor;

void main() {
    vec4 color = vColor * texture(_MainTex, vUv);
    float d = distance(vWorld, uCameraPosition);
    float t = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(color.rgb, uFogColor, t * t * (3.0 - 2.0 * t) * uFog.z), color.a);
}
#endif
