// A shadow caster into the directional shadow target.
//   c0 .. c3  the light camera's world-to-clip x world (rows)
// Varyings: vTexCoord0 the clip position.
void main() {
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = vec4(dot(c[0], position), dot(c[1], position), dot(c[2], position), dot(c[3], position));
    vTexCoord0 = gl_Position;
}
