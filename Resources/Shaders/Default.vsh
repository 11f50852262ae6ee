// Sprites, text, the final copy and the debug primitives.
//   c0 .. c3    the position matrix, one row per register
//   c12 .. c15  the texture matrix, uploaded transposed
void main() {
    gl_Position = vec4(dot(c[0], inPosition), dot(c[1], inPosition), dot(c[2], inPosition), dot(c[3], inPosition));
    vTexCoord0 = inTexCoord0.x * c[12] + inTexCoord0.y * c[13] + inTexCoord0.z * c[14] + inTexCoord0.w * c[15];
}
