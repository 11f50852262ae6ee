// A shadow caster into one face of a point light's shadow cube.
//   c0 .. c3  the face camera's world-to-clip x world (rows)
//   c4 .. c7  the face camera's world-to-view x world (rows)
// Varyings: vTexCoord0.xyz the view-space position (the light at the origin).
void main() {
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(dot(c[0], position), dot(c[1], position), dot(c[2], position), dot(c[3], position));
    vTexCoord0 = vec4(dot(c[4], position), dot(c[5], position), dot(c[6], position), 1.0);
}
