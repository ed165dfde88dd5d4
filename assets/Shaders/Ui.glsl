// The interface: textured, tinted quads in canvas space. Glyph masks read as white with the mask as alpha.
uniform mat4 uCanvas;

#ifdef VERTEX
in vec3 aPosition;
in vec4 aColor;
in vec2 aUv;
out vec4 vColor;
out vec2 vUv;

void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uCanvas * vec4(aPosition.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;

void main() { fragColor = vColor * texture(_MainTex, vUv); }
#endif
